#pragma once
// A new record being added to a record set, set aside while code walks the
// set (a move drops a pending addition, as the engine does) and taken up
// again afterwards with the fields given so far: a list reads the other
// records while a new one is being typed. Nothing is done for a set that is
// not adding a record.

#include "platform/db/Recordset.h"

#include <vector>

namespace ui {

class AdditionAside {
public:
    explicit AdditionAside(db::Recordset& rs);
    ~AdditionAside();
    AdditionAside(const AdditionAside&) = delete;
    AdditionAside& operator=(const AdditionAside&) = delete;

private:
    db::Recordset& rs_;
    bool adding_ = false;
    std::vector<db::Value> fields_;  // as the addition held them
};

}  // namespace ui
