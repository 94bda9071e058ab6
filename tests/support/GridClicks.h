#pragma once
// The user's mouse on a grid, for the tests of windows that edit one.

#include "platform/ui/Grid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>

namespace testsupport {

// A click of the left button (press and release) at a point of a widget.
inline void clickAt(QWidget* target, const QPoint& at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
}

// A click on the header of a row.
inline void clickRowHeader(ui::Grid* g, int row) {
    QTableView* view = g->view();
    QWidget* target = view->verticalHeader()->viewport();
    clickAt(target, QPoint(target->width() / 2, view->rowViewportPosition(row - 1) + view->rowHeight(row - 1) / 2));
}

// A click on a cell (col and row from 1).
inline void clickCell(ui::Grid* g, int col, int row) {
    QTableView* view = g->view();
    clickAt(view->viewport(), view->visualRect(view->model()->index(row - 1, col - 1)).center());
}

}  // namespace testsupport
