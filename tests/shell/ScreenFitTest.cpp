// Fitting a window laid out for the 12000 x 9000 design screen to the real
// screen, and centring windows under the main window.

#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"
#include "shell/ScreenFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace shell;

namespace {

// A work window as the design screen has it, with one control of each kind.
class WorkWindow : public ui::Form {
public:
    WorkWindow() : ui::Form(QStringLiteral("FTEST")) {
        QFont f = font();
        f.setPointSizeF(8.25);  // every control takes the window's font
        setFont(f);
        setGeometryTwips(300, 600, 11940, 6000);
        add<QLabel>("Label1", {600, 300, 1200, 285});
        add<QLineEdit>("CTX_Code", {1200, 900, 1500, 315});
        add<QPlainTextEdit>("CTX_Note", {1200, 1500, 3000, 900});
        add<QComboBox>("CBO_Site", {1200, 2700, 1500, 315});
        add<QCheckBox>("Chk_Neg", {1200, 3300, 1500, 255});
        // A combo whose list shows columns.
        auto* listCombo = add<QComboBox>("CBL_Fournisseur", {3000, 2700, 1500, 315});
        auto* list = new QTableView(listCombo);
        listCombo->setModel(new QStandardItemModel(2, 2, listCombo));
        listCombo->setView(list);
        list->setColumnWidth(0, 80);
        list->setColumnWidth(1, 120);
        auto* frame = add<QGroupBox>("FRM_BOUTONS", {300, 4800, 6000, 600});
        auto* ok = new QToolButton(frame);
        ui::setControlName(ok, QStringLiteral("Cmd_Valider"));
        ui::setTwipsGeometry(ok, {300, 150, 1200, 375});
        add<QLineEdit>("ZCode", {6000, 300, 1500, 315});
        add<QLineEdit>("CTX_Parked", {-74400, 300, 1500, 315});
        auto* line = add<QFrame>("Line1", {300, 4500, 6000, 15});
        line->setFrameShape(QFrame::HLine);
        full = grid("DBG_Plein", {6000, 900, 4500, 1500}, 100);   // columns fill the grid
        roomy = grid("DBG_Large", {6000, 2700, 6000, 1500}, 60);  // columns leave room
        roomy->setColHidden(3, true);
        auto* tabs = new ui::TabStrip(QStringLiteral("SST_Onglets"), this);
        tabs->addTab(QStringLiteral("Un"));
        ui::setTwipsGeometry(tabs, {600, 3700, 3000, 700});
        tabs->setTabHeightTwips(300);
    }
    ui::Grid* full;
    ui::Grid* roomy;

    // The width of a grid's visible columns in twips, as the grid draws them.
    static int columnsTwips(const ui::Grid* g) {
        const double charWidth = QFontMetricsF(g->font()).averageCharWidth();
        int total = 0;
        for (int c = 1; c <= g->maxCols(); ++c)
            if (!g->colHidden(c)) total += ui::toTwips(int(std::lround(g->colWidth(c) * charWidth + 6)));
        return total;
    }

private:
    template <class W>
    W* add(const char* name, QRect twips) {
        auto* w = new W(this);
        ui::setControlName(w, QString::fromLatin1(name));
        ui::setTwipsGeometry(w, twips);
        return w;
    }
    // Three columns of about that many pixels, no row headers.
    ui::Grid* grid(const char* name, QRect twips, int columnPixels) {
        auto* g = add<ui::Grid>(name, twips);
        g->setMaxCols(3);
        g->setRowHeadersShown(false);
        const double charWidth = QFontMetricsF(g->font()).averageCharWidth();
        for (int c = 1; c <= 3; ++c) g->setColWidth(c, (columnPixels - 6) / charWidth);
        return g;
    }
};

class ScreenFit : public ::testing::Test {
protected:
    std::unique_ptr<ui::Form> main;
    std::unique_ptr<WorkWindow> window;

    // The main window as the start-up leaves it on that screen.
    void screen(int width, int height, int mainHeight = 900) {
        ui::Screen::setSize(width, height);
        main = std::make_unique<ui::Form>(QStringLiteral("MENUSTK"));
        main->setGeometryTwips(45, 0, width == 12000 ? width : width - 2445, mainHeight);
        main->load();
        window = std::make_unique<WorkWindow>();
    }

    void TearDown() override {
        window.reset();
        main.reset();
        ui::forms().discardAll();
        ui::Screen::reset();
        resetScreenFit();
    }

    QRect at(const char* name) const { return ui::twipsGeometry(window->control<QWidget>(QString::fromLatin1(name))); }
    double font(const char* name) const { return window->control<QWidget>(QString::fromLatin1(name))->font().pointSizeF(); }
};

// Positions are whole pixels of 15 twips: a scaled value is right within half a pixel.
constexpr double kPixel = 8;

}  // namespace

TEST_F(ScreenFit, ScalesTheWindowAndItsControlsByOneFactor) {
    struct Case { int width, height; double r; };
    const Case cases[] = {
        {15360, 11520, 12915.0 / 11940},               // 1024 x 768: no correction, the ratio is 0.75
        {28800, 16200, 26355.0 / 11940 * 0.75},        // 1920 x 1080: corrected to 4:3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        screen(c.width, c.height);
        const double r = c.r;
        const QRect okBefore = at("Cmd_Valider");
        const int roomyTwips = WorkWindow::columnsTwips(window->roomy);
        const double roomyHidden = window->roomy->colWidth(3);
        const double fullColumn = window->full->colWidth(1);
        EXPECT_EQ(Ajuste_Ecran(*window, -1), 0);

        // The window: under the main window, as wide as it, its height scaled.
        EXPECT_NEAR(window->topTwips(), 901, kPixel);
        EXPECT_EQ(window->leftTwips(), 0);
        EXPECT_EQ(window->widthTwips(), main->widthTwips());
        EXPECT_NEAR(window->heightTwips(), 6000 * r, kPixel);

        // A label: place, size and font.
        EXPECT_NEAR(at("Label1").x(), 600 * r, kPixel);
        EXPECT_NEAR(at("Label1").y(), 300 * r, kPixel);
        EXPECT_NEAR(at("Label1").width(), 1200 * r, kPixel);
        EXPECT_NEAR(at("Label1").height(), 285 * r, kPixel);
        EXPECT_NEAR(font("Label1"), 8.25 * r, 0.01);
        // A text box without scroll bars keeps its height; with scroll bars it grows.
        EXPECT_NEAR(at("CTX_Code").y(), 900 * r, kPixel);
        EXPECT_NEAR(at("CTX_Code").width(), 1500 * r, kPixel);
        EXPECT_EQ(at("CTX_Code").height(), 315);
        EXPECT_NEAR(font("CTX_Code"), 8.25 * r, 0.01);
        EXPECT_NEAR(at("CTX_Note").height(), 900 * r, kPixel);
        // A standard combo keeps its height; a check box scales its font.
        EXPECT_EQ(at("CBO_Site").height(), 315);
        EXPECT_NEAR(at("CBO_Site").width(), 1500 * r, kPixel);
        EXPECT_NEAR(font("Chk_Neg"), 8.25 * r, 0.01);
        // A combo with a list of columns grows in height, its columns widen.
        EXPECT_NEAR(at("CBL_Fournisseur").height(), 315 * r, kPixel);
        auto* list = qobject_cast<QTableView*>(window->control<QComboBox>(QStringLiteral("CBL_Fournisseur"))->view());
        EXPECT_NEAR(list->columnWidth(1), 120 * r, 1);
        // The frame of buttons keeps its height, centred on its scaled place;
        // its bar button keeps size, top and font, centred on its scaled left.
        EXPECT_NEAR(at("FRM_BOUTONS").y(), 4800 * r + (r - 1) * 300, kPixel);
        EXPECT_EQ(at("FRM_BOUTONS").height(), 600);
        EXPECT_NEAR(at("FRM_BOUTONS").width(), 6000 * r, kPixel);
        EXPECT_NEAR(at("Cmd_Valider").x(), 300 * r + (r - 1) * 600, kPixel);
        EXPECT_EQ(at("Cmd_Valider").y(), okBefore.y());
        EXPECT_EQ(at("Cmd_Valider").size(), okBefore.size());
        EXPECT_DOUBLE_EQ(font("Cmd_Valider"), 8.25);
        // Untouched: a "Z" control, a line. A control parked left of the window keeps its distance.
        EXPECT_EQ(at("ZCode"), QRect(6000, 300, 1500, 315));
        EXPECT_DOUBLE_EQ(font("ZCode"), 8.25);
        EXPECT_EQ(at("Line1"), QRect(300, 4500, 6000, 15));
        EXPECT_NEAR(at("CTX_Parked").x(), 600 * r - 75000, kPixel);
        // The tabs grow.
        EXPECT_NEAR(window->control<ui::TabStrip>(QStringLiteral("SST_Onglets"))->tabHeightTwips(), 300 * r, kPixel);
        // Grids: columns that left room widen by r (hidden ones stay); columns
        // that filled the grid stretch over its new width less 250 twips.
        EXPECT_NEAR(WorkWindow::columnsTwips(window->roomy), roomyTwips * r, 2 * 15);
        EXPECT_DOUBLE_EQ(window->roomy->colWidth(3), roomyHidden);
        EXPECT_NEAR(WorkWindow::columnsTwips(window->full), at("DBG_Plein").width() - 250, 3 * 15);
        EXPECT_GT(window->full->colWidth(1), fullColumn);
        TearDown();
    }
}

TEST_F(ScreenFit, WhenNothingChanges) {
    // The design screen, whatever the mode.
    screen(12000, 9000);
    for (short mode : {-1, 0, 2}) EXPECT_EQ(Ajuste_Ecran(*window, mode), 0);
    EXPECT_EQ(window->widthTwips(), 11940);
    EXPECT_EQ(at("Label1"), QRect(600, 300, 1200, 285));
    TearDown();

    // A window wider than the main window.
    screen(12000, 9600);
    window->resizeTwips(12600, 6000);
    EXPECT_EQ(Ajuste_Ecran(*window, -1), -1);
    EXPECT_EQ(window->widthTwips(), 12600);
    EXPECT_EQ(at("Label1"), QRect(600, 300, 1200, 285));
    TearDown();

    // Exactly as wide as the main window on a 4:3 screen: placed, controls as designed.
    screen(16000, 12000);
    window->resizeTwips(13555, 6000);
    EXPECT_EQ(Ajuste_Ecran(*window, -1), 0);
    EXPECT_NEAR(window->topTwips(), 901, kPixel);
    EXPECT_EQ(window->leftTwips(), 0);
    EXPECT_EQ(at("Label1"), QRect(600, 300, 1200, 285));
    EXPECT_DOUBLE_EQ(font("Label1"), 8.25);
    TearDown();

    // Minimised: -2, and -2 again only reports the state.
    screen(15360, 11520);
    window->show();
    window->setState(ui::vbMinimized);
    EXPECT_EQ(Ajuste_Ecran(*window, -1), -2);
    window->setState(ui::vbNormal);
    EXPECT_EQ(Ajuste_Ecran(*window, -2), 0);
    EXPECT_EQ(at("Label1"), QRect(600, 300, 1200, 285));
}

TEST_F(ScreenFit, WiderThanFourThirdsShrinksAWindowAsWideAsTheMainWindow) {
    screen(16000, 9600);  // the main window is 13555 twips wide, r = 0.6 / 0.75 = 0.8
    window->resizeTwips(13555, 6000);
    const double columns = window->roomy->colWidth(1);
    EXPECT_EQ(Ajuste_Ecran(*window, -1), 0);
    EXPECT_EQ(window->widthTwips(), main->widthTwips());
    EXPECT_NEAR(window->heightTwips(), 4800, kPixel);
    EXPECT_NEAR(at("Label1").width(), 960, kPixel);
    EXPECT_NEAR(font("Label1"), 6.6, 0.01);
    EXPECT_DOUBLE_EQ(window->roomy->colWidth(1), columns);  // columns are never narrowed
}

TEST_F(ScreenFit, MaximisingAndRestoringRefitTheControls) {
    screen(15360, 11520);
    const double W = main->widthTwips();
    short kept = Ajuste_Ecran(*window, -1);
    const double labelWidth = at("Label1").width();
    window->show();
    window->setState(ui::vbMaximized);
    kept = Ajuste_Ecran(*window, kept);  // was normal: r = screen width / W
    EXPECT_EQ(kept, 2);
    EXPECT_NEAR(at("Label1").width(), labelWidth * 15360 / W, kPixel);
    const double maximisedColumns = window->roomy->colWidth(1);
    window->setState(ui::vbNormal);
    kept = Ajuste_Ecran(*window, kept);  // was maximised: r = W / screen width
    EXPECT_EQ(kept, 0);
    EXPECT_NEAR(at("Label1").width(), labelWidth, 2 * kPixel);
    EXPECT_DOUBLE_EQ(window->roomy->colWidth(1), maximisedColumns);
}

TEST_F(ScreenFit, WindowsCentreUnderTheMainWindow) {
    screen(12000, 9600);
    Bas_Menu = 900;
    Haut_Zone = 7000;
    window->resizeTwips(6000, 4000);
    centreUnderMenu(*window);
    EXPECT_EQ(window->leftTwips(), 3000);
    EXPECT_EQ(window->topTwips(), 2400);
}
