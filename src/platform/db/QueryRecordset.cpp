#include "QueryRecordset.h"

#include "Error.h"

#include <QRegularExpression>
#include <sqlite3.h>

#include <algorithm>

namespace db::detail {

namespace {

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

}  // namespace

QueryRecordset::QueryRecordset(std::shared_ptr<Connection> c, const QString& sql, const std::vector<Value>& params,
                               RecordsetType type)
    : Recordset(std::move(c), type), sql_(sql), params_(params) {
    readOnly_ = type == RecordsetType::Snapshot || conn_->mode() == OpenMode::ReadOnly;
    OwnedStmt probe(conn_->prepareUncached(sql));
    if (sqlite3_stmt_readonly(probe) == 0 || sqlite3_column_count(probe) == 0)
        throw Error::make(err::InvalidArgument, QStringLiteral("une requête de sélection est attendue"));

    // The one table every column comes from, if there is one.
    QString base;
    bool oneTable = true;
    const int n = sqlite3_column_count(probe);
    for (int i = 0; i < n; ++i) {
        const char* t = sqlite3_column_table_name(probe, i);
        const char* d = sqlite3_column_database_name(probe, i);
        if (!t || !d || qstrcmp(d, "main") != 0) { oneTable = false; break; }
        const QString name = QString::fromUtf8(t);
        if (base.isEmpty()) base = name;
        else if (base.compare(name, Qt::CaseInsensitive) != 0) { oneTable = false; break; }
    }
    if (!readOnly_ && oneTable && !base.isEmpty() && rowsMapToOneTableRow(sql)) {
        const QString injected = withRowid(sql);
        if (!injected.isEmpty()) {
            try {
                OwnedStmt check(conn_->prepareUncached(injected));
                table_ = conn_->table(base);
                withRowid_ = true;
                sql_ = injected;
            } catch (const Error&) {
                // Not addressable by row id: the set stays read-only.
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        Column col;
        col.name = QString::fromUtf8(sqlite3_column_name(probe, i));
        const char* decl = sqlite3_column_decltype(probe, i);
        col.type = FieldType::Memo;
        if (decl) parseDeclaredType(decl, col.type, col.size);
        if (table_) {
            const char* origin = sqlite3_column_origin_name(probe, i);
            col.base = origin ? table_->column(QString::fromUtf8(origin)) : -1;
            if (col.base >= 0) {
                col.type = table_->columns[col.base].type;
                col.size = table_->columns[col.base].size;
            }
        }
        addColumn(col);
        typed_.push_back(decl != nullptr);
    }
    restart();
}

void QueryRecordset::restart() {
    checkOpen();
    rows_.clear();
    rowids_.clear();
    complete_ = false;
    stepped_ = 0;
    batch_ = 256;
    gap_ = false;
    if (ensureRow(0)) goTo(0);
    else goTo(-1), eof_ = true;
}

bool QueryRecordset::fetchMore() {
    if (complete_) return false;
    sqlite3_stmt* s = conn_->prepare(sql_);
    StmtGuard g(s);
    for (int i = 0; i < int(params_.size()); ++i) bindValue(s, i + 1, params_[i]);
    for (long long i = 0; i < stepped_; ++i)
        if (!conn_->step(s)) break;  // rows deleted meanwhile: what follows is read from here
    const int first = withRowid_ ? 1 : 0;
    const size_t before = rows_.size();
    for (int n = 0; n < batch_; ++n) {
        if (!conn_->step(s)) {
            complete_ = true;
            break;
        }
        ++stepped_;
        Row r = readRow(s, first, withRowid_ ? 0 : -1);
        if (withRowid_ && rowids_.contains(r.rowid)) continue;  // already here (added by this set)
        if (withRowid_) rowids_.insert(r.rowid);
        r.serial = nextSerial_++;
        // Expression columns take the type of their first value.
        for (int i = 0; i < fieldCount(); ++i) {
            if (typed_[i] || r.stored[i].isNull()) continue;
            typed_[i] = true;
            const Value::Kind k = r.stored[i].kind();
            columns_[i].type = k == Value::Kind::Integer ? FieldType::Long
                             : k == Value::Kind::Double  ? FieldType::Double
                                                         : FieldType::Memo;
        }
        rows_.push_back(std::move(r));
    }
    batch_ = batch_ < (1 << 20) ? batch_ * 2 : batch_;  // growing batches: the passing over stays linear
    return rows_.size() > before;
}

bool QueryRecordset::ensureRow(int pos) {
    while (pos >= int(rows_.size()) && !complete_) fetchMore();
    return pos >= 0 && pos < int(rows_.size());
}

void QueryRecordset::fetchAll() {
    while (!complete_) fetchMore();
}

void QueryRecordset::goTo(int pos) {
    discardEdit();
    gap_ = false;
    pos_ = pos;
    if (pos < 0) {
        setBeforeStart();
    } else if (pos >= int(rows_.size())) {
        pos_ = int(rows_.size());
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
    fetchAll();
    if (rows_.empty()) { goTo(-1); eof_ = true; return; }
    goTo(int(rows_.size()) - 1);
}

void QueryRecordset::moveNext() {
    checkOpen();
    if (eof_) throw Error::make(err::NoCurrentRecord);
    const int next = gap_ ? pos_ : pos_ + 1;
    ensureRow(next);
    goTo(next);
}

void QueryRecordset::movePrevious() {
    checkOpen();
    if (bof_) throw Error::make(err::NoCurrentRecord);
    goTo(pos_ - 1);
}

void QueryRecordset::find(const QString& criteria, const std::vector<Value>& params, int from, int step) {
    checkOpen();
    discardEdit();
    // The criteria is evaluated by SQLite on one row at a time: the row's
    // fields are bound as the columns of a one-row subquery, text columns with
    // the case-blind collation, the caller's parameters in front of them.
    QString inner;
    for (int i = 0; i < fieldCount(); ++i) {
        if (!inner.isEmpty()) inner += QLatin1Char(',');
        inner += QStringLiteral("?%1").arg(1001 + i);
        if (columns_[i].type == FieldType::Text || columns_[i].type == FieldType::Memo) inner += QStringLiteral(" COLLATE NOCASE");
        inner += QStringLiteral(" AS ") + QString::fromUtf8(quoteId(columns_[i].name));
    }
    const QString alias = table_ ? QString::fromUtf8(table_->quoted) : QStringLiteral("nolu_row");
    const QString sql = QStringLiteral("SELECT (%1) FROM (SELECT %2) AS %3").arg(criteria, inner, alias);
    sqlite3_stmt* s = conn_->prepare(sql);
    if (step < 0) fetchAll();
    for (int i = from; i >= 0 && ensureRow(i); i += step) {
        StmtGuard g(s);
        for (int p = 0; p < int(params.size()); ++p) bindValue(s, p + 1, params[p]);
        for (int c = 0; c < fieldCount(); ++c) bindValue(s, 1001 + c, rows_[i].stored[c]);
        if (conn_->step(s) && sqlite3_column_type(s, 0) != SQLITE_NULL && sqlite3_column_double(s, 0) != 0) {
            noMatch_ = false;
            goTo(i);
            return;
        }
    }
    noMatch_ = true;
}

void QueryRecordset::findFirst(const QString& c, const std::vector<Value>& p) { find(c, p, 0, 1); }
void QueryRecordset::findLast(const QString& c, const std::vector<Value>& p) {
    fetchAll();
    find(c, p, int(rows_.size()) - 1, -1);
}
void QueryRecordset::findNext(const QString& c, const std::vector<Value>& p) { find(c, p, gap_ ? pos_ : pos_ + 1, 1); }
void QueryRecordset::findPrevious(const QString& c, const std::vector<Value>& p) { find(c, p, pos_ - 1, -1); }

Bookmark QueryRecordset::bookmark() const {
    checkOpen();
    requireCurrent();
    return {current_.serial, true};
}

void QueryRecordset::setBookmark(const Bookmark& b) {
    checkOpen();
    if (!b.valid) throw Error::make(err::InvalidArgument, QStringLiteral("signet"));
    const auto it = std::lower_bound(rows_.begin(), rows_.end(), b.id,
                                     [](const Row& r, qint64 serial) { return r.serial < serial; });
    if (it == rows_.end() || it->serial != b.id) throw Error::make(err::RecordDeleted);
    const int pos = int(it - rows_.begin());
    if (table_) {
        // Read the row's fields again from its table.
        QByteArray cols;
        std::vector<int> mapped;
        for (int i = 0; i < fieldCount(); ++i) {
            if (columns_[i].base < 0) continue;
            cols += (cols.isEmpty() ? "" : ",") + table_->columns[columns_[i].base].quoted;
            mapped.push_back(i);
        }
        if (!mapped.empty()) {
            sqlite3_stmt* s = conn_->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?")
                                                 .arg(QString::fromUtf8(cols), QString::fromUtf8(table_->quoted)));
            StmtGuard g(s);
            sqlite3_bind_int64(s, 1, it->rowid);
            if (!conn_->step(s)) {
                goTo(pos);
                clearCurrent();
                throw Error::make(err::RecordDeleted);
            }
            for (int k = 0; k < int(mapped.size()); ++k) it->stored[mapped[k]] = readColumnUntyped(s, k);
        }
    }
    goTo(pos);
}

long long QueryRecordset::recordCount() {
    checkOpen();
    fetchAll();
    return static_cast<long long>(rows_.size());
}

void QueryRecordset::requery() { restart(); }

Bookmark QueryRecordset::afterInsert(qint64 rowid, const Row& added) {
    // An added row goes after all the others, once: the query may find it too.
    rowids_.insert(rowid);
    fetchAll();
    Row r = added;
    r.serial = nextSerial_++;
    const Bookmark mark{r.serial, true};
    rows_.push_back(std::move(r));
    if (!hasCurrent_ && pos_ >= 0 && pos_ < int(rows_.size()) && !gap_) setCurrent(rows_[pos_]);
    return mark;
}

void QueryRecordset::afterUpdate(const Row& updated) {
    if (pos_ >= 0 && pos_ < int(rows_.size())) rows_[pos_] = updated;
}

void QueryRecordset::afterDelete() {
    rows_.erase(rows_.begin() + pos_);
    // The row has left the query's result too: the rows still to read now
    // start one row earlier in the statement.
    if (!complete_) --stepped_;
    gap_ = true;
}

}  // namespace db::detail
