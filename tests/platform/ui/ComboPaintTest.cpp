// What a bound combo box and the group box around it leave on the screen
// once the event loop has run, after the focus came into the box and went
// (by the keyboard or otherwise, the box choice-only or editable): the same
// picture as a window shown and painted again whole in the same state.

#include "UiTest.h"
#include "platform/ui/BoundControls.h"

#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <functional>

namespace {

// A window with a line edit and a group box holding a combo box.
class FCOMBO : public QWidget {
public:
    explicit FCOMBO(bool editable) {
        auto* layout = new QVBoxLayout(this);
        before = new QLineEdit(this);
        frame = new QGroupBox(QStringLiteral("Poste"), this);
        auto* inside = new QVBoxLayout(frame);
        combo = new ui::BoundComboBox(frame);
        combo->addItems({QStringLiteral("P01"), QStringLiteral("P02")});
        combo->setEditable(editable);
        combo->setCurrentIndex(1);
        inside->addWidget(combo);
        layout->addWidget(before);
        layout->addWidget(frame);
        resize(300, 140);
    }

    QLineEdit* before;
    QGroupBox* frame;
    ui::BoundComboBox* combo;
};

void settle() {
    for (int i = 0; i < 3; ++i) ui::DoEvents();
}

// The group box as the window's backing store holds it: what was painted, not a fresh rendering.
QImage onScreen(QWidget* w) {
    settle();
    QWidget* window = w->window();
    const QPoint at = w->mapTo(window, QPoint());
    return window->screen()->grabWindow(window->winId(), at.x(), at.y(), w->width(), w->height()).toImage();
}

}  // namespace

using ComboPaintTest = UiTest;

TEST_F(ComboPaintTest, the_box_after_focus_changes_shows_as_a_window_shown_afresh) {
    using Step = std::function<void(FCOMBO&)>;
    const auto to = [](bool combo, Qt::FocusReason reason) {
        return [combo, reason](FCOMBO& f) { (combo ? static_cast<QWidget*>(f.combo) : f.before)->setFocus(reason); };
    };
    const auto then = [](Step a, Step b) {
        return [a, b](FCOMBO& f) {
            a(f);
            b(f);
        };
    };
    struct Case {
        const char* name;
        bool editable;
        Step before;  // then painted
        Step change;  // no event loop in between
        Step fresh;   // the same end state, set at once, then the window repainted whole
    };
    const Step out = to(false, Qt::OtherFocusReason), in = to(true, Qt::OtherFocusReason);
    // A shortcut, as a Tab key, makes the window draw focus frames.
    const Step tabOut = to(false, Qt::ShortcutFocusReason), tabIn = to(true, Qt::ShortcutFocusReason);
    const Case cases[] = {
        {"in and out again", false, out, then(in, out), out},
        {"in and out again, editable", true, out, then(in, out), out},
        {"in, and stays", false, out, in, in},
        {"in by the keyboard, and stays", false, out, tabIn, tabIn},
        {"in by the keyboard, and stays, editable", true, out, tabIn, tabIn},
        // The window draws focus frames from then on.
        {"out and in again", false, tabIn, then(out, in), then(tabIn, then(out, in))},
        {"out, and in again by the keyboard", false, in, then(out, tabIn), tabIn},
        {"out by the keyboard and in again otherwise", false, then(tabIn, tabOut), then(in, out),
         then(tabIn, then(tabOut, then(in, out)))},
        {"out by the keyboard and in again", false, tabIn, then(tabOut, tabIn), tabIn},
        {"in by the keyboard and out otherwise", false, out, then(tabIn, out), then(tabIn, out)},
        {"the choice changed while in and out", false, out,
         [&](FCOMBO& f) {
             in(f);
             f.combo->setCurrentIndex(0);
             out(f);
         },
         [&](FCOMBO& f) {
             f.combo->setCurrentIndex(0);
             out(f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage changed, fresh;
        {
            FCOMBO f(c.editable);
            f.show();
            f.activateWindow();
            settle();
            c.before(f);
            settle();
            c.change(f);
            changed = onScreen(f.frame);
        }
        {
            FCOMBO f(c.editable);
            f.show();
            f.activateWindow();
            settle();
            c.fresh(f);
            // Everything painted again in that state.
            f.update();
            fresh = onScreen(f.frame);
        }
        ASSERT_FALSE(changed.isNull());
        EXPECT_EQ(changed.size(), fresh.size());
        EXPECT_TRUE(changed == fresh);
    }
}
