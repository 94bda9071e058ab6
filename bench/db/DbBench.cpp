// The data-access layer against raw prepared SQLite statements, on the same
// schema and the same work: seek + edit + update of an article by key, and
// the addition of movement rows. Prints both throughputs and the median of
// their ratios, against the target of at most twice raw SQLite.
#include "../support/BenchmarkMain.h"
#include "platform/db/Database.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

// Each loop cycles through the 1000 articles 100 times, and the layer and raw functions share
// these sizes, the two table definitions and the keys from code(), so their times can be divided
// by each other. Each benchmark function builds its own Firm, opens it by path, times its
// transaction from before the start until after the commit, and stores the seconds under a sample
// name that main later looks up.
constexpr int kArticles = 1000;
// The table heading in main spells this number out as text, so the two have to change together.
constexpr int kLoops = 100000;

// The order of the fields matters: Raw_SeekEditUpdate reads TARTI_QTEDISP by its position in a
// SELECT *, so a field added before it would shift that read.
db::TableDef articles() {
    using db::FieldDef;
    return {QStringLiteral("TARTI"),
            {FieldDef::text("TARTI_CODART", 20), FieldDef::text("TARTI_LIB", 40), FieldDef::text("TARTI_TYPE", 1),
             FieldDef::dbl("TARTI_QTEDISP"), FieldDef::dbl("TARTI_QTERES"), FieldDef::dbl("TARTI_PMP"),
             FieldDef::dbl("TARTI_PVU1"), FieldDef::dbl("TARTI_COEFU1"), FieldDef::boolean("TARTI_GESTLOTS"),
             FieldDef::text("TARTI_Site", 10), FieldDef::text("TARTI_Allee", 3), FieldDef::text("TARTI_Poste", 3),
             FieldDef::dateTime("TARTI_DatDernInv")},
            {db::IndexDef::primaryKey({{"TARTI_CODART"}})}};
}

// Both insert loops leave TMVTS_NUM out and set the other nine fields. With 100 rows per article
// on one date, NTX_CODART receives many equal keys, so it can't be made unique.
db::TableDef movements() {
    using db::FieldDef;
    return {QStringLiteral("TMVTS"),
            {FieldDef::counter("TMVTS_NUM"), FieldDef::text("TMVTS_CODART", 20), FieldDef::text("TMVTS_CODMVT", 1),
             FieldDef::dateTime("TMVTS_DATE"), FieldDef::dbl("TMVTS_QTE"), FieldDef::dbl("TMVTS_PU"),
             FieldDef::text("TMVTS_IMP1", 30), FieldDef::text("TMVTS_IMP2", 30), FieldDef::integer("TMVTS_LOT").withDefault(0),
             FieldDef::text("TMVTS_Nature", 6)},
            {db::IndexDef::primaryKey({{"TMVTS_NUM"}}),
             db::IndexDef::index("NTX_CODART", {{"TMVTS_CODART"}, {"TMVTS_DATE", true}})}};
}

// Wraps the loop counter onto the seeded articles, so any non-negative i gives an existing key:
// 1234 becomes 234, then ART00234.
QString code(int i) { return QStringLiteral("ART%1").arg(i % kArticles, 5, 10, QLatin1Char('0')); }

// The order of the members counts: path is built from dir, so dir has to come first. QTemporaryDir
// removes the folder when it is destroyed, which is why the benchmarks declare their Firm before
// the database handles that use it.
struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    QString path = dir.filePath(QStringLiteral("NOLURANK.MDB"));
    Firm() {
        db::Database d = db::Database::create(path);
        d.createTable(articles());
        d.createTable(movements());
        // One transaction covers the 1000 inserts, which avoids a commit for each row.
        db::Transaction tx;
        for (int i = 0; i < kArticles; ++i)
            d.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIB, TARTI_TYPE, TARTI_QTEDISP, "
                                     "TARTI_QTERES, TARTI_PMP, TARTI_GESTLOTS) VALUES (?, 'Article', 'A', 100, 0, 2.5, 0)"),
                      {code(i)});
        tx.commit();
    }
};

double seconds(const std::chrono::steady_clock::time_point& t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The recordset is opened and its index chosen before the clock starts, so only the row work and
// the commit are measured. Each article starts at 100 and is visited 100 times, so one iteration
// leaves it at 200.
void Layer_SeekEditUpdate(benchmark::State& state) {
    Firm firm;
    db::Database d = db::Database::open(firm.path);
    auto rs = d.openRecordset(QStringLiteral("TARTI"));
    rs->setIndex(QStringLiteral("PrimaryKey"));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        db::Transaction tx;
        for (int i = 0; i < kLoops; ++i) {
            // The result of seek is not tested here; the loop relies on code(i) naming a seeded
            // article. The assignment has to stand between edit and update.
            rs->seek(QStringLiteral("="), {code(i)});
            rs->edit();
            (*rs)[QStringLiteral("TARTI_QTEDISP")] = rs->value(QStringLiteral("TARTI_QTEDISP")).toDouble() + 1;
            rs->update();
        }
        tx.commit();
        benchsupport::addSample("seek+edit+update layer", seconds(t0));
    }
    // A rate counter is divided by the time of the whole run, so kLoops is the right value only
    // while the benchmark is registered with a single iteration.
    state.counters["rows/s"] = benchmark::Counter(kLoops, benchmark::Counter::kIsRate);
}

// The same work as Layer_SeekEditUpdate with two statements prepared once: one finds the row by
// its key, the other writes it back by rowid.
void Raw_SeekEditUpdate(benchmark::State& state) {
    Firm firm;
    sqlite3* h = nullptr;
    sqlite3_open(firm.path.toUtf8().constData(), &h);
    sqlite3_stmt *sel = nullptr, *upd = nullptr;
    // The rowid comes first so that the update can address the row directly, which moves the
    // table's own columns up by one.
    sqlite3_prepare_v2(h, "SELECT rowid, * FROM TARTI WHERE TARTI_CODART = ?", -1, &sel, nullptr);
    sqlite3_prepare_v2(h, "UPDATE TARTI SET TARTI_QTEDISP = ? WHERE rowid = ?", -1, &upd, nullptr);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // IMMEDIATE takes the write lock at the start instead of at the first update.
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < kLoops; ++i) {
            const QByteArray key = code(i).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the key, since the byte array is gone after this
            // pass while the binding stays.
            sqlite3_bind_text(sel, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(sel) != SQLITE_ROW) state.SkipWithError("row not found");
            const sqlite3_int64 rowid = sqlite3_column_int64(sel, 0);
            // Column 0 is the rowid, then come TARTI_CODART, TARTI_LIB and TARTI_TYPE, which puts
            // TARTI_QTEDISP at 4.
            const double q = sqlite3_column_double(sel, 4);
            // Both columns have to be read before this reset, which ends the read and lets the
            // next key be bound.
            sqlite3_reset(sel);
            sqlite3_bind_double(upd, 1, q + 1);
            sqlite3_bind_int64(upd, 2, rowid);
            sqlite3_step(upd);
            sqlite3_reset(upd);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        benchsupport::addSample("seek+edit+update raw", seconds(t0));
    }
    // Statements are finalized first because sqlite3_close refuses to close a connection that
    // still has some.
    sqlite3_finalize(sel);
    sqlite3_finalize(upd);
    sqlite3_close(h);
    state.counters["rows/s"] = benchmark::Counter(kLoops, benchmark::Counter::kIsRate);
}

void Layer_AddNew(benchmark::State& state) {
    Firm firm;
    db::Database d = db::Database::open(firm.path);
    auto rs = d.openRecordset(QStringLiteral("TMVTS"));
    const QDateTime when = db::makeDateTime(QDate(2026, 12, 17));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        db::Transaction tx;
        for (int i = 0; i < kLoops; ++i) {
            rs->addNew();
            (*rs)[QStringLiteral("TMVTS_CODART")] = code(i);
            (*rs)[QStringLiteral("TMVTS_CODMVT")] = QStringLiteral("E");
            (*rs)[QStringLiteral("TMVTS_DATE")] = when;
            (*rs)[QStringLiteral("TMVTS_QTE")] = 5.0;
            (*rs)[QStringLiteral("TMVTS_PU")] = 2.5;
            (*rs)[QStringLiteral("TMVTS_IMP1")] = QStringLiteral("BL 1234");
            (*rs)[QStringLiteral("TMVTS_IMP2")] = QStringLiteral("FOURNISSEUR");
            (*rs)[QStringLiteral("TMVTS_LOT")] = 0;
            (*rs)[QStringLiteral("TMVTS_Nature")] = QString();
            rs->update();
        }
        tx.commit();
        benchsupport::addSample("addNew layer", seconds(t0));
    }
    state.counters["rows/s"] = benchmark::Counter(kLoops, benchmark::Counter::kIsRate);
}

void Raw_AddNew(benchmark::State& state) {
    Firm firm;
    sqlite3* h = nullptr;
    sqlite3_open(firm.path.toUtf8().constData(), &h);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, TMVTS_IMP1, "
                       "TMVTS_IMP2, TMVTS_LOT, TMVTS_Nature) VALUES (?,?,?,?,?,?,?,?,?)",
                       -1, &ins, nullptr);
    if (!ins) state.SkipWithError(sqlite3_errmsg(h));
    // The date is turned into text once, outside the timed part, and the buffer outlives the loop,
    // so it can be bound without a copy.
    const QByteArray when = db::canonicalDateText(db::makeDateTime(QDate(2026, 12, 17))).toUtf8();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // If the prepare failed, ins is null and the loop body is skipped.
        for (int i = 0; i < kLoops && ins; ++i) {
            const QByteArray key = code(i).toUtf8();
            sqlite3_bind_text(ins, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, "E", 1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 3, when.constData(), int(when.size()), SQLITE_STATIC);
            sqlite3_bind_double(ins, 4, 5.0);
            sqlite3_bind_double(ins, 5, 2.5);
            sqlite3_bind_text(ins, 6, "BL 1234", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 7, "FOURNISSEUR", -1, SQLITE_STATIC);
            sqlite3_bind_int(ins, 8, 0);
            // A length of 0 with a non-null pointer stores an empty string, not NULL.
            sqlite3_bind_text(ins, 9, "", 0, SQLITE_STATIC);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        benchsupport::addSample("addNew raw", seconds(t0));
    }
    sqlite3_finalize(ins);
    sqlite3_close(h);
    state.counters["rows/s"] = benchmark::Counter(kLoops, benchmark::Counter::kIsRate);
}

}  // namespace

// One iteration each, in three rounds: the layer and raw SQLite measured in turn.
BENCHMARK(Layer_SeekEditUpdate)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Raw_SeekEditUpdate)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Layer_AddNew)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Raw_AddNew)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.app = benchsupport::App::Core, .rawCollation = true, .rounds = 3},
                                       [] {
        std::printf("\n%-26s %12s %12s\n", "loop (100 000 rows)", "layer rows/s", "raw rows/s");
        for (const char* loop : {"seek+edit+update", "addNew"}) {
            // The names are put together from the loop name and a suffix, so they have to match
            // the addSample calls exactly.
            const double layer = benchsupport::medianOf(std::string(loop) + " layer"),
                         raw = benchsupport::medianOf(std::string(loop) + " raw");
            // The samples are seconds, so a median of 0.5 gives 200000 rows/s. A median that is
            // not positive drops the line instead of dividing by zero.
            if (layer > 0 && raw > 0) std::printf("%-26s %12.0f %12.0f\n", loop, kLoops / layer, kLoops / raw);
        }
        benchsupport::printSummaryHead("data-access layer / raw SQLite (medians of the rounds)");
        benchsupport::printMedianRatio("seek + edit + update", "seek+edit+update layer", "seek+edit+update raw");
        benchsupport::printMedianRatio("addNew", "addNew layer", "addNew raw");
    });
}
