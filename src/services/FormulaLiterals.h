#pragma once
// Values written into the text of a report formula or record selection: a
// text as a quoted literal whose quotes are doubled, so that what the user
// typed stays one literal whatever it holds; a date as the report engine's
// Date function.

#include <QDate>
#include <QString>

namespace services {

// 'text', every single quote inside doubled: "l'an" gives 'l''an'.
QString formulaString(const QString& text);

// Date(yyyy,mm,dd): Date(2022,03,01).
QString formulaDate(const QDate& date);

}  // namespace services
