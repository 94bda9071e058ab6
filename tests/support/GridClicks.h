#pragma once
// The user's mouse on a grid, for the tests of windows that edit one.

#include "platform/ui/Grid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>

namespace testsupport {

// A click of the left button on the header of a row (press and release).
inline void clickRowHeader(ui::Grid* g, int row) {
    QTableView* view = g->view();
    QWidget* target = view->verticalHeader()->viewport();
    const QPoint at(target->width() / 2, view->rowViewportPosition(row - 1) + view->rowHeight(row - 1) / 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
}

}  // namespace testsupport
