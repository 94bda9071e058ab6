/*
 * Removes one file beside the program, passing over an absent file or a folder of that name.
 */
#include "settings/M_UPDATE.h"

#include "services/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>

namespace settings {

void Prepare_Evolution() {
    const QString path = services::programFolder() + QLatin1Char('/') + QString::fromLatin1(kNewReleaseNotesFile);
    if (QFileInfo(path).isFile()) QFile::remove(path);
}

}  // namespace settings
