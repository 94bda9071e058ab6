#pragma once
// What the list operations and their dialogs share: conditions on one field
// whose value is always a bound parameter, re-reading a list with a new
// query, the starting condition a list window keeps, and showing in the grid
// the record a search found.

#include "platform/db/Database.h"

#include <QDateTime>
#include <QString>

class QObject;
namespace ui { class DataControl; class Grid; }

namespace services {

// A piece of condition and the values bound to its ? placeholders.
struct Critere {
    QString sql;
    db::Params params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The comparisons of the selection dialog, by their position in its list.
enum class Operateur { CommencantPar = 0, Egal = 1, Different = 2, Superieur = 3, Inferieur = 4, Contient = 5 };

// field <op> ?, the value bound as it is (text, number, date, or Null).
Critere comparer(const QString& field, Operateur op, const db::Value& value);
// The field begins with / holds the typed text, every character of which is
// matched as itself (quotes, "%", "_" and "\" included), without regard to case.
Critere commencePar(const QString& field, const QString& text);
Critere contient(const QString& field, const QString& text);
// The field is true (a check box ticked) or false.
Critere estVrai(const QString& field, bool yes);
Critere estVide(const QString& field, bool empty);

// The words of a yes/no value ("TRUE", "VRAI", "OUI" / "FALSE", "FAUX",
// "NON", any case); false when the text is none of them.
bool lireOuiNon(const QString& text, bool& yes);
// "NULL" or "VIDE", any case.
bool motDateVide(const QString& text);
// A date typed the French way (dd/mm/yy or dd/mm/yyyy); false when it is not one.
bool lireDate(const QString& text, QDateTime& date);
// A number as Val_Num reads it; false when the text is not one.
bool lireNombre(const QString& text, double& number);

// Joins two conditions with AND (either may be empty).
Critere joindre(const Critere& a, const Critere& b);

// The starting condition a list window keeps in its Tag ("***": none) and
// the values bound to it; the values live beside the Tag on the same object.
void noterDepart(QObject& holder, const QString& condition, const db::Params& params);
db::Params parametresDepart(const QObject& holder);

// Gives the data control its new query and reads it again, the grid not
// drawing meanwhile: a grid in virtual mode gets its virtual row count reset
// to -1, any other grid its row count set to 0. When the database refuses
// the query, the previous one is read again and the error is thrown. The
// grid's drawing is left off when keepRedrawOff is set (the caller switches
// it on again).
void relireListe(ui::Grid& grid, ui::DataControl& data, const QString& sql, const db::Params& params,
                 bool keepRedrawOff = false);

// Makes the row of the data control's current record the grid's active row,
// in column col; nothing when there is no current record or no such row.
void montrerEnregistrement(ui::Grid& grid, ui::DataControl& data, int col);

// A text made fit to be a file name: characters that no file name may hold
// (path separators, control characters, and : * ? " < > |) become "_".
QString nomFichierPropre(const QString& text);

}  // namespace services
