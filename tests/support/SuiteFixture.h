#pragma once
// A suite folder in a temporary folder, made by the same code as the
// nolu-suite command, removed when the test ends. Tests that run the program's
// start-up enter its workstation folder, which is then the current directory
// until the fixture ends.

#include "TempDir.h"

#include "SuiteFolder.h"
#include "platform/db/Database.h"

namespace testsupport {

class TempSuite {
public:
    explicit TempSuite(const suite::SuiteOptions& options = {});
    ~TempSuite();
    TempSuite(const TempSuite&) = delete;
    TempSuite& operator=(const TempSuite&) = delete;

    const suite::SuiteFolder& folder() const { return folder_; }
    QString pathOf(suite::DatabaseKind kind) const { return folder_.pathOf(kind); }

    // Opens one of the suite's databases (shared).
    db::Database open(suite::DatabaseKind kind) const;

    // Makes the workstation folder the current directory, as when the
    // program is started there; the previous one comes back at the end.
    void enterWorkstation();

private:
    TempDir dir_;
    suite::SuiteFolder folder_;
    QString previousDir_;
};

}  // namespace testsupport
