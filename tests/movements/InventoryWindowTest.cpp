// The inventory entry window opened from its menu item on a real suite: its
// checks, the typing rules of its grid, quitting, the list operations, a
// validation made from it, and a read-only profile that writes nothing.

#include "MainWindowFixture.h"
#include "TempDir.h"
#include "access/MenuRights.h"
#include "access/ProfileAdmin.h"
#include "movements/FSAIINV.h"
#include "platform/db/Workspace.h"
#include "platform/os/NumberSettings.h"
#include "platform/os/OpenWith.h"
#include "platform/sheet/SheetWriter.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/KeySender.h"
#include "services/ProgramFolder.h"
#include "stock/G_STOCK.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <ostream>

// Drives the inventory entry window as a user would and checks what it shows and what it writes. A
// test calls start(), inserts its articles, opens the window from the menu, builds the sheet for a
// date and types counts with simulated keys. Answers to the boxes are queued on script before the
// action that raises them. Results are read from the grid, from the local sheet TMP_SAIINV and
// from the shared stock tables. QString gets a printer here so that failed comparisons show
// readable text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using movements::FSAIINV;

// The title expected on the boxes raised while quitting, except the one that reports a failed
// save.
const QString kTitle = QStringLiteral("NOLURANK: Saisie d'inventaire");

// Each test starts from the main window fixture and adds what this window needs: a script for the
// boxes, a temporary program folder and fixed number settings. The helpers reach the controls by
// name.
class InventoryWindowTest : public MainWindowTest {
protected:
    std::unique_ptr<ui::Script> script;
    testsupport::TempDir programDir;
    // Set by openWindow() and not owned here. It may no longer point to a live form once the
    // window has closed, so the quitting test asks ui::forms() before using it.
    FSAIINV* w = nullptr;

    // The base fixture comes first, then the global hooks this window depends on: its opener, the
    // program folder, the program associated with a file and the number settings.
    void SetUp() override {
        MainWindowTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FSAIINV"), []() -> ui::Form& { return ui::form<FSAIINV>(); });
        services::setProgramFolder(programDir.path());
        // Reports success without starting anything, so a test cannot launch a real program.
        os::setAssociatedProgramOpener([](const QString&) { return true; });
        // Comma for decimals and a space for thousands, whatever the machine uses; texts such as
        // "1 234,000" depend on it.
        os::overrideNumberSettings(os::NumberSettings{QStringLiteral(","), QStringLiteral(" ")});
    }
    // The hooks are global and would outlive the test, so each one is put back. The script goes
    // first and the base fixture is taken down last.
    void TearDown() override {
        script.reset();
        stock::resetStockTables();
        os::setAssociatedProgramOpener({});
        os::overrideNumberSettings(std::nullopt);
        services::setProgramFolder(QString());
        MainWindowTest::TearDown();
    }

    void start(const suite::SuiteOptions& options = {}) {
        startProgram(options);
        // Removes the rows that come with the suite, so the sheet lists only the articles a test
        // inserts.
        for (const char* table : {"TARTI", "TARTI_LOC", "TARTIS", "TMVTS", "TSAVEINV"})
            shell::DB_Stock.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        // Three decimals: this is why a typed 12,5 is shown and stored as 12,500.
        shell::ParamG.Par_NBRDEC = 3;
        shell::ParamG.Par_LIBIMPINV1 = QStringLiteral("INVENTAIRE");
        newScript();
    }
    void newScript() {
        // Destroys the old script before the new one is constructed. A plain assignment would
        // build the new one while the old one still existed.
        script.reset();
        script = std::make_unique<ui::Script>();
        // Turns whatever the script reports as a failure into a test failure, without stopping the
        // test.
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }
    // Goes through the menu rather than creating the form directly, so the menu rights in force
    // apply. Any profile or stock the window should see has to be set up before this call.
    void openWindow() {
        menu->click(QStringLiteral("M_SAIINV"), 1400);
        settle();
        w = ui::forms().existing<FSAIINV>();
        ASSERT_NE(w, nullptr);
        w->activateWindow();
        settle();
    }
    // Inserts an article of type A whose label is "Libellé " followed by its code, which the grid
    // tests compare.
    static void article(const QString& code, double qte) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTEDISP) "
                                               "VALUES (?, ?, 'A', ?)"),
                                {code, QStringLiteral("Libellé ") + code, qte});
    }
    // A wrong name is recorded as a failure and gives null. The default type is enough for checks
    // on visibility, enabling and focus; reading a text needs the real class.
    template <class T = QWidget>
    T* ctl(const char* name) const {
        T* found = w->control<T>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    ui::Grid* grid() const { return ctl<ui::Grid>("DBG_Liste"); }
    // Types into a box, then leaves it for the type box or the date box.
    void typeInBox(const char* name, const QString& text) {
        auto* box = ctl<QLineEdit>(name);
        w->activateWindow();
        // The box takes the focus before its text is set, so that moving to another box afterwards
        // really leaves it and triggers its check.
        box->setFocus();
        box->setText(text);
        settle();
        (QString::fromLatin1(name) == QLatin1String("CTX_DATINVENT") ? ctl<QLineEdit>("CTX_TYPE")
                                                                      : ctl<QLineEdit>("CTX_DATINVENT"))
            ->setFocus();
        settle();
    }
    // Sets the date and clicks the build button. Boxes raised by the build, such as the offer to
    // restore a saved entry, need their answers queued beforehand.
    void buildFor(const QString& date) {
        ctl<QLineEdit>("CTX_DATINVENT")->setText(date);
        w->click(QStringLiteral("CMD_REFRESH"));
        settle();
    }
    // Column 8 holds the counts and rows start at 1. The keys end with {DOWN} or {UP} because
    // leaving the cell is what checks and formats the count.
    void typeCount(int row, const QString& keys) {
        w->activateWindow();
        grid()->setFocus();
        grid()->setActiveCell(8, row);
        ui::sendKeys(keys);
        settle();
    }
    // Reads the local table and not the grid, so it shows what was really stored. A line not yet
    // counted appears as its code and a bare equals sign, "A1=".
    static QStringList sheetCounts() {
        QStringList out;
        for (const auto& r : shell::DB_Local.rows(
                 QStringLiteral("SELECT Codart, QTENEW FROM TMP_SAIINV ORDER BY Codart, Allee, Poste, LOT")))
            out << r[0].str() + QLatin1Char('=') + r[1].str();
        return out;
    }
    static double stockOf(const QString& code) {
        return shell::DB_Stock.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = ?"), {code}).num();
    }
};

// Follows the entry boxes from wrong to right values, then looks at the sheet they produce. A
// refused type is erased while a refused date is left for correction; both keep the focus in their
// box.
TEST_F(InventoryWindowTest, boxes_checks_and_the_sheet_shown) {
    start();
    article(QStringLiteral("A1"), 10);
    // A negative stock, to check further down that the grid paints it red.
    article(QStringLiteral("A2"), -4);
    openWindow();
    // Without several sites there is nothing to choose, so the site box and its label are hidden.
    EXPECT_TRUE(ctl("DBC_SITE")->isHidden());
    EXPECT_TRUE(ctl("CTL_Site")->isHidden());
    EXPECT_TRUE(w->caption().startsWith(QStringLiteral("Saisie d'inventaire") + QString(20, QLatin1Char(' '))));

    script->answer(ui::vbOK);
    w->click(QStringLiteral("CMD_REFRESH"));
    EXPECT_EQ(script->texts(), QStringList{"Saisir la date d'inventaire"});
    // The build was refused for lack of a date, so the button stays available. A successful build
    // disables it, as checked below.
    EXPECT_TRUE(ctl("CMD_REFRESH")->isEnabled());

    typeInBox("CTX_TYPE", QStringLiteral("a"));
    EXPECT_EQ(ctl<QLineEdit>("CTX_TYPE")->text(), QStringLiteral("A"));
    script->answer(ui::vbOK);
    typeInBox("CTX_TYPE", QStringLiteral("x"));
    EXPECT_EQ(script->texts().last(), QStringLiteral("Type A ou F attendu ..."));
    EXPECT_EQ(ctl<QLineEdit>("CTX_TYPE")->text(), QString());
    EXPECT_EQ(w->focusWidget(), ctl("CTX_TYPE"));
    typeInBox("CTX_DATINVENT", QStringLiteral("1/2/23"));
    EXPECT_EQ(ctl<QLineEdit>("CTX_DATINVENT")->text(), QStringLiteral("01/02/2023"));
    script->answer(ui::vbOK);
    typeInBox("CTX_DATINVENT", QStringLiteral("31/02/23"));
    EXPECT_EQ(script->texts().last(), QStringLiteral("Date erronée"));
    EXPECT_EQ(ctl<QLineEdit>("CTX_DATINVENT")->text(), QStringLiteral("31/02/23"));
    EXPECT_EQ(w->focusWidget(), ctl("CTX_DATINVENT"));
    // Three boxes in all: missing date, wrong type, impossible date. The good entries, "a" and
    // "1/2/23", were corrected silently to "A" and "01/02/2023".
    EXPECT_EQ(script->texts().size(), 3);

    buildFor(QStringLiteral("30/06/2024"));
    EXPECT_FALSE(ctl("CMD_REFRESH")->isEnabled());
    EXPECT_EQ(ctl<QLabel>("CTL_Infos")->text(), QStringLiteral("2 articles"));
    EXPECT_EQ(grid()->text(1, 1), QStringLiteral("A1"));
    EXPECT_EQ(grid()->text(1, 2), QStringLiteral("A2"));
    EXPECT_EQ(grid()->value(10, 2).toDouble(), -4);
    // Row and column only choose the cell whose colour is read. The active cell, where typing
    // goes, stays in the count column 8.
    grid()->setRow(2);
    grid()->setCol(10);
    EXPECT_EQ(grid()->foreColor(), QColor(Qt::red));
    EXPECT_EQ(grid()->activeCol(), 8);
    // The free fields without caption have no column.
    for (int c = 12; c <= 19; ++c) EXPECT_TRUE(grid()->colHidden(c)) << c;
}

// Types valid, cleared and invalid counts, then a key in a column that takes none. Only the count
// column may change, and what reaches the local table is the formatted text.
TEST_F(InventoryWindowTest, counts_are_typed_in_their_column_only_and_formatted) {
    start();
    article(QStringLiteral("A1"), 10);
    article(QStringLiteral("A2"), 5);
    openWindow();
    buildFor(QStringLiteral("30/06/2024"));
    typeCount(1, QStringLiteral("12,5{DOWN}"));
    EXPECT_EQ(grid()->text(8, 1), QStringLiteral("12,500"));
    typeCount(2, QStringLiteral("1234{UP}"));
    EXPECT_EQ(grid()->text(8, 2), QStringLiteral("1 234,000"));
    // Clearing a count leaves the cell empty instead of turning it into 0,000, which would be a
    // real count of zero.
    typeCount(1, QStringLiteral("{DEL}{DOWN}"));
    EXPECT_EQ(grid()->text(8, 1), QString());
    // Not a number: two beeps and the cell stays active.
    typeCount(1, QStringLiteral("douze{DOWN}"));
    EXPECT_EQ(script->beeps(), 2);
    EXPECT_EQ(grid()->activeRow(), 1);
    // The refused text has to be deleted first, since it holds the cell; 3 then replaces it and
    // the row can be left.
    typeCount(1, QStringLiteral("{DEL}3{DOWN}"));
    // A key in the label column goes to the count of the same row.
    grid()->setActiveCell(2, 2);
    ui::sendKeys(QStringLiteral("x"));
    settle();
    EXPECT_EQ(grid()->activeCol(), 8);
    EXPECT_EQ(grid()->activeRow(), 2);
    EXPECT_EQ(grid()->text(2, 2), QStringLiteral("Libellé A2"));
    // Stores what the grid still holds before the table is read. A2 keeps its 1 234,000: the x
    // moved the active cell without touching the count.
    grid()->saveChanges();
    EXPECT_EQ(sheetCounts(), (QStringList{"A1=3,000", "A2=1 234,000"}));
}

// Validates from the button and follows the sheet afterwards. The article leaves the list once
// inventoried and comes back only with the force box.
TEST_F(InventoryWindowTest, validation_from_the_window_rebuilds_and_frees_the_sheet) {
    start();
    article(QStringLiteral("A1"), 10);
    openWindow();
    buildFor(QStringLiteral("30/06/2024"));
    typeCount(1, QStringLiteral("7{DOWN}"));
    // Yes to both questions of the validation, queued before the click that raises them.
    script->answer(ui::vbYes).answer(ui::vbYes);
    w->click(QStringLiteral("CMD_Update"));
    settle();
    EXPECT_EQ(stockOf(QStringLiteral("A1")), 7);
    EXPECT_TRUE(ctl("CMD_REFRESH")->isEnabled());
    EXPECT_EQ(sheetCounts(), QStringList{});  // inventoried: no longer listed
    // Forced: listed again, in blue.
    ctl<QCheckBox>("BXK_Force")->click();
    settle();
    EXPECT_EQ(sheetCounts(), QStringList{"A1="});
    grid()->setRow(1);
    grid()->setCol(1);
    EXPECT_EQ(grid()->foreColor(), QColor(Qt::blue));
    // The force box refuses while a count is on the sheet.
    typeCount(1, QStringLiteral("8{DOWN}"));
    script->answer(ui::vbOK);
    ctl<QCheckBox>("BXK_Force")->click();
    settle();
    EXPECT_EQ(script->texts().last(), QStringLiteral("Votre saisie en cours n'a pas été enregistrée !! "));
    // The refusal protects the typed count: rebuilding would have replaced the sheet, so the 8 has
    // to be there still.
    EXPECT_EQ(sheetCounts(), QStringList{"A1=8,000"});
}

// Runs every way out of the window. Questions are put only when the sheet holds a count, and the
// window stays open if the user cancels or the save fails.
TEST_F(InventoryWindowTest, quitting_asks_only_while_counts_are_on_a_sheet_in_use) {
    const QString save = QStringLiteral("Votre saisie n'a pas été enregistrée !! \rDésirez-vous effectuer une sauvegarde avant de Quitter ??");
    const QString lost = QStringLiteral("Les données saisies vont être perdues !!! \rConfirmez encore ?");
    // build and count say how far the entry went, answers feeds the boxes in order and texts lists
    // the boxes expected. closed is the window's fate, saved the number of rows left in TSAVEINV,
    // and saveFails makes the database refuse the save.
    struct Case {
        const char* what;
        bool build, count;
        std::vector<int> answers;
        QStringList texts;
        bool closed;
        long long saved;
        bool saveFails = false;
    };
    // A No does not close at once: a second box warns of the loss, and its Cancel returns to the
    // entry. After a Yes the window closes only if the save worked; otherwise closing would lose
    // the count.
    const std::vector<Case> cases = {
        {"no sheet", false, false, {}, {}, true, 0},
        {"nothing counted", true, false, {}, {}, true, 0},
        {"Yes saves", true, true, {ui::vbYes}, {save}, true, 1},
        {"No then OK", true, true, {ui::vbNo, ui::vbOK}, {save, lost}, true, 0},
        {"No then Cancel", true, true, {ui::vbNo, ui::vbCancel}, {save, lost}, false, 0},
        {"Yes, the save fails", true, true, {ui::vbYes, ui::vbOK}, {save, "Sauvegarde de la saisie : Erreur du moteur de base de données : disque plein"}, false, 0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        article(QStringLiteral("A1"), 10);
        openWindow();
        if (c.build) buildFor(QStringLiteral("30/06/2024"));
        if (c.count) typeCount(1, QStringLiteral("4{DOWN}"));
        // The trigger refuses every insert in TSAVEINV, and its text "disque plein" ends up in the
        // message expected.
        if (c.saveFails)
            shell::DB_Stock.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TSAVEINV "
                                                   "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"));
        for (int a : c.answers) script->answer(a);
        w->click(QStringLiteral("Cmd_Quitter"));
        settle();
        EXPECT_EQ(script->texts(), c.texts);
        for (const ui::ShownBox& box : script->shown())
            if (!box.text.startsWith(QStringLiteral("Sauvegarde"))) EXPECT_EQ(box.title, kTitle);
        // existing() is tested first so that w is not touched when the form has gone. A form that
        // still exists but is hidden counts as closed.
        EXPECT_EQ(ui::forms().existing<FSAIINV>() != nullptr && w->isVisible(), !c.closed);
        EXPECT_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TSAVEINV")).num(), c.saved);
        // The same clean-up as in TearDown, done before nextCase() because start() runs again for
        // each case.
        script.reset();
        stock::resetStockTables();
        nextCase();
    }
}

// Checks both sides of the limit: 500 rows go straight to the export's question, while 501 get a
// warning first.
TEST_F(InventoryWindowTest, export_warns_over_500_rows_and_an_empty_sheet_prints_nothing) {
    start();
    openWindow();
    buildFor(QStringLiteral("30/06/2024"));
    w->click(QStringLiteral("Cmd_ToolBar"), 3);  // empty: nothing at all
    settle();
    EXPECT_TRUE(script->shown().empty());
    for (int rows : {500, 501}) {
        {
            // One transaction for all the inserts, in its own block so that it has ended before
            // the export is clicked.
            db::Transaction tx;
            shell::DB_Local.execute(QStringLiteral("DELETE FROM TMP_SAIINV"));
            for (int i = 0; i < rows; ++i)
                shell::DB_Local.execute(QStringLiteral("INSERT INTO TMP_SAIINV (Codart, MultiEmpl) VALUES (?, 0)"),
                                        {QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'))});
            tx.commit();
        }
        if (rows > 500) script->answer(ui::vbOK);
        // No to the export, so no workbook is made; only the boxes leading up to it are checked.
        script->answer(ui::vbNo);  // the export's own question
        w->click(QStringLiteral("Cmd_ToolBar"), 4);
        settle();
        QStringList expected;
        if (rows > 500)
            expected << QStringLiteral("Votre sélection comporte 501 lignes, il est possible que le système ne le supporte pas");
        expected << QStringLiteral("Confirmez-vous la création du fichier Excel ?");
        EXPECT_EQ(script->texts(), expected) << rows;
        // The boxes are compared as a complete list, so those of this round must not carry over
        // into the next.
        newScript();
    }
}

// A count saved earlier for the same date is offered during the build, and Yes puts it on the
// sheet.
TEST_F(InventoryWindowTest, a_saved_entry_is_offered_when_its_sheet_is_built) {
    start();
    article(QStringLiteral("A1"), 10);
    // The saved row matches A1's line by article, empty place, lot 0 and date. Its raw "6" comes
    // back in the window's format, as 6,000.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TSAVEINV (Codart, Allee, Poste, LOT, QTENEW, DATINV) "
                                           "VALUES ('A1', '', '', 0, '6', ?)"),
                            {db::Value(QDate(2024, 6, 30))});
    openWindow();
    script->answer(ui::vbYes);
    buildFor(QStringLiteral("30/06/2024"));
    EXPECT_EQ(script->texts(), QStringList{"Restaurer les saisies sauvegardées ???"});
    EXPECT_EQ(ctl<QLabel>("CTL_Infos")->text(), QStringLiteral("1 articles"));
    EXPECT_EQ(sheetCounts(), QStringList{"A1=6,000"});
    EXPECT_EQ(grid()->text(8, 1), QStringLiteral("6,000"));
    // Restored again by its button; another date has nothing.
    script->answer(ui::vbOK);
    ctl<QLineEdit>("CTX_DATINVENT")->setText(QStringLiteral("01/07/2024"));
    w->click(QStringLiteral("CMD_Restore"));
    EXPECT_EQ(script->texts().last(), QStringLiteral("Aucune saisie n'a été sauvegardée ..."));
}

// With read-only rights the user can still fill the local sheet, by typing or by import, but the
// stock, the movements and the saved entry must stay as they were.
TEST_F(InventoryWindowTest, a_read_only_profile_types_and_imports_but_writes_nothing_shared) {
    start();
    accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"),
                             accessctl::menuEntries(*menu));
    // Sets the access of this menu item to 1, which makes the window open as "(Lecture seule)".
    // The rights have to be applied before openWindow().
    shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = 1 WHERE TZMN_NOM = 'M_SAIINV'"));
    accessctl::Profil_Courant = QStringLiteral("LECTEUR");
    accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    article(QStringLiteral("A1"), 10);
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TSAVEINV (Codart, Allee, Poste, LOT, QTENEW, DATINV) "
                                           "VALUES ('A1', '', '', 0, '6', ?)"),
                            {db::Value(QDate(2024, 6, 30))});
    openWindow();
    EXPECT_TRUE(w->caption().contains(QStringLiteral("(Lecture seule)")));
    EXPECT_FALSE(ctl("CMD_Update")->isEnabled());
    EXPECT_FALSE(ctl("CMD_SaveInvent")->isEnabled());
    // Declines the saved entry, so the sheet starts blank and the 6 in TSAVEINV can later be
    // checked as untouched.
    script->answer(ui::vbNo);
    buildFor(QStringLiteral("30/06/2024"));
    typeCount(1, QStringLiteral("7{DOWN}"));
    // The file to import, placed in the temporary program folder. Its 9 has to replace the 7 just
    // typed.
    sheet::writeXlsx(programDir.file(QStringLiteral("Artilst0_Inventaire.xls")), QStringLiteral("F"),
                     {{QStringLiteral("Code"), QStringLiteral("QTEINV")}, {QStringLiteral("A1"), 9.0}});
    script->answer(ui::vbNo).answer(ui::vbOK);
    w->click(QStringLiteral("cmd_InsExcel"));
    settle();
    EXPECT_EQ(sheetCounts(), QStringList{"A1=9,000"});
    // Each way of writing the stock or the saved entry does nothing.
    w->click(QStringLiteral("CMD_Update"));
    w->click(QStringLiteral("CMD_SaveInvent"));
    // Calls the handlers directly as well, since clicks on disabled buttons would not show that
    // the handlers themselves refuse to write.
    w->CMD_Update_Click();
    EXPECT_FALSE(w->CMD_SaveInvent_Click());
    settle();
    EXPECT_EQ(stockOf(QStringLiteral("A1")), 10);
    EXPECT_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TMVTS")).num(), 0);
    EXPECT_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT QTENEW FROM TSAVEINV")).str(), QStringLiteral("6"));
    // Quitting offers no save, only the loss.
    script->answer(ui::vbOK);
    w->click(QStringLiteral("Cmd_Quitter"));
    settle();
    EXPECT_EQ(script->texts().last(), QStringLiteral("Les données saisies vont être perdues !!! \rConfirmez encore ?"));
    // The saved row is still the only one: quitting neither added an entry nor removed the
    // existing one.
    EXPECT_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TSAVEINV")).num(), 1);
}

// Clearing takes two confirmations. The first round stops at the second box and keeps both counts;
// the second goes through and leaves the lines in place with empty counts.
TEST_F(InventoryWindowTest, clearing_asks_twice_and_empties_every_count) {
    start();
    article(QStringLiteral("A1"), 10);
    article(QStringLiteral("A2"), 5);
    openWindow();
    buildFor(QStringLiteral("30/06/2024"));
    typeCount(1, QStringLiteral("4{DOWN}"));
    typeCount(2, QStringLiteral("5{UP}"));
    const QString warn = QStringLiteral("Toute la colonne Qté comptée va être effacée. Confirmez vous?");
    script->answer(ui::vbOK).answer(ui::vbNo);
    w->click(QStringLiteral("Cmd_Annul"));
    EXPECT_EQ(sheetCounts(), (QStringList{"A1=4,000", "A2=5,000"}));
    script->answer(ui::vbOK).answer(ui::vbYes);
    w->click(QStringLiteral("Cmd_Annul"));
    settle();
    EXPECT_EQ(sheetCounts(), (QStringList{"A1=", "A2="}));
    EXPECT_EQ(grid()->text(8, 1), QString());
    // Both boxes appear in each round, so a refusal is not remembered for the next attempt.
    EXPECT_EQ(script->texts(), (QStringList{warn, "Confirmez encore !", warn, "Confirmez encore !"}));
}

// With two sites the build is refused until one is chosen, and then lists only that site's places.
TEST_F(InventoryWindowTest, with_sites_the_site_is_asked_and_its_rows_listed) {
    start(suite::SuiteOptions::severalSites(2));
    article(QStringLiteral("A1"), 10);
    const auto sites = shell::DB_Stock.rows(QStringLiteral("SELECT TSITE_CODE FROM TSITE ORDER BY 1"));
    ASSERT_EQ(sites.size(), 2u);
    // One place per site for the same article: position 0 holds 3 at the first site, position 1
    // holds 4 at the second.
    for (int i = 0; i < 2; ++i)
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, "
                                               "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES ('A1', ?, 'X', ?, 0, ?)"),
                                {sites[i][0], QString::number(i), 3 + i});
    openWindow();
    EXPECT_FALSE(ctl("DBC_SITE")->isHidden());
    script->answer(ui::vbOK);
    buildFor(QStringLiteral("30/06/2024"));
    EXPECT_EQ(script->texts(), QStringList{"Choix du site obligatoire"});
    EXPECT_TRUE(ctl("CMD_REFRESH")->isEnabled());
    // Index 1 is the second entry, so the row expected is position 1 with 3 + 1 = 4.
    ctl<ui::BoundComboBox>("DBC_SITE")->setCurrentIndex(1);
    buildFor(QStringLiteral("30/06/2024"));
    EXPECT_EQ(grid()->text(5, 1), QStringLiteral("1"));
    EXPECT_EQ(grid()->value(10, 1).toDouble(), 4);
    // A single line for A1 shows that the place of the other site was left out.
    EXPECT_EQ(sheetCounts(), QStringList{"A1="});
}

}  // namespace
