// The personalisation window on a real suite: the texts saved into the
// TPARA row and into the program-wide copies at once, an empty caption, the
// first row made when the table has none, Enter moving to the next box, the
// lengths of the boxes, and a read-only profile that cannot save.

#include "SettingsWindowFixture.h"
#include "settings/FPERSstk.h"
#include "shell/ParamG.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

using settings::FPERSstk;

// Each test starts the program, changes TPARA or the profile, then works in the window through
// withWindow and compares the row, the ParamG copies and the messages once it is closed. The order
// matters: start() sets up the database and the menu the other helpers use, and whatever needs the
// open form has to run inside the callback.
class PersonalisationWindowTest : public SettingsWindowTest {
protected:
    void SetUp() override {
        SettingsWindowTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FPERSstk"), []() -> ui::Form& { return ui::form<FPERSstk>(); });
    }
    // Opens the window from its menu item and runs `drive` on it; the window is closed afterwards.
    void withWindow(const std::function<void(ui::Form&)>& drive) {
        // Turned true by the handler. Without it, a menu click that opens nothing would skip every
        // expectation inside `drive` and the test could still pass.
        bool driven = false;
        script->onModal(QStringLiteral("FPERSstk"), [&](ui::Form& f) {
            f.activateWindow();
            drive(f);
            driven = true;
            f.click(QStringLiteral("Cmd_Quitter"));
        });
        menu->click(QStringLiteral("M_PERSO"), 4500);
        settle();
        EXPECT_TRUE(driven);
        EXPECT_EQ(ui::forms().existing<FPERSstk>(), nullptr);
    }
    static QLineEdit* boxOf(ui::Form& f, const char* name) { return f.control<QLineEdit>(QString::fromLatin1(name)); }
    // Takes a single value without a WHERE, so it relies on TPARA holding one row, which the tests
    // also count after a save.
    static QString stored(const char* field) {
        return shell::DB_Stock.scalar(QStringLiteral("SELECT %1 FROM TPARA").arg(QString::fromLatin1(field))).str();
    }
};

TEST_F(PersonalisationWindowTest, saved_texts_go_to_the_row_and_to_the_copies_at_once) {
    start();
    shell::DB_Stock.execute(QStringLiteral("UPDATE TPARA SET TPARA_LABART5 = 'Couleur', TPARA_LABIMP1 = 'Bon'"));
    // The row is changed after the program has started, so the copy is set by hand to match.
    // Starting from "Bon", an empty copy at the end proves that the save cleared it.
    shell::ParamG.Par_LABIMP1 = QStringLiteral("Bon");
    QString caption;
    withWindow([&](ui::Form& f) {
        caption = f.caption();
        EXPECT_EQ(boxOf(f, "CTX_TPARA_LABART5")->text(), QStringLiteral("Couleur"));
        // The lengths of the boxes.
        for (const auto& [name, length] : std::vector<std::pair<const char*, int>>{
                 {"CTX_TPARA_LABART1", 20}, {"CTX_TPARA_LABART8", 20}, {"CTX_TPARA_LABIMP1", 20},
                 {"CTX_TPARA_LABIMP2", 20}, {"CTX_TPARA_LIBIMPINV1", 15}, {"CTX_TPARA_LIBIMPINV2", 15}})
            EXPECT_EQ(boxOf(f, name)->maxLength(), length) << name;
        // Enter moves to the next box.
        QLineEdit* fifth = boxOf(f, "CTX_TPARA_LABART5");
        fifth->setFocus();
        // With "Couleur" selected, the typed word replaces it; otherwise the two texts would be
        // joined in the box.
        fifth->selectAll();
        ui::sendKeys(QStringLiteral("Teinte{ENTER}"));
        settle();
        EXPECT_EQ(QApplication::focusWidget(), boxOf(f, "CTX_TPARA_LABART6"));
        boxOf(f, "CTX_TPARA_LABIMP1")->setFocus();
        boxOf(f, "CTX_TPARA_LABIMP1")->selectAll();
        // Delete empties the selected caption and Tab leaves the box before the save is clicked.
        ui::sendKeys(QStringLiteral("{DEL}{TAB}"));
        settle();
        f.click(QStringLiteral("Cmd_Update"));
    });
    EXPECT_EQ(caption, QStringLiteral("NOLURANK: Personnalisation") + QString(20, QLatin1Char(' ')) +
                           shell::Nom_Dossier_Donnees);
    EXPECT_EQ(stored("TPARA_LABART5"), QStringLiteral("Teinte"));
    EXPECT_EQ(shell::ParamG.Par_LABART5, QStringLiteral("Teinte"));
    // QString() compares equal to any empty text, so this checks that the caption is gone, not how
    // its emptiness is stored.
    EXPECT_EQ(stored("TPARA_LABIMP1"), QString());
    EXPECT_EQ(shell::ParamG.Par_LABIMP1, QString());
    // Still one row: the save changed the existing one instead of adding a second.
    EXPECT_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TPARA")).toInt64(), 1);
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(PersonalisationWindowTest, an_empty_table_gets_its_first_row_from_the_save) {
    start();
    // With no row left, an UPDATE would change nothing, so the save has to insert.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TPARA"));
    withWindow([&](ui::Form& f) {
        QLineEdit* inventory = boxOf(f, "CTX_TPARA_LIBIMPINV1");
        inventory->setFocus();
        ui::sendKeys(QStringLiteral("Inventaire annuel du stock{TAB}"));  // cut at 15
        settle();
        f.click(QStringLiteral("Cmd_Update"));
    });
    EXPECT_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TPARA")).toInt64(), 1);
    // 15 characters: the 10 of "Inventaire", the space and the first 4 of "annuel". The row and
    // the copy must hold the same cut text.
    EXPECT_EQ(stored("TPARA_LIBIMPINV1"), QStringLiteral("Inventaire annu"));
    EXPECT_EQ(shell::ParamG.Par_LIBIMPINV1, QStringLiteral("Inventaire annu"));
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(PersonalisationWindowTest, a_read_only_profile_cannot_save) {
    start();
    shell::DB_Stock.execute(QStringLiteral("UPDATE TPARA SET TPARA_LABART1 = 'Avant'"));
    // Comes after start(), whose menu and database it uses, and before the window opens, so that
    // the window finds the right already reduced.
    readOnlyOn("M_PERSO");
    QString caption;
    // Starts at true so that a callback that never ran fails the check below.
    bool updateEnabled = true;
    withWindow([&](ui::Form& f) {
        caption = f.caption();
        updateEnabled = f.control<QPushButton>(QStringLiteral("Cmd_Update"))->isEnabled();
        // setText changes the box even where typing is barred, so there is a real difference to
        // save and "Avant" in the row shows that the save was refused.
        boxOf(f, "CTX_TPARA_LABART1")->setText(QStringLiteral("Après"));
        f.click(QStringLiteral("Cmd_Update"));
    });
    EXPECT_TRUE(caption.contains(QStringLiteral("(Lecture seule)")));
    EXPECT_FALSE(updateEnabled);
    EXPECT_EQ(stored("TPARA_LABART1"), QStringLiteral("Avant"));
    EXPECT_TRUE(script->shown().empty());
}

}  // namespace
