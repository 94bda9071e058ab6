#pragma once
// A month calendar in French: weeks start on Monday, month and day names are
// French. It holds one date, the selected day.
//
// Signals: changed(date) each time the date changes, by the user or by
// setDate(); clicked(date) when the user clicks a day (Qt's own signal);
// activated(date) when the user presses Enter on a day or double-clicks it
// (Qt's own signal).

#include <QCalendarWidget>
#include <QDate>
#include <QString>

namespace ui {

class MonthCalendar : public QCalendarWidget {
    Q_OBJECT

public:
    // name: the control's name (see Controls.h).
    explicit MonthCalendar(const QString& name, QWidget* parent = nullptr);

    QDate date() const { return selectedDate(); }
    // Shows the month of the date and selects it; a date outside the range
    // the calendar offers is refused (std::out_of_range).
    void setDate(const QDate& date);

    // What a click of the user on that day does: it becomes the date (its
    // month is shown), then clicked runs.
    void clickDay(const QDate& date);

signals:
    void changed(const QDate& date);
};

}  // namespace ui
