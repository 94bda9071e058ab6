// The article card moving through the synthetic firm (50 000 articles,
// 1 000 000 movements) whose purchasing and production databases the bench
// fills: 100 000 purchase-order lines, 20 000 manufacturing orders, 5 000
// suppliers. 1 000 moves with the next-article button over made and bought
// articles, each refilling the computed fields, offscreen.
// The floor, in the same run: the same reads straight from SQLite and the
// same texts set into plain line edits.
// Targets: at most twice the floor, every move under 20 ms, memory flat.
#include "../support/BenchmarkMain.h"
#include "../support/OwnBoxes.h"
#include "MainWindowStart.h"
#include "RawSqlite.h"
#include "Rss.h"
#include "SuiteFolder.h"
#include "SyntheticFirm.h"
#include "article/FARTI0.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Script.h"
#include "platform/ui/TabStrip.h"
#include "shell/Globals.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Both benchmarks make this many moves in one iteration, and their end checks expect the article
// exactly kMoves places after kStart: 44500 + 1000 = 45500. Figures::add takes its first memory
// reading at move index 99, so fewer than 100 moves would leave that reading at 0.
constexpr int kMoves = 1000;
// 100 000 lines over the 5 000 bought articles give 20 lines each; 20 000 orders at two an article
// cover 10 000 made articles.
constexpr int kOrderLines = 100000, kManufacturingOrders = 20000, kSuppliers = 5000;
// With ten levels the last tenth of the codes is bought: starting 500
// articles before it, the moves cross 500 made articles then 500 bought ones.
constexpr int kFirstBought = 45000, kStart = kFirstBought - kMoves / 2;

// The zero padding makes text order the same as number order, which the floor's "TARTI_CODART > ?
// ORDER BY" needs to go from SYN00044500 to SYN00044501. The codes must also match those already
// in TARTI, or the starting article is not found.
QString articleCode(int i) { return QStringLiteral("SYN%1").arg(i, 8, 10, QLatin1Char('0')); }
// Five padded digits, F00000 to F04999, the same form the UPDATE at the end of fillSiblings builds
// in SQL; the floor's supplier look-up finds a name only while the two agree.
QString supplierCode(int i) { return QStringLiteral("F%1").arg(i, 5, 10, QLatin1Char('0')); }

using benchsupport::bindText;
using benchsupport::Raw;

// The firm, made once, its sibling databases filled, the program started on it.
struct Firm {
    // Members are destroyed in reverse order, so the folder, declared first, is removed only after
    // the script has gone.
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    std::unique_ptr<ui::Script> script;
    bool ready = false;

    // The order matters: the databases must exist before the program opens on them, and the shell
    // paths that fillSiblings uses are read only after the main window is open. An empty
    // purchasing or production path returns early with ready still false, and both benchmarks then
    // skip with an error.
    Firm() {
        const QString root = dir.filePath(QStringLiteral("suite"));
        suite::createSyntheticFirm(root, suite::SyntheticSize{});
        script = std::make_unique<ui::Script>();
        benchsupport::openMainWindow(root);
        if (shell::Path_Achat.isEmpty() || shell::Path_Prod.isEmpty()) return;
        fillSiblings();
        ready = script->shown().empty();
    }

    static QString productPath() { return shell::Path_Stock + shell::Nom_Base_Stock; }
    static QString purchasingPath() { return shell::Path_Achat + shell::Nom_Base_Achat; }
    static QString productionPath() { return shell::Path_Prod + shell::Nom_Base_Prod; }

    // Suppliers, open and closed purchase-order lines of the bought articles,
    // manufacturing orders of the made ones (some closed, some complete), and
    // a usual supplier on every article.
    static void fillSiblings() {
        {
            Raw buy(purchasingPath());
            // One transaction around all the inserts; otherwise SQLite would commit each of the
            // 105 000 rows on its own.
            buy.exec("BEGIN");
            sqlite3_stmt* s = buy.prepare("INSERT INTO TFOU (TFOU_CodFourn, TFOU_RSfourn, TFOU_CmdeVille) VALUES (?, ?, 'Lyon')");
            for (int i = 0; i < kSuppliers; ++i) {
                bindText(s, 1, supplierCode(i));
                bindText(s, 2, QStringLiteral("Fournisseur %1").arg(i));
                sqlite3_step(s);
                // A stepped statement must be reset before new values can be bound to it; the old
                // bindings stay until they are overwritten.
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
            s = buy.prepare("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, TCMD_DETAIL_LIBART, "
                            "TCMD_DETAIL_QTE, TCMD_DETAIL_QTELIVR, TCMD_DETAIL_SOLDE, TCMD_DETAIL_datcre) "
                            "VALUES (?, ?, 'Ligne', ?, ?, ?, '2026-01-01')");
            const int bought = 50000 - kFirstBought;
            for (int i = 0; i < kOrderLines; ++i) {
                sqlite3_bind_int(s, 1, 1 + i / 10);
                bindText(s, 2, articleCode(kFirstBought + i % bought));
                // Ordered quantities run from 10 to 16 and delivered ones from 0 to 2, so an open
                // line has 8 to 16 still to come.
                sqlite3_bind_double(s, 3, 10 + i % 7);
                sqlite3_bind_double(s, 4, i % 3);
                // As 5 divides the 5 000 bought articles, the 20 lines of one article are all
                // closed or all open. Every fifth article, such as 45000 or 45005, therefore has
                // nothing on order.
                sqlite3_bind_int(s, 5, i % 5 == 0 ? 1 : 0);
                sqlite3_step(s);
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
            buy.exec("COMMIT");
        }
        {
            Raw make(productionPath());
            make.exec("BEGIN");
            sqlite3_stmt* s = make.prepare("INSERT INTO TOFA (TOFA_NUMOF, TOFA_CodArt, TOFA_QTE, TOFA_QTEREEL, "
                                           "TOFA_EtatCloture) VALUES (?, ?, ?, ?, ?)");
            // Orders i = 10002 and 10003 both go to article 39500 + 5001 = 44501. The first is
            // open with 100 - 40 = 60 left, the second is closed because 7 divides 10003, so the
            // floor reads 60 for that article. The modulo on the article number wraps 45000 and
            // above round to 0, which keeps these orders off the bought articles.
            for (int i = 0; i < kManufacturingOrders; ++i) {
                sqlite3_bind_int(s, 1, i + 1);
                // Two orders for each of the first 10 000 made articles, around the moves too.
                bindText(s, 2, articleCode((kStart - 5000 + i / 2) % kFirstBought));
                sqlite3_bind_double(s, 3, 100);
                sqlite3_bind_double(s, 4, i % 4 == 0 ? 100 : 40);
                bindText(s, 5, i % 7 == 0 ? QStringLiteral("T") : QStringLiteral("N"));
                sqlite3_step(s);
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
            make.exec("COMMIT");
        }
        Raw stock(productPath());
        // For SYN00044501 the number is 44501, its remainder by 5000 is 4501, and the last five
        // characters of '000004501' give F04501.
        stock.exec("UPDATE TARTI SET TARTI_FOURN = 'F' || substr('00000' || (CAST(substr(TARTI_CODART, 4) AS INTEGER) "
                   "% 5000), -5)");
    }
};

// Built on the first call, by whichever benchmark runs first, and then shared, so the databases
// are filled once and both benchmarks read the same rows.
Firm& firm() {
    static Firm f;
    return f;
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The card on the article the moves start from, its card tab shown.
article::FARTI0& cardOnStart() {
    // All of this runs before the timed moves, with the events drained after each stage, so the
    // first move does not pay for showing the card. The card stands on kStart itself, and the
    // first click goes to the article after it.
    auto& card = ui::form<article::FARTI0>();
    card.show();
    ui::DoEvents();
    card.onglets()->setTab(1);
    ui::DoEvents();
    card.data()->findFirst(QStringLiteral("TARTI_CODART = ?"), {articleCode(kStart)});
    card.Init_Detail_Fiche();
    ui::DoEvents();
    return card;
}

struct Figures {
    double totalMs = 0, slowestMs = 0;
    long rssAfterWarmKb = 0, rssEndKb = 0;

    // One move timed; the memory is taken once the first 100 moves have settled.
    void add(int move, double ms) {
        totalMs += ms;
        slowestMs = std::max(slowestMs, ms);
        // Index 99 is the hundredth move.
        if (move == 99) rssAfterWarmKb = benchsupport::rssKb();
    }
};

// These carry the results out of the benchmarks to the summary in main. A total of 0 there means
// that the benchmark did not run or was skipped.
Figures g_card, g_floor;

void CardMoves(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm with its sibling databases");
    article::FARTI0& card = cardOnStart();
    // One iteration is the whole run of moves. A second one would go on from where the first
    // stopped and fail the end check below, so the registration asks for exactly one.
    for (auto _ : state) {
        Figures fig;
        for (int i = 0; i < kMoves; ++i) {
            QElapsedTimer t;
            t.start();
            card.Cmd_Suiv_Click();
            ui::DoEvents();  // the card painted as the user sees it
            fig.add(i, msSince(t));
        }
        fig.rssEndKb = benchsupport::rssKb();
        g_card = fig;
    }
    const QString reached = card.data()->recordset()->value(QStringLiteral("TARTI_CODART")).str();
    if (reached != articleCode(kStart + kMoves)) state.SkipWithError("the card did not reach the expected article");
    // The list of boxes was empty when ready was set, so anything in it now was shown after the
    // firm was made.
    if (!f.script->shown().empty())
        state.SkipWithError(benchsupport::refusal("a message box was shown", *f.script).c_str());
    card.unload();
    ui::DoEvents();
    state.counters["ms_per_move"] = g_card.totalMs / kMoves;
    state.counters["slowest_ms"] = g_card.slowestMs;
    state.counters["rss_growth_kB"] = double(g_card.rssEndKb - g_card.rssAfterWarmKb);
}

// The same reads straight from SQLite and the same texts in plain line edits.
void FloorMoves(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm with its sibling databases");
    Raw stock(Firm::productPath()), buy(Firm::purchasingPath()), make(Firm::productionPath());
    sqlite3_stmt* nextRow =
        stock.prepare("SELECT * FROM TARTI WHERE TARTI_CODART > ? ORDER BY TARTI_CODART LIMIT 1");
    sqlite3_stmt* history =
        stock.prepare("SELECT * FROM THISTNP WHERE THISTNP_CODART = ? ORDER BY THISTNP_Date DESC");
    // With GROUP BY, an article without an open, incomplete order gives no row at all.
    sqlite3_stmt* made = make.prepare("SELECT SUM(TOFA_QTE - TOFA_QTEREEL) FROM TOFA WHERE TOFA_CODART = ? "
                                      "AND TOFA_EtatCloture <> 'T' AND TOFA_QTE > TOFA_QTEREEL GROUP BY TOFA_CODART");
    // A line delivered beyond its order counts as 0, so it cannot lower the sum of the others.
    // Without GROUP BY there is always one row, holding NULL when no line matches.
    sqlite3_stmt* ordered = buy.prepare(
        "SELECT SUM(CASE WHEN IFNULL(TCMD_DETAIL_QteLivr, 0) > IFNULL(TCMD_DETAIL_Qte, 0) THEN 0 ELSE "
        "IFNULL(TCMD_DETAIL_Qte, 0) - IFNULL(TCMD_DETAIL_QteLivr, 0) END) FROM TCMD_DETAIL "
        "WHERE TCMD_DETAIL_CodArt = ? AND TCMD_DETAIL_Solde = 0");
    sqlite3_stmt* supplier = buy.prepare("SELECT TFOU_RSfourn FROM TFOU WHERE TFOU_CodFourn = ?");

    // One plain box per column of the article, and one per computed field of the card.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The column count belongs to the prepared statement, so it is known before any row is read.
    const int columns = sqlite3_column_count(nextRow);
    constexpr int kComputed = 16;
    std::vector<QLineEdit*> boxes;
    for (int i = 0; i < columns + kComputed; ++i) {
        boxes.push_back(new QLineEdit(&window));
        layout->addWidget(boxes.back());
    }
    // The boxes must be visible, since Qt does not paint hidden widgets and the floor would leave
    // out the drawing.
    window.show();
    ui::DoEvents();

    QString code = articleCode(kStart);
    for (auto _ : state) {
        Figures fig;
        for (int i = 0; i < kMoves; ++i) {
            QElapsedTimer t;
            t.start();
            bindText(nextRow, 1, code);
            // Running out of articles ends the moves early, and the check on code after the loop
            // then reports it.
            if (sqlite3_step(nextRow) != SQLITE_ROW) break;
            QString type, fourn;
            for (int c = 0; c < columns; ++c) {
                // SQLite's text pointer is valid only until the next step or reset; fromUtf8
                // copies it, and turns the null pointer of a NULL column into an empty text.
                const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(nextRow, c)));
                boxes[size_t(c)]->setText(text);
                const char* name = sqlite3_column_name(nextRow, c);
                // The names come back in the case the table declares, so the comparison ignores
                // case. The new code is also where the next move starts.
                if (qstricmp(name, "TARTI_CODART") == 0) code = text;
                else if (qstricmp(name, "TARTI_TYPE") == 0) type = text;
                else if (qstricmp(name, "TARTI_FOURN") == 0) fourn = text;
            }
            sqlite3_reset(nextRow);
            sqlite3_stmt* onOrder = type == QLatin1String("F") ? made : ordered;
            bindText(onOrder, 1, code);
            // Both ways of having nothing on order end in 0: no row from the made query, or a NULL
            // sum from the ordered one, which sqlite3_column_double reads as 0.
            const double quantity = sqlite3_step(onOrder) == SQLITE_ROW ? sqlite3_column_double(onOrder, 0) : 0;
            sqlite3_reset(onOrder);
            bindText(history, 1, code);
            // SQLite produces rows step by step, so the history must be walked to its end for the
            // floor to bear the cost of the whole read.
            while (sqlite3_step(history) == SQLITE_ROW) {}
            sqlite3_reset(history);
            bindText(supplier, 1, fourn);
            QString name;
            if (sqlite3_step(supplier) == SQLITE_ROW)
                name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(supplier, 0)));
            sqlite3_reset(supplier);
            // The first computed box takes the quantity, the second the supplier's name, and the
            // other 14 the article code, which differs at each move, so each of them gets a new
            // text.
            for (int c = 0; c < kComputed; ++c)
                boxes[size_t(columns + c)]->setText(c == 0 ? QString::number(quantity, 'f', 3) : c == 1 ? name : code);
            ui::DoEvents();
            fig.add(i, msSince(t));
        }
        fig.rssEndKb = benchsupport::rssKb();
        g_floor = fig;
    }
    if (code != articleCode(kStart + kMoves)) state.SkipWithError("the floor did not reach the expected article");
    // The statements go before the Raw connections they were prepared on, which are destroyed when
    // the function returns.
    for (sqlite3_stmt* s : {nextRow, history, made, ordered, supplier}) sqlite3_finalize(s);
    state.counters["ms_per_move"] = g_floor.totalMs / kMoves;
    state.counters["slowest_ms"] = g_floor.slowestMs;
}

}  // namespace

BENCHMARK(CardMoves)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FloorMoves)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.rawCollation = true}, [] {
        // The ratio needs both totals, so a run of only one benchmark prints neither line.
        if (g_card.totalMs > 0 && g_floor.totalMs > 0) {
            std::printf(
                "card moves: %.2f ms a move, slowest %.2f ms (target < 20 ms); memory from move 100 to %d: %+ld kB\n",
                g_card.totalMs / kMoves, g_card.slowestMs, kMoves, g_card.rssEndKb - g_card.rssAfterWarmKb);
            std::printf("floor: %.2f ms a move, slowest %.2f ms; ratio %.2f (target <= 2)\n", g_floor.totalMs / kMoves,
                        g_floor.slowestMs, g_card.totalMs / g_floor.totalMs);
        }
        // Outside the condition, so the forms are discarded even when nothing was measured.
        ui::forms().discardAll();
    });
}
