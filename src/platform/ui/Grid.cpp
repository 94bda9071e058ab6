/*
 * Puts a spreadsheet on top of a model that stores the cells, a view that shows them and a
 * delegate that edits them. Cells are addressed as (col, row) from 1, with 0 for the headers and
 * -1 for a whole column, row or sheet, while the view counts from 0, hence the many shifts by one.
 * Program writes go to the model through setCellData; the user's edits pass through commitTyped,
 * toggleCheck or clearByUser, which also mark the cell as changed and emit change. A GridBinding,
 * when there is one, links the rows to a data control, and rows still pending in the model are
 * stored when they are read or shown.
 */
#include "Grid.h"

#include "Beep.h"
#include "DataControl.h"
#include "Form.h"
#include "GridBinding.h"
#include "GridModel.h"
#include "GridView.h"

#include "platform/db/Error.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <algorithm>
#include <QVBoxLayout>
#include <cmath>

namespace ui {

namespace {

// While rows are taken away under the active cell, the cell the view makes
// active instead is not entered as the user enters one: the row it comes
// from is not left (no leaveCell) and no edit opens there.
struct RowsGoing {
    // Must stay declared before triggers, whose initialiser reads it. Both are set before the
    // constructor's body runs, so the triggers are saved before they are masked.
    GridView& view;
    const QAbstractItemView::EditTriggers triggers = view.editTriggers();
    explicit RowsGoing(GridView& v) : view(v) {
        view.rowsGoing = true;
        // CurrentChanged is the trigger that setEditModePermanent turns on. The others stay as
        // they are, and the destructor puts the saved set back even when the removal throws.
        view.setEditTriggers(triggers & ~QAbstractItemView::CurrentChanged);
    }
    ~RowsGoing() {
        view.rowsGoing = false;
        view.setEditTriggers(triggers);
    }
};

constexpr int DefaultMaxRows = 500;
constexpr int DefaultMaxCols = 500;
constexpr double DefaultColWidth = 8.43;  // characters

// A null widget, which focusChanged gives when the focus comes from or goes to no widget of the
// program, counts as outside.
bool isInside(const QWidget* grid, const QWidget* w) { return w && (w == grid || grid->isAncestorOf(w)); }

// The pixels a column header needs to show its own text whole, each line of
// it, in its own font, within the header's margins; 0 when the column shows
// no text of its own (its letters fit any column).
int headerTextPixels(const GridHeader& header, const GridModel& model, int col) {
    // Row 0 of the model holds the header texts. A text made of spaces counts as none, and column
    // 3 is section 2 for headerData.
    const QVariant own = model.cellData(col, 0);
    if (!own.isValid() || own.toString().trimmed().isEmpty()) return 0;
    return header.textPixels(model.headerData(col - 1, Qt::Horizontal, Qt::DisplayRole).toString(),
                             model.headerData(col - 1, Qt::Horizontal, Qt::FontRole));
}

}  // namespace

Grid::Grid(QWidget* parent) : Grid(parent, DefaultMaxCols, DefaultMaxRows) {}

Grid::Grid(QWidget* parent, int cols, int rows) : QFrame(parent) {
    model_ = new GridModel(this);
    model_->setBaseFont(font());
    // Sized before the view takes it: the view then lays out its headers
    // once, instead of measuring hundreds of header cells on each change.
    model_->setMaxCols(cols);
    model_->setMaxRows(rows);
    view_ = new GridView(this);
    delegate_ = new GridDelegate(this);
    view_->setItemDelegate(delegate_);
    view_->setModel(model_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFocusProxy(view_);
    syncView();

    // A header clicked selects its whole column or row; a row's header also
    // makes that row the active one (if the cell left lets it go).
    for (QHeaderView* header : {view_->horizontalHeader(), view_->verticalHeader()}) {
        // A table view connects its headers to its own column and row selection. Those connections
        // are cut so that the handlers below alone decide what a press selects.
        QObject::disconnect(header, SIGNAL(sectionPressed(int)), view_, nullptr);
        QObject::disconnect(header, SIGNAL(sectionEntered(int)), view_, nullptr);
    }
    connect(view_->horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int section) {
        // Section 0 is column 1. The -1 rows make the block cover the whole column, and the click
        // is told with row 0, the header's row.
        selectBlock(section + 1, -1, section + 1, -1);
        emit click(section + 1, 0);
    });
    connect(view_->verticalHeader(), &QHeaderView::sectionPressed, this, [this](int section) {
        int col = activeCol();
        // An active cell needs a shown column. If the present one is hidden, the columns are tried
        // from 1: with 1 and 2 hidden, col ends at 3. If none is shown it ends at the last column.
        for (int c = 1; c <= maxCols() && colHidden(col); ++c) col = c;
        const int row = section + 1;
        // The move can be refused by the cell being left. Selection and marks then stay as they
        // were, but the click is still told.
        if (moveActive(col, row, true)) {
            if (!multiSelect_) {
                selectBlock(-1, row, -1, row);
            } else {
                // erase returns 0 when the row was not marked, so a press marks an unmarked row
                // and unmarks a marked one.
                if (!markedRows_.erase(row)) markedRows_.insert(row);
                clearSelection();
                view_->viewport()->update();
            }
        }
        emit click(0, row);
    });
    view_->verticalHeader()->viewport()->installEventFilter(this);
    // A header given a longer text widens its column to show it.
    connect(model_, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int first, int last) {
        if (o != Qt::Horizontal) return;
        QHeaderView* header = view_->horizontalHeader();
        // Sections first to last are columns first + 1 to last + 1. The test on the section size
        // catches a column whose header text was taken away: it was widened for that text and has
        // to return to its default width. Columns with nothing of their own are skipped, which
        // keeps a change over hundreds of headers cheap.
        for (int c = std::max(first + 1, 1); c <= last + 1 && c <= maxCols(); ++c)
            if (model_->column(c).width >= 0 || model_->cellData(c, 0).isValid() ||
                header->sectionSize(c - 1) != header->defaultSectionSize())
                applyColumnWidth(c);
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Focus passing between the view and its editor has both ends inside, so neither signal is
        // sent; they tell only of the grid as a whole being entered or left.
        const bool was = isInside(this, old), is = isInside(this, now);
        if (!was && is) emit gotFocus();
        if (was && !is) emit lostFocus();
    });
}

Grid::~Grid() {
    // The view and its editor are taken down while the grid is whole, without
    // the delegate, which would call back into the grid, and telling nobody.
    // The row headers stop reporting to the grid first: their viewport is
    // destroyed after the view has stopped being a table view.
    blockSignals(true);
    view_->verticalHeader()->viewport()->removeEventFilter(this);
    view_->setItemDelegate(nullptr);
    delete delegate_;
    delete view_;
}

QTableView* Grid::view() const { return view_; }

// ---- Size ------------------------------------------------------------------------

int Grid::maxRows() const { return model_->maxRows(); }
int Grid::maxCols() const { return model_->maxCols(); }

void Grid::setMaxRows(int rows) {
    // Whether the active row goes is told by the rows the view holds: a long
    // list left uncounted is not counted to be emptied.
    const QModelIndex current = view_->currentIndex();
    // current.row() counts from 0, so with 10 rows left index 9 (row 10) survives and index 10
    // (row 11) goes. Without an active row at stake, the model is simply resized.
    if (!current.isValid() || current.row() < rows) {
        model_->setMaxRows(rows);
        return;
    }
    // The active row goes: as with deleteRows, what is typed there goes with
    // it and the row is not left as the user leaves one.
    view_->dropEditor();
    RowsGoing going(*view_);
    model_->setMaxRows(rows);
}

int Grid::keepRowsForRefill(int rows) {
    // The result is how many of the first rows the caller may write over in place, at most those
    // the sheet has: 50 asked of a sheet of 20 gives 20, and a negative number gives 0.
    const int keep = std::min(maxRows(), std::max(rows, 0));
    // A bound grid, or rows the model does not find plain, cannot be reused: the sheet is emptied
    // and 0 tells the caller to start from nothing.
    if (keep == 0 || binding_ || !model_->plainRows(keep)) {
        setMaxRows(0);
        return 0;
    }
    // As setMaxRows(0) does: what is typed goes, and no cell stays active.
    if (view_->currentIndex().isValid()) {
        view_->dropEditor();
        // Clearing the current index also leaves a cell, so it is done under the same guard as a
        // removal of rows.
        RowsGoing going(*view_);
        view_->selectionModel()->clearCurrentIndex();
    }
    model_->clearRowMarks(keep);
    return keep;
}

void Grid::setMaxCols(int cols) {
    const int before = model_->maxCols();
    model_->setMaxCols(cols);
    // Runs over added columns only; when the sheet shrinks the range is empty. An added column
    // without a width of its own keeps the view's default.
    for (int c = before + 1; c <= model_->maxCols(); ++c)
        if (model_->column(c).width >= 0) applyColumnWidth(c);
}

// ---- The property cursor ---------------------------------------------------------

Grid::Scope Grid::scope() const {
    // With col_ 3 and row_ -1 the cursor is on column 3; with col_ -1 and row_ 3 it is on row 3.
    // Both at -1 mean the sheet, so that case has to be tested first.
    if (row_ == -1 && col_ == -1) return Scope::Sheet;
    if (row_ == -1) return Scope::Column;
    if (col_ == -1) return Scope::Row;
    return Scope::Cell;
}

CellFormat* Grid::scopeFormat() {
    // Gives the format to write into, creating the one of a row or cell on first use. Reading goes
    // through cursorFormat instead, so that asking for a property leaves no empty formats behind.
    // A cursor outside the sheet gives nullptr.
    switch (scope()) {
    case Scope::Sheet: return &model_->sheetFormat();
    case Scope::Column: return col_ >= 0 && col_ <= maxCols() ? &model_->column(col_).format : nullptr;
    case Scope::Row: {
        GridRow* r = model_->row(row_);
        if (!r) return nullptr;
        // A row about to get a format of its own can no longer count as one to be refilled as it
        // stands.
        r->refillable = false;
        if (!r->format) r->format = std::make_unique<CellFormat>();
        return r->format.get();
    }
    case Scope::Cell: {
        GridRow* r = col_ >= 0 && col_ <= maxCols() ? model_->row(row_) : nullptr;
        if (!r) return nullptr;
        r->refillable = false;
        GridCell& c = r->cell(col_);
        if (!c.format) c.format = std::make_unique<CellFormat>();
        return c.format.get();
    }
    }
    return nullptr;
}

EffectiveFormat Grid::cursorFormat() const {
    switch (scope()) {
    case Scope::Sheet: return EffectiveFormat::from(model_->sheetFormat());
    case Scope::Column: return model_->columnFormat(col_);
    case Scope::Row: {
        // The row's settings are laid over a copy of the sheet's: what the row does not set keeps
        // the sheet's value, and the sheet's own format is not altered.
        CellFormat merged = model_->sheetFormat();
        const GridRow* r = model_->rowAt(row_);
        if (r && r->format) merged.overlay(*r->format);
        return EffectiveFormat::from(merged);
    }
    case Scope::Cell: return model_->format(col_, row_);
    }
    return {};
}

void Grid::scopeChanged() {
    switch (scope()) {
    // The ranges start at 0, so a format set on a sheet, column or row reaches its headers as
    // well.
    case Scope::Sheet: model_->cellsChanged(0, 0, maxCols(), model_->rowCount()); break;
    case Scope::Column: model_->cellsChanged(col_, 0, col_, model_->rowCount()); break;
    case Scope::Row: model_->cellsChanged(0, row_, maxCols(), row_); break;
    case Scope::Cell: model_->cellsChanged(col_, row_, col_, row_); break;
    }
}

template <class T>
void Grid::setAttribute(Setting<T> CellFormat::*member, const T& value) {
    // The pointer to member lets the property setters share this one path. When the cursor is
    // outside the sheet there is no format to write and the call does nothing.
    if (CellFormat* f = scopeFormat()) {
        assign(f->*member, value);
        scopeChanged();
    }
}

template <class F>
void Grid::forScopeCells(F f) {
    // A -1 spans the cells from 1, leaving the headers out: col_ 2 and row_ -1 in a sheet of 500
    // rows visits (2, 1) to (2, 500). Headers are reached by putting the cursor on 0 explicitly.
    const bool wholeCols = row_ == -1, wholeRows = col_ == -1;
    const int r1 = wholeCols ? 1 : row_, r2 = wholeCols ? maxRows() : row_;
    const int c1 = wholeRows ? 1 : col_, c2 = wholeRows ? maxCols() : col_;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) f(c, r);
}

// A column, row or sheet has no single text to give, so reading there yields an empty string,
// although writing there fills its cells.
QString Grid::text() const { return scope() == Scope::Cell ? text(col_, row_) : QString(); }
void Grid::setText(const QString& text) {
    forScopeCells([&](int c, int r) { setText(c, r, text); });
}
QVariant Grid::value() const { return scope() == Scope::Cell ? value(col_, row_) : QVariant(); }
void Grid::setValue(const QVariant& value) {
    forScopeCells([&](int c, int r) { setValue(c, r, value); });
}
void Grid::clearText() {
    forScopeCells([&](int c, int r) { model_->setCellData(c, r, QVariant()); });
}

CellType Grid::cellType() const { return cursorFormat().type; }
void Grid::setCellType(CellType type) { setAttribute(&CellFormat::type, type); }
int Grid::maxLength() const { return cursorFormat().maxLength; }
void Grid::setMaxLength(int characters) { setAttribute(&CellFormat::maxLength, characters); }
int Grid::decimals() const { return cursorFormat().decimals; }
void Grid::setDecimals(int decimals) { setAttribute(&CellFormat::decimals, decimals); }
double Grid::minValue() const { return cursorFormat().min; }
void Grid::setMinValue(double min) { setAttribute(&CellFormat::min, min); }
double Grid::maxValue() const { return cursorFormat().max; }
void Grid::setMaxValue(double max) { setAttribute(&CellFormat::max, max); }
QChar Grid::decimalChar() const { return cursorFormat().decimalChar; }
void Grid::setDecimalChar(QChar c) { setAttribute(&CellFormat::decimalChar, c); }
QString Grid::dateFormat() const { return cursorFormat().dateFormat; }
void Grid::setDateFormat(const QString& qtFormat) { setAttribute(&CellFormat::dateFormat, qtFormat); }
bool Grid::lock() const { return cursorFormat().lock; }
void Grid::setLock(bool lock) { setAttribute(&CellFormat::lock, lock); }
QColor Grid::backColor() const { return cursorFormat().backColor; }
void Grid::setBackColor(const QColor& color) { setAttribute(&CellFormat::backColor, color); }
QColor Grid::foreColor() const { return cursorFormat().foreColor; }
void Grid::setForeColor(const QColor& color) { setAttribute(&CellFormat::foreColor, color); }
QString Grid::fontName() const {
    const QString name = cursorFormat().fontName;
    // An empty name means that no level of format chose a font, and the grid's own is told.
    // fontSize does the same for a size of 0 or less.
    return name.isEmpty() ? font().family() : name;
}
void Grid::setFontName(const QString& name) { setAttribute(&CellFormat::fontName, name); }
double Grid::fontSize() const {
    const double size = cursorFormat().fontSize;
    return size > 0 ? size : font().pointSizeF();
}
void Grid::setFontSize(double points) { setAttribute(&CellFormat::fontSize, points); }
bool Grid::fontBold() const { return cursorFormat().fontBold; }
void Grid::setFontBold(bool bold) { setAttribute(&CellFormat::fontBold, bold); }
bool Grid::fontItalic() const { return cursorFormat().fontItalic; }
void Grid::setFontItalic(bool italic) { setAttribute(&CellFormat::fontItalic, italic); }
bool Grid::fontUnderline() const { return cursorFormat().fontUnderline; }
void Grid::setFontUnderline(bool underline) { setAttribute(&CellFormat::fontUnderline, underline); }

// ---- Cells by address --------------------------------------------------------------

QString Grid::text(int col, int row) const {
    // Reading a row that is still pending makes the model store it first, hence the const_cast in
    // a const method. A db::Error raised by that goes to the caller here, whereas loadRowsFor
    // catches it.
    if (row > model_->storedRows() && model_->pendingRows() > 0) const_cast<GridModel*>(model_)->ensureStored(row);
    return model_->text(col, row);
}

QVariant Grid::storedText(int col, int row, const QString& text) const {
    // Header cells keep their text as given. Elsewhere the cell's format parses it, and a text it
    // cannot parse is kept as text: a program's write is not refused for its form, as commitTyped
    // refuses the user's.
    const auto parsed =
        row == 0 || col == 0 ? std::optional<QVariant>(QVariant(text)) : cells::parse(text, model_->format(col, row));
    return parsed ? *parsed : QVariant(text);
}

void Grid::setText(int col, int row, const QString& text) {
    // A write outside the sheet is dropped without a word; the sheet does not grow to take it.
    if (col < 0 || col > maxCols() || row < 0 || !model_->inSheet(row)) return;
    model_->setCellData(col, row, storedText(col, row, text));
}

namespace {
// The types are compared too, because QVariant holds numbers of different types equal: int 1 and
// double 1.0 would otherwise pass for the same data.
bool sameData(const QVariant& a, const QVariant& b) { return a.typeId() == b.typeId() && a == b; }
}  // namespace

bool Grid::holdsText(int col, int row, const QString& text) const {
    // Compares with what setText would store, not with the raw text, so true means that setting
    // this text would leave the cell's data as it is.
    return sameData(model_->cellData(col, row), storedText(col, row, text));
}

bool Grid::holdsValue(int col, int row, const QVariant& value) const {
    if (value.typeId() == QMetaType::QString) return holdsText(col, row, value.toString());
    return sameData(model_->cellData(col, row), value);
}

QVariant Grid::value(int col, int row) const {
    if (row > model_->storedRows() && model_->pendingRows() > 0) const_cast<GridModel*>(model_)->ensureStored(row);
    return cells::plainValue(model_->cellData(col, row), model_->format(col, row));
}

void Grid::setValue(int col, int row, const QVariant& value) {
    // A string is parsed by the cell's format as in setText, so a number given as text takes the
    // form the format gives it. Other values are stored with the type they have.
    if (value.typeId() == QMetaType::QString) {
        setText(col, row, value.toString());
        return;
    }
    if (col < 0 || col > maxCols() || row < 0 || !model_->inSheet(row)) return;
    model_->setCellData(col, row, value);
}

CellType Grid::cellType(int col, int row) const { return model_->format(col, row).type; }
bool Grid::isLocked(int col, int row) const { return model_->format(col, row).lock; }

void Grid::clearRange(int col, int row, int col2, int row2) {
    // The corners may come in any order: (5, 2) with (3, 4) clears columns 3 to 5 of rows 2 to 4.
    // A -1 in col or row takes the full span from 1, and the matching second value is then
    // ignored.
    const int c1 = col == -1 ? 1 : std::min(col, col2), c2 = col == -1 ? maxCols() : std::max(col, col2);
    const int r1 = row == -1 ? 1 : std::min(row, row2), r2 = row == -1 ? maxRows() : std::max(row, row2);
    // The former state is put back instead of simply turning redraw on, so a caller that had
    // switched it off for a longer job keeps it off.
    const bool redrawing = model_->redraw();
    model_->setRedraw(false);
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) model_->setCellData(c, r, QVariant());
    model_->setRedraw(redrawing);
}

// ---- Rows and columns ---------------------------------------------------------------

int Grid::pixelsFor(double characters) const {
    // The 6 is added in pixels after the characters are measured: with an average character of 7
    // pixels, a width of 8.43 gives 59.01 + 6, rounded to 65.
    return int(std::lround(characters * QFontMetricsF(font()).averageCharWidth() + 6));
}

void Grid::applyColumnWidth(int col) {
    // A negative width means that none was set. Column 0 is the row header, which is given a width
    // when it has one and is otherwise left alone.
    const double w = model_->column(col).width;
    if (col == 0) {
        if (w >= 0) view_->verticalHeader()->setFixedWidth(pixelsFor(w));
        return;
    }
    // The widths are in characters of the grid's font, narrower than those
    // the columns were drawn for: a column is never drawn narrower than its
    // header's text, which would be cut.
    auto* header = static_cast<GridHeader*>(view_->horizontalHeader());
    const int designed = w >= 0 ? pixelsFor(w) : header->defaultSectionSize();
    // The larger of the two wins: a column designed at 65 pixels whose header text needs 90 is
    // drawn at 90. The width kept in the model stays the designed one, so colWidth still returns
    // what was set.
    header->resizeSection(col - 1, std::max(designed, headerTextPixels(*header, *model_, col)));
}

void Grid::applyRowHeight(int row) {
    const GridRow* r = model_->peekRow(row);
    if (!r || r->height < 0) return;
    // Heights are kept in points and drawn at 4 pixels for 3 points: 12.75 points give 17 pixels.
    // rowHeight applies the inverse to the default section size.
    const int px = int(std::lround(r->height * 4.0 / 3.0));
    if (row == 0)
        view_->horizontalHeader()->setFixedHeight(px);
    else
        view_->verticalHeader()->resizeSection(row - 1, px);
}

void Grid::syncView() {
    // Columns of the default width need nothing but the default section
    // size. Setting it gives it to every shown column: when it stays the
    // same, only the shown columns drawn at another width are given it.
    QHeaderView* header = view_->horizontalHeader();
    const int defaultWidth = pixelsFor(DefaultColWidth);
    const bool sameDefault = header->defaultSectionSize() == defaultWidth;
    if (!sameDefault) header->setDefaultSectionSize(defaultWidth);
    for (int c = 0; c <= maxCols(); ++c) {
        const GridColumn& column = model_->column(c);
        if (column.width >= 0 || (c > 0 && model_->cellData(c, 0).isValid()))
            applyColumnWidth(c);
        else if (c > 0 && sameDefault && !header->isSectionHidden(c - 1) && header->sectionSize(c - 1) != defaultWidth)
            header->resizeSection(c - 1, defaultWidth);
        // The view is told only of a difference, since hiding or showing a section makes it lay
        // out its header again.
        if (c > 0 && column.hidden != view_->isColumnHidden(c - 1)) view_->setColumnHidden(c - 1, column.hidden);
    }
    // Two switches govern the row headers, setRowHeadersShown and the hiding of column 0; both
    // must allow them.
    view_->verticalHeader()->setVisible(rowHeadersShown_ && !model_->column(0).hidden);
    applyRowHeight(0);
    // Rows of runs are neither hidden nor of their own height.
    model_->forEachHeldRow([this](int r, const GridRow& row) {
        if (row.hidden != view_->isRowHidden(r - 1)) view_->setRowHidden(r - 1, row.hidden);
        if (row.height >= 0) applyRowHeight(r);
    });
}

double Grid::colWidth(int col) const {
    if (col < 0 || col > maxCols()) return 0;
    const double w = model_->column(col).width;
    return w >= 0 ? w : DefaultColWidth;
}

void Grid::setColWidth(int col, double characters) {
    if (col < 0 || col > maxCols()) return;
    // A negative width takes the column back to the default: colWidth then returns 8.43 and the
    // section gets the default size, or more if its header text needs it.
    model_->column(col).width = characters;
    applyColumnWidth(col);
}

double Grid::rowHeight(int row) const {
    const GridRow* r = model_->peekRow(row);
    if (r && r->height >= 0) return r->height;
    return view_->verticalHeader()->defaultSectionSize() * 3.0 / 4.0;
}

void Grid::setRowHeight(int row, double points) {
    GridRow* r = model_->row(row);
    if (!r) return;
    r->height = points;
    applyRowHeight(row);
}

bool Grid::colHidden(int col) const { return col >= 0 && col <= maxCols() && model_->column(col).hidden; }

void Grid::setColHidden(int col, bool hidden) {
    if (col < 0 || col > maxCols()) return;
    model_->column(col).hidden = hidden;
    if (col == 0)
        view_->verticalHeader()->setVisible(rowHeadersShown_ && !hidden);
    else
        view_->setColumnHidden(col - 1, hidden);
}

bool Grid::rowHidden(int row) const {
    // Row 0 has no hidden flag of its own in use here: the state of the column header is the
    // answer, shared with setColHeadersShown.
    if (row == 0) return view_->horizontalHeader()->isHidden();
    const GridRow* r = model_->peekRow(row);
    return r && r->hidden;
}

void Grid::setRowHidden(int row, bool hidden) {
    if (row == 0) {
        view_->horizontalHeader()->setVisible(!hidden);
        return;
    }
    GridRow* r = model_->row(row);
    if (!r) return;
    r->hidden = hidden;
    view_->setRowHidden(row - 1, hidden);
}

QString Grid::dataField(int col) const { return col >= 1 && col <= maxCols() ? model_->column(col).dataField : QString(); }

void Grid::setDataField(int col, const QString& field) {
    if (col >= 1 && col <= maxCols()) model_->column(col).dataField = field;
}

void Grid::insertRows(int row, int count) {
    model_->insertRows(row, count);
}

void Grid::deleteRows(int row, int count) {
    if (row < 1) return;
    // A count running past the end is cut to the rows there are: 5 rows from row 8 of 10 become 3.
    // Starting beyond the last row leaves 0 or less, and nothing happens.
    if (!model_->inSheet(row + count - 1)) count = maxRows() - row + 1;
    if (count <= 0) return;
    // The binding is asked before the sheet changes, while the rows still stand at their numbers.
    // It may return a smaller count, and only that many rows are then taken away.
    if (binding_) count = binding_->beforeDelete(row, count);
    if (count <= 0) return;
    // The active cell in a row that goes: what is being typed there goes
    // with it, and the row is not left as the user leaves one (a bound grid
    // would write it back, as a new record or into the record just deleted).
    const QModelIndex current = view_->currentIndex();
    if (current.isValid() && current.row() + 1 >= row && current.row() + 1 < row + count) view_->dropEditor();
    RowsGoing going(*view_);
    model_->deleteRows(row, count);
}

void Grid::moveRows(int first, int last, int before) {
    // A plain index keeps its numbers while the rows move, so the active cell returns to the same
    // place in the sheet and does not follow its row. syncView comes first because heights and
    // hidden states belong to the rows, while the view holds them by position.
    const QModelIndex current = view_->currentIndex();
    model_->moveRows(first, last, before);
    syncView();
    if (current.isValid()) setActiveCell(current.column() + 1, current.row() + 1);
}

void Grid::sortRows(int keyCol, bool ascending, int firstRow, int lastRow) {
    const QModelIndex current = view_->currentIndex();
    // A negative lastRow means down to the end of the sheet.
    model_->sortRows(firstRow, lastRow < 0 ? maxRows() : lastRow, keyCol, ascending);
    syncView();
    if (current.isValid()) setActiveCell(current.column() + 1, current.row() + 1);
}

// ---- Active cell, edit mode, block selection ------------------------------------------

int Grid::activeCol() const {
    const QModelIndex i = view_->currentIndex();
    // Without an active cell the answer is 1, as in activeRow, so these two alone do not tell
    // whether there is one.
    return i.isValid() ? i.column() + 1 : 1;
}

int Grid::activeRow() const {
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? i.row() + 1 : 1;
}

void Grid::setActiveCell(int col, int row) {
    if (col < 1 || row < 1 || col > maxCols() || !model_->inSheet(row)) return;
    // The flag tells the view that the change comes from the program, and is up only while
    // setCurrentIndex runs. The counter goes up with each accepted call, even one for the cell
    // that is already active.
    view_->programMove = true;
    ++view_->programMoves;
    view_->setCurrentIndex(model_->index(row - 1, col - 1));
    view_->programMove = false;
}

bool Grid::moveActive(int col, int row, bool byUser) {
    if (!byUser) {
        setActiveCell(col, row);
        return true;
    }
    const QModelIndex target = model_->index(row - 1, col - 1);
    view_->setCurrentIndex(target);
    // The view may refuse to leave the old cell, and a handler may send the active cell elsewhere,
    // so success is judged by where it ended up.
    return view_->currentIndex() == target;
}

void Grid::moveByKey(int key) {
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid()) return;
    int col = current.column() + 1, row = current.row() + 1;
    auto visibleCol = [this](int c) { return !model_->column(c).hidden; };
    auto visibleRow = [this](int r) { return !rowHidden(r); };
    auto next = [&](int step) {
        int c = col, r = row;
        // Steps through the cells in reading order, past hidden columns and rows: in a sheet of 3
        // columns, Tab from (3, 2) goes to (1, 3) and Backtab from (1, 2) to (3, 1). col and row
        // are written only once a shown cell is found, so running off the sheet leaves them, and
        // with all columns hidden the search still ends at the last row.
        for (;;) {
            c += step;
            if (c < 1 || c > maxCols()) {
                r += step;
                while (r >= 1 && model_->inSheet(r) && !visibleRow(r)) r += step;
                if (r < 1 || !model_->inSheet(r)) return;  // no cell beyond: stay
                c = step > 0 ? 1 : maxCols();
            }
            if (visibleCol(c)) break;
        }
        col = c, row = r;
    };
    if (key == Qt::Key_Tab) {
        next(1);
    } else if (key == Qt::Key_Backtab) {
        next(-1);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Under another enter action the key moves nothing. Down stays in its column and skips
        // hidden rows; with no shown row below, the cell stays where it is.
        if (enterAction_ == EnterAction::Next) {
            next(1);
        } else if (enterAction_ == EnterAction::Down) {
            int r = row + 1;
            while (model_->inSheet(r) && !visibleRow(r)) ++r;
            if (model_->inSheet(r)) row = r;
        }
    }
    if (col != current.column() + 1 || row != current.row() + 1) moveActive(col, row, true);
}

bool Grid::editMode() const { return view_->editing(); }

void Grid::setEditMode(bool on) {
    if (on) {
        QModelIndex i = view_->currentIndex();
        // An edit needs an active cell; without one, the first cell is made active, provided the
        // sheet has a cell at all.
        if (!i.isValid() && model_->rowCount() > 0 && maxCols() > 0) {
            setActiveCell(1, 1);
            i = view_->currentIndex();
        }
        // A cell that the model does not call editable, or an edit already open, makes the call do
        // nothing; editMode() tells the caller how it ended.
        if (i.isValid() && !editMode() && (model_->flags(i) & Qt::ItemIsEditable)) view_->edit(i);
        return;
    }
    if (QWidget* editor = view_->editor()) {
        // The text is committed before the editor closes, since it would go with the editor.
        // NoHint keeps the view from opening an editor on the next cell.
        emit delegate_->commitData(editor);
        emit delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void Grid::setEditModePermanent(bool on) {
    editModePermanent_ = on;
    auto triggers = view_->editTriggers();
    // With this trigger an edit opens as soon as a cell becomes active. The other triggers are
    // kept.
    triggers.setFlag(QAbstractItemView::CurrentChanged, on);
    view_->setEditTriggers(triggers);
}

void Grid::selectBlock(int col, int row, int col2, int row2) {
    // A -1 at either end stands for all columns, and likewise for rows below. Otherwise the ends
    // are put in order, so selectBlock(-1, 5, -1, 2) covers rows 2 to 5 whole.
    if (col == -1 || col2 == -1) {
        blockCol_ = blockCol2_ = -1;
    } else {
        blockCol_ = std::min(col, col2);
        blockCol2_ = std::max(col, col2);
    }
    if (row == -1 || row2 == -1) {
        blockRow_ = blockRow2_ = -1;
    } else {
        blockRow_ = std::min(row, row2);
        blockRow2_ = std::max(row, row2);
    }
    block_ = true;
    view_->viewport()->update();
}

void Grid::clearSelection() {
    if (!block_) return;
    // The bounds stay as they were, so they mean something only while block_ is true; inBlock
    // tests it first.
    block_ = false;
    view_->viewport()->update();
}

void Grid::setMultiSelect(bool on) {
    if (on == multiSelect_) return;
    multiSelect_ = on;
    if (on) {
        // A block of whole rows carries over into marks: rows 3 to 5 become three marked rows. A
        // block of columns or cells has no equivalent and is dropped, as the marks are when
        // multiple selection is turned off.
        if (block_ && blockCol_ == -1 && blockRow_ > 0)
            for (int row = blockRow_; row <= blockRow2_; ++row) markedRows_.insert(row);
        clearSelection();
    } else {
        clearRowMarks();
    }
}

void Grid::clearRowMarks() {
    if (markedRows_.empty()) return;
    markedRows_.clear();
    view_->viewport()->update();
}

bool Grid::inBlock(int col, int row) const {
    if (!block_) return false;
    // A -1 bound matches any column, headers included, and a block with both at -1 covers the
    // whole sheet.
    const bool inCols = blockCol_ == -1 || (col >= blockCol_ && col <= blockCol2_);
    const bool inRows = blockRow_ == -1 || (row >= blockRow_ && row <= blockRow2_);
    return inCols && inRows;
}

// ---- The sheet ------------------------------------------------------------------------

bool Grid::redraw() const { return model_->redraw(); }

void Grid::setRedraw(bool on) {
    model_->setRedraw(on);
    // Both layers are held back: the model's notices and the view's painting. Turning them on
    // again asks for one repaint of the visible cells.
    view_->setUpdatesEnabled(on);
    if (on) view_->viewport()->update();
}

bool Grid::protect() const { return model_->protect(); }
void Grid::setProtect(bool on) { model_->setProtect(on); }
bool Grid::colHeadersShown() const { return !view_->horizontalHeader()->isHidden(); }
void Grid::setColHeadersShown(bool shown) { view_->horizontalHeader()->setVisible(shown); }
bool Grid::rowHeadersShown() const { return rowHeadersShown_; }

void Grid::setRowHeadersShown(bool shown) {
    rowHeadersShown_ = shown;
    view_->verticalHeader()->setVisible(shown && !model_->column(0).hidden);
}

void Grid::setGridLinesShown(bool shown) { view_->setShowGrid(shown); }

// ---- The user's doings ------------------------------------------------------------------

bool Grid::eventFilter(QObject* watched, QEvent* event) {
    // An event used by a drag stops here, so the header does not also take it as a press that
    // would select a single row.
    if (rowDrag_ && watched == view_->verticalHeader()->viewport() && rowHeaderMouse(event)) return true;
    return QFrame::eventFilter(watched, event);
}

// A press on a header of the selected whole rows starts a drag; letting go
// on another row drops the block there.
bool Grid::rowHeaderMouse(QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Below the last row logicalIndexAt gives -1, so row becomes 0 and the tests on row >= 1
    // reject it.
    const int row = view_->verticalHeader()->logicalIndexAt(mouse->position().toPoint()) + 1;
    if (type == QEvent::MouseButtonPress) {
        const bool rows = block_ && blockCol_ == -1 && blockRow_ > 0 && row >= 1;
        if (mouse->button() != Qt::LeftButton || !rows) return false;
        // Shift stretches the block to the pressed row and does not shrink it: rows 3 to 5 with a
        // press on 8 become 3 to 8, and a press on 4 leaves 3 to 5.
        if (mouse->modifiers() & Qt::ShiftModifier) {
            selectBlock(-1, std::min(blockRow_, row), -1, std::max(blockRow2_, row));
            emit click(0, row);
            return true;
        }
        // A press outside the block is no drag; the header handles it and selects that row as
        // usual.
        if (row < blockRow_ || row > blockRow2_) return false;
        // Rows count from 1 here, so 0 in dragFrom_ means that no drag is under way.
        dragFrom_ = row;
        return true;
    }
    if (dragFrom_ == 0) return false;
    if (type == QEvent::MouseButtonRelease) {
        const int from = dragFrom_;
        dragFrom_ = 0;
        if (row >= 1 && row != from) {
            const int count = blockRow2_ - blockRow_ + 1;
            // The block moves by as many rows as the mouse did: rows 3 to 5 grabbed at 4 and let
            // go at 8 give 3 + 8 - 4 = 7 as the new first row. It is held between 1 and the last
            // place where the block fits, 18 in a sheet of 20. Nothing moves here; the receiver of
            // rowsDropped does that.
            const int drop = std::clamp(blockRow_ + row - from, 1, std::max(1, maxRows() - count + 1));
            emit rowsDropped(blockRow_, blockRow2_, drop);
        }
    }
    return true;
}

bool Grid::filterKey(QKeyEvent* event) {
    int key = event->key();
    // The handler gets the local key itself and can swallow the event by setting it to 0. keyPress
    // below works the same way with a null character, and is sent for printable characters only.
    // True tells the caller that the event is finished.
    emit keyDown(key, event->modifiers());
    if (key == 0) {
        event->accept();
        return true;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.at(0).isPrint()) {
        QChar c = typed.at(0);
        emit keyPress(c);
        if (c.isNull()) {
            event->accept();
            return true;
        }
    }
    return false;
}

bool Grid::filterKeyUp(QKeyEvent* event) {
    int key = event->key();
    emit keyUp(key, event->modifiers());
    if (key != 0) return false;
    event->accept();
    return true;
}

bool Grid::commitTyped(int col, int row, const QString& text) {
    // A cell that cannot be edited refuses quietly; the beep and editError are for a text that
    // does not parse or a value out of bounds.
    if (!model_->isEditable(col, row)) return false;
    const EffectiveFormat f = model_->format(col, row);
    const auto parsed = cells::parse(text, f);
    if (!parsed || !cells::withinBounds(*parsed, f)) {
        Beep();
        // Told after the editor has closed: a handler may then end the edit.
        QMetaObject::invokeMethod(this, [this] { emit editError(EditErrorRefused); }, Qt::QueuedConnection);
        return false;
    }
    const QVariant before = model_->cellData(col, row);
    // Compares what is shown, so that opening an edit and leaving it untouched does not replace a
    // stored value by its rounded display: with two decimals, 2.346 stays 2.346 when 2.35 comes
    // back. The validity test still separates an empty cell from a value that displays as nothing.
    // Such a commit is accepted without a change being told.
    if (cells::display(before, f) == cells::display(*parsed, f) && before.isValid() == parsed->isValid()) return true;
    model_->setCellData(col, row, *parsed);
    userChanged(col, row);
    return true;
}

void Grid::toggleCheck(int col, int row) {
    if (!model_->isEditable(col, row)) return;
    const bool checked = !cells::isChecked(model_->cellData(col, row));
    // The data is stored and change is told before buttonClicked, so handlers of either signal
    // read the new state from the cell.
    model_->setCellData(col, row, checked);
    userChanged(col, row);
    emit buttonClicked(col, row, checked);
}

void Grid::clearByUser(int col, int row) {
    if (!model_->isEditable(col, row)) return;
    const QVariant before = model_->cellData(col, row);
    // An empty string counts as empty, as an invalid value does: clearing such a cell tells no
    // change.
    if (!before.isValid() || (before.typeId() == QMetaType::QString && before.toString().isEmpty())) return;
    // A cleared check box becomes unticked, which is a value of its own; other cells are left
    // without any.
    model_->setCellData(col, row, model_->format(col, row).type == CellType::CheckBox ? QVariant(false) : QVariant());
    userChanged(col, row);
}

void Grid::userChanged(int col, int row) {
    // The mark is set before the signal goes out, so a handler of change already finds cellChanged
    // true for this cell.
    if (GridRow* r = model_->row(row)) r->cell(col).changed = true;
    changeMade_ = true;
    emit change(col, row);
}

void Grid::activeRowLeft(int row) {
    // With autoSave_ off, leaving a row writes nothing; the changes then wait for a call of
    // saveChanges.
    if (binding_ && autoSave_) binding_->rowLeft(row);
}

void Grid::loadRowsFor(int lastVisibleRow) {
    // The fetching test keeps a request for rows made during a fetch from starting another inside
    // it.
    if (model_->pendingRows() == 0 || model_->storedRows() >= lastVisibleRow || model_->fetching()) return;
    try {
        // The view may have room for more rows than there are, so the request is capped at the
        // model's row count. A failure is handed to the data control to report instead of being
        // thrown into the view.
        model_->ensureStored(std::min(lastVisibleRow, model_->rowCount()));
    } catch (const db::Error& e) {
        if (DataControl* source = dataSource()) source->reportError(e);
    }
}

// ---- Bound mode --------------------------------------------------------------------------

void Grid::setDataSource(DataControl* source) {
    // The old binding is destroyed before the new one is made, so the grid is not tied to two data
    // controls at once. A null source leaves it unbound.
    binding_.reset();
    if (!source) return;
    binding_ = std::make_unique<GridBinding>(*this, source);
    if (isLocalWork(this)) markLocalWork(source);  // what the grid writes goes through its data control
    // Without a record set yet there is nothing to bind to, and the columns are left as they are.
    if (source->recordset()) binding_->rebind();
}

DataControl* Grid::dataSource() const { return binding_ ? binding_->source() : nullptr; }

bool Grid::writesRefused() const {
    const DataControl* source = dataSource();
    // Both must be refused: marking either the grid or its data control as local work is enough to
    // keep the grid writable in a read-only window. An unbound grid is not refused here.
    return source && ui::writesRefused(this) && ui::writesRefused(source);
}

// An unbound grid has nothing to save, which counts as success.
bool Grid::saveChanges() { return binding_ ? binding_->saveAll() : true; }

void Grid::markRowChanged(int row) {
    GridRow* r = model_->row(row);
    if (!r) return;
    // Marks the hidden columns too, but not column 0, the row's header.
    for (int c = 1; c <= maxCols(); ++c) r->cell(c).changed = true;
}

void Grid::setCellChanged(int col, int row, bool changed) {
    GridRow* r = col >= 1 && col <= maxCols() ? model_->row(row) : nullptr;
    if (r) r->cell(col).changed = changed;
}

bool Grid::cellChanged(int col, int row) const {
    const GridRow* r = model_->rowAt(row);
    // Uses lookups that may find nothing, so asking about an untouched cell simply gives false.
    const GridCell* c = r ? r->find(col) : nullptr;
    return c && c->changed;
}

db::Bookmark Grid::rowBookmark(int row) const {
    const GridRow* r = model_->peekRow(row);
    // The header row stands for no record, so row 0 gets an empty bookmark, as does a row that the
    // model does not hold.
    return r && row > 0 ? r->bookmark : db::Bookmark{};
}

int Grid::storedRows() const { return model_->storedRows(); }

// Judged by whether anything is connected to dataFill at the moment of the call, so the answer can
// change as handlers connect and disconnect.
bool Grid::fillsRows() const { return isSignalConnected(QMetaMethod::fromSignal(&Grid::dataFill)); }

}  // namespace ui
