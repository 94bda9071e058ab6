#pragma once
// The record sources a list went through by its select and sort operations,
// so that "back" can take it to the one before: the first source apart,
// then up to four pushed ones (a fifth push is dropped).

#include "platform/db/Database.h"

#include <QString>
#include <array>

namespace services {

struct RecordSource {
    QString sql;
    db::Params params;
    bool operator==(const RecordSource&) const = default;
};

class RecordSourceStack {
public:
    static constexpr int kTop = 4;

    // Starts again from that source.
    void reset(const RecordSource& initial);
    // After a select or a sort: the source now in force.
    void push(const RecordSource& source);
    // The source before the last one pushed; the first source once none is left.
    RecordSource pop();
    int top() const { return top_; }

private:
    RecordSource initial_;
    std::array<RecordSource, kTop + 2> entries_;
    int top_ = 0;
};

}  // namespace services
