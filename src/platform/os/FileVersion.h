#pragma once
// Version information of a program module (major, minor, build, revision).
// Modules here carry none: every module is reported without version
// information, so checks that compare module versions pass them over.

#include <QString>
#include <optional>

namespace os {

struct FileVersion {
    int major = 0, minor = 0, build = 0, revision = 0;
};

std::optional<FileVersion> fileVersion(const QString& path);

// The system folder where such modules lie; "" here.
QString systemFolder();

}  // namespace os
