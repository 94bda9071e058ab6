/*
 * Gives a date box its F4 key, calendar button and check on leaving, through an event filter
 * placed on the box. The button only focuses the box and sends F4, so both ways of opening the
 * picker go through the filter. The filter sets Calendrier_Actif before it opens the picker, and
 * Controle_Date accepts any text while that flag is set, so the picker taking the focus brings no
 * message.
 */
#include "services/DateBoxes.h"

#include "services/F_CALENDAR.h"
#include "services/ListHelpers.h"
#include "shell/M_WINDOWS.h"
#include "shell/Translation.h"

#include "platform/ui/MsgBox.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace services {

namespace {

class DateBoxWatcher : public QObject {
public:
    // The box is the watcher's parent, so the watcher is deleted with it and box_ does not outlive
    // its target.
    DateBoxWatcher(QLineEdit* box, const QString& message, RefusedDate refused)
        : QObject(box), box_(box), message_(message), refused_(refused) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_) return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4) {
            Calendrier_Actif = true;
            Afficher_Calendrier();
            return true;
        }
        // The delayed check has the box as its context object, so it is dropped if the box is
        // destroyed before the timer fires.
        if (event->type() == QEvent::FocusOut) {
            // Another window taking over (a message, the picker) is no leaving of the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // The check runs once the focus has moved, so that it can give it back.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                QTimer::singleShot(0, box_, [this] { Controle_Date(*box_, message_, refused_); });
        }
        // The event is only observed here: the box still handles its own loss of focus and its
        // other keys.
        return false;
    }

private:
    QLineEdit* box_;
    QString message_;
    RefusedDate refused_;
};

}  // namespace

QDate boxDate(const QString& text) {
    QDateTime date;
    return readDate(text, date) ? date.date() : QDate();
}

bool Controle_Date(QLineEdit& box, const QString& message, RefusedDate refused) {
    if (Calendrier_Actif) return true;
    if (box.text().isEmpty()) return true;
    const QDate date = boxDate(box.text());
    if (date.isValid()) {
        box.setText(date.toString(QStringLiteral("dd/MM/yyyy")));
        return true;
    }
    ui::MsgBox(shell::TRAD(message), ui::vbOKOnly);
    if (refused == RefusedDate::Emptied) box.clear();
    box.setFocus();
    return false;
}

void watchDateBox(QLineEdit* box, QAbstractButton* calendarButton, const QString& message, RefusedDate refused) {
    box->installEventFilter(new DateBoxWatcher(box, message, refused));
    if (calendarButton)
        QObject::connect(calendarButton, &QAbstractButton::clicked, box, [box] {
            // The focus has to be set first, because the F4 sent next must reach the box for the
            // filter to see it.
            box->setFocus();
            shell::Envoi_Touches(QStringLiteral("{F4}"));
        });
}

}  // namespace services
