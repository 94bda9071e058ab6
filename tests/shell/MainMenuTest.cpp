// The main window once started: its menu, the windows it opens (one of
// each), the bar of open windows, minimising and restoring every window,
// F12, quitting.

#include "MainWindowFixture.h"

#include "platform/db/Error.h"
#include "platform/ui/Twips.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

using namespace shell;

namespace {

// A work window of the bar: shows its button when it loads, hides it when it unloads.
class BarWindow : public ui::Form {
public:
    // The form name is what the window is registered and found under; the button name is the bar
    // control it lights. The two are independent, and the caption simply repeats the form name.
    BarWindow(const char* name, const char* button) : ui::Form(QString::fromLatin1(name)), button_(QString::fromLatin1(button)) {
        setCaption(name);
        resizeTwips(6000, 4000);
    }
    bool askOnQuit = false;  // a window with unsaved changes would ask before closing

protected:
    // The button follows loading and unloading, not showing or minimising, so a minimised window
    // keeps its place in the bar.
    void onLoad() override { Allumer_Menu(button_); }
    // The test of askOnQuit comes first, so no box appears while it is false. Only Cancel keeps
    // the window open; Yes and No both let it close. The unload mode is ignored, so the question
    // would come up whichever way the query is reached.
    void onQueryUnload(bool& cancel, ui::UnloadMode) override {
        if (askOnQuit && ui::MsgBox(QStringLiteral("Enregistrer les modifications ?"), ui::vbYesNoCancel) == ui::vbCancel)
            cancel = true;
    }
    void onUnload(bool&) override { Eteindre_Menu(button_); }

private:
    QString button_;
};

// The names must agree with the menu's own: FARTI0 is the window behind M_ARTI and CMD_M_ARTI its
// button, and likewise for the next two.
struct Articles : BarWindow { Articles() : BarWindow("FARTI0", "CMD_M_ARTI") {} };
struct Links : BarWindow { Links() : BarWindow("FLIEN", "CMD_M_LIEN") {} };
struct Families : BarWindow { Families() : BarWindow("FFAM", "CMD_M_FAM") {} };

// Has no button in the bar. The menu opens it as a modal window.
struct Labels : ui::Form { Labels() : ui::Form(QStringLiteral("FETIQ")) {} };

// Fails while loading, which stands for a window whose table is absent from the database.
struct Broken : ui::Form {
    Broken() : ui::Form(QStringLiteral("FHISTO")) {}
    void onLoad() override { throw db::Error::make(db::err::TableNotFound, QStringLiteral("THISTO")); }
};

template <class F>
void opener(const char* name) {
    // Registers only a function: the window is not created here but when the menu calls it. The
    // lambda captures nothing, as the type F alone says which form to make.
    registerWindowOpener(QString::fromLatin1(name), []() -> ui::Form& { return ui::form<F>(); });
}

int leftOf(QWidget* w) { return ui::twipsGeometry(w).x(); }

}  // namespace

class MainMenu : public MainWindowTest {
protected:
    QPushButton* bar(const char* name) const { return menu->control<QPushButton>(QString::fromLatin1(name)); }
    // Describes the bar as text, such as CMD_M_ARTI@45 for a button whose left edge is at 45
    // twips. Buttons are sorted by that edge, so the list gives the order on screen and not the
    // order of creation. isHidden() is used because it tells whether the button itself was hidden,
    // even when the main window is not on screen.
    QStringList visibleBar() const {
        QList<QPushButton*> shown;
        for (const ui::ControlInfo& c : menu->controls())
            if (auto* b = qobject_cast<QPushButton*>(c.object); b && c.name.startsWith(QLatin1String("CMD_M_")) && !b->isHidden())
                shown.append(b);
        std::sort(shown.begin(), shown.end(), [](QPushButton* a, QPushButton* b) { return leftOf(a) < leftOf(b); });
        QStringList out;
        for (QPushButton* b : shown) out << QStringLiteral("%1@%2").arg(b->objectName()).arg(leftOf(b));
        return out;
    }
};

TEST_F(MainMenu, EveryItemWithItsCaptionCodeAndPlace) {
    // The parent is the name of the menu holding the item, which may be an item of this same
    // table, as M_PRIX is for M_PDR. A null separator means that no line may stand directly above
    // the item. The code -1 is the index expected of M_LSTRESERV, which has no number of its own.
    struct Item { const char* control; int code; const char* caption; const char* parent; const char* separator; };
    const Item items[] = {
        {"M_ARTI", 1100, "Fichier &articles", "M_STOCK", "M_SEP1"},
        {"M_LSTMVTS", 1150, "Liste des mouvements de stock", "M_STOCK", "SEP1"},
        {"M_HISTO", 1200, "Etat &Historique des mouvements", "M_STOCK", "SEP2"},
        {"M_INVLST", 1300, "Etat &Liste des articles", "M_STOCK", nullptr},
        {"M_LSTRESERV", -1, "Etat des réservations", "M_STOCK", nullptr},
        {"M_SAIINV", 1400, "Saisie &inventaire", "M_STOCK", "M_SEP15"},
        {"M_ETIQ", 1500, "Edition d'étiquettes", "M_STOCK", "SEP16"},
        {"M_LIEN", 2100, "Gestion des &liens", "M_NOMENC", "M_SEP2"},
        {"M_REMPLCMP", 2200, "&Remplacement de composants", "M_NOMENC", nullptr},
        {"M_EXPLOSE", 2300, "&Explosion", "M_NOMENC", "M_SEP3"},
        {"M_BESBRUT", 2400, "Besoins &bruts matières", "M_NOMENC", nullptr},
        {"M_BESNET", 2500, "Calcul des besoins &nets", "M_NOMENC", nullptr},
        {"M_APPART", 2600, "&Cas d'emploi", "M_NOMENC", nullptr},
        {"M_PASSATION", 3100, "Coût de &passation de commande", "M_REAPPRO", "M_SEP4"},
        {"M_PENALIS", 3200, "&Taux de possession du stock", "M_REAPPRO", nullptr},
        {"M_CALPER", 3300, "&Calculs de fin de période", "M_REAPPRO", nullptr},
        {"M_SUGREAPPRO", 3400, "Suggestion de &réapprovisionnement", "M_REAPPRO", nullptr},
        {"M_FAM", 4100, "Table des &familles", "M_PARAM", "M_SEP5"},
        {"M_TINDQ", 4200, "Table des &indicateurs qualité", "M_PARAM", nullptr},
        {"M_DEPREC", 4300, "Table des taux de &dépréciation", "M_PARAM", nullptr},
        {"M_SITES", 4350, "Table des &sites", "M_PARAM", nullptr},
        {"M_NAT", 4380, "Table des &natures", "M_PARAM", nullptr},
        {"M_PARGEST", 4400, "Paramètres de &gestion", "M_PARAM", "M_SEP10"},
        {"M_PERSO", 4500, "&Personnalisation", "M_PARAM", "M_SEP40"},
        {"M_GVAL", 5100, "Gestion des &valeurs", "M_UTIL", "M_SEP45"},
        {"M_PRIX", 5200, "&Calcul des prix", "M_UTIL", nullptr},
        {"M_PDR", 5210, "Calcul automatique des prix de &revient", "M_PRIX", nullptr},
        {"M_PDV", 5220, "Actualisation des prix de &vente", "M_PRIX", nullptr},
        {"M_CALDEPREC", 5300, "Calcul des &dépréciations", "M_UTIL", nullptr},
        {"M_GESTLOTS", 5320, "Postage de la gestion par &lots", "M_UTIL", nullptr},
        {"M_TRAC", 5400, "&Traçabilité", "M_UTIL", "M_SEP50"},
        {"M_UTIL_TRACD", 5410, "Traçabilité &descendante", "M_TRAC", nullptr},
        {"M_UTIL_TRACM", 5420, "Traçabilité &montante", "M_TRAC", nullptr},
        {"M_HISTNP", 5500, "&Historique des n° de plans", "M_UTIL", nullptr},
        {"M_ARCHIVE", 5600, "&Archivage des mouvements", "M_UTIL", "M_SEP47"},
        {"M_RESTAURE", 5700, "&Restauration d'archive", "M_UTIL", nullptr},
        {"M_MACROS", 5800, "&Créateur de macros", "M_UTIL", "M_SEP48"},
        {"M_SECURITE", 5900, "&Sécurité", "M_UTIL", "M_SEP49"},
    };
    MENUSTK main;  // the menu exists before anything loads
    for (const Item& it : items) {
        SCOPED_TRACE(it.control);
        auto* action = main.control<QAction>(QString::fromLatin1(it.control));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(ui::controlIndex(action), it.code);
        EXPECT_EQ(action->text(), QString::fromUtf8(it.caption));
        EXPECT_TRUE(action->isVisible());
        // The drop-down or sub-menu holding it, and the line above it.
        QMenu* holder = nullptr;
        // An action can be associated with objects other than menus, so only a QMenu that really
        // lists it counts as its holder.
        for (QObject* o : action->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o); m && m->actions().contains(action)) holder = m;
        ASSERT_NE(holder, nullptr);
        // A menu is identified by the action that opens it, which works alike for a drop-down of
        // the bar and for a sub-menu: M_ARTI gives M_STOCK, M_PDR gives M_PRIX.
        EXPECT_EQ(holder->menuAction()->objectName(), QString::fromLatin1(it.parent));
        const QList<QAction*> siblings = holder->actions();
        const int at = siblings.indexOf(action);
        if (it.separator) {
            // Stops the test before siblings[at - 1] could be read at -1. M_ARTI, for example, has
            // M_SEP1 above it and so cannot be the first entry.
            ASSERT_GT(at, 0);
            EXPECT_TRUE(siblings[at - 1]->isSeparator());
            EXPECT_EQ(siblings[at - 1]->objectName(), QString::fromLatin1(it.separator));
        } else if (at > 0) {
            EXPECT_FALSE(siblings[at - 1]->isSeparator());
        }
    }
    // Separators can bear an index too.
    EXPECT_EQ(ui::controlIndex(main.control(QStringLiteral("M_SEP1"))), 1);

    // The menu bar: five drop-downs, then two items of the bar itself.
    auto* bar = main.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList top;
    for (QAction* a : bar->actions())
        top << QStringLiteral("%1 %2 [%3]").arg(a->objectName()).arg(ui::controlIndex(a)).arg(a->text());
    // The leading spaces belong to the captions and are compared as they are.
    EXPECT_EQ(top, (QStringList{
                       QStringLiteral("M_STOCK 1000 [Tenue du &stock]"),
                       QStringLiteral("M_NOMENC 2000 [      Gestion des &Nomenclatures]"),
                       QStringLiteral("M_REAPPRO 3000 [      &Réappro.]"),
                       QStringLiteral("M_PARAM 4000 [      &Paramètres]"),
                       QStringLiteral("M_UTIL 5000 [    &Utilitaires]"),
                       QStringLiteral("M_EVOLUTION 6000 [      &Informations]"),
                       QStringLiteral("M_Quitter_NOLURANK 7000 [      &Quitter]"),
                   }));
    // The last two items of the bar open no drop-down and are skipped. In the others the first
    // entry is a line.
    for (QAction* a : bar->actions()) {
        if (!a->menu()) continue;
        ASSERT_FALSE(a->menu()->actions().isEmpty());
        EXPECT_TRUE(a->menu()->actions().first()->isSeparator()) << a->objectName().toStdString();
    }

    // The bar of open windows: hidden buttons with their width and descriptive text.
    struct Button { const char* name; int width; const char* text; };
    // Widths are in twips. They also decide where the next button goes once the bar is in use, so
    // changing one shifts the positions expected in the tests further down.
    const Button buttons[] = {
        {"CMD_M_ARTI", 915, "Saisie des fiches articles"},
        {"CMD_M_BESBRUT", 1185, "Calcul des besoins bruts"},
        {"CMD_M_BESNET", 1185, "Calcul des besoins nets"},
        {"CMD_M_EXPLOSE", 1185, "Liste détaillée de la nomenclature"},
        {"CMD_M_GVAL", 1245, "Saisie massive des valeurs remarquables"},
        {"CMD_M_LIEN", 1245, "Saisie d'un niveau de nomenclature"},
        {"CMD_M_APPART", 1335, "Liste des appartenances"},
        {"CMD_M_FAM", 1065, "Définition des familles d'articles"},
        {"CMD_M_SAIINV", 1125, "Saisie inventaire"},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        auto* button = main.control<QPushButton>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isHidden());
        // All the buttons wait at left edge 0; the real place is worked out when a button is lit.
        EXPECT_EQ(ui::twipsGeometry(button), QRect(0, 60, b.width, 345));
        EXPECT_EQ(ui::tagOf(button), QString::fromUtf8(b.text));
    }
    const QRect macroBox = ui::twipsGeometry(main.control<QWidget>(QStringLiteral("Pic_Boutons_Macro")));
    EXPECT_EQ(macroBox.size(), QSize(495, 375));
    // The left edge of the box is deliberately absent from these checks; only its size and top are
    // fixed.
    EXPECT_EQ(macroBox.y(), 60);
    EXPECT_EQ(ui::twipsGeometry(main.control<QWidget>(QStringLiteral("TLB_MACRO"))), QRect(30, 0, 435, 360));
}

TEST_F(MainMenu, ItemsWithoutTheirWindowCannotBeChosen) {
    // No opener is registered before the start here, so the items begin disabled. The later steps
    // register one while the program runs.
    startProgram();
    auto* articles = menu->control<QAction>(QStringLiteral("M_ARTI"));
    auto* macro = menu->control<QToolButton>(QStringLiteral("TLB_MACRO"));
    EXPECT_TRUE(articles->isVisible());
    EXPECT_FALSE(articles->isEnabled());
    EXPECT_FALSE(macro->isEnabled());
    EXPECT_TRUE(menu->control<QAction>(QStringLiteral("M_Quitter_NOLURANK"))->isEnabled());
    // Choosing a disabled item must do nothing, which the unchanged number of forms shows.
    menu->click(QStringLiteral("M_ARTI"), 1100);
    EXPECT_EQ(ui::forms().count(), 2);  // the main window and the welcome window

    opener<Articles>("FARTI0");
    int launched = 0;
    setMacroLauncher([&] { ++launched; });
    // The same action object, fetched before the registration, is now enabled: the menu follows
    // registrations made after the start. M_LIEN stays disabled because only FARTI0 was
    // registered.
    EXPECT_TRUE(articles->isEnabled());
    EXPECT_FALSE(menu->control<QAction>(QStringLiteral("M_LIEN"))->isEnabled());
    EXPECT_TRUE(macro->isEnabled());
    macro->click();
    EXPECT_EQ(launched, 1);
}

TEST_F(MainMenu, EachWindowOnceAndTheBarListsThemInOrder) {
    opener<Articles>("FARTI0");
    opener<Links>("FLIEN");
    opener<Families>("FFAM");
    startProgram();
    ui::Script script;

    menu->click(QStringLiteral("M_ARTI"), 1100);
    menu->click(QStringLiteral("M_LIEN"), 2100);
    // The first button stands at 45 and each next one 45 after the end of the one before: 45 + 915
    // + 45 = 1005.
    EXPECT_EQ(visibleBar(), (QStringList{"CMD_M_ARTI@45", "CMD_M_LIEN@1005"}));
    EXPECT_EQ(ui::forms().active()->name(), QStringLiteral("FLIEN"));

    // Chosen again: the same window comes to the front, its button stays where it is.
    menu->click(QStringLiteral("M_ARTI"), 1100);
    EXPECT_EQ(ui::forms().active()->name(), QStringLiteral("FARTI0"));
    int articleWindows = 0;
    // Counts over all loaded forms, because a lookup by name would return one window and hide a
    // duplicate.
    for (ui::Form* f : ui::forms().loaded()) articleWindows += f->name() == QLatin1String("FARTI0");
    EXPECT_EQ(articleWindows, 1);
    EXPECT_EQ(visibleBar(), (QStringList{"CMD_M_ARTI@45", "CMD_M_LIEN@1005"}));

    menu->click(QStringLiteral("M_FAM"), 4100);
    // The links button is 1245 wide, so the next one starts at 1005 + 1245 + 45 = 2295.
    EXPECT_EQ(visibleBar(), (QStringList{"CMD_M_ARTI@45", "CMD_M_LIEN@1005", "CMD_M_FAM@2295"}));

    // A bar button brings its window to the front.
    bar("CMD_M_LIEN")->click();
    EXPECT_EQ(ui::forms().active()->name(), QStringLiteral("FLIEN"));

    // Closing a window closes the gap; the rightmost one moves nobody.
    ui::forms().find(QStringLiteral("FARTI0"))->unload();
    // Both remaining buttons move left by the width freed and its gap, 915 + 45 = 960: from 1005
    // to 45 and from 2295 to 1335.
    EXPECT_EQ(visibleBar(), (QStringList{"CMD_M_LIEN@45", "CMD_M_FAM@1335"}));
    ui::forms().find(QStringLiteral("FFAM"))->unload();
    EXPECT_EQ(visibleBar(), (QStringList{"CMD_M_LIEN@45"}));
    menu->click(QStringLiteral("M_ARTI"), 1100);
    // A window opened again joins at the right end and does not get its former place back: 45 +
    // 1245 + 45 = 1335.
    EXPECT_EQ(visibleBar(), (QStringList{"CMD_M_LIEN@45", "CMD_M_ARTI@1335"}));
    EXPECT_TRUE(script.shown().empty());

    // A name no button bears is reported and changes nothing.
    script.answer(ui::vbOK).answer(ui::vbOK);
    // Each of the two calls shows one message, which uses up one of the two queued answers.
    Allumer_Menu(QStringLiteral("CMD_M_XYZ"));
    Eteindre_Menu(QStringLiteral("CMD_M_XYZ"));
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Procédure Allumer_Menu : Nom de contrôle inconnu CMD_M_XYZ"),
                                           QStringLiteral("Procédure Eteindre_Menu : Nom de contrôle inconnu CMD_M_XYZ")}));
    EXPECT_EQ(visibleBar(), (QStringList{"CMD_M_LIEN@45", "CMD_M_ARTI@1335"}));
}

TEST_F(MainMenu, ModalWindowsAndWindowsThatFailToOpen) {
    opener<Labels>("FETIQ");
    opener<Broken>("FHISTO");
    startProgram();
    ui::Script script;
    // The handler unloads the modal window when it is shown, so it must be in place before the
    // click that opens it.
    script.onModal(QStringLiteral("FETIQ"), [](ui::Form& f) { f.unload(); });
    menu->click(QStringLiteral("M_ETIQ"), 1500);
    EXPECT_EQ(script.modalForms(), QStringList{QStringLiteral("FETIQ")});

    // The window's own error ends the action without a word; the menu stays usable.
    menu->click(QStringLiteral("M_HISTO"), 1200);
    // The error thrown by Broken in onLoad() must neither reach this test nor raise a message box.
    EXPECT_TRUE(script.shown().empty());
    EXPECT_TRUE(menu->isVisible());
    menu->click(QStringLiteral("M_ETIQ"), 1500);
    // The two openings of FETIQ are counted; the failed FHISTO between them leaves no trace in the
    // list.
    EXPECT_EQ(script.modalForms().size(), 2);
}

TEST_F(MainMenu, MinimisingAndRestoringEveryWindow) {
    opener<Articles>("FARTI0");
    opener<Links>("FLIEN");
    startProgram();
    menu->click(QStringLiteral("M_ARTI"), 1100);
    menu->click(QStringLiteral("M_LIEN"), 2100);
    ui::Form* articles = ui::forms().find(QStringLiteral("FARTI0"));
    ui::Form* links = ui::forms().find(QStringLiteral("FLIEN"));

    // One window maximised: nothing is minimised, the main window comes back.
    links->setState(ui::vbMaximized);
    settle();
    menu->setState(ui::vbMinimized);
    settle();
    // The maximised links window blocks the minimising, so the main window returns to normal while
    // the others keep the state they had.
    EXPECT_EQ(menu->state(), ui::vbNormal);
    EXPECT_EQ(links->state(), ui::vbMaximized);
    EXPECT_EQ(articles->state(), ui::vbNormal);
    EXPECT_EQ(welcome()->state(), ui::vbNormal);

    // None maximised: every window goes down with the main window, the welcome window too.
    links->setState(ui::vbNormal);
    settle();
    menu->setState(ui::vbMinimized);
    settle();
    EXPECT_EQ(menu->state(), ui::vbMinimized);
    EXPECT_EQ(links->state(), ui::vbMinimized);
    EXPECT_EQ(articles->state(), ui::vbMinimized);
    EXPECT_EQ(welcome()->state(), ui::vbMinimized);

    // Restoring brings back the minimised ones only.
    articles->setState(ui::vbMaximized);
    // The articles window was maximised while the main window was still down, so it is no longer
    // among the minimised ones and must keep its state.
    menu->setState(ui::vbNormal);
    settle();
    EXPECT_EQ(links->state(), ui::vbNormal);
    EXPECT_EQ(welcome()->state(), ui::vbNormal);
    EXPECT_EQ(articles->state(), ui::vbMaximized);
}

TEST_F(MainMenu, F12MaximisesTheMainWindowAndBack) {
    startProgram();
    menu->show();  // the main window active, as after the start-up
    // The keys are sent without naming a window, so the main window has to be the active one or
    // F12 would go elsewhere.
    ASSERT_EQ(ui::forms().active(), menu);
    ui::sendKeys(QStringLiteral("{F12}"));
    settle();
    EXPECT_EQ(menu->state(), ui::vbMaximized);
    ui::sendKeys(QStringLiteral("{F12}"));
    settle();
    EXPECT_EQ(menu->state(), ui::vbNormal);
}

TEST_F(MainMenu, QuittingClosesTheArticleLinkWindowsAndTheDatabases) {
    opener<Articles>("FARTI0");
    startProgram();
    // Two processes that differ in their titles: quitting must end the one for NOLU-ARTICLES and
    // spare the one for NOLU-CLIENTS. Sleeping 60 seconds keeps both alive through the test, so
    // one that is gone was ended by the program.
    const auto linked = os::startProcess(QStringLiteral("sleep"), {QStringLiteral("60")}, QStringLiteral("Korlanex - NOLU-ARTICLES,A1"));
    const auto other = os::startProcess(QStringLiteral("sleep"), {QStringLiteral("60")}, QStringLiteral("Korlanex - NOLU-CLIENTS,C1"));
    ASSERT_TRUE(linked && other);
    menu->click(QStringLiteral("M_ARTI"), 1100);
    // The cast holds because the opener for FARTI0 creates an Articles, which is a BarWindow. With
    // the flag set, an unload query would bring up the question, so the empty script below shows
    // that quitting by the menu does not ask.
    static_cast<BarWindow*>(ui::forms().find(QStringLiteral("FARTI0")))->askOnQuit = true;
    ui::Script script;  // no question is asked

    menu->click(QStringLiteral("M_Quitter_NOLURANK"), 7000);
    EXPECT_TRUE(programEnded());
    EXPECT_TRUE(script.shown().empty());
    EXPECT_FALSE(DB_Stock.isOpen());
    EXPECT_FALSE(DB_Local.isOpen());
    EXPECT_FALSE(DB_Achat.isOpen());
    EXPECT_EQ(ui::forms().count(), 0);
    QList<qint64> running;
    for (const os::StartedProcess& p : os::runningProcesses()) running << p.id;
    // Comparing the list of ids, not just its length, proves that the right process survived.
    EXPECT_EQ(running, QList<qint64>{*other});
}

TEST_F(MainMenu, TheCloseBoxEndsTheProgramButLeavesTheArticleLinkWindows) {
    startProgram();
    const auto linked = os::startProcess(QStringLiteral("sleep"), {QStringLiteral("60")}, QStringLiteral("Korlanex - NOLU-ARTICLES,A1"));
    ASSERT_TRUE(linked);
    // Closing the window takes another way out than M_Quitter_NOLURANK: the program ends and the
    // stock database is closed in both cases, but here the linked process is left running.
    menu->close();
    EXPECT_TRUE(programEnded());
    EXPECT_FALSE(DB_Stock.isOpen());
    // One process was started in this test and one must remain.
    EXPECT_EQ(os::runningProcesses().size(), 1);
}
