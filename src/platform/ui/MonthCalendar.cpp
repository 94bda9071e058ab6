/*
 * Sets up Qt's calendar for French use and puts a range check in front of its setter. Qt's
 * selection signal carries no date, so it is passed on as changed() with the date added.
 */
#include "MonthCalendar.h"

#include "Controls.h"

#include <QLocale>
#include <stdexcept>

namespace ui {

MonthCalendar::MonthCalendar(const QString& name, QWidget* parent) : QCalendarWidget(parent) {
    setControlName(this, name);
    setLocale(QLocale(QLocale::French, QLocale::France));
    setFirstDayOfWeek(Qt::Monday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setGridVisible(true);
    connect(this, &QCalendarWidget::selectionChanged, this, [this] { emit changed(selectedDate()); });
}

void MonthCalendar::setDate(const QDate& date) {
    if (!date.isValid() || date < minimumDate() || date > maximumDate())
        throw std::out_of_range("MonthCalendar " + objectName().toStdString() + ": date out of range: " +
                                date.toString(Qt::ISODate).toStdString());
    setSelectedDate(date);
    // Turns the page even if the date was already selected and the user had browsed to another
    // month.
    setCurrentPage(date.year(), date.month());
}

void MonthCalendar::clickDay(const QDate& date) {
    // A refused date throws here, so clicked is not emitted.
    setDate(date);
    emit clicked(date);
}

}  // namespace ui
