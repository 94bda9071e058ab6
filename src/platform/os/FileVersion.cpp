/*
 * Answers every version query with nothing, whatever path is given.
 */
#include "FileVersion.h"

namespace os {

std::optional<FileVersion> fileVersion(const QString&) { return std::nullopt; }

QString systemFolder() { return QString(); }

}  // namespace os
