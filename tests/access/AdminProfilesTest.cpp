// The administration window: profiles created and deleted, and the
// passwords of a profile added, changed and deleted.

#include "AdminFixture.h"

#include "platform/ui/Hourglass.h"

#include <QLineEdit>
#include <QTableView>

using namespace accessctl;
using accesstest::AdminTest;

namespace {

// Lists the entry names in the order menuEntries gives them. addProfile passes the same call to
// createProfile, so expected and written rights come from one source.
QStringList menuNames(const ui::Form& main) {
    QStringList out;
    for (const MenuEntry& e : menuEntries(main)) out << e.name;
    return out;
}

}  // namespace

TEST_F(AdminTest, a_new_profile_gets_the_initial_password_and_full_rights_in_menu_order) {
    openAdmin();
    EXPECT_EQ(admin->caption(), QStringLiteral("Initialisation des mots de passe"));  // no profile: no suffix
    ui::Script script;
    watch(script);
    createThroughWindow(script, QStringLiteral("Dupont"));
    // Exactly one box, the name prompt: a successful creation shows no message of its own.
    EXPECT_TRUE(script.shown().size() == 1 && script.shown()[0] == ui::ShownBox::input(QStringLiteral("Nom du profil")));

    ASSERT_EQ(rowsOf("TZPR", QStringLiteral("Dupont")), 1);
    // The query has no WHERE, so it also proves that no other profile row exists. The note of a
    // new password is a single space, not an empty string.
    EXPECT_EQ(strings(QStringLiteral("SELECT TZPR_PROFIL || '|' || TZPR_NOTE FROM TZPR")), QStringList{"Dupont| "});
    // The row was stored as "Dupont" and is looked up as "DUPONT" with a plain = in SQL, so this
    // passes only if the profile column compares without regard to case.
    EXPECT_TRUE(holds(QStringLiteral("DUPONT"), QStringLiteral("QUOR")));
    // count returns the first value of whatever query it gets, here the stored TZPR_MDP itself.
    // Rows in the hashed form keep it below -1.
    EXPECT_LT(count(QStringLiteral("SELECT TZPR_MDP FROM TZPR")), -1);  // no code to decode
    // One right per named item, in the order of the menu, none for the separators.
    const QStringList written = strings(QStringLiteral("SELECT TZMN_NOM FROM TZMN WHERE TZMN_PROFIL = ? ORDER BY rowid"),
                                        {QStringLiteral("Dupont")});
    // Ordering by rowid gives the order of insertion, so the comparison covers the sequence of the
    // rights as well as their names.
    EXPECT_EQ(written, menuNames(*menu));
    EXPECT_EQ(written.first(), QStringLiteral("M_STOCK"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TZMN WHERE TZMN_ACCES <> 2")), 0);
    EXPECT_EQ(column(grid("DBG_PRF"), 1), QStringList{"Dupont"});
    EXPECT_EQ(admin->profileShown(), QStringLiteral("Dupont"));
    EXPECT_EQ(column(grid("DBG_MDP"), 1), QStringList{"****"});

    {
        // The first click is cancelled and the second gives the stored name in other case. Three
        // texts are expected: two prompts and one refusal. The refusal must come before any right
        // is inserted, or the TZMN count would grow.
        SCOPED_TRACE("cancel and an existing name create nothing");
        ui::Script again;
        watch(again);
        again.cancelInput();
        admin->click(QStringLiteral("Cmd_ADD"));
        again.answerInput(QStringLiteral("DUPONT")).answer(ui::vbOK);
        admin->click(QStringLiteral("Cmd_ADD"));
        settle();
        EXPECT_EQ(again.texts(), QStringList({"Nom du profil", "Nom du profil", "Ce profil existe déjà !"}));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TZPR")), 1);
        EXPECT_EQ(rowsOf("TZMN", QStringLiteral("Dupont")), written.size());
    }
}

TEST_F(AdminTest, the_initial_password_comes_from_the_settings_file) {
    openAdmin();
    struct Case {
        const char* settings;
        const char* word;  // nullptr: refused
    };
    // Each case is traced through one creation: "zorg" is put in upper case, of two lines EFGH
    // wins, and QUOR is the word used when no MDPINIT was read. AB1 is refused because it is not
    // four letters.
    const Case cases[] = {
        {"MDPINIT=zorg\n", "ZORG"},
        {"MDPINIT =ABCD\nMDPINIT=EFGH\n", "EFGH"},  // the last line counts
        {"SITE=1\n\nMDPINIT=ABCD\n", "QUOR"},       // after an empty line nothing is read
        {"MDPINIT=AB1\n", nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // The settings change while the window is already open, so each creation has to use the
        // content of that moment and not a value kept from the opening.
        writeSettings(QString::fromLatin1(c.settings));
        // P1 to P4: a fresh name for each case, so that none meets the refusal of an existing
        // profile.
        const QString name = QStringLiteral("P%1").arg(++n);
        ui::Script script;
        watch(script);
        script.answerInput(name);
        // Only the refused case gets an answer for a second box. In the others a message box would
        // find no answer and fail the test through watch.
        if (!c.word) script.answer(ui::vbOK);
        admin->click(QStringLiteral("Cmd_ADD"));
        settle();
        if (c.word) {
            EXPECT_TRUE(holds(name, QString::fromLatin1(c.word)));
        } else {
            // The size is asserted first because texts()[1] is read next; without the second box
            // that index would be out of range.
            ASSERT_EQ(script.texts().size(), 2) << script.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(script.texts()[1].startsWith(QStringLiteral("Création d'un profil: ")));
            // The sum is 0 only if both tables are empty for this name, so a refused password
            // leaves neither a password row nor rights behind.
            EXPECT_EQ(rowsOf("TZPR", name) + rowsOf("TZMN", name), 0);
            // The refusal path must also put the normal cursor back.
            EXPECT_FALSE(ui::hourglassShown());
        }
    }
}

TEST_F(AdminTest, passwords_are_added_masked_changed_and_the_last_one_kept) {
    // The profile is written before the window opens, so the grids find it when they are first
    // filled.
    addProfile(QStringLiteral("DUPONT"), QStringLiteral("QUOR"));
    openAdmin();
    ui::Grid* g = grid("DBG_MDP");
    ASSERT_EQ(g->maxRows(), 1);

    // Enter in the note of the last row opens a new row; six lower-case letters keep their first four.
    typeIn(g, 2, 1, QStringLiteral("{ENTER}"));
    ASSERT_EQ(g->maxRows(), 2);
    EXPECT_EQ(g->activeRow(), 2);
    // No Enter here: the cell stays in edit mode so that its editor can be looked at before the
    // typing goes on.
    typeIn(g, 1, 2, QStringLiteral("abc"));
    // The cell editor is a child of the grid's viewport. Hidden line edits are skipped, and the
    // visible one is the editor in use.
    QLineEdit* editor = nullptr;
    for (QLineEdit* line : g->view()->viewport()->findChildren<QLineEdit*>())
        if (line->isVisible()) editor = line;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->echoMode(), QLineEdit::Password);  // typed as asterisks too
    // Together with the letters already typed the cell receives "abcdef", kept as ABCD. Tab moves
    // on to the note, and Enter there writes the row.
    ui::sendKeys(QStringLiteral("def{TAB}second{ENTER}"));
    settle();
    EXPECT_EQ(rowsOf("TZPR", QStringLiteral("DUPONT")), 2);
    EXPECT_TRUE(holds(QStringLiteral("DUPONT"), QStringLiteral("ABCD")));
    // Only the first two rows are compared, since Enter in the note of the last row opens a
    // further, empty one.
    EXPECT_EQ(column(g, 1).mid(0, 2), QStringList({"****", "****"}));
    // In descending order of TZPR_MDP the first password comes before the added one, so a later
    // row holds a lower number.
    EXPECT_EQ(strings(QStringLiteral("SELECT TZPR_NOTE FROM TZPR ORDER BY TZPR_MDP DESC")), QStringList({" ", "second"}));

    {
        SCOPED_TRACE("refusals keep the cell");
        ui::Script script;
        watch(script);
        // One OK for each refusal: "ab1" breaks the rule of four letters, and "abcd" becomes ABCD,
        // which row 2 already holds. The stored QUOR must survive both.
        script.answer(ui::vbOK).answer(ui::vbOK);
        typeIn(g, 1, 1, QStringLiteral("ab1{ENTER}"));
        EXPECT_EQ(g->activeCol(), 1);
        typeIn(g, 1, 1, QStringLiteral("abcd{ENTER}"));  // held by the other row
        EXPECT_EQ(script.texts(), QStringList({"4 lettres majuscules pour le mot de passe !",
                                               "Ce mot de passe existe déjà pour ce profil !"}));
        EXPECT_EQ(g->text(1, 1), QStringLiteral("****"));
        EXPECT_TRUE(holds(QStringLiteral("DUPONT"), QStringLiteral("QUOR")));
    }
    {
        SCOPED_TRACE("an older row typed over is rewritten in the one-way form");
        // Turns the first row back into the older form, a code and no hash. Its note of one space
        // picks it out, as the added row has the note "second".
        shell::DB_Stock.execute(QStringLiteral("UPDATE TZPR SET TZPR_MDP = ?, TZPR_HASH = '' WHERE TZPR_NOTE = ' '"),
                                {Code_MDP(QStringLiteral("QUOR"))});
        typeIn(grid("DBG_PRF"), 1, 1, QStringLiteral("{ENTER}"));  // the profile read again
        g = grid("DBG_MDP");
        // The changed TZPR_MDP may alter the order of the rows, so the older one is found by its
        // note in column 2 and not by a fixed row number.
        const int older = g->text(2, 1) == QLatin1String(" ") ? 1 : 2;
        typeIn(g, 1, older, QStringLiteral("wxyz{ENTER}"));
        // Both marks of the older form must be gone from the table. The row count further down
        // shows that the row was rewritten in place and not added again.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TZPR WHERE TZPR_MDP >= -1 OR TZPR_HASH = ''")), 0);
        EXPECT_TRUE(holds(QStringLiteral("DUPONT"), QStringLiteral("WXYZ")));
        EXPECT_FALSE(holds(QStringLiteral("DUPONT"), QStringLiteral("QUOR")));
        EXPECT_EQ(rowsOf("TZPR", QStringLiteral("DUPONT")), 2);
    }
    {
        SCOPED_TRACE("delete one row, then the last one is refused");
        ui::Script script;
        watch(script);
        // A single answer for the whole block: deleting one of two rows asks nothing, and only the
        // attempt on the last row shows a box.
        script.answer(ui::vbOK);
        g->selectBlock(-1, 2, -1, 2);
        typeIn(g, 1, 2, QStringLiteral("{DEL}"));
        // typeIn moves the active cell before it sends its keys. Here the block is selected again
        // and the key sent directly, so nothing moves the cell in between.
        g->selectBlock(-1, 2, -1, 2);
        g->setFocus();
        ui::sendKeys(QStringLiteral("{DEL}"));
        settle();
        EXPECT_EQ(rowsOf("TZPR", QStringLiteral("DUPONT")), 1);
        EXPECT_EQ(g->maxRows(), 1);
        g->selectBlock(-1, 1, -1, 1);
        g->setFocus();
        ui::sendKeys(QStringLiteral("{DEL}"));
        settle();
        EXPECT_EQ(script.texts(), QStringList{"Il doit rester au moins 1 mot de passe pour ce profil !"});
        EXPECT_EQ(rowsOf("TZPR", QStringLiteral("DUPONT")), 1);
    }
}

TEST_F(AdminTest, an_empty_new_row_is_never_written) {
    addProfile(QStringLiteral("DUPONT"), QStringLiteral("QUOR"));
    openAdmin();
    ui::Grid* g = grid("DBG_MDP");
    typeIn(g, 2, 1, QStringLiteral("{ENTER}"));
    ASSERT_EQ(g->maxRows(), 2);
    // Only the note is filled in. Enter would normally open another row, but without a password
    // neither the active row nor the row count may change.
    typeIn(g, 2, 2, QStringLiteral("note{ENTER}"));  // down from a row without password: refused
    EXPECT_EQ(g->activeRow(), 2);
    EXPECT_EQ(g->maxRows(), 2);
    g->setFocus();
    ui::sendKeys(QStringLiteral("{UP}"));  // up from the last row: the row goes
    settle();
    EXPECT_EQ(g->maxRows(), 1);
    EXPECT_EQ(rowsOf("TZPR", QStringLiteral("DUPONT")), 1);
}

TEST_F(AdminTest, deleting_a_profile_removes_all_its_rows_after_confirmation) {
    addProfile(QStringLiteral("DUPONT"), QStringLiteral("QUOR"));
    addProfile(QStringLiteral("MARTIN"), QStringLiteral("ABCD"));
    // Creating a profile writes no field rights, so one is inserted for each profile. Otherwise
    // the check that DUPONT's are deleted would prove nothing, and the one that MARTIN's remain
    // would fail.
    for (const char* p : {"DUPONT", "MARTIN"})
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TZCH (TZCH_PROFIL, TZCH_FRMNOM, TZCH_CHPNOM, TZCH_Acces, "
                                               "TZCH_CHPTAG) VALUES (?, 'FARTI0', 'CTX_X', 0, 'X')"),
                                {QString::fromLatin1(p)});
    openAdmin();
    ui::Grid* list = grid("DBG_PRF");
    ASSERT_EQ(column(list, 1), QStringList({"DUPONT", "MARTIN"}));

    ui::Script script;

    watch(script);
    // The first Delete is answered No and must leave the rows alone; the second, answered Yes,
    // removes them. Both show the same question.
    script.answer(ui::vbNo).answer(ui::vbYes);
    typeIn(list, 1, 1, QStringLiteral("{DEL}"));
    EXPECT_EQ(rowsOf("TZPR", QStringLiteral("DUPONT")), 1);
    typeIn(list, 1, 1, QStringLiteral("{DEL}"));
    EXPECT_EQ(script.texts(), QStringList({"Confirmez-vous la suppression du profil DUPONT",
                                           "Confirmez-vous la suppression du profil DUPONT"}));
    for (const char* table : {"TZPR", "TZMN", "TZCH"}) {
        EXPECT_EQ(rowsOf(table, QStringLiteral("DUPONT")), 0) << table;
        EXPECT_GT(rowsOf(table, QStringLiteral("MARTIN")), 0) << table;
    }
    EXPECT_EQ(column(list, 1), QStringList{"MARTIN"});
    // With the shown profile gone, the window moves on to the one that remains.
    EXPECT_EQ(admin->profileShown(), QStringLiteral("MARTIN"));

    // The last profile gone, the other grids are empty too.
    ui::Script last;
    watch(last);
    last.answer(ui::vbYes);
    typeIn(list, 1, 1, QStringLiteral("{DEL}"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TZPR")), 0);
    EXPECT_EQ(list->maxRows(), 0);
    EXPECT_EQ(grid("DBG_MDP")->maxRows(), 0);
    EXPECT_EQ(grid("DBG_AUT")->maxRows(), 0);
}

TEST_F(AdminTest, a_profile_name_with_a_quote_is_created_selected_and_deleted) {
    addProfile(QStringLiteral("AAA"), QStringLiteral("ABCD"));
    openAdmin();
    ui::Script script;
    watch(script);
    createThroughWindow(script, QStringLiteral("D'Artagnan"));
    ui::Grid* list = grid("DBG_PRF");
    ASSERT_EQ(column(list, 1), QStringList({"AAA", "D'Artagnan"}));
    // Making the cell active is not the user's click, so the click signal is emitted as well to
    // have the window show the profile.
    list->setActiveCell(1, 2);
    emit list->click(1, 2);
    settle();
    EXPECT_EQ(admin->profileShown(), QStringLiteral("D'Artagnan"));
    EXPECT_EQ(column(grid("DBG_MDP"), 1), QStringList{"****"});
    EXPECT_EQ(grid("DBG_AUT")->maxRows(), rowsOf("TZMN", QStringLiteral("D'Artagnan")));
    // Guards the comparison above, which would also hold if both sides were 0.
    EXPECT_GT(grid("DBG_AUT")->maxRows(), 0);

    script.answer(ui::vbYes);
    typeIn(list, 1, 2, QStringLiteral("{DEL}"));
    for (const char* table : {"TZPR", "TZMN"}) EXPECT_EQ(rowsOf(table, QStringLiteral("D'Artagnan")), 0) << table;
    EXPECT_EQ(rowsOf("TZPR", QStringLiteral("AAA")), 1);
    EXPECT_EQ(column(list, 1), QStringList{"AAA"});
}

TEST_F(AdminTest, edits_not_yet_written_are_kept_when_another_profile_is_shown) {
    addProfile(QStringLiteral("AAA"), QStringLiteral("QUOR"));
    addProfile(QStringLiteral("BBB"), QStringLiteral("ABCD"));
    openAdmin();
    ASSERT_EQ(admin->profileShown(), QStringLiteral("AAA"));
    ui::Grid* g = grid("DBG_MDP");
    // The note and the password are typed without Enter, and edit mode is then ended by code, so
    // both edits are still pending when the other profile is clicked.
    typeIn(g, 2, 1, QStringLiteral("ma note"));
    g->setEditMode(false);
    typeIn(g, 1, 1, QStringLiteral("wxyz"));
    g->setEditMode(false);
    ui::Grid* tree = grid("DBG_AUT");
    typeIn(tree, 2, 3, QStringLiteral("7"));  // not an access: dropped
    tree->setEditMode(false);

    grid("DBG_PRF")->setActiveCell(1, 2);
    emit grid("DBG_PRF")->click(1, 2);
    settle();
    EXPECT_EQ(admin->profileShown(), QStringLiteral("BBB"));
    EXPECT_EQ(strings(QStringLiteral("SELECT TZPR_NOTE FROM TZPR WHERE TZPR_PROFIL = 'AAA'")), QStringList{"ma note"});
    EXPECT_TRUE(holds(QStringLiteral("AAA"), QStringLiteral("WXYZ")));
    // Still one row: the pending password replaced QUOR in place.
    EXPECT_EQ(rowsOf("TZPR", QStringLiteral("AAA")), 1);
    // The 7 is dropped without a message. No script is set up in this test, so a box would reach
    // the fixture's own script and fail it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TZMN WHERE TZMN_ACCES <> 2")), 0);
}
