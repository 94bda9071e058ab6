// Twips: conversions, the place and size of windows and controls, the screen
// size a test can set, and the window state.

#include "UiTest.h"
#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

using uitest::LogForm;

using GeometryTest = UiTest;

TEST_F(GeometryTest, twips_and_pixels) {
    // Conversion rounds to the nearest pixel: 7 / 15 is 0.47 and gives 0, 8 / 15 is 0.53 and gives
    // 1. Negative places convert too.
    const std::pair<int, int> twipsToPixels[] = {{0, 0}, {15, 1}, {7, 0}, {8, 1}, {12000, 800}, {-75000, -5000}};
    for (const auto& [twips, pixels] : twipsToPixels) {
        SCOPED_TRACE(twips);
        EXPECT_EQ(ui::toPixels(twips), pixels);
    }
    EXPECT_EQ(ui::toTwips(800), 12000);
    EXPECT_EQ(ui::TwipsPerPixel, 15);
}

TEST_F(GeometryTest, a_window_keeps_its_outer_place_and_size_in_twips_before_and_after_showing) {
    LogForm f(QStringLiteral("FGEO"));
    f.setGeometryTwips(1500, 750, 6000, 4500);
    // Reads the window afresh at each call, so one lambda serves before showing, after it and
    // after each change.
    const auto geometry = [&f] {
        return QList<int>{f.leftTwips(), f.topTwips(), f.widthTwips(), f.heightTwips()};
    };
    EXPECT_EQ(geometry(), QList<int>({1500, 750, 6000, 4500}));

    f.show();
    settle();
    EXPECT_EQ(geometry(), QList<int>({1500, 750, 6000, 4500}));
    // The outer size includes whatever frame the platform draws, so the client area has only an
    // upper bound here; it may equal the outer size where there is no frame.
    EXPECT_LE(f.clientWidthTwips(), 6000);
    EXPECT_LE(f.clientHeightTwips(), 4500);
    EXPECT_GT(f.clientHeightTwips(), 0);

    f.resizeTwips(9000, 3000);
    f.moveTwips(0, 480);
    settle();
    EXPECT_EQ(geometry(), QList<int>({0, 480, 9000, 3000}));

    f.hide();
    f.setGeometryTwips(300, 300, 3000, 1500);  // hidden after having been shown
    f.show();
    settle();
    EXPECT_EQ(geometry(), QList<int>({300, 300, 3000, 1500}));
}

TEST_F(GeometryTest, a_control_stands_in_twips_inside_its_container) {
    LogForm f(QStringLiteral("FGEO"));
    auto* label = new QLabel(QStringLiteral("Quantité"), &f);
    // Every number is a multiple of 15, so the trip through whole pixels loses nothing: 120 / 15 =
    // 8, 240 / 15 = 16, 1500 / 15 = 100, 300 / 15 = 20.
    ui::setTwipsGeometry(label, QRect(120, 240, 1500, 300));
    EXPECT_EQ(ui::twipsGeometry(label), QRect(120, 240, 1500, 300));
    EXPECT_EQ(label->geometry(), QRect(8, 16, 100, 20));
    ui::setTwipsGeometry(label, QRect(-75000, 0, 1500, 300));  // parked far to the left
    EXPECT_EQ(ui::twipsGeometry(label).x(), -75000);
}

TEST_F(GeometryTest, the_screen_is_the_real_one_unless_a_test_sets_its_size) {
    const QSize real = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(ui::Screen::width(), real.width() * 15);
    EXPECT_EQ(ui::Screen::height(), real.height() * 15);

    ui::Screen::setSize(28800, 16200);  // 1920 x 1080
    EXPECT_EQ(ui::Screen::width(), 28800);
    EXPECT_EQ(ui::Screen::height(), 16200);

    // The size set above belongs to no object that would end with the test, so it has to be given
    // back here.
    ui::Screen::reset();
    EXPECT_EQ(ui::Screen::width(), real.width() * 15);
}

TEST_F(GeometryTest, minimise_maximise_and_restore_with_a_resize_event_each_time) {
    LogForm f(QStringLiteral("FGEO"));
    f.setGeometryTwips(0, 0, 6000, 4500);
    EXPECT_EQ(f.state(), ui::vbNormal);
    f.show();
    settle();
    // How many resize events showing brings is left open; later checks compare with a running
    // count instead of a fixed number.
    const int resizesWhenShown = f.resizes;
    EXPECT_GE(resizesWhenShown, 1);

    // Maximised is left once for normal and once straight for minimised, so the final restore
    // starts from a window minimised while maximised.
    const ui::FormState steps[] = {ui::vbMinimized, ui::vbNormal,    ui::vbMaximized,
                                   ui::vbNormal,    ui::vbMaximized, ui::vbMinimized};
    int before = f.resizes;
    for (ui::FormState state : steps) {
        SCOPED_TRACE(state);
        f.setState(state);
        settle();
        EXPECT_EQ(f.state(), state);
        // One change of state may bring several resize events, hence more than before rather than
        // exactly one more.
        EXPECT_GT(f.resizes, before);
        before = f.resizes;
    }
    f.setState(ui::vbNormal);
    settle();
    EXPECT_EQ(f.widthTwips(), 6000);  // back to its size from before
}
