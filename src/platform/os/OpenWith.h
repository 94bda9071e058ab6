#pragma once
// Opening a file in the program the desktop associates with its kind (a
// workbook in the user's spreadsheet program), without waiting for it.

#include <QString>
#include <functional>

namespace os {

// False when no program could be started for it.
bool openWithAssociatedProgram(const QString& path);

// Tests put their own opener in place; an empty function brings back the
// desktop's.
void setAssociatedProgramOpener(std::function<bool(const QString&)> opener);

}  // namespace os
