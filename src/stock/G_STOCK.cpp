/*
 * Opens the stock database and keeps its tables open as shared record sets, which the engine
 * reaches through MvtParams. Ouvre_Tables_Stock works in a fixed order, database, parameters,
 * tables, then the site count, because the tables are opened on DB_Stock and Par_GestLots, just
 * read, decides whether the lot table is needed. useSharedRecordsets then lends the open sets to
 * the movement block, and CREA_MVT appends a journal row to whichever set it is handed. Database
 * errors met while opening are shown here and do not reach the caller as exceptions.
 */
#include "stock/G_STOCK.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/MsgBox.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"
#include "stock/HeldMessages.h"
#include "stock/MvtParams.h"

namespace stock {

// These own their record sets. MvtParams receives plain pointers to three of them, so they must
// outlive any use of the block.
std::unique_ptr<db::Recordset> RS_TARTI;
std::unique_ptr<db::Recordset> RS_TFAM;
std::unique_ptr<db::Recordset> RS_TFAM_DETAIL;
std::unique_ptr<db::Recordset> RS_TMVTS;
std::unique_ptr<db::Recordset> RS_TARTIS;

using shell::ParamG;
using shell::TRAD;

namespace {

void showDbError(const db::Error& e) {
    ui::MsgBox(e.description() + QStringLiteral("   err.: ") + QString::number(e.number()), ui::vbOKOnly);
}

// Opens one table as a table record set on `index` (none when empty). The
// target is replaced only when the open succeeds; a failure shows the
// error. Returns whether the target is open afterwards.
bool openTable(std::unique_ptr<db::Recordset>& target, const QString& table, const QString& index) {
    try {
        // The set is built in a local: if setIndex throws, target is untouched and the local goes
        // away by itself.
        auto rs = shell::DB_Stock.openRecordset(table, db::RecordsetType::Table);
        if (!index.isEmpty()) rs->setIndex(index);
        target = std::move(rs);
        // target is already set here, so an error from this call is shown but the result is still
        // true.
        db::idleFreeLocks();
    } catch (const db::Error& e) {
        showDbError(e);
    }
    return target != nullptr;
}

// Defaults come first: with no row in TPARA, or a query that fails, the decimals stay at 3 and
// both labels empty. Par_GestLots and Par_MultiEmpl get no default here and then keep the value
// they had. Only the first row of TPARA is read.
void readParameters() {
    ParamG.Par_NBRDEC = 3;
    ParamG.Par_LABIMP1.clear();
    ParamG.Par_LABIMP2.clear();
    std::unique_ptr<db::Recordset> para;
    try {
        para = shell::DB_Stock.openRecordset(QStringLiteral("SELECT * FROM TPARA"), db::RecordsetType::Snapshot);
    } catch (const db::Error& e) {
        showDbError(e);
        return;
    }
    if (para->eof()) return;
    // Each field on its own: one that cannot be read leaves its variable.
    auto copy = [&](const char* field, auto apply) {
        try {
            db::Value v = para->value(QString::fromLatin1(field));
            apply(v);
        } catch (const db::Error& e) {
            showDbError(e);
        }
    };
    copy("TPARA_LABIMP1", [](const db::Value& v) { if (!v.isNull()) ParamG.Par_LABIMP1 = v.toString(); });
    copy("TPARA_LABIMP2", [](const db::Value& v) { if (!v.isNull()) ParamG.Par_LABIMP2 = v.toString(); });
    // A Null leaves the 3 set above instead of being converted.
    copy("TPARA_NBRDEC", [](const db::Value& v) { if (!v.isNull()) ParamG.Par_NBRDEC = v.toInt(); });
    copy("TPARA_GestLots", [](const db::Value& v) { ParamG.Par_GestLots = v.toBool(); });
    copy("TPARA_MultiEmpl", [](const db::Value& v) { ParamG.Par_MultiEmpl = v.toBool(); });
}

}  // namespace

bool Ouvre_Tables_Stock() {
    if (shell::Path_Stock.isEmpty()) {
        ui::MsgBox(TRAD(QStringLiteral("Cette fonction ne peut pas fonctionner sans NOLURANK")), ui::vbOKOnly);
        return false;
    }
    // This also skips the parameters: a change in TPARA is not picked up while RS_TARTI stays
    // open.
    if (RS_TARTI) return true;

    try {
        shell::DB_Stock = db::Database::open(shell::Path_Stock + shell::Nom_Base_Stock);
    } catch (const db::Error& e) {
        showDbError(e);  // the database open before stays in use
    }
    // Tested on DB_Stock rather than in the catch, since an earlier database that is still open is
    // enough to go on with.
    if (!shell::DB_Stock.isOpen()) {
        ui::MsgBox(TRAD(QStringLiteral("L'ouverture de la base NOLURANK n'a pu se faire normalement")), ui::vbOKOnly);
        return false;
    }

    readParameters();

    if (!openTable(RS_TARTI, QStringLiteral("TARTI"), QStringLiteral("PrimaryKey"))) {
        ui::MsgBox(TRAD(QStringLiteral("L'ouverture du fichier ARTICLES n'a pu se faire normalement")), ui::vbOKOnly);
        return false;
    }
    const QString familles = QStringLiteral("L'ouverture du fichier des familles d'articles n'a pu se faire normalement");
    if (!openTable(RS_TFAM, QStringLiteral("TFAM"), QStringLiteral("PrimaryKey"))) {
        ui::MsgBox(TRAD(familles), ui::vbOKOnly);
        return false;
    }
    if (!openTable(RS_TFAM_DETAIL, QStringLiteral("TFAM_DETAIL"), QStringLiteral("PrimaryKey"))) {
        ui::MsgBox(TRAD(familles), ui::vbOKOnly);
        return false;
    }
    // The empty name makes openTable skip setIndex; a reader that wants an order chooses its own
    // index, as receiptsOf does with NTX_LOT.
    if (!openTable(RS_TMVTS, QStringLiteral("TMVTS"), QString())) {
        ui::MsgBox(TRAD(QStringLiteral("L'ouverture du fichier des mouvements de stock n'a pu se faire normalement")),
                   ui::vbOKOnly);
        return false;
    }
    if (ParamG.Par_GestLots) {
        if (!openTable(RS_TARTIS, QStringLiteral("TARTIS"), QStringLiteral("PrimaryKey"))) {
            ui::MsgBox(TRAD(QStringLiteral("La gestion du stock par lots est demandée,")) + QLatin1Char('\r') +
                           TRAD(QStringLiteral("mais la table des lots est inaccessible !")),
                       ui::vbOKOnly);
            return false;
        }
    } else {
        // Drops a lot set opened under earlier parameters, so that RS_TARTIS is null whenever lots
        // are off.
        RS_TARTIS.reset();
    }

    // One row in TSITE is enough to turn multi-site on. A count that fails is shown but leaves it
    // off, and the opening still succeeds.
    ParamG.Par_MultiSite = false;
    try {
        ParamG.Par_MultiSite = shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TSITE")).num() > 0;
    } catch (const db::Error& e) {
        showDbError(e);
    }
    return true;
}

bool CREA_MVT(db::Recordset& rs, const QString& codart, const QString& codmvt, double qte, double pu,
              const QDateTime& date, const QString& imp1, const QString& imp2, int lot, const QString& nature) {
    try {
        // The assignments below fill a pending row that update() saves, so an error in one of them
        // leaves no partly filled row behind.
        rs.addNew();
        rs[QStringLiteral("TMVTS_CODART")] = codart;
        rs[QStringLiteral("TMVTS_CODMVT")] = codmvt;
        rs[QStringLiteral("TMVTS_PU")] = pu;
        // An invalid date is stored as Null.
        rs[QStringLiteral("TMVTS_DATE")] = date.isValid() ? db::Value(date) : db::Value::null();
        rs[QStringLiteral("TMVTS_QTE")] = qte;
        rs[QStringLiteral("TMVTS_IMP1")] = imp1;
        rs[QStringLiteral("TMVTS_IMP2")] = imp2;
        rs[QStringLiteral("TMVTS_LOT")] = lot;
        rs[QStringLiteral("TMVTS_Nature")] = nature;
        rs.update();
        return true;
    } catch (const db::Error& e) {
        // Without the cancel, the shared set would carry the unfinished row into the next
        // operation. The mode is tested because the error may come from addNew itself, before a
        // row is pending.
        if (rs.editMode() != db::EditMode::None) rs.cancelUpdate();
        say(QStringLiteral("CREA_MVT, Err. n° ") + QString::number(e.number()) +
                       TRAD(QStringLiteral(" lors de la création du mouvement")) + QStringLiteral("\r\n") +
                       e.description() + QStringLiteral("\r\n") +
                       TRAD(QStringLiteral("Vous devrez refaire ce mouvement manuellement")));
        return false;
    }
}

void resetStockTables() {
    // DB_Stock stays open, but with RS_TARTI gone the next Ouvre_Tables_Stock runs in full.
    // MvtParams keeps its old pointers, so useSharedRecordsets must be called again before the
    // block is used.
    RS_TARTIS.reset();
    RS_TMVTS.reset();
    RS_TFAM_DETAIL.reset();
    RS_TFAM.reset();
    RS_TARTI.reset();
}

void useSharedRecordsets(const QString& codart) {
    MvtParams.Mvt_RS_TARTI = RS_TARTI.get();
    MvtParams.Mvt_RS_TMVTS = RS_TMVTS.get();
    // Null when lots are off, which code using the block has to allow for.
    MvtParams.Mvt_RS_TARTIS = RS_TARTIS.get();
    if (!RS_TARTI) throw db::Error::make(db::err::ObjectNotSet);
    // The outcome of the seek is not reported: the caller has to look at the set to learn whether
    // codart has a row.
    RS_TARTI->seek(QStringLiteral("="), {codart});
}

}  // namespace stock
