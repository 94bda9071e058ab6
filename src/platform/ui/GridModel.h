#pragma once
// The sheet of a grid: rows 1 to MaxRows and columns 1 to MaxCols, row 0
// holding the column headers and column 0 the row headers, each cell with
// its content, its format settings and its changed mark. It is also the
// model the grid's view shows (view row i is sheet row i + 1).
//
// Rows are stored from the first one on, as far as they have been used. The
// rows past the stored ones are first the rows still to be read from the
// data source of a bound grid (the pending rows: a fetcher reads them when
// they are needed), then blank rows up to MaxRows. A bound grid asked for a
// row far below the stored ones may pass over the records in between: they
// are stored as a run (GridRows.h), made into unread rows (a bookmark, no
// cell) only when visited, and a loader reads an unread row when a cell of
// it is first looked at. So a bound grid over a large table reads and makes
// only the rows that were shown or asked for.
//
// The number of rows to come may be left uncounted: the view then holds the
// rows read so far and one or more pending rows, and grows as they are read
// (the record set is not fully populated). MaxRows, asked for by the
// program, counts them first (setCounter), as does any reach beyond the rows
// the view holds; the view itself never waits for the count.

#include "GridCells.h"
#include "GridRows.h"

#include "platform/db/Recordset.h"

#include <QAbstractTableModel>
#include <QFont>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

struct GridColumn {
    CellFormat format;
    double width = -1;  // in characters of the grid's font; below 0 the default
    bool hidden = false;
    QString dataField;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit GridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The sheet's rows, counted first when they were left uncounted.
    int maxRows() const;
    int maxCols() const { return int(columns_.size()) - 1; }
    // Row r lies in the sheet: among the rows the view holds, or else below
    // MaxRows (counted first when needed).
    bool inSheet(int r) const { return r <= maxRows_ || r <= maxRows(); }
    void setMaxRows(int rows);
    void setMaxCols(int cols);

    // Rows stored, rows still to come from the data source.
    int storedRows() const { return rows_.size(); }
    int pendingRows() const { return pending_; }
    // Reads pending rows until row `upto` is stored (or the source is done).
    void setFetcher(std::function<void(int upto)> fetcher) { fetcher_ = std::move(fetcher); }
    bool fetching() const { return fetching_; }

    // Reads the unread rows from row r on (a run of them), filling their cells.
    void setLoader(std::function<void(int r)> loader) { loader_ = std::move(loader); }
    // Tells the records of the rows of a run when they are visited.
    void setRunOpener(GridRows::Opener opener) { rows_.setOpener(std::move(opener)); }

    // Tells how many rows are still to come from the data source, read or
    // not, when they were left uncounted (below 0: it cannot tell).
    void setCounter(std::function<int()> counter) { counter_ = std::move(counter); }
    bool counted() const { return counted_; }
    // The rows to come are known: every one was read, or they were counted.
    void setCounted() { counted_ = true; }

    // Row r (0 the header row), or nullptr when it is not stored; an unread
    // row is read first.
    const GridRow* rowAt(int r) const;
    // Row r as it is stored, read or not: for its bookmark, height, hidden
    // state (made first when it lies in a run).
    const GridRow* peekRow(int r) const;
    GridRow* peekRow(int r) { return const_cast<GridRow*>(std::as_const(*this).peekRow(r)); }
    // Row r, stored first when needed (reading pending rows); nullptr when
    // it cannot be (out of the sheet, or the source cannot be read now).
    GridRow* row(int r);
    bool ensureStored(int r);
    GridColumn& column(int c) { return columns_.at(c); }
    const GridColumn& column(int c) const { return columns_.at(c); }
    CellFormat& sheetFormat() { return sheet_; }

    EffectiveFormat format(int col, int row) const;
    EffectiveFormat columnFormat(int col) const;  // the whole column, as its cells inherit it
    QVariant cellData(int col, int row) const;
    QString text(int col, int row) const;
    bool isEditable(int col, int row) const;
    void setCellData(int col, int row, const QVariant& data);

    bool protect() const { return protect_; }
    void setProtect(bool protect);
    void setBaseFont(const QFont& font) { baseFont_ = font; }

    // Structure: inserting rows raises MaxRows; deleting them leaves MaxRows
    // as it is, blank rows coming in at the end.
    void insertRows(int row, int count);
    void deleteRows(int row, int count);
    void moveRows(int first, int last, int before);
    // Rows first..last ordered on one column (stable).
    void sortRows(int first, int last, int keyCol, bool ascending);

    // The data source: no row stored, `pending` rows to come, MaxRows =
    // pending; when not counted, at least `pending` rows to come.
    void resetForSource(int pending, bool counted = true);
    void appendFetched(GridRow&& row);
    // Records passed over, stored as a run of rows to come.
    void appendRun(const RowRun& run);
    void reserveRows(int count) { rows_.reserve(count); }
    // The rows held as row objects (not those of runs), with their numbers.
    template <class F>
    void forEachHeldRow(F f) { rows_.forEachHeld(f); }
    template <class F>
    void forEachRun(F f) const { rows_.forEachRun(f); }
    int runRows() const { return rows_.runRows(); }
    void foldRows(int first, int last) { rows_.fold(first, last); }
    // Reads the unread rows among first..last.
    void readRows(int first, int last) const;
    // The source holds fewer (or more) rows than counted.
    void dropPending(int count);
    void addPending(int count);

    // Rows 1..last hold nothing but cell contents and changed marks: no
    // format, height, hidden state or record of their own (and the grid
    // reads no data source).
    bool plainRows(int last) const;
    // Clears the row headers' own texts and the changed marks of rows 1..last.
    void clearRowMarks(int last);

    // Tell the views that cells (or headers) changed; nothing is redrawn
    // while drawing is off, and everything is when it comes back on.
    void cellsChanged(int col1, int row1, int col2, int row2);
    bool redraw() const { return redraw_; }
    void setRedraw(bool on);
    // While changes are held, the cells changed are gathered and told once,
    // as one block, when the last hold ends: the views then redo their
    // layout once for rows filled by the program's handlers.
    void holdChanges() { ++held_; }
    void releaseChanges();

private:
    void count();
    // Row r lies in a run and, once read, would hold nothing in its header
    // cell: a record fills columns 1 on, and no handler completes the rows
    // read. Its header is then told without making and reading the row.
    bool plainRowHeader(int r) const;

    mutable GridRows rows_;
    GridRow header_;
    std::vector<GridColumn> columns_;
    CellFormat sheet_;
    int maxRows_ = 0;
    int pending_ = 0;
    std::function<void(int)> fetcher_;
    std::function<void(int)> loader_;
    std::function<int()> counter_;
    bool counted_ = true;
    bool fetching_ = false;
    mutable bool loading_ = false;
    bool protect_ = true;
    bool redraw_ = true;
    bool dirty_ = false;
    int held_ = 0;
    bool heldAny_ = false;
    int heldCol1_ = 0, heldRow1_ = 0, heldCol2_ = 0, heldRow2_ = 0;
    bool dirtyColHeaders_ = false, dirtyRowHeaders_ = false;  // header cells changed while drawing was off
    QFont baseFont_;
};

// Holds a model's changes for the life of the object.
class HeldChanges {
public:
    explicit HeldChanges(GridModel& model) : model_(model) { model_.holdChanges(); }
    ~HeldChanges() { model_.releaseChanges(); }
    HeldChanges(const HeldChanges&) = delete;
    HeldChanges& operator=(const HeldChanges&) = delete;

private:
    GridModel& model_;
};

QString columnLetters(int col);  // 1 "A", 27 "AA"

}  // namespace ui
