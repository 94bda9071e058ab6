#pragma once
// The program's own folder, where the report templates are kept: the folder
// of the executable unless set otherwise (an installation that keeps them
// elsewhere, the tests).

#include <QString>

namespace services {

QString programFolder();                      // without a final separator
void setProgramFolder(const QString& folder);  // empty: back to the executable's folder

}  // namespace services
