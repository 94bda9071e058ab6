// The depreciation rate table and the calculation window opened from their
// menu items: the grid edited in place, the run over the selection with the
// rates as the grid shows them, and a read-only profile.

#include "CostWindowFixture.h"
#include "ReadOnlyProfile.h"

#include "platform/ui/Grid.h"
#include "platform/ui/KeySender.h"
#include "platform/ui/MsgBox.h"
#include "valuation/FCALDEPREC.h"
#include "valuation/FDEPREC.h"

using namespace costtest;

namespace {

db::Value day(int y, int m, int d) { return db::Value(db::makeDateTime(QDate(y, m, d))); }

// Inserts directly into the table, so the row is there before a window loads its grid.
void rate(const db::Value& date, double pc) {
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TPCDEPR (TPCDEPR_DATE, TPCDEPR_PC) VALUES (?, ?)"), {date, pc});
}

// Rows come back in rowid order rather than by date, which keeps two rows with the same date
// distinguishable. Each becomes text such as "31/12/2019=50", with nothing before the equals sign
// when the date is Null.
QStringList rates() {
    QStringList out;
    for (const auto& r : shell::DB_Stock.rows(QStringLiteral("SELECT TPCDEPR_DATE, TPCDEPR_PC FROM TPCDEPR ORDER BY rowid")))
        out << (r[0].isNull() ? QString() : r[0].toDate().toString(QStringLiteral("dd/MM/yyyy"))) + QLatin1Char('=') +
                   QString::number(r[1].num());
    return out;
}

// TARTI_PCPERTE is left out of the insert; the tests expect it to read as 0 until a run writes it.
void article(const QString& code) {
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_TYPE) VALUES (?, 'A')"), {code});
}

double pcPerte(const QString& code) {
    return shell::DB_Stock.scalar(QStringLiteral("SELECT TARTI_PCPERTE FROM TARTI WHERE TARTI_CODART = ?"), {code}).num();
}

}  // namespace

class DeprecWindows : public CostWindowTest {
public:
    // The base set-up runs first, then each window name is tied to its form so that the menu items
    // can open it.
    void SetUp() override {
        CostWindowTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FDEPREC"), []() -> ui::Form& { return ui::form<valuation::FDEPREC>(); });
        shell::registerWindowOpener(QStringLiteral("FCALDEPREC"),
                                    []() -> ui::Form& { return ui::form<valuation::FCALDEPREC>(); });
    }

    // The rate table, modal, driven by body.
    void withTable(const std::function<void(ui::Form&, ui::Grid*)>& body) {
        // The body's expectations run inside the modal handler. Without this flag, a menu item
        // that opened nothing would skip them all and the test would still pass.
        bool opened = false;
        // The handler is registered before the menu click because the window is modal, and it ends
        // by clicking Cmd_Quitter so that the click can return.
        script->onModal(QStringLiteral("FDEPREC"), [&](ui::Form& f) {
            opened = true;
            body(f, f.control<ui::Grid>(QStringLiteral("DBG_DEPREC")));
            f.click(QStringLiteral("Cmd_Quitter"));
        });
        menu->click(QStringLiteral("M_DEPREC"));
        settle();
        EXPECT_TRUE(opened);
    }

    // This window is not driven from a modal handler: it is still open when the click returns, and
    // the test works on it directly until it clicks Cmd_Quitter.
    valuation::FCALDEPREC& openCalc() {
        menu->click(QStringLiteral("M_CALDEPREC"));
        settle();
        auto* f = ui::forms().existing<valuation::FCALDEPREC>();
        EXPECT_NE(f, nullptr);
        return *f;
    }

    // Focus and active cell are set before typing because the keys go to whatever has the focus.
    // The column comes before the row, and row 0 is the heading.
    void keys(ui::Grid* g, int col, int row, const QString& typed) {
        g->setFocus();
        g->setActiveCell(col, row);
        ui::sendKeys(typed);
        settle();
    }

    void readOnlyProfile(const char* item) {
        testsupport::logInReadOnly(*menu, {QString::fromLatin1(item)});
    }
};

TEST_F(DeprecWindows, the_rate_table_is_edited_in_place) {
    start();
    withTable([&](ui::Form& f, ui::Grid* g) {
        EXPECT_TRUE(f.caption().startsWith(QStringLiteral("Table des taux de dépréciation")));
        EXPECT_EQ(g->text(1, 0), QStringLiteral("Sans mvt depuis le (JJ/MM/AAAA)"));
        EXPECT_EQ(g->maxRows(), 0);
        // The click aims at row 5, which does not exist, yet the result is row 1 with column 1
        // active.
        emit g->click(2, 5);  // an empty table: one row, ready at column 1
        EXPECT_EQ(g->maxRows(), 1);
        EXPECT_EQ(g->activeCol(), 1);
        // The date goes into column 1, Tab moves to column 2, and Enter there on the last row
        // appends row 2.
        keys(g, 1, 1, QStringLiteral("31/12/2019{TAB}50{ENTER}"));
        EXPECT_EQ(g->maxRows(), 2);  // Enter in the last cell: one row more
        // The test never types Ctrl+Left itself, so its presence shows that it was sent in
        // response to the Enter.
        EXPECT_TRUE(script->keysSent().contains(QStringLiteral("^{LEFT}")));
        keys(g, 1, 2, QStringLiteral("31/12/2019{TAB}20{TAB}"));
        keys(g, 1, 1, QStringLiteral("{ENTER}"));  // elsewhere: no row
        EXPECT_EQ(g->maxRows(), 2);
        // Pending edits are written out first, since rates() reads the table and not the grid.
        g->saveChanges();
        EXPECT_EQ(rates(), QStringList({QStringLiteral("31/12/2019=50"), QStringLiteral("31/12/2019=20")}));  // same date kept

        keys(g, 1, 1, QStringLiteral("{DEL}"));  // no block: nothing
        // A click in column 0 selects the whole row as a block, which Delete requires.
        emit g->click(0, 1);
        EXPECT_TRUE(g->isBlockSelected());
        // The answer is queued before the key because the question comes up while the keys are
        // handled. Refusing keeps both rows but drops the block, so the row has to be selected
        // again before the second attempt.
        script->answer(ui::vbNo);
        keys(g, 1, 1, QStringLiteral("{DEL}"));
        EXPECT_FALSE(g->isBlockSelected());
        EXPECT_EQ(rates().size(), 2);
        emit g->click(0, 1);
        script->answer(ui::vbYes);
        keys(g, 1, 1, QStringLiteral("{DEL}"));
        EXPECT_EQ(rates(), QStringList({QStringLiteral("31/12/2019=20")}));
        EXPECT_EQ(g->value(2, 1).toDouble(), 20);  // the deleted row left the grid

        // Dates out of 01/01/1990 to 31/12/2100 are refused by their cell.
        const int beeps = script->beeps();
        // One day before the lower limit, then one day after the upper one. A refused date leaves
        // the cell empty instead of restoring the old value, and costs one beep; the lower limit
        // itself is accepted.
        keys(g, 1, 1, QStringLiteral("31/12/1989{TAB}"));
        EXPECT_TRUE(g->text(1, 1).isEmpty());
        keys(g, 1, 1, QStringLiteral("01/01/2101{TAB}"));
        EXPECT_TRUE(g->text(1, 1).isEmpty());
        EXPECT_EQ(script->beeps(), beeps + 2);
        keys(g, 1, 1, QStringLiteral("01/01/1990{TAB}"));
        EXPECT_EQ(g->text(1, 1), QStringLiteral("01/01/1990"));
    });
    // Two questions in all: Delete without a block asked nothing, and the refused dates only
    // beeped.
    EXPECT_EQ(script->texts(), QStringList({QStringLiteral("Confirmez-vous la suppression?"),
                                            QStringLiteral("Confirmez-vous la suppression?")}));
}

TEST_F(DeprecWindows, the_calculation_uses_the_grid_as_shown_sorted_when_left) {
    start();
    rate(day(2021, 12, 31), 20);
    article(QStringLiteral("A1"));
    article(QStringLiteral("A2"));
    article(QStringLiteral("B1"));
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, "
                                           "TMVTS_IMP1) VALUES ('A2', 'S', ?, 1, 1, 'BL')"),
                            {day(2020, 6, 15)});
    valuation::FCALDEPREC& f = openCalc();
    EXPECT_TRUE(f.caption().startsWith(QStringLiteral("Calcul des % de dépréciation")));
    ui::Grid* g = f.control<ui::Grid>(QStringLiteral("DBG_DEPREC"));
    ASSERT_EQ(g->maxRows(), 1);
    // A row typed at the end with an earlier date, then an empty row, then the grid left.
    keys(g, 2, 1, QStringLiteral("{ENTER}"));
    ASSERT_EQ(g->maxRows(), 2);
    keys(g, 1, 2, QStringLiteral("31/12/2019{TAB}50{ENTER}"));
    ASSERT_EQ(g->maxRows(), 3);
    f.control<QLineEdit>(QStringLiteral("CTX_ArtiFin"))->setFocus();
    settle();
    // Leaving the grid drops the empty row, taking the count from 3 to 2, and sorts by date, so
    // the row typed last becomes the first.
    emit g->lostFocus();
    EXPECT_EQ(g->maxRows(), 2);
    EXPECT_EQ(g->text(1, 1), QStringLiteral("31/12/2019"));

    f.control<QLineEdit>(QStringLiteral("CTX_ArtiDeb"))->setText(QStringLiteral("A"));
    // The end bound takes in codes that begin with it: "A1" sorts after "A" as plain text, yet A1
    // and A2 are both selected and B1 is not.
    f.control<QLineEdit>(QStringLiteral("CTX_ArtiFin"))->setText(QStringLiteral("A"));
    script->answer(ui::vbNo);
    f.click(QStringLiteral("Cmd_OK"));
    EXPECT_EQ(pcPerte(QStringLiteral("A1")), 0);
    // Two answers are queued, one for the confirmation and one for the closing message.
    script->answer(ui::vbYes).answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_OK"));
    // This depends on the sort: in the order typed, the first row would be 31/12/2021 and A1 would
    // get 20. A2 last moved on 15/06/2020, past the first date, so it falls on the second row.
    EXPECT_EQ(pcPerte(QStringLiteral("A1")), 50);  // no movement: the first row
    EXPECT_EQ(pcPerte(QStringLiteral("A2")), 20);
    EXPECT_EQ(pcPerte(QStringLiteral("B1")), 0);  // not selected
    const QString cr(QChar(13));
    const QString question = QStringLiteral("Vous allez calculer et mettre à jour les % de dépréciation ") + cr +
                             QStringLiteral("dans les fiches articles concernées par la sélection") + cr +
                             QStringLiteral("Confirmation ?");
    // The texts are compared exactly, with carriage returns alone as line breaks. The question
    // appears twice because the first run was refused, and that run shows no closing message.
    EXPECT_EQ(script->texts(), QStringList({question, question, QStringLiteral("Traitement terminé")}));
    f.click(QStringLiteral("Cmd_Quitter"));
}

TEST_F(DeprecWindows, a_read_only_profile_changes_neither_the_rates_nor_the_articles) {
    for (const char* item : {"M_DEPREC", "M_CALDEPREC"}) {
        SCOPED_TRACE(item);
        start();
        rate(day(2021, 12, 31), 20);
        article(QStringLiteral("A1"));
        readOnlyProfile(item);
        const QStringList before = rates();
        // Tries each way of changing the rates in turn: typing over a value, appending with Enter,
        // deleting a selected row and saving explicitly. One row must remain.
        auto tryWrites = [&](ui::Form& f, ui::Grid* g) {
            EXPECT_TRUE(f.caption().contains(ui::kReadOnlyCaption));
            keys(g, 2, 1, QStringLiteral("99{ENTER}"));
            emit g->click(0, 1);
            keys(g, 1, 1, QStringLiteral("{DEL}"));
            g->saveChanges();
            EXPECT_EQ(g->maxRows(), 1);
        };
        if (QLatin1String(item) == QLatin1String("M_DEPREC")) {
            withTable(tryWrites);
        } else {
            valuation::FCALDEPREC& f = openCalc();
            tryWrites(f, f.control<ui::Grid>(QStringLiteral("DBG_DEPREC")));
            EXPECT_FALSE(f.control<QWidget>(QStringLiteral("Cmd_OK"))->isEnabled());
            // The button is clicked even though it is disabled, to check that the articles stay
            // untouched that way too.
            f.click(QStringLiteral("Cmd_OK"));
            f.click(QStringLiteral("Cmd_Quitter"));
        }
        EXPECT_EQ(rates(), before);
        EXPECT_EQ(pcPerte(QStringLiteral("A1")), 0);
        // No message may appear, not even the deletion question; if one does, its text is printed
        // with the failure.
        EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
        // The next pass inserts the same rate and article and again expects a single grid row, so
        // nothing of this pass may carry over.
        nextCase();
        newScript();
    }
}
