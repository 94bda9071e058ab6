// The reservations list and the stock situation on the synthetic firm
// (50 000 articles), whose sibling databases the bench fills: 10 000
// articles with reserved stock, 100 000 sales-job lines, 50 000
// manufacturing-order materials, 50 000 job-bill lines, 200 000
// purchase-order lines. Two runs, offscreen:
//  - the list moved through 1 000 of its articles, each move reading the
//    article's reservations and the computed cells of the rows shown;
//  - the situation window opened on the card for 1 000 articles.
// The floors, in the same run: the same queries filling plain Qt tables of
// the windows' shape (a plain dialog made and shown for each opening),
// painted, against which each window is measured (target: at most 1.5
// times); and the same queries straight from SQLite, against which the
// program's own readers of each window are measured without the window
// (target: at most twice). Memory flat.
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
#include "shell/MENUSTK.h"
#include "shell/WindowOpeners.h"
#include "stock/G_STOCK.h"
#include "stockops/FLSTRESERV2.h"
#include "stockops/Reservations.h"
#include "stockops/StockPanels.h"

#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// One firm, built at the first call of firm(), has its four databases filled through plain SQLite
// connections and is then read by eight benchmarks. Two drive the real windows, two fill plain Qt
// tables, two call the program's readers without a window, and two run the bare queries. Each
// leaves its times in a global Figures, and the summary given to runBenchmarks pairs them into
// ratios. The pairs are comparable only while both sides read the same articles: 20001 to 21000
// for the list, 20000 to 20999 for the situation.
constexpr int kReserved = 10000, kFirstReserved = 20000;  // SYN00020000 .. SYN00029999 hold reserved stock
// Spread over the 10 000 reserved articles, these come to 10 sales lines, 5 materials, 5 bill
// lines and 20 purchase lines for each article. Changing one changes how many rows every window
// and floor has to read.
constexpr int kSalesLines = 100000, kMaterials = 50000, kBillLines = 50000, kOrderLines = 200000;
constexpr int kJobs = 5000, kOrders = 5000;
constexpr int kMoves = 1000;

QString articleCode(int i) { return QStringLiteral("SYN%1").arg(i, 8, 10, QLatin1Char('0')); }
// Wraps round after the last reserved article: i = 10000 gives SYN00020000 again, so a long run of
// lines is dealt evenly over the articles.
QString reservedCode(int i) { return articleCode(kFirstReserved + i % kReserved); }

// Owns one SQLite connection and closes it at the end of its scope. The file is opened for writing
// but without the create flag, so a wrong path fails instead of leaving a new empty database.
struct Raw {
    sqlite3* h = nullptr;
    explicit Raw(const QString& path) { sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr); }
    ~Raw() { sqlite3_close_v2(h); }
    void exec(const char* sql) const { sqlite3_exec(h, sql, nullptr, nullptr, nullptr); }
    // The caller owns the statement and must finalize it. When the SQL does not compile, the
    // reason goes to stderr and the result is null.
    sqlite3_stmt* prepare(const char* sql) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(h));
        return s;
    }
};

void bindText(sqlite3_stmt* s, int i, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the UTF-8 buffer is gone
    // when this function returns. Parameter numbers start at 1.
    sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Runs a prepared statement with the code bound, reading every column of every row.
int runAll(sqlite3_stmt* s, const QString& code) {
    bindText(s, 1, code);
    int rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        // Asking for the text makes SQLite fetch and convert each value; stepping alone would
        // leave out part of the work the windows have to do.
        for (int c = 0; c < sqlite3_column_count(s); ++c) (void)sqlite3_column_text(s, c);
        ++rows;
    }
    // The reset ends the read and lets the next call bind again, since SQLite refuses a bind on a
    // statement that is still being stepped.
    sqlite3_reset(s);
    return rows;
}

// The same, each row put into a plain table as items.
void fillTable(QTableWidget& table, sqlite3_stmt* s, const QString& code) {
    // Rows are added below those already there, so several queries can be stacked in one table; a
    // caller that reuses a table must empty it first.
    bindText(s, 1, code);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const int row = table.rowCount();
        table.insertRow(row);
        // The narrower of query and table sets the limit: the bills query has seven columns and
        // the reservations table six, so its last column is not shown. A NULL column becomes an
        // empty cell.
        for (int c = 0; c < std::min(sqlite3_column_count(s), table.columnCount()); ++c)
            table.setItem(row, c, new QTableWidgetItem(QString::fromUtf8(
                                      reinterpret_cast<const char*>(sqlite3_column_text(s, c)))));
    }
    sqlite3_reset(s);
}

// Folder and file name are joined as they are, so the folder must already end with a separator.
// These four read the program's globals and have a meaning only once the main window has opened
// the firm.
QString productPath() { return shell::Path_Stock + shell::Nom_Base_Stock; }
QString salesPath() { return shell::Path_Com + shell::Nom_Base_Com; }
QString productionPath() { return shell::Path_Prod + shell::Nom_Base_Prod; }
QString purchasingPath() { return shell::Path_Achat + shell::Nom_Base_Achat; }

// The order of the steps matters: the script first, so that boxes of the start are noted, then the
// hooks and window openers, then the main window, and the filling last because it needs the paths
// the program has found.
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
        shell::registerWindowOpener(QStringLiteral("FARTI0"), []() -> ui::Form& { return ui::form<article::FARTI0>(); });
        shell::registerWindowOpener(QStringLiteral("FLSTRESERV2"),
                                    []() -> ui::Form& { return ui::form<stockops::FLSTRESERV2>(); });
        benchsupport::openMainWindow(root);
        // Without one of the sibling databases there is nothing to fill or measure; `ready` stays
        // false and every benchmark reports the failure instead of timing empty queries.
        if (shell::Path_Com.isEmpty() || shell::Path_Prod.isEmpty() || shell::Path_Achat.isEmpty()) return;
        fill();
        ready = script->shown().empty();
    }

    // Each database is filled in one transaction on a connection of its own. Without the
    // transaction SQLite would commit every insert separately, which for hundreds of thousands of
    // rows would take far longer than the runs themselves.
    static void fill() {
        {
            Raw stock(productPath());
            // Two statements in one call: all reserved quantities are cleared first, so that
            // exactly the articles 20000 to 29999 end with one. The benchmarks count on this when
            // they turn a row of the list into an article code.
            stock.exec(QStringLiteral("UPDATE TARTI SET TARTI_QTERES = 0; UPDATE TARTI SET TARTI_QTERES = 5 "
                                      "WHERE TARTI_CODART BETWEEN '%1' AND '%2'")
                           .arg(articleCode(kFirstReserved), articleCode(kFirstReserved + kReserved - 1))
                           .toUtf8()
                           .constData());
        }
        {
            Raw sales(salesPath());
            sales.exec("BEGIN");
            sqlite3_stmt* s = sales.prepare("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_NomClient) VALUES (?, ?)");
            for (int i = 0; i < kJobs; ++i) {
                bindText(s, 1, QStringLiteral("AS%1").arg(i));
                bindText(s, 2, QStringLiteral("Client %1").arg(i));
                sqlite3_step(s);
                // A reset is needed before the same statement can be bound and run for the next
                // row. It keeps the old bindings, so each turn binds again every value that
                // changes.
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
            s = sales.prepare("INSERT INTO TAFF (TAFF_NUMAFF, TAFF_NomClient, TAFF_QTE, TAFF_DatDepotPrev) "
                              "VALUES (?, ?, ?, '2026-03-01')");
            for (int i = 0; i < kJobs; ++i) {
                bindText(s, 1, QStringLiteral("J%1").arg(i));
                bindText(s, 2, QStringLiteral("Client %1").arg(i));
                // Even jobs get quantity 1 and odd jobs 2. The bills query takes a line on a job
                // of quantity 1 whatever its TNOM_MULTR, since all lines are 'R', but on the
                // others only when TNOM_MULTR is not zero.
                sqlite3_bind_int(s, 3, 1 + i % 2);
                sqlite3_step(s);
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
            s = sales.prepare("INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CodArt, TAFS_DETAIL_QTERES, "
                              "TAFS_DETAIL_DATLIVR) VALUES (?, ?, ?, '2026-02-01')");
            for (int i = 0; i < kSalesLines; ++i) {
                bindText(s, 1, QStringLiteral("AS%1").arg(i % kJobs));
                bindText(s, 2, reservedCode(i));
                // As 10000 is a multiple of 4, the ten lines of one article all get the same
                // quantity. Article 20000 has ten lines at 0, which the sales query drops, and
                // article 20001 has ten lines at 1.
                sqlite3_bind_double(s, 3, i % 4);  // a quarter hold nothing
                sqlite3_step(s);
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
            s = sales.prepare("INSERT INTO TNOM (TNOM_NUMAFF, TNOM_CodArt, TNOM_QTE, TNOM_MULTR, TNOM_Destocke) "
                              "VALUES (?, ?, 2, ?, 'R')");
            for (int i = 0; i < kBillLines; ++i) {
                bindText(s, 1, QStringLiteral("J%1").arg(i % kJobs));
                bindText(s, 2, reservedCode(i));
                // The value shifts by one at each round of the articles. Article 20001 gets 1, 2,
                // 0, 1, 2 and is on an odd job, so four of its five lines pass the query; article
                // 20000, on an even job, keeps all five.
                sqlite3_bind_int(s, 3, i % 3);
                sqlite3_step(s);
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
            sales.exec("COMMIT");
        }
        {
            Raw make(productionPath());
            make.exec("BEGIN");
            sqlite3_stmt* s = make.prepare("INSERT INTO TOFA (TOFA_NUMOF, TOFA_CodArt, TOFA_QTE, TOFA_QTEREEL, "
                                           "TOFA_EtatCloture, TOFA_IMPUT, TOFA_DEBPREV) VALUES (?, ?, 100, 40, 'N', ?, '2026-01-15')");
            for (int i = 0; i < kOrders; ++i) {
                bindText(s, 1, QStringLiteral("OF%1").arg(i));
                // Doubling i puts the orders on every second reserved article, 20000, 20002 and so
                // on up to 29998.
                bindText(s, 2, reservedCode(i * 2));
                // There are as many orders as jobs, so each order is charged to a job that was
                // inserted above in the sales database.
                bindText(s, 3, QStringLiteral("J%1").arg(i));
                sqlite3_step(s);
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
            s = make.prepare("INSERT INTO TOFA_MAT (TOFA_MAT_NUMOF, TOFA_MAT_CodArt, TOFA_MAT_QTERES) VALUES (?, ?, 3)");
            for (int i = 0; i < kMaterials; ++i) {
                bindText(s, 1, QStringLiteral("OF%1").arg(i % kOrders));
                bindText(s, 2, reservedCode(i));
                sqlite3_step(s);
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
            make.exec("COMMIT");
        }
        Raw buy(purchasingPath());
        buy.exec("BEGIN");
        sqlite3_stmt* s = buy.prepare("INSERT INTO TCMD (TCMD_NumCmde, TCMD_CODFOURN, TCMD_DATLIVRSOUH) "
                                      "VALUES (?, 'F1', '2026-04-01')");
        for (int i = 0; i < kOrderLines / 10; ++i) {
            bindText(s, 1, QStringLiteral("C%1").arg(i));
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        s = buy.prepare("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, TCMD_DETAIL_RefFourn, "
                        "TCMD_DETAIL_QTE, TCMD_DETAIL_QTELIVR, TCMD_DETAIL_SOLDE) VALUES (?, ?, ?, 10, ?, ?)");
        for (int i = 0; i < kOrderLines; ++i) {
            bindText(s, 1, QStringLiteral("C%1").arg(i / 10));
            bindText(s, 2, reservedCode(i));
            bindText(s, 3, QStringLiteral("R%1").arg(i));
            // Delivered runs from 0 to 10 out of 10 ordered, so one line in eleven is complete and
            // no longer awaited. For article 20001 the twenty lines leave 19 open, with 100 in all
            // still to receive.
            sqlite3_bind_int(s, 4, i % 11);
            // As 10000 is a multiple of 5, this falls on whole articles: all twenty lines of
            // 20000, 20005 and so on are settled, and those articles have nothing to receive.
            sqlite3_bind_int(s, 5, i % 5 == 0 ? 1 : 0);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        buy.exec("COMMIT");
    }
};

// The filling is done once, at the first call, and all benchmarks read the same rows. The object
// lives until the program exits.
Firm& firm() {
    static Firm f;
    return f;
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

struct Figures {
    double totalMs = 0, slowestMs = 0;
    double beforePaintMs = 0;  // of totalMs, the time before the event loop lays out and paints
    long rssAfterWarmKb = 0, rssEndKb = 0;
    int count = 0;
    void add(double ms) {
        totalMs += ms;
        slowestMs = std::max(slowestMs, ms);
        // The first 100 moves are left out of the memory growth, as caches and windows are still
        // being set up; the growth then covers the remaining 900 of a pass.
        if (++count == 100) rssAfterWarmKb = benchsupport::rssKb();
    }
    // Returns 0 when nothing was measured; the summary tests the count before dividing by this.
    double perMove() const { return count ? totalMs / count : 0; }
};

Figures g_list, g_listFloor, g_situation, g_situationFloor, g_readers, g_listReaders, g_listPlain, g_situationPlain;

// The left join keeps a reservation whose job is not found, with empty client columns. Lines that
// reserve nothing are dropped here, so the readers and the floors see only real reservations.
const char* const kSalesSql =
    "SELECT D.TAFS_DETAIL_NUMAFF, D.TAFS_DETAIL_QTERES, A.TAFS_NomClient, D.TAFS_DETAIL_DATLIVR "
    "FROM TAFS_DETAIL D LEFT JOIN TAFS A ON D.TAFS_DETAIL_NUMAFF = A.TAFS_NUMAFF "
    "WHERE D.TAFS_DETAIL_CodArt = ? AND D.TAFS_DETAIL_QTERES <> 0";
const char* const kMaterialsSql =
    "SELECT O.TOFA_IMPUT, M.TOFA_MAT_QTERES, M.TOFA_MAT_NUMOF, O.TOFA_DEBPREV "
    "FROM TOFA_MAT M LEFT JOIN TOFA O ON M.TOFA_MAT_NUMOF = O.TOFA_NUMOF "
    "WHERE M.TOFA_MAT_CodArt = ? AND M.TOFA_MAT_QTERES <> 0";
const char* const kBillsSql =
    "SELECT N.TNOM_NUMAFF, N.TNOM_QTE, N.TNOM_MULTR, A.TAFF_NomClient, A.TAFF_DatDepotPrev, A.TAFF_DatDepot, "
    "N.TNOM_Affecte FROM TNOM N LEFT JOIN TAFF A ON N.TNOM_NUMAFF = A.TAFF_NUMAFF "
    "WHERE N.TNOM_CodArt = ? AND ((A.TAFF_QTE = 1 AND N.TNOM_Destocke = 'R') OR N.TNOM_MULTR <> 0)";

// The raw side of both runs: the reservation queries of one article.
struct RawReservations {
    Raw sales{salesPath()}, make{productionPath()}, buy{purchasingPath()}, stock{productPath()};
    sqlite3_stmt* salesLines = sales.prepare(kSalesSql);
    sqlite3_stmt* materials = make.prepare(kMaterialsSql);
    // The list's floors read the bills sorted by date and the situation's floors read them
    // unsorted, hence two statements on one query. The joined text is a temporary that lives until
    // prepare returns, which is long enough.
    sqlite3_stmt* bills = sales.prepare((QByteArray(kBillsSql) + " ORDER BY A.TAFF_DatDepotPrev").constData());
    sqlite3_stmt* billsUnsorted = sales.prepare(kBillsSql);
    sqlite3_stmt* quantities =
        stock.prepare("SELECT TARTI_QTEDISP, TARTI_QTERES FROM TARTI WHERE TARTI_CODART = ?");
    // A sum over no lines still gives one row, holding NULL; read as a number it is 0.
    sqlite3_stmt* toReceive = buy.prepare(
        "SELECT SUM(TCMD_DETAIL_Qte - TCMD_DETAIL_QteLivr) FROM TCMD_DETAIL WHERE TCMD_DETAIL_CodArt = ? "
        "AND TCMD_DETAIL_QteLivr < TCMD_DETAIL_Qte AND TCMD_DETAIL_Solde = 0");
    // Only lines without a row in TCMD_DETAIL_ECH pass, thanks to the IS NULL on the joined table.
    // Scheduled lines come from `schedules` instead, so no line is read by both. The bench inserts
    // no schedules.
    sqlite3_stmt* lines = buy.prepare(
        "SELECT D.TCMD_DETAIL_NumCmde, D.TCMD_DETAIL_QTE, D.TCMD_DETAIL_QTELIVR, C.TCMD_CODFOURN, "
        "D.TCMD_DETAIL_DATCONFIRM, C.TCMD_DATLIVRSOUH FROM TCMD_DETAIL D "
        "LEFT JOIN TCMD C ON D.TCMD_DETAIL_NumCmde = C.TCMD_NumCmde "
        "LEFT JOIN TCMD_DETAIL_ECH E ON E.TCMD_DETAIL_ECH_NumCmde = D.TCMD_DETAIL_NumCmde "
        "AND E.TCMD_DETAIL_ECH_RefFourn = D.TCMD_DETAIL_RefFourn AND E.TCMD_DETAIL_ECH_Codart = D.TCMD_DETAIL_CodArt "
        "WHERE D.TCMD_DETAIL_CodArt = ? AND D.TCMD_DETAIL_QTELIVR < D.TCMD_DETAIL_QTE "
        "AND D.TCMD_DETAIL_SOLDE = 0 AND E.TCMD_DETAIL_ECH_NumCmde IS NULL");
    // The parameter is numbered, so one bind fills both places where the code is compared.
    sqlite3_stmt* schedules = buy.prepare(
        "SELECT D.TCMD_DETAIL_NumCmde, E.TCMD_DETAIL_ECH_QteCmde, E.TCMD_DETAIL_ECH_QteLivr, C.TCMD_CODFOURN, "
        "E.TCMD_DETAIL_ECH_DATECH FROM TCMD_DETAIL_ECH E LEFT JOIN TCMD_DETAIL D ON "
        "E.TCMD_DETAIL_ECH_NumCmde = D.TCMD_DETAIL_NumCmde AND E.TCMD_DETAIL_ECH_RefFourn = D.TCMD_DETAIL_RefFourn "
        "AND E.TCMD_DETAIL_ECH_Codart = D.TCMD_DETAIL_CodArt LEFT JOIN TCMD C ON D.TCMD_DETAIL_NumCmde = C.TCMD_NumCmde "
        "WHERE E.TCMD_DETAIL_ECH_Codart = ?1 AND D.TCMD_DETAIL_CodArt = ?1 "
        "AND E.TCMD_DETAIL_ECH_QteLivr < E.TCMD_DETAIL_ECH_QteCmde");

    // Runs before the connections are closed, as the body of a destructor comes ahead of its
    // members. Finalizing a null statement does nothing, so a failed prepare needs no test here.
    ~RawReservations() {
        for (sqlite3_stmt* s : {salesLines, materials, bills, billsUnsorted, quantities, toReceive, lines, schedules})
            sqlite3_finalize(s);
    }
};

void ListMoves(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm with its sibling databases");
    ui::form<shell::MENUSTK>().click(QStringLiteral("M_LSTRESERV"));
    ui::DoEvents();
    auto* list = ui::forms().existing<stockops::FLSTRESERV2>();
    if (!list) return state.SkipWithError("the list did not open");
    auto& grid = *list->control<ui::Grid>(QStringLiteral("DBG_ARTICLES"));
    for (auto _ : state) {
        Figures fig;
        // Row 1 holds article 20000, so rows 2 to 1001 move through 20001 to 21000, the articles
        // the list's floors and readers take with an offset starting at 1.
        for (int row = 2; row <= kMoves + 1; ++row) {
            QElapsedTimer t;
            t.start();
            grid.setActiveCell(1, row);  // shows the row, whose cells are worked out as it is read
            emit grid.click(1, row);     // the reservations of its article
            // Added before the events run, so that the total less this part is the time spent
            // laying out and painting.
            fig.beforePaintMs += msSince(t);
            ui::DoEvents();
            fig.add(msSince(t));
        }
        fig.rssEndKb = benchsupport::rssKb();
        g_list = fig;
    }
    // Read before the list is unloaded. Ending on any article but 21000 would mean the rows moved
    // through are not those of the floors, and the ratios would compare different work.
    const QString reached = list->control<ui::DataControl>(QStringLiteral("DBD_TARTI"))
                                ->recordset()->value(QStringLiteral("TARTI_CODART")).str();
    if (reached != articleCode(kFirstReserved + kMoves)) state.SkipWithError("the list did not reach the expected article");
    if (!f.script->shown().empty())
        state.SkipWithError(benchsupport::refusal("a message box was shown", *f.script).c_str());
    list->unload();
    ui::DoEvents();
    state.counters["ms_per_move"] = g_list.perMove();
    state.counters["rss_growth_kB"] = double(g_list.rssEndKb - g_list.rssAfterWarmKb);
}

void ListFloor(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm with its sibling databases");
    RawReservations raw;
    for (auto _ : state) {
        Figures fig;
        // Starts at 1 to match the list, whose first timed row is article 20001.
        for (int i = 1; i <= kMoves; ++i) {
            QElapsedTimer t;
            t.start();
            const QString code = articleCode(kFirstReserved + i);
            runAll(raw.quantities, code);
            runAll(raw.toReceive, code);
            runAll(raw.salesLines, code);
            runAll(raw.materials, code);
            runAll(raw.bills, code);
            fig.add(msSince(t));
        }
        g_listFloor = fig;
    }
    state.counters["ms_per_move"] = g_listFloor.perMove();
}

void SituationOpenings(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm with its sibling databases");
    auto& card = ui::form<article::FARTI0>();
    card.show();
    ui::DoEvents();
    card.onglets()->setTab(1);
    ui::DoEvents();
    int shownRows = 0;
    QElapsedTimer t;
    double upMs = 0;  // from the click until the script drives the window: built, filled, shown
    // The handler drives the window while the click that opened it is still being timed, and has
    // to close it for that click to return. It holds references to the locals above, so the
    // situation window may only be opened while this function runs.
    f.script->onModal(QStringLiteral("FARTI0_SITU"), [&](ui::Form& w) {
        upMs += msSince(t);
        shownRows += w.control<ui::Grid>(QStringLiteral("DBG_RESERVE"))->maxRows();
        w.click(QStringLiteral("Cmd_Close_Situation"));
    });
    for (auto _ : state) {
        Figures fig;
        for (int i = 0; i < kMoves; ++i) {
            // Finding the article and filling the card stay outside the timer; only the opening of
            // the window, its closing and the events that follow are measured.
            card.data()->findFirst(QStringLiteral("TARTI_CODART = ?"), {articleCode(kFirstReserved + i)});
            card.Init_Detail_Fiche();
            t.start();
            card.click(QStringLiteral("CMD_Situ"));
            ui::DoEvents();
            fig.add(msSince(t));
        }
        fig.rssEndKb = benchsupport::rssKb();
        // The handler has summed the times of the whole pass, so they are handed over at once and
        // cleared for a further pass.
        fig.beforePaintMs = upMs;
        upMs = 0;
        g_situation = fig;
    }
    // Even an article without sales reservations has material lines, so a total of zero rows means
    // the window was not filled and its time says nothing.
    if (shownRows == 0) state.SkipWithError("no reservation was shown");
    if (!f.script->shown().empty())
        state.SkipWithError(benchsupport::refusal("a message box was shown", *f.script).c_str());
    card.unload();
    ui::DoEvents();
    state.counters["ms_per_opening"] = g_situation.perMove();
    state.counters["rss_growth_kB"] = double(g_situation.rssEndKb - g_situation.rssAfterWarmKb);
}

void SituationFloor(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm with its sibling databases");
    RawReservations raw;
    for (auto _ : state) {
        Figures fig;
        for (int i = 0; i < kMoves; ++i) {
            QElapsedTimer t;
            t.start();
            const QString code = articleCode(kFirstReserved + i);
            runAll(raw.lines, code);
            runAll(raw.schedules, code);
            runAll(raw.salesLines, code);
            runAll(raw.materials, code);
            // The unsorted bills are read here because the situation's reader is called with false
            // where the list's is called with true.
            runAll(raw.billsUnsorted, code);
            fig.add(msSince(t));
        }
        g_situationFloor = fig;
    }
    state.counters["ms_per_opening"] = g_situationFloor.perMove();
}

// The list's floor with plain widgets: the same queries, the row's cells and
// the reservations put into two plain tables, painted.
void ListPlainFloor(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm with its sibling databases");
    RawReservations raw;
    QWidget window;
    window.resize(800, 460);
    // Declared after the window, the tables are destroyed before it and leave its list of
    // children; the window would otherwise delete objects that live on the stack. Row 0 stays
    // empty because the moves start at row 1.
    QTableWidget articles(kMoves + 1, 5, &window), reservations(0, 6, &window);
    articles.setGeometry(0, 0, 380, 420);
    reservations.setGeometry(390, 0, 400, 420);
    window.show();
    ui::DoEvents();
    for (auto _ : state) {
        Figures fig;
        for (int i = 1; i <= kMoves; ++i) {
            QElapsedTimer t;
            t.start();
            const QString code = articleCode(kFirstReserved + i);
            articles.setItem(i, 0, new QTableWidgetItem(code));
            bindText(raw.quantities, 1, code);
            if (sqlite3_step(raw.quantities) == SQLITE_ROW) {
                articles.setItem(i, 2, new QTableWidgetItem(QString::number(sqlite3_column_double(raw.quantities, 0), 'f', 3)));
                articles.setItem(i, 3, new QTableWidgetItem(QString::number(sqlite3_column_double(raw.quantities, 1), 'f', 3)));
            }
            sqlite3_reset(raw.quantities);
            bindText(raw.toReceive, 1, code);
            // One step is enough for a sum. Article 20001 shows 100.00 and article 20005, whose
            // lines are all settled, shows 0.00.
            if (sqlite3_step(raw.toReceive) == SQLITE_ROW)
                articles.setItem(i, 4, new QTableWidgetItem(QString::number(sqlite3_column_double(raw.toReceive, 0), 'f', 2)));
            sqlite3_reset(raw.toReceive);
            articles.setCurrentCell(i, 0);
            // fillTable appends, so without this the reservations of every earlier article would
            // pile up and each move would cost more than the last.
            reservations.setRowCount(0);
            fillTable(reservations, raw.salesLines, code);
            fillTable(reservations, raw.materials, code);
            fillTable(reservations, raw.bills, code);
            ui::DoEvents();
            fig.add(msSince(t));
        }
        g_listPlain = fig;
    }
    state.counters["ms_per_move"] = g_listPlain.perMove();
}

// The situation's floor with plain widgets: a plain dialog with two plain
// tables made, filled from the same queries, shown and closed.
void SituationPlainFloor(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm with its sibling databases");
    RawReservations raw;
    for (auto _ : state) {
        Figures fig;
        for (int i = 0; i < kMoves; ++i) {
            QElapsedTimer t;
            t.start();
            const QString code = articleCode(kFirstReserved + i);
            auto* dialog = new QDialog;
            dialog->resize(640, 440);
            auto* incoming = new QTableWidget(0, 4, dialog);
            auto* reserved = new QTableWidget(0, 6, dialog);
            incoming->setGeometry(8, 20, 620, 146);
            reserved->setGeometry(8, 196, 620, 172);
            new QPushButton(QStringLiteral("Fermer"), dialog);
            fillTable(*incoming, raw.lines, code);
            fillTable(*incoming, raw.schedules, code);
            fillTable(*reserved, raw.salesLines, code);
            fillTable(*reserved, raw.materials, code);
            fillTable(*reserved, raw.billsUnsorted, code);
            // Shown without a modal loop, so the code goes straight on; the events that follow are
            // what lays the dialog out and paints it.
            dialog->show();
            ui::DoEvents();
            dialog->close();
            // The dialog owns both tables and the button, so this frees them too. It is done
            // within the timed part because the real window is also closed within its own.
            delete dialog;
            fig.add(msSince(t));
        }
        g_situationPlain = fig;
    }
    state.counters["ms_per_opening"] = g_situationPlain.perMove();
}

// Times `read` on each of the articles `first` .. `first + kMoves - 1` from
// the first reserved one.
template <class Read>
void timeReaders(benchmark::State& state, int first, Figures& result, const Read& read) {
    for (auto _ : state) {
        Figures fig;
        for (int i = first; i < first + kMoves; ++i) {
            QElapsedTimer t;
            t.start();
            read(articleCode(kFirstReserved + i));
            fig.add(msSince(t));
        }
        fig.rssEndKb = benchsupport::rssKb();
        result = fig;
    }
    state.counters["ms_per_article"] = result.perMove();
}

// The situation's own readers alone, without the window.
void ReadersAlone(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm with its sibling databases");
    timeReaders(state, 0, g_readers, [](const QString& code) {
        // DoNotOptimize keeps the compiler from dropping a result that is not used otherwise.
        benchmark::DoNotOptimize(stockops::lireEncours(code, false, 1, {}));
        benchmark::DoNotOptimize(stockops::lireReservations(code, false, {}));
    });
}

// The list's own readers alone, without the window: the article's
// quantities by a seek on its table, the quantity still to receive and the
// reservations, for the articles the list moves through.
void ListReadersAlone(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm with its sibling databases");
    auto articles = shell::DB_Stock.openRecordset(QStringLiteral("TARTI"), db::RecordsetType::Table);
    // The index is chosen once, before the timing, and each seek below looks the code up in it.
    articles->setIndex(QStringLiteral("PrimaryKey"));
    timeReaders(state, 1, g_listReaders, [&](const QString& code) {
        articles->seek(QStringLiteral("="), {code});
        if (!articles->noMatch()) {
            benchmark::DoNotOptimize(articles->value(QStringLiteral("TARTI_QTEDISP")).toDouble());
            benchmark::DoNotOptimize(articles->value(QStringLiteral("TARTI_QTERES")).toDouble());
        }
        benchmark::DoNotOptimize(stockops::Qte_A_Recevoir(code));
        benchmark::DoNotOptimize(stockops::lireReservations(code, true, {}));
    });
}

}  // namespace

// Each benchmark makes a single pass, which already holds a thousand moves. Running only some of
// them is possible: a pair with one side missing is left out of the summary.
BENCHMARK(ListReadersAlone)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReadersAlone)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ListPlainFloor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SituationPlainFloor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ListMoves)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ListFloor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SituationOpenings)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SituationFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.rawCollation = true}, [] {
        auto report = [](const char* what, const Figures& run, const Figures& floor, double target) {
            // Either side may be absent, and the ratio below would then divide by zero.
            if (run.count == 0 || floor.count == 0) return;
            std::printf("%s: %.2f ms each, slowest %.2f ms; memory from 100 to %d: %+ld kB; floor %.2f ms; ratio %.2f",
                        what, run.perMove(), run.slowestMs, run.count, run.rssEndKb - run.rssAfterWarmKb, floor.perMove(),
                        run.perMove() / floor.perMove());
            // A target of 0 stands for a ratio given for information only. With a target, 3 ms
            // against a floor of 2 ms prints 1.50 beside the limit.
            if (target > 0)
                std::printf(" (target <= %g)\n", target);
            else
                std::printf("\n");
        };
        report("list moves against plain tables", g_list, g_listPlain, 1.5);
        report("situation openings against a plain dialog", g_situation, g_situationPlain, 1.5);
        report("list's readers alone against raw", g_listReaders, g_listFloor, 2);
        report("situation's readers alone against raw", g_readers, g_situationFloor, 2);
        report("list moves against the raw queries alone", g_list, g_listFloor, 0);
        report("situation openings against the raw queries alone", g_situation, g_situationFloor, 0);
        // With 4 000 ms in all, of which 3 000 before painting, 1 000 moves print 3.00 ms and 1.00
        // ms; the two parts add up to the average per move.
        if (g_list.count > 0)
            std::printf("list moves split: %.2f ms moving the row and filling the grids, %.2f ms laying out and painting\n",
                        g_list.beforePaintMs / g_list.count, (g_list.totalMs - g_list.beforePaintMs) / g_list.count);
        if (g_situation.count > 0)
            std::printf("situation openings split: %.2f ms until the window is driven (made, filled, shown, first "
                        "events), %.2f ms closing it and the card's events\n",
                        g_situation.beforePaintMs / g_situation.count,
                        (g_situation.totalMs - g_situation.beforePaintMs) / g_situation.count);
        // Done in the summary, while the static Firm still holds the script and the databases'
        // folder.
        ui::forms().discardAll();
    });
}
