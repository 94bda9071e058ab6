/*
 * Looks up, numbers and writes the password rows of a profile in TZPR. A write hashes first, then
 * takes the write lock and, inside one transaction, checks for a duplicate, picks a free key and
 * inserts or updates the row. The lookup understands both row forms, so a new password is also
 * compared with older rows that hold only a code.
 */
#include "access/PasswordStore.h"

#include "access/MDP.h"
#include "access/PasswordHash.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"

#include <algorithm>

namespace accessctl {

bool profileHoldsPassword(db::Database& base, const QString& profile, const QString& word,
                          std::optional<std::int32_t> exceptRow) {
    const std::int32_t code = Code_MDP(word);
    if (code == -1) return false;
    auto tzpr = base.openRecordset(QStringLiteral("TZPR"), db::RecordsetType::Table);
    tzpr->setIndex(QStringLiteral("PrimaryKey"));
    // Lands on the profile's first row in key order; the loop then walks on until the profile name
    // changes.
    tzpr->seek(QStringLiteral(">="), {profile});
    db::idleFreeLocks();
    // A database not yet given the column of the one-way form holds only codes.
    const int hashColumn = tzpr->fieldIndex(QStringLiteral("TZPR_HASH"));
    bool held = false;
    for (; !tzpr->eof() && db::equalNoCase(tzpr->value(QStringLiteral("TZPR_PROFIL")).str(), profile);
         tzpr->moveNext()) {
        const db::Value key = tzpr->value(QStringLiteral("TZPR_MDP"));
        // The row being replaced is left out, so giving it the password it already holds is not
        // refused as a duplicate.
        if (exceptRow && !key.isNull() && key.num() == *exceptRow) continue;
        const QString hash = hashColumn >= 0 ? tzpr->value(hashColumn).str() : QString();
        if (!hash.trimmed().isEmpty()) {
            // Every row of the profile is checked, so that the time taken
            // does not tell which one matched.
            if (verifyPassword(word, hash)) held = true;
        } else if (!key.isNull() && key.num() == code) {
            held = true;
        }
    }
    return held;
}

std::int32_t newHashedKey(db::Database& base, const QString& profile) {
    const db::Value lowest =
        base.scalar(QStringLiteral("SELECT MIN(TZPR_MDP) FROM TZPR WHERE TZPR_PROFIL = ?"), {profile});
    std::int32_t key = -2;
    // MIN is null when the profile has no row, and the key stays -2. A lowest value of 60888 also
    // gives -2, while -4 gives -5.
    if (!lowest.isNull()) key = std::min<std::int32_t>(key, lowest.toLong() - 1);
    return key;
}

PasswordWrite writePassword(db::Database& base, const QString& profile, const QString& word, const QString& note,
                            std::optional<std::int32_t> replacing) {
    if (Code_MDP(word) == -1) return PasswordWrite::NotFourLetters;
    const QString hash = hashPassword(word);  // slow: done before the transaction holds anything
    db::Transaction tx;
    base.lockForWrite();  // no other workstation gives the profile the same password or key meanwhile
    // Check and key choice must both follow the lock: done earlier, another workstation could add
    // a row between them and the write.
    if (profileHoldsPassword(base, profile, word, replacing)) return PasswordWrite::AlreadyHeld;
    // A replaced row gets a new key too: if -2 was the lowest it becomes -3, so a caller must not
    // go on using the old number.
    const std::int32_t key = newHashedKey(base, profile);
    if (replacing) {
        const long long rows = base.execute(
            QStringLiteral("UPDATE TZPR SET TZPR_MDP = ?, TZPR_HASH = ? WHERE TZPR_PROFIL = ? AND TZPR_MDP = ?"),
            {key, hash, profile, *replacing}, db::Exec::FailOnError);
        // The key in the WHERE clause finds the row only while it is unchanged; if it was deleted
        // or rewritten meanwhile, nothing matches and commit is not reached.
        if (rows == 0) return PasswordWrite::NoSuchRow;
    } else {
        base.execute(
            QStringLiteral("INSERT INTO TZPR (TZPR_PROFIL, TZPR_MDP, TZPR_NOTE, TZPR_HASH) VALUES (?, ?, ?, ?)"),
            {profile, key, note, hash}, db::Exec::FailOnError);
    }
    tx.commit();
    return PasswordWrite::Written;
}

}  // namespace accessctl
