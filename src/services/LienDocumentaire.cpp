/*
 * Describes a project in the document-link database, then launches the external program on one
 * record. Lien_Documentaire goes through its conditions in order: a key without comma, the
 * database file present, the project row written, a program found. The first one that fails shows
 * a message and ends the call, so the program starts only once its project row is in place. No
 * state is kept between calls; the database folder comes from shell::Path_Stock, the program's
 * from the parent of the program folder.
 */
#include "services/LienDocumentaire.h"

#include "services/ProgramFolder.h"
#include "shell/Globals.h"
#include "shell/INIPATH.h"
#include "shell/Translation.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/os/StartedProcesses.h"
#include "platform/ui/MsgBox.h"

#include <QFileInfo>

namespace services {

using shell::TRAD;

namespace {

const QString kDatabaseFile = QStringLiteral("KORLANX.MDB");
const QString kFirstProgram = QStringLiteral("Korlanex_VB6.exe");
const QString kSecondProgram = QStringLiteral("Korlanex.exe");

bool isFile(const QString& path) { return QFileInfo(path).isFile(); }

}  // namespace

// The folder is joined to the file name as it stands, so it must end with a separator.
bool Maj_Projet_Documentaire(const QString& folder, const QString& project) {
    try {
        db::Database base = db::Database::open(folder + kDatabaseFile);
        {
            // With several rows for one project, the order by NUM means only the lowest is edited.
            auto rs = base.openRecordset(QStringLiteral("SELECT * FROM TPROJ WHERE PROJET = ? ORDER BY NUM"),
                                         db::RecordsetType::Dynaset, {project});
            if (!rs->eof()) {
                rs->edit();
                // An existing row changes only its folder; the table and field names it holds are
                // kept.
                rs->setValue(QStringLiteral("PATHBASE"), folder);
            } else {
                rs->addNew();
                rs->setValue(QStringLiteral("PROJET"), project);
                rs->setValue(QStringLiteral("PATHBASE"), folder);
                rs->setValue(QStringLiteral("NOMBASE"), QStringLiteral("NOLURANK.MDB"));
                rs->setValue(QStringLiteral("NomTable"), QStringLiteral("TARTI"));
                rs->setValue(QStringLiteral("NOMCHAMP"), QStringLiteral("TARTI_CODART"));
                rs->setValue(QStringLiteral("NOMCHAMP2"), QStringLiteral("TARTI_LIBART"));
                rs->setValue(QStringLiteral("NOMCHAMP3"), QStringLiteral("TARTI_FOURN"));
            }
            rs->update();
            rs->close();
        }
        base.close();
        return true;
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Maj_Projet_Documentaire Err. ") + QString::number(e.number()) +
                       QStringLiteral(" : ") + e.description(),
                   ui::vbOKOnly);
        return false;
    }
}

void Lien_Documentaire(const QString& project, const QString& key) {
    if (key.contains(u',')) {
        ui::MsgBox(TRAD(QStringLiteral("Ce code contient une virgule : le lien documentaire est impossible")) +
                       QStringLiteral(" (") + key + QStringLiteral(")"),
                   ui::vbOKOnly);
        return;
    }
    const QString database = shell::Path_Stock + kDatabaseFile;
    if (!isFile(database)) {
        ui::MsgBox(TRAD(database + QStringLiteral(" introuvable,contacter NOLUKRANE)")), ui::vbOKOnly);
        return;
    }
    // The error has already been shown, so this returns without a second message.
    if (!Maj_Projet_Documentaire(shell::Path_Stock, project)) return;

    const QString folder = shell::Repert_Pere(programFolder());
    const QString first = folder + kFirstProgram;
    const QString second = folder + kSecondProgram;
    if ((!isFile(first) && !isFile(second)) || !isFile(database)) {
        ui::MsgBox(TRAD(QStringLiteral(
                       "Cette fonction nécessite le module de gestion des liens documentaires (contacter NOLUKRANE)")),
                   ui::vbOKOnly);
        return;
    }
    // When both programs are installed, kFirstProgram wins.
    const QString program = isFile(first) ? first : second;
    // The three values travel as one argument: folder "D:/Stock/", project "NOLU-ARTICLES" and key
    // "A100" give "D:/Stock/,NOLU-ARTICLES,A100".
    const QString argument = shell::Path_Stock + QLatin1Char(',') + project + QLatin1Char(',') + key;
    if (!os::startProcess(program, {argument}, QStringLiteral("Korlanex ") + argument))
        ui::MsgBox(TRAD(QStringLiteral("Le module de gestion des liens documentaires n'a pas pu être lancé : ")) +
                       program,
                   ui::vbOKOnly);
}

}  // namespace services
