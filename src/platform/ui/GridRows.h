#pragma once
// The stored rows of a grid's sheet, from row 1 on.
//
// Most rows are held as row objects. A bound grid asked for a row far below
// the rows it holds passes over the records in between; it holds them as a
// run: how many rows, the bookmark of the run's first record and of the
// record after it. The rows of a run are made (unread rows, each with its
// record's bookmark) only when one of them is visited, a block of rows
// around it at a time; the rest of the run stays a run. A grid placed far
// down a long list so makes and walks only the rows it shows or visits.

#include "GridCells.h"

#include "platform/db/Recordset.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

struct GridCell {
    QVariant data;
    std::unique_ptr<CellFormat> format;
    bool changed = false;  // altered since the row was read from, or written to, its record
};

struct GridRow {
    std::vector<GridCell> cells;  // by column, 0 the row header; shorter when the last ones are untouched
    std::unique_ptr<CellFormat> format;
    bool hidden = false;
    double height = -1;     // points; below 0 the grid's default
    db::Bookmark bookmark;  // the record it shows, in a bound grid
    bool unread = false;    // the record's fields are not read yet
    // It holds only what its record and the grid's dataFill gave it: it may
    // be dropped to unread and read again.
    bool refillable = false;

    GridCell& cell(int col);
    const GridCell* find(int col) const;
    bool anyChanged() const;
    void clearChanged();
};

// Records passed over: `count` rows, the first showing record `first`.
struct RowRun {
    int count = 0;
    db::Bookmark first;
    db::Bookmark next;  // the record after the run (not valid: the run ended the records)
};

class GridRows {
public:
    // The bookmarks of `count` records of a run from its `skip`th on, and of
    // the record after them when there is one. When the run no longer
    // matches its records (some were deleted meanwhile), the bookmarks of
    // the whole run are given instead (`whole`), not valid for rows whose
    // record cannot be told. `before` is the bookmark of the row above the
    // run, when that row is held.
    struct Opened {
        std::vector<db::Bookmark> marks;
        bool whole = false;
    };
    using Opener = std::function<Opened(const RowRun& run, const db::Bookmark& before, int skip, int count)>;
    void setOpener(Opener opener) { opener_ = std::move(opener); }

    int size() const { return size_; }
    // Row r (1 to size()), made first when it lies in a run.
    GridRow& at(int r);
    // Row r when it is held as a row object, else nullptr.
    GridRow* held(int r);
    bool inRun(int r) const { return r >= 1 && r <= size_ && segments_[size_t(segmentOf(r))].isRun(); }

    void push_back(GridRow&& row);
    void appendRun(const RowRun& run);
    // Grows with blank rows, or drops the last rows.
    void resize(int size);
    // `count` blank rows put before row r (r up to size() + 1).
    void insert(int r, int count);
    void erase(int r, int count);
    // Rows first..last held one after the other (made first when needed):
    // the first of them, the others following it in memory.
    GridRow* stretch(int first, int last);
    void clear();
    void reserve(int count);
    // Stretches of rows outside first..last that hold only their record's
    // bookmark (not read, nothing of their own), among rows that follow
    // their records' order, become runs again: a grid visiting a long list
    // keeps row objects for the rows around the one it works on only. The
    // rows held may move in memory.
    void fold(int first, int last);

    // The rows held as objects, with their row numbers.
    template <class F>
    void forEachHeld(F f) {
        for (Segment& p : segments_)
            if (!p.isRun())
                for (int i = 0; i < int(p.rows.size()); ++i) f(p.first + i, p.rows[size_t(i)]);
    }
    template <class F>
    void forEachRun(F f) const {
        for (const Segment& p : segments_)
            if (p.isRun()) f(p.first, p.run);
    }
    int runRows() const;

private:
    struct Segment {
        int first = 1;  // its first row
        std::vector<GridRow> rows;
        RowRun run;  // count > 0: a run, no rows
        // Its rows show records that follow each other (made from a run, or
        // read one after the other); not so once rows were put in, taken
        // out or moved among them.
        bool inOrder = true;
        bool isRun() const { return run.count > 0; }
        int size() const { return isRun() ? run.count : int(rows.size()); }
    };
    int segmentOf(int r) const;  // the segment holding row r (1 to size())
    void renumber(size_t from);
    // Makes the rows of the run segment `p` around row r; the segment index of row r then.
    size_t open(size_t p, int r);
    // Row r held in a segment of its own or one of rows, split off a run when needed: the segment's index.
    size_t splitAt(int r);

    std::vector<Segment> segments_;
    int size_ = 0;
    Opener opener_;
};

}  // namespace ui
