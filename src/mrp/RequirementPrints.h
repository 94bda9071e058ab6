#pragma once
// What the four requirement prints share: the rows they write into TMP_NOM
// of the local work database, the article figures they read, the potential
// and shortage of a gross requirement, and the report request that shows
// the list through its template.

#include "platform/db/Database.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace mrp {

// One row of TMP_NOM as a print writes it; a column left empty stays Null.
struct NomRow {
    QString codart, libart, qte, unite, manquants, delai, type;
    std::optional<double> potentiel, valeur, poids;
};

// The article as the prints read it; error 3021 naming the code when no
// article has it (deleted meanwhile by another workstation).
struct PrintArticle {
    QString libart, unite;
    double dispo = 0;
    int delai = 0;
};
PrintArticle printArticle(const QString& code);

// TMP_NOM emptied and refilled with the rows in one local transaction.
void fillNom(db::Database& local, const std::vector<NomRow>& rows);

// A text cut or filled with blanks to `width` characters.
QString leftIn(const QString& text, int width);
// A text right-aligned in `width` characters: blanks in front, cut to its last characters.
QString rightIn(const QString& text, int width);
// The shortest decimal form of a number with the workstation's separator.
QString plainNumber(double value);

// The potential (available plus on order), the shortage and the lead time
// of a gross requirement written into the row.
void supplyFigures(double requirement, double dispo, double onOrder, int delai, NomRow& row);

// The report request of a requirement print: the template of that prefix,
// its first table at the local work database, the formulas by name, a
// preview; then the viewer.
void showRequirementReport(const QString& prefix, const std::vector<std::pair<QString, QString>>& formulas);

}  // namespace mrp
