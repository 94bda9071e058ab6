/*
 * Loads the program-wide settings from DB_Stock, which must already be open. Init_ParamG puts in
 * starting values, compares the database's version with the program's, adds a row to TPARA if it
 * is empty, and copies the row into ParamG. Path_Achat must be set before it runs, because it
 * decides whether Par_VALOCDE can be on. Init_VarCoutPoss reads its two numbers separately.
 * Database errors are shown in a message and not passed to the caller, while the end of the
 * program is let through.
 */
#include "shell/ParamG.h"

#include "platform/db/Error.h"
#include "platform/os/EndProgram.h"
#include "platform/ui/MsgBox.h"
#include "shell/Failures.h"
#include "shell/Globals.h"
#include "shell/Translation.h"

#include <functional>

namespace shell {

ParamGBlock ParamG;
double Cout_Passation = 0;
double Taux_Possession = 0;

QString& ParamGBlock::labart(int i) {
    // The index must be 1 to 8, since it is not checked: labart(3) takes all[2], which is
    // Par_LABART3. The result is a reference, so assigning to it changes the block itself.
    QString* all[] = {&Par_LABART1, &Par_LABART2, &Par_LABART3, &Par_LABART4,
                      &Par_LABART5, &Par_LABART6, &Par_LABART7, &Par_LABART8};
    return *all[i - 1];
}

void resetParameters() {
    // A fresh block has empty labels, unlike the single spaces that Init_ParamG puts in before it
    // reads the table.
    ParamG = ParamGBlock();
    Cout_Passation = 0;
    Taux_Possession = 0;
}

namespace {

// One worksheet's value: each operation that fails is reported and the next runs.
void readWorksheet(const QString& table, const QString& field, double& value) {
    auto report = [](const std::exception& e) {
        ui::MsgBox(QStringLiteral("ERR. Init_VarCoutPoss ") + QString::number(errorNumber(e)) + QStringLiteral(": ") +
                   errorDescription(e));
    };
    std::unique_ptr<db::Recordset> rs;
    try {
        rs = DB_Stock.openRecordset(table, db::RecordsetType::Dynaset);
    } catch (const std::exception& e) {
        report(e);
    }
    // Cleared before the row is read, so a failed read leaves 0 and not the figure of an earlier
    // call.
    value = 0;
    auto need = [&]() -> db::Recordset& {
        // When the open failed, the first use of the recordset raises a second error. The user
        // then sees two messages, and the value stays 0.
        if (!rs) throw db::Error::make(db::err::ObjectNotSet);
        return *rs;
    };
    bool hasRow = false;
    try {
        hasRow = !need().eof();
    } catch (const std::exception& e) {
        report(e);
        return;
    }
    if (hasRow) {
        try {
            value = need().value(field).toDouble();
        } catch (const std::exception& e) {
            report(e);
        }
    } else {
        // The new row is saved without setting any field and is not read back, so the value
        // remains 0 for this run.
        try {
            need().addNew();
            need().update();
        } catch (const std::exception& e) {
            report(e);
        }
    }
}

}  // namespace

void Init_VarCoutPoss() {
    readWorksheet(QStringLiteral("TPASS"), QStringLiteral("TPASS_A"), Cout_Passation);
    readWorksheet(QStringLiteral("TTPEN"), QStringLiteral("TTPEN_I"), Taux_Possession);
}

void Init_ParamG() {
    try {
        auto rs = DB_Stock.openRecordset(QStringLiteral("TPARA"), db::RecordsetType::Dynaset);
        // These values are in place before the row is read, so an error further down leaves them
        // for the fields not yet copied. If the open above fails, ParamG keeps what it held.
        ParamG.Par_STNEG = false;
        ParamG.Par_NBRDEC = 3;
        for (int i = 1; i <= 8; ++i) ParamG.labart(i) = QStringLiteral(" ");
        ParamG.Par_LABIMP1 = ParamG.Par_LABIMP2 = QStringLiteral(" ");
        ParamG.Par_LIBIMPINV1 = ParamG.Par_LIBIMPINV2 = QStringLiteral(" ");
        ParamG.Par_PATH_IMAGE = QStringLiteral(" ");

        if (!rs->eof()) {
            const QString program = QStringLiteral("%1.%2").arg(kVersionMajor).arg(kVersionMinor);
            const db::Value version = rs->value(QStringLiteral("TPARA_Ver"));
            // The comparison is on text: program version 2.5 accepts "2.5" but not "2.50". A null
            // or empty version is let through.
            if (!version.isNull() && !version.str().isEmpty() && version.str() != program) {
                ui::MsgBox(TRAD(QStringLiteral("Ce programme est en version ")) + QString::number(kVersionMajor) +
                           QLatin1Char('.') + QString::number(kVersionMinor) +
                           TRAD(QStringLiteral(" et la base de données en version ")) + version.str());
                os::endProgram();
            }
        } else {
            rs->addNew();
            (*rs)[QStringLiteral("TPARA_STNEG")] = false;
            (*rs)[QStringLiteral("TPARA_NBRDEC")] = 3;
            for (int i = 1; i <= 8; ++i) (*rs)[QStringLiteral("TPARA_LABART%1").arg(i)] = QStringLiteral(" ");
            for (const char* f : {"TPARA_LABIMP1", "TPARA_LABIMP2", "TPARA_LIBIMPINV1", "TPARA_LIBIMPINV2", "TPARA_PATH_IMAGE"})
                (*rs)[QString::fromLatin1(f)] = QStringLiteral(" ");
            rs->update();
        }
        // Places the cursor on the row in both cases, found or just added, so that one copy serves
        // for both.
        rs->moveFirst();

        // A field without value takes the column's default and the copy goes
        // on, so that one empty field never leaves the later parameters wrong.
        const db::TableDef def = DB_Stock.tableDef(QStringLiteral("TPARA"));
        auto field = [&](const char* name) {
            const db::Value v = rs->value(QString::fromLatin1(name));
            if (!v.isNull()) return v;
            const db::FieldDef* f = def.field(QString::fromLatin1(name));
            return f ? f->defaultValue : db::Null;
        };
        auto yes = [&](const char* name) {
            const db::Value v = field(name);
            // A field that is still null after the column's default counts as No.
            return !v.isNull() && v.toBool();
        };
        ParamG.Par_TYPDEF = field("TPARA_TYPDEF").str();
        ParamG.Par_STNEG = yes("TPARA_STNEG");
        const db::Value decimals = field("TPARA_NBRDEC");
        // Only null becomes 3; a stored 0 is kept and means no decimals.
        ParamG.Par_NBRDEC = decimals.isNull() ? 3 : decimals.toInt();
        for (int i = 1; i <= 8; ++i) ParamG.labart(i) = rs->value(QStringLiteral("TPARA_LABART%1").arg(i)).str();
        ParamG.Par_LABIMP1 = field("TPARA_LABIMP1").str();
        ParamG.Par_LABIMP2 = field("TPARA_LABIMP2").str();
        ParamG.Par_LIBIMPINV1 = field("TPARA_LIBIMPINV1").str();
        ParamG.Par_LIBIMPINV2 = field("TPARA_LIBIMPINV2").str();
        ParamG.Par_GestLots = yes("TPARA_GestLots");
        ParamG.Par_TYPVALO = field("TPARA_TYPVALO").str();
        ParamG.Par_EenDEPREC = yes("TPARA_EenDEPREC");

        const bool valocde = yes("TPARA_VALOCDE");  // an empty field counts as No
        if (!Path_Achat.isEmpty()) {
            ParamG.Par_VALOCDE = valocde;
        } else {
            // Without a purchase database path the option is forced off in memory only. TPARA
            // keeps its Yes, so the message returns at each load until the option is changed.
            ParamG.Par_VALOCDE = false;
            if (valocde)
                ui::MsgBox(TRAD(QStringLiteral("Attention, vous n'avez pas NOLUSELD. ")) + QLatin1Char('\r') +
                           TRAD(QStringLiteral("Revoyez vos options d'inventaire ")) + QLatin1Char('\r') +
                           TRAD(QStringLiteral("dans les paramètres de gestion")));
        }
        ParamG.Par_PATH_IMAGE = field("TPARA_PATH_IMAGE").str();
        ParamG.Par_TitreSoc = field("TPARA_TitreSoc").str();
        ParamG.Par_MultiEmpl = yes("TPARA_MultiEmpl");
        const db::Value amountDecimals = rs->value(QStringLiteral("TPARA_NBRDEC_MONTANT"));
        // This column is one that Patch_Structure adds, and a row older than the column may hold
        // null in it; 2 is also the default given there.
        ParamG.Par_NBRDEC_MONTANT = amountDecimals.isNull() ? 2 : amountDecimals.toInt();
        // One row in TSITE is enough to turn this on.
        ParamG.Par_MultiSite = DB_Stock.scalar(QStringLiteral("SELECT count(*) FROM TSITE")).toInt64() > 0;
    } catch (const os::ProgramEnd&) {
        // Passed on so that the program really ends, and is not reported below as a failure to
        // load parameters.
        throw;
    } catch (const std::exception& e) {
        // Fields copied before the error keep their new values, and the caller continues without
        // being told.
        ui::MsgBox(QStringLiteral("ERR. Init_ParamG (Err. ") + QString::number(errorNumber(e)) + QStringLiteral("): ") +
                   errorDescription(e));
    }
}

}  // namespace shell
