// The month calendar: French names, weeks from Monday, its date and the
// events of a change, a click on a day and Enter.

#include "UiTest.h"
#include "platform/ui/MonthCalendar.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QToolButton>

namespace {

// A date picker in small: its calendar writes the day chosen by a click or
// by Enter into a field.
class FCAL : public ui::Form {
public:
    FCAL() : ui::Form(QStringLiteral("FCAL")) {
        resize(265, 233);
        cal = new ui::MonthCalendar(QStringLiteral("CAL"), this);
        cal->setGeometry(2, 2, 261, 229);
        connect(cal, &ui::MonthCalendar::changed, this, [this](const QDate& d) { log("Change", d); });
        connect(cal, &QCalendarWidget::clicked, this, [this](const QDate& d) { log("Click", d); });
        connect(cal, &QCalendarWidget::activated, this, [this](const QDate& d) { log("Enter", d); });
    }
    void log(const char* event, const QDate& d) {
        uitest::eventLog().append(QStringLiteral("CAL.%1 %2").arg(QLatin1String(event), d.toString(QStringLiteral("dd/MM/yyyy"))));
    }
    ui::MonthCalendar* cal;
};

}  // namespace

using MonthCalendarTest = UiTest;

TEST_F(MonthCalendarTest, it_speaks_french_and_starts_the_week_on_monday) {
    FCAL f;
    f.cal->setDate(QDate(2024, 3, 15));
    f.show();
    EXPECT_EQ(f.control<ui::MonthCalendar>(QStringLiteral("CAL")), f.cal);
    EXPECT_EQ(f.cal->firstDayOfWeek(), Qt::Monday);
    auto* month = f.cal->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("mars"));
    auto* days = f.cal->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    // The first row names the days, Monday first; no week numbers before them.
    QStringList header;
    for (int c = 0; c < 7; ++c) header.append(days->model()->index(0, c).data().toString());
    EXPECT_EQ(header, QStringList({"lun.", "mar.", "mer.", "jeu.", "ven.", "sam.", "dim."}));
    // 1 March 2024 was a Friday: the first row of days starts on Monday 26 February.
    EXPECT_EQ(days->model()->index(1, 0).data().toString(), QStringLiteral("26"));
    EXPECT_EQ(days->model()->index(1, 4).data().toString(), QStringLiteral("1"));
}

TEST_F(MonthCalendarTest, its_date_changes_by_program_by_a_click_and_by_the_keys_and_enter_chooses_it) {
    FCAL f;
    f.show();
    takeLog();
    f.cal->setDate(QDate(2024, 3, 15));
    f.cal->setDate(QDate(2024, 3, 15));  // the same date: no change
    EXPECT_EQ(f.cal->monthShown(), 3);
    f.cal->clickDay(QDate(2024, 4, 2));
    EXPECT_EQ(f.cal->monthShown(), 4);
    EXPECT_EQ(f.cal->date(), QDate(2024, 4, 2));

    f.cal->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))->setFocus();
    ui::sendKeys(QStringLiteral("{RIGHT}{DOWN}{ENTER}"));
    settle();
    EXPECT_EQ(f.cal->date(), QDate(2024, 4, 10));
    EXPECT_EQ(takeLog(), QStringList({"CAL.Change 15/03/2024", "CAL.Change 02/04/2024", "CAL.Click 02/04/2024",
                                      "CAL.Change 03/04/2024", "CAL.Change 10/04/2024", "CAL.Enter 10/04/2024"}));
    EXPECT_THROW(f.cal->setDate(QDate()), std::out_of_range);
    EXPECT_EQ(f.cal->date(), QDate(2024, 4, 10));
}
