// The families window opened from its menu item: a new family with its
// segments saved together, a refused save writing nothing, deleting a
// family, quitting with pending edits, a quoted code, and a read-only profile.

#include "MainWindowFixture.h"
#include "ReadOnlyProfile.h"

#include "platform/ui/Grid.h"
#include "platform/ui/KeySender.h"
#include "platform/ui/MsgBox.h"
#include "settings/FFAM.h"

#include <QLineEdit>

namespace {

// The tests drive the families window as a user would: a menu click opens it, keys and button
// clicks edit a family and its segment rows, and the tables are then read back through families
// and segments to see what was written. Each test calls start first, which starts the program and
// then installs the script that answers message boxes. Rows that the window should find are
// inserted before open. Answers are queued before the click that raises the box.
QStringList families() {
    QStringList out;
    for (const auto& r : shell::DB_Stock.rows(QStringLiteral("SELECT TFAM_CODE, TFAM_LIBELLE FROM TFAM ORDER BY 1")))
        out << r[0].str() + QLatin1Char('=') + r[1].str();
    return out;
}

// Gives one string per segment with its six columns joined by bars, such as F'1|1|Diamètre|C|0|0,
// sorted by family and then by order, so a whole table compares with a list.
QStringList segments() {
    QStringList out;
    for (const auto& r : shell::DB_Stock.rows(QStringLiteral(
             "SELECT TFAM_DETAIL_CODE, TFAM_DETAIL_NUMSEQ, TFAM_DETAIL_TITRE, TFAM_DETAIL_TYPE, TFAM_DETAIL_LONG, "
             "TFAM_DETAIL_NBRDEC FROM TFAM_DETAIL ORDER BY 1, 2"))) {
        QStringList cells;
        for (const auto& v : r) cells << v.str();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Writes straight to the table, past the window. The values are bound, so a quote in a code needs
// no doubling.
void family(const QString& code, const QString& label) {
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TFAM (TFAM_CODE, TFAM_LIBELLE, TFAM_MODSAI) VALUES (?, ?, 0)"), {code, label});
}

// The insert names no columns, so the six values must follow the column order of TFAM_DETAIL.
void segment(const QString& code, int order, const QString& title) {
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TFAM_DETAIL VALUES (?, ?, ?, 'C', 2, 0)"), {code, order, title});
}

}  // namespace

class FamiliesWindow : public MainWindowTest {
protected:
    // Held by pointer because it is made only after the program has started and must go before the
    // base class tears down.
    std::unique_ptr<ui::Script> script;

    void SetUp() override {
        MainWindowTest::SetUp();
        // Registered under its name so that the menu item can open the window.
        shell::registerWindowOpener(QStringLiteral("FFAM"), []() -> ui::Form& { return ui::form<settings::FFAM>(); });
    }
    void TearDown() override {
        script.reset();
        MainWindowTest::TearDown();
    }
    void start() {
        startProgram();
        script = std::make_unique<ui::Script>();
        // Turns a failure reported by the script into a failed test without stopping it at that
        // point.
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }
    settings::FFAM& open() {
        menu->click(QStringLiteral("M_FAM"));
        settle();
        // existing only looks for an open window and gives null if there is none, so this shows
        // that the menu click really opened it.
        auto* f = ui::forms().existing<settings::FFAM>();
        EXPECT_NE(f, nullptr);
        return *f;
    }
    static void typeIn(QLineEdit* box, const QString& text) {
        box->setFocus();
        // With everything selected, the keys replace the old text instead of adding to it.
        box->selectAll();
        ui::sendKeys(text);
        settle();
    }
    static ui::Grid* grid(ui::Form& f) { return f.control<ui::Grid>(QStringLiteral("DBG_DETAIL")); }
    void segmentTitle(ui::Form& f, int row, const QString& title) {
        ui::Grid* g = grid(f);
        g->setFocus();
        settle();
        // A row past the end is appended first; a shorter row number leaves the grid's size alone.
        if (g->maxRows() < row) g->setMaxRows(row);
        // Column 3 is the title. The TAB sent next leaves the cell, which ends its edit.
        g->setActiveCell(3, row);
        ui::sendKeys(title + QStringLiteral("{TAB}"));
        settle();
    }
};

TEST_F(FamiliesWindow, a_new_family_and_its_segments_are_saved_together_with_their_defaults) {
    start();
    settings::FFAM& f = open();
    EXPECT_TRUE(f.caption().startsWith(QStringLiteral("Gestion des familles (composition des codes articles)")));
    f.click(QStringLiteral("Cmd_ADD"));
    // The quote in the code checks that the window can save the family and read it back with such
    // a key.
    typeIn(f.control<QLineEdit>(QStringLiteral("CTX_CODE")), QStringLiteral("F'1"));
    typeIn(f.control<QLineEdit>(QStringLiteral("CTX_LIBELLE")), QStringLiteral("Vis"));
    segmentTitle(f, 1, QStringLiteral("Diamètre"));
    ui::Grid* g = grid(f);
    // Only the title was typed. The code, the order 1 and the type C were filled in by the window.
    EXPECT_EQ(g->text(1, 1), QStringLiteral("F'1"));
    EXPECT_EQ(g->text(2, 1), QStringLiteral("1"));
    EXPECT_EQ(g->text(4, 1), QStringLiteral("C"));
    segmentTitle(f, 2, QStringLiteral("Longueur"));
    // A row appended and left empty upwards goes; one left from a filled cell stays.
    g->setActiveCell(6, 2);
    // ENTER in the sixth column of the last row appends row 3, which the next steps leave empty.
    ui::sendKeys(QStringLiteral("{ENTER}"));
    settle();
    ASSERT_EQ(g->maxRows(), 3);
    g->setActiveCell(3, 3);
    ui::sendKeys(QStringLiteral("{UP}"));
    settle();
    EXPECT_EQ(g->maxRows(), 2);
    f.control<QLineEdit>(QStringLiteral("CTX_LIBELLE"))->setFocus();
    ui::sendKeys(QStringLiteral("{F10}"));
    settle();
    EXPECT_EQ(families(), QStringList({QStringLiteral("F'1=Vis")}));
    // Length and decimals were not typed either and are stored as 0.
    EXPECT_EQ(segments(), QStringList({QStringLiteral("F'1|1|Diamètre|C|0|0"), QStringLiteral("F'1|2|Longueur|C|0|0")}));
    EXPECT_EQ(g->maxRows(), 2);  // read back for the quoted code
    f.click(QStringLiteral("Cmd_Quitter"));
    // No box in the whole test also means that quitting found no pending edit after F10.
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(FamiliesWindow, a_refused_save_writes_neither_the_family_nor_its_segments) {
    start();
    family(QStringLiteral("A"), QStringLiteral("Axes"));
    segment(QStringLiteral("A"), 1, QStringLiteral("Diamètre"));
    // Taken before the window opens, to compare with the tables after the refused save.
    const QStringList famBefore = families(), segBefore = segments();
    settings::FFAM& f = open();
    typeIn(f.control<QLineEdit>(QStringLiteral("CTX_LIBELLE")), QStringLiteral("Axes changés"));
    segmentTitle(f, 2, QStringLiteral("Longueur"));
    // Two changes are now pending: a valid new label and a segment that repeats order 1 of family
    // A. The save must fail on the segment and leave the label unwritten too.
    grid(f)->setText(2, 2, QStringLiteral("1"));  // the order of the first segment again
    // The cell was set from code and not typed, so the row is marked as changed by hand.
    grid(f)->markRowChanged(2);
    script->answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_Update"));
    EXPECT_TRUE(script->texts().last().startsWith(QStringLiteral("Cmd_Update Err. "))) << script->texts().last().toStdString();
    EXPECT_EQ(families(), famBefore);
    EXPECT_EQ(segments(), segBefore);
    EXPECT_EQ(f.control<QLineEdit>(QStringLiteral("CTX_LIBELLE"))->text(), QStringLiteral("Axes changés"));  // still in edit

    // Pending edits keep the window open.
    script->answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_Quitter"));
    EXPECT_EQ(script->texts().last(), QStringLiteral("Enregistrez ou annulez d'abord votre saisie"));
    f.click(QStringLiteral("Cmd_Annul"));
    // Cancelling drops the appended row and leaves the one stored segment. The next quit then
    // closes the window without a question.
    EXPECT_EQ(grid(f)->maxRows(), 1);
    f.click(QStringLiteral("Cmd_Quitter"));
    EXPECT_EQ(ui::forms().existing<settings::FFAM>(), nullptr);
}

TEST_F(FamiliesWindow, deleting_a_family_keeps_its_segments_and_shows_the_last_family) {
    start();
    family(QStringLiteral("A"), QStringLiteral("Axes"));
    family(QStringLiteral("B"), QStringLiteral("Bagues"));
    family(QStringLiteral("C"), QStringLiteral("Capots"));
    segment(QStringLiteral("A"), 1, QStringLiteral("Diamètre"));
    segment(QStringLiteral("C"), 1, QStringLiteral("Couleur"));
    settings::FFAM& f = open();
    EXPECT_EQ(f.control<QLineEdit>(QStringLiteral("CTX_CODE"))->text(), QStringLiteral("A"));
    // Answering No must leave all three families; only the second round, with Yes, deletes A.
    script->answer(ui::vbNo);
    f.click(QStringLiteral("Cmd_Delete"));
    EXPECT_EQ(families().size(), 3);
    script->answer(ui::vbYes);
    f.click(QStringLiteral("Cmd_Delete"));
    EXPECT_EQ(families(), QStringList({QStringLiteral("B=Bagues"), QStringLiteral("C=Capots")}));
    // Both segments remain, including the one of the deleted family A.
    EXPECT_EQ(segments().size(), 2);
    // The window goes to C, the last family, and not to B, which followed A. The grid changes with
    // it and shows C's segment.
    EXPECT_EQ(f.control<QLineEdit>(QStringLiteral("CTX_CODE"))->text(), QStringLiteral("C"));
    EXPECT_EQ(grid(f)->text(3, 1), QStringLiteral("Couleur"));
    EXPECT_EQ(script->texts().last(), QStringLiteral("Confirmez-vous la suppression de la famille ?"));
    f.click(QStringLiteral("Cmd_Quitter"));
}

TEST_F(FamiliesWindow, a_read_only_profile_writes_nothing) {
    start();
    family(QStringLiteral("A"), QStringLiteral("Axes"));
    // The profile is given the menu item, so the window still opens, but without the right to
    // write.
    testsupport::logInReadOnly(*menu, {QStringLiteral("M_FAM")});
    settings::FFAM& f = open();
    EXPECT_TRUE(f.caption().contains(ui::kReadOnlyCaption));
    for (const char* b : {"Cmd_ADD", "Cmd_Delete", "Cmd_Update"}) {
        EXPECT_FALSE(f.control<QWidget>(QString::fromLatin1(b))->isEnabled()) << b;
        // Clicked even though it is disabled, to show that the click changes nothing and raises no
        // box.
        f.click(QString::fromLatin1(b));
    }
    segmentTitle(f, 1, QStringLiteral("Diamètre"));
    // F10 saves without the button, so it has to be barred separately.
    ui::sendKeys(QStringLiteral("{F10}"));
    settle();
    f.click(QStringLiteral("Cmd_Annul"));
    f.click(QStringLiteral("Cmd_Quitter"));
    EXPECT_EQ(families(), QStringList({QStringLiteral("A=Axes")}));
    EXPECT_TRUE(segments().isEmpty());
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
}
