#pragma once
// A report that cannot be produced: a template that does not parse, a formula
// that does not parse or does not fit, a field or table that does not exist,
// a file that cannot be read or written. The message is for the user, in
// French, and names the template and the place.

#include <QString>
#include <stdexcept>

namespace report {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message);
    const QString& message() const { return message_; }

    // "Modèle X.rpt : detail"
    static ReportError general(const QString& templateName, const QString& detail);
    // "Modèle X.rpt, ligne 12, colonne 5 : detail" (no column when 0)
    static ReportError atLine(const QString& templateName, int line, int column, const QString& detail);
    // "Modèle X.rpt, <what>, caractère 5 : detail" (no character when 0),
    // for a formula text that does not come from the template file.
    static ReportError inText(const QString& templateName, const QString& what, int character,
                              const QString& detail);

private:
    QString message_;
};

}  // namespace report
