// Manual movements confirmed through the stock panel of an offscreen
// article card on the synthetic firm (50 000 articles, 1 000 000
// movements, the articles posted on given 100 in stock): 1 000 entries and 1 000 exits, on 1 000 articles, each
// confirmation with the card's re-read of its article.
// The floor, in the same run: the same engine calls alone (ST_IN, ST_OUTO)
// on the same articles, with the same quantities.
// Targets: time per confirmation at most twice the engine call alone,
// memory flat.
#include "../support/BenchmarkMain.h"
#include "../support/OwnBoxes.h"
#include "MainWindowStart.h"
#include "Rss.h"
#include "SuiteFolder.h"
#include "SyntheticFirm.h"
#include "article/FARTI0.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Script.h"
#include "platform/ui/TabStrip.h"
#include "shell/Globals.h"
#include "shell/ProgramHooks.h"
#include "stock/G_ENTREE.h"
#include "stock/G_SORTIE.h"
#include "stock/G_STOCK.h"
#include "stock/MvtParams.h"
#include "stockops/StockPanels.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Two benchmarks post the same pair of movements on the same articles, 2 in and then 1 out, on the
// one firm that firm() builds. EngineAlone calls the stock engine directly and leaves its times in
// g_engine, while PanelConfirmations drives the card's buttons and leaves its times in g_panel.
// The summary handed to runBenchmarks divides the two averages, so it needs both to have run. A
// start that failed, a refused engine call or a box shown by the panel marks the benchmark as
// failed.
constexpr int kArticles = 1000;
constexpr int kFirst = 20000;  // the articles posted on: kFirst .. kFirst + 999

// Pads the number to eight digits, so 20000 gives SYN00020000. The fixed width makes text order
// agree with number order, which the BETWEEN in Firm relies on.
QString articleCode(int i) { return QStringLiteral("SYN%1").arg(i, 8, 10, QLatin1Char('0')); }

// The script is made before the main window opens, so that a box shown during the start is noted
// and `ready` stays false. Members are destroyed in reverse order: the script goes first, the
// temporary folder last.
struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    std::unique_ptr<ui::Script> script;
    bool ready = false;

    Firm() {
        const QString root = dir.filePath(QStringLiteral("suite"));
        suite::createSyntheticFirm(root, suite::SyntheticSize{});
        script = std::make_unique<ui::Script>();
        shell::setStockTablesOpener([] { return stock::Ouvre_Tables_Stock(); });
        stockops::installStockPanels();
        benchsupport::openMainWindow(root);
        // The articles posted on start with stock enough for every exit.
        shell::DB_Stock.execute(
            QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = 100, TARTI_QTERES = 0 WHERE TARTI_CODART BETWEEN ? AND ?"),
            {articleCode(kFirst), articleCode(kFirst + kArticles - 1)});
        ready = stock::RS_TARTI != nullptr && script->shown().empty();
    }
};

// Built at the first call and kept until the program exits. The benchmark that runs first builds
// it before any timer starts, and both then post on the same database.
Firm& firm() {
    static Firm f;
    return f;
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

struct Figures {
    double totalMs = 0, slowestMs = 0;
    long rssAfterWarmKb = 0, rssEndKb = 0;
    int count = 0;

    // The memory baseline is taken at movement 200, that is after 100 articles with two movements
    // each. A pass makes 2 000, so the growth covers the last 1 800.
    void add(double ms) {
        totalMs += ms;
        slowestMs = std::max(slowestMs, ms);
        if (++count == 200) rssAfterWarmKb = benchsupport::rssKb();
    }
};

Figures g_panel, g_engine;

// The card on the article, as the user reaches it from the list.
void showArticle(article::FARTI0& card, int i) {
    const QString code = articleCode(kFirst + i);
    // The row is the article's number plus one: i = 0 gives row 20001 for SYN00020000.
    card.list()->setActiveCell(1, kFirst + i + 1);
    card.data()->findFirst(QStringLiteral("TARTI_CODART = ?"), {code});
    card.Init_Detail_Fiche();
}

// Opens the movement with its button, types the quantity, and times the confirmation.
double confirmMovement(article::FARTI0& card, const char* button, const QString& quantity) {
    card.click(QString::fromLatin1(button));
    card.control<QLineEdit>(QStringLiteral("CTX2_TMVTS_QTE"))->setText(quantity);
    // Started only once the panel is open and the quantity typed, so that neither counts in the
    // confirmation's time.
    QElapsedTimer t;
    t.start();
    card.click(QStringLiteral("Cmd_MvtsOK"));
    ui::DoEvents();  // the card painted as the user sees it
    return msSince(t);
}

void PanelConfirmations(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm");
    auto& card = ui::form<article::FARTI0>();
    card.show();
    ui::DoEvents();
    card.onglets()->setTab(1);
    card.details()->setTab(4);
    // Runs the events of the tab changes now, or the first confirmation would be charged with
    // them.
    ui::DoEvents();
    for (auto _ : state) {
        Figures fig;
        for (int i = 0; i < kArticles; ++i) {
            showArticle(card, i);
            fig.add(confirmMovement(card, "Cmd_Entree", QStringLiteral("2")));
            fig.add(confirmMovement(card, "Cmd_Sortie", QStringLiteral("1")));
        }
        fig.rssEndKb = benchsupport::rssKb();
        // Replaces the figures of an earlier pass instead of adding to them.
        g_panel = fig;
    }
    // Must be read before the card is unloaded. After the last confirmation the card has to be on
    // SYN00020999 still; on another article, its re-read would not have been of the one posted on.
    const QString reached = card.data()->recordset()->value(QStringLiteral("TARTI_CODART")).str();
    if (reached != articleCode(kFirst + kArticles - 1)) state.SkipWithError("the card left the article posted on");
    if (!f.script->shown().empty())
        state.SkipWithError(benchsupport::refusal("a message box was shown", *f.script).c_str());
    card.unload();
    ui::DoEvents();
    state.counters["ms_per_confirmation"] = g_panel.totalMs / g_panel.count;
    state.counters["rss_growth_kB"] = double(g_panel.rssEndKb - g_panel.rssAfterWarmKb);
}

void EngineAlone(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm");
    // Returns the milliseconds taken, or -1 when the engine refuses, a value no elapsed time can
    // have. The parameter block is shared by the whole program, so the fields a former movement
    // may have left are set or cleared each time, and that work is timed too.
    auto post = [](const QString& code, double quantity, bool entry) {
        QElapsedTimer t;
        t.start();
        stock::MvtParamsBlock& m = stock::MvtParams;
        stock::useSharedRecordsets(code);
        m.Mvt_Codart = code;
        m.Mvt_Qte = quantity;
        m.Mvt_PU = 0;
        m.Mvt_Date = QDateTime(QDate::currentDate(), QTime(0, 0));
        m.Mvt_Imp1.clear();
        m.Mvt_Imp2.clear();
        m.Mvt_Nature.clear();
        m.Mvt_Site.clear();
        m.Mvt_Allee.clear();
        m.Mvt_Poste.clear();
        const bool ok = entry ? stock::ST_IN() : stock::ST_OUTO();
        return ok ? msSince(t) : -1.0;
    };
    for (auto _ : state) {
        Figures fig;
        for (int i = 0; i < kArticles; ++i) {
            const QString code = articleCode(kFirst + i);
            // The entry is posted before the exit, in the order the panel run uses.
            const double in = post(code, 2, true), out = post(code, 1, false);
            // Leaving here keeps g_engine at a count of zero, so the summary prints no ratio from
            // a partial run.
            if (in < 0 || out < 0)
                return state.SkipWithError(benchsupport::refusal("the engine refused a movement", *f.script).c_str());
            fig.add(in);
            fig.add(out);
        }
        fig.rssEndKb = benchsupport::rssKb();
        g_engine = fig;
    }
    state.counters["ms_per_call"] = g_engine.totalMs / g_engine.count;
}

}  // namespace

// One iteration is a full pass over the thousand articles. Every pass changes the stock, so the
// library is not left to choose the number of repeats.
BENCHMARK(EngineAlone)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PanelConfirmations)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.rawCollation = true}, [] {
        // Both averages are needed for the ratio: 6 ms a confirmation against 4 ms a call prints
        // 1.50, within the target.
        if (g_panel.count > 0 && g_engine.count > 0) {
            const double panel = g_panel.totalMs / g_panel.count, engine = g_engine.totalMs / g_engine.count;
            std::printf("panel: %.2f ms a confirmation, slowest %.2f ms; memory from confirmation 200 to %d: %+ld kB\n",
                        panel, g_panel.slowestMs, g_panel.count, g_panel.rssEndKb - g_panel.rssAfterWarmKb);
            std::printf("engine alone: %.2f ms a call, slowest %.2f ms; ratio %.2f (target <= 2)\n", engine,
                        g_engine.slowestMs, panel / engine);
        }
        // The forms are discarded here, while the firm's script and folder still exist; the static
        // Firm is destroyed only after main has returned.
        ui::forms().discardAll();
    });
}
