#include "GridBinding.h"

#include "DataControl.h"
#include "Grid.h"
#include "GridModel.h"
#include "GridView.h"

#include "platform/db/Error.h"

#include <QEvent>
#include <QHeaderView>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace ui {

namespace {

constexpr int FetchAtLeast = 32;  // records read at a time, beyond the rows asked for
// Rows asked for further than this below the stored ones pass over the
// records in between; the last FetchAtLeast of them are read.
constexpr int PassOverFrom = 512;
// Unread rows read at a time when one of them is looked at.
constexpr int LoadRun = 64;
// Read rows kept around the row looked at; past twice as many, the others are dropped.
constexpr int KeptReadRows = 1024;

}  // namespace

GridBinding::GridBinding(Grid& grid, DataControl* source) : QObject(&grid), grid_(grid), source_(source) {
    connect(source, &DataControl::refreshed, this, &GridBinding::rebind);
    connect(source, &DataControl::recordWritten, this, &GridBinding::reloadRecord);
    grid_.model().setFetcher([this](int upto) { fetch(upto); });
    grid_.model().setLoader([this](int r) { load(r); });
    grid_.model().setCounter([this] { return recordsToCome(); });
    grid_.model().setRunOpener([this](const RowRun& run, const db::Bookmark& before, int skip, int count) {
        return openRun(run, before, skip, count);
    });
    grid_.installEventFilter(this);
    askForAScreen();
}

bool GridBinding::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &grid_ && event->type() == QEvent::Resize) askForAScreen();
    return QObject::eventFilter(watched, event);
}

void GridBinding::askForAScreen() {
    if (!source_) return;
    const int rowHeight = std::max(1, grid_.view()->verticalHeader()->defaultSectionSize());
    source_->wantFirstRows(grid_.height() / rowHeight + 2);
}

GridBinding::~GridBinding() {
    grid_.model().setFetcher({});
    grid_.model().setLoader({});
    grid_.model().setCounter({});
    grid_.model().setRunOpener({});
}

QStringList GridBinding::fields() const {
    QStringList out;
    for (int c = 1; c <= grid_.maxCols(); ++c) out.append(grid_.dataField(c));
    return out;
}

void GridBinding::rebind() {
    GridModel& model = grid_.model();
    known_.clear();
    readRows_ = 0;
    addedHere_ = false;
    deletions_.clear();
    next_ = {};
    done_ = true;
    db::Recordset* rs = source_ ? source_->recordset() : nullptr;
    if (!rs) {
        model.resetForSource(0);
        grid_.syncView();
        return;
    }
    // Without columns of its own, the grid shows every field under its name.
    bool anyField = false;
    for (int c = 1; c <= grid_.maxCols(); ++c) anyField = anyField || !grid_.dataField(c).isEmpty();
    if (!anyField) {
        grid_.setMaxCols(rs->fieldCount());
        for (int c = 1; c <= rs->fieldCount(); ++c) {
            grid_.setDataField(c, rs->fieldName(c - 1));
            if (!model.cellData(c, 0).isValid()) model.setCellData(c, 0, rs->fieldName(c - 1));
        }
    }
    // A set that can pass over records tells from its first ones whether
    // more follow: a long list then shows its first screen without a count
    // of its records, which may take a walk through the whole table. The
    // records looked for are those the set read when it opened: with no
    // more than that, they are counted at once; beyond, the rows to come
    // are counted only when the program asks for MaxRows.
    const int firstLook = source_->firstRows() - 1;
    const bool limited = grid_.virtualMode() && grid_.virtualMaxRows() >= 0;
    long long total = -1;
    int ahead = -1;  // records known to come, when they are not counted
    if (rs->canSkipRows()) {
        try {
            const std::vector<db::Bookmark> first = source_->recordBookmarks({}, firstLook + 1);
            if (int(first.size()) <= firstLook) total = int(first.size());
            else ahead = int(first.size());
        } catch (const db::Error&) {
            // Counted below.
        }
    }
    if (ahead >= 0 && limited && ahead >= grid_.virtualMaxRows()) ahead = -1, total = grid_.virtualMaxRows();
    // A set that read all its records with its first ones knows their number.
    if (ahead < 0 && total < 0) total = rs->rowsIfAllRead();
    if (ahead < 0 && total < 0) {
        total = 0;
        try {
            total = source_->countRecords();
        } catch (const db::Error& e) {
            source_->reportError(e);
        }
    }
    if (limited) total = std::min<long long>(total, grid_.virtualMaxRows());
    done_ = false;
    if (ahead >= 0)
        model.resetForSource(ahead, false);
    else
        model.resetForSource(int(std::min<long long>(total, std::numeric_limits<int>::max())));
    grid_.syncView();
    int col = grid_.activeCol();
    for (int c = 1; c <= grid_.maxCols() && grid_.colHidden(col); ++c) col = c;
    if (model.rowCount() > 0 && model.maxCols() > 0) grid_.setActiveCell(col, 1);
}

int GridBinding::recordsToCome() {
    if (done_ || !source_ || !source_->recordset()) return -1;
    long long total = 0;
    try {
        total = source_->countRecords();
    } catch (const db::Error& e) {
        source_->reportError(e);
        return -1;
    }
    if (grid_.virtualMode() && grid_.virtualMaxRows() >= 0) total = std::min<long long>(total, grid_.virtualMaxRows());
    // The records shown in a row already (read, passed over or added here) are not to come.
    GridModel& model = grid_.model();
    long long shown = model.runRows();
    model.forEachHeldRow([&shown](int, const GridRow& row) {
        if (row.bookmark.valid) ++shown;
    });
    return int(std::clamp<long long>(total - shown, 0, std::numeric_limits<int>::max()));
}

void GridBinding::makeRoom(int count) {
    GridModel& model = grid_.model();
    if (!model.counted() && model.pendingRows() < count) model.addPending(count - model.pendingRows());
}

void GridBinding::ended() {
    done_ = true;
    GridModel& model = grid_.model();
    model.dropPending(model.pendingRows());
    model.setCounted();
}

void GridBinding::moreToCome() {
    GridModel& model = grid_.model();
    if (!model.counted() && model.pendingRows() == 0) model.addPending(1);
}

bool GridBinding::roomForOneMore() {
    GridModel& model = grid_.model();
    if (model.pendingRows() > 0) return true;
    const bool limited = grid_.virtualMode() && grid_.virtualMaxRows() >= 0;
    if (limited && model.storedRows() >= grid_.virtualMaxRows()) return false;
    model.addPending(1);  // more records than were counted
    return true;
}

void GridBinding::fill(GridRow& row, const std::vector<db::Value>& values, const QStringList& names) {
    for (int c = 1; c <= int(names.size()); ++c)
        if (!names[c - 1].isEmpty()) row.cell(c).data = cells::fromField(values[c - 1]);
    row.unread = false;
    ++readRows_;
}

void GridBinding::forgetFarRows(int r) {
    if (readRows_ <= 2 * KeptReadRows) return;
    GridModel& model = grid_.model();
    readRows_ = 0;
    model.forEachHeldRow([this, r](int i, GridRow& row) {
        if (row.unread) return;
        const bool asRead = row.refillable && row.bookmark.valid && !row.hidden && row.height < 0 && !row.anyChanged();
        if (!asRead || std::abs(i - r) <= KeptReadRows / 2) {
            ++readRows_;
            return;
        }
        std::vector<GridCell>().swap(row.cells);
        row.format.reset();
        row.refillable = false;
        row.unread = true;
    });
    // Rows dropped so far from r hold only their bookmark: kept as runs
    // again, unless the grid added records, which only known_ tells apart,
    // or the set cannot tell a run's records again from its first one (a
    // grouped or computed query): such rows stay rows with their bookmark.
    const db::Recordset* rs = source_ ? source_->recordset() : nullptr;
    if (!addedHere_ && rs && rs->canSkipRows()) model.foldRows(r - KeptReadRows / 2, r + KeptReadRows / 2);
}

bool GridBinding::passOverAsRun(int count) {
    std::vector<db::Bookmark> first, after;
    try {
        first = next_.valid ? std::vector<db::Bookmark>{next_} : source_->recordBookmarks({}, 1);
        after = source_->recordBookmarks(first.empty() ? db::Bookmark{} : first.front(), 1, count);
    } catch (const db::Error&) {
        return false;
    }
    if (first.empty() || after.empty()) return false;  // the records end within: passed over one by one
    GridModel& model = grid_.model();
    makeRoom(count);
    if (model.pendingRows() < count) model.addPending(count - model.pendingRows());  // more records than counted
    model.appendRun({count, first.front(), after.front()});
    next_ = after.front();
    moreToCome();
    return true;
}

GridRows::Opened GridBinding::openRun(const RowRun& run, const db::Bookmark& before, int skip, int count) {
    GridRows::Opened out;
    // Asked of the record set itself: a pending edit of its current record
    // does not change which records follow each other.
    db::Recordset* rs = source_ ? source_->recordset() : nullptr;
    if (!rs || !rs->canSkipRows() || !run.first.valid) return out;
    try {
        // The record after the run is still as far from its first one: the
        // run's records are where they were.
        std::vector<db::Bookmark> check;
        if (run.next.valid) check = rs->bookmarksFrom(run.first, 1, run.count);
        if (!run.next.valid || (check.size() == 1 && check.front() == run.next)) {
            out.marks = rs->bookmarksFrom(run.first, count + 1, skip);
            return out;
        }
    } catch (const db::Error&) {
        // The run's first record is gone.
    }
    // Records of the run were deleted meanwhile: its rows take the records
    // from its first one (or from the one after the row above it) up to the
    // record after it, and the rows left over stay blank, as rows whose
    // record was deleted.
    out.whole = true;
    std::vector<db::Bookmark> marks;
    try {
        marks = rs->bookmarksFrom(run.first, run.count);
    } catch (const db::Error&) {
        try {
            if (before.valid) marks = rs->bookmarksFrom(before, run.count, 1);
        } catch (const db::Error&) {
            // Nothing left to start from: the rows stay blank.
        }
    }
    for (const db::Bookmark& mark : marks) {
        if (run.next.valid && mark == run.next) break;
        out.marks.push_back(mark);
    }
    return out;
}

void GridBinding::knowRunRecords() {
    db::Recordset* rs = source_ ? source_->recordset() : nullptr;
    if (!rs) return;
    grid_.model().forEachRun([this, rs](int, const RowRun& run) {
        try {
            for (const db::Bookmark& mark : rs->bookmarksFrom(run.first, run.count)) known_.insert(mark.id);
        } catch (const db::Error&) {
            // Its first record is gone: its rows show no record.
        }
    });
}

bool GridBinding::passOver(int count) {
    if (!addedHere_ && passOverAsRun(count)) return true;
    GridModel& model = grid_.model();
    std::vector<db::Bookmark> marks;
    try {
        marks = source_->recordBookmarks(next_, count + 1);
    } catch (const db::Error&) {
        return false;  // the next record is gone: read from the first one again
    }
    if (marks.empty()) return false;
    // The mark past the rows passed over is the next record to read.
    const bool more = int(marks.size()) > count;
    if (more) {
        next_ = marks.back();
        marks.pop_back();
    }
    makeRoom(int(marks.size()));
    model.reserveRows(model.storedRows() + model.pendingRows());
    for (const db::Bookmark& mark : marks) {
        if (!known_.insert(mark.id)) continue;
        if (!roomForOneMore()) {
            next_ = {};
            break;
        }
        GridRow row;
        row.bookmark = mark;
        row.unread = true;
        model.appendFetched(std::move(row));
    }
    if (!more || !next_.valid) ended();
    else moreToCome();
    return true;
}

void GridBinding::fetch(int upto) {
    GridModel& model = grid_.model();
    if (done_ || !source_ || !source_->recordset()) {
        ended();
        return;
    }
    if (source_->editMode() == db::EditMode::Editing) return;  // read once the edit is over
    const bool limited = grid_.virtualMode() && grid_.virtualMaxRows() >= 0;
    if (!limited && upto - model.storedRows() > PassOverFrom && passOver(upto - model.storedRows() - FetchAtLeast) &&
        done_)
        return;
    const int first = model.storedRows() + 1;
    // The first read of a source takes the rows asked for (the first screen
    // when painting asks); later ones a batch more, for the rows scrolled to.
    const int want = std::max(upto - model.storedRows(), 0) + (first == 1 ? 0 : FetchAtLeast);
    const QStringList names = fields();
    std::vector<DataControl::Record> records;
    db::Bookmark next;
    try {
        try {
            records = source_->readRecords(next_, want, names, &next);
        } catch (const db::Error& e) {
            if (e.number() != db::err::RecordDeleted) throw;
            // The next record was deleted through the data control: go on
            // from the record of the last row here, or else read again from
            // the first one, passing over the rows already here.
            db::Bookmark last;
            for (int r = model.storedRows(); r >= 1 && !last.valid; --r) last = model.peekRow(r)->bookmark;
            bool read = false;
            if (last.valid) {
                try {
                    records = source_->readRecords(last, want + 1, names, &next);
                    read = true;
                } catch (const db::Error& again) {
                    if (again.number() != db::err::RecordDeleted) throw;
                }
            }
            if (!read) {
                knowRunRecords();
                records = source_->readRecords({}, model.storedRows() + want, names, &next);
            }
        }
    } catch (const db::Error& e) {
        source_->reportError(e);
        ended();
        return;
    }
    makeRoom(int(records.size()));
    for (DataControl::Record& record : records) {
        if (!known_.insert(record.bookmark.id)) continue;
        if (!roomForOneMore()) {
            next = {};  // as many rows as the grid may show
            break;
        }
        GridRow row;
        row.bookmark = record.bookmark;
        fill(row, record.values, names);
        model.appendFetched(std::move(row));
    }
    next_ = next;
    if (!next_.valid) ended();  // perhaps fewer records than were counted
    else moreToCome();
    const int last = model.storedRows();
    {
        // What the fill handlers change is told with the rows read, at once.
        HeldChanges held(model);
        for (int r = first; r <= last; ++r) emit grid_.dataFill(r);
        for (int r = first; r <= last; ++r) model.peekRow(r)->refillable = true;
        if (last >= first) model.cellsChanged(0, first, grid_.maxCols(), last);
    }
    forgetFarRows(last);
}

void GridBinding::load(int r) {
    GridModel& model = grid_.model();
    if (!source_) return;
    // The unread rows from r on whose records follow each other in the set;
    // when fewer than a block follow, the unread rows just above r too, so
    // that rows looked at from the bottom up (as the view measures its row
    // headers from the last one) are read a block at a time as well.
    std::vector<int> run;
    for (int i = r; i <= model.storedRows() && int(run.size()) < LoadRun; ++i) {
        const GridRow* row = model.peekRow(i);
        if (!row->unread) break;
        run.push_back(i);
    }
    if (run.empty() || source_->editMode() == db::EditMode::Editing) return;
    int above = 0;
    for (int i = r - 1; i >= 1 && int(run.size()) + above < LoadRun; --i, ++above) {
        const GridRow* row = model.peekRow(i);
        if (!row->unread || !row->bookmark.valid) break;
    }
    for (int i = r - 1; i >= r - above; --i) run.insert(run.begin(), i);
    const QStringList names = fields();
    std::vector<DataControl::Record> records;
    try {
        records = source_->readRecords(model.peekRow(run.front())->bookmark, int(run.size()), names, nullptr);
    } catch (const db::Error&) {
        // The first record is gone: each row is read on its own below.
    }
    for (size_t k = 0; k < run.size(); ++k) {
        GridRow* row = model.peekRow(run[k]);
        if (k < records.size() && records[k].bookmark == row->bookmark) {
            fill(*row, records[k].values, names);
            continue;
        }
        std::vector<db::Value> values;
        try {
            values = source_->readRecord(row->bookmark, names);
        } catch (const db::Error&) {
            // Deleted meanwhile: the row stays blank.
        }
        values.resize(names.size(), db::Null);
        fill(*row, values, names);
    }
    {
        HeldChanges held(model);
        for (int i : run) emit grid_.dataFill(i);
        for (int i : run) model.peekRow(i)->refillable = true;
    }
    forgetFarRows(r);
}

bool GridBinding::writeRow(int r) {
    GridRow* row = grid_.model().row(r);
    db::Recordset* rs = source_ ? source_->recordset() : nullptr;
    if (!row || !rs || !row->anyChanged()) return true;
    std::vector<std::pair<QString, db::Value>> values;
    bool anyData = false;
    for (int c = 1; c <= grid_.maxCols(); ++c) {
        const QString field = grid_.dataField(c);
        const GridCell* cell = row->find(c);
        if (field.isEmpty() || !cell) continue;
        const bool filled = cell->data.isValid() && !cell->data.toString().isEmpty();
        anyData = anyData || filled;
        if (!cell->changed && (row->bookmark.valid || !filled)) continue;
        const int index = rs->fieldIndex(field);
        if (index < 0) continue;
        values.emplace_back(field, cells::toField(cell->data, rs->fieldType(index)));
    }
    if (values.empty() || (!row->bookmark.valid && !anyData)) {
        row->clearChanged();  // only cells of no field were changed
        return true;
    }
    db::Bookmark written;
    writing_ = true;
    try {
        written = source_->writeRecord(row->bookmark, values);
    } catch (const db::Error& e) {
        writing_ = false;
        source_->reportError(e);
        return false;
    }
    writing_ = false;
    row = grid_.model().row(r);
    addedHere_ = addedHere_ || !row->bookmark.valid;
    known_.insert(written.id);
    row->bookmark = written;
    row->clearChanged();
    return true;
}

void GridBinding::rowLeft(int row) { writeRow(row); }

int GridBinding::beforeDelete(int row, int count) {
    grid_.model().ensureStored(row + count - 1);
    for (int i = 0; i < count; ++i) {
        const GridRow* r = grid_.model().peekRow(row + i);
        if (!r || !r->bookmark.valid) continue;
        if (!grid_.autoSave()) {
            deletions_.push_back(r->bookmark);
            continue;
        }
        writing_ = true;
        try {
            source_->deleteRecordAt(r->bookmark);
        } catch (const db::Error& e) {
            writing_ = false;
            source_->reportError(e);
            return i;
        }
        writing_ = false;
    }
    return count;
}

bool GridBinding::saveAll() {
    if (!source_) return true;
    while (!deletions_.empty()) {
        writing_ = true;
        try {
            source_->deleteRecordAt(deletions_.front());
        } catch (const db::Error& e) {
            writing_ = false;
            if (e.number() != db::err::RecordDeleted) {
                source_->reportError(e);
                return false;
            }
        }
        writing_ = false;
        deletions_.erase(deletions_.begin());
    }
    std::vector<int> changed;
    grid_.model().forEachHeldRow([&changed](int r, const GridRow& row) {
        if (row.anyChanged()) changed.push_back(r);
    });
    bool ok = true;
    for (int r : changed) ok = writeRow(r) && ok;
    return ok;
}

void GridBinding::reloadRecord(const db::Bookmark& bookmark) {
    if (writing_ || !source_) return;
    // Rows of runs are read as they are when they are visited.
    GridModel& model = grid_.model();
    int shown = 0;
    model.forEachHeldRow([&](int r, const GridRow& row) {
        if (shown == 0 && row.bookmark.valid && row.bookmark == bookmark) shown = r;
    });
    if (shown == 0) return;
    const GridRow* row = model.peekRow(shown);
    if (row->unread) return;  // read as it is now when it is looked at
    const QStringList names = fields();
    std::vector<db::Value> values;
    try {
        values = source_->readRecord(bookmark, names);
    } catch (const db::Error&) {
        return;  // deleted: the row stays as it was shown
    }
    if (values.empty()) return;
    GridRow* stored = model.row(shown);
    for (int c = 1; c <= int(names.size()); ++c) {
        if (names[c - 1].isEmpty()) continue;
        GridCell& cell = stored->cell(c);
        cell.data = cells::fromField(values[c - 1]);
        cell.changed = false;
    }
    emit grid_.dataFill(shown);
    model.cellsChanged(0, shown, grid_.maxCols(), shown);
}

}  // namespace ui
