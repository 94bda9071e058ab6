#pragma once
// Definitions of tables, fields and indexes, as the business code declares
// them and as the layer reports them back from a database file.

#include "Value.h"

#include <QString>
#include <optional>
#include <vector>

namespace db {

// The engine's field types. The declared SQLite column type records the type
// (and a text's size) so that enumerating a table's fields gives it back.
enum class FieldType {
    Text,      // Text(n): at most `size` characters, enforced
    Memo,      // long text
    Byte,      // 0..255
    Integer,   // 16-bit signed: out of range is error 6
    Long,      // 32-bit signed
    Counter,   // Long numbered by the database on insertion (one per table)
    Single,
    Double,
    Currency,  // 4 decimals
    Boolean,   // Yes/No
    DateTime,
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;             // Text: maximum number of characters (1..255); 0 elsewhere
    Value defaultValue = Value::null();  // literal default, Null for none
    bool required = false;    // Null refused (error 3314)
    bool allowZeroLength = true;  // kept for the declaration; "" is always accepted

    static FieldDef text(const QString& name, int size) { return {name, FieldType::Text, size}; }
    static FieldDef memo(const QString& name) { return {name, FieldType::Memo}; }
    static FieldDef byte(const QString& name) { return {name, FieldType::Byte}; }
    static FieldDef integer(const QString& name) { return {name, FieldType::Integer}; }
    static FieldDef longInt(const QString& name) { return {name, FieldType::Long}; }
    static FieldDef counter(const QString& name) { return {name, FieldType::Counter}; }
    static FieldDef single(const QString& name) { return {name, FieldType::Single}; }
    static FieldDef dbl(const QString& name) { return {name, FieldType::Double}; }
    static FieldDef currency(const QString& name) { return {name, FieldType::Currency}; }
    static FieldDef boolean(const QString& name) { return {name, FieldType::Boolean}; }
    static FieldDef dateTime(const QString& name) { return {name, FieldType::DateTime}; }

    FieldDef&& withDefault(const Value& v) && { defaultValue = v; return std::move(*this); }
    FieldDef&& asRequired() && { required = true; return std::move(*this); }
};

struct IndexField {
    QString name;
    bool descending = false;
};

struct IndexDef {
    QString name;                  // unique within its table; "PrimaryKey" is the primary index
    std::vector<IndexField> fields;
    bool unique = false;           // the primary index is always unique

    bool primary() const;
    static IndexDef primaryKey(std::vector<IndexField> f) { return {QStringLiteral("PrimaryKey"), std::move(f), true}; }
    static IndexDef uniqueIndex(const QString& n, std::vector<IndexField> f) { return {n, std::move(f), true}; }
    static IndexDef index(const QString& n, std::vector<IndexField> f) { return {n, std::move(f), false}; }
};

struct TableDef {
    QString name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;

    const FieldDef* field(const QString& name) const;  // case-blind, nullptr when absent
    const IndexDef* index(const QString& name) const;  // case-blind, nullptr when absent
};

const char* fieldTypeName(FieldType t);

}  // namespace db
