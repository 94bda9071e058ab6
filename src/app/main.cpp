// krm7: the stock-management program NOLURANK. Started in the workstation
// folder of a suite folder (the paths database and the settings file are one
// folder above it). The load of the main window runs the whole start-up;
// the program then lives in its event loop until the main window unloads.
//
// With NOLU_QUIT_AFTER_START set in the environment the program quits as
// soon as the main window and the welcome window are shown (used to measure
// the start-up).

#include "ProgramWiring.h"

#include "platform/db/Workspace.h"
#include "platform/os/EndProgram.h"
#include "platform/ui/FormRegistry.h"
#include "settings/evolution/F_EVOLUTION.h"
#include "shell/Databases.h"
#include "shell/Globals.h"
#include "shell/MENUSTK.h"
#include "shell/ProgramExit.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("krm7"));
    QApplication::setApplicationDisplayName(QStringLiteral("NOLURANK"));
    app::wireSubsystems();
    settings::setEvolutionCommandLine(application.arguments().mid(1).join(QLatin1Char(' ')));
    db::setDefaultBusyTimeout(shell::kBusyWaitMs);

    int result = 0;
    try {
        shell::MENUSTK& menu = ui::form<shell::MENUSTK>();
        menu.load();
        if (!shell::programEnded()) {
            menu.show();
            if (qEnvironmentVariableIsSet("NOLU_QUIT_AFTER_START"))
                QTimer::singleShot(0, &menu, [&menu] { shell::runEvent([&menu] { menu.unload(); }); });
            result = application.exec();
        }
    } catch (const os::ProgramEnd&) {
        // the start-up ended the program: its message has been shown
    } catch (const std::exception& e) {
        std::fprintf(stderr, "krm7: %s\n", e.what());
        result = 1;
    }
    shell::closeDatabases();
    ui::forms().discardAll();
    shell::releaseInstanceLock();
    return result;
}
