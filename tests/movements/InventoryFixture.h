/*
 * Seeds a stock database, builds a counting sheet from it and reads both back as text. Articles,
 * locations, lots and movements go into shell::DB_Stock; build() runs buildCountingSheet(), and
 * the sheet is then read and filled in through TMP_SAIINV in shell::DB_Local. Seeding comes before
 * build(), and build() before count(), since count() updates lines that must already exist. The
 * readers turn rows into short lines in a fixed order, so a test compares a whole table with one
 * QStringList. The helpers are static because the databases and parameters they use are global to
 * shell.
 */
#pragma once
// A suite folder opened as the start-up opens it, with the stock tables
// emptied, and helpers that write articles, location rows, lots and
// movements and read the counting sheet back. A box that a test did not
// script for fails it.

#include "OpenedSuiteTest.h"
#include "movements/CountingSheet.h"
#include "platform/db/Database.h"
#include "platform/os/NumberSettings.h"
#include "platform/ui/MsgBox.h"
#include "stock/G_STOCK.h"

#include <QDate>
#include <QDateTime>
#include <ostream>

// GoogleTest finds this overload through QString's own namespace; without it a failed comparison
// would print the string as a container of characters.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace inventorytest {

using db::Value;

inline const QDate kDate(2024, 6, 30);

// Noon by default, so the moment lies well inside the day and away from both midnights.
inline QDateTime at(const QDate& d, int hour = 12) { return QDateTime(d, QTime(hour, 0)); }

class InventoryTest : public testsupport::OpenedSuiteTest {
protected:
    std::unique_ptr<ui::Script> script;

    void SetUp() override { open(suite::SuiteOptions{}); }

    // The number settings are replaced after the suite is open, so texts with decimals read the
    // same on any machine. TearDown() lifts the override.
    void open(const suite::SuiteOptions& options) {
        openSuite(options);
        os::overrideNumberSettings(os::NumberSettings{QStringLiteral(","), QStringLiteral(" ")});
        // A table name cannot be bound as a parameter, hence the concatenation; the names are the
        // literals listed here.
        for (const char* table : {"TARTI", "TARTI_LOC", "TARTIS", "TMVTS", "TSAVEINV", "TSITE"})
            shell::DB_Stock.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        shell::ParamG.Par_NBRDEC = 3;
        shell::ParamG.Par_LIBIMPINV1 = QStringLiteral("INVENTAIRE");
        shell::ParamG.Par_LIBIMPINV2 = QStringLiteral("INV2");
        newScript();
    }

    // The old script is destroyed before its successor is built. A plain assignment would
    // construct the new one while the old one was still alive.
    void newScript() {
        script.reset();
        script = std::make_unique<ui::Script>();
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }

    void TearDown() override {
        script.reset();
        stock::resetStockTables();
        os::overrideNumberSettings(std::nullopt);
        OpenedSuiteTest::TearDown();
    }

    // The type and the last inventory day are Values rather than plain types so that a test can
    // store Null in them.
    struct Article {
        QString code;
        double qte = 0;
        Value type = QStringLiteral("A");
        Value datDernInv = Value::null();
        bool gestLots = false;
        QString allee, poste;
        double pmp = 0, coeffrg = 0, res = 0;
    };
    // The label is derived from the code ("V1" gives "Libellé V1"); supplier, unit and first free
    // field are the same constants for all articles.
    static void article(const Article& a) {
        shell::DB_Stock.execute(
            QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTEDISP, TARTI_QTERES, "
                           "TARTI_DatDernInv, TARTI_GestLots, TARTI_ALLEE, TARTI_POSTE, TARTI_PMP, TARTI_COEFFRG, "
                           "TARTI_FOURN, TARTI_UNST_LIB, TARTI_USER1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'F1', 'U', 'u1')"),
            {a.code, QStringLiteral("Libellé ") + a.code, a.type, a.qte, a.res, a.datDernInv, a.gestLots, a.allee,
             a.poste, a.pmp, a.coeffrg});
    }
    // Writes the location row alone. The article's TARTI_QTEDISP is not adjusted, so a test that
    // needs matching totals sets both itself.
    static void location(const QString& code, const QString& site, const QString& allee, const QString& poste, int lot,
                         double qte, const Value& datDernInv = Value::null()) {
        shell::DB_Stock.execute(
            QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, "
                           "TARTI_LOC_lot, TARTI_LOC_QTE, TARTI_LOC_DatDernInv) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {code, site, allee, poste, lot, qte, datDernInv});
    }
    static void lot(const QString& code, int lot, double qte) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES (?, ?, ?)"),
                                {code, lot, qte});
    }
    struct Movement {
        QString code, kind;
        QDateTime date;
        double qte = 0;
        int lot = 0;
        QString site1, mag1, site2, mag2;
    };
    // The price is fixed at 0 and TMVTS_IMP1 is not set. movementsWritten() selects on that
    // column, which keeps seeded rows apart from those of a count.
    static void movement(const Movement& m) {
        shell::DB_Stock.execute(
            QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, TMVTS_LOT, "
                           "TMVTS_site1, TMVTS_MAG1, TMVTS_Site2, TMVTS_MAG2) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"),
            {m.code, m.kind, m.date, m.qte, m.lot, m.site1, m.mag1, m.site2, m.mag2});
    }
    static void site(const QString& code) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TSITE (TSITE_Code, TSITE_Libelle) VALUES (?, ?)"),
                                {code, QStringLiteral("Site ") + code});
    }

    static long long build(const movements::SheetChoices& c) { return movements::buildCountingSheet(c); }
    // The four-element list can only form a SheetChoices, so this reaches the overload above and
    // does not call itself.
    static long long build(const QString& type = {}, const QString& siteCode = {}, bool force = false) {
        return build({kDate, type, siteCode, force});
    }

    // code|aisle|position|lot|kind|book|inventoried, in the grid's order.
    static QStringList sheet() {
        QStringList out;
        // QTEOLD is read as a number and CQteOld as text, so the last field shows the stored text
        // unchanged.
        for (const auto& r : shell::DB_Local.rows(QStringLiteral(
                 "SELECT Codart, Allee, Poste, LOT, MultiEmpl, QTEOLD, CQteOld FROM TMP_SAIINV "
                 "ORDER BY Codart, Allee, Poste, LOT")))
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                       .arg(r[0].str(), r[1].str(), r[2].str())
                       .arg(r[3].num())
                       .arg(r[4].num())
                       .arg(r[5].num())
                       .arg(r[6].str());
        return out;
    }
    // The counts of the sheet, code|aisle|position|lot=count, lines counted only.
    static QStringList counts() {
        QStringList out;
        // Null in QTENEW means not counted. A typed 0 is a count and is listed, as in
        // "A1|B|01|0=0".
        for (const auto& r : shell::DB_Local.rows(QStringLiteral(
                 "SELECT Codart, Allee, Poste, LOT, QTENEW FROM TMP_SAIINV WHERE QTENEW IS NOT NULL "
                 "ORDER BY Codart, Allee, Poste, LOT")))
            out << QStringLiteral("%1|%2|%3|%4=%5").arg(r[0].str(), r[1].str(), r[2].str()).arg(r[3].num()).arg(r[4].str());
        return out;
    }
    // A lot of -1 means any lot and an empty aisle any aisle, while lot 0 is a real filter. The
    // assertion catches a count aimed at no line, but being in a helper it leaves this function
    // only, and the calling test goes on.
    static void count(const QString& code, const QString& text, int lot = -1, const QString& allee = QString()) {
        QString sql = QStringLiteral("UPDATE TMP_SAIINV SET QTENEW = ? WHERE Codart = ?");
        db::Params p{text, code};
        if (lot >= 0) {
            sql += QStringLiteral(" AND LOT = ?");
            p.push_back(lot);
        }
        if (!allee.isEmpty()) {
            sql += QStringLiteral(" AND Allee = ?");
            p.push_back(allee);
        }
        ASSERT_GT(shell::DB_Local.execute(sql, p), 0) << code.toStdString();
    }

    static double stockOf(const QString& code) {
        return shell::DB_Stock.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = ?"), {code}).num();
    }
    // Returned as a Value so that a test can tell Null from a day.
    static Value inventoried(const QString& code) {
        return shell::DB_Stock.scalar(QStringLiteral("SELECT TARTI_DatDernInv FROM TARTI WHERE TARTI_CODART = ?"), {code});
    }
    static double lotOf(const QString& code, int lot) {
        return shell::DB_Stock
            .scalar(QStringLiteral("SELECT TARTIS_QTE FROM TARTIS WHERE TARTIS_CODART = ? AND TARTIS_LOT = ?"), {code, lot})
            .num();
    }
    // code|aisle|position|lot=quantity@last inventory day of every location row.
    static QStringList locations() {
        QStringList out;
        // Ordered by rowid, so rows added by the code under test follow the seeded ones. A Null
        // day leaves nothing after the "@": "A1|B|01|0=5@".
        for (const auto& r : shell::DB_Stock.rows(QStringLiteral(
                 "SELECT TARTI_LOC_Codart, TARTI_LOC_Allee, TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE, "
                 "TARTI_LOC_DatDernInv FROM TARTI_LOC ORDER BY rowid")))
            out << QStringLiteral("%1|%2|%3|%4=%5@%6")
                       .arg(r[0].str(), r[1].str(), r[2].str())
                       .arg(r[3].num())
                       .arg(r[4].num())
                       .arg(r[5].isNull() ? QString() : r[5].toDate().toString(Qt::ISODate));
        return out;
    }
    // The movements written: code kind qty lot site1 mag1 price imp1/imp2 date, in order.
    static QStringList movementsWritten() {
        QStringList out;
        // 'INVENTAIRE' is the text open() puts in Par_LIBIMPINV1; a test that changes the
        // parameter gets no rows here. Each arg() call fills the lowest placeholders left, so the
        // calls must stay in numeric order.
        for (const auto& r : shell::DB_Stock.rows(QStringLiteral(
                 "SELECT TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_LOT, TMVTS_site1, TMVTS_MAG1, TMVTS_PU, TMVTS_IMP1, "
                 "TMVTS_IMP2, TMVTS_DATE, TMVTS_Nature, TMVTS_Site2, TMVTS_MAG2 FROM TMVTS "
                 "WHERE TMVTS_IMP1 = 'INVENTAIRE' ORDER BY TMVTS_NUM")))
            out << QStringLiteral("%1 %2 %3 lot%4 [%5] [%6] %7 %8/%9 %10 [%11][%12][%13]")
                       .arg(r[0].str(), r[1].str())
                       .arg(r[2].num())
                       .arg(r[3].num())
                       .arg(r[4].str(), r[5].str())
                       .arg(r[6].num())
                       .arg(r[7].str(), r[8].str(), r[9].toDateTime().toString(QStringLiteral("yyyy-MM-dd")), r[10].str(), r[11].str(),
                            r[12].str());
        return out;
    }
    static long long rowsOf(const QString& table) {
        return shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).num();
    }
};

}  // namespace inventorytest
