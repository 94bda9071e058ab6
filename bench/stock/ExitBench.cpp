// Stock exits as users post them: each exit committed on its own, over
// 1 000 articles with multi-location management on: a third lot-managed
// (their exits spread over several lots, the first-in first-out proposal
// taken as it stands, without the window), a third held in location rows,
// a third held at their default place. The same writes are then replayed as
// plain SQL statements on a second copy of the database, one transaction
// per exit, in slices taken in turn with the engine's so that both meet the
// same load of the machine; the median of the slices' ratios must stay
// within 2.
//
//   bench_stock_exits [--exits=N]   (100 000 by default: over 10 minutes on a
//                                    loaded machine; --exits=10000 for a shorter run)
#include "../support/OwnBoxes.h"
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

// Builds two equal databases, then posts the same exits through the stock engine on one and as
// plain SQL on the other, slice by slice. An exit is worked out from its number alone, so both
// sides meet the same articles and quantities in the same order. The engine takes its input from
// the global MvtParams and its lot split from a handler, which is set before the first exit and
// cleared when the run ends. Each slice leaves one time per side, and the main function prints the
// median of their ratios.
long g_exits = 100000;
constexpr int kArticles = 1000;
constexpr double kLotSize = 2.5;  // exits of 2 to 4 mostly cross a lot's end

// Pads the number to four digits: article 7 is X0007. The set-up and both sides build their codes
// here, so they agree.
QString code(int a) { return QStringLiteral("X%1").arg(a, 4, 10, QLatin1Char('0')); }
// Counts every exit as 4, the largest: 100 000 exits give 400 for each article, so 160 lots of
// 2.5, and 10 more make 170.
int lotsPerArticle() { return int(g_exits * 4 / kArticles / kLotSize) + 10; }  // more than the exits take

QString makeFirm(const QString& folder) {
    const auto made = suite::createSuiteFolder(folder, stockbench::firmOptions());
    const QString path = made.pathOf(suite::DatabaseKind::Product);
    db::Database d = db::Database::open(path);
    // One commit for the whole firm: by default the 334 lot-managed articles alone bring 56 780
    // lots, with two rows each.
    db::Transaction tx;
    const int lots = lotsPerArticle();
    for (int a = 0; a < kArticles; ++a) {
        // A lot-managed article holds exactly the sum of its lots, 170 x 2.5 = 425 by default; the
        // others hold far more than the exits can take.
        const double stock = a % 3 == 0 ? lots * kLotSize : 1e7;
        d.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP, TARTI_PMP, TARTI_COEFFRG, "
                                 "TARTI_STKTAMP, TARTI_STKNEG, TARTI_GestLots, TARTI_Site, TARTI_ALLEE, TARTI_POSTE) "
                                 "VALUES (?, ?, 2, 10, 50, ?, ?, 'S1', 'A', '1')"),
                  {code(a), stock, true, a % 3 == 0}, db::Exec::FailOnError);
        // Each lot gets its quantity row and an entry movement of the same quantity. Lots count
        // from 1, as 0 marks rows without a lot.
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
// 7919 and 1000 share no factor, so any 1 000 exits in a row touch each article once: exit 1 goes
// to article 919, exit 2 to 838. The same article comes back 1 000 exits later with the next
// quantity of the cycle 2, 3, 4, because 1000 % 3 is 1.
ExitOf exitOf(long i) { return {int((i * 7919) % kArticles), double(2 + i % 3)}; }

const QDateTime kDate(QDate(2026, 5, 1), QTime(0, 0));

// The exits [from, to) posted by the engine, in seconds; -1 when one is refused.
double engineSlice(long from, long to) {
    const auto start = std::chrono::steady_clock::now();
    for (long i = from; i < to; ++i) {
        const ExitOf e = exitOf(i);
        // A reference to the engine's shared parameters, not a copy; the fields below are set
        // again for each exit, so nothing in them carries over from the one before.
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
        // The exits already posted in this slice stay in the database; the caller gives up the
        // whole run on -1.
        if (!stock::ST_OUTO()) return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same rows written by hand: article, lots taken first in first out,
// location row and movement rows.
double rawSlice(db::Database& d, long from, long to) {
    const auto start = std::chrono::steady_clock::now();
    for (long i = from; i < to; ++i) {
        const ExitOf e = exitOf(i);
        const QString c = code(e.article);
        const QString imp1 = QStringLiteral("CDE%1").arg(i % 100);
        // Opened inside the loop so that each exit pays for its own commit, as on the engine's
        // side.
        db::Transaction tx;
        // Taking row 0 unchecked relies on makeFirm having inserted every code that exitOf can
        // give.
        const auto art = d.rows(QStringLiteral("SELECT TARTI_PMP, TARTI_COEFFRG, TARTI_STKTAMP FROM TARTI "
                                               "WHERE TARTI_CODART = ?"),
                                {c})[0];
        // The coefficient is a percentage: 2 x (1 + 10 / 100) = 2.2.
        const double pu = art[0].num() * (1 + art[1].num() / 100);
        // Goes down with each exit but stops at 0: 50 becomes 48 after an exit of 2, and 1 becomes
        // 0 after an exit of 3.
        const double tampon = std::max(0.0, art[2].num() - e.qte);
        d.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = TARTI_QTEDISP - ?, TARTI_STKTAMP = ? "
                                 "WHERE TARTI_CODART = ?"),
                  {e.qte, tampon, c});
        // Writes one exit movement. An exit over several lots calls it once per lot, with the same
        // price, date and reference.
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
            // Empties the lots in number order until nothing is left to take. On fresh lots an
            // exit of 4 takes 2.5 from lot 1 and 1.5 from lot 2, which keeps 1. All quantities are
            // multiples of 0.5, which a double holds exactly, so the comparisons with 0 are
            // reliable.
            double left = e.qte;
            for (size_t k = 0; k < lots.size() && left > 0; ++k) {
                const int lot = lots[k][0].toInt();
                const double held = lots[k][1].num();
                const double q = held < left ? held : left;
                left -= q;
                // An empty lot can still be listed, since the clean-up below keeps the last one;
                // it must not produce a movement of 0.
                if (q == 0) continue;
                movement(q, lot);
                d.execute(QStringLiteral("UPDATE TARTIS SET TARTIS_QTE = ? WHERE TARTIS_CODART = ? AND TARTIS_LOT = ?"),
                          {held - q, c, lot});
            }
            // Removes emptied lots but keeps the highest-numbered one, even at 0.
            d.execute(QStringLiteral("DELETE FROM TARTIS WHERE TARTIS_CODART = ? AND TARTIS_QTE = 0 AND TARTIS_LOT < "
                                     "(SELECT MAX(TARTIS_LOT) FROM TARTIS WHERE TARTIS_CODART = ?)"),
                      {c, c});
        } else {
            movement(e.qte, 0);
            // Only this third has a location row, and just one per article, so the code alone
            // finds it. The last third has no such row to update.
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
        const benchsupport::OwnBoxes boxes(script);
        if (!stockbench::openEngine(enginePath)) return state.SkipWithError("the engine did not open its tables");
        long spread = 0;
        // Answers the lot choice in place of the window, by copying the proposed quantities into
        // Lots_Choix, counted from 1. It holds a reference to the local spread, so it is cleared
        // on both ways out once it is set.
        stock::setLotChoiceHandler([&spread] {
            const auto take = stock::firstInFirstOut(stock::MvtParams.Mvt_Qte);
            int parts = 0;
            for (int i = 1; i <= stock::lotCount(); ++i) {
                stock::Lots_Choix[i].Lot_Qte = take[i];
                if (take[i] != 0) ++parts;
            }
            if (parts > 1) ++spread;
        });
        db::Database raw = db::Database::open(rawPath);
        double engineTotal = 0, rawTotal = 0;
        for (int slice = 0; slice < stockbench::kSlices; ++slice) {
            // Multiplying before dividing makes the slices adjoin and the last end at g_exits,
            // whatever the remainder: 10 exits in 4 slices give 0-2, 2-5, 5-7 and 7-10.
            const long from = g_exits * slice / stockbench::kSlices, to = g_exits * (slice + 1) / stockbench::kSlices;
            // Starts at -1 so that a refusal told by an exception ends in the same check as one
            // told by the return value.
            double engine = -1;
            try {
                engine = engineSlice(from, to);
            } catch (const ui::ScriptError&) {  // the box that told the refusal
            }
            if (engine < 0) {
                stock::setLotChoiceHandler({});
                return state.SkipWithError(boxes.refusal("an exit was refused").c_str());
            }
            const double plain = rawSlice(raw, from, to);
            // The names must match those given to printMedianRatio in the main function.
            benchsupport::addSample("engine", engine);
            benchsupport::addSample("raw", plain);
            engineTotal += engine;
            rawTotal += plain;
        }
        stock::setLotChoiceHandler({});
        stock::resetStockTables();
        // Totals for information; the verdict rests on the slices' ratios, not on these sums.
        state.counters["engine_s"] = engineTotal;
        state.counters["raw_s"] = rawTotal;
        state.counters["spread"] = double(spread);
        std::printf("%ld exits (%ld spread over several lots) in %d slices: engine %.2f s, raw SQL %.2f s\n", g_exits,
                    spread, stockbench::kSlices, engineTotal, rawTotal);
    }
}

}  // namespace

// The time reported for the benchmark itself also covers building both firms and the raw writes;
// the engine's own time is in engine_s.
BENCHMARK(StockExits)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
    // The number of exits must be settled before the benchmark runs, since it sizes the lots as
    // well as the slices.
    return stockbench::runMain(argc, argv, "exits", g_exits,
                               [] { benchsupport::printMedianRatio("exits: engine / raw SQL", "engine", "raw"); });
}
