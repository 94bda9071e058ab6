// Stock exits as users post them: each exit committed on its own, over
// 1 000 articles with multi-location management on: a third lot-managed
// (their exits spread over several lots, the first-in first-out proposal
// taken as it stands, without the window), a third held in location rows,
// a third held at their default place. The same writes are then replayed as
// plain SQL statements on a second copy of the database, one transaction
// per exit; the engine must stay within twice the plain time.
//
//   bench_stock_exits [--exits=N]   (100 000 by default)
#include "StockBenchSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Script.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "stock/G_SORTIE.h"
#include "stock/G_STOCK.h"
#include "stock/LotsChoix.h"
#include "stock/MvtParams.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

namespace {

long g_exits = 100000;
constexpr int kArticles = 1000;
constexpr double kLotSize = 2.5;  // exits of 2 to 4 mostly cross a lot's end

QString code(int a) { return QStringLiteral("X%1").arg(a, 4, 10, QLatin1Char('0')); }
int lotsPerArticle() { return int(g_exits * 4 / kArticles / kLotSize) + 10; }  // more than the exits take

QString makeFirm(const QString& folder) {
    const auto made = suite::createSuiteFolder(folder, stockbench::firmOptions());
    const QString path = made.pathOf(suite::DatabaseKind::Product);
    db::Database d = db::Database::open(path);
    db::Transaction tx;
    const int lots = lotsPerArticle();
    for (int a = 0; a < kArticles; ++a) {
        const double stock = a % 3 == 0 ? lots * kLotSize : 1e7;
        d.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP, TARTI_PMP, TARTI_COEFFRG, "
                                 "TARTI_STKTAMP, TARTI_STKNEG, TARTI_GestLots, TARTI_Site, TARTI_ALLEE, TARTI_POSTE) "
                                 "VALUES (?, ?, 2, 10, 50, ?, ?, 'S1', 'A', '1')"),
                  {code(a), stock, true, a % 3 == 0}, db::Exec::FailOnError);
        if (a % 3 == 0)
            for (int l = 1; l <= lots; ++l) {
                d.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES (?, ?, ?)"),
                          {code(a), l, kLotSize}, db::Exec::FailOnError);
                d.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_PU, "
                                         "TMVTS_LOT, TMVTS_IMP1, TMVTS_IMP2) VALUES (?, 'E', ?, 2, ?, ?, '')"),
                          {code(a), kLotSize, l, QStringLiteral("BL%1").arg(l)}, db::Exec::FailOnError);
            }
        if (a % 3 == 1)
            d.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, "
                                     "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES (?, 'S1', 'A', '1', 0, ?)"),
                      {code(a), 1e7}, db::Exec::FailOnError);
    }
    tx.commit();
    return path;
}

struct ExitOf { int article; double qte; };
ExitOf exitOf(long i) { return {int((i * 7919) % kArticles), double(2 + i % 3)}; }

const QDateTime kDate(QDate(2026, 5, 1), QTime(0, 0));

double engineRun(const QString& path, long& spread) {
    if (!stockbench::openEngine(path)) return -1;
    stock::setLotChoiceHandler([&spread] {
        const auto take = stock::firstInFirstOut(stock::MvtParams.Mvt_Qte);
        int parts = 0;
        for (int i = 1; i <= stock::lotCount(); ++i) {
            stock::Lots_Choix[i].Lot_Qte = take[i];
            if (take[i] != 0) ++parts;
        }
        if (parts > 1) ++spread;
    });
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < g_exits; ++i) {
        const ExitOf e = exitOf(i);
        auto& m = stock::MvtParams;
        m.Mvt_Codart = code(e.article);
        m.Mvt_Qte = e.qte;
        m.Mvt_Date = kDate;
        m.Mvt_Imp1 = QStringLiteral("CDE%1").arg(i % 100);
        m.Mvt_Imp2 = QStringLiteral(" ");
        m.Mvt_Nature.clear();
        m.Mvt_Site = QStringLiteral("S1");
        m.Mvt_Allee.clear();
        m.Mvt_Poste.clear();
        stock::useSharedRecordsets(m.Mvt_Codart);
        if (!stock::ST_OUTO()) return -1;
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stock::setLotChoiceHandler({});
    stock::resetStockTables();
    return s;
}

// The same rows written by hand: article, lots taken first in first out,
// location row and movement rows.
double rawRun(const QString& path) {
    db::Database d = db::Database::open(path);
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < g_exits; ++i) {
        const ExitOf e = exitOf(i);
        const QString c = code(e.article);
        const QString imp1 = QStringLiteral("CDE%1").arg(i % 100);
        db::Transaction tx;
        const auto art = d.rows(QStringLiteral("SELECT TARTI_PMP, TARTI_COEFFRG, TARTI_STKTAMP FROM TARTI "
                                               "WHERE TARTI_CODART = ?"),
                                {c})[0];
        const double pu = art[0].num() * (1 + art[1].num() / 100);
        const double tampon = std::max(0.0, art[2].num() - e.qte);
        d.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = TARTI_QTEDISP - ?, TARTI_STKTAMP = ? "
                                 "WHERE TARTI_CODART = ?"),
                  {e.qte, tampon, c});
        auto movement = [&](double q, int lot) {
            d.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_PU, TMVTS_DATE, TMVTS_QTE, "
                                     "TMVTS_IMP1, TMVTS_IMP2, TMVTS_LOT, TMVTS_Nature, TMVTS_site1, TMVTS_MAG1, "
                                     "TMVTS_Site2, TMVTS_MAG2) VALUES (?, 'S', ?, ?, ?, ?, ' ', ?, '', 'S1', ?, '', '')"),
                      {c, pu, kDate, q, imp1, lot, QStringLiteral("A  1  ")});
        };
        if (e.article % 3 == 0) {
            const auto lots = d.rows(QStringLiteral("SELECT TARTIS_LOT, TARTIS_QTE FROM TARTIS WHERE TARTIS_CODART = ? "
                                                    "ORDER BY TARTIS_LOT"),
                                     {c});
            double left = e.qte;
            for (size_t k = 0; k < lots.size() && left > 0; ++k) {
                const int lot = lots[k][0].toInt();
                const double held = lots[k][1].num();
                const double q = held < left ? held : left;
                left -= q;
                if (q == 0) continue;
                movement(q, lot);
                d.execute(QStringLiteral("UPDATE TARTIS SET TARTIS_QTE = ? WHERE TARTIS_CODART = ? AND TARTIS_LOT = ?"),
                          {held - q, c, lot});
            }
            d.execute(QStringLiteral("DELETE FROM TARTIS WHERE TARTIS_CODART = ? AND TARTIS_QTE = 0 AND TARTIS_LOT < "
                                     "(SELECT MAX(TARTIS_LOT) FROM TARTIS WHERE TARTIS_CODART = ?)"),
                      {c, c});
        } else {
            movement(e.qte, 0);
            if (e.article % 3 == 1)
                d.execute(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = TARTI_LOC_QTE - ? WHERE TARTI_LOC_Codart = ?"),
                          {e.qte, c});
        }
        tx.commit();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void StockExits(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString enginePath = makeFirm(dir.path() + QStringLiteral("/engine"));
        const QString rawPath = makeFirm(dir.path() + QStringLiteral("/raw"));
        ui::Script script;  // any box fails the run
        long spread = 0;
        const double engine = engineRun(enginePath, spread);
        if (engine < 0) {
            state.SkipWithError("an exit was refused");
            return;
        }
        const double raw = rawRun(rawPath);
        const double ratio = engine / raw;
        state.counters["engine_s"] = engine;
        state.counters["raw_s"] = raw;
        state.counters["ratio"] = ratio;
        state.counters["spread"] = double(spread);
        std::printf("%ld exits (%ld spread over several lots): engine %.2f s, raw SQL %.2f s, ratio %.2f (%s)\n",
                    g_exits, spread, engine, raw, ratio, ratio <= 2.0 ? "within 2x" : "OVER 2x");
    }
}

}  // namespace

BENCHMARK(StockExits)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) { return stockbench::runMain(argc, argv, "exits", g_exits); }
