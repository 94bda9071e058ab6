// The wait of one workstation's writes while another posts stock entries back
// to back, each its own transaction, as a long destocking does. Printed side
// by side in one run:
//   - each of 20 entries of this workstation while the peer posts (one every
//     50 ms): median and slowest time, failures; and the 20 together against
//     the same 20 with no peer;
//   - the peer's own rate, alone (the mean of a run before and one after)
//     and while this workstation writes.
// Targets: median <= 100 ms, slowest <= 2 s, no failure, the 20 within 5 x
// their time alone, the peer's rate down by 10 % at most.
//
//   bench_stock_fair_wait [--entries=N]   the peer's entries (3 000 by default)
//   bench_stock_fair_wait --post=FILE N   the peer, started by the first
#include "StockBenchSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "shell/Globals.h"
#include "stock/G_ENTREE.h"
#include "stock/MvtParams.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kWrites = 20;
constexpr int kSpacingMs = 50;

// One stock entry of 1 on the article; false when refused.
bool post(const QString& code, ui::Script& script) {
    script.answer(ui::vbOK);
    auto& m = stock::MvtParams;
    m = {};
    m.Mvt_Codart = code;
    m.Mvt_Qte = 1;
    m.Mvt_PU = 2;
    m.Mvt_Date = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
    stock::useSharedRecordsets(m.Mvt_Codart);
    return stock::ST_IN();
}

// The peer: opens the engine, says "ready", waits for a line, posts `count`
// entries back to back and prints "done <seconds> <refused>".
int peer(const QString& path, int count) {
    db::setDefaultBusyTimeout(shell::kBusyWaitMs);
    if (!stockbench::openEngine(path)) return 3;
    ui::Script script;
    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    QElapsedTimer clock;
    clock.start();
    int refused = 0;
    for (int i = 0; i < count; ++i)
        if (!post(QStringLiteral("P1"), script)) ++refused;
    std::cout << "done " << clock.elapsed() / 1000.0 << ' ' << refused << std::endl;
    return 0;
}

struct PeerRun {
    double seconds = 0;
    int refused = -1;
};

class Peer {
public:
    bool start(const QString& program, const QString& path, long count) {
        p_.start(program, {QStringLiteral("--post=") + path, QString::number(count)});
        return p_.waitForReadyRead(30000) && p_.readLine().trimmed() == "ready";
    }
    void go() { p_.write("\n"), p_.waitForBytesWritten(); }
    bool running() { return p_.state() != QProcess::NotRunning && !p_.waitForFinished(0); }
    PeerRun finish() {
        PeerRun r;
        if (p_.state() != QProcess::NotRunning) p_.waitForFinished(600000);
        const QList<QByteArray> words = p_.readAllStandardOutput().trimmed().split(' ');
        if (words.size() == 3 && words[0] == "done") r = {words[1].toDouble(), words[2].toInt()};
        return r;
    }

private:
    QProcess p_;
};

// The 20 entries of this workstation: the time of each, in milliseconds.
std::vector<double> writes(ui::Script& script, int& failed, int spacingMs) {
    std::vector<double> ms;
    for (int i = 0; i < kWrites; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (!post(QStringLiteral("W1"), script)) ++failed;
        ms.push_back(clock.nsecsElapsed() / 1e6);
        if (spacingMs > 0) QThread::msleep(spacingMs);
    }
    return ms;
}

double sum(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString postFlag = QStringLiteral("--post=");
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i)
        if (args[i].startsWith(postFlag)) return peer(args[i].mid(postFlag.size()), i + 1 < args.size() ? args[i + 1].toInt() : 0);
    long entries = 3000;
    for (const QString& a : args)
        if (a.startsWith(QStringLiteral("--entries="))) entries = a.mid(10).toLong();

    QTemporaryDir dir;
    const auto made = suite::createSuiteFolder(dir.path(), stockbench::firmOptions());
    const QString path = made.pathOf(suite::DatabaseKind::Product);
    {
        db::Database d = db::Database::open(path);
        for (const char* code : {"P1", "W1"})
            d.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP, TARTI_PMP) VALUES (?, 10, 2)"),
                      {QString::fromLatin1(code)});
    }
    db::setDefaultBusyTimeout(shell::kBusyWaitMs);  // as the program's start does
    if (!stockbench::openEngine(path)) return 3;
    ui::Script script;

    int failedAlone = 0, failedWith = 0;
    const std::vector<double> alone = writes(script, failedAlone, 0);

    // The peer alone, before and after the run with this workstation, so
    // that a load of the machine that drifts weighs on both alike.
    auto alonePeer = [&]() -> PeerRun {
        Peer p;
        if (!p.start(app.applicationFilePath(), path, entries)) return {};
        p.go();
        return p.finish();
    };
    const PeerRun aloneBefore = alonePeer();

    Peer peerWith;
    if (!peerWith.start(app.applicationFilePath(), path, entries)) return 4;
    peerWith.go();
    QThread::msleep(200);  // the peer well under way
    const std::vector<double> with = writes(script, failedWith, kSpacingMs);
    const bool overlapped = peerWith.running();
    const PeerRun rateWith = peerWith.finish();
    const PeerRun aloneAfter = alonePeer();
    const PeerRun rateAlone{(aloneBefore.seconds + aloneAfter.seconds) / 2,
                            aloneBefore.refused < 0 || aloneAfter.refused < 0 ? -1
                                                                              : aloneBefore.refused + aloneAfter.refused};

    const double ratio = sum(alone) > 0 ? sum(with) / sum(alone) : 0;
    const double perSecAlone = rateAlone.seconds > 0 ? entries / rateAlone.seconds : 0;
    const double perSecWith = rateWith.seconds > 0 ? entries / rateWith.seconds : 0;
    const double change = perSecAlone > 0 ? 100.0 * (perSecWith - perSecAlone) / perSecAlone : 0;
    std::printf("one entry of this workstation while a peer posts %ld entries back to back:\n", entries);
    std::printf("  median %8.1f ms   (target <= 100 ms; alone %.1f ms)\n", median(with), median(alone));
    std::printf("  slowest %7.1f ms   (target <= 2000 ms; alone %.1f ms)\n",
                *std::max_element(with.begin(), with.end()), *std::max_element(alone.begin(), alone.end()));
    std::printf("  failures %d with the peer, %d alone   (target 0)\n", failedWith, failedAlone);
    std::printf("  %d entries: %.1f ms with the peer, %.1f ms alone = %.1f x   (target <= 5 x)%s\n", kWrites,
                sum(with), sum(alone), ratio, overlapped ? "" : "   [the peer ended before the last entry]");
    auto rate = [entries](const PeerRun& r) { return r.seconds > 0 ? entries / r.seconds : 0; };
    std::printf("the peer's rate: %.0f entries/s alone (%.0f before, %.0f after), %.0f with this workstation "
                "writing = %+.1f %%   (target >= -10 %%); refused %d and %d\n",
                perSecAlone, rate(aloneBefore), rate(aloneAfter), perSecWith, change, rateAlone.refused,
                rateWith.refused);
    for (const QString& t : script.texts()) std::printf("message: %s\n", t.toLocal8Bit().constData());
    return 0;
}
