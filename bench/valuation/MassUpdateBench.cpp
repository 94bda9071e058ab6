// The two mass updates of the article file over the whole synthetic firm
// (50 000 articles, seed 1): the sales prices (percentage 5 on price 1, then
// the overhead step at 10 on every article) and the lot switch (on: one lot
// 0 per article, then off). Each run is timed with its resident memory,
// against a floor in the same run: plain C++ on the SQLite C API reading
// the same rows and writing the same rows through prepared statements in
// one transaction. Targets: at most twice the floor, memory grows < 16 MB.
#include "../support/BenchmarkMain.h"
#include "MainWindowStart.h"
#include "RawSqlite.h"
#include "Rss.h"
#include "SyntheticFirm.h"
#include "lots/LotSwitchRun.h"
#include "platform/db/Database.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "valuation/Prices.h"
#include "valuation/SalesPriceRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Each benchmark changes one database shared by the whole run, built once in a temporary folder on
// first use, and leaves its figures in globals that the closing report in main reads. The
// program's own code runs first, then its floor on the same articles, so every case starts from
// the data the case before it left. Opening a database and building the firm stay outside the
// timed part.
struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    QString product;
    Firm() {
        const QString root = dir.filePath(QStringLiteral("suite"));
        suite::SuiteOptions options;
        options.lots = true;
        suite::createSyntheticFirm(root, suite::SyntheticSize{}, options);
        benchsupport::openMainWindow(root);
        product = shell::Path_Stock + shell::Nom_Base_Stock;
        // These values steer the price runs: a first coefficient of 25 makes price 1 recomputed
        // from the cost of 10, while a second coefficient of 0 leaves price 2 alone.
        benchsupport::Raw raw(product);
        raw.exec("UPDATE TARTI SET TARTI_COEFU1 = 25, TARTI_COEFU2 = 0, TARTI_COEFFRG = 5, TARTI_PVU1 = 100, TARTI_PMP = 10");
        // With no lot rows left, switching lots on has one to insert for each article rather than
        // finding it present.
        raw.exec("DELETE FROM TARTIS");
    }
};

// The local static is built at the first call and destroyed at program exit, which also removes
// the temporary folder.
Firm& firm() {
    static Firm f;
    return f;
}

struct Figures {
    double ms = 0;
    long kb = 0;
};
// Each holds the last run only; a benchmark that was not run leaves zeros.
Figures g_pv, g_pvFloor, g_on, g_onFloor, g_off, g_offFloor;

template <class F>
Figures measure(F&& f) {
    const long before = benchsupport::rssKb();
    QElapsedTimer t;
    t.start();
    f();
    // Braced initialisers are evaluated left to right, so the clock is read before the second
    // memory query and does not include it. The memory is the difference between end and start: it
    // can be negative, and a peak released during the run does not show.
    return {double(t.nsecsElapsed()) / 1e6, benchsupport::rssKb() - before};
}

valuation::ArticleSelection all() { return {QStringLiteral("select * from TARTI"), {}, {}}; }

void SalesPrices(benchmark::State& state) {
    db::Database stock = db::Database::open(firm().product);
    valuation::SalesPriceOrder order;
    order.price[0].percentageOption = true;
    order.price[0].percentage = 5;
    order.overhead = 10;
    for (auto _ : state) g_pv = measure([&] { valuation::updateSalesPrices(stock, all(), order); });
    state.counters["ms"] = g_pv.ms;
}

void SalesPricesFloor(benchmark::State& state) {
    for (auto _ : state) {
        benchsupport::Raw raw(firm().product);
        g_pvFloor = measure([&] {
            raw.exec("BEGIN IMMEDIATE");
            sqlite3_stmt* read = raw.prepare("SELECT TARTI_CODART, TARTI_PMP, TARTI_PVU1, TARTI_COEFU1, TARTI_COEFU2, TARTI_PVU2 FROM TARTI");
            sqlite3_stmt* write = raw.prepare("UPDATE TARTI SET TARTI_PVU1 = ?, TARTI_PVU2 = ?, TARTI_COEFU1 = ?, "
                                              "TARTI_COEFU2 = ?, TARTI_COEFFRG = ? WHERE TARTI_CODART = ?");
            struct Row { std::string code; double pmp, pvu1, cu1, cu2, pvu2; };
            // All rows are read before the first write, so the scan never meets rows that the
            // updates have already changed.
            std::vector<Row> rows;
            while (sqlite3_step(read) == SQLITE_ROW)
                rows.push_back({reinterpret_cast<const char*>(sqlite3_column_text(read, 0)), sqlite3_column_double(read, 1),
                                sqlite3_column_double(read, 2), sqlite3_column_double(read, 3), sqlite3_column_double(read, 4),
                                sqlite3_column_double(read, 5)});
            for (Row& r : rows) {
                // With the firm's values, 100 becomes 105 after the percentage. As the first
                // coefficient is 25, the next line then replaces 105 by the price computed from
                // the cost of 10, and price 2 is written back as read.
                r.pvu1 = services::Arrondi(r.pvu1 * 1.05, 2);
                if (r.cu1 != 0) r.pvu1 = valuation::Prix_Vente(r.pmp, r.cu1, 10);
                if (r.cu2 != 0) r.pvu2 = valuation::Prix_Vente(r.pmp, r.cu2, 10);
                sqlite3_bind_double(write, 1, r.pvu1);
                sqlite3_bind_double(write, 2, r.pvu2);
                sqlite3_bind_double(write, 3, r.cu1);
                sqlite3_bind_double(write, 4, r.cu2);
                sqlite3_bind_double(write, 5, 10);
                // SQLITE_STATIC makes SQLite keep the pointer without copying, so the code must
                // stay in place until the step is done; the vector no longer grows here.
                sqlite3_bind_text(write, 6, r.code.data(), int(r.code.size()), SQLITE_STATIC);
                sqlite3_step(write);
                // A statement must be reset before its parameters can be bound again for the next
                // article.
                sqlite3_reset(write);
            }
            sqlite3_finalize(read);
            sqlite3_finalize(write);
            raw.exec("COMMIT");
        });
    }
    state.counters["ms"] = g_pvFloor.ms;
}

void LotSwitch(benchmark::State& state) {
    db::Database stock = db::Database::open(firm().product);
    for (auto _ : state) {
        // The order matters: switching on creates the lots that switching off then has to remove.
        g_on = measure([&] { lots::switchLots(stock, all(), true, true); });
        g_off = measure([&] { lots::switchLots(stock, all(), false, true); });
    }
    state.counters["on_ms"] = g_on.ms;
    state.counters["off_ms"] = g_off.ms;
}

void LotSwitchFloor(benchmark::State& state) {
    for (auto _ : state) {
        benchsupport::Raw raw(firm().product);
        // Both floors call this inside their timed part, so reading the codes counts. The text is
        // copied because SQLite's column pointer is valid only until the next step.
        auto codes = [&] {
            std::vector<std::string> out;
            sqlite3_stmt* s = raw.prepare("SELECT TARTI_CODART, TARTI_QTEDISP + TARTI_QTERES FROM TARTI");
            while (sqlite3_step(s) == SQLITE_ROW) out.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            sqlite3_finalize(s);
            return out;
        };
        g_onFloor = measure([&] {
            raw.exec("BEGIN IMMEDIATE");
            sqlite3_stmt* has = raw.prepare("SELECT 1 FROM TARTIS WHERE TARTIS_CODART = ?");
            // The quantity is summed by SQLite from the article row itself: 7 available and 3
            // reserved give a lot 0 of 10.
            sqlite3_stmt* ins = raw.prepare("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) "
                                            "SELECT TARTI_CODART, 0, TARTI_QTEDISP + TARTI_QTERES FROM TARTI WHERE TARTI_CODART = ?");
            sqlite3_stmt* flag = raw.prepare("UPDATE TARTI SET TARTI_GESTLOTS = 1 WHERE TARTI_CODART = ?");
            // The returned vector lives until the loop ends, which keeps the statically bound
            // codes valid.
            for (const std::string& c : codes()) {
                for (sqlite3_stmt* s : {has, ins, flag}) sqlite3_bind_text(s, 1, c.data(), int(c.size()), SQLITE_STATIC);
                // An article that already has a lot row gets no second one, but its flag is still
                // set.
                const bool found = sqlite3_step(has) == SQLITE_ROW;
                sqlite3_reset(has);
                if (!found) sqlite3_step(ins);
                sqlite3_reset(ins);
                sqlite3_step(flag);
                sqlite3_reset(flag);
            }
            for (sqlite3_stmt* s : {has, ins, flag}) sqlite3_finalize(s);
            raw.exec("COMMIT");
        });
        g_offFloor = measure([&] {
            raw.exec("BEGIN IMMEDIATE");
            sqlite3_stmt* del = raw.prepare("DELETE FROM TARTIS WHERE TARTIS_CODART = ?");
            sqlite3_stmt* flag = raw.prepare("UPDATE TARTI SET TARTI_GESTLOTS = 0 WHERE TARTI_CODART = ?");
            for (const std::string& c : codes()) {
                for (sqlite3_stmt* s : {del, flag}) {
                    sqlite3_bind_text(s, 1, c.data(), int(c.size()), SQLITE_STATIC);
                    sqlite3_step(s);
                    sqlite3_reset(s);
                }
            }
            sqlite3_finalize(del);
            sqlite3_finalize(flag);
            raw.exec("COMMIT");
        });
    }
    state.counters["on_ms"] = g_onFloor.ms;
    state.counters["off_ms"] = g_offFloor.ms;
}

}  // namespace

// Benchmarks run in the order registered here, and one iteration each keeps a repeat from starting
// on prices already updated.
BENCHMARK(SalesPrices)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SalesPricesFloor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LotSwitch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LotSwitchFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.rawCollation = true}, [] {
        auto line = [](const char* what, const Figures& p, const Figures& f) {
            // A floor of zero, as when its benchmark was filtered out, prints a ratio of 0.00
            // instead of dividing by zero; 300 ms against 200 ms prints 1.50. The targets are only
            // printed, not compared, and the memory shown is that of the program's run, not the
            // floor's.
            std::printf("%s: %.0f ms, floor %.0f ms, ratio %.2f (target <= 2); memory %+ld kB (target < 16 MB)\n", what,
                        p.ms, f.ms, f.ms > 0 ? p.ms / f.ms : 0.0, p.kb);
        };
        line("FMAJPDV percentage 5 on price 1 and overhead 10, every article", g_pv, g_pvFloor);
        line("FGestLots on", g_on, g_onFloor);
        line("FGestLots off", g_off, g_offFloor);
        ui::forms().discardAll();
    });
}
