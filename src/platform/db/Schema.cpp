/*
 * Looks up fields and indexes by name in a table definition, ignoring case, and gives field types
 * their display names. The lookups scan in declaration order, so the first match wins.
 */
#include "Schema.h"

namespace db {

bool IndexDef::primary() const {
    return name.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0;
}

// The pointer aims into `fields`, so it lasts only until that vector changes or the table
// definition goes.
const FieldDef* TableDef::field(const QString& n) const {
    for (const FieldDef& f : fields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

const IndexDef* TableDef::index(const QString& n) const {
    for (const IndexDef& i : indexes)
        if (i.name.compare(n, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

const char* fieldTypeName(FieldType t) {
    switch (t) {
    case FieldType::Text: return "Text";
    case FieldType::Memo: return "Memo";
    case FieldType::Byte: return "Byte";
    case FieldType::Integer: return "Integer";
    case FieldType::Long: return "Long";
    case FieldType::Counter: return "Counter";
    case FieldType::Single: return "Single";
    case FieldType::Double: return "Double";
    case FieldType::Currency: return "Currency";
    case FieldType::Boolean: return "Yes/No";
    case FieldType::DateTime: return "Date/Time";
    }
    return "?";
}

}  // namespace db
