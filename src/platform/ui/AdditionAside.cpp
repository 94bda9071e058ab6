#include "AdditionAside.h"

#include "platform/db/Error.h"

namespace ui {

AdditionAside::AdditionAside(db::Recordset& rs) : rs_(rs) {
    if (rs.editMode() != db::EditMode::Adding) return;
    fields_.reserve(rs.fieldCount());
    for (int i = 0; i < rs.fieldCount(); ++i) fields_.push_back(rs.value(i));
    rs.cancelUpdate();
    adding_ = true;
}

// The addition begun again holds the fields' defaults: only the fields that
// held something else are given again (a field that cannot be written held
// Null, as it does again).
AdditionAside::~AdditionAside() {
    if (!adding_) return;
    try {
        rs_.addNew();
        for (int i = 0; i < rs_.fieldCount() && i < int(fields_.size()); ++i)
            if (!(rs_.value(i) == fields_[i])) rs_.setValue(i, fields_[i]);
    } catch (const db::Error&) {
        // The set was closed meanwhile: there is nothing to add to.
    }
}

}  // namespace ui
