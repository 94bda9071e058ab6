#pragma once
// The program started in process on a suite folder, as krm7 starts it: in the
// folder of its first workstation, with its login check, up to its main
// window shown.

#include "access/MDP.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "shell/MENUSTK.h"
#include "shell/ProgramHooks.h"

#include <QDir>
#include <QString>

namespace benchsupport {

inline void openMainWindow(const QString& suiteRoot) {
    QDir::setCurrent(suiteRoot + QStringLiteral("/POSTE1"));
    shell::setLoginCheck([](db::Database& product) { return accessctl::Controle_MDP(product); });
    shell::MENUSTK& menu = ui::form<shell::MENUSTK>();
    menu.load();
    menu.show();
    ui::DoEvents();
}

}  // namespace benchsupport
