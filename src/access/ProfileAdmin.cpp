/*
 * Counts, creates and deletes the database rows that make up a profile. Existence is derived from
 * the password count alone, so rows left only in TZMN or TZCH do not make a profile exist. Both
 * writers open a transaction first and commit as their last step.
 */
#include "access/ProfileAdmin.h"

#include "access/MDP.h"
#include "access/PasswordStore.h"
#include "platform/db/Workspace.h"

#include <stdexcept>

namespace accessctl {

bool profileExists(db::Database& base, const QString& profile) { return passwordCount(base, profile) > 0; }

long long passwordCount(db::Database& base, const QString& profile) {
    return base.scalar(QStringLiteral("SELECT COUNT(*) FROM TZPR WHERE TZPR_PROFIL = ?"), {profile}).toInt64();
}

void createProfile(db::Database& base, const QString& profile, const QString& word, const QList<MenuEntry>& items) {
    db::Transaction tx;
    // A refused word throws before any menu row is written and before the commit.
    if (writePassword(base, profile, word, QStringLiteral(" ")) != PasswordWrite::Written)
        throw std::invalid_argument("mot de passe initial refusé");
    for (const MenuEntry& item : items)
        base.execute(QStringLiteral("INSERT INTO TZMN (TZMN_PROFIL, TZMN_NOM, TZMN_ACCES) VALUES (?, ?, ?)"),
                     {profile, item.name, kAccesComplet}, db::Exec::FailOnError);
    tx.commit();
}

void deleteProfile(db::Database& base, const QString& profile) {
    db::Transaction tx;
    // Both %1 markers take the table name, giving for example DELETE FROM TZMN WHERE TZMN_PROFIL =
    // ?.
    for (const char* table : {"TZPR", "TZMN", "TZCH"})
        base.execute(QStringLiteral("DELETE FROM %1 WHERE %1_PROFIL = ?").arg(QString::fromLatin1(table)), {profile},
                     db::Exec::FailOnError);
    tx.commit();
}

}  // namespace accessctl
