// The lot switch window opened from its menu item: lots created or deleted
// for the selected articles, the flags, the movements and locations left,
// lot management off in the parameters, a run stopped by an article writing
// nothing, the two filters, cancel and empty selection, a read-only profile
// and another workstation writing during a run.

#include "MainWindowFixture.h"
#include "ReadOnlyProfile.h"

#include "lots/FGestLots.h"
#include "platform/ui/MsgBox.h"
#include "stock/G_STOCK.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>

namespace {

// Works the lot switch window from the menu of a started program and then reads the stock tables
// back. A test calls start first, seeds TARTI and TARTIS, and hands withWindow a body that runs
// while the window is open. Inside it, run queues the box answers and launches the operation.
// lotRows and managed turn the outcome into sorted text, so a whole table is compared at once and
// an unexpected row fails too.
class LotSwitchWindowTest : public MainWindowTest {
public:
    // Empty until start is called, so withWindow and run can't be used before it.
    std::unique_ptr<ui::Script> script;

    void SetUp() override {
        MainWindowTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FGestLots"), []() -> ui::Form& { return ui::form<lots::FGestLots>(); });
    }
    void TearDown() override {
        // Created after the program started, hence released before the base class takes its part
        // down.
        script.reset();
        MainWindowTest::TearDown();
    }
    void start(bool lotsOn = true) {
        suite::SuiteOptions options;
        options.lots = lotsOn;
        startProgram(options);
        script = std::make_unique<ui::Script>();
        // ADD_FAILURE doesn't stop the test, so a script problem is reported along with the checks
        // that follow it.
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }
    void withWindow(const std::function<void(lots::FGestLots&)>& body) {
        bool opened = false;
        // The handler has to be in place before the menu click, since the window is modal and body
        // runs inside it. Clicking Cmd_Quitter at the end closes the window.
        script->onModal(QStringLiteral("FGestLots"), [&](ui::Form& f) {
            opened = true;
            body(static_cast<lots::FGestLots&>(f));
            f.click(QStringLiteral("Cmd_Quitter"));
        });
        menu->click(QStringLiteral("M_GESTLOTS"));
        settle();
        // Without this check a window that never opened would skip every expectation in body and
        // the test could still pass.
        EXPECT_TRUE(opened);
    }
    // The four boxes of a run that goes through, and the box that ends it
    // when there is one.
    void run(lots::FGestLots& f, bool on, bool ending = false) {
        QCheckBox* op = f.control<QCheckBox>(on ? QStringLiteral("Chk_GestlotsOn") : QStringLiteral("Chk_GestLotsOff"));
        // A click toggles the box, so one left ticked by an earlier run in the same window would
        // be switched off by a blind click.
        if (!op->isChecked()) op->click();
        // Queued before Cmd_OK is clicked, because the boxes come up during that click.
        script->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
        if (ending) script->answer(ui::vbOK);
        f.click(QStringLiteral("Cmd_OK"));
    }
};

// Switching on gives a new lot dispo plus res, so both quantities matter: 10 and 2 make a lot of
// 12.
void article(const QString& code, double dispo, double res, bool managed = false) {
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, "
                                           "TARTI_QTEDISP, TARTI_QTERES, TARTI_GESTLOTS) VALUES (?, 'Article', 'A', 'FIN', ?, ?, ?)"),
                            {code, dispo, res, managed}, db::Exec::FailOnError);
}

// Needs no matching TARTI row; the first test uses this to give G a lot without an article.
void lot(const QString& code, int lot, double qte) {
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES (?, ?, ?)"),
                            {code, lot, qte}, db::Exec::FailOnError);
}

// Every lot row as code:lot=quantity, in key order.
QStringList lotRows() {
    QStringList out;
    for (const auto& r : shell::DB_Stock.rows(
             QStringLiteral("SELECT TARTIS_CODART, TARTIS_LOT, TARTIS_QTE FROM TARTIS ORDER BY TARTIS_CODART, TARTIS_LOT")))
        out << r[0].str() + QLatin1Char(':') + r[1].str() + QLatin1Char('=') + r[2].str();
    return out;
}

// The codes of the articles marked managed by lots.
QStringList managed() {
    QStringList out;
    // COALESCE makes a Null flag count as not managed.
    for (const auto& r : shell::DB_Stock.rows(QStringLiteral(
             "SELECT TARTI_CODART FROM TARTI WHERE COALESCE(TARTI_GESTLOTS, 0) <> 0 ORDER BY TARTI_CODART")))
        out << r[0].str();
    return out;
}

// The table name is pasted into the SQL because a placeholder can't stand for one, so pass
// literals only.
QString count(const char* table) {
    return shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).str();
}

}  // namespace

TEST_F(LotSwitchWindowTest, switching_on_gives_each_article_without_lot_a_lot_0_of_its_stock) {
    start();
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTIS"));
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI"));
    article(QStringLiteral("A"), 10, 2);     // 12 in stock
    article(QStringLiteral("B"), 0, 0);      // no stock
    article(QStringLiteral("C"), 5, 0);      // lots 3 and 4 only
    article(QStringLiteral("D"), -5, 0);     // negative stock
    article(QStringLiteral("E"), 7, 0, true);  // already managed, with its lot
    article(QStringLiteral("F"), 9, 0);      // another article's lots follow
    lot(QStringLiteral("C"), 3, 1);
    lot(QStringLiteral("C"), 4, 2);
    lot(QStringLiteral("E"), 1, 7);
    // G sorts right after F and has no article. A lot search for F that ran on to the next key
    // would find this row and leave F without its lot 0.
    lot(QStringLiteral("G"), 0, 4);
    withWindow([&](lots::FGestLots& f) {
        run(f, true);
        EXPECT_EQ(script->texts().size(), 4);
        EXPECT_EQ(script->texts()[0], QStringLiteral("ATTENTION : Si d'autre postes en réseau utilisent actuellement NOLURANK, \r"
                                                     "            ils doivent le quitter immédiatement."));
        EXPECT_EQ(script->texts()[1], QStringLiteral("Confirmation"));
    });
    // C keeps its lots 3 and 4 and gets no lot 0, although they add up to 3 against a stock of 5.
    // B gets a lot of zero and D a negative one.
    EXPECT_EQ(lotRows(), QStringList({"A:0=12", "B:0=0", "C:3=1", "C:4=2", "D:0=-5", "E:1=7", "F:0=9", "G:0=4"}));
    EXPECT_EQ(managed(), QStringList({"A", "B", "C", "D", "E", "F"}));
    EXPECT_TRUE(stock::RS_TARTI != nullptr);
}

TEST_F(LotSwitchWindowTest, switching_off_deletes_the_lots_and_leaves_movements_and_locations) {
    start();
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTIS"));
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI"));
    article(QStringLiteral("A"), 10, 0, true);
    article(QStringLiteral("B"), 3, 0, true);
    // Lots 0, 1 and 2 hold 1, 2 and 3, a total of 6 that deliberately differs from the stock of 10
    // checked at the end.
    for (int l = 0; l < 3; ++l) lot(QStringLiteral("A"), l, l + 1);
    lot(QStringLiteral("B"), 0, 3);
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES ('A', 1, 2)"));
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_LOT) VALUES ('A', 2)"));
    // Counted after the two inserts, whose rows point at lots 1 and 2 of A; they must outlive
    // those lots.
    const QString moves = count("TMVTS"), places = count("TARTI_LOC");
    withWindow([&](lots::FGestLots& f) {
        // Upper bound of the selection: B sorts after A, so it keeps its lot and its flag.
        f.control<QLineEdit>(QStringLiteral("CTX_ArtiFin"))->setText(QStringLiteral("A"));
        run(f, false);
        EXPECT_TRUE(f.control<QLabel>(QStringLiteral("CTL_MES2"))->isVisible());
        EXPECT_FALSE(f.control<QLabel>(QStringLiteral("CTL_MES1"))->isVisible());
    });
    EXPECT_EQ(lotRows(), QStringList({"B:0=3"}));
    EXPECT_EQ(managed(), QStringList({"B"}));
    EXPECT_EQ(count("TMVTS"), moves);
    EXPECT_EQ(count("TARTI_LOC"), places);
    // Still 10 and not 6: deleting the lots doesn't recompute the article's stock.
    EXPECT_DOUBLE_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = 'A'")).num(), 10);
}

TEST_F(LotSwitchWindowTest, a_failed_run_writes_nothing_and_names_the_article) {
    start();
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTIS"));
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI"));
    for (const char* c : {"A1", "A2", "A3", "A4"}) article(QString::fromLatin1(c), 1, 0);
    // RAISE(ABORT) undoes only the statement that hits it. Anything earlier statements wrote for
    // A1 and A2 goes away only if the run rolls back, which the empty lists below check.
    shell::DB_Stock.execute(QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE ON TARTI WHEN OLD.TARTI_CODART = 'A3' "
                                           "BEGIN SELECT RAISE(ABORT, 'refus'); END"));
    withWindow([&](lots::FGestLots& f) { run(f, true, true); });
    const QString said = script->texts().last();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Procedure Cmd_OK   Err. "))) << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("\nArticle : A3"))) << said.toStdString();
    EXPECT_EQ(lotRows(), QStringList());
    EXPECT_EQ(managed(), QStringList());
    EXPECT_TRUE(stock::RS_TARTI != nullptr);
}

TEST_F(LotSwitchWindowTest, with_lots_off_in_the_parameters_nothing_is_written) {
    start(false);
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTIS"));
    article(QStringLiteral("A"), 1, 0);
    // TARTI isn't emptied here, so the flags are compared with their state before the run.
    const QStringList before = managed();
    withWindow([&](lots::FGestLots& f) { run(f, true, true); });
    EXPECT_TRUE(script->texts().last().startsWith(QStringLiteral("Procedure Cmd_OK   Err. 91: ")))
        << script->texts().last().toStdString();
    EXPECT_EQ(lotRows(), QStringList());
    EXPECT_EQ(managed(), before);
}

TEST_F(LotSwitchWindowTest, the_filters_the_ticks_cancel_and_an_empty_selection) {
    start();
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTIS"));
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI"));
    article(QStringLiteral("L"), 1, 0, true);
    article(QStringLiteral("N"), 2, 0);
    withWindow([&](lots::FGestLots& f) {
        auto* artLots = f.control<QCheckBox>(QStringLiteral("Chk_ArtLots"));
        auto* artNonLots = f.control<QCheckBox>(QStringLiteral("ChK_ArtNonLots"));
        auto* on = f.control<QCheckBox>(QStringLiteral("Chk_GestlotsOn"));
        auto* off = f.control<QCheckBox>(QStringLiteral("Chk_GestLotsOff"));
        // No operation ticked: a beep and nothing asked.
        f.click(QStringLiteral("Cmd_OK"));
        EXPECT_EQ(script->beeps(), 1);
        EXPECT_TRUE(script->texts().isEmpty());
        // The ticks exclude each other.
        artLots->click();
        artNonLots->click();
        EXPECT_FALSE(artLots->isChecked());
        off->click();
        on->click();
        EXPECT_FALSE(off->isChecked());
        EXPECT_TRUE(f.control<QLabel>(QStringLiteral("CTL_MES1"))->isVisible());
        EXPECT_FALSE(f.control<QLabel>(QStringLiteral("CTL_MES2"))->isVisible());
        // Cancel at each question.
        script->answer(ui::vbOK).answer(ui::vbCancel);
        f.click(QStringLiteral("Cmd_OK"));
        script->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbCancel);
        f.click(QStringLiteral("Cmd_OK"));
        EXPECT_EQ(lotRows(), QStringList());
        // Articles managed by lots only, then those not managed.
        artLots->click();
        // L is already flagged but has no lot, so it still gets a lot 0; N is filtered out.
        run(f, true);
        EXPECT_EQ(lotRows(), QStringList({"L:0=1"}));
        artNonLots->click();
        EXPECT_FALSE(artLots->isChecked());
        run(f, true);
        EXPECT_EQ(lotRows(), QStringList({"L:0=1", "N:0=2"}));
        EXPECT_EQ(managed(), QStringList({"L", "N"}));
        // An empty selection.
        f.control<QLineEdit>(QStringLiteral("CTX_ArtiDeb"))->setText(QStringLiteral("Z"));
        const int beeps = script->beeps();
        run(f, false, true);
        EXPECT_EQ(script->texts().last(), QStringLiteral("Sélection vide."));
        EXPECT_EQ(script->beeps(), beeps + 1);
        EXPECT_TRUE(stock::RS_TARTI != nullptr);
    });
    EXPECT_EQ(managed(), QStringList({"L", "N"}));
}

TEST_F(LotSwitchWindowTest, a_read_only_profile_cannot_switch) {
    start();
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTIS"));
    testsupport::logInReadOnly(*menu, {QStringLiteral("M_GESTLOTS"), QStringLiteral("M_UTIL")});
    const QStringList before = managed();
    withWindow([&](lots::FGestLots& f) {
        auto* ok = f.control<QWidget>(QStringLiteral("Cmd_OK"));
        EXPECT_FALSE(ok->isEnabled());
        // Ticked so that a missing operation can't be what stops the click below.
        f.control<QCheckBox>(QStringLiteral("Chk_GestlotsOn"))->click();
        // Forces the greyed button on, to check that the handler itself refuses and not just the
        // button.
        ok->setEnabled(true);
        f.click(QStringLiteral("Cmd_OK"));
    });
    EXPECT_EQ(script->texts(), QStringList());
    EXPECT_EQ(lotRows(), QStringList());
    EXPECT_EQ(managed(), before);
}

TEST_F(LotSwitchWindowTest, a_second_workstation_writing_is_waited_for_and_the_run_is_whole) {
    start();
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTIS"));
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI"));
    article(QStringLiteral("P1"), 3, 0);
    article(QStringLiteral("P2"), 4, 0);
    QProcess peer;
    peer.start(QStringLiteral(COST_PEER), {shell::Path_Stock + shell::Nom_Base_Stock, QStringLiteral("P1")});
    ASSERT_TRUE(peer.waitForReadyRead(10000));
    // The peer must have announced its hold before the window opens, otherwise the run might never
    // meet it.
    ASSERT_TRUE(peer.readLine().startsWith("held"));
    withWindow([&](lots::FGestLots& f) { run(f, true); });
    // The state is tested first because waitForFinished returns false for a process that has
    // already ended.
    ASSERT_TRUE(peer.state() == QProcess::NotRunning || peer.waitForFinished(10000));
    EXPECT_TRUE(peer.readAll().contains("done"));
    EXPECT_EQ(lotRows(), QStringList({"P1:0=3", "P2:0=4"}));
    EXPECT_EQ(managed(), QStringList({"P1", "P2"}));
    // The article helper never sets this column, and P1 is the code given to the peer. Reading 50
    // after the run checks that the switch didn't write an older value over it.
    EXPECT_DOUBLE_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT TARTI_COEFU1 FROM TARTI WHERE TARTI_CODART = 'P1'")).num(), 50);
}
