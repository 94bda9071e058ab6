#pragma once
// The prints of the explosion and of the where-used search: their rows in
// the print buffer TMP_NOM of the local work database, and their titles.

#include "bom/Explosion.h"
#include "bom/WhereUsed.h"

#include "platform/db/Database.h"

#include <QString>
#include <vector>

namespace bom {

// "EXPLOSION DE L'ARTICLE", the code and, when the level field is filled,
// "jusqu'au niveau", the level and "inclus".
QString explosionTitle(const QString& code, const QString& levelText);

// Empties TMP_NOM of `local` and writes one row per explosion row, the
// root first, in one transaction; plan numbers come from the articles of `product`.
void fillExplosionBuffer(db::Database& local, db::Database& product, const std::vector<ExplosionRow>& rows);

// "CAS D'EMPLOI DE L'ARTICLE" and the code.
QString whereUsedTitle(const QString& code);

// Empties TMP_NOM of `local` and writes the searched article's row, then
// one row per parent, in one transaction; without a search shown
// (`searched` false) the buffer is only emptied.
void fillWhereUsedBuffer(db::Database& local, const QString& code, const QString& libelle, const QString& unite,
                         const std::vector<WhereUsedRow>& rows, bool searched = true);

}  // namespace bom
