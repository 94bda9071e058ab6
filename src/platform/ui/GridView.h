#pragma once
// The inside of the grid: the table view the user works in and the delegate
// that draws the block selection and makes the cell editors. They hand the
// user's doings to the Grid, which decides; not used outside the grid.

#include "FocusLook.h"

#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <climits>
#include <memory>

namespace ui {

class Grid;

// The row and column headers: a section's size measured once for each text
// and font it shows (the view asks for the headers' size after each change
// in the number of rows or in a header's text, which measured every shown
// section again), and so is the width a column header's text needs.
class GridHeader : public QHeaderView {
public:
    GridHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

    // The pixels the widest line of `text` takes in `font` (the header's own
    // when not valid), with the header's margins on either side.
    int textPixels(const QString& text, const QVariant& font) const;

    // What was measured, by text and font, for the header's style and font.
    struct Measures {
        QHash<QString, QSize> sections;
        QHash<QString, int> texts;
    };

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    bool event(QEvent* event) override;

private:
    Measures& measured() const;
    mutable std::shared_ptr<Measures> measured_;
};

class GridView : public QTableView {
public:
    explicit GridView(Grid* grid);

    bool programMove = false;  // the program moves the active cell: no leaveCell
    int programMoves = 0;      // how many times the program moved it (Grid::setActiveCell)
    bool forwarding = false;   // a key already shown to the handlers goes on to an editor
    bool rowsGoing = false;    // rows are being deleted: the row they take the active cell from is not left
    QWidget* editor() const;
    void dropEditor();  // closes the editor, what was typed in it dropped
    bool editing() const { return state() == EditingState; }
    using QTableView::edit;
    void setModel(QAbstractItemModel* model) override;
    // Asked before the user's move of the active cell to `to` is made:
    // leaveCell is raised while the cell being left is still the active
    // one. False when the move does not go ahead (the handler refused it or
    // moved the active cell itself); `to` follows the rows a handler put in
    // or took away meanwhile.
    bool leaveFor(QModelIndex& to);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyboardSearch(const QString&) override {}  // typing never jumps to another cell

private:
    void focusChanged(QFocusEvent* event, bool in);

    void rowsCounted(int before, int now);

    Grid* grid_;
    int rowsFrom_ = INT_MAX;  // the first row added or taken away since the number of rows last changed
    int rowsLength_ = -1;     // the rows' length before that (-1: not known)
    FocusLook focusLook_;     // the focus on the current cell, the view and its frame repainted when it shows otherwise
    QModelIndex anchor_;  // where a drag that selects a block started
};

class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(Grid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QWidget* editor() const { return editor_.data(); }
    // Whether the cell refused the last value its editor handed in; cleared by the call.
    bool takeRefused();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QValidator* validator(const QString& pattern) const;

    Grid* grid_;
    mutable QPointer<QLineEdit> editor_;
    mutable QPointer<QLineEdit> spare_;  // the editor kept for the next edit (Grid::editorKept)
    mutable QHash<QString, QValidator*> validators_;  // by pattern, shared by the editors
    mutable bool refused_ = false;                    // the last value handed in was refused
};

}  // namespace ui
