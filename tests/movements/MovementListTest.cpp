// The stock movement list opened from its menu item on a real suite: row
// colours, the filters, the way back after selects and sorts, the detail
// panel's save that stores nothing and its delete of exactly the movement
// shown, and a read-only profile that deletes nothing.

#include "MainWindowFixture.h"
#include "access/MenuRights.h"
#include "access/ProfileAdmin.h"
#include "movements/FETIQ.h"
#include "movements/FMVTLISTE.h"
#include "platform/db/Workspace.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/KeySender.h"
#include "services/RecordSourceStack.h"
#include "GridClicks.h"
#include "WritingPeer.h"
#include "stock/G_STOCK.h"

#include <QLineEdit>
#include <QPushButton>
#include <ostream>
#include <set>
#include <vector>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stand in QString's own
// global namespace; inside the unnamed namespace below it would not be picked up. It also serves
// the elements of a QStringList, so a failed comparison shows readable quoted text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using movements::FMVTLISTE;

TEST(RecordSourceStack, restores_the_sources_pushed_and_drops_a_fifth) {
    services::RecordSourceStack stack;
    stack.reset({QStringLiteral("S0"), {}});
    // The source given to reset is the floor of the stack: pop hands it back without removing it,
    // here and again when pop is called twice at the bottom below.
    EXPECT_EQ(stack.pop().sql, QStringLiteral("S0"));
    stack.push({QStringLiteral("S1"), {}});
    stack.push({QStringLiteral("S2"), {1}});
    // pop drops the current source and returns the one beneath it: with S0, S1, S2 stacked, it
    // gives S1.
    EXPECT_EQ(stack.pop().sql, QStringLiteral("S1"));
    EXPECT_EQ(stack.pop().sql, QStringLiteral("S0"));
    EXPECT_EQ(stack.pop().sql, QStringLiteral("S0"));
    // S0 still lies at index 0, so S1 to S4 bring top to 4 and S5 is refused. The next pop
    // therefore leaves S4 and returns S3; had S5 replaced S4 or pushed S0 out, top or the popped
    // source would tell.
    for (int i = 1; i <= 5; ++i) stack.push({QStringLiteral("S%1").arg(i), {}});
    EXPECT_EQ(stack.top(), 4);
    EXPECT_EQ(stack.pop().sql, QStringLiteral("S3"));
}

// Each test calls start() for an emptied stock, inserts its movements, then calls openWindow(),
// which loads them into the grid. Checks go two ways: shown() reads what the grid displays,
// journal() what the table really holds. Dialogs are answered by the script, which also records
// their texts.
class MovementListTest : public MainWindowTest {
protected:
    // Exists only from start() to TearDown(). Answers are queued before the action that raises the
    // question, because the dialog is answered while that action is still running.
    std::unique_ptr<ui::Script> script;
    // Not owned: it points at the window found among the open forms, and stays null until
    // openWindow() has run.
    FMVTLISTE* w = nullptr;

    void SetUp() override {
        MainWindowTest::SetUp();
        // The menu opens windows by name, so the name must be registered before the test clicks
        // the menu item.
        shell::registerWindowOpener(QStringLiteral("FMVTLISTE"), []() -> ui::Form& { return ui::form<FMVTLISTE>(); });
    }
    void TearDown() override {
        // The script goes first, then the stock tables, and the base fixture last, the reverse of
        // how they were set up.
        script.reset();
        stock::resetStockTables();
        MainWindowTest::TearDown();
    }
    void start() {
        startProgram();
        // Emptied after the program has started, so that the lists compared in the tests hold only
        // the rows each test inserts.
        for (const char* table : {"TARTI", "TMVTS"})
            shell::DB_Stock.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        // The 7 available is the reference for the delete test, which expects it unchanged; this
        // single article also accounts for one of the three label rows in the last test.
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP) VALUES ('A', 7)"));
        script = std::make_unique<ui::Script>();
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }
    // The date and quantity are bound, not written into the SQL. TMVTS_NUM is left to the table,
    // and journal() sorts on it to list movements in the order they were inserted.
    static void movement(const QString& code, const QString& kind, const QDate& date, double qte) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, "
                                               "TMVTS_MAG1) VALUES (?, ?, ?, ?, '12 X  ')"),
                                {code, kind, db::Value(date), qte});
    }
    void openWindow() {
        menu->click(QStringLiteral("M_LSTMVTS"), 1150);
        settle();
        // Looks up the window that the menu click opened and does not create one, so a menu item
        // that opens nothing fails here.
        w = ui::forms().existing<FMVTLISTE>();
        ASSERT_NE(w, nullptr);
        w->activateWindow();
        settle();
    }
    ui::Grid* grid() const { return w->control<ui::Grid>(QStringLiteral("DBG_Liste")); }
    // code:kind of each row of the grid.
    QStringList shown() const {
        QStringList out;
        ui::DataControl* data = w->control<ui::DataControl>(QStringLiteral("DBD_MVTS"));
        // Rows count from 1 because row 0 of the grid is its header. The number of rows comes from
        // the data control, so an empty source gives an empty list.
        for (int r = 1; r <= data->countRecords(); ++r) out << grid()->text(2, r) + QLatin1Char(':') + grid()->text(3, r);
        return out;
    }
    // Reads the table directly, past the window, as code:kind:quantity. A movement of article A,
    // kind E, quantity 1 reads "A:E:1".
    static QStringList journal() {
        QStringList out;
        for (const auto& r : shell::DB_Stock.rows(QStringLiteral("SELECT TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE FROM TMVTS "
                                                                 "ORDER BY TMVTS_NUM")))
            out << QStringLiteral("%1:%2:%3").arg(r[0].str(), r[1].str()).arg(r[2].num());
        return out;
    }
    void f4On(int row) {
        // The key goes to the widget that has the focus, and acts on the active row, so both are
        // set before F4 is sent.
        grid()->setFocus();
        grid()->setActiveCell(2, row);
        ui::sendKeys(QStringLiteral("{F4}"));
        settle();
    }
};

TEST_F(MovementListTest, rows_newest_first_coloured_by_code_and_narrowed_by_the_filters) {
    start();
    // Inserted out of order on purpose: the list must sort by date, newest first, and the two
    // movements of 1 March must fall back on the article code, A before B.
    movement(QStringLiteral("B"), QStringLiteral("T"), QDate(2024, 1, 1), 1);
    movement(QStringLiteral("A"), QStringLiteral("E"), QDate(2024, 3, 1), 2);
    movement(QStringLiteral("C"), QStringLiteral("D"), QDate(2024, 2, 1), 3);
    movement(QStringLiteral("B"), QStringLiteral("S"), QDate(2024, 3, 1), 4);
    openWindow();
    EXPECT_EQ(shown(), (QStringList{"A:E", "B:S", "C:D", "B:T"}));
    struct Colour {
        int row;
        QColor text, ground;
    };
    // The rows are in the order just checked: E is blue on grey, S black on yellow, D and T red on
    // white.
    for (const Colour& c : {Colour{1, Qt::blue, QColor(0xD4, 0xD0, 0xC8)}, Colour{2, Qt::black, QColor(0xFF, 0xFF, 0x80)},
                            Colour{3, Qt::red, Qt::white}, Colour{4, Qt::red, Qt::white}}) {
        // foreColor and backColor describe the cell chosen by setRow and setCol, so both must be
        // set before the colours are read.
        grid()->setRow(c.row);
        grid()->setCol(5);
        EXPECT_EQ(grid()->foreColor(), c.text) << c.row;
        EXPECT_EQ(grid()->backColor(), c.ground) << c.row;
    }
    // Option 1 keeps the kind S, option 0 the kind E. With the only E deleted below, option 0 must
    // give an empty list and not fall back on the full one.
    w->OPT_TypeMvt_Click(1);
    EXPECT_EQ(shown(), QStringList{"B:S"});
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TMVTS WHERE TMVTS_CODMVT = 'E'"));
    w->OPT_TypeMvt_Click(0);
    EXPECT_EQ(shown(), QStringList{});
    w->OPT_Select_Click();
    EXPECT_EQ(shown(), (QStringList{"B:S", "C:D", "B:T"}));
    // Back to the list of the load, whatever the option buttons show.
    w->click(QStringLiteral("Cmd_RestaureSQL"));
    EXPECT_EQ(w->control<ui::DataControl>(QStringLiteral("DBD_MVTS"))->recordSource(),
              QStringLiteral("select * from TMVTS order by TMVTS_Date DESC, TMVTS_Codart"));
    // An empty list prints nothing.
    w->OPT_TypeMvt_Click(0);
    w->click(QStringLiteral("Cmd_ToolBar"), 3);
    EXPECT_TRUE(script->shown().empty());
}

// Row headers mark rows one by one; a cell clicked afterwards goes back to
// that one row, on its first column, with the marks cleared.
TEST_F(MovementListTest, row_headers_mark_several_rows_until_a_cell_is_clicked) {
    start();
    // The dates rise with the number, so the newest, A4, is on row 1 and A1 on row 4.
    for (int day = 1; day <= 4; ++day)
        movement(QStringLiteral("A%1").arg(day), QStringLiteral("E"), QDate(2024, 3, day), day);
    openWindow();
    struct Step {
        int col, row;  // col 0: the row's header
        bool multiple;
        std::set<int> marked;
        int activeCol, activeRow;
    };
    // The steps run in order on one grid, each starting from the state the last one left. Header
    // clicks keep column 5 while the row moves, and the second click on header 3 unmarks it though
    // row 3 stays active. The click on cell 6,1 only ends the marking and lands on column 1; the
    // next one, on 6,2, goes to column 6 as usual.
    const Step steps[] = {
        {5, 1, false, {}, 5, 1},         // one row, as before
        {0, 2, true, {2}, 5, 2},         // a header starts marking, its row first
        {0, 4, true, {2, 4}, 5, 4},
        {0, 3, true, {2, 3, 4}, 5, 3},
        {0, 3, true, {2, 4}, 5, 3},      // a marked row's header takes its mark away
        {6, 1, false, {}, 1, 1},         // a cell: its row alone, column 1
        {6, 2, false, {}, 6, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(QStringLiteral("click %1,%2").arg(s.col).arg(s.row).toStdString());
        if (s.col == 0)
            testsupport::clickRowHeader(grid(), s.row);
        else
            testsupport::clickCell(grid(), s.col, s.row);
        settle();
        EXPECT_EQ(grid()->multiSelect(), s.multiple);
        EXPECT_EQ(grid()->markedRows(), s.marked);
        EXPECT_EQ(grid()->activeCol(), s.activeCol);
        EXPECT_EQ(grid()->activeRow(), s.activeRow);
        // The highlight has to follow the marks exactly: in single-row mode the set is empty, so
        // no cell may be shown as selected, not even on the active row.
        for (int r = 1; r <= 4; ++r) EXPECT_EQ(grid()->cellSelected(3, r), s.marked.contains(r)) << r;
        // The header of the active column is marked.
        grid()->setRow(0);
        grid()->setCol(s.activeCol);
        // Italics are the mark, read from the header cell that setRow(0) and setCol have just
        // chosen.
        EXPECT_TRUE(grid()->fontItalic());
    }
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(MovementListTest, the_panel_saves_nothing_and_deletes_exactly_the_movement_it_shows) {
    start();
    movement(QStringLiteral("A"), QStringLiteral("E"), QDate(2024, 3, 3), 1);
    movement(QStringLiteral("A"), QStringLiteral("S"), QDate(2024, 3, 2), 2);
    movement(QStringLiteral("A"), QStringLiteral("S"), QDate(2024, 3, 1), 3);
    openWindow();
    const QStringList before = journal();
    // A double click does nothing.
    emit grid()->dblClick(2, 1);
    // Row 2 is the S movement of 2 March, quantity 2.
    f4On(2);
    auto* panel = w->control<QWidget>(QStringLiteral("FRM_Detail"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(w->control<QLineEdit>(QStringLiteral("CTX_CodOpe"))->text(), QStringLiteral("A"));
    // movement() stores '12 X  ' in TMVTS_MAG1; the field shows only its leading number.
    EXPECT_EQ(w->control<QLineEdit>(QStringLiteral("CTX_NBRHPLA"))->text(), QStringLiteral("12"));
    w->click(QStringLiteral("CMD_Modif"));
    w->control<QLineEdit>(QStringLiteral("CTX_NBRHREA"))->setText(QStringLiteral("99"));
    script->answer(ui::vbOK);
    w->click(QStringLiteral("CMD_OKModif"));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(journal(), before);

    // The panel stays on row 2 while the list moves to its first movement.
    f4On(2);
    // Now the current record and the movement shown differ. A delete that followed the current
    // record would remove A:E:1 instead of A:S:2.
    w->control<ui::DataControl>(QStringLiteral("DBD_MVTS"))->moveFirst();
    script->answer(ui::vbCancel);
    w->click(QStringLiteral("CMD_Suppr"));
    EXPECT_EQ(journal(), before);
    f4On(2);
    w->control<ui::DataControl>(QStringLiteral("DBD_MVTS"))->moveFirst();
    script->answer(ui::vbOK);
    w->click(QStringLiteral("CMD_Suppr"));
    // Only quantity 2 is gone. The other S of the same article, quantity 3, stays, so the delete
    // does not go by article and kind alone.
    EXPECT_EQ(journal(), (QStringList{"A:E:1", "A:S:3"}));
    EXPECT_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI")).num(), 7);
    EXPECT_EQ(script->texts(), (QStringList{"Modifier cette saisie de temps ?", "Supprimer cette saisie de temps ?",
                                            "Supprimer cette saisie de temps ?"}));
}

TEST_F(MovementListTest, a_movement_deleted_or_changed_elsewhere_is_not_deleted) {
    start();
    movement(QStringLiteral("A"), QStringLiteral("E"), QDate(2024, 3, 3), 1);
    movement(QStringLiteral("A"), QStringLiteral("S"), QDate(2024, 3, 2), 2);
    openWindow();
    f4On(1);
    // Written straight to the table while the panel is open, so the panel still shows the movement
    // with quantity 1.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TMVTS SET TMVTS_QTE = 5 WHERE TMVTS_CODMVT = 'E'"));
    // Two answers: one confirms the delete, the other closes the notice that nothing was deleted.
    script->answer(ui::vbOK).answer(ui::vbOK);
    w->click(QStringLiteral("CMD_Suppr"));
    EXPECT_EQ(journal(), (QStringList{"A:E:5", "A:S:2"}));
    f4On(2);
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TMVTS WHERE TMVTS_CODMVT = 'S'"));
    script->answer(ui::vbOK).answer(ui::vbOK);
    w->click(QStringLiteral("CMD_Suppr"));
    EXPECT_EQ(journal(), QStringList{"A:E:5"});
    EXPECT_EQ(script->texts(), (QStringList{"Supprimer cette saisie de temps ?",
                                            "Ce mouvement a été modifié par un autre poste : rien n'est supprimé.",
                                            "Supprimer cette saisie de temps ?",
                                            "Ce mouvement a été supprimé par un autre poste : rien n'est supprimé."}));
}

// Another workstation changes or deletes the movement shown and keeps its
// write lock a moment before it commits: the delete waits for that commit
// before it checks the row, then finds it changed and deletes nothing.
TEST_F(MovementListTest, a_movement_another_workstation_is_committing_is_checked_after_its_commit) {
    struct Case {
        const char* statement;
        QStringList journal;
        const char* told;
    };
    const Case cases[] = {
        {"UPDATE TMVTS SET TMVTS_QTE = 5 WHERE TMVTS_CODMVT = 'E'", {"A:E:5", "A:S:2"},
         "Ce mouvement a été modifié par un autre poste : rien n'est supprimé."},
        {"DELETE FROM TMVTS WHERE TMVTS_CODMVT = 'E'", {"A:S:2"},
         "Ce mouvement a été supprimé par un autre poste : rien n'est supprimé."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        start();
        movement(QStringLiteral("A"), QStringLiteral("E"), QDate(2024, 3, 3), 1);
        movement(QStringLiteral("A"), QStringLiteral("S"), QDate(2024, 3, 2), 2);
        openWindow();
        f4On(1);
        testsupport::LaterCommit other;
        // Started after F4, so the panel holds the row as it was before the change, and before the
        // delete, so that the delete meets the other connection's lock.
        ASSERT_TRUE(other.start(shell::DB_Stock.path(), 1500, {QString::fromUtf8(c.statement)}));
        script->answer(ui::vbOK).answer(ui::vbOK);
        w->click(QStringLiteral("CMD_Suppr"));
        // The other side must have committed before the table is read; otherwise the journal would
        // not prove which change the delete ran into.
        ASSERT_TRUE(other.finish());
        EXPECT_EQ(journal(), c.journal);
        EXPECT_EQ(script->texts(), (QStringList{"Supprimer cette saisie de temps ?", QString::fromUtf8(c.told)}));
        // Run by hand so that the next case starts on a fresh suite. The framework's own SetUp
        // served the first case, and its final TearDown closes the one opened after the last.
        TearDown();
        SetUp();
    }
}

TEST_F(MovementListTest, a_read_only_profile_deletes_nothing) {
    start();
    accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"),
                             accessctl::menuEntries(*menu));
    // The right must be changed before applyMenuRights and before the window opens. Value 1 is
    // what makes the window read-only, as its caption confirms.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = 1 WHERE TZMN_NOM = 'M_LSTMVTS'"));
    accessctl::Profil_Courant = QStringLiteral("LECTEUR");
    accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    movement(QStringLiteral("A"), QStringLiteral("E"), QDate(2024, 3, 3), 1);
    openWindow();
    EXPECT_TRUE(w->caption().contains(QStringLiteral("(Lecture seule)")));
    f4On(1);
    EXPECT_FALSE(w->control<QPushButton>(QStringLiteral("CMD_Suppr"))->isEnabled());
    // Three ways to a delete are tried: the disabled button, its handler called directly, and the
    // Delete key in the grid. None may remove the row or even ask a question.
    w->click(QStringLiteral("CMD_Suppr"));
    w->CMD_Suppr_Click();
    grid()->setActiveCell(2, 1);
    ui::sendKeys(QStringLiteral("{DEL}x"));
    settle();
    EXPECT_EQ(journal(), QStringList{"A:E:1"});
    EXPECT_TRUE(script->shown().empty());
}

// The label window writes only the local work table: a read-only right prints labels as any other.
TEST_F(MovementListTest, the_label_window_keeps_working_with_a_read_only_right) {
    shell::registerWindowOpener(QStringLiteral("FETIQ"), []() -> ui::Form& { return ui::form<movements::FETIQ>(); });
    start();
    accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"),
                             accessctl::menuEntries(*menu));
    shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = 1 WHERE TZMN_NOM = 'M_ETIQ'"));
    accessctl::Profil_Courant = QStringLiteral("LECTEUR");
    accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    bool prepared = false;
    QString caption;
    // The window is modal, so the menu click below returns only once it is closed. The work is
    // therefore done in this handler, which keeps the caption for later and closes the form
    // itself.
    script->onModal(QStringLiteral("FETIQ"), [&](ui::Form& f) {
        caption = f.caption();
        f.control<QLineEdit>(QStringLiteral("CTX_Lig"))->setText(QStringLiteral("2"));
        prepared = static_cast<movements::FETIQ&>(f).Prepare_Etiquettes();
        f.close();
    });
    menu->click(QStringLiteral("M_ETIQ"), 1500);
    settle();
    EXPECT_TRUE(caption.contains(QStringLiteral("(Lecture seule)")));
    EXPECT_TRUE(prepared);
    EXPECT_EQ(shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM TMP_INVENT")).num(), 3);  // two blanks, article A
}

}  // namespace
