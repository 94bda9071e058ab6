/*
 * Compares the versions of a fixed list of library files with the expected ones, in two stages.
 * The major and minor numbers come first, and a difference there stops the program after a
 * message; a difference in build or revision only adds a line to the log. The log is created
 * before the first file is looked at, so the current directory must be writable even when there is
 * nothing to report.
 */
#include "shell/ModuleCheck.h"

#include "platform/db/Error.h"
#include "platform/os/EndProgram.h"
#include "platform/os/FileVersion.h"
#include "platform/ui/MsgBox.h"
#include "shell/Translation.h"

#include <QDir>
#include <QFile>
#include <QStringConverter>
#include <QTextStream>

namespace shell {

namespace {

struct Module {
    const char* file;
    bool dataAccessFolder;  // found in the data-access library's folder, else the system folder
    const char* majorMinor;
    const char* buildRevision;
};

// Versions are compared as text with numbers printed without padding, so an entry must be written
// the same way: minor 60 is "60", and "4.00" would never match a file of version 4.0.
const Module kModules[] = {
    {"VBAJET32.DLL", false, "6.0", "1.9431"},  {"MSJINT40.DLL", false, "4.0", "6508.0"},
    {"MSJTER40.DLL", false, "4.0", "6508.0"},  {"MSJTES40.DLL", false, "4.0", "8618.0"},
    {"MSJET40.DLL", false, "4.0", "8618.0"},   {"MSRD3X40.DLL", false, "4.0", "6508.0"},
    {"MSRD2X40.DLL", false, "4.0", "7328.0"},  {"MSWDAT10.DLL", false, "4.0", "6508.0"},
    {"MSWSTR10.DLL", false, "4.0", "6508.0"},  {"DAO360.DLL", true, "3.60", "8618.0"},
    {"MSREPL40.DLL", false, "4.0", "4331.0"},
};

QString withSeparator(QString folder) {
    folder = folder.trimmed();
    // An empty folder stays empty, so that the file name is then used alone; adding a separator
    // would turn it into a path from the root.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder;
}

}  // namespace

void checkDataAccessModules() {
    const QString systemFolder = withSeparator(os::systemFolder());
    const QString dataAccessFolder;  // no registry here: the module is looked for by its name alone

    QFile log(QDir::current().filePath(QStringLiteral("DAOCHECK.LOG")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw db::Error::make(db::err::CannotOpenFile, log.fileName());
    QTextStream out(&log);
    out.setEncoding(QStringConverter::Latin1);  // the workstation's ANSI code page
    const QString crlf = QStringLiteral("\r\n");
    out << QStringLiteral("Contrôle des Version de modules pour l'accès aux bases de données") << crlf
        << QString(66, QLatin1Char('-')) << crlf << QStringLiteral(" ") << crlf;

    for (const Module& m : kModules) {
        const QString fullName = (m.dataAccessFolder ? dataAccessFolder : systemFolder) + QLatin1String(m.file);
        const auto v = os::fileVersion(fullName);
        // A module with no readable version is passed over without a message or a log line.
        if (!v) continue;
        const QString majorMinor = QStringLiteral("%1.%2").arg(v->major).arg(v->minor);
        const QString buildRevision = QStringLiteral("%1.%2").arg(v->build).arg(v->revision);
        if (majorMinor != QLatin1String(m.majorMinor)) {
            // The lines gathered so far reach the disk before the message box holds up the
            // program.
            out.flush();
            log.close();
            ui::MsgBox(TRAD(QStringLiteral("Le module d'accès aux données ")) + fullName +
                       TRAD(QStringLiteral(" n'a pas la bonne version")) + QLatin1Char('\r') +
                       TRAD(QStringLiteral(" Version attendue ")) + QLatin1String(m.majorMinor) +
                       TRAD(QStringLiteral("     Version rencontrée ")) + majorMinor + QLatin1Char('\r') +
                       TRAD(QStringLiteral(" Le programme ne peut continuer sous peine d'endommager gravement vos données")));
            // This call throws, so the loop never goes on to write to the log closed above.
            os::endProgram();
        }
        // A DAO360.DLL of version 3.60.4000.0 passes the first test and is logged here, because
        // 8618.0 is expected.
        if (buildRevision != QLatin1String(m.buildRevision))
            out << fullName << QStringLiteral(" : version ") << majorMinor << '.' << buildRevision
                << QStringLiteral(" au lieu de ") << QLatin1String(m.majorMinor) << '.' << QLatin1String(m.buildRevision)
                << crlf;
    }
    out << QString(81, QLatin1Char('-')) << crlf;
    out.flush();
    // The stream keeps text in memory, so a failed write, on a full disk for instance, may show
    // only after the flush; the error is therefore tested last.
    if (log.error() != QFileDevice::NoError) throw db::Error::make(db::err::CannotOpenFile, log.fileName());
}

}  // namespace shell
