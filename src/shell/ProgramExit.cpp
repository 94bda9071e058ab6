#include "shell/ProgramExit.h"

#include "platform/db/Workspace.h"
#include "platform/os/EndProgram.h"
#include "platform/ui/FormRegistry.h"
#include "shell/Globals.h"

#include <QCoreApplication>
#include <QThread>

namespace shell {

namespace {
bool ended = false;
}

void closeDatabases() {
    try {
        while (db::workspace().level() > 0) db::workspace().rollback();
    } catch (...) {
    }
    // The last opened first: the work database, then the products from the
    // end of the list, then any left open.
    db::Database* order[] = {&DB_Local, &DB_Appli7, &DB_Achat, &DB_Appli4, &DB_Prod, &DB_Com, &DB_Stock, &DB_Path};
    for (db::Database* d : order) {
        try {
            d->close();
        } catch (...) {
        }
    }
}

void endProgramNow() {
    ended = true;
    closeDatabases();
    ui::forms().discardAll();
    // Only a running event loop is told to stop: called from the start-up or
    // straight from a test, nothing would stop it later.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

bool programEnded() { return ended; }

void runEvent(const std::function<void()>& work) {
    try {
        work();
    } catch (const os::ProgramEnd&) {
        endProgramNow();
    }
}

void resetProgramExit() { ended = false; }

}  // namespace shell
