#pragma once
// The one-level print of a bill: the rows of the print buffer TMP_NOM as the
// link grid holds them, and the report title.

#include "platform/db/Database.h"

#include <QString>
#include <vector>

namespace bom {

// One printed component.
struct PrintRow {
    QString codart, libart, variante, type, poste, unite, numPlan;
    double qte = 0;
    db::Value debAppli = db::Value::null();
    db::Value finAppli = db::Value::null();
};

// The code padded with blanks to 20 characters (cut to 20).
QString printedCode(const QString& code);
// The unit right-aligned in 5 characters (its last 5 when longer).
QString printedUnit(const QString& unit);

// "NOMENCLATURE 1er NIVEAU", the article, its label and the variant.
QString printTitle(const QString& codart, const QString& libart, const QString& variante);

// Empties TMP_NOM of the local work database and writes the rows, in one transaction.
void fillPrintBuffer(db::Database& local, const std::vector<PrintRow>& rows);

}  // namespace bom
