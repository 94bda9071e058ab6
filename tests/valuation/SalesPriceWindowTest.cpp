// The sales-price window opened from its menu item: the price and overhead
// steps on worked figures, the group of four options, a run stopped by an
// article writing nothing and naming it, cancel and empty selection, a box
// that holds no number, a read-only profile and another workstation writing.

#include "ArticleFields.h"
#include "MainWindowFixture.h"
#include "ReadOnlyProfile.h"

#include "platform/ui/MsgBox.h"
#include "stock/G_STOCK.h"
#include "valuation/FMAJPDV.h"
#include "valuation/Prices.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

namespace {

using valuationtest::Fields;
using valuationtest::field;

// Fixture for driving the window through its real menu entry. A test calls start() first, fills
// TARTI with put(), then passes its checks to withWindow(), which runs them while the window is
// open. Answers to message boxes are queued on the script before the click that raises them.
class SalesPriceWindowTest : public MainWindowTest {
public:
    // Made by start(), so it is null until then; withWindow() uses it unchecked.
    std::unique_ptr<ui::Script> script;

    void SetUp() override {
        MainWindowTest::SetUp();
        // The name given here is the one withWindow() waits for, and the type returned is what
        // makes its static_cast valid.
        shell::registerWindowOpener(QStringLiteral("FMAJPDV"), []() -> ui::Form& { return ui::form<valuation::FMAJPDV>(); });
    }
    void TearDown() override {
        // The script goes before the base fixture takes the program down, the reverse of the order
        // in which start() set them up.
        script.reset();
        MainWindowTest::TearDown();
    }
    void start() {
        startProgram({});
        script = std::make_unique<ui::Script>();
        // A complaint from the script becomes a test failure that does not stop the test, so the
        // window can still be closed.
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }
    // Runs the body inside the handler for the window, then closes it with Cmd_Quitter. The
    // handler holds references to the local flag and to the body, so it has to run before the
    // function returns.
    void withWindow(const std::function<void(valuation::FMAJPDV&)>& body) {
        bool opened = false;
        script->onModal(QStringLiteral("FMAJPDV"), [&](ui::Form& f) {
            opened = true;
            body(static_cast<valuation::FMAJPDV&>(f));
            f.click(QStringLiteral("Cmd_Quitter"));
        });
        menu->click(QStringLiteral("M_PDV"));
        settle();
        // Without this check a window that failed to open would skip the whole body and the test
        // would pass having checked nothing.
        EXPECT_TRUE(opened);
    }
};

// Creates the article if its code is new, then sets the given fields. A second call for the same
// code leaves the row in place and changes the fields it lists, which lets a case overlay its own
// values on a common base.
void put(const QString& code, const Fields& fields) {
    shell::DB_Stock.execute(QStringLiteral("INSERT OR IGNORE INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, "
                                           "TARTI_SOUS_TYPE) VALUES (?, 'Article', 'F', 'FIN')"),
                            {code}, db::Exec::FailOnError);
    valuationtest::setFields(code, fields);
}

// Snapshot of prices, margins and overhead, one string per article in code order, so two snapshots
// can be compared to prove that a run wrote nothing. The cost, TARTI_PMP, is not part of it.
QStringList priceFields() {
    QStringList out;
    for (const auto& row : shell::DB_Stock.rows(QStringLiteral(
             "SELECT TARTI_CODART, TARTI_PVU1, TARTI_PVU2, TARTI_COEFU1, TARTI_COEFU2, TARTI_COEFFRG FROM TARTI "
             "ORDER BY TARTI_CODART"))) {
        QStringList r;
        // A Null gets its own mark so that it cannot be mistaken for an empty or zero value when
        // snapshots are compared.
        for (const auto& v : row) r << (v.isNull() ? QStringLiteral("<null>") : v.str());
        out << r.join(QLatin1Char('|'));
    }
    return out;
}

QCheckBox* box(valuation::FMAJPDV& f, const char* name) { return f.control<QCheckBox>(QString::fromLatin1(name)); }
QLineEdit* text(valuation::FMAJPDV& f, const char* name) { return f.control<QLineEdit>(QString::fromLatin1(name)); }
// Index 0 is the percentage option and index 1 the coefficient option of the given price.
QRadioButton* option(valuation::FMAJPDV& f, int price, int index) {
    return f.control<QRadioButton>(QStringLiteral("OPT_PVU%1").arg(price), index);
}

// Every tick box cleared, as at opening.
void untickAll(valuation::FMAJPDV& f) {
    // click() is used because setChecked() would not emit clicked(). As a click toggles, boxes
    // already clear are skipped.
    for (const char* name : {"CHK_PVU1", "CHK_PVU2", "CHK_CoefFRG"})
        if (box(f, name)->isChecked()) box(f, name)->click();
}

// Price `price` ticked, its option `index` chosen and `value` typed in its box.
void choose(valuation::FMAJPDV& f, int price, int index, const QString& value) {
    QCheckBox* chk = box(f, price == 1 ? "CHK_PVU1" : "CHK_PVU2");
    // A second click would untick the price, which clears its options and empties its boxes.
    if (!chk->isChecked()) chk->click();
    option(f, price, index)->click();
    // The option decides which box receives the value: price 2 with index 0 goes to CTX_PCPVU2,
    // price 2 with index 1 to CTX_COEFU2.
    text(f, index == 0 ? (price == 1 ? "CTX_PCPVU1" : "CTX_PCPVU2") : (price == 1 ? "CTX_COEFU1" : "CTX_COEFU2"))->setText(value);
}

void overhead(valuation::FMAJPDV& f, const QString& value) {
    // Clicking a box already ticked would hide and empty the overhead field.
    if (!box(f, "CHK_CoefFRG")->isChecked()) box(f, "CHK_CoefFRG")->click();
    text(f, "CTX_CoefFRG")->setText(value);
}

}  // namespace

// A percentage applies to the stored price: 19.99 less 5 % is 18.9905, kept as 18.99. A
// coefficient starts from the cost: 8 with overhead 10 and margin 25 gives 8 x 1.10 x 1.25 = 11. A
// new overhead recomputes prices that have a margin: 10 x 1.12 x 1.20 = 13.44. With a margin of 0
// or Null the price stays.
TEST_F(SalesPriceWindowTest, the_price_steps_then_the_overhead_step_give_the_worked_prices) {
    start();
    const db::Value null = db::Null;
    struct Case {
        const char* name;
        // Holds just what differs from the base article written at the start of each pass.
        Fields article;  // PMP, overhead, prices, margins
        std::function<void(valuation::FMAJPDV&)> order;
        // Expected values after the run. An empty coefficient box stores margin 0 and leaves the
        // price at 50, while an empty percentage box changes nothing.
        db::Value pvu1, pvu2, coefu1, coeffrg;
    } cases[] = {
        {"percentage 10 on 100", {{"TARTI_PVU1", 100.0}}, [](auto& f) { choose(f, 1, 0, QStringLiteral("10")); }, 110.0, 7.0, 0.0, 5.0},
        {"percentage -5 on 19.99", {{"TARTI_PVU1", 19.99}}, [](auto& f) { choose(f, 1, 0, QStringLiteral("-5")); }, 18.99, 7.0, 0.0, 5.0},
        {"coefficient 25, cost 8, overhead 10",
         {{"TARTI_PMP", 8.0}, {"TARTI_COEFFRG", 10.0}},
         [](auto& f) { choose(f, 1, 1, QStringLiteral("25")); }, 11.0, 7.0, 25.0, 10.0},
        {"coefficient on a cost of 0", {{"TARTI_PMP", 0.0}}, [](auto& f) { choose(f, 1, 1, QStringLiteral("30")); }, 0.0, 7.0, 30.0, 5.0},
        {"coefficient box empty", {{"TARTI_COEFU1", 40.0}}, [](auto& f) { choose(f, 1, 1, QString()); }, 50.0, 7.0, 0.0, 5.0},
        {"percentage box empty", {}, [](auto& f) { choose(f, 1, 0, QString()); }, 50.0, 7.0, 0.0, 5.0},
        {"percentage on price 2", {}, [](auto& f) { choose(f, 2, 0, QStringLiteral("10")); }, 50.0, 7.7, 0.0, 5.0},
        {"overhead 12: the margin 20 recomputed, margin 0 kept",
         {{"TARTI_COEFU1", 20.0}},
         [](auto& f) { overhead(f, QStringLiteral("12")); }, 13.44, 7.0, 20.0, 12.0},
        {"overhead left empty", {{"TARTI_COEFU1", 20.0}}, [](auto& f) { overhead(f, QString()); }, 12.0, 7.0, 20.0, 0.0},
        {"an empty margin keeps its price", {{"TARTI_COEFU1", null}}, [](auto& f) { overhead(f, QStringLiteral("12")); }, 50.0, 7.0, null, 12.0},
        {"percentage then overhead: the recomputed price wins",
         {{"TARTI_COEFU1", 20.0}},
         [](auto& f) {
             // The percentage alone would turn 50 into 55. The overhead step comes after it and
             // recomputes from cost and margin, so 13.44 replaces the 55, and the margin of 20 is
             // still there to use.
             choose(f, 1, 0, QStringLiteral("10"));
             overhead(f, QStringLiteral("12"));
         },
         13.44, 7.0, 20.0, 12.0},
    };
    // The cases share one opening of the window, so both the table and the tick boxes have to be
    // reset in each pass.
    withWindow([&](valuation::FMAJPDV& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI"));
            // Base article: cost 10, overhead 5, prices 50 and 7, margins 0. The next call
            // overlays the fields of the case.
            put(QStringLiteral("A"), {{"TARTI_PMP", 10.0}, {"TARTI_COEFFRG", 5.0}, {"TARTI_PVU1", 50.0}, {"TARTI_PVU2", 7.0},
                                      {"TARTI_COEFU1", 0.0}, {"TARTI_COEFU2", 0.0}});
            put(QStringLiteral("A"), c.article);
            untickAll(f);
            c.order(f);
            // Queued before the click because the three boxes come up while it is being handled:
            // the notice about other workstations, the question, then the final message.
            script->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
            f.click(QStringLiteral("Cmd_OK"));
            // The script keeps the texts of earlier cases too, hence the last three. A run that
            // stopped early would not end with this sequence.
            EXPECT_EQ(script->texts().mid(script->texts().size() - 3),
                      QStringList({QStringLiteral("Cette opération nécessite qu'aucun autre poste n'accède à la base de données."),
                                   QStringLiteral("Effectuer l'opération ? "), QStringLiteral("Mise à jour effectuée")}));
            // Null is compared apart from the number, so a Null and a 0 cannot pass for each
            // other.
            EXPECT_EQ(field(QStringLiteral("A"), "TARTI_PVU1").isNull(), c.pvu1.isNull());
            // The comparison allows no more than a few units in the last place, so an unrounded
            // 18.9905 would fail against 18.99.
            EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_PVU1").num(), c.pvu1.num());
            EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_PVU2").num(), c.pvu2.num());
            EXPECT_EQ(field(QStringLiteral("A"), "TARTI_COEFU1").isNull(), c.coefu1.isNull());
            EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_COEFU1").num(), c.coefu1.num());
            EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_COEFFRG").num(), c.coeffrg.num());
            // The shared record set has to be there again once the run is over.
            EXPECT_TRUE(stock::RS_TARTI != nullptr);
        }
    });
}

TEST_F(SalesPriceWindowTest, the_four_options_form_one_group_and_a_run_changes_only_the_chosen_price) {
    start();
    put(QStringLiteral("A"), {{"TARTI_PVU1", 100.0}, {"TARTI_PVU2", 200.0}});
    withWindow([&](valuation::FMAJPDV& f) {
        // Nothing ticked: a beep, no question.
        f.click(QStringLiteral("Cmd_OK"));
        EXPECT_EQ(script->beeps(), 1);
        EXPECT_TRUE(script->texts().isEmpty());
        // The options of a price stay disabled until its box is ticked.
        EXPECT_FALSE(option(f, 1, 0)->isEnabled());

        choose(f, 1, 0, QStringLiteral("10"));
        // The box of the chosen option takes the lighter grey and the box of the other option the
        // darker one.
        EXPECT_EQ(text(f, "CTX_PCPVU1")->palette().color(QPalette::Base), QColor(0xEE, 0xEE, 0xEE));
        EXPECT_EQ(text(f, "CTX_COEFU1")->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
        choose(f, 2, 0, QStringLiteral("50"));
        // Choosing an option of price 2 clears those of price 1, although price 1 stays ticked and
        // its box still shows 10.
        EXPECT_FALSE(option(f, 1, 0)->isChecked());
        EXPECT_FALSE(option(f, 1, 1)->isChecked());
        EXPECT_EQ(text(f, "CTX_PCPVU1")->text(), QStringLiteral("10"));
        EXPECT_TRUE(text(f, "CTX_PCPVU1")->isEnabled());
        script->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
        f.click(QStringLiteral("Cmd_OK"));
        // The 10 left in the box of price 1 has no option behind it, so 100 is unchanged, while
        // price 2 goes from 200 to 300 with 50 %.
        EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_PVU1").num(), 100.0);
        EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_PVU2").num(), 300.0);

        // A price ticked without an option: the run writes nothing different.
        option(f, 2, 0)->setChecked(false);
        // Taken after the first run, so the baseline holds 300 for price 2; another 50 % would
        // show as 450.
        const QStringList before = priceFields();
        script->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
        f.click(QStringLiteral("Cmd_OK"));
        EXPECT_EQ(script->texts().last(), QStringLiteral("Mise à jour effectuée"));
        EXPECT_EQ(priceFields(), before);

        // Unticking a price clears and disables its options and empties its boxes.
        box(f, "CHK_PVU1")->click();
        // Price 1 was still ticked from the earlier choice, so the click above unticks it and the
        // leftover 10 goes.
        EXPECT_FALSE(option(f, 1, 0)->isEnabled());
        EXPECT_TRUE(text(f, "CTX_PCPVU1")->text().isEmpty());
        // The overhead box shows only while ticked, and is emptied when unticked.
        overhead(f, QStringLiteral("3"));
        EXPECT_TRUE(text(f, "CTX_CoefFRG")->isVisible());
        box(f, "CHK_CoefFRG")->click();
        EXPECT_FALSE(text(f, "CTX_CoefFRG")->isVisible());
        EXPECT_TRUE(text(f, "CTX_CoefFRG")->text().isEmpty());
    });
}

TEST_F(SalesPriceWindowTest, a_run_stopped_by_an_article_writes_nothing_and_names_it) {
    start();
    // The margin of 50 matters to the Null cost case: with a margin of 0 the overhead step would
    // keep the price without needing the cost. The faults below hit A3, so there are articles on
    // both sides of it that would reveal a partial write.
    for (const char* c : {"A1", "A2", "A3", "A4"})
        put(QString::fromLatin1(c), {{"TARTI_PVU1", 10.0}, {"TARTI_PMP", 4.0}, {"TARTI_COEFU1", 50.0}});
    struct Case {
        const char* name;
        // SQL that puts the fault in place; undo takes it away again so that the next case starts
        // from the same four articles.
        const char* make;
        const char* undo;
        std::function<void(valuation::FMAJPDV&)> order;
        // Start of the expected message. Both Null cases give error 94, Visual Basic's invalid use
        // of Null; for the trigger the number is left open.
        QString starts;
    } cases[] = {
        {"a Null price", "UPDATE TARTI SET TARTI_PVU1 = NULL WHERE TARTI_CODART = 'A3'",
         "UPDATE TARTI SET TARTI_PVU1 = 10 WHERE TARTI_CODART = 'A3'", [](auto& f) { choose(f, 1, 0, QStringLiteral("10")); },
         QStringLiteral("FMAJPDV/Cmd_Ok Err.94: ")},
        {"a Null cost", "UPDATE TARTI SET TARTI_PMP = NULL WHERE TARTI_CODART = 'A3'",
         "UPDATE TARTI SET TARTI_PMP = 4 WHERE TARTI_CODART = 'A3'", [](auto& f) { overhead(f, QStringLiteral("5")); },
         QStringLiteral("FMAJPDV/Cmd_Ok Err.94: ")},
        {"a trigger refusing the third article",
         "CREATE TRIGGER refus BEFORE UPDATE ON TARTI WHEN OLD.TARTI_CODART = 'A3' BEGIN SELECT RAISE(ABORT, 'refus'); END",
         "DROP TRIGGER refus", [](auto& f) { choose(f, 1, 0, QStringLiteral("10")); }, QStringLiteral("FMAJPDV/Cmd_Ok Err.")},
    };
    withWindow([&](valuation::FMAJPDV& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            shell::DB_Stock.execute(QString::fromLatin1(c.make));
            // Read after the fault is in place, so the Null price itself belongs to the expected
            // state.
            const QStringList before = priceFields();
            // Ticks survive from one case to the next; a percentage left ticked would run along
            // with the overhead case.
            untickAll(f);
            c.order(f);
            // The third answer goes to the error message, which takes the place of the final one.
            script->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
            f.click(QStringLiteral("Cmd_OK"));
            const QString said = script->texts().last();
            EXPECT_TRUE(said.startsWith(c.starts)) << said.toStdString();
            EXPECT_TRUE(said.endsWith(QStringLiteral("\nArticle : A3"))) << said.toStdString();
            // Equality for the four articles shows that updates made before A3 was reached were
            // undone.
            EXPECT_EQ(priceFields(), before);
            // The failure path has to restore the shared record set as well.
            EXPECT_TRUE(stock::RS_TARTI != nullptr);
            shell::DB_Stock.execute(QString::fromLatin1(c.undo));
        }
    });
}

TEST_F(SalesPriceWindowTest, cancel_empty_selection_and_a_box_without_a_number_write_nothing) {
    start();
    put(QStringLiteral("A"), {{"TARTI_PVU1", 100.0}});
    const QStringList before = priceFields();
    withWindow([&](valuation::FMAJPDV& f) {
        choose(f, 1, 0, QStringLiteral("10"));
        // Cancel at the question: the shared record sets were never released.
        const db::Recordset* shared = stock::RS_TARTI.get();
        // Two answers are enough, as cancelling the question ends the run without a further
        // message.
        script->answer(ui::vbOK).answer(ui::vbCancel);
        f.click(QStringLiteral("Cmd_OK"));
        EXPECT_EQ(stock::RS_TARTI.get(), shared);
        EXPECT_EQ(priceFields(), before);

        // No article selected.
        text(f, "CTX_ArtiDeb")->setText(QStringLiteral("Z"));
        // The start code Z lies beyond A, the one article present. Beeps add up over the test, so
        // the count is taken first and compared with one more.
        const int beeps = script->beeps();
        script->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
        f.click(QStringLiteral("Cmd_OK"));
        EXPECT_EQ(script->texts().last(), QStringLiteral("Sélection vide."));
        EXPECT_EQ(script->beeps(), beeps + 1);
        EXPECT_TRUE(stock::RS_TARTI != nullptr);
        // Left in place, the bound would keep the selection empty for the checks that follow.
        text(f, "CTX_ArtiDeb")->clear();

        // Text where a number is awaited, in a price box or in the overhead box.
        for (const char* name : {"CTX_PCPVU1", "CTX_CoefFRG"}) {
            SCOPED_TRACE(name);
            // The price box is already in use from the choice above, but the overhead has to be
            // ticked before its box counts.
            if (QByteArray(name) == "CTX_CoefFRG") overhead(f, QStringLiteral("12"));
            text(f, name)->setText(QStringLiteral("dix"));
            // Marks where the new texts begin. One answer is queued because the entry is checked
            // before the notice and the question appear.
            const int shown = script->texts().size();
            script->answer(ui::vbOK);
            f.click(QStringLiteral("Cmd_OK"));
            EXPECT_EQ(script->texts().mid(shown), QStringList({QStringLiteral("Saisie d'une valeur numérique attendue.")}));
            // The focus lands on the faulty box, which tells the user which entry to correct.
            EXPECT_EQ(f.focusWidget(), text(f, name));
            EXPECT_EQ(priceFields(), before);
            // Puts a valid number back, so that in the second pass the overhead box is the one at
            // fault.
            text(f, name)->setText(QStringLiteral("10"));
        }
    });
}

TEST_F(SalesPriceWindowTest, a_read_only_profile_cannot_run_the_update) {
    start();
    put(QStringLiteral("A"), {{"TARTI_PVU1", 100.0}});
    testsupport::logInReadOnly(*menu, {QStringLiteral("M_PDV"), QStringLiteral("M_PRIX")});
    const QStringList before = priceFields();
    withWindow([&](valuation::FMAJPDV& f) {
        EXPECT_TRUE(f.caption().contains(ui::kReadOnlyCaption));
        auto* ok = f.control<QPushButton>(QStringLiteral("Cmd_OK"));
        EXPECT_FALSE(ok->isEnabled());
        choose(f, 1, 0, QStringLiteral("10"));
        // Enabled by hand so that the click gets past the disabled button and the run itself has
        // to refuse.
        ok->setEnabled(true);
        f.click(QStringLiteral("Cmd_OK"));
        EXPECT_EQ(priceFields(), before);
    });
    // No answer was queued and no text appeared: the refusal is silent and comes before the
    // notice.
    EXPECT_EQ(script->texts(), QStringList());
}

TEST_F(SalesPriceWindowTest, a_second_workstation_writing_is_waited_for_and_its_change_used) {
    start();
    put(QStringLiteral("P1"), {{"TARTI_PMP", 10.0}, {"TARTI_COEFU1", 20.0}});
    put(QStringLiteral("P2"), {{"TARTI_PMP", 10.0}, {"TARTI_COEFU1", 20.0}});
    QProcess peer;
    peer.start(QStringLiteral(COST_PEER), {shell::Path_Stock + shell::Nom_Base_Stock, QStringLiteral("P1")});
    // Waits for the other process to report that it holds the database; otherwise the run could
    // finish before the two ever met.
    ASSERT_TRUE(peer.waitForReadyRead(10000));
    ASSERT_TRUE(peer.readLine().startsWith("held"));
    withWindow([&](valuation::FMAJPDV& f) {
        overhead(f, QStringLiteral("10"));
        script->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
        // The run has to wait here for the other process and still end with the normal message.
        f.click(QStringLiteral("Cmd_OK"));
        EXPECT_EQ(script->texts().last(), QStringLiteral("Mise à jour effectuée"));
    });
    // The state is tested first because waitForFinished() returns false for a process that has
    // already ended.
    ASSERT_TRUE(peer.state() == QProcess::NotRunning || peer.waitForFinished(10000));
    EXPECT_TRUE(peer.readAll().contains("done"));
    // The peer's margin of 50, committed while the run waited, is the one used.
    EXPECT_DOUBLE_EQ(field(QStringLiteral("P1"), "TARTI_PVU1").num(), valuation::Prix_Vente(10, 50, 10));
    // P2 keeps its margin of 20: 10 x 1.10 x 1.20 = 13.2. P1 with the margin of 50 comes to 16.5;
    // a margin read before the wait would have given it 13.2 as well.
    EXPECT_DOUBLE_EQ(field(QStringLiteral("P2"), "TARTI_PVU1").num(), 13.2);
}
