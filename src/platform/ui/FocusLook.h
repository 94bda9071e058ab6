#pragma once
// A focus that leaves a control and comes back before it is painted (an
// edit closed and opened again, another control entered for a moment) would
// repaint the control, and whatever shows through it, for nothing. The
// repaint the focus asks for is left to one check, posted at the normal
// priority so that it comes before the window's painting (or made by the
// control's own painting, whichever comes first), that repaints the control
// only when the focus then shows otherwise than it was last repainted for:
// whether the control has the focus, and whether the window draws focus
// frames (after a move by the keyboard).

#include <QPointer>
#include <QWidget>
#include <functional>

namespace ui {

class FocusLook {
public:
    // `focused` tells whether the control shows the focus; `repaint` asks for
    // every repaint a change of look needs.
    FocusLook(QWidget* control, std::function<bool()> focused, std::function<void()> repaint)
        : control_(control), focused_(std::move(focused)), repaint_(std::move(repaint)) {}

    // The focus came or went: the check is posted once.
    void changed();
    // Called first thing when the control paints itself: a pending check is made now.
    void beforePaint() {
        if (pending_) check();
    }
    // The control is repainted whole by other means: the look as it is now counts as shown.
    void taken() { shown_ = now(); }

private:
    struct Look {
        bool focused = false, keyboard = false;
        bool operator==(const Look&) const = default;
    };
    Look now() const;
    void check();

    QWidget* control_;
    std::function<bool()> focused_;
    std::function<void()> repaint_;
    Look shown_;  // the look the control was last repainted for
    bool pending_ = false;
};

}  // namespace ui
