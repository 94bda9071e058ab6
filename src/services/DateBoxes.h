#pragma once
// The date boxes of the selection windows: F4 in the box opens the date
// picker on it, its calendar button puts the focus into the box and sends F4,
// and leaving the box checks its text (skipped while the picker is about to
// open or is open): an empty text is accepted, a date is rewritten in the
// short date form (dd/mm/yyyy), anything else gives the window's message, the
// text stays (or is emptied, as the window asks) and the focus goes back to
// the box.

#include <QDate>
#include <QString>

class QAbstractButton;
class QLineEdit;

namespace services {

// The date a box's text reads as, in the French order (dd/mm/yy or
// dd/mm/yyyy); an invalid date when the text is empty or no date.
QDate boxDate(const QString& text);

// What a refused date leaves in its box.
enum class RefusedDate { Kept, Emptied };

// The check made when the box is left; false when the message was shown.
bool Controle_Date(QLineEdit& box, const QString& message, RefusedDate refused = RefusedDate::Kept);

// Gives the box its F4, calendar button and leaving check. `message` is
// shown through TRAD with an OK button only.
void watchDateBox(QLineEdit* box, QAbstractButton* calendarButton, const QString& message,
                  RefusedDate refused = RefusedDate::Kept);

}  // namespace services
