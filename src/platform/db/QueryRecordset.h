#pragma once
// A record set on the rows of a query. Rows are read as the set is walked,
// in growing batches: each batch runs the statement, passes over the rows
// already read, reads the next ones and closes the statement at once, so a
// set shows its first rows without reading the others and never keeps the
// file locked between calls. A dynaset whose
// columns all come from one table, without grouping, DISTINCT or set
// operations, writes its edits, additions and deletions back to that table by
// row id; any other query gives a read-only set.
//
// Such a dynaset keeps only the row ids of the rows it passes over, and reads
// a row's fields from its table when the row is first visited, a run of rows
// at a time: a set walked to the end of a long query holds its row ids, not
// its rows, and a search evaluated by SQLite over the query's rows passes
// over rows without reading them.
//
// A find that places such a set far down its query counts the rows before
// the row found instead of reading their ids: those rows are held as a count,
// without an object each, and their ids are read a run at a time when they
// are visited. In a query ordered by one key telling every row apart, the
// ids of the rows around the row found are read from its key, and the rows
// before a key near the top are counted instead of the many after it.

#include "IdSet.h"
#include "QueryDescription.h"
#include "QueryRows.h"
#include "Recordset.h"

#include <QHash>
#include <limits>
#include <optional>

namespace db::detail {

class QueryRecordset final : public Recordset {
public:
    // `firstRows`: the rows read at once when it opens (DefaultFirstRows when 0).
    QueryRecordset(std::shared_ptr<Connection> c, const QString& sql, const std::vector<Value>& params,
                   RecordsetType type, int firstRows = 0);

    void moveFirst() override;
    void moveLast() override;
    void moveNext() override;
    void movePrevious() override;
    void findFirst(const QString& criteria, const std::vector<Value>& params = {}) override;
    void findNext(const QString& criteria, const std::vector<Value>& params = {}) override;
    void findLast(const QString& criteria, const std::vector<Value>& params = {}) override;
    void findPrevious(const QString& criteria, const std::vector<Value>& params = {}) override;
    Bookmark bookmark() const override;
    void setBookmark(const Bookmark& b) override;
    void returnTo(const Bookmark& b) override;
    long long recordCount() override;
    long long rowsIfAllRead() const override { return complete_ ? rows_.size() : -1; }
    void requery() override;
    bool canSkipRows() const override { return skippable_; }
    std::vector<Bookmark> bookmarksFrom(const Bookmark& from, int count, int skip = 0) override;

    // Whether writes go back to a table.
    bool updatable() const { return table_ != nullptr; }

    // Rows whose fields were read so far, and whether the statement was
    // passed through to its end.
    long long fetchedCount() const;
    bool complete() const { return complete_; }
    // Rows placed before a far find or the last row held as a count, without their ids.
    long long countedRows() const { return rows_.runRows(); }

protected:
    // The ids of the rows held without one are read while the statement
    // still gives the set's rows at their places.
    void beforeChange() override { readIds(0, int(rows_.size()) - 1, true); }
    Bookmark afterInsert(qint64 rowid, const Row& added) override;
    void afterUpdate(const Row& updated) override;
    void afterDelete() override;

private:
    // Prepares the query and reads what it gives: its columns and the table
    // it writes to. `keep` false when the description may not be kept.
    std::shared_ptr<QueryDescription> describe(const QString& sql, bool& keep);
    void adopt(const QueryDescription& described);
    void restart();
    // Takes the query's ORDER BY when it lists fields only, and which text
    // fields compare case-blind; done when a find first needs them.
    void readOrder();
    void readOrderBy(const QString& sql);
    // Reads the next batch of the statement: rows with their fields, or only
    // their ids in a set that can skip rows.
    bool fetchMore();
    void growBatch();
    // The first batch of a set that can skip rows, read whole from the query
    // itself: the first screen then takes one statement, prepared already
    // when the query was described. Done only where the next batches'
    // statement gives the same rows in the same order: the query is ordered
    // by keys that tell every row apart and none of the rows read has a
    // Null key (else the rows are given up and false returned).
    bool readFirstBatchWhole();
    // The row at pos is in the set (its fields perhaps not read yet).
    bool reachRow(int pos);
    // The row at pos is in the set with its fields; false past the end.
    // Its fields are read `alone` where the set is placed far from the
    // rows it read (the rows around it are read when visited), or else
    // with those of the unread rows around it.
    bool ensureRow(int pos, bool alone = false);
    void fetchAll();
    // The rows not read yet counted and held without their ids, the ids of
    // the last ones read by the query in its reverse order: a long query
    // placed on its last row without passing over every row. False (nothing
    // done) when that cannot give the rows a full read gives: the query is
    // not ordered by keys that tell every row apart, the set no longer
    // follows it, the file changed, or the last rows are near.
    bool placeAtEnd();
    // Rows held without their ids (a run of rows_) added up to `size` rows.
    void holdWithoutIds(int size);
    // The row at pos has no fields read (it may have no row object yet).
    bool unread(int pos) {
        const Row* r = rows_.held(pos);
        return !r || r->stored.empty();
    }
    // Reads the fields of the unread rows at and around pos, a run at a time
    // (or of that row alone).
    void load(int pos, bool alone = false);
    // Reads the row's fields from its table again; false (its fields Null
    // when none were read) when the table no longer holds it.
    bool readFromTable(Row& row);
    // Past a number of rows read, the fields of rows far from pos are
    // dropped (the rows as passed over): they are read from the table again
    // when visited, so that a set walked through a long query holds the
    // fields of a few screens of rows, not of every row it showed.
    void forgetFarRows(int pos);
    void goTo(int pos);
    int positionOf(const Bookmark& b) const;  // -1 when the set has no such row
    // Adds a row to the set unless it is there already (added by this set).
    void appendRow(Row&& r);
    // Adds the statement's row (only its id in a set that can skip rows,
    // unless `whole`), the row passed in the statement; false when the set
    // already had it.
    bool appendStepped(sqlite3_stmt* s, bool whole = false);
    // Scans rows from `from` by `step` for the first one the criteria holds for.
    void find(const QString& criteria, const std::vector<Value>& params, int from, int step);
    // The criteria evaluated on one row of the set, by a statement of
    // criteriaOnRow(criteria, fields) binding these fields of the row.
    QString criteriaOnRow(const QString& criteria, const std::vector<int>& fields) const;
    // The fields whose names the criteria holds (every field when it quotes
    // a name), and every field.
    std::vector<int> fieldsNamedIn(const QString& criteria) const;
    std::vector<int> allFields() const;
    bool rowMatches(sqlite3_stmt* s, const std::vector<int>& fields, const std::vector<Value>& params, int pos);
    // The position of the first row from `from` on that the criteria holds
    // for, -1 when there is none, evaluated by SQLite over the query's rows,
    // the rows passed over added to the set; nothing when the criteria's
    // parameters cannot be told from the query's.
    std::optional<long long> findInStatement(const QString& criteria, const std::vector<Value>& params, int from);
    // The position of the first row the criteria holds for (-1 when none),
    // found by the query itself ordered by its keys, so that SQLite may
    // seek an index; the rows tying with the row found are all looked at
    // (there are none when the keys are unique and none is Null), the
    // first of them in the set's order taken. Nothing when that cannot
    // give the row a scan gives: the query is not ordered by plain fields,
    // the set no longer follows it, the file changed since the set began
    // reading it, or the criteria compares something else than case-blind
    // text fields with text.
    std::optional<long long> findFirstByOrder(const QString& criteria, const std::vector<Value>& params);
    // Whether the criteria compares only case-blind text fields with texts
    // (its parameters must be texts too): the table's columns then compare
    // as the values read.
    bool comparesAsRead(const QString& criteria);
    // Whether the field is text whose column compares case-blind; asked
    // once a criteria names it.
    bool noCaseText(int field);
    // The collation the table's column is declared with (BINARY by
    // default), empty when SQLite does not tell it.
    QByteArray collationOf(int column) const;
    // Whether two rows can tie on the order's keys only when a key is Null:
    // a key is the table's row id, or a unique index without condition
    // holds only keys of the order and compares them as their columns do.
    bool orderKeysUnique();
    // The statement `head` FROM (the query, without its order when not
    // `ordered`) `tail`. The query gives only the order's fields and the
    // `named` ones when it can be read so (see readFromClause): a statement
    // over a wide list is then made much sooner.
    QString overQuerySql(const QString& head, const QString& tail, bool ordered = true,
                         const std::vector<int>& named = {}) const;
    // The query (`query`: sql_, or a start of it) giving the row id, the
    // order's fields and the `named` ones, each from its column under its
    // own name, from its FROM clause on.
    QString narrowed(const QString& query, const std::vector<int>& named) const;
    // Notes where the query's FROM clause starts when the query read from
    // there with the order's fields alone can be made: its conditions then
    // name only the table's columns or those fields, and give the same rows.
    void readFromClause(const QString& keywords);
    // That statement prepared, the query's parameters bound, then `own`;
    // nullptr when it cannot be prepared or its parameters placed.
    sqlite3_stmt* overQuery(const QString& sql, const std::vector<Value>& own);
    // The position of the row with this id, the set read on until it holds
    // it; -1 when the query does not give it.
    int positionOfRowid(qint64 rowid);
    // The position of the first of the tied rows (their keys `tie`), the
    // rows before it counted by SQLite and held without their ids; nothing
    // when the count and the rows then read do not agree, or when the rows
    // are near enough to be read.
    std::optional<long long> placeAtTie(const std::vector<Value>& tie, const std::vector<qint64>& tied);
    // The rows before the key `tie` counted, when the query is ordered by
    // that one key, the key lies near the top of a list of `total` rows, and
    // the count finds them few; nothing otherwise (they are counted as the
    // rows not after it then).
    std::optional<long long> countFewAbove(const std::vector<Value>& tie, long long total);
    // The ids of the `before` rows above `at` and of `after` rows from it on
    // read from the key of the row at `at` (`tie`), by the query ordered on
    // it, for the rows lacking one: the rows up to `at` held without their
    // ids and the others added when the set holds no row from `at` on. Done
    // (true) when the query is ordered by one key telling every row apart,
    // the row holds one, and the rows read can be told to be those at these
    // places.
    bool readIdsAtKey(const std::vector<Value>& tie, int at, int before, int after);
    // Reads the ids of the rows first..last from the statement: those of the
    // rows held without one are kept, and `appended` more rows are added
    // after last, the last row of the set then.
    void readIdRange(int first, int last, int appended);
    // The ids of the rows first..last of the set that were held without
    // one are read, with those of the rows around them lacking one too (a
    // run), or of every such row when `all`.
    void readIds(int first, int last, bool all = false);
    // The statement reading ids from a row on: empty when the query cannot
    // be read by offsets.
    QString idBatchSql();
    void prepareBatchSql();
    QString criteriaColumns(const QString& source, int first, const std::vector<int>& fields) const;
    // The statement's columns named by position: nolu_c0, nolu_c1...
    QString positionalNames() const;
    // `select` reading the query's rows as nolu_rows.
    QString wrapped(const QString& select) const;
    QString criteriaAlias() const;

    QString sql_;
    int firstBatch_ = 0;  // rows of the first batch
    QString batchSql_;  // the statement reading a batch from a row on
    bool batchChecked_ = false;  // batchSql_ prepared once, or the query itself when it cannot be
    QString batchSqlText() const;
    QString loadSql_;   // the statement reading a run of rows by id
    std::vector<Value> params_;
    bool withRowid_ = false;
    bool skippable_ = false;  // rows held by id, their fields read from the table
    QueryRows<Row> rows_;     // a row without stored fields is not read yet
    bool complete_ = false;
    long long stepped_ = 0;   // rows of the statement passed so far
    int batch_ = 0;
    int readRows_ = 0;        // rows whose fields were read from their table (at most)
    IdSet rowids_;            // rows read or added, when rows have an id
    std::vector<bool> typed_; // the column's type is known (declared, or from a first value)
    int queryParams_ = 0;     // parameters of the query's statement
    // Row i of the set is row i of the statement: no row was added or changed
    // through the set, and no row added by it was met in the statement.
    bool aligned_ = true;
    // The query's ORDER BY when it lists fields only (QueryDescription.h),
    // read once, and the fields of case-blind text columns.
    QueryOrder order_;
    bool orderRead_ = false;
    std::vector<signed char> noCaseText_;  // by field: -1 not known yet
    void adoptOrder(const QueryOrder& order);
    // The statements of the last criteria looked for, made once: a list
    // looks for the same criteria key after key.
    struct CriteriaSql {
        QString criteria;
        QString onRow;         // criteriaOnRow(criteria, onRowFields)
        std::vector<int> onRowFields;
        bool ordered = false;  // the fields below are made
        bool asRead = false;   // comparesAsRead(criteria)
        QString lowest;        // the matching row of the lowest keys, and its keys
        QString ties;          // the matching rows with the keys given
    };
    CriteriaSql criteriaSql_;
    CriteriaSql& criteriaSql(const QString& criteria);
    // Rows held without their id (placed before by a far find) are the
    // runs of rows_: their ids read when they are visited. A row whose id
    // the query no longer gives at its place stays without one, as a row
    // deleted meanwhile.
    static constexpr qint64 UnknownId = std::numeric_limits<qint64>::min();
    static constexpr qint64 LostId = UnknownId + 1;
    // The main file's version: changes with every change to it, through this
    // connection or by a commit of another one (as far as this connection
    // has read since). The set notes it when it begins reading the query.
    struct FileVersion {
        unsigned int data = 0;
        qint64 changes = 0;
        bool operator==(const FileVersion&) const = default;
    };
    FileVersion fileVersion() const;
    FileVersion startVersion_;
    // Positions of rows_[0..indexed_) by row id, in a vector for the ids
    // not far above the rows' count (-1 for ids not met), in a hash for the
    // others; cleared when rows move.
    std::vector<int> densePositions_;
    QHash<qint64, int> positionByRowid_;
    int knownPosition(qint64 rowid) const;  // -1 when not indexed yet
    int indexed_ = 0;
    int pos_ = -1;            // current row, -1 before the start, size() past the end
    bool gap_ = false;        // the row at pos_ was deleted: pos_ is the gap it left
    qint64 nextSerial_ = 0;
};

}  // namespace db::detail
