/*
 * Keeps one process-wide folder override and falls back to the executable's directory while it is
 * empty.
 */
#include "services/ProgramFolder.h"

#include <QCoreApplication>

namespace services {

namespace {
QString& chosen() {
    static QString folder;
    return folder;
}
}  // namespace

QString programFolder() {
    // Several final separators are all cut, but a lone "/" stays.
    QString folder = chosen().isEmpty() ? QCoreApplication::applicationDirPath() : chosen();
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))) folder.chop(1);
    return folder;
}

void setProgramFolder(const QString& folder) { chosen() = folder; }

}  // namespace services
