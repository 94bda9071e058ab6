/*
 * Creates a uniquely named folder and deletes it with its content on destruction.
 */
#include "TempDir.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

namespace testsupport {

TempDir::TempDir() {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/nolu-test-XXXXXX"));
    // Otherwise the local QTemporaryDir would delete the folder as the constructor returns.
    dir.setAutoRemove(false);
    path_ = dir.path();
}

TempDir::~TempDir() {
    if (qEnvironmentVariableIsSet("NOLU_KEEP_TEMP")) return;
    QDir(path_).removeRecursively();
}

}  // namespace testsupport
