// Stock exit: checks, exit value, article row and journal. The exit first
// reads and checks and, when the stock lies in several lots or locations,
// gets the user's choice; only then does it write everything, in one
// transaction, on the article as it stands at that moment.
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"
#include "stock/Emplacement.h"
#include "stock/ExitOverLots.h"
#include "stock/ExitRows.h"
#include "stock/G_SORTIE.h"
#include "stock/HeldMessages.h"
#include "stock/MvtParams.h"
#include "stock/OneTransaction.h"
#include "stock/ST_MAJIN_TARTI.h"
#include "stock/SoundValues.h"
#include <optional>

namespace stock {

using shell::ParamG;
using shell::TRAD;

namespace {

// Writes of one exit tried this many times when another workstation changed
// or locked the article in between; each try is rolled back whole.
constexpr int kAttempts = 5;

enum class Outcome { Done, Refused, Restart };

const QString kQTEDISP = QStringLiteral("TARTI_QTEDISP");
const QString kQTERES = QStringLiteral("TARTI_QTERES");
const QString kSTKTAMP = QStringLiteral("TARTI_STKTAMP");

QString code() { return MvtParams.Mvt_Codart; }

bool flag(db::Recordset& rs, const QString& field) {
    const db::Value v = rs[field].value();
    return !v.isNull() && v.toBool();
}
bool lotManaged(db::Recordset& rs) { return ParamG.Par_GestLots && flag(rs, QStringLiteral("TARTI_GESTLOTS")); }

QString otherError(const db::Error& e) {
    return QStringLiteral("ST_OUTO, Err. ") + QString::number(e.number()) + QLatin1Char(' ') + e.description();
}

// The unit price of the newest exit with the return's two references.
std::optional<double> returnPrice() {
    const MvtParamsBlock& m = MvtParams;
    const db::Value pu = shell::DB_Stock.scalar(
        QStringLiteral("SELECT TMVTS_PU FROM TMVTS WHERE TMVTS_CODART = ? AND coalesce(TMVTS_IMP1, '') = ? "
                       "AND coalesce(TMVTS_IMP2, '') = ? AND TMVTS_CODMVT = 'S' AND TMVTS_QTE > 0 "
                       "ORDER BY TMVTS_DATE DESC, TMVTS_NUM DESC LIMIT 1"),
        {m.Mvt_Codart, m.Mvt_Imp1, m.Mvt_Imp2});
    if (pu.isNull()) return std::nullopt;
    return pu.num();
}

// Refusals made on the row as read, before anything is chosen or written.
bool checksPass(db::Recordset& rs) {
    const MvtParamsBlock& m = MvtParams;
    if (!flag(rs, QStringLiteral("TARTI_STKNEG")) && rs[kQTEDISP].toDouble() + rs[kQTERES].toDouble() < m.Mvt_Qte) {
        say(TRAD(QStringLiteral("Quantité insuffisante pour l'article ")) + code());
        return false;
    }
    if (ParamG.Par_GestLots) {
        if (!m.Mvt_RS_TARTIS) {
            say(TRAD(QStringLiteral("La gestion par lots doit être initialisée !")));
            return false;
        }
        if (flag(rs, QStringLiteral("TARTI_GESTLOTS"))) {
            db::Recordset& lots = *m.Mvt_RS_TARTIS;
            lots.seek(QStringLiteral(">="), {code(), 0});
            db::idleFreeLocks();
            if (lots.noMatch() || lots.eof() || !db::equalNoCase(lots[QStringLiteral("TARTIS_CODART")].str(), code())) {
                say(TRAD(QStringLiteral("Aucun lot trouvé pour l'article ")) + code() +
                    QStringLiteral(" !, déstockage impossible"));
                return false;
            }
        }
    }
    if (ParamG.Par_MultiSite && m.Mvt_Site.isEmpty()) {
        say(TRAD(QStringLiteral("En multiSites, le site de sortie est obligatoire")));
        return false;
    }
    return true;
}

// One try at the writes, rolled back whole unless it is done.
Outcome writeOnce(db::Recordset& rs, bool withLots, bool overLots, std::optional<db::Error>& conflict) {
    MvtParamsBlock& m = MvtParams;
    std::optional<db::Transaction> tx(std::in_place);
    try {
        // The article is read again for its writes, unless the row read for
        // the checks is known to be still the one in the file.
        if (!(rs.currentUnchanged() && db::equalNoCase(rs[QStringLiteral("TARTI_CODART")].str(), code()))) {
            rs.seek(QStringLiteral("="), {code()});
            db::idleFreeLocks();
            if (rs.noMatch()) throw db::Error::make(db::err::RecordDeleted);
        }
        if (lotManaged(rs) != withLots) return Outcome::Restart;  // the article changed its way of stock

        rs.edit();
        m.Mvt_PU = rs[QStringLiteral("TARTI_PMP")].toDouble() * (1 + rs[QStringLiteral("TARTI_COEFFRG")].toDouble() / 100);
        double value = db::Currency::fromDouble(m.Mvt_PU).toDouble();
        const double reserve = rs[kQTERES].toDouble();
        const double dispo = rs[kQTEDISP].toDouble();
        const double tampon = rs[kSTKTAMP].toDouble();
        if (!flag(rs, QStringLiteral("TARTI_STKNEG")) &&
            services::Arrondi(reserve + dispo - m.Mvt_Qte, ParamG.Par_NBRDEC) < 0) {
            rs.cancelUpdate();
            tx.reset();
            say(TRAD(QStringLiteral("Stock physique negatif non autorisé pour l'article ")) + code());
            return Outcome::Refused;
        }
        rs[kQTEDISP] = roundQuantity(dispo - m.Mvt_Qte, ParamG.Par_NBRDEC);
        if (m.Mvt_Qte > 0) rs[kSTKTAMP] = std::max(0.0, services::Arrondi(tampon - m.Mvt_Qte, ParamG.Par_NBRDEC));
        // The article row first: it takes the database's write lock, and it
        // fails here, before any other row, when someone changed it since
        // it was read. Inside the transaction the order is not seen.
        rs.update();

        if (m.Mvt_Qte < 0)
            if (const auto pu = returnPrice()) value = *pu;

        if (overLots) {
            bool written = false;
            try {
                written = writeExitOverLots(value, dispo + reserve);
            } catch (const db::Error& e) {
                tx.reset();
                say(exitOverLotsError(e));
                return Outcome::Refused;
            }
            if (!written) return Outcome::Refused;
        } else {
            appendExitRow(m.Mvt_Qte, value, std::nullopt, m.Mvt_Site, Code_Emplacement(m.Mvt_Allee, m.Mvt_Poste));
        }
        tx->commit();
        return Outcome::Done;
    } catch (const db::Error& e) {
        if (rs.editMode() != db::EditMode::None) rs.cancelUpdate();
        tx.reset();
        conflict = e;
        return Outcome::Restart;
    }
}

// One try, its messages shown once its transaction is over; those of a try
// made again are dropped.
Outcome tryWrites(db::Recordset& rs, bool withLots, bool overLots, std::optional<db::Error>& conflict) {
    HeldMessages held;
    const Outcome o = writeOnce(rs, withLots, overLots, conflict);
    if (o == Outcome::Restart)
        held.discard();
    else
        held.show();
    return o;
}

}  // namespace

bool ST_OUTO_Controle() {
    const MvtParamsBlock& m = MvtParams;
    try {
        if (!m.Mvt_RS_TARTI) throw db::Error::make(db::err::ObjectNotSet);
        db::Recordset& rs = *m.Mvt_RS_TARTI;
        rs.seek(QStringLiteral("="), {code()});
        db::idleFreeLocks();
        if (rs.noMatch()) return false;
        if (!checksPass(rs)) return false;
        const bool overLots = lotManaged(rs) || ParamG.Par_MultiSite || ParamG.Par_MultiEmpl;
        return !(overLots && m.Mvt_Qte > 0 && !chooseExitLots());
    } catch (const db::Error& e) {
        say(otherError(e));
        return false;
    }
}

bool ST_OUTO() {
    if (!movementValuesSound(MovementKind::Exit)) return false;
    const MvtParamsBlock& m = MvtParams;
    try {
        if (!m.Mvt_RS_TARTI) throw db::Error::make(db::err::ObjectNotSet);
        db::Recordset& rs = *m.Mvt_RS_TARTI;
        LockedWait lockedWait;
        for (int round = 0; round < kAttempts; ++round) {
            rs.seek(QStringLiteral("="), {code()});
            db::idleFreeLocks();
            if (rs.noMatch()) return false;
            if (!checksPass(rs)) return false;
            const bool withLots = lotManaged(rs);
            const bool overLots = withLots || ParamG.Par_MultiSite || ParamG.Par_MultiEmpl;
            // The choice is made before the writes begin: no lock is held
            // while the user spreads the quantity.
            if (overLots && m.Mvt_Qte > 0 && !chooseExitLots()) return false;

            for (int attempt = 0; attempt < kAttempts; ++attempt) {
                std::optional<db::Error> error;
                const Outcome o = tryWrites(rs, withLots, overLots, error);
                if (o == Outcome::Done) return true;
                if (o == Outcome::Refused) return false;
                if (!error) break;  // start again from the checks
                const int n = error->number();
                if (n == db::err::RecordDeleted) {
                    say(QStringLiteral("ST_OUTO, ") +
                        TRAD(QStringLiteral("L'article vient d'être supprimé par un autre utilisateur")));
                    return false;
                }
                if ((n != db::err::ChangedByOther && n != db::err::Locked) || attempt + 1 == kAttempts ||
                    (n == db::err::Locked && !lockedWait.tryAgain())) {
                    say(otherError(*error));
                    return false;
                }
            }
        }
        throw db::Error::make(db::err::ChangedByOther);
    } catch (const db::Error& e) {
        say(otherError(e));
        return false;
    }
}

}  // namespace stock
