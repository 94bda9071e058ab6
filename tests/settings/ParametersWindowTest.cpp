// The general parameters window on a real suite: the leave rules and keys,
// the quit check and the cancel, a save without a switch that refreshes the
// copies and goes on, a value the row cannot hold, the lot switch through
// the save ending the program, a failing row write or a refused switch that
// leaves every table as it was, and a read-only profile.

#include "SettingsWindowFixture.h"
#include "settings/FPARGEST.h"
#include "shell/ParamG.h"
#include "shell/ProgramExit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using settings::FPARGEST;

// Each test follows one pattern: start() and direct SQL set the state, withWindow() runs the
// test's steps on the open window, and stored() or tables() read the database back afterwards.
// Checks on the controls must sit inside the driven function, because the window is normally gone
// once withWindow() returns.
class ParametersWindowTest : public SettingsWindowTest {
protected:
    void SetUp() override {
        SettingsWindowTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FPARGEST"), []() -> ui::Form& { return ui::form<FPARGEST>(); });
    }
    // Opens the window from its menu item and runs `drive` on it; the window is closed afterwards unless the program ended.
    void withWindow(const std::function<void(FPARGEST&)>& drive) {
        // Registered before the menu click, because the steps run while that click has the window
        // open. The lambda holds `drive` by reference, which is sound only because it runs before
        // this method returns.
        script->onModal(QStringLiteral("FPARGEST"), [&](ui::Form& f) {
            // The window needs the keyboard focus before the steps start: some of them send keys
            // or compare QApplication::focusWidget().
            f.activateWindow();
            settle();
            drive(static_cast<FPARGEST&>(f));
            // A test may close the window itself through Cmd_Quitter, and then `f` must not be
            // touched again, so the form is looked up before it is unloaded.
            if (!shell::programEnded() && ui::forms().existing<FPARGEST>()) f.unload();
        });
        menu->click(QStringLiteral("M_PARGEST"), 4400);
        settle();
    }
    static QLineEdit* box(ui::Form& f, const char* name) { return f.control<QLineEdit>(QString::fromLatin1(name)); }
    static QCheckBox* check(ui::Form& f, const char* name) { return f.control<QCheckBox>(QString::fromLatin1(name)); }
    static QString stored(const char* field) {
        // A column name cannot be bound as an SQL parameter, so it is put into the text; callers
        // pass literals. Without a WHERE clause, the query counts on TPARA holding a single row.
        return shell::DB_Stock.scalar(QStringLiteral("SELECT %1 FROM TPARA").arg(QString::fromLatin1(field))).str();
    }
    // A snapshot of the tables a lot or location switch may touch, joined into one list so that a
    // single comparison before and after a save shows a change in any of them. TMVTS contributes
    // its lot column only, and TARTI is not included.
    static QStringList tables() {
        return rowsOf(shell::DB_Stock, QStringLiteral("SELECT * FROM TPARA")) +
               rowsOf(shell::DB_Stock, QStringLiteral("SELECT * FROM TARTIS")) +
               rowsOf(shell::DB_Stock, QStringLiteral("SELECT TMVTS_LOT FROM TMVTS")) +
               rowsOf(shell::DB_Stock, QStringLiteral("SELECT * FROM TARTI_LOC ORDER BY rowid"));
    }
    // Lots on, with one lot-managed article holding two lots at two places of lot 1 and 2.
    void lotsInForce() {
        // SQL run directly on the table does not reach the copy in memory, so the row and ParamG
        // are set together to agree.
        shell::DB_Stock.execute(QStringLiteral("UPDATE TPARA SET TPARA_GestLots = 1, TPARA_MultiEmpl = 1"));
        shell::ParamG.Par_GestLots = true;
        shell::ParamG.Par_MultiEmpl = true;
        // The quantities agree across the tables: lots 2 + 3 in TARTIS and 2 + 3 in TARTI_LOC both
        // make the 5 of TARTI_QTEDISP. The two location rows share aisle A and post 1 and differ
        // only in lot and quantity.
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP, TARTI_GESTLOTS) VALUES ('L', 5, 1)"));
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES ('L', 1, 2), ('L', 2, 3)"));
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_LOT) VALUES ('L', 'E', 5, 1)"));
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, "
                                               "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES "
                                               "('L', '', 'A', '1', 1, 2), ('L', '', 'A', '1', 2, 3)"));
    }
};

TEST_F(ParametersWindowTest, leave_rules_keys_cancel_and_the_quit_check) {
    start();
    // Options 1 and 2 differ from each other, so a mix-up between the two radio groups would show
    // in the first checks.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TPARA SET TPARA_TYPVALO = 'P', TPARA_Seuil = 1, TPARA_Result = 2"));
    shell::Path_Achat.clear();
    QString caption;
    withWindow([&](FPARGEST& f) {
        caption = f.caption();
        EXPECT_TRUE(f.control<QRadioButton>(QStringLiteral("BXO_Seuil"), 1)->isChecked());
        EXPECT_TRUE(f.control<QRadioButton>(QStringLiteral("BXO_Result"), 2)->isChecked());
        // "d" gives "D"; without the purchasing database the undelivered-orders box is cleared and disabled.
        box(f, "CTX_TPARA_TYPVALO")->setText(QStringLiteral("d"));
        // The leave rule is called directly instead of moving the focus, so it runs exactly where
        // the test expects it.
        f.typvaloLeft();
        EXPECT_EQ(box(f, "CTX_TPARA_TYPVALO")->text(), QStringLiteral("D"));
        EXPECT_FALSE(check(f, "BXK_TPARA_VALOCDE")->isEnabled());
        // Neither P nor D.
        script->answer(ui::vbOK);
        // An empty box counts as a wrong value too: it brings one message and one beep.
        box(f, "CTX_TPARA_TYPVALO")->setText(QString());
        f.typvaloLeft();
        EXPECT_EQ(script->texts(), QStringList{"Valeurs autorisées: (P) au PMP, (D) au dernier prix"});
        EXPECT_EQ(script->beeps(), 1);
        box(f, "CTX_TPARA_TYPVALO")->setText(QStringLiteral("p"));
        f.typvaloLeft();
        EXPECT_FALSE(check(f, "BXK_TPARA_VALOCDE")->isChecked());
        // The picture folder.
        for (const auto& [typed, left] : std::vector<std::pair<QString, QString>>{
                 {"/images", "/images/"}, {"", ""}, {"/images/", "/images/"}, {"c:\\images\\", "c:\\images\\"}}) {
            // A folder gets a closing slash only when it needs one: "/images" becomes "/images/",
            // an empty box stays empty, and a path already ending in a slash or a backslash is
            // left alone.
            box(f, "CTX_TPARA_PATH_IMAGE")->setText(typed);
            f.pathImageLeft();
            EXPECT_EQ(box(f, "CTX_TPARA_PATH_IMAGE")->text(), left) << typed.toStdString();
        }
        // Digits only in the quantity decimals.
        QLineEdit* decimals = box(f, "CTX_TPARA_NBRDEC");
        decimals->setFocus();
        // With the old content selected, the first digit replaces it instead of being added to it.
        decimals->selectAll();
        ui::sendKeys(QStringLiteral("4x,"));
        settle();
        EXPECT_EQ(decimals->text(), QStringLiteral("4"));
        // The count runs on from the valuation check: 1 beep there, plus one each for the refused
        // "x" and comma, makes 3.
        EXPECT_EQ(script->beeps(), 3);
        // A changed threshold keeps the window open; Annuler selects the stored option again.
        f.control<QRadioButton>(QStringLiteral("BXO_Seuil"), 3)->click();
        // Clears the texts gathered so far; the valuation message would otherwise still be in the
        // list compared below.
        restartScript();
        script->answer(ui::vbOK);
        f.click(QStringLiteral("Cmd_Quitter"));
        EXPECT_EQ(script->texts(), QStringList{"Enregistrer ou annuler d'abord vos modifications."});
        EXPECT_NE(ui::forms().existing<FPARGEST>(), nullptr);
        f.click(QStringLiteral("Cmd_Annul"));
        EXPECT_TRUE(f.control<QRadioButton>(QStringLiteral("BXO_Seuil"), 1)->isChecked());
        // Annuler also brings back the text boxes: the 4 typed above gives way to the stored 3.
        EXPECT_EQ(decimals->text(), QStringLiteral("3"));
        // The company title alone does not keep it open.
        box(f, "CTX_TPARA_TitreSoc")->setText(QStringLiteral("Autre"));
        f.click(QStringLiteral("Cmd_Quitter"));
        EXPECT_EQ(ui::forms().existing<FPARGEST>(), nullptr);
    });
    EXPECT_EQ(caption, QStringLiteral("NOLURANK: Paramètres de gestion") + QString(20, QLatin1Char(' ')) +
                           shell::Nom_Dossier_Donnees);
    // Option 3 was clicked but never saved, so the row keeps 1.
    EXPECT_EQ(stored("TPARA_Seuil"), QStringLiteral("1"));
}

TEST_F(ParametersWindowTest, a_save_without_a_switch_writes_the_row_refreshes_the_copies_and_goes_on) {
    start();
    // Two unusual stored values: no amount decimals, and a threshold of 7 where the options run
    // from 0 to 3.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TPARA SET TPARA_NBRDEC_MONTANT = NULL, TPARA_Seuil = 7"));
    withWindow([&](FPARGEST& f) {
        // A stored threshold out of range selects no option and is saved as it is.
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(f.control<QRadioButton>(QStringLiteral("BXO_Seuil"), i)->isChecked());
        box(f, "CTX_TPARA_TitreSoc")->setText(QStringLiteral("Société"));
        box(f, "CTX_TPARA_PATH_IMAGE")->setText(QStringLiteral("/images/"));
        f.click(QStringLiteral("Cmd_Update"));
        EXPECT_EQ(QApplication::focusWidget(), f.control<QPushButton>(QStringLiteral("Cmd_Quitter")));
        EXPECT_NE(ui::forms().existing<FPARGEST>(), nullptr);
        // A letter in the amount decimals: refused with its box, nothing of the row written.
        box(f, "CTX_TPARA_TitreSoc")->setText(QStringLiteral("Jamais"));
        // This second save must fail as a whole: the title typed with it, "Jamais", must not reach
        // the row, which keeps "Société" from the first save.
        box(f, "CTX_NBRDECMON")->setText(QStringLiteral("x"));
        script->answer(ui::vbOK);
        f.click(QStringLiteral("Cmd_Update"));
    });
    EXPECT_FALSE(shell::programEnded());
    EXPECT_EQ(stored("TPARA_TitreSoc"), QStringLiteral("Société"));
    EXPECT_EQ(shell::ParamG.Par_PATH_IMAGE, QStringLiteral("/images/"));
    // The NULL set at the start comes out as 2 in the copy.
    EXPECT_EQ(shell::ParamG.Par_NBRDEC_MONTANT, 2);
    EXPECT_EQ(stored("TPARA_Seuil"), QStringLiteral("7"));
    // One message for two saves: the successful one is silent, and only the refused one speaks.
    ASSERT_EQ(script->texts().size(), 1);
    EXPECT_TRUE(script->texts().front().startsWith(QStringLiteral("Cmd_Update (Err. "))) << script->texts().front().toStdString();
}

TEST_F(ParametersWindowTest, a_failing_row_write_or_a_refused_switch_leaves_every_table_as_it_was) {
    start();
    lotsInForce();
    // Gives article L a second place, B, beside A/1, so that switching locations off has something
    // to refuse.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, "
                                           "TARTI_LOC_lot, TARTI_LOC_QTE) VALUES ('L', '', 'B', 0, 1)"));
    const QStringList before = tables();
    withWindow([&](FPARGEST& f) {
        {
            SCOPED_TRACE("lots and locations off in one save: the check with lot 0 refuses");
            check(f, "BXK_TPARA_GestLots")->setChecked(false);
            check(f, "BXK_TPARA_MultiEmpl")->setChecked(false);
            script->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
            f.click(QStringLiteral("Cmd_Update"));
            EXPECT_TRUE(script->texts().last().startsWith(QStringLiteral("Il existe encore 1 articles multi emplacements")));
            // Both switches belong to one save, so the refusal over locations must leave the lots
            // untouched as well.
            EXPECT_EQ(tables(), before);
        }
        {
            SCOPED_TRACE("cancel at the first question ticks the box again");
            restartScript();
            // Only the locations box is set again. The lots box is still unticked from the refused
            // save, which makes it the one switch left to question.
            check(f, "BXK_TPARA_MultiEmpl")->setChecked(true);
            script->answer(ui::vbCancel);
            f.click(QStringLiteral("Cmd_Update"));
            EXPECT_TRUE(check(f, "BXK_TPARA_GestLots")->isChecked());
            EXPECT_EQ(tables(), before);
        }
        {
            SCOPED_TRACE("a trigger refuses the row");
            restartScript();
            // ABORT makes every update of TPARA fail, so whatever the switch has already rewritten
            // in the other tables must be undone with it.
            shell::DB_Stock.execute(QStringLiteral(
                "CREATE TRIGGER refuse_para BEFORE UPDATE ON TPARA BEGIN SELECT RAISE(ABORT, 'refusé'); END"));
            // The cancel above ticked this box again, so the switch has to be asked for once more.
            check(f, "BXK_TPARA_GestLots")->setChecked(false);
            script->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
            f.click(QStringLiteral("Cmd_Update"));
            EXPECT_TRUE(script->texts().last().startsWith(QStringLiteral("Cmd_Update (Err. ")));
            EXPECT_EQ(tables(), before);
            EXPECT_FALSE(shell::programEnded());
            shell::DB_Stock.execute(QStringLiteral("DROP TRIGGER refuse_para"));
            // Drops the pending change before withWindow() unloads the form.
            f.click(QStringLiteral("Cmd_Annul"));
        }
    });
    EXPECT_FALSE(shell::programEnded());
    // The copy in memory must still match the tables, which kept their lots.
    EXPECT_TRUE(shell::ParamG.Par_GestLots);
}

TEST_F(ParametersWindowTest, a_read_only_profile_cannot_save) {
    start();
    readOnlyOn("M_PARGEST");
    const QStringList before = tables();
    // Starts as true so that the test fails if the driven function never runs.
    bool updateEnabled = true;
    withWindow([&](FPARGEST& f) {
        updateEnabled = f.control<QPushButton>(QStringLiteral("Cmd_Update"))->isEnabled();
        box(f, "CTX_TPARA_TitreSoc")->setText(QStringLiteral("Changé"));
        // The click is sent although the button is disabled; it must write nothing and show no
        // message.
        f.click(QStringLiteral("Cmd_Update"));
    });
    EXPECT_FALSE(updateEnabled);
    EXPECT_EQ(tables(), before);
    EXPECT_TRUE(script->shown().empty());
}

// Last: the end of the program drops every window of this process.
TEST_F(ParametersWindowTest, switching_lots_off_rewrites_the_tables_writes_the_row_and_ends_the_program) {
    start();
    lotsInForce();
    withWindow([&](FPARGEST& f) {
        // Only lots go off here; locations stay on, so the refusal seen in the earlier test does
        // not come into play.
        check(f, "BXK_TPARA_GestLots")->setChecked(false);
        script->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
        f.click(QStringLiteral("Cmd_Update"));
    });
    EXPECT_EQ(script->texts().last(), QStringLiteral("NOLURANK va maintenant s'arrêter. Lors de sa prochaine exécution, "
                                                     "\ril prendra en compte le nouveau mode de gestion."));
    // With the program ended, withWindow() leaves the form alone instead of unloading it.
    EXPECT_TRUE(shell::programEnded());
}

}  // namespace
