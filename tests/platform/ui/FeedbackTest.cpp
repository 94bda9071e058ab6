// Beep, hourglass pointer and DoEvents.

#include "UiTest.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Script.h"

#include <QTimer>

using FeedbackTest = UiTest;

TEST_F(FeedbackTest, beeps_are_counted_under_a_script) {
    ui::Script script;
    ui::Beep();
    ui::Beep();
    EXPECT_EQ(script.beeps(), 2);
    {
        ui::Script inner;  // a nested script counts its own, then hands back
        ui::Beep();
        EXPECT_EQ(inner.beeps(), 1);
    }
    ui::Beep();
    // The beep made while the inner script was current stays out of this count: 2 before, 1 after,
    // so 3 and not 4.
    EXPECT_EQ(script.beeps(), 3);
    EXPECT_EQ(ui::Script::current(), &script);
}

TEST_F(FeedbackTest, the_hourglass_lasts_as_long_as_the_outermost_guard) {
    EXPECT_FALSE(ui::hourglassShown());
    {
        ui::Hourglass outer;
        EXPECT_TRUE(ui::hourglassShown());
        {
            ui::Hourglass inner;
            EXPECT_TRUE(ui::hourglassShown());
        }
        // Ending the inner guard must not take the pointer away while the outer one is still
        // alive.
        EXPECT_TRUE(ui::hourglassShown());
    }
    EXPECT_FALSE(ui::hourglassShown());
}

TEST_F(FeedbackTest, do_events_runs_what_is_waiting_and_counts_the_loaded_windows) {
    uitest::LogForm a(QStringLiteral("FA"));
    uitest::LogForm b(QStringLiteral("FB"));
    a.load();
    b.load();
    bool ran = false;
    // A zero timer fires only when events are processed, so ran stays false until DoEvents runs.
    QTimer::singleShot(0, [&ran] { ran = true; });
    // Both windows count although neither was shown: loading is enough.
    EXPECT_EQ(ui::DoEvents(), 2);
    EXPECT_TRUE(ran);
}
