#include "QueryRecordset.h"

#include "ColumnTypes.h"
#include "QueryDescription.h"
#include "Error.h"

#include <QRegularExpression>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>

namespace db::detail {

namespace {

// The first batch holds a screen of rows (the set is told how many its list
// shows, DefaultFirstRows otherwise): a query sorted without an index keeps
// that many rows in its sort while it reads the table, and a list shows its
// first screen sooner the fewer they are, but each further batch sorts the
// rows again. Later batches grow to NextBatch, then double.
constexpr int NextBatch = 256;

// The statement's text with string literals and quoted names blanked out, in
// upper case, to look for keywords.
QString keywordText(const QString& sql) {
    QString out = sql.toUpper();
    QChar quote;
    for (int i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            out[i] = QLatin1Char(' ');
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
            quote = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            out[i] = QLatin1Char(' ');
        }
    }
    return out;
}

// Names as the statements are read for keywords: in upper case, ASCII only.
bool nameStart(QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_'); }
bool namePart(QChar c) { return nameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')); }
// The length of the name (or number) that starts at `from`.
qsizetype nameLength(const QString& text, qsizetype from) {
    qsizetype end = from;
    while (end < text.size() && namePart(text.at(end))) ++end;
    return end - from;
}

// The `length` characters at `at` are a word of their own: no letter, digit
// or underscore right before or after them.
bool wordAt(const QString& text, qsizetype at, qsizetype length) {
    const auto inWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    return (at == 0 || !inWord(text.at(at - 1))) && (at + length >= text.size() || !inWord(text.at(at + length)));
}

bool rowsMapToOneTableRow(const QString& sql) {
    static const QRegularExpression kw(QStringLiteral(
        "\\b(GROUP|DISTINCT|UNION|INTERSECT|EXCEPT|JOIN|HAVING|WINDOW|OVER|VALUES)\\b"));
    return !keywordText(sql).contains(kw);
}

// "SELECT ..." -> "SELECT rowid AS nolu_rowid, ..."; empty when the text
// does not start with SELECT.
QString withRowid(const QString& sql) {
    static const QRegularExpression head(QStringLiteral("^\\s*SELECT\\s"), QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(sql);
    if (!m.hasMatch()) return {};
    return sql.left(m.capturedEnd()) + QStringLiteral("rowid AS nolu_rowid, ") + sql.mid(m.capturedEnd());
}

// Where `key` lies between `low` and `high`, 0 to 1, as their values tell:
// numbers in proportion, texts case-blind by their first characters past
// those `low` and `high` share, each place weighed by the characters met
// there; one half when the values do not tell.
double placeBetween(const Value& low, const Value& high, const Value& key) {
    const bool text = key.kind() == Value::Kind::Text;
    if ((low.kind() == Value::Kind::Text) != text || (high.kind() == Value::Kind::Text) != text) return 0.5;
    double l = 0, h = 0, k = 0;
    if (!text) {
        l = low.toDouble();
        h = high.toDouble();
        k = key.toDouble();
    } else {
        const QString a = low.str().toCaseFolded(), b = high.str().toCaseFolded(), c = key.str().toCaseFolded();
        qsizetype from = 0;
        while (from < a.size() && from < b.size() && a.at(from) == b.at(from)) ++from;
        double scale = 1;
        for (qsizetype i = from; i < from + 4; ++i) {
            const auto at = [i](const QString& s) { return i < s.size() ? double(s.at(i).unicode()) : 0.0; };
            const double least = std::min({at(a), at(b), at(c)});
            scale /= std::max({at(a), at(b), at(c)}) - least + 1;
            l += (at(a) - least) * scale;
            h += (at(b) - least) * scale;
            k += (at(c) - least) * scale;
        }
    }
    return h > l ? std::clamp((k - l) / (h - l), 0.0, 1.0) : 0.5;
}

}  // namespace

QueryRecordset::QueryRecordset(std::shared_ptr<Connection> c, const QString& sql, const std::vector<Value>& params,
                               RecordsetType type, int firstRows)
    : Recordset(std::move(c), type),
      sql_(sql),
      firstBatch_(firstRows > 0 ? std::clamp(firstRows, 2, NextBatch) : DefaultFirstRows),
      params_(params) {
    readOnly_ = type == RecordsetType::Snapshot || conn_->mode() == OpenMode::ReadOnly;
    // A set that may write reads its query with the row id in front: another key.
    const QString key = (readOnly_ ? QStringLiteral("R") : QStringLiteral("W")) + sql;
    if (std::shared_ptr<const QueryDescription> described = conn_->queryDescription(key)) {
        adopt(*described);
    } else {
        bool keep = true;
        std::shared_ptr<QueryDescription> made = describe(sql, keep);
        adopt(*made);
        if (keep) {
            // What the order says is read with the description, for the next set on the query.
            if (skippable_) {
                readOrder();
                made->order = order_;
            }
            made->batchSql = batchSqlText();
            conn_->keepQueryDescription(key, made);
        }
    }
    restart();
}

void QueryRecordset::adopt(const QueryDescription& described) {
    sql_ = described.sql;
    withRowid_ = described.withRowid;
    table_ = described.table;
    columns_ = described.columns;
    columnByUpperName_ = described.columnByUpperName;
    columnByName_ = described.columnByName;
    typed_ = described.typed;
    queryParams_ = described.queryParams;
    skippable_ = table_ != nullptr &&
                 std::all_of(columns_.begin(), columns_.end(), [](const Column& c) { return c.base >= 0; });
    if (described.order && skippable_) adoptOrder(*described.order);
    batchSql_ = described.batchSql;
}

void QueryRecordset::adoptOrder(const QueryOrder& order) {
    orderRead_ = true;
    noCaseText_.assign(columns_.size(), -1);
    order_ = order;
}

std::shared_ptr<QueryDescription> QueryRecordset::describe(const QString& sql, bool& keep) {
    auto out = std::make_shared<QueryDescription>();
    out->sql = sql;
    conn_->checkStructure();  // another workstation may have changed it
    // A set that may write reads its query with the row id in front. That
    // statement, when it can be made, describes the query's columns too (they
    // follow the id): the query is then prepared once, not twice.
    const QString injected = readOnly_ || !rowsMapToOneTableRow(sql) ? QString() : withRowid(sql);
    sqlite3_stmt* made = nullptr;
    QString tail;
    if (!injected.isEmpty()) {
        try {
            made = conn_->prepareUncached(injected, &tail);
        } catch (const Error&) {
            // Not addressable by row id: the set stays read-only.
        }
    }
    const int first = made ? 1 : 0;
    OwnedStmt probe(made ? made : conn_->prepareUncached(sql, &tail));
    const int n = sqlite3_column_count(probe) - first;
    if (sqlite3_stmt_readonly(probe) == 0 || n <= 0)
        throw Error::make(err::InvalidArgument, QStringLiteral("une requête de sélection est attendue"));

    // The one table every column comes from, if there is one. Columns of
    // another file than the main one are described afresh each time: its
    // structure is not watched.
    QString base;
    bool oneTable = true;
    for (int i = first; i < first + n; ++i) {
        const char* d = sqlite3_column_database_name(probe, i);
        if (d && qstrcmp(d, "main") != 0) keep = false;
    }
    for (int i = first; i < first + n; ++i) {
        const char* t = sqlite3_column_table_name(probe, i);
        const char* d = sqlite3_column_database_name(probe, i);
        if (!t || !d) { oneTable = false; break; }
        // A table of an attached file is written through its alias.
        const QString name = qstrcmp(d, "main") == 0 ? QString::fromUtf8(t) : QString::fromUtf8(d) + '.' + QString::fromUtf8(t);
        if (base.isEmpty()) base = name;
        else if (base.compare(name, Qt::CaseInsensitive) != 0) { oneTable = false; break; }
    }
    if (made && oneTable && !base.isEmpty()) {
        try {
            out->table = conn_->table(base);
            out->withRowid = true;
            out->sql = injected;
        } catch (const Error&) {
            // Not addressable by row id: the set stays read-only.
        }
    }
    out->queryParams = sqlite3_bind_parameter_count(probe);
    table_ = out->table;  // addColumn below fills the set's own lists
    for (int i = first; i < first + n; ++i) {
        Column col;
        col.name = QString::fromUtf8(sqlite3_column_name(probe, i));
        const char* decl = sqlite3_column_decltype(probe, i);
        col.type = FieldType::Memo;
        if (decl) parseColumnDeclType(decl, col.type, col.size);
        if (table_) {
            const char* origin = sqlite3_column_origin_name(probe, i);
            col.base = origin ? table_->column(QString::fromUtf8(origin)) : -1;
            if (col.base >= 0) {
                col.type = table_->columns[col.base].type;
                col.size = table_->columns[col.base].size;
            }
        }
        addColumn(col);
        out->typed.push_back(decl != nullptr);
    }
    out->columns = columns_;
    out->columnByUpperName = columnByUpperName_;
    out->columnByName = columnByName_;
    // The statement made is the one the first batch of a set that writes
    // back runs (readFirstBatchWhole), when it holds one statement (the
    // cache refuses more).
    if (out->withRowid && (tail.isEmpty() || tail == QLatin1String(";"))) conn_->keepStatement(out->sql, probe.release());
    return out;
}

void QueryRecordset::readOrder() {
    orderRead_ = true;
    noCaseText_.assign(columns_.size(), -1);
    readOrderBy(sql_);
    if (!order_.fields.empty()) readFromClause(keywordText(sql_));
    order_.keysUnique = orderKeysUnique();
}

QByteArray QueryRecordset::collationOf(int column) const {
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(conn_->handle(), "main", table_->name.toUtf8().constData(),
                                      table_->columns[column].name.toUtf8().constData(), nullptr, &collation, nullptr,
                                      nullptr, nullptr) != SQLITE_OK ||
        !collation)
        return {};
    return collation;
}

bool QueryRecordset::noCaseText(int field) {
    // Text fields whose column compares case-blind, as the set compares the values it read.
    if (noCaseText_[field] < 0) {
        const Column& c = columns_[field];
        const bool text = c.type == FieldType::Text || c.type == FieldType::Memo;
        noCaseText_[field] = text && c.base >= 0 && qstricmp(collationOf(c.base).constData(), "NOCASE") == 0;
    }
    return noCaseText_[field] > 0;
}

bool QueryRecordset::orderKeysUnique() {
    if (order_.fields.empty()) return false;
    std::vector<int> keys;
    for (int f : order_.fields) keys.push_back(columns_[f].base);
    const auto isKey = [&keys](int column) { return std::find(keys.begin(), keys.end(), column) != keys.end(); };
    if (table_->counterColumn >= 0 && isKey(table_->counterColumn)) return true;
    // The table's indexes as the file holds them now: the connection
    // describes a table again once the file's structure changed.
    const std::shared_ptr<const TableMeta> now = conn_->findTable(table_->name);
    if (!now) return false;
    for (size_t i = 0; i < now->indexes.size(); ++i) {
        const IndexDef& index = now->indexes[i];
        const TableMeta::IndexCompare& compare = now->indexCompares[i];
        if (!index.unique || compare.partial || index.fields.empty()) continue;
        // Every part a key of the order, compared by the index as its column compares it.
        bool covered = true;
        for (size_t k = 0; k < index.fields.size() && covered; ++k) {
            const int column = index.fields[k].name.isEmpty() ? -1 : table_->column(index.fields[k].name);
            const QByteArray declared = column >= 0 ? collationOf(column) : QByteArray();
            covered = isKey(column) && !declared.isEmpty() &&
                      qstricmp(declared.constData(), compare.collations[k].constData()) == 0;
        }
        if (covered) return true;
    }
    return false;
}

void QueryRecordset::readOrderBy(const QString& sql) {
    // The last ORDER BY of the text, followed by names only: an ORDER BY
    // inside a subquery, or one followed by LIMIT or an expression, gives none.
    const QString keywords = keywordText(sql);
    if (keywords.size() != sql.size()) return;  // the upper case is longer: places differ
    qsizetype start = -1, end = -1;
    for (qsizetype at = keywords.lastIndexOf(QStringLiteral("ORDER")); at >= 0 && end < 0;
         at = at > 0 ? keywords.lastIndexOf(QStringLiteral("ORDER"), at - 1) : -1) {
        qsizetype by = at + 5;
        while (by < keywords.size() && keywords.at(by).isSpace()) ++by;
        if (by == at + 5 || !keywords.mid(by, 2).startsWith(QStringLiteral("BY")) || !wordAt(keywords, at, 5) ||
            !wordAt(keywords, by, 2))
            continue;
        start = at;
        end = by + 2;
    }
    if (end < 0) return;
    QString tail = keywords.mid(end);
    qsizetype length = tail.size();
    while (length > 0 && (tail.at(length - 1).isSpace() || tail.at(length - 1) == QLatin1Char(';'))) --length;
    tail.truncate(length);
    std::vector<int> fields;
    std::vector<bool> descending;
    for (const QString& part : tail.split(QLatin1Char(','))) {
        // A name, then perhaps ASC or DESC.
        const QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2 || !nameStart(words[0].at(0)) ||
            nameLength(words[0], 0) != words[0].size() ||
            (words.size() == 2 && words[1] != QStringLiteral("ASC") && words[1] != QStringLiteral("DESC")))
            return;
        const int field = fieldIndex(words[0]);
        if (field < 0) return;
        fields.push_back(field);
        descending.push_back(words.size() == 2 && words[1] == QStringLiteral("DESC"));
    }
    order_.fields = fields;
    order_.descending = descending;
    order_.by = sql.mid(end, length);
    order_.orderStart = start;
}

long long QueryRecordset::fetchedCount() const {
    long long n = 0;
    rows_.forEachHeld([&n](int, const Row& r) { n += r.stored.empty() ? 0 : 1; });
    return n;
}

void QueryRecordset::restart() {
    checkOpen();
    rows_.clear();
    rowids_.clear();
    readRows_ = 0;
    positionByRowid_.clear();
    densePositions_.clear();
    indexed_ = 0;
    complete_ = false;
    stepped_ = 0;
    aligned_ = true;
    batch_ = firstBatch_;
    gap_ = false;
    if (ensureRow(0)) goTo(0);
    else goTo(-1), eof_ = true;
    startVersion_ = fileVersion();  // as the first batch read it
}

void QueryRecordset::appendRow(Row&& r) {
    if (withRowid_) {
        if (!rowids_.insert(r.rowid)) {  // already here (added by this set)
            aligned_ = false;
            return;
        }
    }
    r.serial = nextSerial_++;
    // Expression columns take the type of their first value.
    for (int i = 0; i < int(r.stored.size()); ++i) {
        if (typed_[i] || r.stored[i].isNull()) continue;
        typed_[i] = true;
        criteriaSql_ = {};  // the field may now compare as text, or no longer
        const Value::Kind k = r.stored[i].kind();
        columns_[i].type = k == Value::Kind::Integer ? FieldType::Long
                         : k == Value::Kind::Double  ? FieldType::Double
                                                     : FieldType::Memo;
    }
    rows_.push_back(std::move(r));
}

bool QueryRecordset::appendStepped(sqlite3_stmt* s, bool whole) {
    ++stepped_;
    const int before = rows_.size();
    if (skippable_ && !whole) {
        Row r;
        r.rowid = sqlite3_column_int64(s, 0);
        appendRow(std::move(r));
    } else {
        appendRow(readRow(s, withRowid_ ? 1 : 0, withRowid_ ? 0 : -1));
        if (skippable_ && rows_.size() > before) ++readRows_;
    }
    return rows_.size() > before;
}

QString QueryRecordset::positionalNames() const {
    const int width = (withRowid_ ? 1 : 0) + fieldCount();
    QString names;
    for (int i = 0; i < width; ++i) names += (i ? QStringLiteral(",nolu_c") : QStringLiteral("nolu_c")) + QString::number(i);
    return names;
}

QString QueryRecordset::wrapped(const QString& select) const {
    // The query inside a WITH clause: without the semicolon that may end it.
    QString inner = sql_;
    while (!inner.isEmpty() && (inner.back().isSpace() || inner.back() == QLatin1Char(';'))) inner.chop(1);
    return QStringLiteral("WITH nolu_rows(") + positionalNames() + QStringLiteral(") AS (\n") + inner +
           QStringLiteral("\n) ") + select;
}

QString QueryRecordset::batchSqlText() const {
    return wrapped(QStringLiteral("SELECT ") + (skippable_ ? QStringLiteral("nolu_c0") : positionalNames()) +
                   QStringLiteral(" FROM nolu_rows LIMIT :nolu_limit OFFSET :nolu_offset"));
}

void QueryRecordset::prepareBatchSql() {
    // The rows already passed are passed over again by SQLite; a set that
    // can skip rows reads only their ids. A query that cannot stand in a
    // WITH clause is run as it is and its rows passed over one by one.
    if (batchChecked_) return;
    batchChecked_ = true;
    if (batchSql_.isEmpty()) batchSql_ = batchSqlText();
    try {
        conn_->prepare(batchSql_);
    } catch (const Error&) {
        batchSql_ = sql_;
    }
}

bool QueryRecordset::fetchMore() {
    if (complete_) return false;
    if (readFirstBatchWhole()) return !rows_.empty();
    prepareBatchSql();
    sqlite3_stmt* s = conn_->prepare(batchSql_);
    StmtGuard g(s);
    for (int i = 0; i < int(params_.size()); ++i) bindValue(s, i + 1, params_[i]);
    const int limit = sqlite3_bind_parameter_index(s, ":nolu_limit");
    if (limit > 0) {
        sqlite3_bind_int(s, limit, batch_);
        sqlite3_bind_int64(s, sqlite3_bind_parameter_index(s, ":nolu_offset"), stepped_);
    } else {
        for (long long i = 0; i < stepped_; ++i)
            if (!conn_->step(s)) break;
    }
    const int before = rows_.size();
    int n = 0;
    for (; n < batch_ && conn_->step(s); ++n) appendStepped(s);
    // Rows deleted meanwhile make the end come sooner: what follows was read from here.
    if (n < batch_) complete_ = true;
    growBatch();
    return rows_.size() > before;
}

void QueryRecordset::growBatch() {
    // Growing batches: the passing over stays linear.
    batch_ = batch_ < NextBatch ? std::min(batch_ * 2, NextBatch) : batch_ < (1 << 20) ? batch_ * 2 : batch_;
}

bool QueryRecordset::readFirstBatchWhole() {
    if (!skippable_ || stepped_ != 0 || !rows_.empty() || batch_ > firstBatch_) return false;
    if (!orderRead_) readOrder();
    if (order_.fields.empty() || !order_.keysUnique) return false;
    {
        sqlite3_stmt* s = conn_->prepare(sql_);
        StmtGuard g(s);
        for (int i = 0; i < int(params_.size()); ++i) bindValue(s, i + 1, params_[i]);
        int n = 0;
        for (; n < batch_ && conn_->step(s); ++n) appendStepped(s, true);
        if (n < batch_) complete_ = true;
    }
    // Rows with a Null key may tie, and tied rows may come in another order
    // from the next batches' statement: the batch is then read again by it.
    bool nullKey = false;
    rows_.forEachHeld([this, &nullKey](int, const Row& r) {
        for (int f : order_.fields) nullKey = nullKey || r.stored[size_t(f)].isNull();
    });
    if (nullKey && !complete_) {
        rows_.clear();
        rowids_.clear();
        readRows_ = 0;
        stepped_ = 0;
        return false;
    }
    growBatch();
    return true;
}

bool QueryRecordset::reachRow(int pos) {
    while (pos >= rows_.size() && !complete_) fetchMore();
    return pos >= 0 && pos < rows_.size();
}

bool QueryRecordset::ensureRow(int pos, bool alone) {
    if (!reachRow(pos)) return false;
    if (unread(pos)) load(pos, alone);
    return true;
}

void QueryRecordset::fetchAll() {
    // The rest of the query in one pass: the rows passed already are not passed again.
    if (!complete_) batch_ = 1 << 20;
    while (!complete_) fetchMore();
}

void QueryRecordset::holdWithoutIds(int size) {
    const int from = rows_.size();
    if (size <= from) return;
    rows_.appendRun(size - from, nextSerial_);  // a count, not a row object each
    nextSerial_ += size - from;
}

bool QueryRecordset::placeAtEnd() {
    if (complete_ || !skippable_ || table_->name.contains(QLatin1Char('.')) || idBatchSql().isEmpty()) return false;
    if (!orderRead_) readOrder();
    if (order_.fields.empty() || !order_.keysUnique || !aligned_ || rows_.size() != stepped_ ||
        !(fileVersion() == startVersion_))
        return false;
    long long total = 0;
    {
        sqlite3_stmt* s = overQuery(overQuerySql(QStringLiteral("SELECT count(*)"), QString(), false), {});
        if (!s) return false;
        StmtGuard g(s);
        if (!conn_->step(s)) return false;
        total = sqlite3_column_int64(s, 0);
    }
    // Rows read with the last one, as many as a far find reads after its row.
    constexpr int Last = 256;
    const int size = rows_.size();
    if (total - size <= Last || total > std::numeric_limits<int>::max() / 2) return false;
    // The last rows, from the last one up: the order reversed key by key
    // (Nulls then come at the other end too); the keys read tell that no
    // two of them tie, so that the reverse order is exactly the order's.
    QString reversed, keys;
    for (int k = 0; k < int(order_.fields.size()); ++k) {
        const QString name = QString::fromUtf8(quoteId(columns_[order_.fields[k]].name));
        reversed += (k ? QStringLiteral(", ") : QString()) + name +
                    (order_.descending[k] ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
        keys += QStringLiteral(", ") + name;
    }
    std::vector<qint64> ids;
    {
        sqlite3_stmt* s = overQuery(overQuerySql(QStringLiteral("SELECT nolu_rowid") + keys,
                                                 QStringLiteral(" ORDER BY ") + reversed + QStringLiteral(" LIMIT ") +
                                                     QString::number(Last),
                                                 false),
                                    {});
        if (!s) return false;
        StmtGuard g(s);
        while (conn_->step(s)) {
            for (int k = 0; k < int(order_.fields.size()); ++k)
                if (sqlite3_column_type(s, 1 + k) == SQLITE_NULL) return false;  // Null keys may tie
            const qint64 id = sqlite3_column_int64(s, 0);
            if (rowids_.contains(id)) return false;  // read already: the set does not follow the query
            ids.push_back(id);
        }
    }
    if (ids.size() != size_t(Last) || !(fileVersion() == startVersion_)) return false;
    const int at = int(total) - Last;
    holdWithoutIds(at);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        Row r;
        r.rowid = *it;
        appendRow(std::move(r));
    }
    stepped_ = total;
    complete_ = true;
    batch_ = NextBatch;
    return true;
}

void QueryRecordset::load(int pos, bool alone) {
    // The unread rows from pos on (or else around it), up to a run, read in
    // one statement by their row ids. A row deleted meanwhile by someone else shows Null
    // fields (writing it fails with 3167).
    constexpr int Run = 64;
    if (alone) {
        readIds(pos, pos);
        readFromTable(rows_[pos]);
        return;
    }
    std::vector<int> run;
    for (int i = pos; i < rows_.size() && int(run.size()) < Run && unread(i); ++i) run.push_back(i);
    // Walking backwards, the unread rows are those before.
    for (int i = pos - 1; i >= 0 && int(run.size()) < Run && unread(i); --i) run.push_back(i);
    const int n = int(run.size());
    if (rows_.runRows() > 0) {
        const auto [low, high] = std::minmax_element(run.begin(), run.end());
        readIds(*low, *high);
    }
    if (loadSql_.isEmpty()) {
        QByteArray cols;
        for (const Column& c : columns_) cols += ',' + table_->columns[c.base].quoted;
        // Always as many parameters as a run, the unused ones Null: one statement.
        loadSql_ = QStringLiteral("SELECT rowid%1 FROM %2 WHERE rowid IN (?")
                       .arg(QString::fromUtf8(cols), QString::fromUtf8(table_->quoted)) +
                   QStringLiteral(",?").repeated(Run - 1) + QLatin1Char(')');
    }
    QHash<qint64, int> byRowid;
    byRowid.reserve(n);
    for (int i = 0; i < n; ++i) byRowid.insert(rows_[run[i]].rowid, run[i]);
    sqlite3_stmt* s = conn_->prepare(loadSql_);
    StmtGuard g(s);
    for (int i = 0; i < Run; ++i) {
        if (i < n) sqlite3_bind_int64(s, i + 1, rows_[run[i]].rowid);
        else sqlite3_bind_null(s, i + 1);
    }
    while (conn_->step(s)) {
        const auto it = byRowid.constFind(sqlite3_column_int64(s, 0));
        if (it == byRowid.cend()) continue;
        Row& r = rows_[*it];
        r.stamp = conn_->readStamp();
        r.stored.reserve(columns_.size());
        for (int c = 0; c < fieldCount(); ++c) r.stored.push_back(readColumnUntyped(s, 1 + c));
    }
    for (int i : run)
        if (rows_[i].stored.empty()) rows_[i].stored.assign(columns_.size(), Value::null());
    readRows_ += n;
    forgetFarRows(pos);
}

void QueryRecordset::forgetFarRows(int pos) {
    constexpr int Kept = 2048;  // rows kept around pos; past twice as many, the others go
    if (readRows_ <= 2 * Kept) return;
    readRows_ = 0;
    rows_.forEachHeld([this, pos](int i, Row& r) {
        if (r.stored.empty()) return;
        if (std::abs(i - pos) <= Kept / 2 || i == pos_) {
            ++readRows_;
            return;
        }
        std::vector<Value>().swap(r.stored);
        r.stamp = {};
    });
}

void QueryRecordset::goTo(int pos) {
    discardEdit();
    gap_ = false;
    pos_ = pos;
    if (pos < 0) {
        setBeforeStart();
    } else if (!ensureRow(pos)) {
        pos_ = rows_.size();
        setPastEnd();
    } else {
        setCurrent(rows_[pos]);
    }
}

void QueryRecordset::moveFirst() {
    checkOpen();
    noMatch_ = false;
    if (!ensureRow(0)) { goTo(-1); eof_ = true; return; }
    goTo(0);
}

void QueryRecordset::moveLast() {
    checkOpen();
    noMatch_ = false;
    if (!placeAtEnd()) fetchAll();
    if (rows_.empty()) { goTo(-1); eof_ = true; return; }
    // The rows before it are read when visited.
    ensureRow(rows_.size() - 1, true);
    goTo(rows_.size() - 1);
}

void QueryRecordset::moveNext() {
    checkOpen();
    if (eof_) throw Error::make(err::NoCurrentRecord);
    goTo(gap_ ? pos_ : pos_ + 1);
}

void QueryRecordset::movePrevious() {
    checkOpen();
    if (bof_) throw Error::make(err::NoCurrentRecord);
    goTo(pos_ - 1);
}

QString QueryRecordset::criteriaAlias() const {
    return table_ ? QString::fromUtf8(table_->quoted) : QStringLiteral("nolu_row");
}

// The set's fields under their names, from `source.arg(first + i)`: text
// fields with the case-blind collation, every field without the affinity of
// a table column, so that comparisons go as they do on values read into the set.
QString QueryRecordset::criteriaColumns(const QString& source, int first, const std::vector<int>& fields) const {
    QString out;
    for (int i : fields) {
        if (!out.isEmpty()) out += QLatin1Char(',');
        out += source.arg(first + i);
        if (columns_[i].type == FieldType::Text || columns_[i].type == FieldType::Memo) out += QStringLiteral(" COLLATE NOCASE");
        out += QStringLiteral(" AS ") + QString::fromUtf8(quoteId(columns_[i].name));
    }
    return out;
}

// The row's fields are bound as the columns of a one-row subquery, the
// caller's parameters in front of them.
QString QueryRecordset::criteriaOnRow(const QString& criteria, const std::vector<int>& fields) const {
    return QStringLiteral("SELECT (") + criteria + QStringLiteral(") FROM (SELECT ") +
           criteriaColumns(QStringLiteral("?%1"), 1001, fields) + QStringLiteral(") AS ") + criteriaAlias();
}

std::vector<int> QueryRecordset::allFields() const {
    std::vector<int> every(static_cast<size_t>(fieldCount()));
    for (int i = 0; i < fieldCount(); ++i) every[size_t(i)] = i;
    return every;
}

std::vector<int> QueryRecordset::fieldsNamedIn(const QString& criteria) const {
    // A name in quotes may hold any character: every field then.
    if (criteria.contains(QLatin1Char('"')) || criteria.contains(QLatin1Char('[')) || criteria.contains(QLatin1Char('`')))
        return allFields();
    const auto inName = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    std::vector<bool> named(size_t(fieldCount()), false);
    for (qsizetype i = 0; i < criteria.size();) {
        if (!inName(criteria.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < criteria.size() && inName(criteria.at(end))) ++end;
        const QString word = criteria.mid(i, end - i);
        for (int f = 0; f < fieldCount(); ++f)
            if (!named[size_t(f)] && columns_[f].name.compare(word, Qt::CaseInsensitive) == 0) named[size_t(f)] = true;
        i = end;
    }
    std::vector<int> fields;
    for (int f = 0; f < fieldCount(); ++f)
        if (named[size_t(f)]) fields.push_back(f);
    return fields.empty() ? allFields() : fields;
}

QueryRecordset::CriteriaSql& QueryRecordset::criteriaSql(const QString& criteria) {
    if (criteriaSql_.onRow.isEmpty() || criteriaSql_.criteria != criteria) {
        criteriaSql_ = {};
        criteriaSql_.criteria = criteria;
        // The row's fields the criteria names, bound alone: a statement
        // over a few fields is made and filled sooner than one over every
        // field of a wide list. Every field when that statement cannot be
        // made, so that the criteria's fault is told as it is.
        criteriaSql_.onRowFields = fieldsNamedIn(criteria);
        criteriaSql_.onRow = criteriaOnRow(criteria, criteriaSql_.onRowFields);
        if (int(criteriaSql_.onRowFields.size()) < fieldCount()) {
            try {
                conn_->prepare(criteriaSql_.onRow);
            } catch (const Error&) {
                criteriaSql_.onRowFields = allFields();
                criteriaSql_.onRow = criteriaOnRow(criteria, criteriaSql_.onRowFields);
            }
        }
    }
    return criteriaSql_;
}

bool QueryRecordset::rowMatches(sqlite3_stmt* s, const std::vector<int>& fields, const std::vector<Value>& params,
                                int pos) {
    StmtGuard g(s);
    for (int p = 0; p < int(params.size()); ++p) bindValue(s, p + 1, params[p]);
    for (int c : fields) bindValue(s, 1001 + c, rows_[pos].stored[c]);
    return conn_->step(s) && sqlite3_column_type(s, 0) != SQLITE_NULL && sqlite3_column_double(s, 0) != 0;
}

std::optional<long long> QueryRecordset::findInStatement(const QString& criteria, const std::vector<Value>& params,
                                                         int from) {
    // The query's columns are named by position, so that any query will do;
    // its rows come in its own order, passed over up to the offset by SQLite.
    const int first = withRowid_ ? 1 : 0;
    const int width = first + fieldCount();
    // A set that can skip rows needs their ids only: the other columns are
    // not even taken out of the rows passed over.
    const int kept = skippable_ ? 1 : width;
    QString passed;
    for (int i = 0; i < kept; ++i) passed += QStringLiteral("nolu_c") + QString::number(i) + QLatin1Char(',');
    const QString sql = wrapped(QStringLiteral("SELECT ") + passed + QStringLiteral("(") + criteria +
                                QStringLiteral(") FROM (SELECT ") + passed +
                                criteriaColumns(QStringLiteral("+nolu_c%1"), first, allFields()) +
                                QStringLiteral(" FROM nolu_rows) AS ") + criteriaAlias() +
                                QStringLiteral(" LIMIT -1 OFFSET ?"));
    sqlite3_stmt* s = nullptr;
    try {
        s = conn_->prepare(sql);
    } catch (const Error&) {
        return std::nullopt;  // the row by row search tells what is wrong with the criteria
    }
    StmtGuard g(s);
    // With anonymous parameters only, the query's come first, then the
    // criteria's, in the order of the text.
    const int total = sqlite3_bind_parameter_count(s);
    for (int i = 1; i <= total; ++i)
        if (sqlite3_bind_parameter_name(s, i)) return std::nullopt;
    const int own = total - 1 - queryParams_;
    if (own < 0) return std::nullopt;
    for (int i = 0; i < std::min(int(params_.size()), queryParams_); ++i) bindValue(s, i + 1, params_[i]);
    for (int i = 0; i < std::min(int(params.size()), own); ++i) bindValue(s, queryParams_ + 1 + i, params[i]);
    // Rows already in the set are passed over in place when the set still
    // follows the statement; the others are added as the set would read them.
    const bool inPlace = from < rows_.size();
    sqlite3_bind_int64(s, total, inPlace ? from : stepped_);
    // Past the row found, the ids of a few more rows are read in the same
    // pass: the rows shown after it need no pass of their own.
    constexpr int ReadAhead = 256;
    int pos = from;
    int found = -1;
    bool ended = false;
    while (found < 0 || rows_.size() <= found + ReadAhead) {
        if (!conn_->step(s)) {
            ended = true;
            break;
        }
        const bool hit = found < 0 && sqlite3_column_type(s, kept) != SQLITE_NULL && sqlite3_column_double(s, kept) != 0;
        if (pos < rows_.size() && rows_.size() == stepped_) {
            if (hit) found = pos;
            ++pos;
            continue;
        }
        if (!appendStepped(s)) continue;  // a row added by this set, which is already here
        pos = rows_.size();
        if (hit) found = pos - 1;
    }
    if (ended) complete_ = true;
    batch_ = NextBatch;  // reading on from here starts again with small batches
    return found;
}

QueryRecordset::FileVersion QueryRecordset::fileVersion() const {
    FileVersion v;
    sqlite3_file_control(conn_->handle(), "main", SQLITE_FCNTL_DATA_VERSION, &v.data);
    v.changes = sqlite3_total_changes64(conn_->handle());
    return v;
}

bool QueryRecordset::comparesAsRead(const QString& criteria) {
    // Outside its quoted texts the criteria compares fields by name with
    // texts, by the comparisons and logic words below only: no number (a
    // table column would turn it into text), no function, no operator that
    // would drop a column's collation.
    if (criteria.contains(QLatin1Char('"')) || criteria.contains(QLatin1Char('[')) || criteria.contains(QLatin1Char('`')))
        return false;
    const QString text = keywordText(criteria);
    static const QStringList words = {QStringLiteral("AND"), QStringLiteral("OR"),      QStringLiteral("NOT"),
                                      QStringLiteral("LIKE"), QStringLiteral("IS"),     QStringLiteral("NULL"),
                                      QStringLiteral("IN"),  QStringLiteral("BETWEEN"), QStringLiteral("ESCAPE")};
    const auto digitOrDot = [](QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'); };
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (QStringView(u"-|+*/%&~").contains(c)) return false;
        if (digitOrDot(c)) return false;  // a number
        if (!nameStart(c)) {
            ++i;
            continue;
        }
        const qsizetype length = nameLength(text, i);
        const QString w = text.mid(i, length);
        const int field = fieldIndex(w);
        if (field >= 0 ? !noCaseText(field) : !words.contains(w)) return false;
        i += length;
    }
    return true;
}

QString QueryRecordset::overQuerySql(const QString& head, const QString& tail, bool ordered,
                                     const std::vector<int>& named) const {
    QString inner = ordered || order_.orderStart < 0 ? sql_ : sql_.left(order_.orderStart);
    if (order_.fromStart >= 0 && int(named.size()) < fieldCount()) inner = narrowed(inner, named);
    while (!inner.isEmpty() && (inner.back().isSpace() || inner.back() == QLatin1Char(';'))) inner.chop(1);
    return head + QStringLiteral(" FROM (\n") + inner + QStringLiteral("\n) AS ") + criteriaAlias() + tail;
}

QString QueryRecordset::narrowed(const QString& query, const std::vector<int>& named) const {
    std::vector<int> fields = order_.fields;
    for (int f : named)
        if (std::find(fields.begin(), fields.end(), f) == fields.end()) fields.push_back(f);
    QString list = QStringLiteral("SELECT rowid AS nolu_rowid");
    for (int f : fields)
        list += QLatin1Char(',') + QString::fromUtf8(table_->columns[columns_[f].base].quoted) + QStringLiteral(" AS ") +
                QString::fromUtf8(quoteId(columns_[f].name));
    return list + QLatin1Char(' ') + query.mid(order_.fromStart);
}

void QueryRecordset::readFromClause(const QString& keywords) {
    // The query's own FROM: the first one outside parentheses.
    int depth = 0;
    qsizetype from = -1;
    for (qsizetype i = 0; i < keywords.size() && from < 0; ++i) {
        const QChar c = keywords.at(i);
        if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        else if (depth == 0 && c == QLatin1Char('F') && keywords.mid(i, 4) == QStringLiteral("FROM") && wordAt(keywords, i, 4))
            from = i;
    }
    if (from < 0 || (order_.orderStart >= 0 && from > order_.orderStart)) return;
    // Its rows read under the names of the order's fields only must be
    // the rows the query gives: the statement is made once to tell.
    order_.fromStart = from;
    try {
        OwnedStmt check(conn_->prepareUncached(narrowed(sql_, {})));
        if (sqlite3_column_count(check) == int(order_.fields.size()) + 1 && sqlite3_bind_parameter_count(check) == queryParams_)
            return;
    } catch (const Error&) {
    }
    order_.fromStart = -1;
}

sqlite3_stmt* QueryRecordset::overQuery(const QString& sql, const std::vector<Value>& own) {
    sqlite3_stmt* s = nullptr;
    try {
        s = conn_->prepare(sql);
    } catch (const Error&) {
        return nullptr;
    }
    // With anonymous parameters only, the query's come first, then the others in the order of the text.
    const int total = sqlite3_bind_parameter_count(s);
    for (int i = 1; i <= total; ++i)
        if (sqlite3_bind_parameter_name(s, i)) return nullptr;
    if (total != queryParams_ + int(own.size()) || int(params_.size()) < queryParams_) return nullptr;
    for (int i = 0; i < queryParams_; ++i) bindValue(s, i + 1, params_[i]);
    for (int i = 0; i < int(own.size()); ++i) bindValue(s, queryParams_ + 1 + i, own[i]);
    return s;
}

int QueryRecordset::positionOfRowid(qint64 rowid) {
    readIds(0, rows_.size() - 1, true);  // the rows' positions are told by their ids
    // The rest of the query is read in one pass: the rows passed already are not passed again.
    if (!rowids_.contains(rowid) && !complete_) batch_ = 1 << 20;
    while (!rowids_.contains(rowid) && !complete_) fetchMore();
    if (!rowids_.contains(rowid)) return -1;
    if (const int known = knownPosition(rowid); known >= 0) return known;
    for (; indexed_ < rows_.size(); ++indexed_) {
        const qint64 id = rows_[indexed_].rowid;
        // Row ids mostly run from 1 up: those not far above the rows' count index a vector.
        if (id >= 0 && id < 4 * qint64(rows_.size()) + 4096) {
            if (size_t(id) >= densePositions_.size())
                densePositions_.resize(std::max(size_t(id) + 1, densePositions_.size() * 2), -1);
            densePositions_[size_t(id)] = indexed_;
        } else {
            positionByRowid_.insert(id, indexed_);
        }
        if (id == rowid) return indexed_++;
    }
    return -1;
}

int QueryRecordset::knownPosition(qint64 rowid) const {
    if (rowid >= 0 && size_t(rowid) < densePositions_.size() && densePositions_[size_t(rowid)] >= 0)
        return densePositions_[size_t(rowid)];
    return positionByRowid_.value(rowid, -1);
}

std::optional<long long> QueryRecordset::findFirstByOrder(const QString& criteria, const std::vector<Value>& params) {
    // The set follows the query, and the file is as the set found it: the
    // rows read hold the table's values, and the set's order is the query's.
    if (!skippable_ || table_->name.contains(QLatin1Char('.'))) return std::nullopt;
    if (!orderRead_) readOrder();
    if (order_.fields.empty() || !aligned_ || rows_.size() != stepped_ || !(fileVersion() == startVersion_))
        return std::nullopt;
    for (const Value& v : params)
        if (!v.isNull() && v.kind() != Value::Kind::Text) return std::nullopt;
    CriteriaSql& sql = criteriaSql(criteria);
    if (!sql.ordered) {
        sql.ordered = true;
        sql.asRead = comparesAsRead(criteria);
        const QString where = QStringLiteral(" WHERE (") + criteria + QStringLiteral(")");
        QString keys, same;
        for (int f : order_.fields) {
            const QString name = QString::fromUtf8(quoteId(columns_[f].name));
            keys += QStringLiteral(", ") + name;
            same += QStringLiteral(" AND ") + name + QStringLiteral(" IS ?");
        }
        sql.lowest = overQuerySql(QStringLiteral("SELECT nolu_rowid") + keys,
                                  where + QStringLiteral(" ORDER BY ") + order_.by + QStringLiteral(" LIMIT 1"), true,
                                  sql.onRowFields);
        sql.ties = overQuerySql(QStringLiteral("SELECT nolu_rowid"), where + same, true, sql.onRowFields);
    }
    if (!sql.asRead) return std::nullopt;
    // The matching row of the lowest keys...
    std::vector<Value> own = params;
    qint64 lowest = 0;
    bool nullKey = false;
    {
        sqlite3_stmt* s = overQuery(sql.lowest, params);
        if (!s) return std::nullopt;
        StmtGuard g(s);
        if (!conn_->step(s)) return fileVersion() == startVersion_ ? std::optional<long long>(-1) : std::nullopt;
        lowest = sqlite3_column_int64(s, 0);
        for (int k = 0; k < int(order_.fields.size()); ++k) {
            own.push_back(readColumnUntyped(s, 1 + k));
            nullKey = nullKey || own.back().isNull();
        }
    }
    // ...and every matching row that ties with it, of which the set's order
    // takes the first: none other when the keys are unique and none is Null.
    std::vector<qint64> tied;
    if (order_.keysUnique && !nullKey) {
        tied.push_back(lowest);
    } else {
        sqlite3_stmt* s = overQuery(sql.ties, own);
        if (!s) return std::nullopt;
        StmtGuard g(s);
        while (conn_->step(s)) tied.push_back(sqlite3_column_int64(s, 0));
    }
    // Rows not read yet are placed by a count of the rows before them;
    // rows whose ids are all in the set are found among them.
    const bool known = std::all_of(tied.begin(), tied.end(), [this](qint64 id) { return rowids_.contains(id); });
    int first = -1;
    if (!tied.empty() && known && rows_.runRows() > 0) {
        // Among rows some of which have no id yet: looked for one by one.
        std::sort(tied.begin(), tied.end());
        first = rows_.findHeld([&tied](const Row& r) { return std::binary_search(tied.begin(), tied.end(), r.rowid); });
        if (first < 0 || !(fileVersion() == startVersion_)) return std::nullopt;
        return first;
    }
    if (!tied.empty() && (rows_.runRows() > 0 || !(known || complete_))) {
        const std::vector<Value> tie(own.begin() + qsizetype(params.size()), own.end());
        if (const auto placed = placeAtTie(tie, tied)) return placed;
    }
    for (qint64 rowid : tied) {
        const int pos = positionOfRowid(rowid);
        if (pos < 0) return std::nullopt;
        if (first < 0 || pos < first) first = pos;
    }
    if (first < 0 || !(fileVersion() == startVersion_)) return std::nullopt;
    return first;
}

QString QueryRecordset::idBatchSql() {
    if (!skippable_) return {};
    prepareBatchSql();
    return batchSql_.contains(QStringLiteral(":nolu_limit")) ? batchSql_ : QString();
}

void QueryRecordset::readIds(int first, int last, bool all) {
    if (rows_.runRows() == 0) return;
    if (all) first = 0, last = rows_.size() - 1;
    // The runs of rows lacking their id that reach into first..last.
    std::vector<std::pair<int, int>> runs;
    rows_.forEachRun([&](int a, int b) {
        if (a <= last && b >= first) runs.emplace_back(a, b);
    });
    if (runs.empty()) return;
    // Every such row, in one pass from the first one to the last one.
    if (all) return readIdRange(runs.front().first, runs.back().second, 0);
    // Stretches of a run, mostly after the row asked for, and before it when none follow.
    constexpr int Run = 256;
    for (const auto& [a, b] : runs) {
        for (int i = std::max(a, first), from = a; i <= std::min(b, last);) {
            const int to = std::min(b, i + Run - 1);
            readIdRange(std::max(from, to - Run + 1), to, 0);
            i = from = to + 1;
        }
    }
}

void QueryRecordset::readIdRange(int first, int last, int appended) {
    const QString sql = idBatchSql();
    const int wanted = last - first + 1 + appended;
    std::vector<qint64> ids;
    ids.reserve(size_t(std::max(wanted, 0)));
    if (!sql.isEmpty()) {
        sqlite3_stmt* s = conn_->prepare(sql);
        StmtGuard g(s);
        for (int i = 0; i < int(params_.size()); ++i) bindValue(s, i + 1, params_[i]);
        sqlite3_bind_int(s, sqlite3_bind_parameter_index(s, ":nolu_limit"), wanted);
        sqlite3_bind_int64(s, sqlite3_bind_parameter_index(s, ":nolu_offset"), first);
        while (int(ids.size()) < wanted && conn_->step(s)) ids.push_back(sqlite3_column_int64(s, 0));
    }
    // While the file is as the set found it, row i of the statement is row i
    // of the set. Once it changed, an id the set holds already, or a place
    // the statement no longer reaches, leaves the row without one: it shows
    // as a row deleted meanwhile.
    rows_.open(first, last, UnknownId);
    for (int k = 0; k <= last - first; ++k) {
        Row& r = rows_[first + k];
        if (r.rowid != UnknownId) continue;
        r.rowid = k < int(ids.size()) && rowids_.insert(ids[k]) ? ids[k] : LostId;
    }
    if (appended <= 0) return;
    for (int k = last - first + 1; k < int(ids.size()); ++k) {
        ++stepped_;
        Row r;
        r.rowid = ids[k];
        appendRow(std::move(r));
    }
    if (int(ids.size()) < wanted) complete_ = true;
    batch_ = NextBatch;
}

std::optional<long long> QueryRecordset::countFewAbove(const std::vector<Value>& tie, long long total) {
    // Counting the rows up to a key compares each of them with it (about
    // four times the cost of passing over a row to the end of an index):
    // worth it only when the key lies in the first fifth or so of the list,
    // as told by the lowest and highest keys, and checked by a count that
    // stops past a quarter of the list.
    constexpr long long Few = 4096;  // rows counted either way at little cost
    if (order_.fields.size() != 1 || tie.front().isNull() || total <= Few) return std::nullopt;
    const QString key = QString::fromUtf8(quoteId(columns_[order_.fields.front()].name));
    const bool falling = order_.descending.front();
    const auto firstKey = [&](bool lowest) -> std::optional<Value> {
        sqlite3_stmt* s = overQuery(overQuerySql(QStringLiteral("SELECT ") + key,
                                                 QStringLiteral(" WHERE ") + key + QStringLiteral(" IS NOT NULL ORDER BY ") +
                                                     key + (lowest ? QStringLiteral(" ASC") : QStringLiteral(" DESC")) +
                                                     QStringLiteral(" LIMIT 1"),
                                                 false),
                                    {});
        if (!s) return std::nullopt;
        StmtGuard g(s);
        if (!conn_->step(s)) return std::nullopt;
        return readColumnUntyped(s, 0);
    };
    const std::optional<Value> low = firstKey(true), high = firstKey(false);
    if (!low || !high) return std::nullopt;
    const double place = placeBetween(*low, *high, tie.front());
    if ((falling ? 1 - place : place) > 0.18) return std::nullopt;
    const auto countUpTo = [&](const QString& condition, std::vector<Value> own, long long limit) -> std::optional<long long> {
        own.emplace_back(limit);
        sqlite3_stmt* s = overQuery(
            QStringLiteral("SELECT count(*) FROM (") +
                overQuerySql(QStringLiteral("SELECT 1"),
                             QStringLiteral(" WHERE ") + key + condition + QStringLiteral(" ORDER BY ") + key +
                                 (falling ? QStringLiteral(" ASC") : QStringLiteral(" DESC")) + QStringLiteral(" LIMIT ?"),
                             false) +
                QLatin1Char(')'),
            own);
        if (!s) return std::nullopt;
        StmtGuard g(s);
        if (!conn_->step(s)) return std::nullopt;
        return sqlite3_column_int64(s, 0);
    };
    // Rows without a key come first in a rising order.
    const long long limit = total / 4;
    const std::optional<long long> keyless = falling ? 0 : countUpTo(QStringLiteral(" IS NULL"), {}, limit);
    if (!keyless || *keyless >= limit) return std::nullopt;
    const std::optional<long long> keyed =
        countUpTo(falling ? QStringLiteral(" > ?") : QStringLiteral(" < ?"), {tie.front()}, limit - *keyless);
    if (!keyed || *keyless + *keyed >= limit) return std::nullopt;
    return *keyless + *keyed;
}

bool QueryRecordset::readIdsAtKey(const std::vector<Value>& tie, int at, int before, int after) {
    // One key telling every row apart, and a row holding it: the rows around
    // that row are those of the keys on either side of its key, met from it
    // by the key's index, without passing over the rows above it.
    if (!order_.keysUnique || order_.fields.size() != 1 || tie.front().isNull()) return false;
    const int size = rows_.size();
    const bool held = at < size;  // the row and those after it are in the set already
    if (held) {
        before = std::min(before, at);
        after = std::min(after, size - at);
        bool lacking = false;
        rows_.forEachRun([&](int a, int b) { lacking = lacking || (a < at + after && b >= at - before); });
        if (!lacking) return true;
    }
    const QString key = QString::fromUtf8(quoteId(columns_[order_.fields.front()].name));
    const bool falling = order_.descending.front();
    const auto idsFrom = [&](const QString& condition, bool reversed, int limit, std::vector<qint64>& ids) {
        const bool rising = reversed == falling;
        sqlite3_stmt* s = overQuery(
            overQuerySql(QStringLiteral("SELECT nolu_rowid"),
                         QStringLiteral(" WHERE ") + key + condition + QStringLiteral(" ORDER BY ") + key +
                             (rising ? QStringLiteral(" ASC") : QStringLiteral(" DESC")) + QStringLiteral(" LIMIT ?"),
                         false),
            {tie.front(), Value(limit)});
        if (!s) return false;
        StmtGuard g(s);
        while (conn_->step(s)) ids.push_back(sqlite3_column_int64(s, 0));
        return true;
    };
    // Rows without a key come first in a rising order, last in a falling
    // one, and no key condition meets them: the rows read are those the
    // order gives only when as many came as were asked for, or, at the end
    // of a rising order, when the list ends there.
    std::vector<qint64> above, from;
    if (before > 0 && (!idsFrom(falling ? QStringLiteral(" > ?") : QStringLiteral(" < ?"), true, before, above) ||
                       int(above.size()) != before))
        return false;
    if (!idsFrom(falling ? QStringLiteral(" <= ?") : QStringLiteral(" >= ?"), false, after, from) || from.empty() ||
        ((falling || held) && int(from.size()) < after))
        return false;
    // Rows another workstation added or deleted since the count move the
    // rows read from their counted places: they are read by their places then.
    if (!(fileVersion() == startVersion_)) return false;
    if (!held) {
        stepped_ += at - size;
        holdWithoutIds(at);
    }
    // The rows lacking an id get the one read at their place; a row the set
    // holds already is left without one, as by a read by places.
    const int first = at - before, last = held ? at + after - 1 : at - 1;
    if (first <= last) rows_.open(first, last, UnknownId);
    for (int i = first; i <= last; ++i) {
        Row& r = rows_[i];
        if (r.rowid != UnknownId) continue;
        const qint64 id = i < at ? above[size_t(at - 1 - i)] : from[size_t(i - at)];
        r.rowid = rowids_.insert(id) ? id : LostId;
    }
    if (held) return true;
    for (qint64 id : from) {
        ++stepped_;
        Row r;
        r.rowid = id;
        appendRow(std::move(r));
    }
    if (int(from.size()) < after) complete_ = true;
    batch_ = NextBatch;
    return true;
}

std::optional<long long> QueryRecordset::placeAtTie(const std::vector<Value>& tie, const std::vector<qint64>& tied) {
    if (order_.orderStart < 0 || idBatchSql().isEmpty()) return std::nullopt;
    // The rows of the query counted, without its order, by an index of the
    // keys when there is one; nothing when a count cannot be made.
    const auto countWhere = [this](const QString& condition, const std::vector<Value>& own) -> std::optional<long long> {
        sqlite3_stmt* s = overQuery(
            overQuerySql(QStringLiteral("SELECT count(*)"),
                         condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition, false),
            own);
        if (!s) return std::nullopt;
        StmtGuard g(s);
        if (!conn_->step(s)) return std::nullopt;
        return sqlite3_column_int64(s, 0);
    };
    // The rows before the tied ones are those that neither tie with them
    // nor come after them. The rows after them are counted in groups that
    // exclude each other: those after them by the first key, then those
    // tying on it and after them by the second key, and so on. An index
    // passes over the rows from a key to its end without comparing them,
    // which counting the rows up to a key would do.
    const std::optional<long long> total = countWhere(QString(), {});
    if (!total) return std::nullopt;
    // Near the top of a long list, the few rows before them are counted instead.
    const std::optional<long long> above = countFewAbove(tie, *total);
    long long after = 0;
    QString prefix;
    std::vector<Value> prefixParams;
    for (int k = 0; k < int(order_.fields.size()); ++k) {
        const QString key = QString::fromUtf8(quoteId(columns_[order_.fields[k]].name));
        // Nulls come first in a rising order, last in a falling one.
        std::vector<std::pair<QString, bool>> parts;  // condition, whether it takes the tie's key
        if (above) {
            // counted before them already
        } else if (!order_.descending[k]) {
            parts = {tie[k].isNull() ? std::pair{key + QStringLiteral(" IS NOT NULL"), false}
                                     : std::pair{key + QStringLiteral(" > ?"), true}};
        } else if (!tie[k].isNull()) {
            parts = {{key + QStringLiteral(" IS NULL"), false}, {key + QStringLiteral(" < ?"), true}};
        }
        for (const auto& [condition, takesKey] : parts) {
            std::vector<Value> own = prefixParams;
            if (takesKey) own.push_back(tie[k]);
            const std::optional<long long> part = countWhere(prefix + condition, own);
            if (!part) return std::nullopt;
            after += *part;
        }
        prefix += key + QStringLiteral(" IS ? AND ");
        prefixParams.push_back(tie[k]);
    }
    // The rows tying with them on every key, found or not, come next, in
    // the statement's order: the first tied one is looked for among them.
    const std::optional<long long> group = countWhere(prefix + QStringLiteral("1"), prefixParams);
    if (!group || *group < qsizetype(tied.size()) || *group > std::numeric_limits<int>::max() / 2) return std::nullopt;
    const int count = int(*group);
    const long long before = above ? *above : *total - after - count;
    if (before < 0 || before + count > *total) return std::nullopt;
    if (before + count > std::numeric_limits<int>::max() / 2) return std::nullopt;
    const int at = int(before);
    const int size = rows_.size();
    constexpr int Before = 128, After = 256;  // rows around it whose ids are read with it
    if (at + count > size) {
        if (complete_) return std::nullopt;  // the count does not agree with the rows read
        // The rows up to the first tied one are held without their ids, the
        // ids of a few before it read with it and those after it, in one pass.
        const int firstRead = std::max(size, at - Before);
        if (at < size || !readIdsAtKey(tie, at, at - firstRead, std::max(After, count))) {
            stepped_ += std::max(at - size, 0);
            holdWithoutIds(at);
            readIdRange(firstRead, std::max(at, size) - 1, std::max(After, count));
        }
    }
    if (at + count > size || !readIdsAtKey(tie, at, Before, After)) readIds(at - Before, at + count - 1);
    if (!(fileVersion() == startVersion_) || at + count > rows_.size()) return std::nullopt;
    std::vector<qint64> wanted = tied;
    std::sort(wanted.begin(), wanted.end());
    int first = -1, met = 0;
    for (int i = at; i < at + count; ++i) {
        if (!std::binary_search(wanted.begin(), wanted.end(), rows_[i].rowid)) continue;
        if (first < 0) first = i;
        ++met;
    }
    if (met != int(wanted.size())) return std::nullopt;  // the count does not agree with the rows read
    return first;
}

void QueryRecordset::find(const QString& criteria, const std::vector<Value>& params, int from, int step) {
    checkOpen();
    discardEdit();
    // The fields are taken apart: reading rows may make the criteria's statements anew.
    const std::vector<int> fields = criteriaSql(criteria).onRowFields;
    sqlite3_stmt* s = conn_->prepare(criteriaSql_.onRow);
    const auto found = [this](int pos) {
        noMatch_ = false;
        goTo(pos);
    };
    if (step < 0) {
        fetchAll();
        for (int i = std::min(from, rows_.size() - 1); i >= 0; --i)
            if (ensureRow(i) && rowMatches(s, fields, params, i)) return found(i);
        noMatch_ = true;
        return;
    }
    if (from <= 0 && step > 0) {
        if (const auto hit = findFirstByOrder(criteria, params)) {
            if (*hit < 0) {
                noMatch_ = true;
                return;
            }
            if (ensureRow(int(*hit), true) && rowMatches(s, fields, params, int(*hit))) return found(int(*hit));
        }
    }
    // Forward, the rows whose fields were read are looked at one by one (a
    // near match costs no run of the query); from the first row whose fields
    // were not read, the rows are looked through by SQLite while the set
    // still follows the statement.
    bool bySql = true;
    for (int i = std::max(from, 0);;) {
        const bool inSet = i < rows_.size();
        const bool notRead = inSet ? unread(i) && aligned_ && rows_.size() == stepped_ : !complete_;
        if (bySql && notRead) {
            const auto hit = findInStatement(criteria, params, i);
            if (!hit) {
                bySql = false;  // the criteria's parameters cannot be placed: row by row
                continue;
            }
            if (*hit < 0) break;
            // The row found is read into the set and checked there.
            if (ensureRow(int(*hit), true) && rowMatches(s, fields, params, int(*hit))) return found(int(*hit));
            i = int(*hit) + 1;
            continue;
        }
        if (!ensureRow(i)) break;
        if (rowMatches(s, fields, params, i)) return found(i);
        ++i;
    }
    noMatch_ = true;
}

void QueryRecordset::findFirst(const QString& c, const std::vector<Value>& p) { find(c, p, 0, 1); }
void QueryRecordset::findLast(const QString& c, const std::vector<Value>& p) {
    fetchAll();
    find(c, p, rows_.size() - 1, -1);
}
void QueryRecordset::findNext(const QString& c, const std::vector<Value>& p) { find(c, p, gap_ ? pos_ : pos_ + 1, 1); }
void QueryRecordset::findPrevious(const QString& c, const std::vector<Value>& p) { find(c, p, pos_ - 1, -1); }

int QueryRecordset::positionOf(const Bookmark& b) const {
    return rows_.positionOfSerial(b.id);
}

std::vector<Bookmark> QueryRecordset::bookmarksFrom(const Bookmark& from, int count, int skip) {
    checkOpen();
    std::vector<Bookmark> out;
    if (!skippable_ || count <= 0 || skip < 0) return out;
    const int at = from.valid ? positionOf(from) : 0;
    if (at < 0) throw Error::make(err::RecordDeleted);
    if (static_cast<long long>(at) + skip + count > std::numeric_limits<int>::max()) return out;
    const int pos = at + skip;
    reachRow(pos + count - 1);
    const int end = std::min<long long>(rows_.size(), static_cast<long long>(pos) + count);
    out.reserve(std::max(end - pos, 0));
    for (int i = pos; i < end; ++i) out.push_back({rows_.serial(i), true});
    return out;
}

Bookmark QueryRecordset::bookmark() const {
    checkOpen();
    requireCurrent();
    return {current_.serial, true};
}

void QueryRecordset::setBookmark(const Bookmark& b) {
    checkOpen();
    if (!b.valid) throw Error::make(err::InvalidArgument, QStringLiteral("signet"));
    const int pos = positionOf(b);
    if (pos < 0) throw Error::make(err::RecordDeleted);
    readIds(pos, pos);
    if (table_ && !readFromTable(rows_[pos])) {
        goTo(pos);
        clearCurrent();
        throw Error::make(err::RecordDeleted);
    }
    goTo(pos);
}

void QueryRecordset::returnTo(const Bookmark& b) {
    checkOpen();
    const int pos = b.valid ? positionOf(b) : -1;
    if (pos < 0 || unread(pos)) return setBookmark(b);
    goTo(pos);
}

bool QueryRecordset::readFromTable(Row& row) {
    QByteArray cols;
    std::vector<int> mapped;
    for (int i = 0; i < fieldCount(); ++i) {
        if (columns_[i].base < 0) continue;
        cols += (cols.isEmpty() ? "" : ",") + table_->columns[columns_[i].base].quoted;
        mapped.push_back(i);
    }
    if (mapped.empty()) return true;
    sqlite3_stmt* s = conn_->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?")
                                         .arg(QString::fromUtf8(cols), QString::fromUtf8(table_->quoted)));
    StmtGuard g(s);
    sqlite3_bind_int64(s, 1, row.rowid);
    const bool found = conn_->step(s);
    if (row.stored.empty()) {
        row.stored.assign(columns_.size(), Value::null());
        ++readRows_;
    }
    if (!found) return false;
    for (int k = 0; k < int(mapped.size()); ++k) row.stored[mapped[k]] = readColumnUntyped(s, k);
    row.stamp = conn_->readStamp();  // every field an update compares was read again
    return true;
}

long long QueryRecordset::recordCount() {
    checkOpen();
    fetchAll();
    return rows_.size();
}

void QueryRecordset::requery() { restart(); }

Bookmark QueryRecordset::afterInsert(qint64 rowid, const Row& added) {
    // An added row goes after all the others, once: the query may find it too.
    rowids_.insert(rowid);
    fetchAll();
    aligned_ = false;
    Row r = added;
    r.serial = nextSerial_++;
    const Bookmark mark{r.serial, true};
    rows_.push_back(std::move(r));
    if (!hasCurrent_ && pos_ >= 0 && pos_ < rows_.size() && !gap_) setCurrent(rows_[pos_]);
    return mark;
}

void QueryRecordset::afterUpdate(const Row& updated) {
    aligned_ = false;  // the row may have left the query, or its place in it
    if (pos_ >= 0 && pos_ < rows_.size()) rows_[pos_] = updated;
}

void QueryRecordset::afterDelete() {
    rows_.erase(pos_);
    positionByRowid_.clear();  // the rows after it moved up
    densePositions_.clear();
    indexed_ = 0;
    // The row has left the query's result too: the rows still to read now
    // start one row earlier in the statement.
    if (!complete_) --stepped_;
    gap_ = true;
}

}  // namespace db::detail
