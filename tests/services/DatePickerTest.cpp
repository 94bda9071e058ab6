/*
 * Checks where the date picker opens, which day it starts on and how a chosen day reaches the
 * focused field. A test places the window with showAt, then calls pressF4, which raises the shared
 * flag Calendrier_Actif and calls Afficher_Calendrier. The picker is modal, so the function that
 * drives and closes it must be given to ui::Script before pressF4. However the call ends, by a
 * choice, Esc, the setting or a failure to show, the flag must be down again afterwards.
 */
#include "platform/ui/Form.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Script.h"
#include "platform/ui/Twips.h"
#include "services/F_CALENDAR.h"
#include "shell/SettingsFile.h"

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>

using namespace services;

namespace {

// A work window with a date field inside a frame, the field focused; F4 in
// it does what the date fields do: set the flag, ask for the picker.
class DatePicker : public ::testing::Test {
protected:
    // A fixed screen size makes the expected positions independent of the machine. The field sits
    // inside a frame, so its place in the window is the sum of both offsets: left 300 + 150 = 450,
    // top 600 + 300 = 900, right edge 450 + 1200 = 1650.
    void SetUp() override {
        ui::Screen::setSize(12000, 9000);
        shell::Calendrier_Param = 0;
        Calendrier_Actif = false;
        form = std::make_unique<ui::Form>(QStringLiteral("FHISTO"));
        form->resizeTwips(5000, 3000);
        frame = new QFrame(form.get());
        ui::setControlName(frame, QStringLiteral("Fra_Dates"));
        ui::setTwipsGeometry(frame, QRect(300, 600, 3000, 1500));
        field = new QLineEdit(frame);
        ui::setControlName(field, QStringLiteral("Txt_DateDeb"));
        ui::setTwipsGeometry(field, QRect(150, 300, 1200, 300));
    }
    void TearDown() override {
        // Deletes the frame and the field too, as children of the form.
        form.reset();
        ui::Screen::reset();
        shell::Calendrier_Param = 0;
        Calendrier_Actif = false;
    }
    // Afficher_Calendrier is given no field, so the focus must really be on this one before
    // pressF4; the assertion stops the helper if it is not.
    void showAt(int left, int top) {
        form->show();
        form->moveTwips(left, top);
        form->activateWindow();
        field->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), field);
    }
    void pressF4() {
        Calendrier_Actif = true;
        Afficher_Calendrier();
    }
    // sendEvent delivers straight to the target and returns once it is handled, so the focus plays
    // no part.
    static void press(QObject* target, int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    static ui::MonthCalendar* calendarOf(ui::Form& picker) {
        return picker.control<ui::MonthCalendar>(QStringLiteral("CAL"));
    }

    std::unique_ptr<ui::Form> form;
    QFrame* frame = nullptr;
    QLineEdit* field = nullptr;
};

}  // namespace

TEST_F(DatePicker, OpensBesideTheFieldAndAvoidsEachScreenEdge) {
    struct Case {
        const char* where;
        int screenW, screenH, formLeft, formTop;
        bool above, onLeft;  // bottom level with the field's bottom; left of the field
    };
    // The last row puts the field's right edge at 7965 and its top at 5445; adding 4035 and 3555
    // gives exactly 12000 and 9000. Touching the screen edge still counts as fitting, so the
    // picker is not moved.
    const Case cases[] = {
        {"middle", 12000, 9000, 1500, 1500, false, false},
        {"near the bottom", 12000, 9000, 1500, 6000, true, false},
        {"near the right edge", 12000, 9000, 9000, 1500, false, true},
        {"bottom right corner", 12000, 9000, 9000, 6000, true, true},
        {"top left corner", 12000, 9000, 0, 0, false, false},
        {"small screen", 9600, 7200, 6000, 4000, true, true},
        {"exactly fitting", 12000, 9000, 12000 - 4035 - 1650, 9000 - 3555 - 900, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ui::Screen::setSize(c.screenW, c.screenH);
        showAt(c.formLeft, c.formTop);
        // The field's place measured from the window's outer corner.
        const int fieldTop = form->topTwips() + 600 + 300;
        const int fieldRight = form->leftTwips() + 300 + 150 + 1200;
        // Near the bottom, the field's top is at 6900 and its bottom at 7200. The picker would run
        // past 9000, so its bottom is aligned with 7200 instead.
        const int top = c.above ? fieldTop + 300 - F_CALENDAR::kHeight : fieldTop;
        // Taking off the field's own width of 1200 as well puts the picker's right edge against
        // the field's left edge.
        const int left = c.onLeft ? fieldRight - F_CALENDAR::kWidth - 1200 : fieldRight;
        // No expected position is negative, so -1 shows that the driving function never ran.
        int seenLeft = -1, seenTop = -1;
        ui::Script script;
        script.onModal(QStringLiteral("F_CALENDAR"), [&](ui::Form& picker) {
            seenLeft = picker.leftTwips();
            seenTop = picker.topTwips();
            press(calendarOf(picker), Qt::Key_Escape);
        });
        pressF4();
        EXPECT_EQ(script.modalForms(), QStringList{QStringLiteral("F_CALENDAR")});
        EXPECT_EQ(seenTop, top);
        EXPECT_EQ(seenLeft, left);
        EXPECT_FALSE(Calendrier_Actif);
    }
}

// The field already holds another date, which the picker must ignore when it opens and Esc must
// leave untouched.
TEST_F(DatePicker, StartsOnTodayAndEscLeavesTheField) {
    showAt(1500, 1500);
    field->setText(QStringLiteral("01/02/2020"));
    QDate shown;
    bool activeWhileOpen = false;
    ui::Script script;
    script.onModal(QStringLiteral("F_CALENDAR"), [&](ui::Form& picker) {
        shown = calendarOf(picker)->date();
        // Read while the picker is open, since the flag is already down when pressF4 returns.
        activeWhileOpen = Calendrier_Actif;
        // Esc typed in the day table inside the calendar: the window sees it first.
        press(calendarOf(picker)->findChild<QTableView*>(), Qt::Key_Escape);
    });
    pressF4();
    EXPECT_EQ(shown, QDate::currentDate());
    EXPECT_TRUE(activeWhileOpen);
    EXPECT_EQ(field->text(), QStringLiteral("01/02/2020"));
    EXPECT_FALSE(Calendrier_Actif);
    EXPECT_EQ(script.beeps(), 0);
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(DatePicker, ClickOrEnterWritesTheDayIntoTheField) {
    showAt(1500, 1500);
    {
        ui::Script script;
        // Day 5 and month 3 differ, so a swapped day and month would show in the text.
        script.onModal(QStringLiteral("F_CALENDAR"),
                       [](ui::Form& picker) { calendarOf(picker)->clickDay(QDate(2024, 3, 5)); });
        pressF4();
        EXPECT_EQ(field->text(), QStringLiteral("05/03/2024"));
        EXPECT_FALSE(Calendrier_Actif);
    }
    {  // each opening is a new picker, on today again
        // A separate script for the second opening keeps its list of modal windows to that one
        // picker.
        ui::Script script;
        QDate shown;
        script.onModal(QStringLiteral("F_CALENDAR"), [&](ui::Form& picker) {
            shown = calendarOf(picker)->date();
            // Moving to a day is not yet choosing it: Enter is what writes it and closes the
            // picker.
            calendarOf(picker)->setDate(QDate(2025, 12, 31));
            press(calendarOf(picker), Qt::Key_Return);
        });
        pressF4();
        EXPECT_EQ(shown, QDate::currentDate());
        EXPECT_EQ(field->text(), QStringLiteral("31/12/2025"));
        EXPECT_FALSE(Calendrier_Actif);
        EXPECT_EQ(script.modalForms().size(), 1);
    }
}

// An unfinished date, "12/1", is used to show that the field's text is neither completed nor
// cleared.
TEST_F(DatePicker, SwitchedOffBySettingShowsNothingAndClearsTheFlag) {
    showAt(1500, 1500);
    field->setText(QStringLiteral("12/1"));
    shell::Calendrier_Param = 1;
    ui::Script script;  // a picker opening would fail: no function drives it
    pressF4();
    EXPECT_TRUE(script.modalForms().isEmpty());
    EXPECT_FALSE(Calendrier_Actif);  // so the field's own check runs when it is left
    EXPECT_EQ(field->text(), QStringLiteral("12/1"));
    EXPECT_TRUE(script.failures().isEmpty());
}

TEST_F(DatePicker, PickerThatCannotShowIsSilentAndClearsTheFlag) {
    showAt(1500, 1500);
    // Declared outside the block so that it outlives the script, whose failure function keeps a
    // reference to it.
    QStringList failures;
    {
        ui::Script script;
        script.onFailure([&](const QString& f) { failures << f; });
        pressF4();  // no function drives the picker: it cannot be shown
    }
    EXPECT_FALSE(Calendrier_Actif);
    EXPECT_EQ(field->text(), QString());
    // Shows that an opening was really attempted; without this, the checks above would also pass
    // if F4 had merely lowered the flag.
    EXPECT_FALSE(failures.isEmpty());
}
