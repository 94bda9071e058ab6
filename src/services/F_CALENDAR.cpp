#include "services/F_CALENDAR.h"

#include "shell/SettingsFile.h"

#include "platform/db/Value.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace services {

bool Calendrier_Actif = false;

void Afficher_Calendrier() {
    if (shell::Calendrier_Param != 0) {
        Calendrier_Actif = false;
        return;
    }
    try {
        F_CALENDAR& picker = ui::form<F_CALENDAR>();
        try {
            picker.showModal();
        } catch (...) {
            if (picker.isLoaded()) picker.unload();
            throw;
        }
    } catch (...) {
        // A picker that cannot be shown is simply not shown.
        Calendrier_Actif = false;
    }
}

F_CALENDAR::F_CALENDAR() : ui::Form(QStringLiteral("F_CALENDAR")) {
    // Fixed border, no buttons in the title bar, kept out of the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resizeTwips(kWidth, kHeight);
    CAL = new ui::MonthCalendar(QStringLiteral("CAL"), this);
    ui::setTwipsGeometry(CAL, QRect(30, 30, 3975, 3495));

    // The window sees the keys before the calendar and its parts.
    CAL->installEventFilter(this);
    for (QWidget* part : CAL->findChildren<QWidget*>()) part->installEventFilter(this);
    connect(CAL, &QCalendarWidget::clicked, this, [this] { pick(); });
}

void F_CALENDAR::onLoad() {
    target_ = QApplication::focusWidget();
    if (!target_ || target_->window() == this) {
        // No field to write into: nothing to show.
        unload();
        return;
    }
    placeBesideTarget();
}

// Beside the target's right edge, its top level with the target's top; moved
// up so that its bottom is level with the target's bottom when it would pass
// the bottom of the screen, and to the target's left when it would pass the
// right edge. Positions add up the containers' places up to the window, whose
// own place is that of its outer frame on the screen.
void F_CALENDAR::placeBesideTarget() {
    const QRect field = ui::twipsGeometry(target_);
    int top = field.top();
    int left = field.left() + field.width();
    for (QWidget* container = target_->parentWidget(); container; container = container->parentWidget()) {
        const QRect place = ui::twipsGeometry(container);
        top += place.top();
        left += place.left();
        if (container->isWindow()) break;
    }
    if (kHeight + top > ui::Screen::height()) top = top + field.height() - kHeight;
    if (kWidth + left > ui::Screen::width()) left = left - kWidth - field.width();
    moveTwips(left, top);
}

void F_CALENDAR::onActivate() { CAL->setDate(QDate::currentDate()); }

void F_CALENDAR::onUnload(bool& /*cancel*/) { Calendrier_Actif = false; }

bool F_CALENDAR::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            unload();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pick();
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// Writes the calendar's date into the target's text, then closes.
void F_CALENDAR::pick() {
    const QString shown = db::Value(CAL->date()).toString();
    if (auto* line = qobject_cast<QLineEdit*>(target_)) {
        line->setText(shown);
    } else if (auto* combo = qobject_cast<QComboBox*>(target_)) {
        combo->setCurrentText(shown);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(target_)) {
        box->setPlainText(shown);
    }
    unload();
}

}  // namespace services
