#pragma once
// What the card's stock panels share: reading a typed figure, finding the
// card's controls, filling the combos of sites and natures.
#include <QString>
#include <optional>

class QComboBox;
class QDate;
class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace article { class FARTI0; }

namespace stockops {

// The number typed in a box: "" or blanks read 0; nullopt when the text is
// no number (a sign alone, blanks between digits ...).
std::optional<double> typedNumber(const QString& text);

// A control of the card by its name; throws when the card has none.
template <class T>
T* cardControl(const article::FARTI0& card, const char* name);

// Widgets of a panel, named as the card names its controls.
QLabel* panelLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width);
QLineEdit* panelBox(QWidget* parent, const char* name, int left, int top, int width);
QPushButton* panelButton(QWidget* parent, const char* name, const QString& text, const QString& toolTip, int left,
                         int top, int width);

// Lists the rows of a query in a combo: the code as item data, "code  label"
// as text; no item chosen.
void fillCodeCombo(QComboBox& combo, const QString& sql);

// The code of the combo's chosen item, "" when none.
QString comboCode(const QComboBox& combo);

// Whether a focus-out event only takes the focus to another window (a box,
// a dialog, a popup): the field is not left then.
bool leavesWindow(const QEvent* focusOut);

// A number as typed: no grouping, the user's decimal symbol.
QString plainNumber(double value);

// Reads the card's article again from the database, the card staying on
// it, and shows it. An article deleted meanwhile has the card read its
// list again.
void relireArticle(article::FARTI0& card);

// The date as the program shows it in a date box.
QString shortDate(const QDate& date);

}  // namespace stockops

#include "article/FARTI0.h"
#include "platform/db/Error.h"

template <class T>
T* stockops::cardControl(const article::FARTI0& card, const char* name) {
    T* control = card.control<T>(QString::fromLatin1(name));
    if (!control) throw db::Error::make(db::err::ObjectNotSet, QString::fromLatin1(name));
    return control;
}
