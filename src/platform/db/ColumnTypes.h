#pragma once
// The field type of a statement column from its declared type, for the
// readers of result sets.
#include "Connection.h"

namespace db::detail {

// As parseDeclaredType, each distinct declared text parsed once per thread.
void parseColumnDeclType(const char* decl, FieldType& type, int& size);

}  // namespace db::detail
