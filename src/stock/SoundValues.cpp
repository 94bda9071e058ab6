/*
 * Checks the values of the shared MvtParams block before a movement is posted. The checks run in
 * the order quantity, price, date and stop at the first failure, whose text the message then gives
 * after the article code.
 */
#include "stock/SoundValues.h"

#include "shell/Translation.h"
#include "stock/HeldMessages.h"
#include "stock/MvtParams.h"

#include <cmath>

namespace stock {

bool soundValue(double x) { return std::isfinite(x) && std::fabs(x) <= kValueLimit; }

QDate firstMovementDate() { return QDate(1900, 1, 1); }

QDate lastMovementDate() { return QDate(2100, 12, 31); }

std::optional<QString> unsoundMovement(MovementKind kind) {
    const MvtParamsBlock& m = MvtParams;
    if (!soundValue(m.Mvt_Qte)) return shell::TRAD(QStringLiteral("Quantité incorrecte.")) + QStringLiteral(" (%1)").arg(m.Mvt_Qte);
    // ST_OUTO works out Mvt_PU itself from the article row, so a price left in the block does not
    // stop an exit.
    if (kind == MovementKind::Entry && !soundValue(m.Mvt_PU)) return shell::TRAD(QStringLiteral("Prix unitaire incorrect.")) + QStringLiteral(" (%1)").arg(m.Mvt_PU);
    const QDate date = m.Mvt_Date.date();
    if (!m.Mvt_Date.isValid() || date < firstMovementDate() || date > lastMovementDate())
        return shell::TRAD(QStringLiteral("Date incorrecte."));
    return std::nullopt;
}

bool movementValuesSound(MovementKind kind) {
    const std::optional<QString> why = unsoundMovement(kind);
    if (!why) return true;
    say(shell::TRAD(QStringLiteral("Article ")) + MvtParams.Mvt_Codart + QStringLiteral(" : ") + *why);
    return false;
}

}  // namespace stock
