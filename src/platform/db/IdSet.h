#pragma once
// A set of row ids or bookmark ids. Such ids mostly run from 1 up without
// many gaps: those below a bound are kept as bits (a million ids take
// 125 KB and cost a bit test each), the others in a hash set.

#include <QSet>
#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace db {

class IdSet {
public:
    bool contains(qint64 id) const {
        if (dense(id)) return size_t(id) < bits_.size() && bits_[size_t(id)];
        return others_.contains(id);
    }
    // Adds the id; false when it was there already.
    bool insert(qint64 id) {
        if (!dense(id)) {
            const qsizetype before = others_.size();
            others_.insert(id);
            return others_.size() > before;
        }
        if (size_t(id) >= bits_.size()) bits_.resize(std::max(size_t(id) + 1, bits_.size() * 2));
        if (bits_[size_t(id)]) return false;
        bits_[size_t(id)] = true;
        return true;
    }
    void clear() {
        bits_.clear();
        others_.clear();
    }

private:
    static constexpr qint64 DenseBound = qint64(1) << 26;  // 8 MB of bits at most
    static bool dense(qint64 id) { return id >= 0 && id < DenseBound; }

    std::vector<bool> bits_;
    QSet<qint64> others_;
};

}  // namespace db
