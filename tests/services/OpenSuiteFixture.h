#pragma once
// A suite folder opened as the start-up opens it, a window of the test's own
// that takes typed keys, and the program-wide state put back after each test.

#include "OpenedSuiteTest.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/KeySender.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>


namespace servicestest {

// A work window with two fields; Enter in the first is handled as the
// program's fields handle it: the handler notes what the field holds, then
// sends a Tab so that the focus moves on.
class FTEST : public ui::Form {
public:
    explicit FTEST(const QString& name = QStringLiteral("FTEST")) : ui::Form(name) {
        resize(300, 120);
        first = new QLineEdit(this);
        ui::setControlName(first, QStringLiteral("CTX_A"));
        first->setGeometry(10, 10, 200, 24);
        second = new QLineEdit(this);
        ui::setControlName(second, QStringLiteral("CTX_B"));
        second->setGeometry(10, 50, 200, 24);
        first->installEventFilter(this);
    }

    void open() {
        show();
        activateWindow();
        first->setFocus();
        QApplication::processEvents();
    }

    QLineEdit* first;
    QLineEdit* second;
    QStringList seenOnEnter;  // the first field's text at each Enter

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == first && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                seenOnEnter.append(first->text());
                shell::Envoi_Touches(QStringLiteral("{TAB}"));
                return true;
            }
        }
        return ui::Form::eventFilter(watched, event);
    }
};

class OpenSuiteTest : public testsupport::OpenedSuiteTest {
protected:
    void TearDown() override {
        settle();
        OpenedSuiteTest::TearDown();
    }

    // Lets the keys sent so far and what they set off run.
    static void settle() {
        for (int round = 0; round < 1000 && ui::keysPending(); ++round) ui::DoEvents();
        ui::DoEvents();
    }
};

}  // namespace servicestest
