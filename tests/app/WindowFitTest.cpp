// The nine windows that fit themselves to the screen, opened by the program
// on screens of several sizes: each keeps its design once fitted. Nothing
// visible comes to overlap what it did not overlap on the design screen,
// nothing leaves the window or its container, and each caption label stays
// beside its own box. Every page of a tab strip is looked at.

#include "GridHeaders.h"
#include "MainWindowFixture.h"
#include "ProgramWiring.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Twips.h"
#include "shell/WindowOpeners.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Screen {
    int width, height;  // pixels
};

// One control as the window shows it: its rectangle and its container's in the window, in pixels.
struct Placed {
    QWidget* widget;
    QString name;  // its name, or the caption of a label without one
    QRect rect;
    QRect container;
    bool shown;
};

QRect inWindow(const QWidget* w, const QWidget* window) { return {w->mapTo(window, QPoint(0, 0)), w->size()}; }

// Visible once its window is shown, whichever page of a tab strip holds it.
bool shownInWindow(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
        const bool page = qobject_cast<const QStackedWidget*>(p->parentWidget()) != nullptr;
        if (p->isHidden() && !page) return false;
    }
    return true;
}

bool isLine(const QWidget* w) {
    const auto* f = qobject_cast<const QFrame*>(w);
    return f && (f->frameShape() == QFrame::HLine || f->frameShape() == QFrame::VLine);
}

// The controls the checks look at: every widget control of the window but
// those the fitting leaves alone (names beginning "Z", lines) and the pages
// of tab strips, which only hold the others.
std::vector<Placed> snapshot(ui::Form& window) {
    std::vector<Placed> out;
    // The caption labels the window made are looked at whether the window
    // counts them among its controls or not.
    QList<ui::ControlInfo> controls = window.controls();
    for (QLabel* label : window.findChildren<QLabel*>()) {
        const bool listed = std::any_of(controls.begin(), controls.end(), [label](const ui::ControlInfo& c) { return c.object == label; });
        if (!listed && label->window() == &window) controls.append({label, QStringLiteral("QLabel"), label->objectName(), -1, {}});
    }
    for (const ui::ControlInfo& c : controls) {
        auto* w = qobject_cast<QWidget*>(c.object);
        if (!w || c.name.startsWith(QLatin1Char('Z')) || isLine(w)) continue;
        if (qobject_cast<QStackedWidget*>(w->parentWidget())) continue;
        const auto* label = qobject_cast<QLabel*>(w);
        const QString name = !c.name.isEmpty() ? c.name : label ? QStringLiteral("\"%1\"").arg(label->text()) : QStringLiteral("?");
        // A tab page follows its tab strip: the strip's page area holds the page's controls.
        const QWidget* container = w->parentWidget();
        if (qobject_cast<QStackedWidget*>(container->parentWidget())) container = container->parentWidget();
        out.push_back({w, name, inWindow(w, &window), inWindow(container, &window), shownInWindow(w, &window)});
    }
    return out;
}

// Two controls the user may see together: neither holds the other, and they
// are not on two pages of one tab strip.
bool seenTogether(const QWidget* a, const QWidget* b) {
    if (a->isAncestorOf(b) || b->isAncestorOf(a)) return false;
    const QWidget* common = a->parentWidget();
    while (common && !common->isAncestorOf(b)) common = common->parentWidget();
    return !qobject_cast<const QStackedWidget*>(common);
}

// Overlapping by more than rounding may give: a control's left and width
// are each rounded to twips, then to pixels.
bool overlap(const QRect& a, const QRect& b) {
    const QRect i = a.intersected(b);
    return i.width() > 2 && i.height() > 2;
}

// How far a control reaches out of its container, in pixels (0: inside).
int overflow(const QRect& inner, const QRect& outer) {
    return std::max({0, outer.left() - inner.left(), outer.top() - inner.top(), inner.right() - outer.right(),
                     inner.bottom() - outer.bottom()});
}

// Reaching out no further than at design size, scaled with the window, but
// for the pixels that rounding gives.
bool staysIn(const QRect& fitted, const QRect& fittedOuter, const QRect& design, const QRect& designOuter, double r) {
    return overflow(fitted, fittedOuter) <= std::ceil(overflow(design, designOuter) * r) + 2;
}

bool isBox(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

double distance(const QRect& a, const QRect& b) {
    const int dx = std::max({0, a.left() - b.right(), b.left() - a.right()});
    const int dy = std::max({0, a.top() - b.bottom(), b.top() - a.bottom()});
    return std::hypot(dx, dy);
}

// The box nearest to a caption label among the boxes shown beside it in its container; -1: none.
int nearestBox(const std::vector<Placed>& all, std::size_t label) {
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Placed& p = all[i];
        if (!p.shown || !isBox(p.widget) || p.widget->parentWidget() != all[label].widget->parentWidget()) continue;
        const double d = distance(all[label].rect, p.rect);
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

bool isCaption(const QWidget* w, const QString& controlName) {
    const auto* label = qobject_cast<const QLabel*>(w);
    return label && controlName.startsWith(QLatin1Char('"')) && !label->text().trimmed().isEmpty();
}

// What the fitted window breaks of its design, one line each.
QStringList faults(const std::vector<Placed>& design, const std::vector<Placed>& fitted, const QRect& designClient,
                   const QRect& client) {
    const double r = double(client.width()) / designClient.width();
    QStringList out;
    if (design.size() != fitted.size()) return {QStringLiteral("not the same controls")};
    for (std::size_t i = 0; i < fitted.size(); ++i) {
        const Placed& f = fitted[i];
        if (!f.shown || !design[i].shown) continue;
        if (!staysIn(f.rect, client, design[i].rect, designClient, r)) out << f.name + QStringLiteral(" leaves the window");
        if (!staysIn(f.rect, f.container, design[i].rect, design[i].container, r))
            out << f.name + QStringLiteral(" leaves its container");
        for (std::size_t j = i + 1; j < fitted.size(); ++j) {
            if (!fitted[j].shown || !design[j].shown || !seenTogether(f.widget, fitted[j].widget)) continue;
            if (overlap(f.rect, fitted[j].rect) && !overlap(design[i].rect, design[j].rect))
                out << f.name + QStringLiteral(" overlaps ") + fitted[j].name;
        }
        if (isCaption(f.widget, f.name)) {
            const int was = nearestBox(design, i), now = nearestBox(fitted, i);
            if (was != now && was >= 0)
                out << f.name + QStringLiteral(" stands by ") + (now >= 0 ? fitted[std::size_t(now)].name : QStringLiteral("no box")) +
                           QStringLiteral(", not ") + fitted[std::size_t(was)].name;
        }
    }
    return out;
}

// The column headers of the window's grids, on any page, that show their text cut.
QStringList cutHeaders(ui::Form& window) {
    QStringList out;
    for (ui::Grid* grid : window.findChildren<ui::Grid*>())
        if (shownInWindow(grid, &window)) out << testsupport::cutHeaders(*grid);
    return out;
}

// The captions the window shows cut: a command button's text wider than
// the button within its frame, a caption label's wider than the label, each
// with the pixels it has and needs; and the controls reaching past the
// window's right edge.
QStringList cutCaptions(ui::Form& window) {
    QStringList out;
    const QRect client = window.rect();
    for (const Placed& p : snapshot(window)) {
        if (!p.shown) continue;
        QString text;
        int room = p.rect.width();
        if (const auto* button = qobject_cast<const QPushButton*>(p.widget)) {
            text = button->text();
            room -= 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        } else if (const auto* label = qobject_cast<const QLabel*>(p.widget); label && !label->wordWrap()) {
            text = label->text();
        }
        text = text.remove(QLatin1Char('&')).trimmed();
        if (!text.trimmed().isEmpty() && !text.contains(QLatin1Char('\n'))) {
            const int needed = p.widget->fontMetrics().horizontalAdvance(text);
            if (needed > room) out << QStringLiteral("%1 \"%2\" (%3 px for %4 px)").arg(p.name, text).arg(room).arg(needed);
        }
        // Rounding to twips, then to pixels, may give a pixel; a band across
        // the whole window (a bar, a frame) has its ends under the window's border.
        const bool band = p.rect.left() <= 1 && p.rect.width() >= client.width();
        if (!band && p.rect.right() > client.right() + 1)
            out << p.name + QStringLiteral(" reaches %1 px past the right edge").arg(p.rect.right() - client.right());
    }
    return out;
}

class WindowFit : public MainWindowTest {
protected:
    // The program started on a screen of that size, then the window opened as its menu opens it.
    ui::Form* open(const QString& name, Screen screen) {
        nextCase();
        ui::Screen::setSize(screen.width * ui::TwipsPerPixel, screen.height * ui::TwipsPerPixel);
        app::wireSubsystems();
        startProgram();
        if (HasFatalFailure()) return nullptr;
        ui::Form* window = name == QLatin1String("FAcceuil") ? welcome() : shell::openWindowInstance(name);
        if (!window) return nullptr;
        if (!window->isVisible()) window->show();
        settle();
        return window;
    }

    // The window's controls, one snapshot for each page of its tab strips (the first page of each, then each other page).
    static std::vector<std::vector<Placed>> pages(ui::Form& window) {
        std::vector<std::vector<Placed>> out;
        out.push_back(snapshot(window));
        for (auto* stack : window.findChildren<QStackedWidget*>()) {
            const int current = stack->currentIndex();
            for (int page = 0; page < stack->count(); ++page) {
                if (page == current) continue;
                stack->setCurrentIndex(page);  // shown as the tab strip shows it, without the card's handlers
                settle();                      // and laid out
                out.push_back(snapshot(window));
            }
            stack->setCurrentIndex(current);
        }
        return out;
    }
};

TEST_F(WindowFit, EveryFittedWindowKeepsItsDesignOnEveryScreen) {
    const QStringList windows = {"FARTI0", "FBESB", "FBESN", "FLIEN", "FEXPL", "FSAIINV", "FGVALEUR", "FMVTLISTE", "FAcceuil"};
    const Screen screens[] = {{1024, 768}, {1280, 1024}, {1600, 1000}, {1920, 1080}};
    for (const QString& name : windows) {
        SCOPED_TRACE(name.toStdString());
        ui::Form* designed = open(name, {800, 600});
        ASSERT_NE(designed, nullptr);
        const std::vector<std::vector<Placed>> design = pages(*designed);  // its widgets are gone with the next case
        const QRect designClient = designed->rect();
        for (const Screen& screen : screens) {
            SCOPED_TRACE(QStringLiteral("%1 x %2").arg(screen.width).arg(screen.height).toStdString());
            ui::Form* window = open(name, screen);
            ASSERT_NE(window, nullptr);
            const std::vector<std::vector<Placed>> fitted = pages(*window);
            ASSERT_EQ(fitted.size(), design.size());
            for (std::size_t p = 0; p < fitted.size(); ++p) {
                std::vector<Placed> before = fitted[p];  // the fitted window's controls, where the design had them
                ASSERT_EQ(before.size(), design[p].size());
                for (std::size_t i = 0; i < before.size(); ++i) {
                    before[i].rect = design[p][i].rect;
                    before[i].container = design[p][i].container;
                    before[i].shown = design[p][i].shown;
                }
                EXPECT_EQ(faults(before, fitted[p], designClient, window->rect()).join(QLatin1String("; ")).toStdString(), "") << name.toStdString() << " at " << screen.width << " x " << screen.height << ", page " << p;
            }
        }
    }
}

// Each column header of the fitted windows' grids shows its whole text, at
// design size and once fitted, on every page of their tab strips.
TEST_F(WindowFit, EveryGridHeaderShowsItsWholeText) {
    const QStringList windows = {"FARTI0", "FBESB", "FBESN", "FLIEN", "FEXPL", "FSAIINV", "FGVALEUR", "FMVTLISTE"};
    const Screen screens[] = {{800, 600}, {1024, 768}, {1600, 1000}, {1920, 1080}};
    for (const QString& name : windows) {
        for (const Screen& screen : screens) {
            ui::Form* window = open(name, screen);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(cutHeaders(*window).join(QLatin1String("; ")).toStdString(), "")
                << name.toStdString() << " at " << screen.width << " x " << screen.height;
        }
    }
}

// The captions of the fitted windows show whole, on the design screen and
// once fitted, and nothing reaches past their right edge.
TEST_F(WindowFit, EveryCaptionShowsWholeInsideTheWindow) {
    const QStringList windows = {"FARTI0", "FBESB", "FBESN", "FLIEN", "FEXPL", "FSAIINV", "FGVALEUR", "FMVTLISTE"};
    const Screen screens[] = {{800, 600}, {1024, 768}, {1600, 1000}};
    for (const QString& name : windows) {
        for (const Screen& screen : screens) {
            ui::Form* window = open(name, screen);
            ASSERT_NE(window, nullptr);
            QStringList cut;
            for (auto* stack : window->findChildren<QStackedWidget*>()) {
                const int current = stack->currentIndex();
                for (int page = 0; page < stack->count(); ++page) {
                    stack->setCurrentIndex(page);
                    settle();
                    cut << cutCaptions(*window);
                }
                stack->setCurrentIndex(current);
            }
            cut << cutCaptions(*window);
            cut.removeDuplicates();
            EXPECT_EQ(cut.join(QLatin1String("; ")).toStdString(), "")
                << name.toStdString() << " at " << screen.width << " x " << screen.height;
        }
    }
}

}  // namespace
