#pragma once
// Logs a profile in whose right on the given main-menu items is read-only,
// as the login leaves it: the profile made with every item of the main
// window, its right lowered on those items, the menu rights applied.

#include "access/MDP.h"
#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"
#include "shell/Globals.h"

#include <QStringList>

namespace testsupport {

inline void logInReadOnly(const ui::Form& mainWindow, const QStringList& items) {
    accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"),
                             accessctl::menuEntries(mainWindow));
    for (const QString& item : items)
        shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = 1 WHERE TZMN_NOM = ?"), {item});
    accessctl::Profil_Courant = QStringLiteral("LECTEUR");
    accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
}

}  // namespace testsupport
