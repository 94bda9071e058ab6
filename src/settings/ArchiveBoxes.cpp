/*
 * Gives two windows one set of controls for choosing where an archive lies, and runs the browsing
 * among them. The constructor places and connects the controls; the owning window then calls
 * wire() once with its action, and open() when it loads. The drive and folder lists only feed the
 * folder box, and path() reads the two boxes afresh at each call, so the boxes are the single
 * source of the archive's path.
 */
#include "settings/ArchiveBoxes.h"

#include "platform/ui/FolderLists.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "services/InputHelpers.h"
#include "services/WindowSetup.h"
#include "settings/MovementArchive.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ProgramExit.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace settings {

namespace {
constexpr int kWidth = 8200;  // twips, both windows
}

// The form is the Qt parent and deletes this object, so form_ stays usable while its slots can
// run. With `top` at 800 the heights are 2900 and 5750 twips; the panel then ends at 800 + 1700 +
// 2700 = 5200, inside the taller one.
ArchiveBoxes::ArchiveBoxes(ui::Form& form, int top, const QString& folderLabel)
    : QObject(&form), form_(form), compactHeight_(top + 2100), fullHeight_(top + 4950) {
    form.resizeTwips(kWidth, compactHeight_);
    ui::placedLabel(&form, QStringLiteral("Nom du fichier archive"), QRect(240, top + 20, 3700, 285));
    CTX_NomArchive = ui::placed(new QLineEdit(QStringLiteral("ARCHIVE_RANK"), &form), "CTX_NomArchive",
                                QRect(4000, top, 3400, 315));
    ui::setTag(CTX_NomArchive, QStringLiteral("Nom du fichier"));
    ui::placedLabel(&form, folderLabel, QRect(240, top + 460, 3700, 285));
    // The folder box starts at the user's home folder.
    CTX_PathArchive = ui::placed(new QLineEdit(folderLeft(QDir::homePath()), &form), "CTX_PathArchive",
                                 QRect(4000, top + 440, 3400, 315));
    ui::setTag(CTX_PathArchive, QStringLiteral("Dossier d'archivage"));
    Cmd_Explore = ui::placed(new QPushButton(QStringLiteral("..."), &form), "Cmd_Explore", QRect(7450, top + 440, 450, 315));
    ui::setTag(Cmd_Explore, QStringLiteral("Explorateur"));

    Cmd_OK = ui::placed(new QPushButton(QStringLiteral("Exécuter"), &form), "Cmd_OK", QRect(3900, top + 1100, 1900, 420));
    ui::setTag(Cmd_OK, QStringLiteral("Exécuter"));
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("Quitter"), &form), "Cmd_Quitter", QRect(6000, top + 1100, 1900, 420));

    // The browse panel lies under the buttons; the window grows to show it.
    Frm_Explore = ui::placed(new QFrame(&form), "Frm_Explore", QRect(240, top + 1700, 7660, 2700));
    Frm_Explore->setFrameShape(QFrame::StyledPanel);
    Frm_Explore->setAutoFillBackground(true);
    Drive1 = ui::placed(new ui::DriveList(Frm_Explore), "Drive1", QRect(120, 120, 5400, 315));
    Dir1 = ui::placed(new ui::FolderList(Frm_Explore), "Dir1", QRect(120, 520, 5400, 2000));
    Cmd_Fermer = ui::placed(new QPushButton(QStringLiteral("Fermer"), Frm_Explore), "Cmd_Fermer", QRect(5700, 2100, 1800, 420));
    ui::setTag(Cmd_Fermer, QStringLiteral("Créer"));
    Frm_Explore->hide();

    const QString home = QDir::homePath();
    // Both lists are positioned before their signals are connected, so this first placement cannot
    // reach driveChosen() or rewrite the folder box.
    Drive1->setDrive(ui::volumeOf(home));
    Dir1->setPath(home);
    connect(Drive1, &ui::DriveList::driveChanged, this, &ArchiveBoxes::driveChosen);
    connect(Dir1, &ui::FolderList::pathChanged, this, [this](const QString& folder) { CTX_PathArchive->setText(folderLeft(folder)); });
    connect(Cmd_Explore, &QPushButton::clicked, this, [this] { showPanel(true); });
    connect(Cmd_Fermer, &QPushButton::clicked, this, [this] { showPanel(false); });
    watch(CTX_NomArchive);
    watch(CTX_PathArchive);
}

// Call it once per window: a second call would add a second connection, and one click would then
// run both actions.
void ArchiveBoxes::wire(std::function<void()> run) {
    connect(Cmd_OK, &QPushButton::clicked, this, std::move(run));
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] {
        shell::runEvent([this] {
            // The order matters: an exception from the reopening skips the two steps after it, so
            // the window is not unloaded here.
            reopenProduct();
            services::Liberer_Listes(form_);
            form_.unload();
        });
    });
    form_.declareWriteCommand(Cmd_OK);
}

// The warning comes last, so it is not shown when an earlier step throws; the caller has to catch.
void ArchiveBoxes::open() {
    shell::centreUnderMenu(form_);
    shell::Traduire_Feuille(form_);
    form_.setCaption(form_.ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
    ui::MsgBox(warning(), ui::vbOKOnly);
}

void ArchiveBoxes::watch(QLineEdit* box) { box->installEventFilter(this); }

QString ArchiveBoxes::path() const { return archivePath(CTX_PathArchive->text(), CTX_NomArchive->text()); }

QString ArchiveBoxes::warning() { return shell::TRAD(QStringLiteral("Tous les utilisateurs de NOLURANK doivent sortir du programme")); }

void ArchiveBoxes::reopenProduct() {
    // The current handle is left to the shared record sets that use it.
    shell::DB_Stock = db::Database::open(shell::Path_Stock + shell::Nom_Base_Stock);
}

// Boxes handed to watch() from outside get the Enter and selection handling but no completion on
// leaving, since they match neither pointer tested below. Focus events go on to the box.
bool ArchiveBoxes::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            shell::Envoi_Touches(QStringLiteral("{TAB}"));
            // Returning true keeps the Enter key from the box; the Tab sent above takes its place.
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        services::Selection_Texte();
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == CTX_PathArchive) CTX_PathArchive->setText(folderLeft(CTX_PathArchive->text()));
        if (watched == CTX_NomArchive) CTX_NomArchive->setText(nameLeft(CTX_NomArchive->text()));
    }
    return QObject::eventFilter(watched, event);
}

// A volume that cannot be read shows why and changes nothing.
void ArchiveBoxes::driveChosen(const QString& root) {
    // setPath() reports a refusal by its result and fills `error` with the reason.
    QString error;
    if (Dir1->setPath(root, &error)) {
        CTX_PathArchive->setText(folderLeft(Dir1->path()));
        return;
    }
    // After a refusal the folder list still stands on its former folder, so the drive list is put
    // back on that folder's volume and the two agree again.
    Drive1->setDrive(ui::volumeOf(Dir1->path()));
    ui::MsgBox(error, ui::vbOKOnly);
}

// Closing the panel cancels nothing: each folder picked has already gone into the folder box. The
// width stays the same, so only the height changes.
void ArchiveBoxes::showPanel(bool shown) {
    form_.resizeTwips(kWidth, shown ? fullHeight_ : compactHeight_);
    if (shown) Frm_Explore->raise();
    else Frm_Explore->lower();
    Frm_Explore->setVisible(shown);
}

}  // namespace settings
