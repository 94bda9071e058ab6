// How long a stock entry waits, its hourglass up, while another workstation
// holds the product database's write lock for longer than any wait: the
// figure printed is the time from the confirmation to the message, with the
// program's busy wait, to be read against the whole-wait bound.
//
//   bench_stock_locked_wait          (about 20 s)
//   bench_stock_locked_wait --hold=FILE   the other workstation, started by the first
#include "../support/RawSqlite.h"
#include "StockBenchSupport.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "shell/Globals.h"
#include "stock/G_ENTREE.h"
#include "stock/G_STOCK.h"
#include "stock/MvtParams.h"
#include "stock/OneTransaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

// The other workstation: takes the write lock, says "held", keeps it until a line comes.
int hold(const QString& path) {
    benchsupport::Raw other(path);
    other.exec("BEGIN IMMEDIATE");
    other.exec("UPDATE TARTI SET TARTI_LIBART = 'verrou'");
    std::cout << "held" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    other.exec("ROLLBACK");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString holdFlag = QStringLiteral("--hold=");
    for (const QString& a : app.arguments())
        if (a.startsWith(holdFlag)) return hold(a.mid(holdFlag.size()));

    QTemporaryDir dir;
    const auto made = suite::createSuiteFolder(dir.path(), stockbench::firmOptions());
    const QString path = made.pathOf(suite::DatabaseKind::Product);
    {
        db::Database d = db::Database::open(path);
        d.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP, TARTI_PMP) VALUES ('W1', 10, 2)"));
    }
    db::setDefaultBusyTimeout(shell::kBusyWaitMs);  // as the program's start does
    if (!stockbench::openEngine(path)) return 3;

    QProcess other;
    other.start(app.applicationFilePath(), {holdFlag + path});
    if (!other.waitForReadyRead(30000) || other.readLine().trimmed() != "held") return 4;

    ui::Script script;
    script.answer(ui::vbOK);
    auto& m = stock::MvtParams;
    m = {};
    m.Mvt_Codart = QStringLiteral("W1");
    m.Mvt_Qte = 1;
    m.Mvt_PU = 2;
    stock::useSharedRecordsets(m.Mvt_Codart);
    QElapsedTimer clock;
    bool posted = false;
    {
        ui::Hourglass hourglass;  // as the movement panel shows it
        clock.start();
        posted = stock::ST_IN();
    }
    const double waited = clock.elapsed() / 1000.0;
    other.write("\n");
    other.waitForFinished(30000);
    std::printf("entry against a held lock: %s after %.1f s (busy wait %.0f s, whole-wait bound %.0f s)\n",
                posted ? "posted" : "refused", waited, shell::kBusyWaitMs / 1000.0, stock::kLockedWaitMs / 1000.0);
    for (const QString& t : script.texts()) std::printf("message: %s\n", t.toLocal8Bit().constData());
    return 0;
}
