#pragma once
// The program started on a suite folder with the two traceability windows
// openable from their menu items and their templates shipped, and small
// helpers that write articles, movements and partners as a firm using
// traceability enters them: a delivery is a set of exits carrying its number,
// an order consumes through exits carrying its number and brings its product
// in through an entry carrying its number and the product's lot, a receipt
// is an entry carrying the supplier's note and code.

#include "HistoryReportsFixture.h"

#include "lots/FTRACD.h"
#include "lots/FTRACM.h"
#include "platform/db/Value.h"
#include "shell/Globals.h"

#include <QStringList>

namespace tracetest {

class TraceTest : public historytest::HistoryReportsTest {
public:
    void SetUp() override {
        HistoryReportsTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FTRACD"), []() -> ui::Form& { return ui::form<lots::FTRACD>(); });
        shell::registerWindowOpener(QStringLiteral("FTRACM"), []() -> ui::Form& { return ui::form<lots::FTRACM>(); });
    }

    void start(const suite::SuiteOptions& options = {}) {
        HistoryReportsTest::start(options);
        for (const char* name : {"TRACD.rpt", "TRACM.rpt"}) {
            QFile::remove(programDir.file(QString::fromLatin1(name)));
            ASSERT_TRUE(QFile::copy(QStringLiteral(NOLU_TEMPLATES_DIR "/") + QString::fromLatin1(name),
                                    programDir.file(QString::fromLatin1(name))));
        }
        shell::ParamG.Par_LIBIMPINV1 = QStringLiteral("INVENTAIRE");
    }

    lots::FTRACD& openTracd() { return open<lots::FTRACD>("M_UTIL_TRACD", 5410); }
    lots::FTRACM& openTracm() { return open<lots::FTRACM>("M_UTIL_TRACM", 5420); }

    static void article(const QString& code, const char* type, const QString& label = QString()) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_TYPE, TARTI_LIBART) VALUES (?, ?, ?)"),
                                {code, QString::fromLatin1(type), label.isEmpty() ? QStringLiteral("Libellé ") + code : label});
    }

    // One movement; an empty reference is stored Null.
    static void mv(const QString& codart, const char* codmvt, double qte, const QString& imp1, const QString& imp2, int lot,
                   int day = 1) {
        const auto orNull = [](const QString& t) { return t.isEmpty() ? db::Value::null() : db::Value(t); };
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, "
                                               "TMVTS_IMP1, TMVTS_IMP2, TMVTS_LOT) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                {codart, QString::fromLatin1(codmvt), QDate(2024, 3, day), qte, orNull(imp1), orNull(imp2), lot});
    }

    static void supplier(const QString& code, const QString& name) {
        shell::DB_Achat.execute(QStringLiteral("INSERT INTO TFOU (TFOU_CodFourn, TFOU_RSfourn) VALUES (?, ?)"), {code, name});
    }
    static void customer(const QString& code, const QString& name) {
        shell::DB_Com.execute(QStringLiteral("INSERT INTO TCLI (TCLI_CodCli, TCLI_RS) VALUES (?, ?)"), {code, name});
    }

    // A finished product PF1 made by order 10001 from the bought MAT1 and
    // MAT3 and the made SF1, itself made by order 10002 from MAT2; MAT3's
    // lot came in first by an inventory entry. PF1 lot 1 left on delivery
    // BL1 in two lines.
    static void downwardFirm() {
        article(QStringLiteral("PF1"), "F");
        article(QStringLiteral("SF1"), "F");
        for (const char* m : {"MAT1", "MAT2", "MAT3"}) article(QString::fromLatin1(m), "A");
        article(QStringLiteral("OTHER"), "A");
        mv("MAT1", "E", 100, "BLF1", "F01", 1);
        mv("MAT2", "E", 50, "BLF2", "F02", 1);
        mv("MAT3", "E", 3, "INVENT", "", 1);
        mv("MAT3", "E", 5, "BLF3", "F03", 1);
        mv("MAT2", "S", 4, "10002", "", 1, 2);
        mv("SF1", "E", 4, "10002", "SF-A", 1, 2);
        mv("MAT1", "S", 10, "10001", "", 1, 3);
        mv("SF1", "S", 2, "10001", "", 1, 3);
        mv("MAT3", "S", 1, "10001", "", 1, 3);
        mv("PF1", "E", 2, "10001", "PF-A", 1, 3);
        mv("PF1", "S", 1, "BL1", "C01", 1, 4);
        mv("OTHER", "S", 1, "BL1", "C01", 0, 4);
        mv("PF1", "S", 1, "BL1", "C01", 1, 4);
    }

    // Materials received on supplier notes, resold or consumed by orders
    // whose products are delivered.
    static void upwardFirm() {
        for (const char* a : {"MATU", "MATV", "MATW"}) article(QString::fromLatin1(a), "A");
        for (const char* a : {"PFU", "PFA", "PFB"}) article(QString::fromLatin1(a), "F");
        // One supplier note BLF5 for two suppliers and two articles.
        mv("MATU", "E", 100, "BLF5", "F01", 1);
        mv("MATU", "E", 60, "BLF5", "F02", 2);
        mv("MATV", "E", 30, "BLF5", "F01", 1);
        mv("MATU", "S", 10, "12345", "", 1, 2);     // consumed twice by order 12345
        mv("MATU", "S", 5, "BL900", "C01", 1, 2);   // resold
        mv("MATU", "T", 1, "X", "", 1, 2);          // passed over
        mv("MATU", "S", 2, "12345", "", 1, 2);
        mv("MATU", "S", 6, "BL902", "C03", 2, 2);
        mv("MATV", "S", 3, "BL903", "C04", 1, 2);
        mv("PFU", "E", 8, "12345", "7", 7, 3);
        mv("PFU", "S", 3, "BL900", "C01", 7, 4);
        mv("PFU", "S", 2, "BL901", "C02", 7, 4);
        // A then B: order 22222's product is consumed by order 33333.
        mv("MATW", "E", 50, "BLF6", "F01", 1);
        mv("MATW", "S", 5, "22222", "", 1, 2);
        mv("PFA", "E", 5, "22222", "", 1, 2);
        mv("PFA", "S", 2, "33333", "", 1, 3);
        mv("PFA", "S", 1, "BL951", "C02", 1, 3);
        mv("PFB", "E", 2, "33333", "", 1, 3);
        mv("PFB", "S", 2, "BL950", "C01", 1, 4);
        // Two articles carrying the same lot number, one gone from the file.
        mv("MATV", "E", 9, "LOTM1", "F07", 3);
        mv("MATV", "S", 9, "BL904", "C05", 3, 2);
        mv("GHOST", "E", 4, "LOTM1", "F08", 1);
        mv("GHOST", "S", 4, "BL905", "C05", 1, 2);
    }

    // The rows of the result, each "Codart|numbl|FOURCLI|RSFOURCLI|NUMLOT|QTEOF|NUMOF", a Null shown as "~".
    static QStringList rows() {
        QStringList out;
        for (const auto& r : shell::DB_Local.rows(QStringLiteral(
                 "SELECT Codart, numbl, FOURCLI, RSFOURCLI, NUMLOT, QTEOF, NUMOF FROM TMP_IMP_TRACE ORDER BY rowid"))) {
            QStringList cells;
            for (const db::Value& v : r) cells << (v.isNull() ? QStringLiteral("~") : v.str());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static QStringList queue() {
        QStringList out;
        for (const auto& r : shell::DB_Local.rows(QStringLiteral("SELECT NUMOF FROM TMP_OF ORDER BY rowid"))) out << r[0].str();
        return out;
    }
};

}  // namespace tracetest
