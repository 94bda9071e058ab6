#pragma once
// The start of a workstation program of the stock tests. Its command line
// gives the product file, the workstation's number, how many moves to make
// and, optionally, a way of moving the program knows; the engine is opened on the product file, every message box being
// answered OK by `script`. Returns 0, or the program's exit code when it
// cannot start (2: arguments missing, 3: the engine did not open).
#include "platform/db/Workspace.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "shell/Globals.h"
#include "stock/G_STOCK.h"

#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

struct PeerRun {
    int peer = 0;
    int count = 0;
    QString mode;  // "" when not given
};

inline int startPeer(int argc, char** argv, ui::Script& script, PeerRun& run) {
    if (argc < 4) return 2;
    const QFileInfo file(QString::fromLocal8Bit(argv[1]));
    run.peer = std::atoi(argv[2]);
    run.count = std::atoi(argv[3]);
    if (argc > 4) run.mode = QString::fromLocal8Bit(argv[4]);
    shell::Path_Stock = file.absolutePath() + QLatin1Char('/');
    shell::Nom_Base_Stock = file.fileName();
    for (int i = 0; i < 5000; ++i) script.answer(ui::vbOK);
    db::setDefaultBusyTimeout(shell::kBusyWaitMs);  // as the program's start does
    if (stock::Ouvre_Tables_Stock()) return 0;
    for (const QString& t : script.texts()) std::fprintf(stderr, "%s\n", t.toLocal8Bit().constData());
    return 3;
}
