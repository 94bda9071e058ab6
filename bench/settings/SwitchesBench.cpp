// The lot and location switches of the general parameters on the default
// synthetic firm (50 000 articles, 1 000 000 movements), a third of whose
// articles are lot-managed with three lots and three location rows each
// (one place, lots 1 to 3), written at set-up: the save switching lots off
// (TARTIS emptied, every movement and location row set to lot 0, the rows
// of each lot-managed article merged, the TPARA row written) and the save
// switching locations on without sites (one row per article rebuilt, the
// row written), each as the window's save runs them, against the same
// statements and merges in raw SQLite in one transaction in the same
// process. Targets: each at most twice as long; resident memory growing
// less than 32 MB.
#include "../support/BenchmarkMain.h"
#include "MainWindowStart.h"
#include "Rss.h"
#include "SyntheticFirm.h"
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Script.h"
#include "settings/ModeSwitches.h"
#include "shell/Globals.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::map<std::string, double> g_seconds;
long g_rssGrowthKb = 0;
long rss0 = 0;

double seconds(const std::chrono::steady_clock::time_point& t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
void noteRss() { g_rssGrowthKb = std::max(g_rssGrowthKb, benchsupport::rssKb() - rss0); }

struct Raw {
    sqlite3* h = nullptr;
    explicit Raw(const QString& path) { sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr); }
    ~Raw() { sqlite3_close_v2(h); }
    void exec(const char* sql) const {
        char* err = nullptr;
        if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) std::fprintf(stderr, "exec: %s\n", err);
        sqlite3_free(err);
    }
    sqlite3_stmt* prepare(const char* sql) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK) std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(h));
        return s;
    }
};

QString productPath() { return shell::Path_Stock + shell::Nom_Base_Stock; }

// Lots on again: a third of the articles lot-managed, three lots and three
// location rows each; every movement of theirs on lot 1 to 3.
void setUpLots() {
    Raw product(productPath());
    product.exec("BEGIN");
    product.exec("DELETE FROM TARTIS");
    product.exec("DELETE FROM TARTI_LOC");
    product.exec("UPDATE TARTI SET TARTI_GESTLOTS = (rowid % 3 = 0)");
    product.exec("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) SELECT TARTI_CODART, l.n, l.n "
                 "FROM TARTI, (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3) l WHERE TARTI_GESTLOTS <> 0");
    product.exec("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, "
                 "TARTI_LOC_lot, TARTI_LOC_QTE) SELECT TARTI_CODART, '', 'A', '1', l.n, l.n "
                 "FROM TARTI, (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3) l WHERE TARTI_GESTLOTS <> 0 "
                 "ORDER BY TARTI_CODART, l.n");
    product.exec("UPDATE TMVTS SET TMVTS_LOT = (TMVTS_NUM % 3) + 1");
    product.exec("UPDATE TPARA SET TPARA_GestLots = 1, TPARA_MultiEmpl = 0");
    product.exec("COMMIT");
}

struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    std::unique_ptr<ui::Script> script;

    Firm() {
        const QString root = dir.filePath(QStringLiteral("suite"));
        const suite::SyntheticReport made = suite::createSyntheticFirm(root, suite::SyntheticSize{});
        std::printf("synthetic firm: %lld articles, %lld movements\n", made.articles, made.movements);
        script = std::make_unique<ui::Script>();
        benchsupport::openMainWindow(root);
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TSITE"));
        setUpLots();
        std::printf("lot-managed articles: %lld, location rows: %lld\n",
                    shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TARTI WHERE TARTI_GESTLOTS <> 0")).toInt64(),
                    shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TARTI_LOC")).toInt64());
    }
};

Firm& firm() {
    static Firm f;
    return f;
}

// ---- ours: what the save runs once its questions are answered -----------------

void saveWith(const settings::SwitchPlan& plan, const char* row) {
    db::Transaction tx;
    settings::applySwitches(plan);
    shell::DB_Stock.execute(QString::fromLatin1(row), {}, db::Exec::FailOnError);
    tx.commit();
}

void LotsOff(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        saveWith({.lotsOff = true}, "UPDATE TPARA SET TPARA_GestLots = 0");
        g_seconds["lotsoff"] = seconds(t0);
        noteRss();
    }
    state.counters["locations"] = double(shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TARTI_LOC")).toInt64());
}

void LocationsOn(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        saveWith({.locationsOn = true}, "UPDATE TPARA SET TPARA_MultiEmpl = 1");
        g_seconds["locationson"] = seconds(t0);
        noteRss();
    }
    state.counters["locations"] = double(shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TARTI_LOC")).toInt64());
    setUpLots();  // the raw runs start from the same tables
}

// ---- the same statements and merges in raw SQLite, one transaction -------------

void RawLotsOff(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Raw product(productPath());
        product.exec("BEGIN");
        product.exec("DELETE FROM TARTIS");
        product.exec("UPDATE TMVTS SET TMVTS_LOT = 0");
        product.exec("UPDATE TARTI_LOC SET TARTI_LOC_LOT = 0");
        std::vector<QByteArray> managed;
        sqlite3_stmt* list = product.prepare("SELECT TARTI_CODART FROM TARTI WHERE TARTI_GESTLOTS <> 0 ORDER BY TARTI_CODART");
        while (sqlite3_step(list) == SQLITE_ROW)
            managed.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)), sqlite3_column_bytes(list, 0));
        sqlite3_finalize(list);
        sqlite3_stmt* rows = product.prepare(
            "SELECT rowid, TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE FROM TARTI_LOC "
            "WHERE TARTI_LOC_Codart = ? ORDER BY TARTI_LOC_Codart, TARTI_LOC_Site, rowid");
        sqlite3_stmt* add = product.prepare("UPDATE TARTI_LOC SET TARTI_LOC_QTE = TARTI_LOC_QTE + ? WHERE rowid = ?");
        sqlite3_stmt* drop = product.prepare("DELETE FROM TARTI_LOC WHERE rowid = ?");
        for (const QByteArray& code : managed) {
            sqlite3_bind_text(rows, 1, code.constData(), int(code.size()), SQLITE_STATIC);
            // The first row of each place receives the quantities of the later ones.
            std::vector<std::tuple<std::string, sqlite3_int64>> places;
            while (sqlite3_step(rows) == SQLITE_ROW) {
                std::string place;
                for (int c = 1; c <= 4; ++c) place += std::string(reinterpret_cast<const char*>(sqlite3_column_text(rows, c))) + '|';
                const sqlite3_int64 id = sqlite3_column_int64(rows, 0);
                bool merged = false;
                for (const auto& [p, first] : places) {
                    if (p != place) continue;
                    sqlite3_bind_double(add, 1, sqlite3_column_double(rows, 5));
                    sqlite3_bind_int64(add, 2, first);
                    sqlite3_step(add);
                    sqlite3_reset(add);
                    sqlite3_bind_int64(drop, 1, id);
                    sqlite3_step(drop);
                    sqlite3_reset(drop);
                    merged = true;
                    break;
                }
                if (!merged) places.emplace_back(place, id);
            }
            sqlite3_reset(rows);
        }
        for (sqlite3_stmt* s : {rows, add, drop}) sqlite3_finalize(s);
        product.exec("UPDATE TPARA SET TPARA_GestLots = 0");
        product.exec("COMMIT");
        g_seconds["rawlotsoff"] = seconds(t0);
    }
}

void RawLocationsOn(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Raw product(productPath());
        product.exec("BEGIN");
        product.exec("DELETE FROM TARTI_LOC WHERE TARTI_LOC_CODART IN (SELECT TARTI_CODART FROM TARTI)");
        product.exec("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, "
                     "TARTI_LOC_QTE, TARTI_LOC_lot) SELECT TARTI_CODART, '', COALESCE(TARTI_Allee, ''), "
                     "COALESCE(TARTI_Poste, ''), COALESCE(TARTI_QTEDISP, 0) + COALESCE(TARTI_QTERES, 0), 0 "
                     "FROM TARTI ORDER BY TARTI_CODART");
        product.exec("UPDATE TPARA SET TPARA_MultiEmpl = 1");
        product.exec("COMMIT");
        g_seconds["rawlocationson"] = seconds(t0);
    }
}

}  // namespace

BENCHMARK(LotsOff)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LocationsOn)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RawLotsOff)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RawLocationsOn)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchsupport::BenchmarkMain how{.platform = benchsupport::Platform::OffscreenUnlessSet, .rawCollation = true};
    how.before = [] {
        firm();  // the data is made before anything is timed
        rss0 = benchsupport::rssKb();
    };
    return benchsupport::runBenchmarks(argc, argv, how, [] {
        benchsupport::printSummaryHead("switches");
        std::printf("lots off %.3f s, raw %.3f s\n", g_seconds["lotsoff"], g_seconds["rawlotsoff"]);
        benchsupport::printRatioLine("lots off / raw", g_seconds["lotsoff"] / g_seconds["rawlotsoff"]);
        std::printf("locations on %.3f s, raw %.3f s\n", g_seconds["locationson"], g_seconds["rawlocationson"]);
        benchsupport::printRatioLine("locations on / raw", g_seconds["locationson"] / g_seconds["rawlocationson"]);
        benchsupport::printMemoryLine("resident memory growth (MB)", g_rssGrowthKb, 32);
    });
}
