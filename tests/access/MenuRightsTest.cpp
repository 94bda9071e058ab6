// The menu rights of the profile that logs in, marked on the main window.

#include "AccessFixture.h"
#include "access/MenuRights.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"

#include <QFrame>
#include <QLineEdit>

using namespace accessctl;
using accesstest::AccessTest;

// Goes through the real login, because the marks on the main window are set as part of it.
class MenuRights : public AccessTest {
protected:
    // Logs in as DUPONT with the password ABCD; the boxes get OK.
    bool loginAsDupont(ui::Script& script, int boxes = 0) {
        for (int i = 0; i < boxes; ++i) script.answer(ui::vbOK);
        script.onModal(QStringLiteral("F_MDP"), [](ui::Form& f) {
            f.control<QLineEdit>(QStringLiteral("CTX_MDP_PROFIL"))->setFocus();
            // Both texts go out in one call, so this relies on Enter moving the focus to the
            // password box before the next letters arrive.
            ui::sendKeys(QStringLiteral("dupont{ENTER}abcd{ENTER}"));
            settle();
            // Closes a dialog that did not accept the login, so that the modal call returns and
            // the test fails instead of waiting.
            if (f.isVisible()) f.click(QStringLiteral("Cmd_Abandon"));
        });
        return Controle_MDP(shell::DB_Stock);
    }
};

TEST_F(MenuRights, items_of_access_0_are_hidden_and_items_of_access_1_marked) {
    addLegacyPassword(QStringLiteral("DUPONT"), QStringLiteral("ABCD"));
    addLegacyPassword(QStringLiteral("MARTIN"), QStringLiteral("EFGH"));
    addMenuRight(QStringLiteral("Dupont"), QStringLiteral("M_ARTI"), 1);      // the name as the administrator typed it
    addMenuRight(QStringLiteral("DUPONT"), QStringLiteral("M_HISTO"), 0);
    addMenuRight(QStringLiteral("DUPONT"), QStringLiteral("M_STOCK"), 0);     // a whole group
    addMenuRight(QStringLiteral("DUPONT"), QStringLiteral("M_FAM"), 2);       // full access: nothing to mark
    addMenuRight(QStringLiteral("DUPONT"), QStringLiteral("m_securite"), 0);  // names match letter for letter
    addMenuRight(QStringLiteral("DUPONT"), QStringLiteral("M_ABSENT"), 0);    // no such item any more
    addMenuRight(QStringLiteral("MARTIN"), QStringLiteral("M_GESTLOTS"), 0);  // another profile's rights

    ui::Script script;
    ASSERT_TRUE(loginAsDupont(script));
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(Profil_Courant, QStringLiteral("DUPONT"));

    struct Item {
        const char* name;
        bool visible;
        const char* tag;
    };
    // M_SECURITE stays visible because its row is spelled "m_securite". A hidden item such as
    // M_HISTO gets no mark, and full access leaves the Tag of M_FAM empty.
    const Item items[] = {
        {"M_ARTI", true, "*RO*"}, {"M_HISTO", false, ""}, {"M_FAM", true, ""},      {"M_GESTLOTS", true, ""},
        {"M_SAIINV", true, ""},   {"M_INVLST", true, ""}, {"M_SECURITE", true, ""},
    };
    for (const Item& i : items) {
        SCOPED_TRACE(i.name);
        QAction* a = main->action(i.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->isVisible(), i.visible);
        EXPECT_EQ(ui::tagOf(a), QString::fromLatin1(i.tag));
    }
    // A group is hidden through the action that stands for its menu, so the items in it need no
    // rows of their own.
    EXPECT_FALSE(main->menu("M_STOCK")->menuAction()->isVisible());  // and every item under it with it
    EXPECT_TRUE(main->menu("M_FICHIERS")->menuAction()->isVisible());
    // The bar buttons of the main window are named CMD_M_..., so none is touched.
    EXPECT_TRUE(main->control<QToolButton>(QStringLiteral("CMD_M_HISTO"))->isHidden());
    EXPECT_TRUE(main->control<QToolButton>(QStringLiteral("CMD_M_ARTI"))->isHidden());

    // The windows opened from the items learn their access from the marks.
    ui::Form fiche(QStringLiteral("FARTI0"));
    // Here "m_arti" does find M_ARTI: the look-up by Droits_Champs ignores case, unlike the
    // matching of the stored menu rights above.
    EXPECT_EQ(Droits_Champs(shell::DB_Stock, fiche, QStringLiteral("m_arti")), 1);
    ui::Form familles(QStringLiteral("FFAM"));
    EXPECT_EQ(Droits_Champs(shell::DB_Stock, familles, QStringLiteral("M_FAM")), 2);
}

TEST_F(MenuRights, a_hidden_item_takes_its_tagged_bar_button_away_and_closes_the_gap) {
    // A main window whose bar button is named CMD + the item's name without its M.
    auto* bar = new QFrame(main.get());
    bar->setObjectName(QStringLiteral("PIC_BARRE"));
    auto* button = new QToolButton(bar);
    button->setObjectName(QStringLiteral("CMD_HISTO"));
    ui::setTag(button, QStringLiteral("Historique"));
    button->setGeometry(0, 30, 80, 20);
    // Makes a control of the bar that differs in shape, height position and Tag, the properties
    // that decide whether it moves.
    auto make = [&](const char* name, QFrame::Shape shape, int y, const char* tag) {
        auto* f = new QFrame(bar);
        f->setObjectName(QString::fromLatin1(name));
        f->setFrameShape(shape);
        f->setGeometry(0, y, 80, shape == QFrame::HLine ? 2 : 20);
        ui::setTag(f, QString::fromLatin1(tag));
        return f;
    };
    // Lies below the button and has a Tag, so it moves from 60 to 60 - 20 = 40. PIC_HAUT at 5 lies
    // above the button and stays, and PIC_LIBRE at 90 stays for want of a Tag.
    QFrame* below = make("PIC_BAS", QFrame::NoFrame, 60, "x");
    QFrame* above = make("PIC_HAUT", QFrame::NoFrame, 5, "x");
    QFrame* untagged = make("PIC_LIBRE", QFrame::NoFrame, 90, "");
    QFrame* line = make("LIN_SEP", QFrame::HLine, 10, "x");
    auto* elsewhere = new QFrame(main.get());  // in another container
    elsewhere->setObjectName(QStringLiteral("PIC_AILLEURS"));
    elsewhere->setGeometry(0, 70, 80, 20);
    ui::setTag(elsewhere, QStringLiteral("x"));

    addLegacyPassword(QStringLiteral("DUPONT"), QStringLiteral("ABCD"));
    addMenuRight(QStringLiteral("DUPONT"), QStringLiteral("M_HISTO"), 0);
    ui::Script script;
    ASSERT_TRUE(loginAsDupont(script));

    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(below->y(), 40);  // up by the button's height
    EXPECT_EQ(above->y(), 5);
    EXPECT_EQ(untagged->y(), 90);
    EXPECT_EQ(line->y(), -10);  // a line moves whatever its place
    EXPECT_EQ(elsewhere->y(), 70);
}

TEST_F(MenuRights, rights_that_cannot_be_marked_refuse_the_login) {
    // Serves all three blocks below: they share one database, and resetAccess is followed by
    // further logins with the same password.
    addLegacyPassword(QStringLiteral("DUPONT"), QStringLiteral("ABCD"));
    {
        SCOPED_TRACE("no main window to mark");
        addMenuRight(QStringLiteral("DUPONT"), QStringLiteral("M_ARTI"), 1);
        // The password is right, but the access of 1 has no item to be marked on. The login is
        // refused instead of going on without the restriction.
        main.reset();
        ui::Script script;
        EXPECT_FALSE(loginAsDupont(script, 1));
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Accès refusé")});
        EXPECT_EQ(Profil_Courant, QString());
        EXPECT_FALSE(Login_OK);
    }
    {
        SCOPED_TRACE("no table of menu rights");
        // The main window was destroyed in the block before, so a new one is loaded. That leaves
        // the missing table as the sole reason for the refusal.
        accessctl::resetAccess();
        main = std::make_unique<accesstest::MainWindow>();
        main->load();
        shell::DB_Stock.dropTable(QStringLiteral("TZMN"));
        ui::Script script;
        EXPECT_FALSE(loginAsDupont(script, 1));
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Accès refusé")});
        EXPECT_EQ(Profil_Courant, QString());
    }
    {
        SCOPED_TRACE("without restrictions no main window is needed");
        accessctl::resetAccess();
        // The table was dropped in the block before and comes back empty, so the earlier row for
        // M_ARTI with access 1 is gone and the new one with access 2 stands alone.
        shell::DB_Stock.createTable({QStringLiteral("TZMN"),
                                     {db::FieldDef::text(QStringLiteral("TZMN_PROFIL"), 50),
                                      db::FieldDef::text(QStringLiteral("TZMN_NOM"), 50),
                                      db::FieldDef::integer(QStringLiteral("TZMN_ACCES"))},
                                     {}});
        addMenuRight(QStringLiteral("DUPONT"), QStringLiteral("M_ARTI"), 2);
        // With no item to hide or mark, the missing main window is no obstacle and the login
        // succeeds.
        main.reset();
        ui::Script script;
        EXPECT_TRUE(loginAsDupont(script));
        EXPECT_EQ(Profil_Courant, QStringLiteral("DUPONT"));
    }
}
