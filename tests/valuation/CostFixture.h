/*
 * Opens a default suite before each test and writes rows straight into the shell's open product
 * and production databases, bypassing the windows. A test usually lays down articles, joins them
 * with links, adds sections and the operations that refer to them, then reads fields back after a
 * calculation. The helpers are static and work on the shared connections, so they can be called
 * only while the suite is open. Inserts are run so that a refused row raises an error instead of
 * leaving a test with half its data.
 */
#pragma once
// A suite folder opened as the start-up opens it (product, production and
// purchasing databases), with helpers that write articles, bill links,
// routings and sections as the article card, the link window and the
// production program would leave them.

#include "OpenedSuiteTest.h"
#include "platform/db/Value.h"
#include "services/Achats.h"
#include "stock/G_STOCK.h"

#include <QDate>

namespace costtest {

// Wraps a date in the engine's date-time form, as the link validity fields expect.
inline db::Value day(const QDate& d) { return db::Value(db::makeDateTime(d)); }

class CostTest : public testsupport::OpenedSuiteTest {
protected:
    void SetUp() override { openSuite({}); }
    void TearDown() override {
        // The purchasing service keeps state outside the fixture; it is reset before the base
        // class takes the suite down.
        services::resetAchats();
        testsupport::OpenedSuiteTest::TearDown();
    }

    // Filled by position in made() and bought(), so the order of these members matters. The
    // figures are database values rather than doubles so that a test can also store Null.
    struct Art {
        QString code;
        QString type = QStringLiteral("A");
        db::Value pmp = 0.0, coeffrg = 0.0, poids = 0.0;
        QString sousType = QStringLiteral("SEM");
    };
    static void article(const Art& a) {
        shell::DB_Stock.execute(
            QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_PMP, TARTI_COEFFRG, "
                           "TARTI_POIDS, TARTI_SOUS_TYPE) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {a.code, QStringLiteral("Article ") + a.code, a.type, a.pmp, a.coeffrg, a.poids, a.sousType},
            db::Exec::FailOnError);
    }
    // Type F with every figure at 0, so a cost found afterwards comes from the calculation.
    static void made(const QString& code) { article({code, QStringLiteral("F")}); }
    static void bought(const QString& code, double pmp, double coeffrg = 0, double poids = 0) {
        article({code, QStringLiteral("A"), pmp, coeffrg, poids});
    }

    // Defaults describe a quantity of one, no validity dates and variant 00 on both sides; link()
    // and made() callers override what they test.
    struct Lien {
        QString pere, fils;
        db::Value qte = 1.0;
        int numord = 10;
        db::Value deb = db::Null, fin = db::Null;
        QString varPere = QStringLiteral("00"), varFils = QStringLiteral("00");
    };
    static void link(const Lien& l) {
        shell::DB_Stock.execute(
            QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, TLIEN_QTEUNI, "
                           "TLIEN_NUMORD, TLIEN_DebApplic, TLIEN_FinApplic) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {l.pere, l.varPere, l.fils, l.varFils, l.qte, l.numord, l.deb, l.fin}, db::Exec::FailOnError);
    }
    // Short form for the common case: dates and variants keep the defaults of Lien.
    static void link(const QString& pere, const QString& fils, double qte, int numord = 10) {
        link(Lien{pere, fils, qte, numord});
    }

    // The cost is a database value so that a section without a cost can be written too.
    static void section(const QString& code, const db::Value& cost) {
        shell::DB_Prod.execute(QStringLiteral("INSERT INTO TSEC (TSEC_CodSec, TSEC_CoutHRevient) VALUES (?, ?)"),
                               {code, cost}, db::Exec::FailOnError);
    }
    static void operation(const QString& art, int numope, const QString& sec, const db::Value& piece,
                          const db::Value& prep, const QString& variant = QStringLiteral("00")) {
        shell::DB_Prod.execute(QStringLiteral("INSERT INTO TGAM (TGAM_CODART, TGAM_VARGAM, TGAM_NUMOPE, TGAM_CODSEC, "
                                              "TGAM_TmpPie, TGAM_TmpPrep) VALUES (?, ?, ?, ?, ?, ?)"),
                               {art, variant, numope, sec, piece, prep}, db::Exec::FailOnError);
    }

    // The field name goes into the statement as text, since a column cannot be bound; the article
    // code is bound.
    static db::Value field(const QString& code, const QString& name) {
        return shell::DB_Stock.scalar(QStringLiteral("SELECT %1 FROM TARTI WHERE TARTI_CODART = ?").arg(name), {code});
    }
};

}  // namespace costtest
