// The administration window: its layout, its loading, the profile list,
// and the creation and deletion of profiles.

#include "access/F_INIMDP.h"

#include "access/InitialPassword.h"
#include "access/MDP.h"
#include "access/MenuRights.h"
#include "access/ProfileAdmin.h"
#include "platform/db/Recordset.h"
#include "platform/os/EndProgram.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "platform/ui/Twips.h"
#include "services/WindowSetup.h"
#include "shell/Failures.h"
#include "shell/Globals.h"
#include "shell/ProgramExit.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include <optional>

namespace accessctl {

namespace {

// Design sizes, twips.
constexpr int kWidth = 10530;
constexpr int kHeight = 6810;

// The widget is created with its parent, so Qt deletes it along with that parent and the callers
// can keep plain pointers.
template <class W>
W* named(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    ui::setControlName(w, QString::fromLatin1(name));
    return w;
}

// The two lists run in parallel, so fields needs at least as many entries as headers. Grid columns
// count from 1 and the lists from 0: column 1 takes headers[0] and fields[0]. Row 0 holds the
// headers.
ui::Grid* makeGrid(QWidget* parent, const char* name, const QStringList& headers, const QStringList& fields) {
    auto* grid = named<ui::Grid>(parent, name);
    grid->setMaxCols(int(headers.size()));
    grid->setMaxRows(0);
    for (int c = 1; c <= int(headers.size()); ++c) {
        grid->setText(c, 0, headers[c - 1]);
        grid->setDataField(c, fields[c - 1]);
    }
    return grid;
}

QToolButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = named<QToolButton>(parent, name);
    b->setText(caption);
    return b;
}

}  // namespace

F_INIMDP::F_INIMDP() : ui::Form(QStringLiteral("F_INIMDP")) {
    // Fixed border, no control box: the quit button is the only way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setCaption(QStringLiteral("Initialisation des mots de passe"));
    buildProfiles();
    buildPasswords();
    buildMenuRights();
    buildFieldRights();
    buildButtons();
    // Cell editors are created as children of the view's viewport, not of the grid, so the filter
    // has to sit there for eventFilter to see them. DBG_MDP must be built by this point.
    DBG_MDP->view()->viewport()->installEventFilter(this);
    resizeTwips(kWidth, kHeight);
    // Freezes the size the window has at this moment, so it must follow resizeTwips.
    setFixedSize(size());
}

void F_INIMDP::buildProfiles() {
    DBD_PRF = named<ui::DataControl>(this, "DBD_PRF");
    DBD_PRF->setVisible(false);
    DBG_PRF = makeGrid(this, "DBG_PRF", {QStringLiteral("Profil")}, {QStringLiteral("TZPR_PROFIL")});
    // Row -1 stands for every row, so the lock set below covers the whole of column 1. Row and
    // column have to be chosen before setLock, which acts on them.
    DBG_PRF->setRow(-1);
    DBG_PRF->setCol(1);
    DBG_PRF->setLock(true);  // a profile is named when it is created
    DBG_PRF->setColWidth(1, 20);
    ui::setTwipsGeometry(DBG_PRF, QRect(120, 120, 2640, 2880));
    DBG_PRF->setDataSource(DBD_PRF);

    // Loading a profile hangs on this signal. The click, leaveCell and Return handlers below only
    // search DBD_PRF for the name through locateProfile.
    connect(DBD_PRF, &ui::DataControl::reposition, this, [this] { guarded([this] { selectProfile(); }); });
    connect(DBG_PRF, &ui::Grid::click, this, [this](int col, int row) {
        if (row >= 1 && col >= 1) guarded([this, row] { locateProfile(DBG_PRF->text(1, row)); });
    });
    // A move along the same row keeps the profile, so pending edits are not saved and the grids
    // not reloaded for it; the header row is left out as well.
    connect(DBG_PRF, &ui::Grid::leaveCell, this, [this](int, int row, int, int newRow, bool&) {
        if (newRow != row && newRow >= 1) guarded([this, newRow] { locateProfile(DBG_PRF->text(1, newRow)); });
    });
    connect(DBG_PRF, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
        key = 0;
        guarded([this] { locateProfile(DBG_PRF->text(DBG_PRF->activeCol(), DBG_PRF->activeRow())); });
    });
    connect(DBG_PRF, &ui::Grid::keyUp, this, [this](int& key, Qt::KeyboardModifiers) {
        guarded([this, &key] { profileKeyUp(key); });
    });
}

void F_INIMDP::buildButtons() {
    Frm_Boutons_Barre = named<QFrame>(this, "Frm_Boutons_Barre");
    ui::setTwipsGeometry(Frm_Boutons_Barre, QRect(0, kHeight - 600, kWidth, 600));
    Cmd_ADD = makeButton(Frm_Boutons_Barre, "Cmd_ADD", QStringLiteral("&Nouveau profil"));
    Cmd_ADD->setToolTip(QStringLiteral("Créer un profil"));
    ui::setTwipsGeometry(Cmd_ADD, QRect(120, 90, 1800, 420));
    // A child of the window, not of the bar, so its coordinates are the window's: top 6810 - 510 =
    // 6300 is 90 below the bar's top at 6210, level with Cmd_ADD. Created after the bar, it is
    // stacked above it.
    Cmd_Quitter = makeButton(this, "Cmd_Quitter", QStringLiteral("&Quitter"));
    Cmd_Quitter->setToolTip(QStringLiteral("Fermer la fenêtre"));
    ui::setTwipsGeometry(Cmd_Quitter, QRect(kWidth - 1500, kHeight - 510, 1380, 420));
    connect(Cmd_ADD, &QToolButton::clicked, this, [this] { guarded([this] { createProfile(); }); });
    // What writes, refused in a read-only window before any handler runs.
    declareWriteCommand(Cmd_ADD);
    declareWriteKey(Qt::Key_Delete, DBG_PRF);
    declareWriteKey(Qt::Key_Delete, DBG_MDP);
    connect(Cmd_Quitter, &QToolButton::clicked, this, [this] {
        guarded([this] {
            // If saving throws, guarded shows the error and unload is not reached: the window
            // stays open with the edits.
            savePendingEdits();
            services::Liberer_Listes(*this);
            unload();
        });
    });
}

// Runs the work of an event handler and decides where its exceptions go: ProgramEnd travels on to
// shell::runEvent, ScriptError ends here, any other std::exception becomes a message box. Clauses
// are tried in order, so the two special types must stay ahead of std::exception.
void F_INIMDP::guarded(const std::function<void()>& work) {
    shell::runEvent([&] {
        try {
            work();
        } catch (const os::ProgramEnd&) {
            throw;
        } catch (const ui::ScriptError&) {
            // a test met a box it did not expect: the script has it written down
        } catch (const std::exception& e) {
            try {
                ui::MsgBox(shell::errorDescription(e), ui::vbOKOnly + ui::vbExclamation);
            } catch (...) {
            }
        }
    });
}

void F_INIMDP::onLoad() {
    moveTwips(0, shell::Bas_Menu + 1);
    // Centres the window on the main one: 10530 twips wide under a main window of 15000, it starts
    // at (15000 - 10530) / 2 = 2235. Without a main window it keeps the left edge set above.
    if (const ui::Form* main = mainWindow()) moveTwips((main->widthTwips() - widthTwips()) / 2, shell::Bas_Menu + 1);

    // TZPR has one row per password, so the grouping lists a profile with several passwords once.
    DBD_PRF->setRecordSource(QStringLiteral("SELECT TZPR_PROFIL FROM TZPR GROUP BY TZPR_PROFIL"));
    if (!shell::DB_Stock.isOpen()) {
        ui::MsgBox(QStringLiteral("X_mabd ouverte requise"), ui::vbOKOnly);
        unload();
        return;
    }
    services::Init_Data_Base(*this, shell::DB_Stock.path());
    // The data controls share the program's open database, so that what they
    // write takes part in the window's transactions.
    for (ui::DataControl* data : {DBD_PRF, DBD_MDP, DBD_AUT, DBD_CHP}) data->setDatabase(shell::DB_Stock);

    Frm_menus->raise();
    Frm_avance->lower();
    FRM_ChoixChp->lower();
    Frm_avance->setVisible(false);
    FRM_ChoixChp->setVisible(false);

    if (Profil_Courant != QLatin1String("*"))
        setCaption(caption() + QStringLiteral(" (Profil actif: ") + Profil_Courant + QLatin1Char(')'));

    // Opened from its menu item the window is read-only already; opened otherwise it checks the item itself.
    if (menuItemAccess(QStringLiteral("M_SECURITE")) == kAccesLecture) makeReadOnly();
    // Must come after makeReadOnly, since it does nothing while readOnly() is false.
    applyReadOnly();

    // Comes last because a reposition of DBD_PRF runs selectProfile, which needs the other data
    // controls to have their database.
    guarded([this] { DBD_PRF->refresh(); });
}

// A read-only administrator sees everything and can change nothing: the
// window is read-only (its creation button disabled, its Delete keys
// swallowed, its bound grids locked), its grids are locked whole and the
// handlers that write refuse too.
void F_INIMDP::applyReadOnly() {
    if (!readOnly()) return;
    for (ui::Grid* grid : {DBG_PRF, DBG_MDP, DBG_AUT, DBG_CHP, DBG_ListeChp}) {
        grid->setRow(-1);
        grid->setCol(-1);
        grid->setLock(true);
    }
}

// Only watches: each event still goes on to the base class. ChildPolished is used because the
// child is fully constructed by then; at ChildAdded the cast to QLineEdit could still fail.
bool F_INIMDP::eventFilter(QObject* watched, QEvent* event) {
    // A click on the free area of the field-rights frame brings the menu rights back in front.
    if (watched == Frm_avance && event->type() == QEvent::MouseButtonPress) Frm_menus->raise();
    // A password being typed shows as asterisks too.
    if (watched == DBG_MDP->view()->viewport() && event->type() == QEvent::ChildPolished)
        if (auto* line = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(event)->child()))
            if (DBG_MDP->activeCol() == 1) {
                // Limited to column 1, so text typed in the other columns stays readable.
                line->setEchoMode(QLineEdit::Password);
                line->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // '*'
            }
    return ui::Form::eventFilter(watched, event);
}

// ---- Profiles ----------------------------------------------------------------

void F_INIMDP::selectProfile() {
    // Without a current record, as in an empty list, the previous selection and its grids are left
    // alone.
    db::Recordset* rs = DBD_PRF->recordset();
    if (!rs || !rs->hasCurrent()) return;
    const QString selected = rs->value(QStringLiteral("TZPR_PROFIL")).str();
    if (selected.isEmpty()) return;
    // Must run before Profil_Selection changes and the grids are emptied, while the edits still
    // belong to the profile being left.
    savePendingEdits();
    Profil_Selection = selected;
    clearProfileGrids();
    if (const ui::Form* main = mainWindow()) menu_ = menuEntries(*main);
    // The name is bound as a parameter, so an apostrophe in it needs no escaping.
    DBD_MDP->setRecordSource(QStringLiteral("SELECT * FROM TZPR WHERE TZPR_PROFIL = ?"), {Profil_Selection});
    // The rights are shown in the order they were written, the menu's order.
    DBD_AUT->setRecordSource(QStringLiteral("SELECT * FROM TZMN WHERE TZMN_PROFIL = ? ORDER BY rowid"), {Profil_Selection});
    DBD_MDP->refresh();
    DBD_AUT->refresh();
}

void F_INIMDP::savePendingEdits() {
    savePendingPasswords();
    savePendingRights();
}

// Empties the in-memory rights together with the two data controls of the selected profile, so
// that neither outlives the other. DBD_PRF stays open, as the list does not depend on the
// selection.
void F_INIMDP::clearProfileGrids() {
    Acces_Groupe.clear();
    rowLevels_.clear();
    DBD_MDP->close();
    DBD_AUT->close();
}

// Moves DBD_PRF to the named profile; its reposition handler does the loading. A name that is no
// longer in the list gives the message.
void F_INIMDP::locateProfile(const QString& name) {
    if (!DBD_PRF->recordset()) return;
    DBD_PRF->findFirst(QStringLiteral("TZPR_PROFIL = ?"), {name});
    if (DBD_PRF->recordset()->noMatch())
        ui::MsgBox(shell::TRAD(QStringLiteral("Erreur d'accès aux profils")), ui::vbOKOnly);
}

void F_INIMDP::createProfile() {
    if (readOnly()) return;
    const QString name = ui::InputBox(shell::TRAD(QStringLiteral("Nom du profil")));
    if (name.isEmpty()) return;
    // Held in an optional so that the hourglass can be ended before a message box opens; on the
    // other paths it ends with the function.
    std::optional<ui::Hourglass> wait;
    wait.emplace();
    try {
        // An existing profile keeps its passwords: it never gains the initial one.
        if (profileExists(shell::DB_Stock, name)) {
            wait.reset();
            ui::MsgBox(shell::TRAD(QStringLiteral("Ce profil existe déjà !")), ui::vbOKOnly);
            return;
        }
        const QString word = initialPassword();
        QList<MenuEntry> items;
        if (const ui::Form* main = mainWindow()) items = menuEntries(*main);
        // The qualification is needed: inside the class the plain name would find this method
        // instead of the free function. Without a main window the profile is created with an empty
        // menu list.
        accessctl::createProfile(shell::DB_Stock, name, word, items);
        DBD_PRF->refresh();
    } catch (const os::ProgramEnd&) {
        // This and ScriptError go on to guarded, which treats them apart; only ordinary errors get
        // the creation message below.
        throw;
    } catch (const ui::ScriptError&) {
        throw;
    } catch (const std::exception& e) {
        wait.reset();
        ui::MsgBox(shell::TRAD(QStringLiteral("Création d'un profil: ")) + shell::errorDescription(e), ui::vbOKOnly);
    }
}

void F_INIMDP::profileKeyUp(int& key) {
    if (key != Qt::Key_Delete || readOnly()) return;
    if (DBG_PRF->activeCol() != 1 || DBG_PRF->maxRows() < 1) return;
    const QString name = DBG_PRF->text(1, DBG_PRF->activeRow());
    if (name.trimmed().isEmpty()) return;
    // Cleared before the question, so the key counts as used even when the answer is no.
    key = 0;
    if (ui::MsgBox(shell::TRAD(QStringLiteral("Confirmez-vous la suppression du profil ")) + name,
                   ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
        return;
    // Done before the deletion: edits saved after it could write rows for a profile that is gone.
    savePendingEdits();
    deleteProfile(shell::DB_Stock, name);
    Profil_Selection.clear();
    clearProfileGrids();
    DBD_PRF->refresh();
    // The refresh may already have loaded another profile through reposition, so the grids are
    // emptied again only when no profile is left.
    if (!DBD_PRF->recordset() || DBD_PRF->recordset()->eof()) clearProfileGrids();
}

}  // namespace accessctl
