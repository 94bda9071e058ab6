#include "shell/MENUSTK.h"

#include "platform/db/Schema.h"
#include "platform/os/EndProgram.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Script.h"
#include "platform/ui/Twips.h"
#include "shell/BuiltInPictures.h"
#include "shell/Databases.h"
#include "shell/FAcceuil.h"
#include "shell/Failures.h"
#include "shell/Globals.h"
#include "shell/INIPATH.h"
#include "shell/M_PATCH_STK.h"
#include "shell/M_WINDOWS.h"
#include "shell/ParamG.h"
#include "shell/ProgramExit.h"
#include "shell/ProgramHooks.h"
#include "shell/ScreenFit.h"
#include "shell/SettingsFile.h"
#include "shell/Translation.h"
#include "shell/WindowOpeners.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>

namespace shell {

enum class MenuKind { Group, SubMenu, Item, BarItem };
enum class ShowMode { None, Modeless, Modal };

struct MenuItemDef {
    MenuKind kind;
    const char* control;
    int code;               // the menu code, carried as the control's index; -1 for none
    const char* caption;
    const char* separator;  // the separator line above the item, or nullptr
    int separatorIndex;
    const char* window;     // the window it opens, or nullptr
    ShowMode mode;
    const char* parent;     // the group or sub-menu that holds it
};

namespace {

constexpr ShowMode Modeless = ShowMode::Modeless;
constexpr ShowMode Modal = ShowMode::Modal;
constexpr ShowMode NoWindow = ShowMode::None;

// The menu, in menu order.
const MenuItemDef kMenu[] = {
    {MenuKind::Group, "M_STOCK", 1000, "Tenue du &stock", nullptr, -1, nullptr, NoWindow, nullptr},
    {MenuKind::Item, "M_ARTI", 1100, "Fichier &articles", "M_SEP1", 1, "FARTI0", Modeless, "M_STOCK"},
    {MenuKind::Item, "M_LSTMVTS", 1150, "Liste des mouvements de stock", "SEP1", -1, "FMVTLISTE", Modeless, "M_STOCK"},
    {MenuKind::Item, "M_HISTO", 1200, "Etat &Historique des mouvements", "SEP2", -1, "FHISTO", Modeless, "M_STOCK"},
    {MenuKind::Item, "M_INVLST", 1300, "Etat &Liste des articles", nullptr, -1, "FINVLST0", Modeless, "M_STOCK"},
    {MenuKind::Item, "M_LSTRESERV", -1, "Etat des réservations", nullptr, -1, "FLSTRESERV2", Modeless, "M_STOCK"},
    {MenuKind::Item, "M_SAIINV", 1400, "Saisie &inventaire", "M_SEP15", -1, "FSAIINV", Modeless, "M_STOCK"},
    {MenuKind::Item, "M_ETIQ", 1500, "Edition d'étiquettes", "SEP16", -1, "FETIQ", Modal, "M_STOCK"},

    {MenuKind::Group, "M_NOMENC", 2000, "      Gestion des &Nomenclatures", nullptr, -1, nullptr, NoWindow, nullptr},
    {MenuKind::Item, "M_LIEN", 2100, "Gestion des &liens", "M_SEP2", -1, "FLIEN", Modeless, "M_NOMENC"},
    {MenuKind::Item, "M_REMPLCMP", 2200, "&Remplacement de composants", nullptr, -1, "FREPLCOMP", Modeless, "M_NOMENC"},
    {MenuKind::Item, "M_EXPLOSE", 2300, "&Explosion", "M_SEP3", -1, "FEXPL", Modeless, "M_NOMENC"},
    {MenuKind::Item, "M_BESBRUT", 2400, "Besoins &bruts matières", nullptr, -1, "FBESB", Modeless, "M_NOMENC"},
    {MenuKind::Item, "M_BESNET", 2500, "Calcul des besoins &nets", nullptr, -1, "FBESN", Modeless, "M_NOMENC"},
    {MenuKind::Item, "M_APPART", 2600, "&Cas d'emploi", nullptr, -1, "FAPPART", Modeless, "M_NOMENC"},

    {MenuKind::Group, "M_REAPPRO", 3000, "      &Réappro.", nullptr, -1, nullptr, NoWindow, nullptr},
    {MenuKind::Item, "M_PASSATION", 3100, "Coût de &passation de commande", "M_SEP4", -1, "FPASSATION", Modal, "M_REAPPRO"},
    {MenuKind::Item, "M_PENALIS", 3200, "&Taux de possession du stock", nullptr, -1, "FPENALIS", Modal, "M_REAPPRO"},
    {MenuKind::Item, "M_CALPER", 3300, "&Calculs de fin de période", nullptr, -1, "FCALPER", Modeless, "M_REAPPRO"},
    {MenuKind::Item, "M_SUGREAPPRO", 3400, "Suggestion de &réapprovisionnement", nullptr, -1, "FSUGREAPPRO", Modal, "M_REAPPRO"},

    {MenuKind::Group, "M_PARAM", 4000, "      &Paramètres", nullptr, -1, nullptr, NoWindow, nullptr},
    {MenuKind::Item, "M_FAM", 4100, "Table des &familles", "M_SEP5", -1, "FFAM", Modeless, "M_PARAM"},
    {MenuKind::Item, "M_TINDQ", 4200, "Table des &indicateurs qualité", nullptr, -1, "FINDQ", Modal, "M_PARAM"},
    {MenuKind::Item, "M_DEPREC", 4300, "Table des taux de &dépréciation", nullptr, -1, "FDEPREC", Modal, "M_PARAM"},
    {MenuKind::Item, "M_SITES", 4350, "Table des &sites", nullptr, -1, "FSITE", Modal, "M_PARAM"},
    {MenuKind::Item, "M_NAT", 4380, "Table des &natures", nullptr, -1, "FNAT", Modal, "M_PARAM"},
    {MenuKind::Item, "M_PARGEST", 4400, "Paramètres de &gestion", "M_SEP10", -1, "FPARGEST", Modal, "M_PARAM"},
    {MenuKind::Item, "M_PERSO", 4500, "&Personnalisation", "M_SEP40", -1, "FPERSstk", Modal, "M_PARAM"},

    {MenuKind::Group, "M_UTIL", 5000, "    &Utilitaires", nullptr, -1, nullptr, NoWindow, nullptr},
    {MenuKind::Item, "M_GVAL", 5100, "Gestion des &valeurs", "M_SEP45", -1, "FGVALEUR", Modeless, "M_UTIL"},
    {MenuKind::SubMenu, "M_PRIX", 5200, "&Calcul des prix", nullptr, -1, nullptr, NoWindow, "M_UTIL"},
    {MenuKind::Item, "M_PDR", 5210, "Calcul automatique des prix de &revient", nullptr, -1, "FMAJPDR", Modal, "M_PRIX"},
    {MenuKind::Item, "M_PDV", 5220, "Actualisation des prix de &vente", nullptr, -1, "FMAJPDV", Modal, "M_PRIX"},
    {MenuKind::Item, "M_CALDEPREC", 5300, "Calcul des &dépréciations", nullptr, -1, "FCALDEPREC", Modeless, "M_UTIL"},
    {MenuKind::Item, "M_GESTLOTS", 5320, "Postage de la gestion par &lots", nullptr, -1, "FGestLots", Modal, "M_UTIL"},
    {MenuKind::SubMenu, "M_TRAC", 5400, "&Traçabilité", "M_SEP50", -1, nullptr, NoWindow, "M_UTIL"},
    {MenuKind::Item, "M_UTIL_TRACD", 5410, "Traçabilité &descendante", nullptr, -1, "FTRACD", Modeless, "M_TRAC"},
    {MenuKind::Item, "M_UTIL_TRACM", 5420, "Traçabilité &montante", nullptr, -1, "FTRACM", Modeless, "M_TRAC"},
    {MenuKind::Item, "M_HISTNP", 5500, "&Historique des n° de plans", nullptr, -1, "FHISTNP", Modeless, "M_UTIL"},
    {MenuKind::Item, "M_ARCHIVE", 5600, "&Archivage des mouvements", "M_SEP47", -1, "FARCHIVE", Modal, "M_UTIL"},
    {MenuKind::Item, "M_RESTAURE", 5700, "&Restauration d'archive", nullptr, -1, "FRESTAURE", Modal, "M_UTIL"},
    {MenuKind::Item, "M_MACROS", 5800, "&Créateur de macros", "M_SEP48", -1, "FMACRO", Modal, "M_UTIL"},
    {MenuKind::Item, "M_SECURITE", 5900, "&Sécurité", "M_SEP49", -1, "F_INIMDP", Modeless, "M_UTIL"},

    {MenuKind::BarItem, "M_EVOLUTION", 6000, "      &Informations", nullptr, -1, "F_EVOLUTION", Modal, nullptr},
    {MenuKind::BarItem, "M_Quitter_NOLURANK", 7000, "      &Quitter", nullptr, -1, nullptr, NoWindow, nullptr},
};

constexpr int kQuitCode = 7000;

// The bar of open work windows: button, width, menu code of its item, face, descriptive text.
struct BarButtonDef {
    const char* control;
    int width;
    int code;
    const char* face;
    const char* description;
};

const BarButtonDef kBar[] = {
    {"CMD_M_ARTI", 915, 1100, "Articles", "Saisie des fiches articles"},
    {"CMD_M_BESBRUT", 1185, 2400, "Besoins bruts", "Calcul des besoins bruts"},
    {"CMD_M_BESNET", 1185, 2500, "Besoins nets", "Calcul des besoins nets"},
    {"CMD_M_EXPLOSE", 1185, 2300, "Explosion", "Liste détaillée de la nomenclature"},
    {"CMD_M_GVAL", 1245, 5100, "Valeurs", "Saisie massive des valeurs remarquables"},
    {"CMD_M_LIEN", 1245, 2100, "Liens", "Saisie d'un niveau de nomenclature"},
    {"CMD_M_APPART", 1335, 2600, "Cas d'emploi", "Liste des appartenances"},
    {"CMD_M_FAM", 1065, 4100, "Familles", "Définition des familles d'articles"},
    {"CMD_M_SAIINV", 1125, 1400, "Inventaire", "Saisie inventaire"},
};

// Design values, twips.
constexpr int kClientWidth = 11910;
constexpr int kClientHeight = 465;
constexpr int kDesignLeft = 45;
constexpr int kBarTop = 60;
constexpr int kBarHeight = 345;
constexpr int kMacroBoxWidth = 495;
constexpr int kMacroBoxHeight = 375;

const char* const kDesignCaption = "NOLURANK";
const char* const kArticleLinkContext = "NOLU-ARTICLES";

QString text(const char* s) { return QString::fromUtf8(s); }

// Under a window manager, the frame around the main window is known only
// once the window is shown: the window, placed at the top of the screen
// before, has its client area there and its title bar above the screen.
// Once the frame is known, the frame's top goes to the top of the screen,
// and the free area under the main window (and the welcome window in it)
// follows the main window's outer height.
class FramePlacer : public QObject {
public:
    explicit FramePlacer(MENUSTK& menu) : QObject(&menu), menu_(menu) { menu.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Expose) place();
        return false;
    }

private:
    void place() {
        const QRect frame = menu_.frameGeometry();
        if (frame.size() == menu_.size()) return;  // no frame (yet)
        menu_.removeEventFilter(this);
        if (frame.top() >= 0 || menu_.state() != ui::vbNormal) return;
        menu_.move(frame.left(), 0);
        if (ui::Screen::height() == 9000) return;
        Bas_Menu = menu_.heightTwips() + 1;
        auto* welcome = ui::forms().existing<FAcceuil>();
        if (!welcome || !welcome->isVisible()) return;
        welcome->setGeometryTwips(menu_.leftTwips(), Bas_Menu, menu_.widthTwips(),
                                  ui::Screen::height() - menu_.heightTwips());
        Haut_Zone = welcome->heightTwips();
    }

    MENUSTK& menu_;
};

}  // namespace

MENUSTK::MENUSTK() : ui::Form(QStringLiteral("MENUSTK")) {
    new FramePlacer(*this);
    // Fixed border, no maximise button: F12 maximises.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setCaption(text(kDesignCaption));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kMenuBackground);
    setPalette(palette);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);
    layout->setMenuBar(menuBar_);
    client_ = new QWidget(this);
    client_->setFixedHeight(ui::toPixels(kClientHeight));
    layout->addWidget(client_);
    layout->addStretch();

    buildMenu();
    buildBar();
    enableMenuItems();

    // Made now, though hidden, so that the window system tells its frame:
    // the start-up reads the window's outer height before showing it.
    create();
    const QSize frame = frameGeometry().size() - geometry().size();
    const int menuHeight = menuBar_->sizeHint().height();
    setGeometryTwips(kDesignLeft, 0, kClientWidth + ui::toTwips(frame.width()),
                     kClientHeight + ui::toTwips(menuHeight) + ui::toTwips(frame.height()));
}

void MENUSTK::buildMenu() {
    std::map<QString, QMenu*> menus;
    for (const MenuItemDef& def : kMenu) {
        QMenu* parent = def.parent ? menus.at(text(def.parent)) : nullptr;
        if (def.separator) {
            QAction* separator = parent->addSeparator();
            ui::setControlName(separator, text(def.separator), def.separatorIndex);
        }
        QAction* action = nullptr;
        switch (def.kind) {
        case MenuKind::Group:
        case MenuKind::SubMenu: {
            QMenu* menu = parent ? parent->addMenu(text(def.caption)) : menuBar_->addMenu(text(def.caption));
            menu->setSeparatorsCollapsible(false);  // each drop-down begins with its line
            menus[text(def.control)] = menu;
            action = menu->menuAction();
            break;
        }
        case MenuKind::Item:
            action = parent->addAction(text(def.caption));
            break;
        case MenuKind::BarItem:
            action = menuBar_->addAction(text(def.caption));
            break;
        }
        ui::setControlName(action, text(def.control), def.code);
        if (def.kind == MenuKind::Item || def.kind == MenuKind::BarItem)
            connect(action, &QAction::triggered, this, [this, &def] { chooseItem(def); });
    }
}

void MENUSTK::buildBar() {
    Img_Fond = new QLabel(client_);
    ui::setControlName(Img_Fond, QStringLiteral("Img_Fond"));
    Img_Fond->setScaledContents(true);
    Img_Fond->setPixmap(menuBackgroundPicture());
    ui::setTwipsGeometry(Img_Fond, QRect(0, 0, 18750, 450));

    for (const BarButtonDef& def : kBar) {
        auto* button = new QPushButton(text(def.face), client_);
        ui::setControlName(button, text(def.control));
        ui::setTag(button, text(def.description));
        button->setToolTip(text(def.description));
        button->setFocusPolicy(Qt::NoFocus);
        ui::setTwipsGeometry(button, QRect(0, kBarTop, def.width, kBarHeight));
        button->setVisible(false);
        const int code = def.code;
        connect(button, &QPushButton::clicked, this, [this, code] { chooseCode(code); });
    }

    Pic_Boutons_Macro = new QFrame(client_);
    ui::setControlName(Pic_Boutons_Macro, QStringLiteral("Pic_Boutons_Macro"));
    Pic_Boutons_Macro->setFrameShape(QFrame::NoFrame);
    Pic_Boutons_Macro->setAutoFillBackground(true);
    ui::setTwipsGeometry(Pic_Boutons_Macro,
                         QRect(kClientWidth - kMacroBoxWidth - 75, kBarTop, kMacroBoxWidth, kMacroBoxHeight));
    TLB_MACRO = new QToolButton(Pic_Boutons_Macro);
    ui::setControlName(TLB_MACRO, QStringLiteral("TLB_MACRO"));
    TLB_MACRO->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    TLB_MACRO->setAutoRaise(true);
    TLB_MACRO->setFocusPolicy(Qt::NoFocus);
    ui::setTwipsGeometry(TLB_MACRO, QRect(30, 0, 435, 360));
    connect(TLB_MACRO, &QToolButton::clicked, this, [] { runEvent([] { runMacroLauncher(); }); });
}

void MENUSTK::enableMenuItems() {
    for (const MenuItemDef& def : kMenu) {
        if (def.kind != MenuKind::Item && def.kind != MenuKind::BarItem) continue;
        if (!def.window) continue;
        if (auto* action = control<QAction>(text(def.control))) action->setEnabled(hasWindowOpener(text(def.window)));
    }
    TLB_MACRO->setEnabled(hasMacroLauncher());
}

QString MENUSTK::versionCaption(const QString& designCaption, int major, int minor, int revision,
                                const QString& dataFolder) {
    return designCaption + QStringLiteral("   V") + QString::number(major) + QLatin1Char('.') + QString::number(minor) +
           QLatin1Char('.') + (QStringLiteral("0") + QString::number(revision)).right(2) + QString(26, QLatin1Char(' ')) +
           dataFolder;
}

// The start-up. An error that no step handles is shown; before the login has
// passed the program then ends, after it the start-up stops there and the
// main window is used as it is.
void MENUSTK::onLoad() {
    bool loginPassed = false;
    auto report = [&](int number, const QString& description) {
        ui::MsgBox(QStringLiteral("MENU (Erreur ") + QString::number(number) + QStringLiteral("): ") + description,
                   ui::vbOKOnly);
        if (!loginPassed) os::endProgram();
    };
    try {
        runStartup(loginPassed);
    } catch (const os::ProgramEnd&) {
        throw;
    } catch (const ui::ScriptError&) {
        throw;  // a test met a box it did not expect
    } catch (const std::exception& e) {
        report(errorNumber(e), errorDescription(e));
    } catch (...) {
        report(0, QStringLiteral("Erreur inconnue"));
    }
}

void MENUSTK::runStartup(bool& loginPassed) {
    Init_Aide(QStringLiteral("NOLURANK"));
    Init_Params_Locaux();

    // The bar across the top of the screen, the macro box at its right end.
    const int screenWidth = ui::Screen::width();
    resizeTwips(screenWidth == 12000 ? screenWidth : screenWidth - 2445, heightTwips());
    const QRect box = ui::twipsGeometry(Pic_Boutons_Macro);
    ui::setTwipsGeometry(Pic_Boutons_Macro, QRect(widthTwips() - box.width() - 75, box.y(), box.width(), box.height()));
    Bas_Menu = ui::Screen::height() == 9000 ? 0 : heightTwips() + 1;
    moveTwips(leftTwips(), 0);

    Num_Appli = 1;
    Liste_Applis = {1, 2, 3, 5, 0};
    Init_Path();
    if (!Ouverture_Bases()) os::endProgram();
    if (Patch_Structure()) os::endProgram();
    DB_Local.createIndex(QStringLiteral("TMP_INVENT"),
                         db::IndexDef::index(QStringLiteral("NTX_ART"), {{QStringLiteral("TARTI_CODART")}}));
    Traduire_Feuille(*this);
    Init_VarCoutPoss();
    Init_ParamG();
    if (!runLoginCheck(DB_Stock)) os::endProgram();
    loginPassed = true;

    setCaption(versionCaption(text(kDesignCaption), kVersionMajor, kVersionMinor, kRevision, Nom_Dossier_Donnees));
    runStockTablesOpener();
    if (ui::forms().count() == 1) showWelcomeWindow();
}

// Under the main window, as wide as it, down to the bottom of the screen.
void MENUSTK::showWelcomeWindow() {
    FAcceuil& welcome = ui::form<FAcceuil>();
    welcome.show();
    welcome.setGeometryTwips(leftTwips(), topTwips() + heightTwips() + 1, widthTwips(),
                             ui::Screen::height() - heightTwips());
}

void MENUSTK::chooseCode(int code) {
    for (const MenuItemDef& def : kMenu)
        if (def.code == code && (def.kind == MenuKind::Item || def.kind == MenuKind::BarItem)) {
            chooseItem(def);
            return;
        }
}

// Opens the item's window, or brings it to the front when it is open. An
// error the window leaves unhandled ends the action silently.
void MENUSTK::chooseItem(const MenuItemDef& item) {
    runEvent([&] {
        if (item.code == kQuitCode) {
            quit();
            return;
        }
        try {
            // The item's right, marked on it at login, goes to the window.
            const auto* action = control<QAction>(text(item.control));
            const int right = action && ui::tagOf(action) == kReadOnlyMark ? kRightReadOnly : kRightReadWrite;
            ui::Form* window = openWindowInstance(text(item.window), right);
            if (!window) return;
            if (item.mode == ShowMode::Modal)
                window->showModal();
            else
                window->show();
        } catch (const os::ProgramEnd&) {
            throw;
        } catch (...) {
        }
    });
}

// The quit item: the document-link program's article windows are closed,
// then the main window unloads, which ends the program. Errors are passed over.
void MENUSTK::quit() {
    try {
        const QString context = text(kArticleLinkContext);
        if (Chercher_Fenetre(context) != 0) Fermer_Fenetres(context);
    } catch (...) {
    }
    try {
        unload();
    } catch (...) {
    }
}

// However the main window closes, the databases are closed and the program
// ends at once: the other windows are dropped without their closing steps.
void MENUSTK::onUnload(bool& /*cancel*/) { endProgramNow(); }

// Minimising the main window minimises every other window, unless one is
// maximised: then the main window comes back to normal and nothing changes.
// Restoring it restores the minimised ones.
void MENUSTK::onResize() {
    QList<ui::Form*> others = ui::forms().loaded();
    others.removeAll(this);
    if (state() == ui::vbMinimized) {
        bool oneMaximised = false;
        for (ui::Form* f : others) oneMaximised = oneMaximised || f->state() == ui::vbMaximized;
        if (oneMaximised) {
            resizeGuard_ = true;  // the coming back to normal resizes this window again
            setState(ui::vbNormal);
        } else {
            for (ui::Form* f : others) f->setState(ui::vbMinimized);
            resizeGuard_ = false;
        }
    } else if (resizeGuard_) {
        resizeGuard_ = false;
    } else {
        for (ui::Form* f : others)
            if (f->state() == ui::vbMinimized) f->setState(ui::vbNormal);
    }
}

void MENUSTK::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F12) {
        setState(state() == ui::vbMaximized ? ui::vbNormal : ui::vbMaximized);
        return;
    }
    ui::Form::keyPressEvent(event);
}

}  // namespace shell
