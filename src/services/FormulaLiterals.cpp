/*
 * Turns a text or a date into formula source; inner quotes are doubled before the outer pair is
 * added.
 */
#include "services/FormulaLiterals.h"

namespace services {

QString formulaString(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString formulaDate(const QDate& date) {
    return QStringLiteral("Date(") + date.toString(QStringLiteral("yyyy,MM,dd")) + QLatin1Char(')');
}

}  // namespace services
