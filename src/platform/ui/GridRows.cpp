/*
 * Keeps the rows of a grid as an ordered list of segments, each holding either row objects or a
 * run, which stands for many records by a count, the bookmark of its first record and that of the
 * record after it. A row is found by a binary search on the segments' first row numbers, so these
 * must follow one another without gaps. Reaching a row inside a run has its bookmarks fetched
 * through the opener and replaces part or all of the run with row objects; folding turns long
 * stretches of untouched rows back into runs. Adding or joining rows may move row objects, so
 * pointers to them should not be kept across such calls.
 */
#include "GridRows.h"

#include <algorithm>
#include <iterator>

namespace ui {

namespace {

constexpr int OpenBlock = 64;  // rows of a run made at a time, as a run of rows is read at a time

GridRow rowOf(const db::Bookmark& mark) {
    GridRow row;
    row.bookmark = mark;
    row.unread = mark.valid;  // a record that cannot be told gives a blank row
    return row;
}

}  // namespace

// ---- A row ---------------------------------------------------------------------------

GridCell& GridRow::cell(int col) {
    // Cells are made as far as the column asked for: cell(5) on an empty row makes cells 0 to 5.
    // That may move the cells already there, so an earlier reference can dangle; find looks
    // without making any.
    if (col >= int(cells.size())) cells.resize(col + 1);
    return cells[col];
}

const GridCell* GridRow::find(int col) const { return col >= 0 && col < int(cells.size()) ? &cells[col] : nullptr; }

bool GridRow::anyChanged() const {
    return std::any_of(cells.begin(), cells.end(), [](const GridCell& c) { return c.changed; });
}

void GridRow::clearChanged() {
    for (GridCell& c : cells) c.changed = false;
}

// ---- The rows ------------------------------------------------------------------------

int GridRows::segmentOf(int r) const {
    // The first segment starting after r is found, and the one before it holds r. With segments
    // starting at 1, 65 and 200, row 70 gives index 1. A row past the end gives the last segment,
    // so callers check the range themselves.
    const auto it = std::upper_bound(segments_.begin(), segments_.end(), r,
                                     [](int row, const Segment& s) { return row < s.first; });
    return int(it - segments_.begin()) - 1;
}

void GridRows::renumber(size_t from) {
    for (size_t i = std::max<size_t>(from, 1); i < segments_.size(); ++i)
        segments_[i].first = segments_[i - 1].first + segments_[i - 1].size();
    if (!segments_.empty()) segments_.front().first = 1;
}

// Replaces the run at p with row objects and returns the index of the segment holding them. A
// negative r opens the whole run; otherwise just the block around r is opened and the rest stays
// as runs above and below.
size_t GridRows::open(size_t p, int r) {
    // Copied, because the segment is erased further down while these values are still needed.
    const RowRun run = segments_[p].run;
    const int first = segments_[p].first;
    // The block of the run holding row r, blocks counted from the run's first row.
    const int lo = r < 0 ? 0 : (r - first) / OpenBlock * OpenBlock;
    const int n = r < 0 ? run.count : std::min(OpenBlock, run.count - lo);
    db::Bookmark before;
    if (p > 0 && !segments_[p - 1].isRun() && !segments_[p - 1].rows.empty())
        before = segments_[p - 1].rows.back().bookmark;
    Opened opened = opener_ ? opener_(run, before, lo, n) : Opened{};
    std::vector<Segment> segments;
    // The opener may answer for the whole run even when asked for a block; its marks then count
    // from the run's first row instead of from lo.
    if (opened.whole || (lo == 0 && n == run.count)) {
        Segment all;
        all.rows.reserve(size_t(run.count));
        for (int i = 0; i < run.count; ++i)
            all.rows.push_back(rowOf(i < int(opened.marks.size()) ? opened.marks[size_t(i)] : db::Bookmark{}));
        segments.push_back(std::move(all));
    } else {
        // Marks count from the block's first row, so mark(n) is the record after the block: it
        // starts the run below, as mark(0) ends the run above. A missing mark comes back as an
        // empty bookmark.
        const auto mark = [&](int i) {
            return i < int(opened.marks.size()) ? opened.marks[size_t(i)] : db::Bookmark{};
        };
        if (lo > 0) {
            Segment above;
            above.run = {lo, run.first, mark(0)};
            segments.push_back(std::move(above));
        }
        Segment block;
        block.rows.reserve(size_t(n));
        for (int i = 0; i < n; ++i) block.rows.push_back(rowOf(mark(i)));
        segments.push_back(std::move(block));
        if (const int rest = run.count - lo - n; rest > 0) {
            Segment below;
            below.run = {rest, mark(n), run.next};
            segments.push_back(std::move(below));
        }
    }
    // A run left above pushes the opened block one place further.
    const size_t made = p + (lo > 0 && !opened.whole ? 1 : 0);
    segments_.erase(segments_.begin() + std::ptrdiff_t(p));
    segments_.insert(segments_.begin() + std::ptrdiff_t(p), std::make_move_iterator(segments.begin()),
                     std::make_move_iterator(segments.end()));
    segments_[p].first = first;
    renumber(p + 1);
    return made;
}

// The row must be between 1 and size_. Opening a run can shift the segment's index, so p is taken
// again from open.
GridRow& GridRows::at(int r) {
    size_t p = size_t(segmentOf(r));
    if (segments_[p].isRun()) p = open(p, r);
    Segment& segment = segments_[p];
    return segment.rows[size_t(r - segment.first)];
}

// Unlike at, this never opens a run: a row inside one gives nullptr, as does a row out of range.
GridRow* GridRows::held(int r) {
    if (r < 1 || r > size_) return nullptr;
    Segment& segment = segments_[size_t(segmentOf(r))];
    return segment.isRun() ? nullptr : &segment.rows[size_t(r - segment.first)];
}

void GridRows::push_back(GridRow&& row) {
    // A run cannot take row objects, so a row added after one starts a new segment.
    if (segments_.empty() || segments_.back().isRun()) {
        Segment segment;
        segment.first = size_ + 1;
        segments_.push_back(std::move(segment));
    }
    segments_.back().rows.push_back(std::move(row));
    ++size_;
}

void GridRows::appendRun(const RowRun& run) {
    if (run.count <= 0) return;
    Segment segment;
    segment.first = size_ + 1;
    segment.run = run;
    segments_.push_back(std::move(segment));
    size_ += run.count;
}

void GridRows::resize(int size) {
    size = std::max(size, 0);
    if (size > size_) {
        if (segments_.empty() || segments_.back().isRun()) {
            Segment segment;
            segment.first = size_ + 1;
            segments_.push_back(std::move(segment));
        }
        Segment& last = segments_.back();
        last.rows.resize(last.rows.size() + size_t(size - size_));
    } else if (size < size_) {
        if (size == 0) return clear();
        // Cuts inside the segment holding the last row kept: a run starting at row 101, with a new
        // size of 150, keeps 50 rows.
        const int p = segmentOf(size);
        segments_.erase(segments_.begin() + p + 1, segments_.end());
        Segment& last = segments_.back();
        const int keep = size - last.first + 1;
        if (last.isRun()) {
            if (keep < last.run.count) last.run.next = {};  // the record after it is not known
            last.run.count = keep;
        } else {
            last.rows.resize(size_t(keep));
        }
    }
    size_ = size;
}

void GridRows::insert(int r, int count) {
    if (count <= 0) return;
    // Past the end, the blank rows simply follow the last stored row, whatever r was.
    if (r > size_) return resize(size_ + count);
    at(r);  // row r held: the blank rows go into its segment
    Segment& segment = segments_[size_t(segmentOf(r))];
    std::vector<GridRow> blank(static_cast<size_t>(count));
    // The rows no longer match consecutive records, and fold must not describe them as a run.
    segment.inOrder = false;
    segment.rows.insert(segment.rows.begin() + (r - segment.first), std::make_move_iterator(blank.begin()),
                      std::make_move_iterator(blank.end()));
    size_ += count;
    renumber(size_t(segmentOf(r)) + 1);
}

void GridRows::erase(int r, int count) {
    // Limited to the rows there are: with 10 rows, erasing 5 from row 8 removes 3.
    count = std::min(count, size_ - r + 1);
    if (r < 1 || count <= 0) return;
    GridRow* from = stretch(r, r + count - 1);
    const size_t a = size_t(segmentOf(r));
    Segment& segment = segments_[a];
    const auto begin = segment.rows.begin() + (from - segment.rows.data());
    segment.rows.erase(begin, begin + count);
    segment.inOrder = false;
    size_ -= count;
    if (segment.rows.empty()) segments_.erase(segments_.begin() + std::ptrdiff_t(a));
    renumber(a);
}

// Returns a pointer through which first to last can be walked as one array. Row numbers do not
// change, so nothing is renumbered. Runs touched by the range are opened whole, even where they
// reach beyond it.
GridRow* GridRows::stretch(int first, int last) {
    // The runs among the rows made whole, then their segments joined into one.
    for (int r = first; r <= last;) {
        size_t p = size_t(segmentOf(r));
        if (segments_[p].isRun()) p = open(p, -1);
        r = segments_[p].first + segments_[p].size();
    }
    const size_t a = size_t(segmentOf(first)), b = size_t(segmentOf(last));
    Segment& into = segments_[a];
    for (size_t k = a + 1; k <= b; ++k)
        into.rows.insert(into.rows.end(), std::make_move_iterator(segments_[k].rows.begin()),
                         std::make_move_iterator(segments_[k].rows.end()));
    segments_.erase(segments_.begin() + std::ptrdiff_t(a + 1), segments_.begin() + std::ptrdiff_t(b + 1));
    into.inOrder = false;  // its rows may now be moved or sorted
    return &segments_[a].rows[size_t(first - segments_[a].first)];
}

// Rows first to last stay as objects, and so does a row with cells, a format, a height or a hidden
// state, since a run could not keep these. In a segment of rows 1 to 300 with 100 to 130 kept,
// plain rows 1 to 99 and 131 to 300 become two runs around the kept ones.
void GridRows::fold(int first, int last) {
    const auto plain = [](const GridRow& r) {
        return r.unread && r.bookmark.valid && r.cells.empty() && !r.format && !r.hidden && r.height < 0;
    };
    std::vector<Segment> out;
    out.reserve(segments_.size());
    const auto add = [&out](Segment&& p) {
        Segment* before = out.empty() ? nullptr : &out.back();
        // Two runs are joined only when the first is known to end right where the second begins;
        // an unknown next record keeps them apart.
        if (before && before->isRun() && p.isRun() && before->run.next.valid && before->run.next == p.run.first) {
            before->run.count += p.run.count;
            before->run.next = p.run.next;
        } else {
            out.push_back(std::move(p));
        }
    };
    const auto rowsOf = [](Segment& p, int from, int to) {
        Segment d;
        d.first = p.first + from;
        d.rows.assign(std::make_move_iterator(p.rows.begin() + from), std::make_move_iterator(p.rows.begin() + to));
        return d;
    };
    for (size_t i = 0; i < segments_.size(); ++i) {
        Segment& p = segments_[i];
        const int n = p.isRun() ? 0 : int(p.rows.size());
        // Stretches of such rows, a block long at least, out of first..last.
        std::vector<std::pair<int, int>> stretches;
        const auto foldable = [&](int k) {
            const int r = p.first + k;
            return (r < first || r > last) && plain(p.rows[size_t(k)]);
        };
        for (int k = 0; p.inOrder && k < n;) {
            if (!foldable(k)) {
                ++k;
                continue;
            }
            int end = k;
            while (end < n && foldable(end)) ++end;
            if (end - k >= OpenBlock) stretches.emplace_back(k, end);
            k = end;
        }
        if (stretches.empty()) {
            add(std::move(p));
            continue;
        }
        // The record after the segment, when the next segment tells it.
        db::Bookmark after;
        if (i + 1 < segments_.size()) {
            const Segment& next = segments_[i + 1];
            if (next.isRun()) after = next.run.first;
            else if (next.inOrder && !next.rows.empty()) after = next.rows.front().bookmark;
        }
        int done = 0;
        for (const auto& [from, to] : stretches) {
            if (from > done) add(rowsOf(p, done, from));
            Segment run;
            run.first = p.first + from;
            // The bookmarks are still in place here: rowsOf has moved only the rows before this
            // stretch.
            run.run = {to - from, p.rows[size_t(from)].bookmark, to < n ? p.rows[size_t(to)].bookmark : after};
            add(std::move(run));
            done = to;
        }
        if (done < n) add(rowsOf(p, done, n));
    }
    segments_ = std::move(out);
}

void GridRows::clear() {
    std::vector<Segment>().swap(segments_);  // the room a long list took goes back too
    size_ = 0;
}

void GridRows::reserve(int count) {
    // The count is the total wanted, not the number to add: with 100 rows, 40 of them in the last
    // segment, reserve(500) makes room for 440 there.
    if (segments_.empty() || segments_.back().isRun() || count <= size_) return;
    Segment& last = segments_.back();
    last.rows.reserve(last.rows.size() + size_t(count - size_));
}

int GridRows::runRows() const {
    int n = 0;
    for (const Segment& p : segments_)
        if (p.isRun()) n += p.run.count;
    return n;
}

}  // namespace ui
