#pragma once
// The 6-character location code of a movement: aisle and position, three
// characters each, filled with blanks or cut.
#include <QString>

namespace stock {

QString Code_Emplacement(const QString& allee, const QString& poste);
// Aisle from the first 3 characters of code, position from its last 3, each
// without outer blanks; a short code gives overlapping parts.
void Decode_Emplacement(const QString& code, QString& allee, QString& poste);

}  // namespace stock
