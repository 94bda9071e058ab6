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
struct Condition {
    QString sql;
    db::Params params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The comparisons of the selection dialog, by their position in its list.
enum class Comparison { BeginsWith = 0, Equal = 1, NotEqual = 2, Greater = 3, Less = 4, Contains = 5 };

// field <op> ?, the value bound as it is (text, number, date, or Null).
Condition compareWith(const QString& field, Comparison op, const db::Value& value);
// field <op> value on a column that shows numbers with `decimals` decimals:
// equal and not equal compare the value with the field as the column shows
// it (rounded to those decimals), unless the value itself has more decimals
// or decimals is below 0; greater and less compare the field itself.
Condition compareNumber(const QString& field, Comparison op, double value, int decimals);
// The decimals a column of the grid shows its numbers with.
int columnDecimals(ui::Grid& grid, int col);
// The field begins with / holds the typed text, every character of which is
// matched as itself (quotes, "%", "_" and "\" included), without regard to case.
Condition beginsWith(const QString& field, const QString& text);
Condition contains(const QString& field, const QString& text);
// The field up to the text, or beginning with it: an upper bound that keeps
// every value the text starts, whatever character follows (a bound filled
// with "z" would lose those that sort after "z").
Condition upToOrBeginning(const QString& field, const QString& text);
// The field is true (a check box ticked) or false.
Condition isTrue(const QString& field, bool yes);
Condition isNull(const QString& field, bool empty);

// The words of a yes/no value ("TRUE", "VRAI", "OUI" / "FALSE", "FAUX",
// "NON", any case); false when the text is none of them.
bool readYesNo(const QString& text, bool& yes);
// "NULL" or "VIDE", any case.
bool isEmptyDateWord(const QString& text);
// A date typed the French way (dd/mm/yy or dd/mm/yyyy); false when it is not one.
bool readDate(const QString& text, QDateTime& date);
// A number as Val_Num reads it; false when the text is not one.
bool readNumber(const QString& text, double& number);

// What the field of a list column holds, as the list's record set reads it:
// numbers, dates, or anything else (taken as text). A field the record set
// does not have counts as text.
enum class FieldKind { Text, Number, Date };
FieldKind fieldKind(const ui::DataControl& data, const QString& field);

// A value typed for a column shown as text, compared with its field the way
// the field holds it: a number typed the user's way or as shown ("2,5",
// "1 234,50") or in its stored form ("2.5") for a field of numbers, a date as
// shown ("15/01/2024", "15/01/24") or stored ("2024-01-15") for a field of
// dates. A text that is no such value is compared as it was typed.
Condition compareShown(const QString& field, FieldKind kind, Comparison op, const QString& text);
// The field begins with / holds the typed value: a number or a date is first
// written the way the field stores it ("1 234,50" as 1234.5, "15/01/2024" as
// 2024-01-15), anything else is matched as typed.
Condition beginsWithShown(const QString& field, FieldKind kind, const QString& text);
Condition containsShown(const QString& field, FieldKind kind, const QString& text);

// Joins two conditions with AND (either may be empty).
Condition joinConditions(const Condition& a, const Condition& b);

// The starting condition a list window keeps in its Tag ("***": none) and
// the values bound to it; the values live beside the Tag on the same object.
void setStartCondition(QObject& holder, const QString& condition, const db::Params& params);
db::Params startParams(const QObject& holder);

// Gives the data control its new query and reads it again, the grid not
// drawing meanwhile: a grid in virtual mode gets its virtual row count reset
// to -1, any other grid its row count set to 0. When the database refuses
// the query, the previous one is read again and the error is thrown. The
// grid's drawing is left off when keepRedrawOff is set (the caller switches
// it on again).
void rereadList(ui::Grid& grid, ui::DataControl& data, const QString& sql, const db::Params& params,
                 bool keepRedrawOff = false);

// Makes the row of the data control's current record the grid's active row,
// in column col; nothing when there is no current record or no such row.
void showCurrentRecord(ui::Grid& grid, ui::DataControl& data, int col);
// The same for the record at a bookmark of the grid's data control.
void showRecord(ui::Grid& grid, const db::Bookmark& mark, int col);
// The bookmark of the first record of the data control's set that the
// criteria holds for, found without moving its current record (a new record
// being added stays pending); not valid when none does, or when the set has
// no current record to come back to (or is editing it).
db::Bookmark firstMatch(ui::DataControl& data, const QString& criteria, const db::Params& params);

// A text made fit to be a file name: characters that no file name may hold
// (path separators, control characters, and : * ? " < > |) become "_".
QString cleanFileName(const QString& text);

}  // namespace services
