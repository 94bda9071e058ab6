#pragma once
// The rows of a query record set, in the set's order, each with its serial
// (the key of its bookmark; serials rise along the rows).
//
// Most rows are held as row objects. Rows placed before a far find without
// their ids are held as runs: how many rows, and the serial of the first
// (the others follow it one by one). A run's rows are made as objects only
// when the set visits them, a stretch at a time, so that a set placed far
// down a long query makes and walks only the rows it visits.

#include <QtGlobal>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace db::detail {

template <class Row>
class QueryRows {
public:
    int size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        segments_.clear();
        size_ = 0;
        runRows_ = 0;
        last_ = 0;
    }
    // Rows held in runs, without an object.
    int runRows() const { return runRows_; }

    // Row i as an object, nullptr when it lies in a run.
    Row* held(int i) {
        Segment& s = segments_[segmentOf(i)];
        return s.isRun() ? nullptr : &s.rows[size_t(i - s.first)];
    }
    // Row i, which must be held as an object.
    Row& operator[](int i) { return *held(i); }
    qint64 serial(int i) const {
        const Segment& s = segments_[segmentOf(i)];
        return s.isRun() ? s.serial + (i - s.first) : s.rows[size_t(i - s.first)].serial;
    }
    // The position of the row with this serial, -1 when there is none.
    int positionOfSerial(qint64 serial) const {
        const auto after = std::upper_bound(segments_.begin(), segments_.end(), serial,
                                            [](qint64 v, const Segment& s) { return v < s.firstSerial(); });
        if (after == segments_.begin()) return -1;
        const Segment& s = *(after - 1);
        if (s.isRun()) return serial < s.serial + s.run ? s.first + int(serial - s.serial) : -1;
        const auto it = std::lower_bound(s.rows.begin(), s.rows.end(), serial,
                                         [](const Row& r, qint64 v) { return r.serial < v; });
        return it == s.rows.end() || it->serial != serial ? -1 : s.first + int(it - s.rows.begin());
    }

    void push_back(Row&& r) {
        if (segments_.empty() || segments_.back().isRun()) segments_.emplace_back(size_);
        segments_.back().rows.push_back(std::move(r));
        ++size_;
    }
    // `count` rows after the last one, held as a run, their serials from `firstSerial` on.
    void appendRun(int count, qint64 firstSerial) {
        if (count <= 0) return;
        if (!segments_.empty() && segments_.back().isRun() &&
            segments_.back().serial + segments_.back().run == firstSerial) {
            segments_.back().run += count;
        } else {
            segments_.emplace_back(size_, count, firstSerial);
        }
        size_ += count;
        runRows_ += count;
    }
    // The rows of runs among first..last made as objects with their serials
    // and `rowid`, in segments of their own (rows never move from one
    // segment to another: a set visiting a long list at random places
    // leaves no freed stretches behind); the other rows are left as they are.
    void open(int first, int last, qint64 rowid) {
        first = std::max(first, 0);
        last = std::min(last, size_ - 1);
        for (int i = first; i <= last;) {
            const size_t p = segmentOf(i);
            if (!segments_[p].isRun()) {
                i = segments_[p].first + segments_[p].size();
                continue;
            }
            // The run split in up to three: before, the rows made, after.
            const int start = segments_[p].first, end = start + segments_[p].run - 1;
            const qint64 serial = segments_[p].serial;
            const int from = i, to = std::min(last, end);
            std::vector<Segment> parts;
            if (from > start) parts.emplace_back(start, from - start, serial);
            Segment& made = parts.emplace_back(from);
            made.rows.resize(size_t(to - from + 1));
            for (int k = 0; k <= to - from; ++k) {
                made.rows[size_t(k)].rowid = rowid;
                made.rows[size_t(k)].serial = serial + (from - start) + k;
            }
            if (to < end) parts.emplace_back(to + 1, end - to, serial + (to + 1 - start));
            segments_.erase(segments_.begin() + qsizetype(p));
            segments_.insert(segments_.begin() + qsizetype(p), std::make_move_iterator(parts.begin()),
                             std::make_move_iterator(parts.end()));
            runRows_ -= to - from + 1;
            last_ = p;
            i = to + 1;
        }
    }
    // Row i, held as an object, taken out; the rows after it move up.
    void erase(int i) {
        const size_t p = segmentOf(i);
        Segment& s = segments_[p];
        s.rows.erase(s.rows.begin() + (i - s.first));
        --size_;
        for (size_t q = p + 1; q < segments_.size(); ++q) --segments_[q].first;
        if (s.rows.empty()) {
            segments_.erase(segments_.begin() + qsizetype(p));
            last_ = 0;
        }
    }

    // f(first, last) for each run, in order.
    template <class F>
    void forEachRun(F f) const {
        for (const Segment& s : segments_)
            if (s.isRun()) f(s.first, s.first + s.run - 1);
    }
    // f(position, row) for each row held as an object, in order.
    template <class F>
    void forEachHeld(F f) {
        for (Segment& s : segments_)
            if (!s.isRun())
                for (int k = 0; k < int(s.rows.size()); ++k) f(s.first + k, s.rows[size_t(k)]);
    }
    template <class F>
    void forEachHeld(F f) const {
        for (const Segment& s : segments_)
            if (!s.isRun())
                for (int k = 0; k < int(s.rows.size()); ++k) f(s.first + k, s.rows[size_t(k)]);
    }
    // The position of the first row held as an object that `pred` holds for, -1 when none.
    template <class P>
    int findHeld(P pred) const {
        for (const Segment& s : segments_)
            if (!s.isRun())
                for (int k = 0; k < int(s.rows.size()); ++k)
                    if (pred(s.rows[size_t(k)])) return s.first + k;
        return -1;
    }

private:
    struct Segment {
        int first = 0;         // its first position
        std::deque<Row> rows;  // empty in a run
        int run = 0;           // > 0: a run of rows without objects
        qint64 serial = 0;     // the serial of a run's first row
        explicit Segment(int first, int run = 0, qint64 serial = 0) : first(first), run(run), serial(serial) {}
        // Moved, not copied, when the segments move (a deque's move may
        // allocate, and so is not marked as throwing nothing).
        Segment(Segment&&) noexcept = default;
        Segment& operator=(Segment&&) noexcept = default;
        bool isRun() const { return run > 0; }
        int size() const { return isRun() ? run : int(rows.size()); }
        qint64 firstSerial() const { return isRun() ? serial : rows.front().serial; }
    };

    // The segment holding position i (0 to size() - 1); the last one found
    // is tried first, then its neighbours: a set mostly walks row by row.
    size_t segmentOf(int i) const {
        const auto holds = [this, i](size_t p) {
            return p < segments_.size() && i >= segments_[p].first && i < segments_[p].first + segments_[p].size();
        };
        if (holds(last_)) return last_;
        if (holds(last_ + 1)) return last_ = last_ + 1;
        if (last_ > 0 && holds(last_ - 1)) return last_ = last_ - 1;
        const auto after = std::upper_bound(segments_.begin(), segments_.end(), i,
                                            [](int v, const Segment& s) { return v < s.first; });
        return last_ = size_t(after - segments_.begin()) - 1;
    }
    std::vector<Segment> segments_;
    int size_ = 0;
    int runRows_ = 0;
    mutable size_t last_ = 0;
};

}  // namespace db::detail
