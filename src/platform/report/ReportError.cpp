/*
 * Puts the template name, the place and the detail into one French message, kept both as the bytes
 * of what() and as the QString that message() returns.
 */
#include "ReportError.h"

namespace report {

ReportError::ReportError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

ReportError ReportError::general(const QString& templateName, const QString& detail) {
    // Passing both values in one arg() call fills the markers in a single pass, so a "%2" inside
    // the template name stays plain text.
    return ReportError(QStringLiteral("Modèle %1 : %2").arg(templateName, detail));
}

ReportError ReportError::atLine(const QString& templateName, int line, int column, const QString& detail) {
    if (column > 0)
        return ReportError(QStringLiteral("Modèle %1, ligne %2, colonne %3 : %4").arg(templateName).arg(line).arg(column).arg(detail));
    return ReportError(QStringLiteral("Modèle %1, ligne %2 : %3").arg(templateName).arg(line).arg(detail));
}

ReportError ReportError::inText(const QString& templateName, const QString& what, int character,
                                const QString& detail) {
    if (character > 0)
        return ReportError(QStringLiteral("Modèle %1, %2, caractère %3 : %4").arg(templateName, what).arg(character).arg(detail));
    return ReportError(QStringLiteral("Modèle %1, %2 : %3").arg(templateName, what, detail));
}

}  // namespace report
