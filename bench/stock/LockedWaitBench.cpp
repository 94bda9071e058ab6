// How long a stock entry waits, its hourglass up, while another workstation
// holds the product database's write lock for longer than any wait: the
// figure printed is the time from the confirmation to the message, with the
// program's busy wait, against the whole-wait bound. The entry must be
// refused for the lock (error 3260): refused for any other reason, or
// posted, it measured nothing, and the program fails with the message shown.
//
//   bench_stock_locked_wait          (about 20 s)
//   bench_stock_locked_wait --hold=FILE   the other workstation, started by the first
#include "../support/RawSqlite.h"
#include "../support/Summary.h"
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
#include <QDateTime>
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
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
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
    if (!stockbench::openEngine(path)) {
        std::fprintf(stderr, "the engine did not open its tables\n");
        return 3;
    }

    QProcess other;
    other.start(app.applicationFilePath(), {holdFlag + path});
    if (!other.waitForReadyRead(30000) || other.readLine().trimmed() != "held") {
        std::fprintf(stderr, "the other workstation did not take the write lock\n");
        return 4;
    }

    ui::Script script;
    script.answer(ui::vbOK);
    auto& m = stock::MvtParams;
    m = {};
    m.Mvt_Codart = QStringLiteral("W1");
    m.Mvt_Qte = 1;
    m.Mvt_PU = 2;
    m.Mvt_Date = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
    stock::useSharedRecordsets(m.Mvt_Codart);
    QElapsedTimer clock;
    bool posted = false;
    {
        ui::Hourglass hourglass;  // as the movement panel shows it
        clock.start();
        try {
            posted = stock::ST_IN();
        } catch (const ui::ScriptError&) {  // a second box: written down, printed below
        }
    }
    const double waited = clock.elapsed() / 1000.0;
    other.write("\n");
    other.waitForFinished(30000);
    std::printf("entry against a held lock: %s after %.1f s (busy wait %.0f s)\n", posted ? "posted" : "refused",
                waited, shell::kBusyWaitMs / 1000.0);
    bool forTheLock = false;
    for (const QString& t : script.texts()) {
        std::printf("message: %s\n", t.toLocal8Bit().constData());
        if (t.contains(QStringLiteral("n° 3260"))) forTheLock = true;
    }
    if (posted || !forTheLock) {
        std::fprintf(stderr, "the entry was %s: the wait for the lock was not measured\n",
                     posted ? "posted while the lock was held" : "refused for another reason than the lock");
        return 1;
    }
    // About the whole wait: the refusal comes once it is spent, not much before or after.
    const double bound = stock::kLockedWaitMs / 1000.0;
    benchsupport::printSummaryHead("entry against a lock held by another workstation");
    benchsupport::printBetweenLine("whole wait until the refusal (s)", waited, bound - 1, bound + 2, "s");
    return 0;
}
