/*
 * Holds the rows and columns of a grid for Qt's views; row 0 and column 0 are the headers, so Qt's
 * indexes are one lower. A row is stored and read, stored but unread (loader_ reads it when it is
 * looked at), or pending, a mere number until ensureStored has fetcher_ bring it in. Blank rows
 * may follow the pending ones and are made when reached. maxRows_ is the total the views know, so
 * a change to it goes between begin and end calls. Changed cells are told through cellsChanged,
 * which can put the signals off and merge them.
 */
#include "GridModel.h"

#include "Grid.h"

#include <QBrush>
#include <algorithm>
#include <iterator>

namespace ui {

// ---- Rows ---------------------------------------------------------------------

QString columnLetters(int col) {
    QString out;
    // Letters have no zero, hence n - 1 at each step. For 28, 27 % 26 = 1 gives B, then n = 27 /
    // 26 = 1 gives A: "AB". 26 gives "Z"; 0 gives an empty text.
    for (int n = col; n > 0; n = (n - 1) / 26) out.prepend(QChar(u'A' + (n - 1) % 26));
    return out;
}

// ---- Model ----------------------------------------------------------------------

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent), columns_(1) {}

// Unlike maxRows(), this does not start a count: counting may insert or remove rows, which must
// not happen while a view is asking.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : maxRows_; }

int GridModel::maxRows() const {
    if (!counted_) const_cast<GridModel*>(this)->count();
    return maxRows_;
}

void GridModel::count() {
    // Set before counter_ runs, so that a maxRows() asked for meanwhile does not count again.
    counted_ = true;
    const int toCome = counter_ ? counter_() : -1;
    if (toCome < 0) return;  // the rows the view holds stay as they are
    // The count covers rows not stored yet, so it is held against pending_ and not maxRows_: with
    // 1 pending, a count of 500 adds 499.
    if (toCome > pending_) addPending(toCome - pending_);
    else dropPending(pending_ - toCome);
}
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : maxCols(); }

// Looks without reading: an unread row comes back unread, and a row not stored gives nullptr.
const GridRow* GridModel::peekRow(int r) const {
    if (r == 0) return &header_;
    if (r < 1 || r > rows_.size()) return nullptr;
    return &rows_.at(r);
}

// Reads an unread row but brings in no pending one, so painting below the stored rows starts no
// fetch. Called during a load, it can return a row still unread.
const GridRow* GridModel::rowAt(int r) const {
    const GridRow* row = peekRow(r);
    if (!row || !row->unread) return row;
    readRows(r, r);
    return peekRow(r);  // reading may have moved the rows held
}

void GridModel::readRows(int first, int last) const {
    // A loader that looks at cells comes back here through rowAt; loading_ keeps it from starting
    // a second load.
    if (!loader_ || loading_) return;
    last = std::min(last, rows_.size());
    // The loader reads the source; the rows stay where they are meanwhile.
    loading_ = true;
    try {
        // unread is tested anew for each row, since one call of loader_ may read several.
        for (int r = std::max(first, 1); r <= last; ++r)
            if (rows_.at(r).unread) loader_(r);
    } catch (...) {
        // Left set, it would stop all later reading.
        loading_ = false;
        throw;
    }
    loading_ = false;
}

// Loops because one fetch may store fewer rows than asked for. inSheet is asked again at each
// turn, as the source may add or drop pending rows while it reads.
bool GridModel::ensureStored(int r) {
    while (rows_.size() < r) {
        if (!inSheet(r)) return false;
        if (pending_ > 0 && fetcher_) {
            if (fetching_) return false;  // asked for while reading: later
            const int before = rows_.size();
            fetching_ = true;
            try {
                fetcher_(r);
            } catch (...) {
                fetching_ = false;
                throw;
            }
            fetching_ = false;
            // Without progress the loop would not end. A fetch that stored nothing but left
            // pending_ at 0 goes on: the next turn makes blank rows, or stops if r is no longer in
            // the sheet.
            if (rows_.size() == before && pending_ > 0) return false;  // the source cannot be read now
        } else {
            pending_ = 0;  // nothing to read them from any more: blank rows
            rows_.resize(r);
        }
    }
    return true;
}

GridRow* GridModel::row(int r) {
    if (r == 0) return &header_;
    if (r < 0 || !ensureStored(r)) return nullptr;
    if (rows_.at(r).unread) readRows(r, r);
    // Looked up again, since reading may have moved the rows; for the same reason the pointer
    // should not be kept across calls that read or add rows.
    return &rows_.at(r);
}

EffectiveFormat GridModel::columnFormat(int col) const {
    CellFormat merged = sheet_;
    if (col >= 0 && col < int(columns_.size())) merged.overlay(columns_[col].format);
    return EffectiveFormat::from(merged);
}

EffectiveFormat GridModel::format(int col, int r) const {
    // The scopes are read where they are: no copy of them per cell.
    const CellFormat* scopes[4] = {&sheet_};
    // The sheet is there in every case, which gives from() the one scope it needs. The span is cut
    // to n, so unused places are not looked at.
    size_t n = 1;
    if (col >= 0 && col < int(columns_.size())) scopes[n++] = &columns_[col].format;
    if (const GridRow* row = rowAt(r)) {
        if (row->format) scopes[n++] = row->format.get();
        if (const GridCell* cell = row->find(col); cell && cell->format) scopes[n++] = cell->format.get();
    }
    EffectiveFormat f = EffectiveFormat::from(std::span(scopes, n));
    if (r == 0 || col == 0) f.type = CellType::StaticText;  // headers hold text, whatever their column holds
    return f;
}

QVariant GridModel::cellData(int col, int r) const {
    const GridRow* row = rowAt(r);
    const GridCell* cell = row ? row->find(col) : nullptr;
    return cell ? cell->data : QVariant();
}

QString GridModel::text(int col, int r) const { return cells::display(cellData(col, r), format(col, r)); }

bool GridModel::isEditable(int col, int r) const {
    if (col < 1 || r < 1) return false;
    const EffectiveFormat f = format(col, r);
    // A lock has effect while protect_ is on; StaticText cells refuse typing either way.
    if (f.lock && protect_) return false;
    if (const auto* grid = qobject_cast<const Grid*>(QObject::parent()); grid && grid->writesRefused()) return false;
    return f.type != CellType::StaticText;
}

void GridModel::setCellData(int col, int r, const QVariant& data) {
    GridRow* row = this->row(r);
    if (!row || col < 0 || col > maxCols()) return;
    row->cell(col).data = data;
    // The row no longer matches what was read from its record, so it must not be emptied and
    // filled from there again.
    row->refillable = false;
    cellsChanged(col, r, col, r);
}

void GridModel::setProtect(bool protect) {
    protect_ = protect;
    // No content changes, but whether a locked cell can be edited does, so the views are told of
    // every cell.
    cellsChanged(1, 1, maxCols(), maxRows_);
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int col = index.column() + 1, r = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const EffectiveFormat f = format(col, r);
        if (f.type == CellType::CheckBox) return QString();
        return cells::display(cellData(col, r), f);
    }
    case Qt::CheckStateRole: {
        const EffectiveFormat f = format(col, r);
        // Must stay invalid for other cells: with a valid state the view would draw a box in them.
        if (f.type != CellType::CheckBox) return {};
        return cells::isChecked(cellData(col, r)) ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole: {
        const CellType t = format(col, r).type;
        if (isNumeric(t)) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (t == CellType::CheckBox) return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole: {
        const QColor c = format(col, r).backColor;
        return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor c = format(col, r).foreColor;
        return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    case Qt::FontRole: {
        const EffectiveFormat f = format(col, r);
        if (f.fontName.isEmpty() && f.fontSize <= 0 && !f.fontBold && !f.fontItalic && !f.fontUnderline) return {};
        return f.font(baseFont_);
    }
    default: return {};
    }
}

// Lets the header of a row in a run be drawn without reading its record. When the grid fills its
// rows, or there is no Grid parent, the usual way through rowAt is taken.
bool GridModel::plainRowHeader(int r) const {
    if (!rows_.inRun(r)) return false;
    const auto* grid = qobject_cast<const Grid*>(QObject::parent());
    return grid && !grid->fillsRows();
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const int col = orientation == Qt::Horizontal ? section + 1 : 0;
    const int r = orientation == Qt::Horizontal ? 0 : section + 1;
    // The header of a row passed over: no text of its own, the settings of
    // the sheet and of column 0.
    const bool plain = orientation == Qt::Vertical && plainRowHeader(r);
    const auto headerFormat = [&] { return plain ? columnFormat(0) : format(col, r); };
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant data = plain ? QVariant() : cellData(col, r);
        // Valid data implies that plain is false, so calling format here does not read a row that
        // was passed over.
        if (data.isValid()) return cells::display(data, format(col, r));
        return orientation == Qt::Horizontal ? columnLetters(col) : QString::number(r);
    }
    case Qt::FontRole: {
        const EffectiveFormat f = headerFormat();
        if (f.fontName.isEmpty() && f.fontSize <= 0 && !f.fontBold && !f.fontItalic && !f.fontUnderline) return {};
        return f.font(baseFont_);
    }
    case Qt::ForegroundRole: {
        const QColor c = headerFormat().foreColor;
        return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    default: return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int col = index.column() + 1, r = index.row() + 1;
    // A check box gets no text editor, and without ItemIsUserCheckable the views do not toggle it
    // by themselves.
    if (isEditable(col, r) && format(col, r).type != CellType::CheckBox) f |= Qt::ItemIsEditable;
    return f;
}

// ---- Structure --------------------------------------------------------------------

void GridModel::setMaxRows(int rows) {
    rows = std::max(0, rows);
    // Rows added go after every record; rows taken away end the reading there.
    if (!counted_ && rows > maxRows_) count();
    // The number asked for now stands; a later maxRows() must not count and change it.
    counted_ = true;
    if (rows > maxRows_) {
        beginInsertRows({}, maxRows_, rows - 1);
        maxRows_ = rows;
        endInsertRows();
    } else if (rows < maxRows_) {
        beginRemoveRows({}, rows, maxRows_ - 1);
        if (rows_.size() > rows) rows_.resize(rows);
        // Stored rows are kept before pending ones. With 30 stored and 50 pending, a limit of 60
        // leaves 30 pending; a limit of 20 leaves 20 stored and none pending.
        pending_ = std::min(pending_, rows - rows_.size());
        maxRows_ = rows;
        endRemoveRows();
    }
}

void GridModel::setMaxCols(int cols) {
    cols = std::max(0, cols);
    const int now = maxCols();
    if (cols > now) {
        beginInsertColumns({}, now, cols - 1);
        // One more than cols, for column 0, the row headers.
        columns_.resize(cols + 1);
        endInsertColumns();
    } else if (cols < now) {
        beginRemoveColumns({}, cols, now - 1);
        columns_.resize(cols + 1);
        rows_.forEachHeld([cols](int, GridRow& r) {
            // A row may hold fewer cells than there are columns, so rows are cut here but not
            // filled up.
            if (int(r.cells.size()) > cols + 1) r.cells.resize(cols + 1);
        });
        if (int(header_.cells.size()) > cols + 1) header_.cells.resize(cols + 1);
        endRemoveColumns();
    }
}

void GridModel::insertRows(int r, int count) {
    if (count <= 0 || r < 1 || !inSheet(r - 1)) return;
    // The rows above must be stored, or the new ones would land ahead of records still pending.
    if (!ensureStored(r - 1)) return;
    beginInsertRows({}, r - 1, r + count - 2);
    rows_.insert(r, count);
    maxRows_ += count;
    endInsertRows();
}

void GridModel::deleteRows(int r, int count) {
    if (r < 1) return;
    // A count running past the end is cut: from row 8 of 10, 5 becomes 3.
    if (!inSheet(r + count - 1)) count = maxRows_ - r + 1;
    if (count <= 0) return;
    if (!ensureStored(r + count - 1)) return;
    beginRemoveRows({}, r - 1, r + count - 2);
    rows_.erase(r, count);
    maxRows_ -= count;
    endRemoveRows();
    // The grid keeps its number of rows: as many blank ones come in at the end, behind any pending
    // rows. The removal must be finished before this insertion begins.
    beginInsertRows({}, maxRows_, maxRows_ + count - 1);
    maxRows_ += count;
    endInsertRows();
}

void GridModel::moveRows(int first, int last, int before) {
    if (first < 1 || last < first || !inSheet(last) || before < 1 || !inSheet(before - 1)) return;
    // The block goes in front of row `before`; a place inside it or right behind it changes
    // nothing.
    if (before >= first && before <= last + 1) return;
    if (!ensureStored(std::max(last, before - 1))) return;
    beginResetModel();
    // The rows between the block and its goal are all that moves. Rows 2 to 3 put before 6 give lo
    // = 2 and hi = 5, and the rotation leaves them in the order 4, 5, 2, 3.
    const int lo = std::min(first, before), hi = std::max(last, before - 1);
    GridRow* const b = rows_.stretch(lo, hi);
    const auto at = [&](int r) { return b + (r - lo); };
    if (before < first)
        std::rotate(at(before), at(first), at(last + 1));
    else
        std::rotate(at(first), at(last + 1), at(before));
    endResetModel();
}

namespace {

int compareCells(const QVariant& a, const QVariant& b) {
    const bool ea = !a.isValid() || a.isNull(), eb = !b.isValid() || b.isNull();
    // Last when ascending; sortRows turns the comparison round for a descending sort, which puts
    // them first.
    if (ea || eb) return ea == eb ? 0 : (ea ? 1 : -1);  // empty cells last
    const auto numeric = [](const QVariant& v) {
        const int t = v.typeId();
        return t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Bool;
    };
    if (numeric(a) && numeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate) {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

}  // namespace

void GridModel::sortRows(int first, int last, int keyCol, bool ascending) {
    first = std::max(first, 1);
    if (!inSheet(last)) last = maxRows_;
    if (last <= first || !ensureStored(last)) return;
    // The comparison looks at the cells held and reads nothing, so unread rows would sort as if
    // empty.
    readRows(first, last);
    beginResetModel();
    GridRow* const from = rows_.stretch(first, last);
    // Stable, so rows with equal keys keep their order, descending too, and sorting by a minor key
    // and then by a major one gives both. Whole rows move, with their formats.
    std::stable_sort(from, from + (last - first + 1), [&](const GridRow& x, const GridRow& y) {
        const GridCell* a = x.find(keyCol);
        const GridCell* b = y.find(keyCol);
        const int c = compareCells(a ? a->data : QVariant(), b ? b->data : QVariant());
        return ascending ? c < 0 : c > 0;
    });
    endResetModel();
}

void GridModel::resetForSource(int pending, bool counted) {
    // Nothing shown (a refresh that took every row away first): the rows to
    // come are added, which spares the views starting over, their headers
    // laid out again and the whole of them repainted.
    if (maxRows_ == 0) {
        rows_.clear();
        counted_ = counted;
        // Must be 0 first: addPending adds to it and places the new rows by it.
        pending_ = 0;
        addPending(pending);
        return;
    }
    beginResetModel();
    rows_.clear();  // the room a long list took goes back too
    counted_ = counted;
    pending_ = std::max(0, pending);
    maxRows_ = pending_;
    endResetModel();
}

// Sends no signal: the row takes the place of a pending one that the views already count. The
// source must therefore have made room with addPending beforehand.
void GridModel::appendFetched(GridRow&& row) {
    rows_.push_back(std::move(row));
    if (pending_ > 0) --pending_;
}

void GridModel::appendRun(const RowRun& run) {
    rows_.appendRun(run);
    pending_ -= std::min(pending_, run.count);
}

void GridModel::dropPending(int count) {
    count = std::min(count, pending_);
    if (count <= 0) return;
    const int first = rows_.size();
    beginRemoveRows({}, first, first + count - 1);
    pending_ -= count;
    maxRows_ -= count;
    endRemoveRows();
}

void GridModel::addPending(int count) {
    if (count <= 0) return;
    // Behind the rows already pending but ahead of blank ones: with 40 stored and 10 pending, 5
    // more take Qt's rows 50 to 54.
    const int first = rows_.size() + pending_;
    beginInsertRows({}, first, first + count - 1);
    pending_ += count;
    maxRows_ += count;
    endInsertRows();
}

bool GridModel::plainRows(int last) const {
    // Rows pending or in a run stand for records, so one of them, even past `last`, is enough to
    // say no.
    if (pending_ > 0 || rows_.runRows() > 0) return false;
    last = std::min(last, rows_.size());
    for (int r = 1; r <= last; ++r) {
        const GridRow& row = rows_.at(r);
        if (row.format || row.hidden || row.height >= 0 || row.bookmark.valid || row.unread) return false;
        for (const GridCell& c : row.cells)
            if (c.format) return false;
    }
    return true;
}

void GridModel::clearRowMarks(int last) {
    last = std::min(last, rows_.size());
    // Merges the signals of the whole loop into one.
    const HeldChanges once(*this);
    for (int r = 1; r <= last; ++r) {
        GridRow& row = rows_.at(r);
        row.clearChanged();
        // Done last in the turn, as setCellData may read the row and so move the rows `row` refers
        // to.
        if (!row.cells.empty() && row.cells.front().data.isValid()) setCellData(0, r, QVariant());
    }
}

// ---- Drawing ------------------------------------------------------------------------

void GridModel::cellsChanged(int col1, int row1, int col2, int row2) {
    if (!redraw_) {
        dirty_ = true;
        dirtyColHeaders_ = dirtyColHeaders_ || row1 <= 0;
        dirtyRowHeaders_ = dirtyRowHeaders_ || col1 <= 0;
        return;
    }
    if (held_ > 0) {
        if (!heldAny_) {
            heldAny_ = true;
            heldCol1_ = col1, heldRow1_ = row1, heldCol2_ = col2, heldRow2_ = row2;
        } else {
            // One rectangle covers all changes: column 2, row 3 and column 5, row 9 give columns 2
            // to 5, rows 3 to 9, with the unchanged cells between.
            heldCol1_ = std::min(heldCol1_, col1), heldRow1_ = std::min(heldRow1_, row1);
            heldCol2_ = std::max(heldCol2_, col2), heldRow2_ = std::max(heldRow2_, row2);
        }
        return;
    }
    if (row1 <= 0 || col1 <= 0) {
        if (row1 <= 0 && maxCols() > 0) emit headerDataChanged(Qt::Horizontal, 0, maxCols() - 1);
        if (col1 <= 0 && maxRows_ > 0)
            emit headerDataChanged(Qt::Vertical, std::max(row1, 1) - 1, std::clamp(row2, 1, maxRows_) - 1);
    }
    // Headers were told above; what remains is cut to the cells of the sheet, and nothing is sent
    // if none is left.
    const int c1 = std::max(col1, 1), r1 = std::max(row1, 1);
    const int c2 = std::min(col2, maxCols()), r2 = std::min(row2, maxRows_);
    if (c1 <= c2 && r1 <= r2) emit dataChanged(index(r1 - 1, c1 - 1), index(r2 - 1, c2 - 1));
}

void GridModel::releaseChanges() {
    // Holds may be nested and the last release sends the signals. heldAny_ is cleared first, so
    // that a change made in answer to them starts a new area.
    if (held_ > 0 && --held_ == 0 && heldAny_) {
        heldAny_ = false;
        cellsChanged(heldCol1_, heldRow1_, heldCol2_, heldRow2_);
    }
}

void GridModel::setRedraw(bool on) {
    redraw_ = on;
    if (on && dirty_) {
        // The headers are told only when their own cells changed: telling
        // them makes the view measure and paint them again.
        const int row1 = dirtyColHeaders_ ? 0 : 1, col1 = dirtyRowHeaders_ ? 0 : 1;
        // Cleared before the signals go out, so that a change noted in answer to them is kept. The
        // area was not noted while redraw was off, hence the whole sheet.
        dirty_ = dirtyColHeaders_ = dirtyRowHeaders_ = false;
        cellsChanged(col1, row1, maxCols(), maxRows_);
    }
}

}  // namespace ui
