/*
 * Tests run the requirement calculations on articles and links they insert themselves. After
 * start(), a test fills DB_Stock, then either calls gross() or net() directly or opens a window
 * through its menu item and types the demand into the grid. Both ways work on the shell's shared
 * databases, and the read-backs find a run's rows in DB_Local, in the table that besnTable() names
 * for the window. The script must be in place before a window shows a message, and TearDown() puts
 * the process-wide settings back for the next test.
 */
#pragma once
// The program started on a suite folder with a small firm of articles and
// links written by each test, the two requirement windows opened from their
// menu items, and read-backs of the rows a run left in the local work
// database and of the product's TBESN.

#include "MainWindowFixture.h"

#include "mrp/FBESB.h"
#include "mrp/FBESN.h"
#include "mrp/GrossRun.h"
#include "mrp/NetRun.h"
#include "platform/os/NumberSettings.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Script.h"
#include "services/Achats.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "stock/G_STOCK.h"

#include <QLineEdit>
#include <map>
#include <memory>
#include <ostream>

// Stands outside the namespace because googletest finds PrintTo by argument-dependent lookup and
// QString lives in the global namespace. Without it a failed comparison falls back on generic
// printing instead of quoted text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace mrptest {

// The same day twice, as typed text with the day first and as a date value; change both together.
inline const QString kDate = QStringLiteral("15/03/2022");
inline const QDate kRef(2022, 3, 15);

// Filled by position in the tests, so the order of the fields matters: in {M, "A", 0, QString(),
// 2.5} the fifth value is the cost, pmp.
struct Art {
    QString code;
    QString type = QStringLiteral("A");
    double dispo = 0;
    QString sousType = QString();
    double pmp = 0, coeffrg = 0, poids = 0;
};

class MrpTest : public MainWindowTest {
public:
    std::unique_ptr<ui::Script> script;

    // The openers are registered before start() runs the program, so they are in place when a test
    // clicks a menu item.
    void SetUp() override {
        MainWindowTest::SetUp();
        shell::setStockTablesOpener([] { return stock::Ouvre_Tables_Stock(); });
        shell::registerWindowOpener(QStringLiteral("FBESB"), []() -> ui::Form& { return ui::form<mrp::FBESB>(); });
        shell::registerWindowOpener(QStringLiteral("FBESN"), []() -> ui::Form& { return ui::form<mrp::FBESN>(); });
    }

    // The script goes first, while the base fixture is still up. The resets that follow clear
    // state that outlives the fixture object, such as a number format overridden by one test,
    // which would otherwise leak into the next.
    void TearDown() override {
        script.reset();
        services::resetAchats();
        stock::resetStockTables();
        os::overrideNumberSettings(std::nullopt);
        MainWindowTest::TearDown();
    }

    // Articles and links present at startup are deleted, so a result holds only what the test
    // inserted. The deletes have to follow startProgram(), which makes the stock database
    // available.
    void start(const suite::SuiteOptions& options = {}) {
        startProgram(options);
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TLIEN"));
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI"));
        newScript();
    }

    void newScript() {
        // The old script is destroyed before the new one is built. Assignment alone would
        // construct the new one while the old one was still alive.
        script.reset();
        script = std::make_unique<ui::Script>();
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
        // The report viewer: a preview is closed as the user would.
        script->onModal(QStringLiteral("F_RPT"), [](ui::Form& f) {
            if (f.isVisible()) f.close();
        });
    }

    static void article(const Art& a) {
        // A null sousType is stored as three blanks, while an empty but non-null one is stored as
        // given. The label "Libellé " plus code and the unit U are fixed here, and the print and
        // valuation tests expect exactly these.
        shell::DB_Stock.execute(
            QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, TARTI_QTEDISP, "
                           "TARTI_PMP, TARTI_COEFFRG, TARTI_POIDS, TARTI_UNST_LIB) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'U')"),
            {a.code, QStringLiteral("Libellé ") + a.code, a.type, a.sousType.isNull() ? db::Value("   ") : db::Value(a.sousType),
             a.dispo, a.pmp, a.coeffrg, a.poids});
    }
    static void made(const QString& code, double dispo = 0) { article({code, QStringLiteral("F"), dispo}); }
    static void bought(const QString& code, double dispo = 0) { article({code, QStringLiteral("A"), dispo}); }

    // Both variants default to 00 and both dates to null. The quantity is a db::Value, so a null
    // can be passed as well as a number.
    static void link(const QString& pere, const QString& fils, db::Value qte, const QString& varPere = QStringLiteral("00"),
                     const QString& varFils = QStringLiteral("00"), db::Value deb = db::Value::null(),
                     db::Value fin = db::Value::null()) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, "
                                               "TLIEN_QTEUNI, TLIEN_DebApplic, TLIEN_FinApplic) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                {pere, varPere, fils, varFils, qte, deb, fin});
    }

    // The rows of a window's table: code -> summed quantity (gross), or the
    // rows as "code qty type pere qtepere" (net).
    static std::map<QString, double> grossRows(const QString& window = QStringLiteral("FBESB")) {
        // Rows of one code are added together, so two rows of 2 and 3 read as 5 and their number
        // and order are lost; rowCount() gives the number of rows.
        std::map<QString, double> out;
        for (const auto& r : shell::DB_Local.rows(QStringLiteral("SELECT TBESN_CODART, TBESN_QTE FROM %1 ORDER BY rowid")
                                                      .arg(mrp::besnTable(window))))
            out[r[0].str()] += r[1].num();
        return out;
    }
    static long long rowCount(const QString& window) {
        return shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mrp::besnTable(window))).toLong();
    }
    static QStringList netRows(const QString& window = QStringLiteral("FBESN")) {
        // Rows come in the order they were written, and the tests compare that order. Quantities
        // are formatted with at most six significant digits, so 7.5 reads "7.5" and finer
        // differences don't show.
        QStringList out;
        for (const auto& r : shell::DB_Local.rows(
                 QStringLiteral("SELECT TBESN_CODART, TBESN_QTE, TBESN_TYPE, TBESN_CODPERE, TBESN_QTEPERE FROM %1 ORDER BY rowid")
                     .arg(mrp::besnTable(window))))
            out << QStringLiteral("%1 %2 [%3] %4 %5").arg(r[0].str()).arg(r[1].num()).arg(r[2].str()).arg(r[3].str()).arg(r[4].num());
        return out;
    }
    static long long productBesn() { return shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TBESN")).toLong(); }

    // Runs the calculation without a window but under the window's name, so grossRows() with its
    // default argument reads the result.
    static mrp::RunOutcome gross(const std::vector<mrp::DemandRow>& demand, const QString& date = kDate) {
        return mrp::runGross(shell::DB_Stock, shell::DB_Local, QStringLiteral("FBESB"), demand, date);
    }
    static mrp::RunOutcome net(const std::vector<mrp::DemandRow>& demand, const QString& date = kDate) {
        return mrp::runNet(shell::DB_Stock, shell::DB_Local, QStringLiteral("FBESN"), demand, date);
    }
    static QStringList texts(const mrp::RunOutcome& o) {
        QStringList out;
        for (const auto& m : o.messages) out << m.text;
        return out;
    }

    // The window is looked up only after settle() has let the click take effect. A click that
    // opened none is reported with the name of the menu item.
    template <class F>
    F& open(const char* item, int code) {
        menu->click(QString::fromLatin1(item), code);
        settle();
        F* f = ui::forms().existing<F>();
        EXPECT_NE(f, nullptr) << item;
        return *f;
    }
    mrp::FBESB& openGross() { return open<mrp::FBESB>("M_BESBRUT", 2400); }
    mrp::FBESN& openNet() { return open<mrp::FBESN>("M_BESNET", 2500); }

    template <class T = QWidget>
    static T* ctl(ui::Form& f, const char* name, int index = -1) {
        T* found = f.control<T>(QString::fromLatin1(name), index);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static ui::Grid& grid(ui::Form& f, const char* name) { return *ctl<ui::Grid>(f, name); }

    // Grid rows and columns count from 1, so rows[0] goes to row 1, with the code in column 1 and
    // the quantity in column 2. Rows beyond the given list keep what they held before.
    static void demand(ui::Form& f, const std::vector<mrp::DemandRow>& rows) {
        ui::Grid& g = grid(f, "DBG_LIST");
        for (size_t i = 0; i < rows.size(); ++i) {
            g.setText(1, int(i) + 1, rows[i].code);
            g.setValue(2, int(i) + 1, rows[i].quantity);
        }
    }
    // The result grid as "code qty" rows.
    static QStringList shown(ui::Form& f) {
        ui::Grid& g = grid(f, "DBG_BESN");
        QStringList out;
        for (int r = 1; r <= g.maxRows(); ++r) out << g.text(1, r) + QLatin1Char(' ') + QString::number(g.value(2, r).toDouble());
        return out;
    }
};

}  // namespace mrptest
