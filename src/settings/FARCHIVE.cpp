/*
 * Leads the user from a period and a file name to a finished archive, then stops the program.
 * Cmd_OK_Click first reads the dates with Requetes_Archive and checks the target with
 * Crea_MDBArchive; a refusal in either returns to the window with the shared database untouched.
 * Only then does archive() close the shared handle and work through an exclusive one of its own.
 * After that point there is no return to the window, since the shared handle has been given up.
 */
#include "settings/FARCHIVE.h"

#include "platform/db/Error.h"
#include "platform/os/EndProgram.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "services/DateBoxes.h"
#include "settings/ArchiveBoxes.h"
#include "settings/MovementArchive.h"
#include "shell/Failures.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/ProgramExit.h"
#include "shell/Translation.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace settings {

namespace {

const QString kStartMessage = QStringLiteral("Saisie d'une date attendue (JJ/MM/AA).");
const QString kEndMessage = QStringLiteral("Saisie d'une date attendue (jj/mm/aa).");

// A function rather than a constant, so the text is translated when it is shown and not during
// static initialisation.
QString stopMessage() {
    return shell::TRAD(QStringLiteral("NOLURANK va maintenant s'arrêter, vous devrez redémarrer l'application."));
}

}  // namespace

FARCHIVE::FARCHIVE() : ui::Form(QStringLiteral("FARCHIVE")) {
    // These flags leave a title bar without a close button; Cmd_Quitter is the button wired to
    // reopen the database and unload.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("NOLURANK: Archivage des mouvements"));
    ui::placedLabel(this, QStringLiteral("Archiver pour la période du :"), QRect(240, 260, 3700, 285));
    CTX_DateDeb = ui::placed(new QLineEdit(this), "CTX_DateDeb", QRect(4000, 240, 1300, 315));
    ui::setTag(CTX_DateDeb, QStringLiteral("Date de début de période"));
    Cmd_Cal_DatDeb = ui::placed(new QPushButton(QStringLiteral("..."), this), "Cmd_Cal_DatDeb", QRect(5330, 240, 400, 315));
    ui::placedLabel(this, QStringLiteral("au :"), QRect(5800, 260, 400, 285));
    CTX_DateFin = ui::placed(new QLineEdit(this), "CTX_DateFin", QRect(6200, 240, 1200, 315));
    ui::setTag(CTX_DateFin, QStringLiteral("Date de fin de période"));
    Cmd_Cal_DatFin = ui::placed(new QPushButton(QStringLiteral("..."), this), "Cmd_Cal_DatFin", QRect(7450, 240, 450, 315));
    for (QLineEdit* box : {CTX_DateDeb, CTX_DateFin}) box->setMaxLength(10);

    // The form owns this object as its Qt parent, so nothing here deletes it. The name box starts
    // at 800, under the date row that ends at 240 + 315 = 555.
    boxes = new ArchiveBoxes(*this, 800, QStringLiteral("Destination du fichier archive (chemin)"));
    boxes->watch(CTX_DateDeb);
    boxes->watch(CTX_DateFin);
    services::watchDateBox(CTX_DateDeb, Cmd_Cal_DatDeb, kStartMessage);
    services::watchDateBox(CTX_DateFin, Cmd_Cal_DatFin, kEndMessage);
    // Enter is turned into Tab, so this chain is also the path of Enter: start, end, name, folder.
    // Qt's default creation order would stop at the calendar buttons between them.
    setTabOrder(CTX_DateDeb, CTX_DateFin);
    setTabOrder(CTX_DateFin, boxes->CTX_NomArchive);
    setTabOrder(boxes->CTX_NomArchive, boxes->CTX_PathArchive);

    boxes->wire([this] { Cmd_OK_Click(); });
}

void FARCHIVE::onLoad() {
    // A failed opening is told and goes no further, so the window stays loaded.
    try {
        boxes->open();
    } catch (const std::exception& e) {
        ui::MsgBox(QString::number(shell::errorNumber(e)) +
                       shell::TRAD(QStringLiteral(": Tous les utilisateurs doivent d'abord quitter NOLURANK")),
                   ui::vbOKOnly);
    }
}

// No file is created here. `path` is filled in even when the result is false.
bool FARCHIVE::Crea_MDBArchive(QString& path) {
    path = boxes->path();
    try {
        // Tested before the question about an existing file, so the user is not asked to agree to
        // replacing one of the program's own databases.
        if (isProgramDatabase(path)) {
            ui::MsgBox(shell::TRAD(QStringLiteral("Ce fichier est une base de données de NOLURANK : choisissez un autre nom.")),
                       ui::vbOKOnly);
            return false;
        }
        // An earlier archive is replaced only once the new one is complete.
        if (QFileInfo::exists(path) &&
            ui::MsgBox(shell::TRAD(QStringLiteral("La base archive [")) + path + shell::TRAD(QStringLiteral("] existe déjà.")),
                       ui::vbOKCancel) != ui::vbOK)
            return false;
        // The call's result is not used: only an exception, told by the handler below, can stop
        // the archiving here.
        checkArchiveFolder(path);
        return true;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Crea_MDBArchive (ERR. ") + QString::number(shell::errorNumber(e)) + QStringLiteral("): ") +
                       shell::errorDescription(e),
                   ui::vbOKOnly);
        return false;
    }
}

bool FARCHIVE::Requetes_Archive(ArchivePeriod& period) {
    period.lots = shell::ParamG.Par_GestLots;
    // The pairs hold pointers to the period's dates, so writing through `date` fills the caller's
    // period.
    for (auto [box, date] : {std::pair{CTX_DateDeb, &period.first}, std::pair{CTX_DateFin, &period.last}}) {
        // A blank box is accepted and leaves that bound as the period was constructed.
        if (box->text().trimmed().isEmpty()) continue;
        *date = services::boxDate(box->text());
        if (!date->isValid()) {
            ui::MsgBox(QStringLiteral("ERR. ") + QString::number(db::err::TypeMismatch) +
                           shell::TRAD(QStringLiteral(" Création requêtes: ")) +
                           QStringLiteral("« %1 » n'est pas une date").arg(box->text()),
                       ui::vbOKOnly);
            return false;
        }
    }
    return true;
}

void FARCHIVE::Cmd_OK_Click() {
    if (readOnly()) return;
    if (boxes->CTX_NomArchive->text().isEmpty()) {
        ui::Beep();
        boxes->CTX_NomArchive->setFocus();
        return;
    }
    ArchivePeriod period;
    if (!Requetes_Archive(period)) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Abandon de l'archivage.")), ui::vbOKOnly);
        return;
    }
    QString path;
    if (!Crea_MDBArchive(path)) return;
    // `path` and `period` are captured by reference, which relies on runEvent() running the lambda
    // before it returns.
    shell::runEvent([&] { archive(path, period); });
}

// From here every way out ends the program.
void FARCHIVE::archive(const QString& path, const ArchivePeriod& period) {
    try {
        // Declared outside the inner block, so the archiving and the deletion share one exclusive
        // connection, while the hourglass goes before the question is asked.
        db::Database own;
        {
            ui::Hourglass wait;
            // The program's own shared handle must go first, or it would stand in the way of the
            // exclusive opening.
            shell::DB_Stock.close();
            own = db::Database::open(shell::Path_Stock + shell::Nom_Base_Stock, db::OpenMode::Exclusive);
            writeArchive(own, path, period);
        }
        // The second button is the default, so a hasty Enter keeps the movements.
        if (ui::MsgBox(shell::TRAD(QStringLiteral("Supprimer les mouvements archivés.")),
                       ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) == ui::vbYes) {
            ui::Hourglass wait;
            // The deletion works from the archive's path, not from the period typed.
            deleteArchived(own, path);
        }
        // Closed before the success message, so that an error in closing is told instead of
        // success.
        own.close();
        ui::MsgBox(shell::TRAD(QStringLiteral("Archivage des mouvements terminé.")), ui::vbOKOnly);
    } catch (const os::ProgramEnd&) {
        // Passed on ahead of the general handler, so that ending the program is not told as an
        // archiving error.
        throw;
    } catch (const std::exception& e) {
        // `own` has already been destroyed by the time this message shows, so the database is not
        // held while the user reads it.
        ui::MsgBox(shell::TRAD(QStringLiteral("ARCHIVAGE DES MOUVEMENTS (ERR. ")) + QString::number(shell::errorNumber(e)) +
                       QStringLiteral("): \n\r") + shell::errorDescription(e),
                   ui::vbOKOnly);
    }
    // Reached after success and after failure alike.
    ui::MsgBox(stopMessage(), ui::vbOKOnly);
    os::endProgram();
}

}  // namespace settings
