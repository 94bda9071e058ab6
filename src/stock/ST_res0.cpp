// Reservation and release: a quantity moved between the available and the
// reserved quantity of an article; the physical stock stays as it is.
#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"
#include <optional>
#include "stock/ArticleAgain.h"
#include "stock/G_SORTIE.h"
#include "stock/HeldMessages.h"
#include "stock/OneTransaction.h"
#include "stock/ST_MAJIN_TARTI.h"

namespace stock {

using shell::ParamG;
using shell::TRAD;

namespace {

const QString kDispo = QStringLiteral("TARTI_QTEDISP");
const QString kRes = QStringLiteral("TARTI_QTERES");

QString errorText(const db::Error& e) {
    return QStringLiteral("ST_res0, Err. n° ") + QString::number(e.number()) +
           TRAD(QStringLiteral(" lors de la mise à jour de l'article")) + QStringLiteral("\r\n") + e.description();
}

QString unknownText(const QString& code) {
    return TRAD(QStringLiteral("Article ")) + code + TRAD(QStringLiteral(" inconnu !"));
}

struct Moved {
    double quantity = 0, available = 0, reserved = 0;
};

// Writes the move on the article's row as read; a row changed since it was
// read is read again, by its code, and written once more (the failed write
// took the database's write lock, so nobody changes it in between). Nothing
// when no row holds the code any more. A second conflict, a deleted row or a
// locked database is thrown.
std::optional<Moved> writeMove(db::Recordset& rs, const QString& code, double asked) {
    for (int attempt = 0;; ++attempt) {
        try {
            rs.edit();
            double q = asked;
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
            return Moved{q, newDispo, newRes};
        } catch (const db::Error& e) {
            if (rs.editMode() != db::EditMode::None) rs.cancelUpdate();
            if (attempt > 0 || e.number() != db::err::ChangedByOther) throw;
            if (!readArticleAgain(rs, code)) return std::nullopt;
        }
    }
}

}  // namespace

bool ST_res0(db::Recordset& rs, const QString& code, db::Value& quantity, double& available, double& reserved) {
    try {
        rs.seek(QStringLiteral("="), {code});
        db::idleFreeLocks();
        if (rs.noMatch()) {
            say(unknownText(code));
            return false;
        }
        available = rs[kDispo].num();
        reserved = rs[kRes].num();
    } catch (const db::Error& e) {
        say(errorText(e));
        return false;
    }
    const double asked = quantity.toDouble();
    HeldMessages held;
    Moved moved;
    int tries = 0;
    try {
        const bool written = inOneTransaction([&] {
            // A try made again after a locked database reads the row afresh.
            std::optional<Moved> m;
            if (++tries == 1 || readArticleAgain(rs, code)) m = writeMove(rs, code, asked);
            if (!m) {
                say(unknownText(code));  // renamed or deleted by another workstation meanwhile
                return false;
            }
            moved = *m;
            return true;
        });
        if (!written) {
            held.show();
            return false;
        }
    } catch (const db::Error& e) {
        if (e.number() == db::err::ChangedByOther) throw;  // the second conflict is the caller's
        if (e.number() == db::err::RecordDeleted)
            say(QStringLiteral("ST_res0, ") +
                TRAD(QStringLiteral("L'article vient d'être supprimé par un autre utilisateur")));
        else
            say(errorText(e));
        held.show();
        return false;
    }
    held.show();
    quantity = moved.quantity;
    available = moved.available;
    reserved = moved.reserved;
    return true;
}

}  // namespace stock
