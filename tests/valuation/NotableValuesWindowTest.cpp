// The notable-values window opened from its menu item on a real suite:
// columns opened only with full access, a new PMP working the prices out and
// written with the row's other cells as one update, the units column, the
// print of the list with the open columns flagged (after a selection and a
// sort, a failing buffer, an empty list), F12, a read-only profile, and
// another workstation changing the same article meanwhile.

#include "ArticleFields.h"
#include "MainWindowFixture.h"
#include "PdfText.h"
#include "ReadOnlyProfile.h"
#include "TempDir.h"

#include "platform/db/Workspace.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/Printing.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/KeySender.h"
#include "platform/ui/Render.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"
#include "stock/G_STOCK.h"
#include "valuation/FGVALEUR.h"

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

using valuation::FGVALEUR;
using valuationtest::Fields;
using valuationtest::field;

// Runs the window inside the whole program rather than alone. A test calls start(), puts its
// articles, then openWindow(), because the list is read when the window opens. The helpers work
// through the grid as a user would, and the results are checked in the stock database with
// field(). The printer file and the report template live in programDir, so a print stays inside
// the temporary folder.
class NotableValuesTest : public MainWindowTest {
protected:
    // Answers the message boxes and modal windows a test expects and records their texts. Answers
    // and handlers have to be queued before the action that raises the box, since that call does
    // not return until the box is closed.
    std::unique_ptr<ui::Script> script;
    testsupport::TempDir programDir;
    // Not owned here. Cmd_Quitter destroys the form, so the pointer must not be used after it
    // until openWindow() has fetched the new one.
    FGVALEUR* w = nullptr;

    // The base fixture comes first, then the process-wide settings are pointed at programDir:
    // program folder, printer file and report parameters. The template is copied there because the
    // print looks for IMPVALEURS.rpt in the program folder.
    void SetUp() override {
        MainWindowTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FGVALEUR"), []() -> ui::Form& { return ui::form<FGVALEUR>(); });
        services::resetRptParams();
        services::setProgramFolder(programDir.path());
        report::setPrinterFile(programDir.file(QStringLiteral("imprimante.pdf")));
        QFile::copy(QStringLiteral(NOLU_TEMPLATES_DIR "/IMPVALEURS.rpt"), programDir.file(QStringLiteral("IMPVALEURS.rpt")));
    }
    // The settings undone here belong to the process and not to the fixture, so one left behind
    // would reach the next test. The script goes first and the base fixture last, the reverse of
    // the set-up.
    void TearDown() override {
        script.reset();
        services::resetRptParams();
        services::setProgramFolder(QString());
        report::setPrinterFile(QString());
        stock::resetStockTables();
        MainWindowTest::TearDown();
    }
    // The program as it starts: the shared stock record sets open.
    void start(const suite::SuiteOptions& options = {}, bool emptied = true) {
        // With emptied false the articles that come with the options are kept, as the demo firm
        // test needs. The delete comes before the shared record sets are opened, so they open on
        // the table the test starts from. A failed ASSERT leaves only this helper, not the test
        // that called it.
        startProgram(options);
        if (emptied) shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI"));
        ASSERT_TRUE(stock::Ouvre_Tables_Stock());
        newScript();
    }
    void newScript() {
        // The old script is destroyed before the new one is built. Assigning the new one directly
        // would construct it while the old one is still alive.
        script.reset();
        script = std::make_unique<ui::Script>();
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }
    void openWindow() {
        // Goes through the menu item, so the access rights and the registered opener take part as
        // they do for a user. The window is activated because the keys sent later name no target
        // and go to whatever has the focus.
        menu->click(QStringLiteral("M_GVAL"));
        settle();
        w = ui::forms().existing<FGVALEUR>();
        ASSERT_NE(w, nullptr);
        w->activateWindow();
        settle();
    }
    ui::Grid* grid() const { return w->control<ui::Grid>(QStringLiteral("DBG_ListeArti")); }
    ui::DataControl* data() const { return w->control<ui::DataControl>(QStringLiteral("DBD_TARTI")); }
    // Row -1 stands for the column as a whole, so this reads the lock of the column and not that
    // of one cell. The call moves the grid's current row and column as a side effect, though not
    // its active cell; code that reads or sets a cell afterwards has to place them again.
    bool open(int col) const {
        grid()->setRow(-1);
        grid()->setCol(col);
        return !grid()->lock();
    }
    // One character for each of the 11 columns, 'o' for open and '-' for locked. For example
    // "----------o" means that only column 11, the VAT, takes input.
    QString openColumns() const {
        QString out;
        for (int c = 1; c <= 11; ++c) out += open(c) ? QLatin1Char('o') : QLatin1Char('-');
        return out;
    }
    // Gives 0 when the code is not listed, which no article row can have since they count from 1.
    int rowOf(const QString& code) const {
        for (int r = 1; r <= grid()->maxRows(); ++r)
            if (grid()->text(1, r) == code) return r;
        return 0;
    }
    // Types into the cell as the user does, the number's decimal point
    // being the grid's; the row is then left downwards.
    void typeCell(int col, int row, const QString& text) {
        // Ctrl+A selects the old text so that the typed one replaces it, and Tab validates the
        // cell without leaving the row, so several cells can be typed before the row is written.
        // The row and column are set before decimalChar() is read, as openColumns() may have left
        // them elsewhere. With a comma as decimal character "9.99" is typed as "9,99".
        grid()->setFocus();
        grid()->setActiveCell(col, row);
        grid()->setEditMode(true);
        settle();
        grid()->setRow(row);
        grid()->setCol(col);
        QString typed = text;
        typed.replace(QLatin1Char('.'), grid()->decimalChar());
        ui::sendKeys(QStringLiteral("^a") + typed + QStringLiteral("{TAB}"));
        settle();
    }
    // Leaving the row is what sends its typed cells to the database. The last row has nothing
    // below it, so it is left upwards; a list of one row has no other row to go to.
    void leaveRow(int row) {
        grid()->setFocus();
        ui::sendKeys(row < grid()->maxRows() ? QStringLiteral("{DOWN}") : QStringLiteral("{UP}"));
        settle();
    }
    // The rowid order gives the codes in the order they were inserted, which shows whether the
    // print followed the list on screen or the order of the codes.
    QStringList buffer() const {
        QStringList out;
        for (const auto& r : shell::DB_Local.rows(QStringLiteral("SELECT Codart FROM TMP_NOM ORDER BY rowid"))) out << r[0].str();
        return out;
    }
};

// A second call with the same code keeps the existing row and only changes the given fields. The
// label is built from the code, "Libellé A" for A, so that the print test can find each article in
// the PDF text.
void put(const QString& code, const Fields& fields) {
    shell::DB_Stock.execute(QStringLiteral("INSERT OR IGNORE INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE) "
                                           "VALUES (?, ?, 'A')"),
                            {code, QStringLiteral("Libellé ") + code}, db::Exec::FailOnError);
    valuationtest::setFields(code, fields);
}

// Counts the writes of each article row.
void countWrites() {
    // The trigger adds one line per updated row and per statement, so a row saved with one UPDATE
    // per cell would show a higher count than a row saved at once. Call this after the articles
    // are put in, otherwise their preparation may be counted too.
    shell::DB_Stock.execute(QStringLiteral("CREATE TABLE TWRITES (CODART TEXT)"));
    shell::DB_Stock.execute(QStringLiteral("CREATE TRIGGER TARTI_WRITES AFTER UPDATE ON TARTI BEGIN "
                                           "INSERT INTO TWRITES VALUES (new.TARTI_CODART); END"));
}
long long writesOf(const QString& code) {
    return shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TWRITES WHERE CODART = ?"), {code}).num();
}

}  // namespace

// Follows one window through opening and closing columns by double click, by button on the active
// column and by the buttons for all, then refused input, F12 and closing. The state carries over
// from one step to the next, so the expected strings depend on the order of the steps.
TEST_F(NotableValuesTest, columns_open_only_at_full_access_and_close_by_column_or_all) {
    start();
    put(QStringLiteral("A"), {});
    put(QStringLiteral("B"), {});
    openWindow();
    EXPECT_TRUE(w->caption().startsWith(QStringLiteral("Forçage des valeurs                    ")));
    EXPECT_FALSE(w->caption().contains(QStringLiteral("Lecture seule")));
    EXPECT_EQ(w->accessLevel(), 2);
    EXPECT_EQ(grid()->toolTip(), QStringLiteral("Liste des tarifs et seuils"));
    EXPECT_EQ(grid()->maxCols(), 11);
    EXPECT_TRUE(grid()->dataField(4).isEmpty());
    EXPECT_EQ(w->control<QPushButton>(QStringLiteral("Cmd_OuvrirTous"))->toolTip(),
              QStringLiteral("Ouvrirr toutes les colonne à la saisie"));
    EXPECT_EQ(openColumns(), QStringLiteral("-----------"));

    // Columns 1 to 4 identify the article, and a double click on them must leave them closed.
    for (int c = 1; c <= 4; ++c) emit grid()->dblClick(c, 1);
    EXPECT_EQ(openColumns(), QStringLiteral("-----------"));
    // The click is on row 2 only, yet the whole column opens, since openColumns() reads the lock
    // of the column.
    emit grid()->dblClick(11, 2);
    EXPECT_EQ(openColumns(), QStringLiteral("----------o"));
    EXPECT_TRUE(grid()->editModePermanent());

    // All: the six value columns, the VAT column left as it is.
    grid()->setActiveCell(2, 2);
    // Column 11 was opened by the double click above and stays open, while the button itself adds
    // columns 5 to 10. The active cell goes from column 2 to column 5, the first open one, and
    // stays on row 2.
    w->click(QStringLiteral("Cmd_OuvrirTous"));
    EXPECT_EQ(openColumns(), QStringLiteral("----oooooo o").remove(QLatin1Char(' ')));
    EXPECT_EQ(grid()->activeCol(), 5);
    EXPECT_EQ(grid()->activeRow(), 2);
    grid()->setActiveCell(11, 1);
    // Closes the column of the active cell, here 11, and nothing else. The permanent edit mode
    // ends even though six columns are still open.
    w->click(QStringLiteral("Cmd_FermerSai"));
    EXPECT_EQ(openColumns(), QStringLiteral("----oooooo-"));
    EXPECT_FALSE(grid()->editModePermanent());
    // Starting again from nothing open shows that the button for all leaves the VAT column out: it
    // was open before only because of the double click.
    w->click(QStringLiteral("Cmd_FermerTous"));
    w->click(QStringLiteral("Cmd_OuvrirTous"));
    EXPECT_EQ(openColumns(), QStringLiteral("----oooooo-"));
    grid()->setActiveCell(3, 1);
    w->click(QStringLiteral("Cmd_OuvrirSai"));  // an identity column: nothing
    grid()->setActiveCell(11, 1);
    w->click(QStringLiteral("Cmd_OuvrirSai"));
    EXPECT_EQ(openColumns(), QStringLiteral("----ooooooo"));
    w->click(QStringLiteral("Cmd_FermerTous"));
    EXPECT_EQ(openColumns(), QStringLiteral("-----------"));

    // A value its cell refuses is dropped, the permanent edit ends, no box;
    // any other refusal of the grid is told with its code.
    emit grid()->dblClick(5, 1);
    // The number is too large for the price cell. The refusal is told by a beep alone, and the
    // empty list of shown boxes proves that no message was raised.
    typeCell(5, 1, QStringLiteral("123456789"));
    EXPECT_GE(script->beeps(), 1);
    EXPECT_FALSE(grid()->editModePermanent());
    EXPECT_TRUE(script->shown().empty());
    // The answer is queued before the signal is emitted, because the box opens inside the emit.
    script->answer(ui::vbOK);
    emit grid()->editError(3);
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Erreur de saisie 3")});

    // F12 twice: maximised, then back to the former size.
    const QSize before = w->size();
    grid()->setFocus();
    ui::sendKeys(QStringLiteral("{F12}"));
    settle();
    EXPECT_EQ(w->state(), ui::vbMaximized);
    ui::sendKeys(QStringLiteral("{F12}"));
    settle();
    EXPECT_EQ(w->state(), ui::vbNormal);
    EXPECT_EQ(w->size(), before);

    // The bar button stands while the window is open.
    auto* barButton = menu->control<QWidget>(QStringLiteral("CMD_M_GVAL"));
    ASSERT_NE(barButton, nullptr);
    EXPECT_TRUE(barButton->isVisibleTo(menu));
    // Quitting has to remove both the bar button of the main window and the form itself. From here
    // on w points to nothing usable.
    w->click(QStringLiteral("Cmd_Quitter"));
    settle();
    EXPECT_FALSE(barButton->isVisibleTo(menu));
    EXPECT_EQ(ui::forms().existing<FGVALEUR>(), nullptr);
}

// Each article has its own mix of margins and overhead, with old prices that differ from any
// worked-out result, so a price that was wrongly touched or wrongly left would show. The write
// counter then tells whether a row went out as one update.
TEST_F(NotableValuesTest, a_new_pmp_works_out_the_prices_with_a_margin_and_the_row_is_written_once) {
    start();
    const db::Value null = db::Null;
    // Margin 30 on the first price and 0 on the second: a new PMP has to change PVU1 and leave
    // PVU2 at 7.
    put(QStringLiteral("A"), {{"TARTI_COEFU1", 30.0}, {"TARTI_COEFU2", 0.0}, {"TARTI_COEFFRG", 10.0}, {"TARTI_PVU1", 1.0},
                              {"TARTI_PVU2", 7.0}, {"TARTI_UNACH_LIB", QStringLiteral("cart")},
                              {"TARTI_UNST_LIB", QStringLiteral("pce")}});
    // The empty margin leaves the first price at 5, and the empty overhead counts as none instead
    // of making the calculation fail.
    put(QStringLiteral("B"), {{"TARTI_COEFU1", null}, {"TARTI_COEFU2", 25.0}, {"TARTI_COEFFRG", null}, {"TARTI_PVU1", 5.0},
                              {"TARTI_PVU2", 1.0}, {"TARTI_UNST_LIB", QStringLiteral("kg")}});
    // The overhead of 10 alone must not move the prices: without a margin they stay at 3 and 4.
    put(QStringLiteral("C"), {{"TARTI_COEFU1", 0.0}, {"TARTI_COEFU2", 0.0}, {"TARTI_COEFFRG", 10.0}, {"TARTI_PVU1", 3.0},
                              {"TARTI_PVU2", 4.0}, {"TARTI_PMP", 1.0}});
    countWrites();
    openWindow();
    EXPECT_EQ(grid()->text(4, rowOf(QStringLiteral("A"))), QStringLiteral("cart / pce"));
    // Without a purchase unit the separator still stands in front of the stock unit.
    EXPECT_EQ(grid()->text(4, rowOf(QStringLiteral("B"))), QStringLiteral(" / kg"));

    w->click(QStringLiteral("Cmd_OuvrirTous"));
    // Margin 30, overhead 10: 10 × 1.3 × 1.1; the minimum stock of the same row goes with it.
    const int a = rowOf(QStringLiteral("A"));
    typeCell(5, a, QStringLiteral("10"));
    // The worked-out price is already in the grid once the PMP cell is validated, before anything
    // is written: the counter is still 0 after a second cell has been typed.
    EXPECT_EQ(grid()->value(6, a).toDouble(), 14.3);
    typeCell(8, a, QStringLiteral("4"));
    EXPECT_EQ(writesOf(QStringLiteral("A")), 0);
    leaveRow(a);
    EXPECT_EQ(writesOf(QStringLiteral("A")), 1);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_PMP").num(), 10);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_PVU1").num(), 14.3);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_PVU2").num(), 7);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_STKMIN").num(), 4);

    // No overhead, margin 25 on the second price: 12.4875 rounded half up.
    const int b = rowOf(QStringLiteral("B"));
    // 9.99 × 1.25 gives 12.4875, stored as 12.49. The first price has no margin and keeps its 5.
    typeCell(5, b, QStringLiteral("9.99"));
    leaveRow(b);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("B"), "TARTI_PVU2").num(), 12.49);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("B"), "TARTI_PVU1").num(), 5);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("B"), "TARTI_PMP").num(), 9.99);
    EXPECT_EQ(writesOf(QStringLiteral("B")), 1);

    // Both margins 0: the PMP alone.
    const int c = rowOf(QStringLiteral("C"));
    typeCell(5, c, QStringLiteral("2"));
    leaveRow(c);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("C"), "TARTI_PMP").num(), 2);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("C"), "TARTI_PVU1").num(), 3);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("C"), "TARTI_PVU2").num(), 4);
    EXPECT_EQ(writesOf(QStringLiteral("C")), 1);

    // Another value column writes only its field, nothing worked out.
    typeCell(10, a, QStringLiteral("0.25"));
    leaveRow(a);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_poids").num(), 0.25);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_PVU1").num(), 14.3);
    EXPECT_EQ(writesOf(QStringLiteral("A")), 2);

    // A row typed in and not left is written when the window closes.
    typeCell(9, a, QStringLiteral("12"));
    w->click(QStringLiteral("Cmd_Quitter"));
    settle();
    EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_QTEECO").num(), 12);
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
}

// Column 4 has no field of its own and its text is worked out when the list is read, hence a
// refresh after each change of the shared set. The article is put in after start() opened that set
// and is found all the same.
TEST_F(NotableValuesTest, units_of_an_article_the_shared_set_does_not_find_show_the_purchase_unit_alone) {
    start();
    put(QStringLiteral("A"), {{"TARTI_UNACH_LIB", QStringLiteral("cart")}, {"TARTI_UNST_LIB", QStringLiteral("pce")}});
    openWindow();
    EXPECT_EQ(grid()->text(4, 1), QStringLiteral("cart / pce"));
    // The shared article set released (as a mass update does): no look-up finds it.
    stock::RS_TARTI.reset();
    data()->refresh();
    EXPECT_EQ(grid()->text(4, 1), QStringLiteral("cart"));
    stock::Ouvre_Tables_Stock();
    data()->refresh();
    EXPECT_EQ(grid()->text(4, 1), QStringLiteral("cart / pce"));
}

// Three prints in a row: a selected and sorted list, an empty list, and a buffer that refuses its
// rows. Each starts with a new script so that the recorded texts belong to that print alone.
TEST_F(NotableValuesTest, printing_copies_the_list_as_it_stands_and_flags_the_open_columns) {
    start();
    for (const char* code : {"A", "B", "C", "D"})
        put(QString::fromLatin1(code), {{"TARTI_PMP", 1.5}, {"TARTI_UNACH_LIB", QStringLiteral("cart")},
                                        {"TARTI_UNST_LIB", QStringLiteral("pce")}});
    openWindow();
    // Columns 5 and 8 are the PMP and the minimum stock, which become the first and fourth flags
    // of the report.
    emit grid()->dblClick(5, 1);
    emit grid()->dblClick(8, 1);
    // A selection on the code (every code but B), then a sort on it, descending.
    grid()->setActiveCell(1, 1);
    // The handler is registered before the toolbar is clicked, since the click opens the selection
    // window and waits for it. The selection works on the column of the active cell, here the
    // code.
    script->onModal(QStringLiteral("FSELECT"), [](ui::Form& f) {
        f.control<QComboBox>(QStringLiteral("DBC3_SELECTION"))->setCurrentIndex(2);
        f.control<QLineEdit>(QStringLiteral("CTX3_SELECTION"))->setText(QStringLiteral("B"));
        f.click(QStringLiteral("Cmd_GoSelection"));
    });
    w->Cmd_ToolBar_Click(0);
    grid()->setActiveCell(1, 1);
    // Option 1 is the descending order. The window is closed by its own button only if the sort
    // has left it open.
    script->onModal(QStringLiteral("FCLASSE"), [](ui::Form& f) {
        f.control<QRadioButton>(QStringLiteral("FND3_OPTClasser"), 1)->click();
        f.click(QStringLiteral("Cmd_GoClasser"));
        if (f.isVisible()) f.click(QStringLiteral("Cmd_FinClasser"));
    });
    w->Cmd_ToolBar_Click(2);
    // Stops here when the selection or the sort did not take, as the checks on the print would
    // then say nothing useful.
    ASSERT_EQ(data()->countRecords(), 3);

    services::RptParams seen;
    // The preview printed, on the file standing for the printer, after the printer choice.
    script->onModal(QStringLiteral("PrinterChoice"), [](ui::Form& f) { f.click(QStringLiteral("cmdOk")); });
    // The parameters are shared state, so they are copied while the viewer is up. Its print button
    // then opens the printer choice, which the handler queued just before answers.
    script->onModal(QStringLiteral("F_RPT"), [&](ui::Form& v) {
        seen = services::RPT_Params;
        v.control<report::PreviewWidget>(QStringLiteral("CRViewer91"))->findChild<QToolButton*>(QStringLiteral("cmdPrint"))->click();
        if (v.isVisible()) v.close();
    });
    script->answer(ui::vbYes);  // the viewer's confirmation
    w->click(QStringLiteral("Cmd_ToolBar"), 3);
    settle();
    // The buffer holds the three selected codes in the order on screen, not in code order.
    EXPECT_EQ(buffer(), (QStringList{"D", "C", "A"}));
    // The report reads two databases: slot 1 is the buffer in the local one, slot 2 the articles
    // in the stock one. The selection formula joins them on the article code, so only the articles
    // in the buffer are printed.
    EXPECT_EQ(seen.RPT_Loc[1], shell::DB_Local.path());
    EXPECT_EQ(seen.RPT_Table[1], QStringLiteral("TMP_NOM"));
    EXPECT_EQ(seen.RPT_Loc[2], shell::Path_Stock + shell::Nom_Base_Stock);
    EXPECT_EQ(seen.RPT_Table[2], QStringLiteral("TARTI"));
    EXPECT_TRUE(seen.RPT_Fichier.endsWith(QStringLiteral("IMPVALEURS.rpt")));
    EXPECT_EQ(seen.RPT_Selection, QStringLiteral("{TARTI.TARTI_CODART} = {TMP_NOM.CODART}"));
    EXPECT_EQ(seen.RPT_Mode, 0);
    // The flags follow columns 5 to 10 in order, so open columns 5 and 8 give 1, 0, 0, 1, 0, 0.
    // The report slots count from 1 and these lists from 0, hence k - 1. The VAT column has no
    // flag here.
    const QStringList names{"{@OKPMP}", "{@OKPVU1}", "{@OKPVU2}", "{@OKSTKMIN}", "{@OKQTEECO}", "{@OKPOIDS}"};
    const QStringList values{"1", "0", "0", "1", "0", "0"};
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(seen.RPT_Formule_Nom[k], names[k - 1]);
        EXPECT_EQ(seen.RPT_Formule_Val[k], values[k - 1]) << k;
    }
    const QString pdf = testsupport::pdfText(programDir.file(QStringLiteral("imprimante.pdf")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("PMP *"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Stock mini *"))) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("PVU1 *"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("cart / pce"))) << pdf.toStdString();
    // The positions in the text prove the printed order. A label that is missing gives -1, which
    // the chain of comparisons refuses for each of the three.
    const qsizetype d = pdf.indexOf(QStringLiteral("Libellé D")), c = pdf.indexOf(QStringLiteral("Libellé C")),
                    a = pdf.indexOf(QStringLiteral("Libellé A"));
    EXPECT_TRUE(d >= 0 && d < c && c < a) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("Libellé B"))) << pdf.toStdString();
    // After the viewer: the list read again, its first cell active.
    EXPECT_EQ(grid()->activeRow(), 1);
    EXPECT_EQ(grid()->activeCol(), 1);
    EXPECT_EQ(grid()->text(1, 1), QStringLiteral("D"));
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Confirmation")});

    // An empty list: an empty buffer and a report, no error.
    newScript();
    // The buffer still holds D, C and A from the first print. Finding it empty afterwards shows
    // that the old rows are removed even when there is nothing to copy.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI"));
    data()->refresh();
    script->onModal(QStringLiteral("F_RPT"), [](ui::Form& v) {
        if (v.isVisible()) v.close();
    });
    script->answer(ui::vbNo);
    w->Imprimer_Liste();
    EXPECT_TRUE(buffer().isEmpty());
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Confirmation")});

    // The buffer cannot be written: one box, no report, the buffer as it was.
    newScript();
    put(QStringLiteral("E"), {});
    data()->refresh();
    // The trigger makes any insert into the buffer fail, so the error arises in the middle of the
    // print. No handler is set for the viewer, as no report may open after it.
    shell::DB_Local.execute(QStringLiteral("CREATE TRIGGER NOM_REFUSE BEFORE INSERT ON TMP_NOM BEGIN "
                                           "SELECT RAISE(ABORT, 'tampon refusé'); END"));
    script->answer(ui::vbOK);
    w->Imprimer_Liste();
    ASSERT_EQ(script->texts().size(), 1);
    EXPECT_TRUE(script->texts().front().startsWith(QStringLiteral("Proc. Imprimer_Liste Err.")))
        << script->texts().front().toStdString();
    EXPECT_TRUE(script->texts().front().contains(QStringLiteral(" : "))) << script->texts().front().toStdString();
    EXPECT_TRUE(buffer().isEmpty());
    // The wait cursor belongs to the whole application, so the error path has to take it back as
    // well.
    EXPECT_TRUE(QGuiApplication::overrideCursor() == nullptr);
    shell::DB_Local.execute(QStringLiteral("DROP TRIGGER NOM_REFUSE"));
}

// Tries the ways a value could reach the article, by double click, buttons, typing, the Delete key
// and a column opened from code, and then checks the database rather than the grid.
TEST_F(NotableValuesTest, read_only_access_opens_nothing_and_writes_nothing_but_prints) {
    start();
    put(QStringLiteral("A"), {{"TARTI_PMP", 1.0}, {"TARTI_COEFU1", 30.0}, {"TARTI_PVU1", 2.0}});
    // The profile is changed before the window is opened, and the window then reports level 1
    // where full access gives 2.
    testsupport::logInReadOnly(*menu, {QStringLiteral("M_GVAL")});
    openWindow();
    EXPECT_EQ(w->caption(), QStringLiteral("Forçage des valeurs") + QString(20, QLatin1Char(' ')) +
                                shell::Nom_Dossier_Donnees + QStringLiteral(" (Lecture seule)"));
    EXPECT_EQ(w->accessLevel(), 1);
    emit grid()->dblClick(5, 1);
    grid()->setActiveCell(6, 1);
    w->click(QStringLiteral("Cmd_OuvrirSai"));
    w->click(QStringLiteral("Cmd_OuvrirTous"));
    EXPECT_EQ(openColumns(), QStringLiteral("-----------"));
    EXPECT_TRUE(grid()->editModePermanent());  // as asked, the closed cells still take nothing
    // Typed, cleared or played by a macro: nothing reaches the article.
    typeCell(5, 1, QStringLiteral("10"));
    grid()->setActiveCell(5, 1);
    ui::sendKeys(QStringLiteral("{DELETE}{DOWN}"));
    settle();
    w->Deverrouille_Colonne(5);  // even opened by the program, a read-only grid takes nothing
    typeCell(5, 1, QStringLiteral("10"));
    leaveRow(1);
    w->click(QStringLiteral("Cmd_Quitter"));
    settle();
    // Had the typed PMP of 10 been taken, the margin of 30 would have made PVU1 13. Both values
    // are still those put in at the start.
    EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_PMP").num(), 1);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_PVU1").num(), 2);

    // The print stays.
    newScript();
    openWindow();
    script->onModal(QStringLiteral("F_RPT"), [](ui::Form& v) {
        if (v.isVisible()) v.close();
    });
    script->answer(ui::vbNo);
    w->click(QStringLiteral("Cmd_ToolBar"), 3);
    EXPECT_EQ(buffer(), QStringList{QStringLiteral("A")});
}

// Two rules are checked together: the price is worked out with the margin now in the file, not the
// one there when the list was read, and the row's update touches only the fields typed or worked
// out here.
TEST_F(NotableValuesTest, another_workstation_changing_the_article_meanwhile_keeps_its_change_and_is_waited_for) {
    start();
    put(QStringLiteral("A"), {{"TARTI_PMP", 1.0}, {"TARTI_COEFU1", 10.0}, {"TARTI_COEFFRG", 0.0}, {"TARTI_STKMIN", 1.0}});
    put(QStringLiteral("B"), {});
    openWindow();
    w->click(QStringLiteral("Cmd_OuvrirTous"));
    const int a = rowOf(QStringLiteral("A"));
    // The other workstation sets the margin to 50 and the minimum stock to 7
    // after the list was read, and holds the file a second while the row is written.
    QProcess peer;
    // The other workstation is a separate process with its own connection, so the lock on the
    // database file is a real one between processes.
    peer.start(QStringLiteral(VALUES_PEER), {shell::Path_Stock + shell::Nom_Base_Stock, QStringLiteral("A")});
    ASSERT_TRUE(peer.waitForReadyRead(10000));
    ASSERT_TRUE(peer.readLine().startsWith("committed"));
    ASSERT_TRUE(peer.waitForReadyRead(10000));
    ASSERT_TRUE(peer.readLine().startsWith("held"));
    // Typing starts only once the peer has said that it holds the file, so the write of this row
    // has to wait for it.
    typeCell(5, a, QStringLiteral("10"));
    typeCell(9, a, QStringLiteral("3"));
    leaveRow(a);
    // The state is looked at first because waitForFinished() returns false for a process that has
    // already ended.
    ASSERT_TRUE(peer.state() == QProcess::NotRunning || peer.waitForFinished(10000));
    EXPECT_TRUE(peer.readAll().contains("done")) << peer.readAllStandardError().toStdString();
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_PMP").num(), 10);
    // 10 × 1.5 with no overhead. The margin of 10 that stood when the list was read would have
    // given 11.
    EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_PVU1").num(), 15);  // with the other workstation's margin
    EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_QTEECO").num(), 3);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_STKMIN").num(), 7);  // not typed here: theirs stays
    EXPECT_DOUBLE_EQ(field(QStringLiteral("A"), "TARTI_COEFU1").num(), 50);
}

// Runs on the articles delivered with the demo firm, so the list meets data that no test prepared.
// It also serves to take pictures of the window when NOLU_WINDOW_PICTURES names a folder; without
// it nothing is drawn.
TEST_F(NotableValuesTest, on_the_demo_firm_every_article_is_listed_with_its_units) {
    start(suite::SuiteOptions::demoFirm(), false);
    const long long articles = shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TARTI")).num();
    ASSERT_GT(articles, 0);
    const QString picturesIn = qEnvironmentVariable("NOLU_WINDOW_PICTURES");
    // Full access comes first because the read-only login stays in force afterwards. Each pass
    // closes its window, so the second opens a new one under the new profile.
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "full access");
        if (readOnly) testsupport::logInReadOnly(*menu, {QStringLiteral("M_GVAL")});
        openWindow();
        EXPECT_EQ(data()->countRecords(), articles);
        const auto first = shell::DB_Stock.rows(QStringLiteral(
            "SELECT TARTI_CODART, TARTI_UNACH_LIB, TARTI_UNST_LIB FROM TARTI ORDER BY TARTI_CODART LIMIT 1"));
        EXPECT_EQ(grid()->text(1, 1), first[0][0].str());
        // The expected text is built from the two unit fields in the database, so it holds
        // whatever units the first article has.
        EXPECT_EQ(grid()->text(4, 1), first[0][1].str() + QStringLiteral(" / ") + first[0][2].str());
        // The open columns and the active cell only dress the picture; nothing is typed, so the
        // articles stay as they were.
        if (!readOnly) {
            emit grid()->dblClick(5, 1);
            emit grid()->dblClick(8, 1);
            grid()->setActiveCell(5, 2);
        }
        if (!picturesIn.isEmpty())
            ui::renderToPng(*w, picturesIn + (readOnly ? QStringLiteral("/FGVALEUR-readonly.png") : QStringLiteral("/FGVALEUR.png")));
        w->click(QStringLiteral("Cmd_Quitter"));
        settle();
    }
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
}
