/*
 * Brings the movements of an archive file back into the product database, then stops the program.
 * The OK button checks that the file exists, and up to there the user can correct the path and try
 * again. After that the shared handle is closed and the database reopened exclusively, the archive
 * is checked, and only an archive found ready is restored. The path kept by the first check serves
 * the later steps, and the step number shows in messages how far the work had gone.
 */
#include "settings/FRESTAURE.h"

#include "platform/os/EndProgram.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "settings/ArchiveBoxes.h"
#include "settings/MovementArchive.h"
#include "shell/Failures.h"
#include "shell/Globals.h"
#include "shell/ProgramExit.h"
#include "shell/Translation.h"

#include <QFileInfo>
#include <QPushButton>

namespace settings {

namespace {

// The number a movement refused for want of its article carries.
constexpr int kArticleGone = 3201;

// The end of a restore: how many movements came back, and how many were
// left out and why.
QString finished(const RestoreOutcome& outcome) {
    // The first two lines are shown even for zero movements, the others only when their count is
    // not zero. With 12 appended, 3 without article and none already there, the text has three
    // lines and the last one speaks of the 3.
    QString text = shell::TRAD(QStringLiteral("Restauration Terminée.")) + QLatin1Char('\n') +
                   QString::number(outcome.appended) + shell::TRAD(QStringLiteral(" mouvement(s) restauré(s)."));
    if (outcome.articleGone != 0)
        text += QLatin1Char('\n') + QString::number(outcome.articleGone) +
                shell::TRAD(QStringLiteral(" mouvement(s) laissé(s) de côté : article supprimé."));
    if (outcome.alreadyThere != 0)
        text += QLatin1Char('\n') + QString::number(outcome.alreadyThere) +
                shell::TRAD(QStringLiteral(" mouvement(s) laissé(s) de côté : déjà dans la base."));
    return text;
}

}  // namespace

FRESTAURE::FRESTAURE() : ui::Form(QStringLiteral("FRESTAURE")) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("NOLURANK: Restauration d'archive (mouvements)"));
    boxes = new ArchiveBoxes(*this, 240, QStringLiteral("Chemin d'accès au fichier d'archive"));
    boxes->wire([this] { Cmd_OK_Click(); });
}

void FRESTAURE::onLoad() {
    try {
        boxes->open();
    } catch (const std::exception&) {
        // A failure to prepare the boxes is only reported; the window stays open.
        ui::MsgBox(ArchiveBoxes::warning(), ui::vbOKOnly);
    }
}

bool FRESTAURE::Archive_Existe() {
    // Read once here, so the check and the restore work on the same file.
    path_ = boxes->path();
    // A folder of that name does not count as an archive.
    if (QFileInfo(path_).isFile()) return true;
    ui::MsgBox(shell::TRAD(QStringLiteral("La base archive <")) + path_ + shell::TRAD(QStringLiteral("> non trouvée.")),
               ui::vbOKOnly);
    return false;
}

bool FRESTAURE::Controle_Restauration(db::Database& own) {
    switch (checkRestore(own, path_)) {
    case RestoreCheck::Ready:
        return true;
    case RestoreCheck::Empty:
        ui::MsgBox(shell::TRAD(QStringLiteral("L'archive est vide.")), ui::vbOKOnly);
        return false;
    case RestoreCheck::AlreadyRestored:
        ui::MsgBox(shell::TRAD(QStringLiteral("L'archive [")) + path_ + shell::TRAD(QStringLiteral("] a déjà été restaurée.")),
                   ui::vbOKOnly);
        return false;
    }
    // A result outside the cases above counts as a refusal: nothing is restored.
    return false;
}

void FRESTAURE::Cmd_OK_Click() {
    if (readOnly()) return;
    step_ = 0;
    // Nothing has been closed yet, so a wrong path leaves the program running.
    if (!Archive_Existe()) return;
    shell::runEvent([this] { restore(); });
}

// From here every way out ends the program.
void FRESTAURE::restore() {
    try {
        // The program's own handle has to go first, since an exclusive opening cannot succeed
        // beside it.
        shell::DB_Stock.close();
        db::Database own = db::Database::open(shell::Path_Stock + shell::Nom_Base_Stock, db::OpenMode::Exclusive);
        if (Controle_Restauration(own)) {
            // Failures reported with 0 came from closing, opening or checking; those with 3 came
            // from the restore or what follows it.
            step_ = 3;
            RestoreOutcome outcome;
            {
                // Limited to this block so that the wait cursor is gone before the messages
                // appear.
                ui::Hourglass wait;
                outcome = restoreArchive(own, path_);
            }
            // The movements of articles since deleted stay out; the others are in.
            if (outcome.articleGone != 0)
                ui::MsgBox(QString::number(step_) + shell::TRAD(QStringLiteral(" - RESTAURATION D'ARCHIVE (")) +
                               QString::number(kArticleGone) + QStringLiteral("): \n\r") +
                               shell::TRAD(QStringLiteral("Seuls les mouvements correspondants à des articles existants ont "
                                                          "été restaurés (règles d'intégrité référentielle).")),
                           ui::vbOKOnly);
            // Closed before the summary, so the exclusive hold does not last while the message
            // waits for an answer.
            own.close();
            ui::MsgBox(finished(outcome), ui::vbOKOnly);
        }
    } catch (const os::ProgramEnd&) {
        // Caught ahead of the general handler so that an end of program requested during the work
        // passes through instead of being reported as a failure.
        throw;
    } catch (const UnsoundArchive& e) {
        // Refused whole before anything was written.
        ui::MsgBox(e.message(), ui::vbOKOnly);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::number(step_) + QStringLiteral("FRESTAURE/Cmd_Ok (") + QString::number(shell::errorNumber(e)) +
                       QStringLiteral("): \n\r") + shell::errorDescription(e),
                   ui::vbOKOnly);
    }
    // Success, refusal and reported failure all arrive here: DB_Stock was closed at the start and
    // is not reopened, so the other windows could not go on working.
    ui::MsgBox(shell::TRAD(QStringLiteral("NOLURANK va maintenant s'arrêter, vous devrez redémarrer l'application.")),
               ui::vbOKOnly);
    os::endProgram();
}

}  // namespace settings
