#include "KeySender.h"

#include "FormRegistry.h"
#include "Keys.h"
#include "Script.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <deque>

namespace ui {

namespace {

std::deque<KeyStroke> queue;
bool deliveryPosted = false;

// The window that has the keyboard: an open drop-down list, a modal box, our
// active window. Its focus widget takes the key, or the window itself.
QWidget* keyTarget() {
    QWidget* window = QApplication::activePopupWidget();
    if (!window) window = QApplication::activeModalWidget();
    if (!window) window = forms().active();
    if (!window) window = QApplication::activeWindow();
    if (!window) return nullptr;
    QWidget* focus = window->focusWidget();
    return focus ? focus : window;
}

void deliverNext();

void postDelivery() {
    if (deliveryPosted || queue.empty()) return;
    deliveryPosted = true;
    QMetaObject::invokeMethod(qApp, &deliverNext, Qt::QueuedConnection);
}

// One key per turn of the event loop, so that what it sets off comes first.
void deliverNext() {
    deliveryPosted = false;
    if (queue.empty()) return;
    const KeyStroke stroke = queue.front();
    queue.pop_front();

    // With no window of ours to type into, the key is lost, as it would be.
    if (QPointer<QWidget> target = keyTarget()) {
        QKeyEvent press(QEvent::KeyPress, stroke.key, stroke.modifiers, stroke.text);
        QCoreApplication::sendEvent(target, &press);
        if (QPointer<QWidget> after = keyTarget()) {
            QKeyEvent release(QEvent::KeyRelease, stroke.key, stroke.modifiers, stroke.text);
            QCoreApplication::sendEvent(after, &release);
        }
    }
    postDelivery();
}

}  // namespace

void sendKeys(const QString& keys) {
    const std::vector<KeyStroke> strokes = parseKeys(keys);
    if (Script* script = Script::current()) script->recordKeys(keys);
    queue.insert(queue.end(), strokes.begin(), strokes.end());
    postDelivery();
}

bool keysPending() { return !queue.empty(); }

}  // namespace ui
