// The composition and history panels of the article card on the synthetic
// firm (50 000 articles, 200 000 links, 1 000 000 movements), to which the
// bench adds one made article with a bill of 1 819 lines over 6 levels: each
// made article holds 3 made and 4 bought components (the sixth level 4
// bought ones), has three operations, and every operation's section has a cost.
//  - Affiche_Composition in mode 0 filling Trw_NOM offscreen (target: well
//    under 100 ms);
//  - the walk alone, without the tree, against the same reads (a parent's
//    links with their articles, a routing's operations with their sections)
//    and sums straight from SQLite (target: at most twice as long);
//  - the history panel of the article with the most movements up to its
//    first screen, against the same first rows read raw, put into a plain Qt
//    table of the panel's size and painted (target: at most 1.5 times); its
//    data work, up to the grid bound on the query with its first rows read,
//    against a raw read of the same first rows (target: at most twice).
#include "../support/BenchmarkMain.h"
#include "../support/OwnBoxes.h"
#include "MainWindowStart.h"
#include "RawSqlite.h"
#include "SuiteFolder.h"
#include "SyntheticFirm.h"
#include "article/CompositionWalk.h"
#include "article/FARTI0.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Script.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TreeView.h"
#include "shell/Globals.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString kTop = QStringLiteral("BENCH-TOP");
constexpr int kMadeChildren = 3, kBoughtChildren = 4, kLevels = 6, kOperations = 3, kSections = 12;
constexpr int kFirstBought = 45000;   // the synthetic firm's last tenth is bought
constexpr int kFirstScreenRows = 20;  // rows of the history grid shown at once

QString articleCode(int i) { return QStringLiteral("SYN%1").arg(i, 8, 10, QLatin1Char('0')); }

using benchsupport::bindText;
using benchsupport::columnText;
using benchsupport::Raw;

struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    std::unique_ptr<ui::Script> script;
    bool ready = false;
    int lines = 0, madeArticles = 0;
    QString busiest;  // the article with the most movements

    Firm() {
        const QString root = dir.filePath(QStringLiteral("suite"));
        suite::createSyntheticFirm(root, suite::SyntheticSize{});
        script = std::make_unique<ui::Script>();
        benchsupport::openMainWindow(root);
        if (shell::Path_Prod.isEmpty()) return;
        addBill();
        Raw stock(shell::Path_Stock + shell::Nom_Base_Stock);
        sqlite3_stmt* s =
            stock.prepare("SELECT TMVTS_CODART FROM TMVTS GROUP BY TMVTS_CODART ORDER BY COUNT(*) DESC LIMIT 1");
        if (sqlite3_step(s) == SQLITE_ROW) busiest = columnText(s, 0);
        sqlite3_finalize(s);
        ready = script->shown().empty() && lines > 1700;
    }

    // The made articles are BENCH-TOP and BENCH-<n>; bought components are
    // taken in turn from the firm's bought articles.
    void addBill() {
        Raw stock(shell::Path_Stock + shell::Nom_Base_Stock), make(shell::Path_Prod + shell::Nom_Base_Prod);
        stock.exec("BEGIN");
        make.exec("BEGIN");
        sqlite3_stmt* article = stock.prepare(
            "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTE_LANC) VALUES (?, 'Ensemble', 'F', 50)");
        sqlite3_stmt* link = stock.prepare(
            "INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, TLIEN_QTEUNI, TLIEN_NUMORD) "
            "VALUES (?, '00', ?, '00', ?, ?)");
        sqlite3_stmt* operation = make.prepare(
            "INSERT INTO TGAM (TGAM_CODART, TGAM_VARGAM, TGAM_NUMOPE, TGAM_CODSEC, TGAM_LIBOPE, TGAM_TmpPrep, "
            "TGAM_TmpPie) VALUES (?, '00', ?, ?, 'Opération', 0.5, 0.05)");
        sqlite3_stmt* section = make.prepare("INSERT INTO TSEC (TSEC_CodSec, TSEC_CoutHRevient) VALUES (?, ?)");
        for (int i = 0; i < kSections; ++i) {
            bindText(section, 1, QStringLiteral("S%1").arg(i));
            sqlite3_bind_double(section, 2, 30 + i);
            sqlite3_step(section);
            sqlite3_reset(section);
        }
        int nextMade = 0, nextBought = 0;
        auto addMade = [&](const QString& code) {
            bindText(article, 1, code);
            sqlite3_step(article);
            sqlite3_reset(article);
            for (int op = 1; op <= kOperations; ++op) {
                bindText(operation, 1, code);
                sqlite3_bind_int(operation, 2, op * 10);
                bindText(operation, 3, QStringLiteral("S%1").arg((madeArticles + op) % kSections));
                sqlite3_step(operation);
                sqlite3_reset(operation);
            }
            ++madeArticles;
        };
        auto addLink = [&](const QString& parent, const QString& child, int order) {
            bindText(link, 1, parent);
            bindText(link, 2, child);
            sqlite3_bind_double(link, 3, 1 + order % 3);
            sqlite3_bind_int(link, 4, order);
            sqlite3_step(link);
            sqlite3_reset(link);
            ++lines;
        };
        std::vector<QString> parents{kTop};
        addMade(kTop);
        for (int level = 1; level <= kLevels; ++level) {
            std::vector<QString> next;
            for (const QString& parent : parents) {
                int order = 0;
                if (level < kLevels)
                    for (int i = 0; i < kMadeChildren; ++i) {
                        const QString child = QStringLiteral("BENCH-%1").arg(++nextMade);
                        addMade(child);
                        addLink(parent, child, ++order);
                        next.push_back(child);
                    }
                for (int i = 0; i < kBoughtChildren; ++i)
                    addLink(parent, articleCode(kFirstBought + (nextBought++ % 5000)), ++order);
            }
            parents = std::move(next);
        }
        for (sqlite3_stmt* s : {article, link, operation, section}) sqlite3_finalize(s);
        make.exec("COMMIT");
        stock.exec("COMMIT");
    }
};

Firm& firm() {
    static Firm f;
    return f;
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The timings, kept for each iteration (Summary.h): "tree", "walk", "walk raw",
// "history" (the first screen), "history bound" (until the panel's grid is
// bound to its rows), "history raw", "history plain".
int g_treeNodes = 0;
double g_walkTotal = 0, g_rawTotal = 0;

article::FARTI0& cardOn(const QString& code) {
    auto& card = ui::form<article::FARTI0>();
    card.show();
    ui::DoEvents();
    card.onglets()->setTab(1);
    ui::DoEvents();
    card.data()->findFirst(QStringLiteral("TARTI_CODART = ?"), {code});
    card.Init_Detail_Fiche();
    ui::DoEvents();
    return card;
}

void CompositionTree(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the firm or its bill could not be made");
    article::FARTI0& card = cardOn(kTop);
    double best = 1e9;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        card.Affiche_Composition(0);
        ui::DoEvents();  // the tree painted
        best = std::min(best, msSince(t));
        benchsupport::addSample("tree", msSince(t));
    }
    g_treeNodes = card.control<ui::TreeView>(QStringLiteral("Trw_NOM"))->nodeCount();
    if (!f.script->shown().empty())
        state.SkipWithError(benchsupport::refusal("a message box was shown", *f.script).c_str());
    state.counters["best_ms"] = best;
    state.counters["nodes"] = g_treeNodes;
}

void CompositionWalkAlone(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the firm or its bill could not be made");
    double best = 1e9;
    for (auto _ : state) {
        int nodes = 0;
        QElapsedTimer t;
        t.start();
        article::CompositionWalk walk(0, [&](int, const QString&) { return ++nodes; });
        walk.run(kTop);
        best = std::min(best, msSince(t));
        benchsupport::addSample("walk", msSince(t));
        g_walkTotal = walk.material() + walk.labour();
    }
    state.counters["best_ms"] = best;
}

// The same reads, depth first, and the same sums, with prepared statements.
void CompositionWalkRaw(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the firm or its bill could not be made");
    Raw stock(shell::Path_Stock + shell::Nom_Base_Stock), make(shell::Path_Prod + shell::Nom_Base_Prod);
    // The same joined reads as the walk: a parent's links with their articles,
    // a routing's operations with their sections.
    sqlite3_stmt* links = stock.prepare(
        "SELECT L.TLIEN_PERE, L.TLIEN_FILS, L.TLIEN_QTEUNI, L.TLIEN_DebApplic, L.TLIEN_FinApplic, A.TARTI_CODART, "
        "A.TARTI_TYPE, A.TARTI_LIBART, A.TARTI_PMP, A.TARTI_COEFFRG, A.TARTI_QTE_LANC "
        "FROM TLIEN L LEFT JOIN TARTI A ON A.TARTI_CODART = L.TLIEN_FILS "
        "WHERE L.TLIEN_PERE = ? AND L.TLIEN_VARPERE = '00' AND L.TLIEN_VARFILS = '00' "
        "ORDER BY L.TLIEN_PERE, L.TLIEN_NUMORD");
    sqlite3_stmt* operations = make.prepare(
        "SELECT G.TGAM_CODART, G.TGAM_TmpPrep, G.TGAM_TmpPie, G.TGAM_CODSEC, G.TGAM_LIBOPE, S.TSEC_CodSec, "
        "S.TSEC_CoutHRevient FROM TGAM G LEFT JOIN TSEC S ON S.TSEC_CodSec = G.TGAM_CODSEC "
        "WHERE G.TGAM_CODART = ? AND G.TGAM_VARGAM = '00' AND G.TGAM_NUMOPE >= 0 ORDER BY G.TGAM_NUMOPE");
    // Each link read as the walk reads it: the parent's exact spelling, the
    // dates (none here), the component's code, type and label.
    struct Child {
        QString code, type, label;
        double quantity, pmp, overhead, launch;
    };
    auto childrenOf = [&](const QString& code) {
        std::vector<Child> out;
        bindText(links, 1, code);
        while (sqlite3_step(links) == SQLITE_ROW) {
            if (columnText(links, 0) != code) break;
            if (sqlite3_column_type(links, 3) != SQLITE_NULL || sqlite3_column_type(links, 4) != SQLITE_NULL) continue;
            out.push_back({columnText(links, 1), columnText(links, 6), columnText(links, 7),
                           sqlite3_column_double(links, 2), sqlite3_column_double(links, 8),
                           sqlite3_column_double(links, 9), sqlite3_column_double(links, 10)});
        }
        sqlite3_reset(links);
        return out;
    };
    auto labour = [&](const QString& code, double launch, double quantity) {
        double cost = 0;
        bindText(operations, 1, code);
        while (sqlite3_step(operations) == SQLITE_ROW) {
            if (columnText(operations, 0) != code) break;
            const double time = (sqlite3_column_double(operations, 1) / launch + sqlite3_column_double(operations, 2)) * quantity;
            cost += time * sqlite3_column_double(operations, 6);
            benchmark::DoNotOptimize(columnText(operations, 4));  // the operation's label
        }
        sqlite3_reset(operations);
        return cost;
    };
    double best = 1e9;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // One read transaction on each file, as the walk holds one lock on each.
        stock.exec("BEGIN");
        make.exec("BEGIN");
        double material = 0, labourTotal = labour(kTop, 50, 1);
        std::function<void(const QString&, double)> walk = [&](const QString& parent, double quantity) {
            for (const Child& c : childrenOf(parent)) {
                const double q = c.quantity * quantity;
                if (c.type == QLatin1String("A")) {
                    material +=
                        std::floor(std::floor(c.pmp * (1 + c.overhead / 100) * 100 + 0.5) / 100 * q * 100 + 0.5) / 100;
                } else {
                    labourTotal += labour(c.code, c.launch != 0 ? c.launch : 1, q);
                    walk(c.code, q);
                }
            }
        };
        walk(kTop, 1);
        make.exec("COMMIT");
        stock.exec("COMMIT");
        best = std::min(best, msSince(t));
        benchsupport::addSample("walk raw", msSince(t));
        g_rawTotal = material + labourTotal;
    }
    for (sqlite3_stmt* s : {links, operations}) sqlite3_finalize(s);
    state.counters["best_ms"] = best;
}

void HistoryFirstScreen(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready || f.busiest.isEmpty()) return state.SkipWithError("the firm could not be made");
    article::FARTI0& card = cardOn(f.busiest);
    double best = 1e9;
    for (auto _ : state) {
        card.Histo_A_Recharger = true;
        QElapsedTimer t;
        t.start();
        card.Affiche_Histo();
        const double bound = msSince(t);
        ui::DoEvents();  // the first screen painted
        const double screen = msSince(t);
        best = std::min(best, screen);
        benchsupport::addSample("history", screen);
        benchsupport::addSample("history bound", bound);
    }
    if (!f.script->shown().empty())
        state.SkipWithError(benchsupport::refusal("a message box was shown", *f.script).c_str());
    state.counters["best_ms"] = best;
    state.counters["rows"] = card.control<ui::Grid>(QStringLiteral("DBG_TMVTS"))->maxRows();
}

// The same first rows read raw; with `shown`, also put into a plain table of
// the panel's size and painted.
void historyFloor(benchmark::State& state, bool shown, const char* key) {
    Firm& f = firm();
    if (!f.ready || f.busiest.isEmpty()) return state.SkipWithError("the firm could not be made");
    Raw stock(shell::Path_Stock + shell::Nom_Base_Stock);
    sqlite3_stmt* rows = stock.prepare("SELECT * FROM TMVTS WHERE TMVTS_CODART = ? COLLATE NOCASE ORDER BY TMVTS_NUM DESC");
    QTableWidget table(kFirstScreenRows, sqlite3_column_count(rows));
    table.resize(770, 260);
    if (shown) table.show();
    ui::DoEvents();
    double best = 1e9;
    for (auto _ : state) {
        table.clearContents();
        ui::DoEvents();
        QElapsedTimer t;
        t.start();
        bindText(rows, 1, f.busiest);
        for (int r = 0; r < kFirstScreenRows && sqlite3_step(rows) == SQLITE_ROW; ++r)
            for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                const QString text = columnText(rows, c);
                if (shown) table.setItem(r, c, new QTableWidgetItem(text));
                else benchmark::DoNotOptimize(text);
            }
        sqlite3_reset(rows);
        if (shown) ui::DoEvents();
        best = std::min(best, msSince(t));
        benchsupport::addSample(key, msSince(t));
    }
    sqlite3_finalize(rows);
    state.counters["best_ms"] = best;
}

void HistoryFirstRowsRaw(benchmark::State& state) { historyFloor(state, false, "history raw"); }
void HistoryFirstRowsPlainTable(benchmark::State& state) { historyFloor(state, true, "history plain"); }

}  // namespace

BENCHMARK(CompositionTree)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(CompositionWalkRaw)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(CompositionWalkAlone)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(HistoryFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(HistoryFirstRowsRaw)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(HistoryFirstRowsPlainTable)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.rawCollation = true}, [] {
        const Firm& f = firm();
        benchsupport::printSummaryHead("composition and history panels (medians of the iterations, in ms)");
        std::printf("composition of %d lines (%d made articles), tree of %d nodes; history of %s\n", f.lines,
                    f.madeArticles, g_treeNodes, qPrintable(f.busiest));
        benchsupport::printUnderLine("composition tree (ms)", benchsupport::medianOf("tree"), 100, "ms");
        benchsupport::printMedianRatio("composition walk alone / raw", "walk", "walk raw");
        std::printf("    totals %.2f / %.2f\n", g_walkTotal, g_rawTotal);
        benchsupport::printMedianRatio("history first screen / the same rows in a plain Qt table", "history",
                                       "history plain", 1.5);
        benchsupport::printMedianRatio("history data work (query, first rows bound) / raw first rows", "history bound",
                                       "history raw");
        std::printf("    history split: %.2f ms until the grid is bound (query, first %d rows), %.2f ms reading the "
                    "rows shown, laying out and painting\n",
                    benchsupport::medianOf("history bound"), kFirstScreenRows,
                    benchsupport::medianOf("history") - benchsupport::medianOf("history bound"));
        ui::forms().discardAll();
    });
}
