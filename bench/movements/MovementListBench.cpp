// The stock movement list on the synthetic firm (1 000 000 movements): the
// first screen of the window at its opening and after each filter (entries,
// exits, every movement), against the same queries' first 40 rows read
// straight from SQLite in the same run. Target: at most twice, memory flat.
#include "../support/BenchmarkMain.h"
#include "MainWindowStart.h"
#include "Rss.h"
#include "SyntheticFirm.h"
#include "movements/FMVTLISTE.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Script.h"
#include "shell/Globals.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

// The window's sources, asked for their first 40 rows.
const char* const kSources[] = {
    "select * from TMVTS order by TMVTS_Date DESC, TMVTS_Codart limit 40",
    "select * from TMVTS where TMVTS_Codmvt = 'E' order by TMVTS_Date DESC, TMVTS_Codart limit 40",
    "select * from TMVTS where TMVTS_Codmvt = 'S' order by TMVTS_Date DESC, TMVTS_Codart limit 40",
    "select * from TMVTS order by TMVTS_Date DESC limit 40",
};
// Same order as kSources. The index k ties together a query, its name and both sample keys, so a
// new entry must go at the same position in both arrays.
const char* const kNames[] = {"opening", "entries", "exits", "every movement"};

// Set around the loop of MovementListWindow and printed by main.
long g_rssStart = 0, g_rssEnd = 0;

// Makes the data and opens the program's main window on it. The Script lives only through the
// constructor, so it covers the opening; the benchmark makes its own for each iteration.
struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    QString root;
    Firm() {
        suite::SyntheticSize size;
        size.links = size.articles;
        size.levels = 2;
        suite::SuiteOptions options;
        options.today = QDate(2025, 12, 31);
        root = dir.filePath(QStringLiteral("suite"));
        const suite::SyntheticReport made = suite::createSyntheticFirm(root, size, options);
        std::printf("synthetic firm: %lld articles, %lld movements\n", made.articles, made.movements);
        ui::Script script;
        benchsupport::openMainWindow(root);
    }
};

Firm& firm() {
    static Firm f;
    return f;
}

std::string windowKey(int k) { return std::string("window ") + kNames[k]; }
std::string rawKey(int k) { return std::string("raw ") + kNames[k]; }

// Pending events are handled before the clock is read, so work the window has put off to the event
// loop is counted too. The raw reads pass through here as well and bear the same overhead.
double timedMs(const std::function<void()>& step) {
    QElapsedTimer t;
    t.start();
    step();
    ui::DoEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

void MovementListWindow(benchmark::State& state) {
    firm();
    // Read after firm(), so that making the data does not count as growth.
    g_rssStart = benchsupport::rssKb();
    for (auto _ : state) {
        ui::Script script;
        auto& w = ui::form<movements::FMVTLISTE>();
        benchsupport::addSample(windowKey(0), timedMs([&w] { w.show(); }));
        // Argument 0 goes with key 1, the entries, and argument 1 with key 2, the exits: the
        // argument is one less than the key.
        benchsupport::addSample(windowKey(1), timedMs([&w] { w.OPT_TypeMvt_Click(0); }));
        benchsupport::addSample(windowKey(2), timedMs([&w] { w.OPT_TypeMvt_Click(1); }));
        benchsupport::addSample(windowKey(3), timedMs([&w] { w.OPT_Select_Click(); }));
        // Unloaded and its events handled outside the timed steps, so that the next iteration
        // measures an opening again.
        w.unload();
        ui::DoEvents();
    }
    g_rssEnd = benchsupport::rssKb();
}

// The path comes from the shell globals, so the firm must have been opened first; nothing here
// calls firm().
void RawFirstRows(benchmark::State& state) {
    const QByteArray path = (shell::Path_Stock + shell::Nom_Base_Stock).toUtf8();
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k) {
            benchsupport::addSample(rawKey(k), timedMs([&] {
                // A connection is opened and closed for each query, so a sample holds the opening,
                // the preparation and the reading, and no cache of one connection serves the next.
                sqlite3* h = nullptr;
                sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READONLY, nullptr);
                sqlite3_stmt* s = nullptr;
                sqlite3_prepare_v2(h, kSources[k], -1, &s, nullptr);
                // Every column is fetched as text, as SQLite decodes a value only when asked;
                // DoNotOptimize keeps the compiler from dropping the reads.
                for (int row = 0; row < 40 && sqlite3_step(s) == SQLITE_ROW; ++row)
                    for (int c = 0; c < sqlite3_column_count(s); ++c) benchmark::DoNotOptimize(sqlite3_column_text(s, c));
                sqlite3_finalize(s);
                sqlite3_close_v2(h);
            }));
        }
    }
}

}  // namespace

// Registered first because it is the one that makes the firm.
BENCHMARK(MovementListWindow)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(RawFirstRows)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.rawCollation = true}, [] {
        benchsupport::printSummaryHead("movement list: window / raw first 40 rows (medians, in ms)");
        // Goes through the four names and pairs each window key with its raw key.
        for (int k = 0; k < 4; ++k)
            benchsupport::printMedianRatio(kNames[k], windowKey(k), rawKey(k));
        std::printf("resident memory over the window runs: %ld kB -> %ld kB (target: flat)\n", g_rssStart, g_rssEnd);
    });
}
