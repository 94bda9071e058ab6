#pragma once
// The article labels in the local work table TMP_INVENT: blank labels for
// the places already used on the first sheet, then one row per article of
// the selection in the chosen order.

#include <QString>

namespace movements {

// The criteria and options of the label print, box texts as typed.
struct LabelChoices {
    QString artiDeb, artiFin, allee, type, sousType, abc, fourn, user1, user2, user3;
    int classement = 0;  // 0 code, 1 label, 2 aisle and position, 3 supplier, 4 and 5 free fields 1 and 2
    int ligne = 1, colonne = 1;  // where the first label prints on the first sheet
};

// Blank labels before the first article, two labels a line.
int blankLabels(int ligne, int colonne);

// The whole number a line or column box holds once left: its whole part,
// "1" for a blank text or one that is no number.
QString lineOrColumnText(const QString& typed);

// Empties TMP_INVENT and fills it, in one transaction of the local work
// database; every typed value is bound. Returns the number of article rows.
// Throws db::Error when a table cannot be read or written (nothing changed).
long long Prepare_Etiquettes(const LabelChoices& choices);

}  // namespace movements
