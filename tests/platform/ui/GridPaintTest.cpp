// What a grid leaves on the screen once the event loop has run: after rows
// added, taken away or kept for a refill, header texts changed, and the focus
// taken away and given back, the same picture as a grid filled at once with
// the same cells in the same state; and headers as wide and tall as a fresh
// grid's as the row count crosses a power of ten or a title changes.

#include "UiTest.h"
#include "platform/ui/Grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>
#include <map>

namespace {

// A window with a grid of 5 columns and a box after it (two at a time).
class FPEINT : public QWidget {
public:
    FPEINT() {
        auto* layout = new QVBoxLayout(this);
        grid = new ui::Grid(this, 5, 0);
        other = new QLineEdit(this);
        layout->addWidget(grid);
        layout->addWidget(other);
        resize(560, 330);
    }

    ui::Grid* grid;
    QLineEdit* other;
};

// Cell (c, r) of a fill tagged `tag`: its first column tells the fill, the
// others are the same for every fill (a refill in place leaves them alone).
QString cellText(const QString& tag, int c, int r) {
    return c == 1 ? tag + QString::number(r) : QStringLiteral("x%1.%2").arg(r).arg(c);
}

void fill(ui::Grid* g, const QString& tag, int first, int last) {
    for (int r = first; r <= last; ++r)
        for (int c = 1; c <= g->maxCols(); ++c) g->setText(c, r, cellText(tag, c, r));
}

// Rows 1..rows shown anew in place: only the cells that change are written.
void refill(ui::Grid* g, const QString& tag, int rows) {
    const int kept = g->keepRowsForRefill(rows);
    for (int r = 1; r <= kept; ++r)
        for (int c = 1; c <= g->maxCols(); ++c)
            if (!g->holdsText(c, r, cellText(tag, c, r))) g->setText(c, r, cellText(tag, c, r));
    g->setMaxRows(rows);
    fill(g, tag, kept + 1, rows);
}

void settle() {
    for (int i = 0; i < 3; ++i) ui::DoEvents();
}

// The grid as the window's backing store holds it: what was painted, not a fresh rendering.
QImage onScreen(ui::Grid* g) {
    settle();
    QWidget* window = g->window();
    const QPoint at = g->mapTo(window, QPoint());
    return window->screen()->grabWindow(window->winId(), at.x(), at.y(), g->width(), g->height()).toImage();
}

void showActive(FPEINT& f) {
    f.show();
    f.activateWindow();
    settle();
}

}  // namespace

using GridPaintTest = UiTest;

TEST_F(GridPaintTest, what_the_screen_shows_after_changes_is_what_a_grid_filled_at_once_shows) {
    struct Case {
        const char* name;
        std::function<void(FPEINT&)> before;  // then painted
        std::function<void(FPEINT&)> change;  // no event loop in between
        std::function<void(FPEINT&)> fresh;   // the same end state, set at once
    };
    const auto rows = [](int n, const char* tag) {
        return [n, tag](FPEINT& f) {
            f.grid->setMaxRows(n);
            fill(f.grid, QString::fromLatin1(tag), 1, n);
        };
    };
    const auto focusAt = [](int col, int row) {
        return [col, row](FPEINT& f) {
            f.grid->setFocus(Qt::OtherFocusReason);
            f.grid->setActiveCell(col, row);
        };
    };
    const auto both = [](std::function<void(FPEINT&)> a, std::function<void(FPEINT&)> b) {
        return [a, b](FPEINT& f) {
            a(f);
            b(f);
        };
    };
    const Case cases[] = {
        {"refilled in place with fewer rows", rows(6, "a"), [](FPEINT& f) { refill(f.grid, QStringLiteral("b"), 3); },
         rows(3, "b")},
        {"refilled in place with more rows", rows(2, "a"), [](FPEINT& f) { refill(f.grid, QStringLiteral("b"), 5); },
         rows(5, "b")},
        {"refilled in place, the active cell and focus given back", both(rows(4, "a"), focusAt(2, 3)),
         [&](FPEINT& f) {
             refill(f.grid, QStringLiteral("b"), 4);
             focusAt(2, 3)(f);
         },
         both(rows(4, "b"), focusAt(2, 3))},
        {"rows added, then a cell above them changed", rows(3, "a"),
         [](FPEINT& f) {
             f.grid->setMaxRows(6);
             fill(f.grid, QStringLiteral("a"), 4, 6);
             f.grid->setText(2, 1, QStringLiteral("tard"));
         },
         [&](FPEINT& f) {
             rows(6, "a")(f);
             f.grid->setText(2, 1, QStringLiteral("tard"));
         }},
        {"rows taken away from the end", rows(7, "a"), [](FPEINT& f) { f.grid->setMaxRows(2); }, rows(2, "a")},
        {"every row taken away", rows(7, "a"), [](FPEINT& f) { f.grid->setMaxRows(0); }, rows(0, "a")},
        {"every row taken away, then others added back, as a refresh does", rows(7, "a"),
         [&](FPEINT& f) {
             f.grid->setMaxRows(0);
             rows(12, "b")(f);
         },
         rows(12, "b")},
        {"rows taken away, then fewer added back", rows(7, "a"),
         [](FPEINT& f) {
             f.grid->setMaxRows(2);
             f.grid->setMaxRows(4);
             fill(f.grid, QStringLiteral("b"), 3, 4);
         },
         [&](FPEINT& f) {
             rows(4, "a")(f);
             fill(f.grid, QStringLiteral("b"), 3, 4);
         }},
        {"rows put in and deleted in the middle", rows(5, "a"),
         [](FPEINT& f) {
             f.grid->insertRows(2, 2);
             f.grid->deleteRows(5, 1);
         },
         [&](FPEINT& f) {
             // Rows a1, two blank ones, a2, a4, a5 and a blank one at the end.
             f.grid->setMaxRows(7);
             for (const auto& [r, was] : {std::pair{1, 1}, {4, 2}, {5, 4}, {6, 5}})
                 for (int c = 1; c <= 5; ++c) f.grid->setText(c, r, cellText(QStringLiteral("a"), c, was));
         }},
        {"row header texts moved",
         [&](FPEINT& f) {
             rows(4, "a")(f);
             f.grid->setText(0, 2, QStringLiteral(">>"));
         },
         [](FPEINT& f) {
             f.grid->setText(0, 2, QString());
             f.grid->setText(0, 3, QStringLiteral(">>"));
         },
         [&](FPEINT& f) {
             rows(4, "a")(f);
             f.grid->setText(0, 2, QString());
             f.grid->setText(0, 3, QStringLiteral(">>"));
         }},
        {"a row header text wider than the numbers", rows(4, "a"),
         [](FPEINT& f) { f.grid->setText(0, 1, QStringLiteral("Première ligne")); },
         [&](FPEINT& f) {
             rows(4, "a")(f);
             f.grid->setText(0, 1, QStringLiteral("Première ligne"));
         }},
        {"the focus goes to the box and comes back", both(rows(4, "a"), focusAt(3, 2)),
         [](FPEINT& f) {
             f.other->setFocus(Qt::OtherFocusReason);
             f.grid->setFocus(Qt::OtherFocusReason);
         },
         both(rows(4, "a"), focusAt(3, 2))},
        {"the focus goes to the box and stays there", both(rows(4, "a"), focusAt(3, 2)),
         [](FPEINT& f) { f.other->setFocus(Qt::OtherFocusReason); },
         [&](FPEINT& f) {
             both(rows(4, "a"), focusAt(3, 2))(f);
             f.other->setFocus(Qt::OtherFocusReason);
         }},
        {"the focus leaves by the keyboard and comes back otherwise",
         [&](FPEINT& f) {
             both(rows(4, "a"), focusAt(3, 2))(f);
             f.other->setFocus(Qt::TabFocusReason);
             f.grid->setFocus(Qt::TabFocusReason);
         },
         [](FPEINT& f) {
             f.other->setFocus(Qt::TabFocusReason);
             f.grid->setFocus(Qt::OtherFocusReason);
         },
         [&](FPEINT& f) {
             both(rows(4, "a"), focusAt(3, 2))(f);
             f.other->setFocus(Qt::TabFocusReason);
             f.grid->setFocus(Qt::OtherFocusReason);
         }},
        {"scrolled to the end, rows taken away",
         [&](FPEINT& f) {
             rows(40, "a")(f);
             f.grid->view()->scrollToBottom();
         },
         [](FPEINT& f) { f.grid->setMaxRows(30); },
         [&](FPEINT& f) {
             rows(30, "a")(f);
             f.grid->view()->scrollToBottom();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage changed, filled;
        {
            FPEINT f;
            showActive(f);
            c.before(f);
            settle();
            c.change(f);
            changed = onScreen(f.grid);
        }
        {
            FPEINT f;
            showActive(f);
            c.fresh(f);
            filled = onScreen(f.grid);
        }
        ASSERT_FALSE(changed.isNull());
        EXPECT_EQ(changed.size(), filled.size());
        EXPECT_TRUE(changed == filled);
    }
}

TEST_F(GridPaintTest, headers_are_as_wide_as_a_fresh_grids_as_the_row_count_passes_9_10_99_100_and_back) {
    FPEINT f;
    showActive(f);
    QHeaderView* header = f.grid->view()->verticalHeader();
    std::map<int, int> widths;
    for (int n : {9, 10, 99, 100, 101, 100, 99, 10, 9, 0, 100}) {
        SCOPED_TRACE(n);
        f.grid->setMaxRows(n);
        settle();
        FPEINT fresh;
        fresh.grid->setMaxRows(n);
        showActive(fresh);
        EXPECT_EQ(header->width(), fresh.grid->view()->verticalHeader()->width());
        EXPECT_EQ(header->sizeHint(), fresh.grid->view()->verticalHeader()->sizeHint());
        widths[n] = header->width();
        f.activateWindow();
        settle();
    }
    // The counts tried do change the width.
    EXPECT_LT(widths[9], widths[10]);
    EXPECT_LT(widths[99], widths[100]);
    // A row header's own text, wider or narrower than the numbers.
    f.grid->setText(0, 50, QStringLiteral("Ligne cinquante"));
    settle();
    EXPECT_GT(header->width(), widths[100]);
    f.grid->setText(0, 50, QString());
    settle();
    EXPECT_EQ(header->width(), widths[100]);
    // The column headers: a title on two lines makes them taller, as in a fresh grid.
    QHeaderView* titles = f.grid->view()->horizontalHeader();
    const int oneLine = titles->height();
    f.grid->setText(2, 0, QStringLiteral("Titre\nsur deux lignes"));
    settle();
    FPEINT fresh;
    fresh.grid->setMaxRows(100);
    fresh.grid->setText(2, 0, QStringLiteral("Titre\nsur deux lignes"));
    showActive(fresh);
    EXPECT_GT(titles->height(), oneLine);
    EXPECT_EQ(titles->height(), fresh.grid->view()->horizontalHeader()->height());
    EXPECT_EQ(titles->sizeHint(), fresh.grid->view()->horizontalHeader()->sizeHint());
}

// Grids measure their header texts once for the whole program: a header in
// another font, or under a style sheet, is still measured in its own.
TEST_F(GridPaintTest, a_header_is_as_wide_as_its_own_font_and_style_sheet_make_it_whatever_other_grids_measured) {
    const auto rowHeaderWidth = [](FPEINT& f) { return f.grid->view()->verticalHeader()->width(); };
    const auto shown = [](FPEINT& f) {
        f.grid->setMaxRows(100);
        showActive(f);
    };
    FPEINT plain;
    shown(plain);
    FPEINT large;
    shown(large);
    EXPECT_EQ(rowHeaderWidth(large), rowHeaderWidth(plain));
    QFont big = large.font();
    big.setPointSizeF(big.pointSizeF() * 2);
    large.setFont(big);
    settle();
    EXPECT_GT(rowHeaderWidth(large), rowHeaderWidth(plain));
    // A second grid in the larger font, as wide as the first.
    FPEINT largeToo;
    shown(largeToo);
    largeToo.setFont(big);
    settle();
    EXPECT_EQ(rowHeaderWidth(largeToo), rowHeaderWidth(large));
    FPEINT padded;
    padded.setStyleSheet(QStringLiteral("QHeaderView::section { padding-left: 30px; }"));
    shown(padded);
    EXPECT_GE(rowHeaderWidth(padded), rowHeaderWidth(plain) + 30);
    // The plain ones are still measured as before.
    FPEINT after;
    shown(after);
    EXPECT_EQ(rowHeaderWidth(after), rowHeaderWidth(plain));
}
