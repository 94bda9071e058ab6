// Another workstation transferring the same reorder suggestions: opens the
// product, work and purchasing files named on its command line, says "ready",
// runs one transfer and prints its creations and updates; a failure prints
// its description on the error output and ends with 4.
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Script.h"
#include "replenishment/SuggestionTransfer.h"
#include "shell/Globals.h"

#include <QApplication>
#include <QDate>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::Script script;
    if (argc < 4) return 2;
    db::setDefaultBusyTimeout(shell::kBusyWaitMs);  // as the program's start does
    try {
        shell::DB_Stock = db::Database::open(QString::fromLocal8Bit(argv[1]));
        shell::DB_Local = db::Database::open(QString::fromLocal8Bit(argv[2]));
        shell::DB_Achat = db::Database::open(QString::fromLocal8Bit(argv[3]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    try {
        const replenishment::TransferOutcome out = replenishment::transferSuggestions(QDate::currentDate(), 3);
        std::printf("%d %d\n", out.creations, out.updates);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 4;
    }
    return 0;
}
