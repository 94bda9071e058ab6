// The archive of movements on the default synthetic firm (1 000 000 movements
// over its year): the first 166 days archived with deletion, then restored,
// against the same statements in raw SQLite in the same process (a make-table
// copy through ATTACH, a delete by number, an insert with the number and
// article checks). Targets: each step at most twice as long as its raw
// statement, and resident memory growing less than 32 MB over a run.
#include "../support/BenchmarkMain.h"
#include "Rss.h"
#include "SyntheticFirm.h"
#include "platform/db/Database.h"
#include "settings/MovementArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

const QDate kToday(2025, 12, 31);
// Falls on 15 June 2025, and that day is itself archived.
const QDate kLastArchived = QDate(2025, 1, 1).addDays(165);  // the 166th day

// The raw steps are stored under the same names with "raw " in front, which is how main pairs
// them. The results are global because the summary runs after the benchmarks have returned.
std::map<std::string, double> g_seconds;
std::map<std::string, long long> g_rows;
long g_rssGrowthKb = 0;

double seconds(const std::chrono::steady_clock::time_point& t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Both archives have their own file in the temporary directory, so the two benchmarks share the
// product database but never each other's archive.
struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    QString product, archive, rawArchive;

    Firm() {
        suite::SuiteOptions options;
        options.today = kToday;
        const QString root = dir.filePath(QStringLiteral("suite"));
        const suite::SyntheticReport made = suite::createSyntheticFirm(root, suite::SyntheticSize{}, options);
        std::printf("synthetic firm: %lld articles, %lld movements\n", made.articles, made.movements);
        product = root + QStringLiteral("/DONNEES/NOLURANK.MDB");
        archive = dir.filePath(QStringLiteral("ARCHIVE.MDB"));
        rawArchive = dir.filePath(QStringLiteral("RAW.MDB"));
    }
};

Firm& firm() {
    static Firm f;
    return f;
}

void ArchiveAndRestore(benchmark::State& state) {
    for (auto _ : state) {
        const long rss0 = benchsupport::rssKb();
        db::Database product = db::Database::open(firm().product, db::OpenMode::Exclusive);
        auto t0 = std::chrono::steady_clock::now();
        // The three steps depend on their order: the deletion and the restoration both work from
        // the archive file that writeArchive has just made.
        g_rows["archived"] = settings::writeArchive(product, firm().archive, {{}, kLastArchived, false});
        g_seconds["archive"] = seconds(t0);
        t0 = std::chrono::steady_clock::now();
        g_rows["deleted"] = settings::deleteArchived(product, firm().archive);
        g_seconds["delete"] = seconds(t0);
        t0 = std::chrono::steady_clock::now();
        g_rows["restored"] = settings::restoreArchive(product, firm().archive).appended;
        g_seconds["restore"] = seconds(t0);
        product.close();
        // Measured after the database is closed, so it shows what the process still holds once the
        // run is over, not the peak within a step.
        g_rssGrowthKb = std::max(g_rssGrowthKb, benchsupport::rssKb() - rss0);
    }
}

// ---- the same statements in raw SQLite ----------------------------------------

void exec(sqlite3* h, sqlite3_stmt* s) {
    // Takes over the statement and finalizes it, whether or not the step succeeded, so callers
    // must not use it again. One step is enough because these statements return no rows. A failure
    // is printed and the run goes on.
    if (sqlite3_step(s) != SQLITE_DONE) std::fprintf(stderr, "step: %s\n", sqlite3_errmsg(h));
    sqlite3_finalize(s);
}

sqlite3_stmt* prepare(sqlite3* h, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK) std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(h));
    return s;
}

void RawSqlite(benchmark::State& state) {
    for (auto _ : state) {
        // A file left from an earlier iteration would already hold TMVTS, and the CREATE TABLE
        // below would fail.
        QFile::remove(firm().rawArchive);
        sqlite3* h = nullptr;
        // ATTACH opens its file with the flags of this connection, so SQLITE_OPEN_CREATE is what
        // lets it create the raw archive, which does not exist at this point.
        sqlite3_open_v2(firm().product.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_stmt* s = prepare(h, "ATTACH DATABASE ?1 AS ARCH");
        const QByteArray path = firm().rawArchive.toUtf8();
        sqlite3_bind_text(s, 1, path.constData(), -1, SQLITE_TRANSIENT);
        exec(h, s);
        // Gives "2025-06-16 00:00:00", the midnight after the last archived day. With the strict
        // comparison below, a movement at any hour of 15 June is taken; comparing with 15 June
        // itself would lose that day.
        const std::string until = QDate(kLastArchived.addDays(1)).toString(Qt::ISODate).toStdString() + " 00:00:00";
        auto t0 = std::chrono::steady_clock::now();
        s = prepare(h, "CREATE TABLE ARCH.TMVTS AS SELECT * FROM main.TMVTS WHERE TMVTS_DATE < ?1");
        sqlite3_bind_text(s, 1, until.c_str(), -1, SQLITE_TRANSIENT);
        exec(h, s);
        g_seconds["raw archive"] = seconds(t0);
        t0 = std::chrono::steady_clock::now();
        // Picks the rows by the numbers found in the copy, not by date again, so a movement that
        // did not reach the archive is not deleted.
        exec(h, prepare(h, "DELETE FROM main.TMVTS WHERE TMVTS_NUM IN (SELECT TMVTS_NUM FROM ARCH.TMVTS)"));
        g_seconds["raw delete"] = seconds(t0);
        t0 = std::chrono::steady_clock::now();
        // The insert names no columns and relies on their order, which holds because the copy was
        // made with SELECT *. A row is put back if its number is free and its article still exists
        // in TARTI.
        exec(h, prepare(h, "INSERT INTO main.TMVTS SELECT a.* FROM ARCH.TMVTS a WHERE NOT EXISTS (SELECT 1 FROM main.TMVTS m "
                           "WHERE m.TMVTS_NUM = a.TMVTS_NUM) AND EXISTS (SELECT 1 FROM main.TARTI t WHERE t.TARTI_CODART "
                           "= a.TMVTS_CODART)"));
        g_seconds["raw restore"] = seconds(t0);
        // sqlite3_changes tells of the latest insert, update or delete on this connection, so it
        // has to be read before another one runs and before the close.
        g_rows["raw restored"] = sqlite3_changes(h);
        sqlite3_close_v2(h);
    }
}

}  // namespace

// Benchmarks run in the order they are registered. This one ends by putting back the movements it
// deleted, so ArchiveAndRestore also finds them in the product database.
BENCHMARK(RawSqlite)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ArchiveAndRestore)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchsupport::BenchmarkMain how{.app = benchsupport::App::Core, .rawCollation = true};
    how.before = [] {
        firm();  // the data is made before anything is timed
    };
    return benchsupport::runBenchmarks(argc, argv, how, [] {
        std::printf("\narchived %lld, deleted %lld, restored %lld (raw restored %lld)\n", g_rows["archived"],
                    g_rows["deleted"], g_rows["restored"], g_rows["raw restored"]);
        for (const char* step : {"archive", "delete", "restore"}) {
            // Below 1 the archive code is the faster of the two: 3.0 s against a raw 2.0 s gives
            // 1.50, which meets the target, and 5.0 s gives 2.50, which does not.
            const double ours = g_seconds[step], raw = g_seconds[std::string("raw ") + step];
            const double ratio = ours / raw;
            std::printf("%-10s %8.3f s, raw %8.3f s, ratio %6.2f (target 2.00) %s\n", step, ours, raw, ratio,
                        ratio <= 2.0 ? "(met)" : "(NOT met)");
        }
        benchsupport::printMemoryLine("resident memory growth over a run (MB)", g_rssGrowthKb, 32);
    });
}
