// Field types on SQLite: declared types, literals, binding, reading and the
// conversion of a value for a field.
#include "ColumnTypes.h"

#include <sqlite3.h>

#include <QHash>

#include <cmath>
#include <limits>

namespace db::detail {

// Doubling inner quotes keeps them part of the name: a"b becomes "a""b".
QByteArray quoteId(const QString& name) {
    QByteArray q = name.toUtf8();
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

// SQLite index names are unique across a database, IndexDef names only within their table, so the
// table name goes in front: PrimaryKey of Orders becomes Orders.PrimaryKey.
QString sqliteIndexName(const QString& table, const QString& index) { return table + QLatin1Char('.') + index; }

// The declared types are chosen so that SQLite's own type affinity suits the
// field (VARCHAR and LONGTEXT are text, the integer names integers, FLOAT and
// DOUBLE reals) and so that the field type can be read back from them.
QByteArray declaredType(FieldType type, int size) {
    switch (type) {
    case FieldType::Text: return "VARCHAR(" + QByteArray::number(size > 0 ? size : 255) + ')';
    case FieldType::Memo: return "LONGTEXT";
    case FieldType::Byte: return "TINYINT";
    case FieldType::Integer: return "SMALLINT";
    case FieldType::Long: return "INT";
    // SQLite makes a column an alias of the row id only when it is declared INTEGER PRIMARY KEY.
    // Using INT for Long avoids that and lets the two types be told apart on reading.
    case FieldType::Counter: return "INTEGER";
    case FieldType::Single: return "FLOAT";
    case FieldType::Double: return "DOUBLE";
    // CURRENCY, BOOLEAN and DATETIME get NUMERIC affinity: an amount of 12.0 may be kept as the
    // integer 12, which typedFromStored turns back, while date text does not look like a number
    // and stays text.
    case FieldType::Currency: return "CURRENCY";
    case FieldType::Boolean: return "BOOLEAN";
    case FieldType::DateTime: return "DATETIME";
    }
    return "LONGTEXT";
}

void parseDeclaredType(const QByteArray& declIn, FieldType& type, int& size) {
    const QByteArray decl = declIn.trimmed().toUpper();
    size = 0;
    const int paren = decl.indexOf('(');
    const QByteArray base = (paren < 0 ? decl : decl.left(paren)).trimmed();
    // TEXT counts as a Text field only with a length; bare TEXT is read as Memo below.
    if (base == "VARCHAR" || base == "CHAR" || base == "NVARCHAR" || (base == "TEXT" && paren >= 0)) {
        type = FieldType::Text;
        // In VARCHAR(50) the parentheses are at 7 and 10, so mid(8, 2) reads 50. A length that is
        // not a positive whole number, such as 10,2, falls back to 255.
        size = paren < 0 ? 255 : decl.mid(paren + 1, decl.indexOf(')') - paren - 1).trimmed().toInt();
        if (size <= 0) size = 255;
        return;
    }
    if (base == "LONGTEXT" || base == "TEXT" || base == "MEMO" || base == "CLOB") { type = FieldType::Memo; return; }
    if (base == "TINYINT") { type = FieldType::Byte; return; }
    if (base == "SMALLINT") { type = FieldType::Integer; return; }
    if (base == "INT" || base == "BIGINT" || base == "LONG") { type = FieldType::Long; return; }
    if (base == "INTEGER") { type = FieldType::Counter; return; }  // a Long unless it is the row id
    if (base == "FLOAT" || base == "SINGLE") { type = FieldType::Single; return; }
    if (base == "DOUBLE" || base == "REAL" || base == "NUMERIC" || base == "DECIMAL") { type = FieldType::Double; return; }
    if (base == "CURRENCY" || base == "MONEY") { type = FieldType::Currency; return; }
    if (base == "BOOLEAN" || base == "BIT" || base == "YESNO") { type = FieldType::Boolean; return; }
    if (base == "DATETIME" || base == "DATE" || base == "TIMESTAMP") { type = FieldType::DateTime; return; }
    // A column made elsewhere: by SQLite's affinity rules.
    if (decl.contains("INT")) type = FieldType::Long;
    else if (decl.contains("CHAR") || decl.contains("CLOB") || decl.contains("TEXT")) type = FieldType::Memo;
    else if (decl.contains("REAL") || decl.contains("FLOA") || decl.contains("DOUB")) type = FieldType::Double;
    else type = FieldType::Memo;
}

void parseColumnDeclType(const char* decl, FieldType& type, int& size) {
    // Result sets read column after column of the same few declared types.
    thread_local QHash<QByteArray, std::pair<FieldType, int>> parsed;
    // The lookup borrows the bytes of `decl` without copying them; the key inserted below is a
    // deep copy, because the map outlives them. A null `decl` gives an empty key, which parses as
    // Memo with size 0.
    const QByteArray key = QByteArray::fromRawData(decl, qstrlen(decl));
    const auto it = parsed.constFind(key);
    if (it != parsed.cend()) {
        type = it->first;
        size = it->second;
        return;
    }
    parseDeclaredType(key, type, size);
    parsed.insert(QByteArray(decl), {type, size});
}

QByteArray sqlLiteral(const Value& v, FieldType type) {
    if (v.isNull() || v.isEmpty()) return "NULL";
    // Coercing first gives the literal the field's own type and range. Size 0 means that a text's
    // length is not checked here.
    const Value c = coerce(v, type, 0, QString());
    switch (c.kind()) {
    case Value::Kind::Integer: return QByteArray::number(qlonglong(std::get<std::int64_t>(c.raw())));
    // 17 significant digits are enough to give a finite double back exactly.
    case Value::Kind::Double: return QByteArray::number(std::get<double>(c.raw()), 'g', 17);
    case Value::Kind::Currency: return QByteArray::number(std::get<Currency>(c.raw()).toDouble(), 'g', 17);
    case Value::Kind::Boolean: return std::get<bool>(c.raw()) ? "1" : "0";
    case Value::Kind::Date: {
        return '\'' + canonicalDateText(std::get<QDateTime>(c.raw())).toUtf8() + '\'';
    }
    default: {
        QByteArray t = c.toString().toUtf8();
        t.replace('\'', "''");
        return '\'' + t + '\'';
    }
    }
}

// Refuses rather than truncates: text that is too long or a number out of range raises an error
// carrying `fieldName`. A size of 0 skips the length check, which seek and sqlLiteral rely on.
Value coerce(const Value& v, FieldType type, int size, const QString& fieldName) {
    if (v.isNull() || v.isEmpty()) return Value::null();
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString s = v.toString();
        if (type == FieldType::Text && size > 0 && s.size() > size) throw Error::make(err::FieldTooSmall, fieldName);
        return s;
    }
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter: {
        // True becomes -1 in an integer field, whereas a Boolean field stores it as 1 (see
        // storedForm).
        const std::int64_t i = v.kind() == Value::Kind::Boolean ? (v.toBool() ? -1 : 0) : v.toInt64();
        // The limits start at 32 bits, which serves Long and Counter; the two narrower types
        // replace them.
        std::int64_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
        if (type == FieldType::Byte) lo = 0, hi = 255;
        if (type == FieldType::Integer) lo = -32768, hi = 32767;
        if (i < lo || i > hi) throw Error::make(err::Overflow, fieldName);
        return Value(static_cast<long long>(i));
    }
    case FieldType::Single: {
        const double d = v.toDouble();
        // Checked before the cast, because converting a double beyond float's range is undefined
        // in C++. The cast then drops the digits a Single cannot hold: 0.1 becomes about
        // 0.100000001.
        if (std::fabs(d) > std::numeric_limits<float>::max()) throw Error::make(err::Overflow, fieldName);
        return Value(static_cast<double>(static_cast<float>(d)));
    }
    case FieldType::Double: return Value(v.toDouble());
    case FieldType::Currency: return Value(v.toCurrency());
    case FieldType::Boolean: return Value(v.toBool());
    case FieldType::DateTime: return Value(v.toDateTime());
    }
    return v;
}

namespace {

QString columnText(sqlite3_stmt* s, int col) {
    // sqlite3_column_text comes before sqlite3_column_bytes, so that the length is that of the
    // UTF-8 text after any conversion.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return QString::fromUtf8(t, sqlite3_column_bytes(s, col));
}

// -1 marks a non-digit, which no parsed number can equal. Callers ask for at most four digits, far
// from overflow.
int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// The canonical "YYYY-MM-DD HH:MM:SS" (or its date alone), parsed by hand:
// it is read for every date of every row.
bool fastDate(const char* p, int n, QDateTime& out) {
    // The length test must come first, since the fixed offsets below read up to p[18] unchecked.
    // The separator at 10 and the time are looked at only when n is 19.
    if (n != 19 && n != 10) return false;
    if (p[4] != '-' || p[7] != '-') return false;
    const int y = digits(p, 4), mo = digits(p + 5, 2), d = digits(p + 8, 2);
    int h = 0, mi = 0, se = 0;
    if (n == 19) {
        if ((p[10] != ' ' && p[10] != 'T') || p[13] != ':' || p[16] != ':') return false;
        h = digits(p + 11, 2), mi = digits(p + 14, 2), se = digits(p + 17, 2);
    }
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || se < 0) return false;
    const QDate date(y, mo, d);
    const QTime time(h, mi, se);
    // The digits may still spell an impossible date such as 2023-02-30; `out` is then left
    // untouched.
    if (!date.isValid() || !time.isValid()) return false;
    // UTC has no daylight-saving gaps, so the clock time stays as written.
    out = QDateTime(date, time, Qt::UTC);
    return true;
}

}  // namespace

Value readColumnUntyped(sqlite3_stmt* s, int col) {
    switch (sqlite3_column_type(s, col)) {
    case SQLITE_NULL: return Value::null();
    case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_column_int64(s, col)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(s, col));
    // Text and blobs both end here, read as UTF-8.
    default: return columnText(s, col);
    }
}

Value readColumn(sqlite3_stmt* s, int col, FieldType type) {
    return typedFromStored(readColumnUntyped(s, col), type);
}

// Turns what the file holds into the field's type, but hands back unchanged some content that does
// not fit: text in a Currency or Boolean field, or a date text that fastDate refuses, stays Text.
Value typedFromStored(const Value& stored, FieldType type) {
    using K = Value::Kind;
    const K k = stored.kind();
    if (k == K::Null) return stored;
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo: return k == K::Text ? stored : Value(stored.toString());
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter: return stored;
    case FieldType::Single:
    case FieldType::Double: return k == K::Integer ? Value(stored.toDouble()) : stored;
    case FieldType::Currency: return k == K::Text ? stored : Value(Currency::fromDouble(stored.toDouble()));
    // A non-zero number is true, so 1 and -1 both read as True.
    case FieldType::Boolean: return k == K::Text ? stored : Value(stored.toDouble() != 0);
    case FieldType::DateTime: {
        if (k == K::Text) {
            const QByteArray t = std::get<QString>(stored.raw()).toLatin1();
            QDateTime dt;
            if (fastDate(t.constData(), int(t.size()), dt)) return Value(dt);
            return stored;
        }
        return Value(stored.toDateTime());
    }
    }
    return stored;
}

// Must give the same forms as bindValue writes, because seek uses it to build keys that are
// compared with stored rows. A new kind converted in one needs the same conversion in the other.
Value storedForm(const Value& typed) {
    switch (typed.kind()) {
    case Value::Kind::Empty: return Value::null();
    case Value::Kind::Currency: return Value(std::get<Currency>(typed.raw()).toDouble());
    case Value::Kind::Boolean: return Value(std::get<bool>(typed.raw()) ? 1 : 0);
    case Value::Kind::Date: return Value(canonicalDateText(std::get<QDateTime>(typed.raw())));
    default: return typed;
    }
}

void bindValue(sqlite3_stmt* s, int idx, const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Null:
    case Value::Kind::Empty: sqlite3_bind_null(s, idx); break;
    case Value::Kind::Integer: sqlite3_bind_int64(s, idx, std::get<std::int64_t>(v.raw())); break;
    case Value::Kind::Double: sqlite3_bind_double(s, idx, std::get<double>(v.raw())); break;
    case Value::Kind::Currency: sqlite3_bind_double(s, idx, std::get<Currency>(v.raw()).toDouble()); break;
    case Value::Kind::Boolean: sqlite3_bind_int(s, idx, std::get<bool>(v.raw()) ? 1 : 0); break;
    case Value::Kind::Date: {
        const QByteArray t = canonicalDateText(std::get<QDateTime>(v.raw())).toUtf8();
        // The byte array dies with this block, so SQLite must take its own copy.
        sqlite3_bind_text(s, idx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case Value::Kind::Text: {
        // Bound in the files' own encoding, UTF-8: bound as UTF-16, SQLite
        // would convert it again on every bind. Short ASCII texts (codes,
        // most fields) go through a buffer on the stack.
        const QString& t = std::get<QString>(v.raw());
        const qsizetype n = t.size();
        char ascii[64];
        // An empty text takes this path too: `ascii` is not a null pointer, so SQLite gets an
        // empty string rather than NULL.
        if (n <= qsizetype(sizeof ascii)) {
            const QChar* p = t.constData();
            qsizetype i = 0;
            // Stops at the first non-ASCII character. If that leaves i short of n, the partial
            // copy is dropped and the whole text is converted below.
            for (; i < n && p[i].unicode() < 0x80; ++i) ascii[i] = char(p[i].unicode());
            if (i == n) {
                sqlite3_bind_text(s, idx, ascii, int(n), SQLITE_TRANSIENT);
                break;
            }
        }
        const QByteArray utf8 = t.toUtf8();
        sqlite3_bind_text(s, idx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

}  // namespace db::detail
