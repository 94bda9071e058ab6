// Stock entries as users post them: each entry committed on its own, over
// 1 000 articles (a third lot-managed, a third with location rows). The same
// writes are then replayed as plain SQL statements on a second copy of the
// database, one transaction per entry, in slices taken in turn with the
// engine's so that both meet the same load of the machine; the median of the
// slices' ratios must stay within 2, and the engine's memory flat over the run.
//
//   bench_stock [--entries=N]   (100 000 by default: over 10 minutes on a
//                                loaded machine; --entries=10000 for a shorter run)
#include "../support/OwnBoxes.h"
#include "../support/Rss.h"
#include "StockBenchSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "stock/G_ENTREE.h"
#include "stock/G_STOCK.h"
#include "stock/MvtParams.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

namespace {

long g_entries = 100000;
constexpr int kArticles = 1000;

QString code(int a) { return QStringLiteral("B%1").arg(a, 4, 10, QLatin1Char('0')); }

using benchsupport::rssKb;

QString makeFirm(const QString& folder) {
    const auto made = suite::createSuiteFolder(folder, stockbench::firmOptions());
    const QString path = made.pathOf(suite::DatabaseKind::Product);
    db::Database d = db::Database::open(path);
    db::Transaction tx;
    for (int a = 0; a < kArticles; ++a) {
        d.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP, TARTI_PMP, TARTI_STKNEG, "
                                 "TARTI_GestLots, TARTI_COEFU1, TARTI_Site, TARTI_ALLEE, TARTI_POSTE) "
                                 "VALUES (?, 100, 2, ?, ?, 30, 'S1', 'A', '1')"),
                  {code(a), true, a % 3 == 0}, db::Exec::FailOnError);
        if (a % 3 == 0)
            d.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES (?, 1, 100)"),
                      {code(a)}, db::Exec::FailOnError);
        if (a % 3 == 1)
            d.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, "
                                     "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES (?, 'S1', 'A', '1', 0, 100)"),
                      {code(a)}, db::Exec::FailOnError);
    }
    tx.commit();
    return path;
}

struct EntryOf { int article; double qte; double pu; QString imp1; };
EntryOf entryOf(long i) {
    const int a = int((i * 7919) % kArticles);
    // Receipts joining an earlier lot by reference now and then, and a
    // cancellation every tenth entry.
    return {a, (i % 10 == 9) ? -1.0 : double(1 + i % 4), 1.0 + double(i % 5), (i % 4 == 1) ? QStringLiteral("BL%1").arg(a) : QString()};
}

// The entries [from, to) posted by the engine, in seconds; -1 when one is refused.
double engineSlice(long from, long to) {
    const auto start = std::chrono::steady_clock::now();
    for (long i = from; i < to; ++i) {
        const EntryOf e = entryOf(i);
        auto& m = stock::MvtParams;
        m.Mvt_Codart = code(e.article);
        m.Mvt_Qte = e.qte;
        m.Mvt_PU = e.pu;
        m.Mvt_Date = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
        m.Mvt_Imp1 = e.imp1;
        m.Mvt_Imp2.clear();
        m.Mvt_Site = QStringLiteral("S1");
        m.Mvt_Allee = QStringLiteral("A");
        m.Mvt_Poste = QStringLiteral("1");
        stock::useSharedRecordsets(m.Mvt_Codart);
        if (!stock::ST_IN()) return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same rows written by hand: article, lot, location and movement.
double rawSlice(db::Database& d, long from, long to) {
    const auto start = std::chrono::steady_clock::now();
    for (long i = from; i < to; ++i) {
        const EntryOf e = entryOf(i);
        const QString c = code(e.article);
        db::Transaction tx;
        const double stockBefore = d.scalar(QStringLiteral("SELECT TARTI_QTEDISP + TARTI_QTERES FROM TARTI WHERE TARTI_CODART = ?"), {c}).num();
        const double pmp = d.scalar(QStringLiteral("SELECT TARTI_PMP FROM TARTI WHERE TARTI_CODART = ?"), {c}).num();
        const double after = stockBefore + e.qte;
        const double newPmp = stockBefore <= 0 ? e.pu : after > 0 ? (pmp * stockBefore + e.pu * e.qte) / after : pmp;
        d.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = TARTI_QTEDISP + ?, TARTI_PMP = ?, TARTI_PVU1 = ? "
                                 "WHERE TARTI_CODART = ?"),
                  {e.qte, newPmp, newPmp * 1.3, c});
        int lot = 0;
        if (e.article % 3 == 0) {
            lot = 1;
            d.execute(QStringLiteral("UPDATE TARTIS SET TARTIS_QTE = TARTIS_QTE + ? WHERE TARTIS_CODART = ? AND TARTIS_LOT = 1"),
                      {e.qte, c});
        }
        if (e.article % 3 == 1)
            d.execute(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = TARTI_LOC_QTE + ? WHERE TARTI_LOC_Codart = ?"),
                      {e.qte, c});
        d.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_PU, TMVTS_DATE, TMVTS_QTE, "
                                 "TMVTS_IMP1, TMVTS_IMP2, TMVTS_LOT, TMVTS_Nature) VALUES (?, 'E', ?, ?, ?, ?, '', ?, '')"),
                  {c, e.pu, QDateTime(QDate(2026, 5, 1), QTime(0, 0)), e.qte, e.imp1, lot});
        tx.commit();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void StockEntries(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString enginePath = makeFirm(dir.path() + QStringLiteral("/engine"));
        const QString rawPath = makeFirm(dir.path() + QStringLiteral("/raw"));
        ui::Script script;  // any box fails the run
        const benchsupport::OwnBoxes boxes(script);
        if (!stockbench::openEngine(enginePath)) return state.SkipWithError("the engine did not open its tables");
        db::Database raw = db::Database::open(rawPath);
        long rssStart = 0;
        double engineTotal = 0, rawTotal = 0;
        for (int slice = 0; slice < stockbench::kSlices; ++slice) {
            const long from = g_entries * slice / stockbench::kSlices, to = g_entries * (slice + 1) / stockbench::kSlices;
            if (slice == 1) rssStart = rssKb();
            double engine = -1;
            try {
                engine = engineSlice(from, to);
            } catch (const ui::ScriptError&) {  // the box that told the refusal
            }
            if (engine < 0) return state.SkipWithError(boxes.refusal("an entry was refused").c_str());
            const double plain = rawSlice(raw, from, to);
            benchsupport::addSample("engine", engine);
            benchsupport::addSample("raw", plain);
            engineTotal += engine;
            rawTotal += plain;
        }
        const long rssEnd = rssKb();
        stock::resetStockTables();
        state.counters["engine_s"] = engineTotal;
        state.counters["raw_s"] = rawTotal;
        state.counters["rss_growth_kb"] = double(rssEnd - rssStart);
        std::printf("%ld entries in %d slices: engine %.2f s, raw SQL %.2f s; memory from the second slice to the "
                    "end %ld kB -> %ld kB (%+ld kB, target: flat)\n",
                    g_entries, stockbench::kSlices, engineTotal, rawTotal, rssStart, rssEnd, rssEnd - rssStart);
    }
}

}  // namespace

BENCHMARK(StockEntries)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
    return stockbench::runMain(argc, argv, "entries", g_entries,
                               [] { benchsupport::printMedianRatio("entries: engine / raw SQL", "engine", "raw"); });
}
