#include "shell/ScreenFit.h"

#include "platform/ui/CommonDialog.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <cmath>

namespace shell {

qint32 Bas_Menu = 0;
qint32 Haut_Zone = 0;

void resetScreenFit() {
    Bas_Menu = 0;
    Haut_Zone = 0;
}

ui::Form* mainWindow() {
    const QList<ui::Form*> loaded = ui::forms().loaded();
    return loaded.isEmpty() ? nullptr : loaded.first();
}

void centreUnderMenu(ui::Form& window) {
    const ui::Form* main = mainWindow();
    const int mainWidth = main ? main->widthTwips() : ui::Screen::width();
    window.moveTwips((mainWidth - window.widthTwips()) / 2, (Haut_Zone - window.heightTwips()) / 2 + Bas_Menu);
}

namespace {

enum class Kind {
    Fixed,  // menus, lines, file dialogs: nothing changes
    TextBox,
    Label,
    CommandButton,
    BarButton,
    Frame,
    Combo,
    ListCombo,  // a combo whose list shows columns
    CheckBox,
    OptionButton,
    Grid,
    TabStrip,
    Other,  // picture boxes, images, data controls, trees, calendars ...
};

Kind kindOf(const QObject* o) {
    if (qobject_cast<const QAction*>(o) || qobject_cast<const QMenu*>(o) || qobject_cast<const QMenuBar*>(o))
        return Kind::Fixed;
    if (qobject_cast<const ui::CommonDialog*>(o)) return Kind::Fixed;
    if (!o->isWidgetType()) return Kind::Fixed;
    if (const auto* label = qobject_cast<const QLabel*>(o)) return label->pixmap().isNull() ? Kind::Label : Kind::Other;
    if (qobject_cast<const ui::Grid*>(o)) return Kind::Grid;
    if (const auto* frame = qobject_cast<const QFrame*>(o);
        frame && !qobject_cast<const QAbstractScrollArea*>(o) &&
        (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine))
        return Kind::Fixed;
    if (qobject_cast<const QLineEdit*>(o) || qobject_cast<const QAbstractSpinBox*>(o) ||
        qobject_cast<const QTextEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o))
        return Kind::TextBox;
    if (qobject_cast<const QCheckBox*>(o)) return Kind::CheckBox;
    if (qobject_cast<const QRadioButton*>(o)) return Kind::OptionButton;
    if (qobject_cast<const QPushButton*>(o)) return Kind::CommandButton;
    if (qobject_cast<const QToolButton*>(o)) return Kind::BarButton;
    if (qobject_cast<const QGroupBox*>(o)) return Kind::Frame;
    if (const auto* combo = qobject_cast<const QComboBox*>(o))
        return qobject_cast<const QTableView*>(combo->view()) ? Kind::ListCombo : Kind::Combo;
    if (qobject_cast<const ui::TabStrip*>(o) || qobject_cast<const QTabWidget*>(o)) return Kind::TabStrip;
    return Kind::Other;
}

bool hasScrollBars(const QWidget* w) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w);
    return area && (area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
                    area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
}

// Makes the control's font size its own, so that a new size given to the
// control around it is not inherited: each control's font scales once.
void pinFontSize(QWidget* w) {
    QFont f = w->font();
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF());
    else if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize());
    w->setFont(f);
}

void scaleFont(QWidget* w, double r) {
    QFont f = w->font();
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * r);
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pixelSize() * r))));
    w->setFont(f);
}

int scaled(int pixels, double f) { return std::max(0, static_cast<int>(std::lround(pixels * f))); }

// The factor that widens the columns of a grid, from the total width of its
// visible columns (twips): r when the columns left room in the grid before
// it was scaled (1 % of its width less 250 twips of borders and scroll
// bar), else what stretches them over its new width less 250 twips. 0: the
// grid has no visible column.
double columnFactor(double totalTwips, double widthBefore, double widthNow, double r) {
    if (totalTwips <= 0) return 0;
    return (widthBefore - 250) / totalTwips >= 1.01 ? r : (widthNow - 250) / totalTwips;
}

// The grid of the windows: widths in characters of its font, drawn with a
// few pixels of margin, a column never narrower than its header's text;
// column 0 the row headers. Each column's drawn width is multiplied by the
// factor.
void fitGridColumns(ui::Grid* grid, double widthBefore, double r) {
    const double charWidth = QFontMetricsF(grid->font()).averageCharWidth();
    constexpr double kMarginPixels = 6;
    auto counted = [grid](int c) { return !grid->colHidden(c) && (c > 0 || grid->rowHeadersShown()); };
    auto drawnTwips = [&](int c) {
        const int pixels = c > 0 ? grid->view()->horizontalHeader()->sectionSize(c - 1)
                                 : static_cast<int>(std::lround(grid->colWidth(0) * charWidth + kMarginPixels));
        return ui::toTwips(pixels);
    };
    double total = 0;
    for (int c = 0; c <= grid->maxCols(); ++c)
        if (counted(c)) total += drawnTwips(c);
    const double f = columnFactor(total, widthBefore, ui::twipsGeometry(grid).width(), r);
    if (f <= 1 || charWidth <= 0) return;  // columns are never narrowed
    for (int c = 0; c <= grid->maxCols(); ++c)
        if (counted(c)) grid->setColWidth(c, (drawnTwips(c) * f / ui::TwipsPerPixel - kMarginPixels) / charWidth);
}

void fitListCombo(QComboBox* combo, double r) {
    auto* list = qobject_cast<QTableView*>(combo->view());
    if (!list) return;
    QHeaderView* cols = list->horizontalHeader();
    for (int c = 0; c < cols->count(); ++c) cols->resizeSection(c, scaled(cols->sectionSize(c), r));
    if (list->minimumWidth() > 0) list->setMinimumWidth(scaled(list->minimumWidth(), r));
    list->verticalHeader()->setDefaultSectionSize(scaled(list->verticalHeader()->defaultSectionSize(), r));
}

bool isButtonBox(const QWidget* w) { return w && w->objectName().left(11).toUpper() == QLatin1String("PIC_BOUTONS"); }
bool isButtonFrame(const QWidget* w) { return w && w->objectName().left(11).toUpper() == QLatin1String("FRM_BOUTONS"); }

// The buttons of a row of buttons are bar buttons: the row keeps its height,
// and its buttons keep their size, font and top, centred on their scaled place.
Kind fittingKind(const QWidget* w) {
    const Kind kind = kindOf(w);
    if (kind != Kind::CommandButton) return kind;
    const QWidget* row = w->parentWidget();
    return isButtonBox(row) || isButtonFrame(row) ? Kind::BarButton : kind;
}

// A widget that its container's layout places (the pages of a tab strip)
// follows its container: fitting it too would scale it twice.
bool placedByLayout(const QWidget* w) {
    const QWidget* container = w->parentWidget();
    return container && container->layout() && container->layout()->indexOf(w) >= 0;
}

void fitControl(QWidget* w, double r) {
    const Kind kind = fittingKind(w);
    if (kind == Kind::Fixed || placedByLayout(w)) return;
    const bool buttonBox = isButtonBox(w);
    const bool buttonFrame = isButtonFrame(w);
    const QRect g = ui::twipsGeometry(w);
    double top = g.y(), left = g.x(), width = g.width(), height = g.height();

    // 1. Check boxes and option buttons.
    if (kind == Kind::CheckBox || kind == Kind::OptionButton) scaleFont(w, r);

    // 2. Vertical position.
    if (kind == Kind::BarButton || buttonBox)
        ;
    else if (buttonFrame)
        top = top * r + (r - 1) * height / 2;
    else
        top = top * r;
    const double gridWidthBefore = width;

    // 3. Horizontal position: controls parked far to the left (hidden tabs) keep their distance.
    if (g.x() <= -500)
        left = (left + 75000) * r - 75000;
    else if (kind == Kind::BarButton)
        left = left * r + (r - 1) * width / 2;
    else
        left = left * r;

    // 4. Height.
    if (kind == Kind::Combo || kind == Kind::BarButton || buttonBox || buttonFrame)
        ;
    else if (kind == Kind::TextBox)
        height = hasScrollBars(w) ? height * r : height;
    else
        height = height * r;

    // 5. Width.
    if (kind != Kind::BarButton) width = width * r;
    if (kind == Kind::ListCombo) fitListCombo(static_cast<QComboBox*>(w), r);

    ui::setTwipsGeometry(w, QRect(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                                  static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))));

    // 6. Fonts; 7. a text box without scroll bars keeps its bottom edge.
    if (kind == Kind::TextBox || kind == Kind::Label || kind == Kind::CommandButton || kind == Kind::Frame ||
        kind == Kind::Combo || kind == Kind::ListCombo) {
        const int heightBefore = ui::twipsGeometry(w).height();
        scaleFont(w, r);
        if (kind == Kind::TextBox && !hasScrollBars(w)) {
            const QRect now = ui::twipsGeometry(w);
            ui::setTwipsGeometry(w, now.translated(0, heightBefore - now.height()));
        }
    }

    // 8. Grid columns; 9. tab height.
    if (kind == Kind::Grid) fitGridColumns(static_cast<ui::Grid*>(w), gridWidthBefore, r);
    if (kind == Kind::TabStrip) {
        if (auto* strip = qobject_cast<ui::TabStrip*>(w)) strip->setTabHeightTwips(static_cast<int>(std::lround(strip->tabHeightTwips() * r)));
    }
}

}  // namespace

short Ajuste_Ecran(ui::Form& window, short mode) {
    try {
        if (ui::Screen::height() == 9000) return 0;
        if (window.state() == ui::vbMinimized) return -2;
        if (mode == -2) return static_cast<short>(window.state());

        const ui::Form* main = mainWindow();
        if (!main || window.widthTwips() <= 0) return mode == -1 ? -1 : static_cast<short>(window.state());
        const double W = main->widthTwips();
        const double H = main->heightTwips();
        const double screenWidth = ui::Screen::width();
        const double screenHeight = ui::Screen::height();

        double r = 0;
        if (mode == -1) {
            r = W / window.widthTwips();
            if (r < 1) return -1;
            // A screen wider than 4:3 would make the window taller than the screen.
            if (static_cast<float>(screenHeight) / static_cast<float>(screenWidth) < 0.75f)
                r = r * 4 * screenHeight / (3 * screenWidth);
            window.setGeometryTwips(0, static_cast<int>(H) + 1, static_cast<int>(W),
                                    static_cast<int>(std::lround(window.heightTwips() * r)));
        } else if (mode == 2) {
            r = W / screenWidth;
        } else {
            r = screenWidth / W;
        }

        if (r != 1) {
            const QList<ui::ControlInfo> controls = window.controls();
            for (const ui::ControlInfo& c : controls)
                if (auto* w = qobject_cast<QWidget*>(c.object)) pinFontSize(w);
            for (const ui::ControlInfo& c : controls) {
                if (c.name.startsWith(QLatin1Char('Z'))) continue;  // never touched
                auto* w = qobject_cast<QWidget*>(c.object);
                if (!w) continue;
                try {
                    fitControl(w, r);
                } catch (...) {
                    // a control that cannot be changed keeps what it has
                }
            }
        }
        return static_cast<short>(window.state());
    } catch (...) {
        return static_cast<short>(mode);
    }
}

}  // namespace shell
