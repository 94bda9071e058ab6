/*
 * Builds a suite inside its own temporary folder and restores the current directory before the
 * members, and with them that folder, are destroyed.
 */
#include "SuiteFixture.h"

#include <QDir>

namespace testsupport {

TempSuite::TempSuite(const suite::SuiteOptions& options) : folder_(suite::createSuiteFolder(dir_.path(), options)) {}

TempSuite::~TempSuite() {
    if (!previousDir_.isEmpty()) QDir::setCurrent(previousDir_);
}

db::Database TempSuite::open(suite::DatabaseKind kind) const { return db::Database::open(folder_.pathOf(kind)); }

void TempSuite::enterWorkstation() {
    // Only the first call saves the directory, so repeated calls still lead back to the original
    // one.
    if (previousDir_.isEmpty()) previousDir_ = QDir::currentPath();
    QDir::setCurrent(folder_.workstation);
}

}  // namespace testsupport
