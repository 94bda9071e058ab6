#include "access/AccessTables.h"

namespace accessctl {

using db::FieldDef;
using db::IndexDef;
using db::TableDef;

// Text sizes are ours: the login box takes 8 characters of a profile name,
// but the administration window stores a name as typed, so the columns are
// wider; window and control names fit in 50 characters.

std::vector<db::TableDef> productTables() {
    // One row per password of a profile. A password written by the
    // administration window is kept only as a salted one-way hash in
    // TZPR_HASH; TZPR_MDP then holds a number that no four-letter code can
    // take, so that (profile, TZPR_MDP) stays unique. Older rows hold the
    // reversible code in TZPR_MDP and an empty TZPR_HASH.
    TableDef tzpr{QStringLiteral("TZPR"),
                  {
                      FieldDef::text("TZPR_PROFIL", 50),
                      FieldDef::longInt("TZPR_MDP"),
                      FieldDef::text("TZPR_NOTE", 50),
                      FieldDef::text("TZPR_HASH", 255),
                  },
                  {IndexDef::primaryKey({{"TZPR_PROFIL"}, {"TZPR_MDP"}})}};

    // Menu rights, read back in the order they were written (the menu's
    // order): no key that would reorder them.
    TableDef tzmn{QStringLiteral("TZMN"),
                  {
                      FieldDef::text("TZMN_PROFIL", 50),
                      FieldDef::text("TZMN_NOM", 50),
                      FieldDef::integer("TZMN_ACCES"),
                  },
                  {}};

    TableDef tzch{QStringLiteral("TZCH"),
                  {
                      FieldDef::text("TZCH_PROFIL", 50),
                      FieldDef::text("TZCH_FRMNOM", 50),
                      FieldDef::text("TZCH_CHPNOM", 50),
                      FieldDef::integer("TZCH_Acces"),
                      FieldDef::text("TZCH_CHPTAG", 30),
                  },
                  {}};

    return {tzpr, tzmn, tzch};
}

}  // namespace accessctl
