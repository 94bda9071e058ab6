// Reservation and release: a quantity moved between the available and the
// reserved quantity of an article; the physical stock stays as it is.
#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/MsgBox.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"
#include "stock/G_SORTIE.h"
#include "stock/ST_MAJIN_TARTI.h"
#include <optional>

namespace stock {

using shell::ParamG;
using shell::TRAD;

bool ST_res0(db::Recordset& rs, const QString& code, db::Value& quantity, double& available, double& reserved) {
    const QString kDispo = QStringLiteral("TARTI_QTEDISP");
    const QString kRes = QStringLiteral("TARTI_QTERES");
    auto say = [](const QString& text) { ui::MsgBox(text, ui::vbOKOnly); };
    try {
        rs.seek(QStringLiteral("="), {code});
        db::idleFreeLocks();
        if (rs.noMatch()) {
            say(TRAD(QStringLiteral("Article ")) + code + TRAD(QStringLiteral(" inconnu !")));
            return false;
        }
        available = rs[kDispo].num();
        reserved = rs[kRes].num();
    } catch (const db::Error& e) {
        say(QStringLiteral("ST_res0, Err. n° ") + QString::number(e.number()) +
            TRAD(QStringLiteral(" lors de la mise à jour de l'article")) + QStringLiteral("\r\n") + e.description());
        return false;
    }
    for (int attempt = 0;; ++attempt) {
        std::optional<db::Transaction> tx(std::in_place);
        try {
            rs.edit();
            double q = quantity.toDouble();
            const double res = rs[kRes].toDouble();
            const double dispo = rs[kDispo].toDouble();
            double newRes = res + q;
            if (newRes <= 0) {
                q = -res;
                newRes = 0;
            }
            newRes = roundQuantity(newRes, ParamG.Par_NBRDEC);
            const double newDispo = roundQuantity(roundQuantity(dispo - q, 6), ParamG.Par_NBRDEC);
            rs[kRes] = newRes;
            rs[kDispo] = newDispo;
            rs.update();
            tx->commit();
            quantity = q;
            available = newDispo;
            reserved = newRes;
            return true;
        } catch (const db::Error& e) {
            if (rs.editMode() != db::EditMode::None) rs.cancelUpdate();
            tx.reset();
            if (attempt > 0) throw;  // the retried attempt hands its failure on
            if (e.number() == db::err::ChangedByOther) {
                rs.setBookmark(rs.bookmark());  // read the row again
                continue;
            }
            if (e.number() == db::err::RecordDeleted) {
                say(QStringLiteral("ST_res0, ") +
                    TRAD(QStringLiteral("L'article vient d'être supprimé par un autre utilisateur")));
                return false;
            }
            say(QStringLiteral("ST_res0, Err. n° ") + QString::number(e.number()) +
                TRAD(QStringLiteral(" lors de la mise à jour de l'article")) + QStringLiteral("\r\n") + e.description());
            return false;
        }
    }
}

}  // namespace stock
