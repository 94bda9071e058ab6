#include "GridView.h"

#include "Grid.h"
#include "GridModel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace ui {

namespace {

// A key that types in a cell editor: a character, or one that erases.
bool typesInEditor(const QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) return event->modifiers() == Qt::NoModifier;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

// ---- Headers --------------------------------------------------------------------

namespace {

// Header sizes measured with the program's own style, shared by every grid
// header: each new grid shows the same row numbers and column letters, which
// took longer to measure than the rest of the grid to build. One table for
// each style, orientation and header font.
QHash<QString, std::shared_ptr<GridHeader::Measures>>& sharedSizes() {
    static QHash<QString, std::shared_ptr<GridHeader::Measures>> tables;
    return tables;
}

// Rows numbered in the thousands, or many texts: a table is kept bounded.
constexpr qsizetype MostMeasures = 4096;

// The key of a text in a font of its own (or in the header's font).
QString measureKey(const QString& text, const QVariant& font) {
    // A null text is measured without the margin an empty one gets.
    QString key = text.isNull() ? QStringLiteral("N") : QStringLiteral("T") + text;
    if (font.isValid()) key += QChar(0) + qvariant_cast<QFont>(font).key();
    return key;
}

}  // namespace

GridHeader::Measures& GridHeader::measured() const {
    if (!measured_) {
        ensurePolished();
        // A header under a window's style sheet is measured by a style of
        // its own: its sizes are its own too.
        if (style() == QApplication::style()) {
            std::shared_ptr<Measures>& table =
                sharedSizes()[QString::number(quintptr(style()), 16) + QChar(0) + QString::number(orientation()) +
                              QChar(0) + font().key()];
            if (!table) table = std::make_shared<Measures>();
            measured_ = table;
        } else {
            measured_ = std::make_shared<Measures>();
        }
    }
    return *measured_;
}

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const {
    const QAbstractItemModel* m = model();
    const auto data = [&](int role) { return m ? m->headerData(logicalIndex, orientation(), role) : QVariant(); };
    // A size or picture of its own: measured as the header does.
    if (!m || data(Qt::SizeHintRole).isValid() || data(Qt::DecorationRole).isValid() || isSortIndicatorShown())
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    const QString key = measureKey(data(Qt::DisplayRole).toString(), data(Qt::FontRole));
    QHash<QString, QSize>& sizes = measured().sections;
    if (const auto it = sizes.constFind(key); it != sizes.constEnd()) return *it;
    if (sizes.size() >= MostMeasures) sizes.clear();
    const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    sizes.insert(key, size);
    return size;
}

int GridHeader::textPixels(const QString& text, const QVariant& font) const {
    const QString key = measureKey(text, font);
    QHash<QString, int>& texts = measured().texts;
    if (const auto it = texts.constFind(key); it != texts.constEnd()) return *it;
    if (texts.size() >= MostMeasures) texts.clear();
    const QFontMetrics metrics(font.isValid() ? qvariant_cast<QFont>(font) : this->font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    const int pixels = widest + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    texts.insert(key, pixels);
    return pixels;
}

bool GridHeader::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::StyleChange:
        // The program's style may have changed: what it measured goes.
        sharedSizes().clear();
        [[fallthrough]];
    case QEvent::FontChange:
    case QEvent::PolishRequest:
    case QEvent::Polish: measured_.reset(); break;
    default: break;
    }
    return QHeaderView::event(event);
}

// ---- Selection model ----------------------------------------------------------------

namespace {

// The view's current index, moved only once the grid has let the active cell go.
class GridSelection : public QItemSelectionModel {
public:
    GridSelection(QAbstractItemModel* model, GridView* view) : QItemSelectionModel(model, view), view_(view) {}

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override {
        QModelIndex to = index;
        if (view_->leaveFor(to)) QItemSelectionModel::setCurrentIndex(to, command);
    }

private:
    GridView* view_;
};

}  // namespace

// ---- View -------------------------------------------------------------------------

GridView::GridView(Grid* grid)
    : QTableView(grid),
      grid_(grid),
      focusLook_(
          this, [this] { return hasFocus() || viewport()->hasFocus(); },
          [this] {
              update();
              viewport()->update();
          }) {
    setHorizontalHeader(new GridHeader(Qt::Horizontal, this));
    setVerticalHeader(new GridHeader(Qt::Vertical, this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    verticalHeader()->setSectionsClickable(true);
    // Rows added or taken away repaint only what they change (rowsCounted).
    QObject::disconnect(verticalHeader(), SIGNAL(sectionCountChanged(int,int)), this, SLOT(rowCountChanged(int,int)));
    connect(verticalHeader(), &QHeaderView::sectionCountChanged, this,
            [this](int before, int now) { rowsCounted(before, now); });
}

// ---- Rows added or taken away, header texts --------------------------------------------

void GridView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    if (!model) return;
    QItemSelectionModel* made = selectionModel();
    setSelectionModel(new GridSelection(model, this));
    delete made;
    const auto from = [this](const QModelIndex&, int first) {
        rowsFrom_ = std::min(rowsFrom_, first);
        if (rowsLength_ < 0) rowsLength_ = verticalHeader()->length();
    };
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, from);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, from);
    // After the headers took the change in (they were told first).
    const auto done = [this] { rowsLength_ = -1; };
    connect(model, &QAbstractItemModel::rowsInserted, this, done);
    connect(model, &QAbstractItemModel::rowsRemoved, this, done);
}

// The table view lays itself out again after a change in the number of
// rows, at the next turn of the event loop or when it is next asked where a
// cell lies, and then repaints the whole of its viewport. Only the rows from
// the first one added or taken away on (wherever it was) down to the end of
// the longer of the old and new rows can look otherwise, the cells above
// repainting themselves when their contents change and the view showing
// nothing below its rows: the view is laid out at once and repaints those.
// Scrolled down, it does as the table view does.
void GridView::rowsCounted(int before, int now) {
    const int first = std::min({before, now, rowsFrom_});
    const int lengthBefore = rowsLength_;
    rowsFrom_ = INT_MAX;
    rowsLength_ = -1;
    if (!isVisible() || verticalScrollBar()->value() != 0) {
        rowCountChanged(before, now);
        return;
    }
    // Every row gone: none stays to be kept, and an emptied view is most
    // often filled again at once (a refresh). It is laid out at the next
    // turn of the event loop, as the table view does, unless rows come back
    // first and lay it out at once: the empty view's own layout (no row
    // headers, no scroll bar) is then neither made nor undone.
    if (now == 0) {
        scheduleDelayedItemsLayout();
        viewport()->update();
        return;
    }
    const QRect place = viewport()->geometry();
    updateGeometries();
    if (verticalScrollBar()->value() != 0 || viewport()->geometry() != place) {
        viewport()->update();
        return;
    }
    int top = 0;
    if (first > 0) top = rowViewportPosition(first - 1) + rowHeight(first - 1);
    // Without the length before (the rows read anew at once), down to the bottom.
    const int bottom = lengthBefore < 0 ? viewport()->height() : std::max(lengthBefore, verticalHeader()->length());
    viewport()->update(QRect(0, std::max(0, top), viewport()->width(), bottom - std::max(0, top)));
}

QWidget* GridView::editor() const {
    return state() == EditingState ? static_cast<GridDelegate*>(itemDelegate())->editor() : nullptr;
}

void GridView::dropEditor() {
    if (QWidget* open = editor()) QTableView::closeEditor(open, QAbstractItemDelegate::NoHint);
}

bool GridView::leaveFor(QModelIndex& to) {
    const QModelIndex from = currentIndex();
    if (programMove || rowsGoing || !from.isValid() || !to.isValid() || to == from) return true;
    // What is being typed counts as the cell's content when the cell is left.
    if (QWidget* open = editor()) commitData(open);
    const QPersistentModelIndex target(to);
    const int moves = programMoves;
    bool cancel = false;
    emit grid_->leaveCell(from.column() + 1, from.row() + 1, to.column() + 1, to.row() + 1, cancel);
    if (cancel) {
        // The cell stays active (or where the handler put it).
        const QModelIndex here = currentIndex();
        if (here.isValid() && !editing() && grid_->editModePermanent() &&
            grid_->model().isEditable(here.column() + 1, here.row() + 1))
            QTableView::edit(here);
        return false;
    }
    if (programMoves != moves || !target.isValid()) return false;  // the handler moved the active cell itself, or its row went
    to = target;
    return true;
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (previous.isValid() && current.isValid() && previous.row() != current.row() && !rowsGoing)
        grid_->activeRowLeft(previous.row() + 1);
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (index.isValid() && !grid_->model().isEditable(index.column() + 1, index.row() + 1)) return false;
    return QTableView::edit(index, trigger, event);
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The moves that ending an edit asks for go through the grid, so that
    // leaveCell can refuse them.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    switch (hint) {
    case QAbstractItemDelegate::EditNextItem: grid_->moveByKey(Qt::Key_Tab); break;
    case QAbstractItemDelegate::EditPreviousItem: grid_->moveByKey(Qt::Key_Backtab); break;
    case QAbstractItemDelegate::SubmitModelCache: grid_->moveByKey(Qt::Key_Return); break;
    default: break;
    }
    const bool refused = static_cast<GridDelegate*>(itemDelegate())->takeRefused();
    if (hasFocus() || !editor) return;
    // A click or Tab that took the focus to another control of the window
    // leaves the grid; a refused cell keeps the focus. Without another
    // control holding it (the editor hidden while it had it, the window
    // left), the focus comes back to the grid.
    const QWidget* now = window()->focusWidget();
    if (!refused && now && now != editor && now->isVisible() && !isAncestorOf(now)) return;
    setFocus(Qt::OtherFocusReason);
}

void GridView::keyPressEvent(QKeyEvent* event) {
    // While editing, a key comes here only when the editor passed it on: the
    // handlers have seen it already.
    if (editing()) {
        QTableView::keyPressEvent(event);
        return;
    }
    if (grid_->filterKey(event)) return;
    // A handler opened the editor on this key: the key is the first one
    // typed in it, as when the key itself opens the editor.
    if (QWidget* open = editor(); open && typesInEditor(event)) {
        forwarding = true;
        QCoreApplication::sendEvent(open, event);
        forwarding = false;
        event->accept();
        return;
    }
    const QModelIndex current = currentIndex();
    const int col = current.column() + 1, row = current.row() + 1;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (event->key() == Qt::Key_Tab && event->modifiers() & Qt::ShiftModifier)
            grid_->moveByKey(Qt::Key_Backtab);
        else
            grid_->moveByKey(event->key());
        event->accept();
        return;
    case Qt::Key_Space:
        if (current.isValid() && grid_->model().format(col, row).type == CellType::CheckBox) {
            grid_->toggleCheck(col, row);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (current.isValid() && event->modifiers() == Qt::NoModifier) {
            grid_->clearByUser(col, row);
            event->accept();
            return;
        }
        break;
    case Qt::Key_End:
        // The last row of a list read as it is shown is known once counted.
        if (event->modifiers() & Qt::ControlModifier) grid_->maxRows();
        break;
    default: break;
    }
    forwarding = true;
    QTableView::keyPressEvent(event);
    forwarding = false;
}

void GridView::keyReleaseEvent(QKeyEvent* event) {
    if (!editing() && grid_->filterKeyUp(event)) return;
    QTableView::keyReleaseEvent(event);
}

void GridView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        if (index.isValid())
            emit grid_->rightClick(index.column() + 1, index.row() + 1, event->globalPosition().toPoint());
        event->accept();
        return;
    }
    grid_->clearSelection();
    anchor_ = index;
    QTableView::mousePressEvent(event);
    if (!index.isValid() || event->button() != Qt::LeftButton) return;
    const int col = index.column() + 1, row = index.row() + 1;
    if (currentIndex() == index && grid_->model().format(col, row).type == CellType::CheckBox) grid_->toggleCheck(col, row);
    emit grid_->click(col, row);
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton && anchor_.isValid() && state() != EditingState) {
        const QModelIndex here = indexAt(event->position().toPoint());
        if (here.isValid() && here != anchor_)
            grid_->selectBlock(anchor_.column() + 1, anchor_.row() + 1, here.column() + 1, here.row() + 1);
    }
    QTableView::mouseMoveEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton) emit grid_->dblClick(index.column() + 1, index.row() + 1);
    QTableView::mouseDoubleClickEvent(event);
}

// A focus that leaves the view and comes back before it is painted would
// repaint the whole view, its frame and headers, for nothing (FocusLook.h).
void GridView::focusChanged(QFocusEvent* event, bool in) {
    // Without a current cell, entering the view may choose one: the table view's own handling.
    if (!currentIndex().isValid()) {
        if (in)
            QTableView::focusInEvent(event);
        else
            QTableView::focusOutEvent(event);
        focusLook_.taken();
        return;
    }
    // What the table view does besides repainting the view and its viewport.
    if (in) setAttribute(Qt::WA_InputMethodEnabled, bool(currentIndex().flags() & Qt::ItemIsEditable));
    focusLook_.changed();
}

void GridView::focusInEvent(QFocusEvent* event) { focusChanged(event, true); }
void GridView::focusOutEvent(QFocusEvent* event) { focusChanged(event, false); }

void GridView::paintEvent(QPaintEvent* event) {
    // Painted before the focus check (a repaint asked for at once): the check is made now.
    focusLook_.beforePaint();
    // A bound grid reads the rows it is about to show.
    int last = rowAt(viewport()->height() - 1);
    if (last < 0) last = model()->rowCount() - 1;
    grid_->loadRowsFor(last + 1);
    QTableView::paintEvent(event);
}

// ---- Delegate -----------------------------------------------------------------------

GridDelegate::GridDelegate(Grid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    const EffectiveFormat f = grid_->model().format(index.column() + 1, index.row() + 1);
    QLineEdit* line = spare_ && spare_->parentWidget() == parent ? spare_.data() : nullptr;
    spare_.clear();
    if (!line) {
        line = new QLineEdit(parent);
        line->setFrame(false);
    }
    // Everything a cell sets is set again on a kept editor; the view gives it its text.
    line->setFont(f.font(grid_->font()));
    line->setAlignment(isNumeric(f.type) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    constexpr int noLimit = 32767;  // a new line edit's own
    line->setMaxLength(f.type == CellType::Edit && f.maxLength > 0 ? f.maxLength : noLimit);
    if (isNumeric(f.type))
        line->setValidator(validator(f.decimals > 0 ? QStringLiteral("^[+-]?[0-9 ]*([.,][0-9 ]*)?$") : QStringLiteral("^[+-]?[0-9 ]*$")));
    else if (f.type == CellType::Date)
        line->setValidator(validator(QStringLiteral("^[0-9/.\\-]{0,10}$")));
    else
        line->setValidator(nullptr);
    editor_ = line;
    return line;
}

void GridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // The view has hidden it and taken back what it gave it.
    if (grid_->editorKept() && editor == editor_.data()) {
        spare_ = editor_;
        return;
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

QValidator* GridDelegate::validator(const QString& pattern) const {
    QValidator*& v = validators_[pattern];
    if (!v) v = new QRegularExpressionValidator(QRegularExpression(pattern), const_cast<GridDelegate*>(this));
    return v;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) return;
    // A bound row not read yet is read first: the editor opens on what the cell holds.
    grid_->model().row(index.row() + 1);
    // The view hands the cell's data again whenever its row changes (a row
    // written back as it is left): the same text leaves the editor as it is.
    const QString text = index.data(Qt::EditRole).toString();
    if (line->text() == text) return;
    // Nothing typed in it yet: its text stays selected, for the first key to replace.
    const bool untouched = !line->isModified();
    line->setText(text);
    if (untouched) line->selectAll();
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        refused_ = !grid_->commitTyped(index.column() + 1, index.row() + 1, line->text());
}

bool GridDelegate::takeRefused() {
    const bool refused = refused_;
    refused_ = false;
    return refused;
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem o(option);
    if (grid_->cellSelected(index.column() + 1, index.row() + 1)) o.state |= QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, o, index);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    if (static_cast<GridView*>(grid_->view())->forwarding) return QStyledItemDelegate::eventFilter(object, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (grid_->filterKey(key)) return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Ends the edit at once (not after the key is passed on), so
            // that the move it asks for happens once.
            auto* editor = qobject_cast<QWidget*>(object);
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
            return true;
        }
    }
    if (event->type() == QEvent::KeyRelease && grid_->filterKeyUp(static_cast<QKeyEvent*>(event))) return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace ui
