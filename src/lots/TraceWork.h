#pragma once
// The work tables of a traceability search in the local work database: the
// queue of production orders TMP_OF and the report rows TMP_IMP_TRACE.
//
// A search resets both, appends order numbers and report rows while it
// walks the queue first in, first out (orders appended during the walk are
// examined in the same walk, after every order appended before them; an
// order appended twice is examined twice), then names the partners of the
// rows. The caller holds the transaction the rows are written in.
//
// An order is not appended when it already stands on the path that leads to
// it (itself, or an order that led to it): production orders that consume,
// directly or through others, a lot they made would otherwise make the walk
// endless. Data without such a loop gives every row, repeats included.

#include "platform/db/Database.h"
#include "platform/db/Value.h"

#include <QString>
#include <vector>

namespace lots {

// One row of TMP_IMP_TRACE; a member left Null stays Null.
struct TraceRow {
    db::Value Codart = db::Value::null();
    db::Value numbl = db::Value::null();
    db::Value FOURCLI = db::Value::null();
    db::Value datbl = db::Value::null();
    db::Value NUMLOT = db::Value::null();
    db::Value QTEOF = db::Value::null();
    db::Value NUMOF = db::Value::null();
    db::Value libart = db::Value::null();
};

class TraceWork {
public:
    // No current order: before the walk, or between two walks.
    static constexpr int kNoOrder = -1;

    explicit TraceWork(db::Database& local);

    // Empties the queue and the result.
    void reset();

    // Appends an order to the queue, reached through the order `from`
    // (kNoOrder for a starting order); false when it stands on its own path.
    bool appendOrder(const QString& number, int from = kNoOrder);
    int queued() const { return int(orders_.size()); }

    // Walks the queue first in, first out while it grows: `examine` gets the
    // number and the position of each order and may append to the queue.
    template <class Examine>
    void walk(Examine&& examine) {
        for (current_ = 0; current_ < int(orders_.size()); ++current_) {
            const QString number = orders_[current_].number;  // the queue may grow meanwhile
            examine(number, current_);
        }
        current_ = kNoOrder;
    }
    // The order being examined, kNoOrder outside the walk.
    int current() const { return current_; }
    QString currentNumber() const { return current_ == kNoOrder ? QString() : orders_[current_].number; }

    void appendRow(const TraceRow& row);
    long long rowCount() const { return rows_; }

private:
    struct Order {
        QString number;
        int from;
    };

    db::Database& local_;
    std::vector<Order> orders_;
    int current_ = kNoOrder;
    long long rows_ = 0;
};

// The partner that names the rows: its database, table, key and name fields.
struct Partner {
    db::Database* database;
    QString table, keyField, nameField;
};
Partner suppliers();  // TFOU of the purchasing database
Partner customers();  // TCLI of the commercial database

// Fills RSFOURCLI of every row of TMP_IMP_TRACE: the partner's name found by
// FOURCLI (a Null name gives ""), else the code itself (Null gives ""). The
// partner database is only read; the caller holds the local transaction.
void namePartners(db::Database& local, const Partner& partner);

}  // namespace lots
