/*
 * Packs aisle and position into one fixed-width code and splits it again.
 */
#include "stock/Emplacement.h"

namespace stock {

namespace {
QString blanks() { return QStringLiteral("   "); }
QString trimBlanks(QString s) {
    qsizetype start = 0, end = s.size();
    while (start < end && s.at(start) == QLatin1Char(' ')) ++start;
    while (end > start && s.at(end - 1) == QLatin1Char(' ')) --end;
    return s.mid(start, end - start);
}
}  // namespace

QString Code_Emplacement(const QString& allee, const QString& poste) {
    // Padding before cutting gives exactly three characters each: "A1" and "12" become "A1 12 ",
    // while "ABCD" is cut to "ABC".
    return (allee + blanks()).left(3) + (poste + blanks()).left(3);
}

void Decode_Emplacement(const QString& code, QString& allee, QString& poste) {
    // A four-character code "ABCD" gives "ABC" and "BCD".
    allee = trimBlanks(code.left(3));
    poste = trimBlanks(code.right(3));
}

}  // namespace stock
