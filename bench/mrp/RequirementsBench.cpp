// The two requirement windows on the synthetic firm (50 000 articles,
// 200 000 links over 10 levels, 1 000 000 movements), demand: the ten top
// products SYN00000000 .. SYN00000009, 1 000 each.
//  - Gross: the click on Calculer through the result view, every shown row
//    valued, the totals.
//  - Net: the click on Calculer through the result view and its values.
// The floor, in the same run: the same work in raw SQLite (a parent's links
// in key order, the article and has-links look-ups per link, one insert or
// update per row write in one transaction, the view, one article read per
// shown row). Targets: each run at most twice its floor; resident memory
// grows less than 64 MB during a run, and a second identical run ends
// within 2 MB of the first.
// On the gross list of that run (negative stock allowed on every article,
// no lots): the destocking of the list, both passes, against the raw replay
// of the same reads and writes in one transaction; and the print of the
// materials to supply filling TMP_NOM (one article read and one quantity on
// order per row) against the same work in raw SQLite. Targets: each at most
// twice its floor, resident memory growing less than 16 MB.
#include "../support/BenchmarkMain.h"
#include "../support/OwnBoxes.h"
#include "MainWindowStart.h"
#include "RawCollation.h"
#include "Rss.h"
#include "SyntheticFirm.h"
#include "mrp/FBESB.h"
#include "mrp/FBESN.h"
#include "mrp/GrossRun.h"
#include "mrp/ListDestocking.h"
#include "services/ProgramFolder.h"
#include "mrp/NetRun.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "shell/Globals.h"
#include "shell/ProgramHooks.h"
#include "stock/G_STOCK.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// A namespace-level object, so it is built before main starts and outlives the raw connections,
// which are locals of the benchmark functions.
benchsupport::RawCollation g_collation;

// Pads the number with zeros to eight decimal digits: 7 gives SYN00000007.
QString articleCode(int i) { return QStringLiteral("SYN%1").arg(i, 8, 10, QLatin1Char('0')); }

// One source for the demand: the window's grid, the counting run and the raw floor each take their
// rows from here, so a change keeps both sides of a ratio on the same work.
std::vector<mrp::DemandRow> demandRows() {
    std::vector<mrp::DemandRow> rows;
    for (int i = 0; i < 10; ++i) rows.push_back({articleCode(i), 1000});
    return rows;
}

// The directory is declared before the script, so it is destroyed after it, and QTemporaryDir then
// removes the generated files.
struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    std::unique_ptr<ui::Script> script;
    bool ready = false;

    // The order matters: the data must exist before the main window opens on it, and the script
    // and the stock-table opener are in place before that opening, so that what the start shows is
    // recorded.
    Firm() {
        const QString root = dir.filePath(QStringLiteral("suite"));
        const suite::SyntheticReport made = suite::createSyntheticFirm(root, suite::SyntheticSize{});
        std::printf("synthetic firm: %lld articles, %lld links, %lld movements\n", made.articles, made.links, made.movements);
        script = std::make_unique<ui::Script>();
        shell::setStockTablesOpener([] { return stock::Ouvre_Tables_Stock(); });
        benchsupport::openMainWindow(root);
        // Anything shown while the program starts leaves ready false, and the benchmarks then skip
        // with an error instead of timing a half-started program.
        ready = script->shown().empty();
    }
};

// The firm is built at the first call and shared by all the benchmarks of the process. What one of
// them writes to the stock database is therefore seen by those that run after it.
Firm& firm() {
    static Firm f;
    return f;
}

std::map<std::string, double> g_counts;

// Goes through nanoseconds to keep the fraction: 1 500 000 ns gives 1.5 ms.
double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Shows the form and enters the demand without calculating. The events queued by show() are run
// before the cells are filled. The caller starts the calculation itself, so this preparation stays
// out of its timing.
template <class W>
W& windowWithDemand() {
    W& w = ui::form<W>();
    w.show();
    ui::DoEvents();
    ui::Grid& g = *w.template control<ui::Grid>(QStringLiteral("DBG_LIST"));
    const auto rows = demandRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        // Demand rows count from 0 and are written from grid row 1: the first one puts SYN00000000
        // in column 1 and 1000 in column 2 of row 1.
        g.setText(1, int(i) + 1, rows[i].code);
        g.setValue(2, int(i) + 1, rows[i].quantity);
    }
    return w;
}

// Times two identical calculations inside a single benchmark iteration, then repeats the
// calculation once, untimed and without the window, to obtain the link and write counts. The key
// names the samples and also chooses which calculation is repeated.
template <class W>
void windowRun(benchmark::State& state, const char* key) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm");
    W& w = windowWithDemand<W>();
    const benchsupport::OwnBoxes boxes(*f.script);
    long firstEnd = 0, secondEnd = 0, growth = 0;
    for (auto _ : state) {
        // Memory is read around each pass. With 200 000 kB before, 230 000 after the first pass
        // and 231 000 after the second, the growth is 30 000 and second minus first is 1 000; a
        // larger difference would mean that memory is still being taken at each run.
        for (int pass = 0; pass < 2; ++pass) {
            const long before = benchsupport::rssKb();
            QElapsedTimer t;
            t.start();
            w.click(QStringLiteral("Cmd_OK"));
            // Inside the timed part, so that work the click leaves in the event queue is charged
            // to the run.
            ui::DoEvents();
            benchsupport::addSample(key, msSince(t));
            const long after = benchsupport::rssKb();
            // Starts from 0 and keeps the larger pass, so a pass that ends with less memory than
            // it began counts as no growth.
            growth = std::max(growth, after - before);
            (pass == 0 ? firstEnd : secondEnd) = after;
        }
    }
    ui::Grid& g = *w.template control<ui::Grid>(QStringLiteral("DBG_BESN"));
    // Marks the benchmark as failed but does not return: the counters below are still filled and
    // the window is still left.
    if (boxes.count() != 0) state.SkipWithError(boxes.refusal("a message box was shown").c_str());
    state.counters["shown_rows"] = g.maxRows();
    // The median over both passes, hence the floor's two iterations.
    state.counters["ms"] = benchsupport::medianOf(key);
    state.counters["rss_growth_kB"] = double(growth);
    state.counters["second_minus_first_kB"] = double(secondEnd - firstEnd);
    // The counts of the same run, made without the window.
    const mrp::RunOutcome o = std::string(key) == "gross"
                                  ? mrp::runGross(shell::DB_Stock, shell::DB_Local, QStringLiteral("COUNT"), demandRows(),
                                                  QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")))
                                  : mrp::runNet(shell::DB_Stock, shell::DB_Local, QStringLiteral("COUNT"), demandRows(),
                                                QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    state.counters["links_visited"] = double(o.linksVisited);
    state.counters["row_writes"] = double(o.rowWrites);
    // Counts the rows left in TBESN_COUNT by the run above, which was given COUNT as its name.
    // This query must come after that run.
    state.counters["rows"] = double(shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM TBESN_COUNT")).toLong());
    // The window is left last, once its result grid has been read.
    w.click(QStringLiteral("Cmd_Quitter"));
    ui::DoEvents();
}

// The key has to be exactly "gross": windowRun compares it to choose runGross, and main looks up
// the samples under the same word.
void GrossWindow(benchmark::State& state) { windowRun<mrp::FBESB>(state, "gross"); }
// Any key other than "gross" makes windowRun count with runNet.
void NetWindow(benchmark::State& state) { windowRun<mrp::FBESN>(state, "net"); }

// ---- The gross list: its destocking and its print -----------------------------------------

std::vector<mrp::ListExit> g_list;

// Calculates only while g_list is empty. Later calls just show the window and enter the demand
// again, so the destocking, the print and their two floors all work on one and the same list.
mrp::FBESB& grossListWindow() {
    mrp::FBESB& w = windowWithDemand<mrp::FBESB>();
    if (g_list.empty()) {
        w.click(QStringLiteral("Cmd_OK"));
        ui::DoEvents();
        // The rows of the result as the window's destocking takes them.
        g_list = w.listExits();
        // There is no WHERE and nothing sets the flag back: it stays for the rest of the process,
        // including for DestockFloor, which opens the same database file. Without it, exits larger
        // than the stock on hand could be refused.
        shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_STKNEG = true"));
    }
    return w;
}

// Posts the list on the shared firm, so stock quantities differ for whatever runs afterwards. This
// is why it has to stay behind the net benchmarks, whose needs depend on the available stock.
void ListDestocking(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm");
    // Called for its effect on g_list; the window itself is not used here.
    grossListWindow();
    if (g_list.empty()) return state.SkipWithError("the gross list shows no article code to destock");
    // Created after the list is ready, so that the check below concerns the boxes of the
    // destocking and not those of the preparation.
    const benchsupport::OwnBoxes boxes(*f.script);
    long growth = 0;
    bool posted = false;
    for (auto _ : state) {
        const long before = benchsupport::rssKb();
        QElapsedTimer t;
        t.start();
        posted = mrp::destockList(g_list, QStringLiteral("BENCH"), QString());
        benchsupport::addSample("destock", msSince(t));
        // A plain assignment, enough for the single iteration registered below; with more
        // iterations it would hold the last one's growth.
        growth = benchsupport::rssKb() - before;
    }
    // Both signs of a refusal count: a false result and a message box. Either one makes the timing
    // meaningless, as the list would be posted in part or not at all.
    if (!posted || boxes.count() != 0) state.SkipWithError(boxes.refusal("the list was not posted").c_str());
    state.counters["rows"] = double(g_list.size());
    state.counters["ms"] = benchsupport::medianOf("destock");
    state.counters["rss_growth_kB"] = double(growth);
}

// Calls the window's print method directly and times it up to its return, viewer included. It
// needs the templates folder, a handler for the viewer and an answer for its confirmation, all set
// before the clock starts.
void ListPrint(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm");
    mrp::FBESB& w = grossListWindow();
    // The folder comes from a macro set at build time and must be given before the first print.
    services::setProgramFolder(QStringLiteral(NOLU_TEMPLATES_DIR));
    // The viewer is modal, so the print call would wait on it with nobody there to close it. The
    // handler closes it as soon as it is shown.
    f.script->onModal(QStringLiteral("F_RPT"), [](ui::Form& viewer) {
        if (viewer.isVisible()) viewer.close();
    });
    const benchsupport::OwnBoxes boxes(*f.script);
    long growth = 0;
    for (auto _ : state) {
        // One answer per iteration, to match the one box that each print shows; the check after
        // the loop counts on this pairing.
        f.script->answer(ui::vbNo);  // the viewer's confirmation
        const long before = benchsupport::rssKb();
        QElapsedTimer t;
        t.start();
        w.Imprimer_LstAservir();
        benchsupport::addSample("print", msSince(t));
        growth = benchsupport::rssKb() - before;
    }
    const long long rows = shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM TMP_NOM")).toLong();
    // The print is accepted if TMP_NOM holds one row per exit of the list and exactly one box came
    // up per iteration: with one iteration, zero or two boxes both fail.
    if (rows != (long long)g_list.size() || boxes.count() != size_t(state.iterations()))
        state.SkipWithError(boxes.refusal("the print did not fill its rows").c_str());
    state.counters["rows"] = double(rows);
    state.counters["ms"] = benchsupport::medianOf("print");
    state.counters["rss_growth_kB"] = double(growth);
}

// ---- The floor: the same work in raw SQLite ----------------------------------------------

struct Raw {
    // Owned here and closed by the destructor. RawWalk takes the Raw by reference, so the handle
    // keeps a single owner.
    sqlite3* h = nullptr;
    // The create flag matters for RAW.MDB, which does not exist before the first raw run.
    explicit Raw(const QString& path) { sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr); }
    // sqlite3_close_v2 accepts a null handle, and if statements are still open it puts off the
    // real closing until they are finalized.
    ~Raw() { sqlite3_close_v2(h); }
    void exec(const char* sql) const { sqlite3_exec(h, sql, nullptr, nullptr, nullptr); }
    // The caller owns the statement and must finalize it. On an SQL error the message goes to
    // stderr and the result is null, which sqlite3_finalize accepts.
    sqlite3_stmt* prepare(const char* sql) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK) std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(h));
        return s;
    }
};

// Parameter numbers start at 1. SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a
// temporary such as row.code.toUtf8() may be passed.
void bindText(sqlite3_stmt* s, int i, const QByteArray& utf8) {
    sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Explodes the links depth first with statements that rawRun prepares and finalizes. The netting
// flag changes two things: the stock is deducted from each need, and rows of the same article are
// merged as they are written.
struct RawWalk {
    Raw& db;
    bool netting;
    sqlite3_stmt *links, *article, *hasLinks, *insert, *find, *update;
    // Set back to 0 by rawRun at each iteration, so they describe one pass and not the sum of all.
    long long visited = 0, writes = 0;

    // When netting, a code already written has its row raised; otherwise a row is added each time.
    // Needs of 300 and 200 for one article leave a single row of 500 in net mode, and in gross
    // mode two rows that the view adds up.
    void write(const QByteArray& code, double q, bool made) {
        ++writes;
        if (netting) {
            bindText(find, 1, code);
            if (sqlite3_step(find) == SQLITE_ROW) {
                const sqlite3_int64 rowid = sqlite3_column_int64(find, 0);
                const double total = sqlite3_column_double(find, 1) + q;
                // The row id and the total are already in locals: column values can no longer be
                // read once the statement is reset.
                sqlite3_reset(find);
                sqlite3_bind_double(update, 1, total);
                sqlite3_bind_double(update, 2, total);
                sqlite3_bind_int64(update, 3, rowid);
                sqlite3_step(update);
                sqlite3_reset(update);
                return;
            }
            sqlite3_reset(find);
        }
        bindText(insert, 1, code);
        sqlite3_bind_double(insert, 2, q);
        // The net view sorts on this mark, and a space comes before an asterisk, so articles that
        // are not made are listed first.
        sqlite3_bind_text(insert, 3, made ? "*" : " ", 1, SQLITE_STATIC);
        // The two parent columns receive the row's own code and quantity.
        bindText(insert, 4, code);
        sqlite3_bind_double(insert, 5, q);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }

    // Recursive, with no depth limit and no memory of the articles already met: the links must not
    // form a loop, and an article reached by two paths is exploded twice.
    void walk(const QByteArray& parent, double parentQty) {
        struct L {
            QByteArray fils;
            double q;
        };
        // The children are read completely before going down, because all levels share the one
        // links statement: a recursive call would rebind it in the middle of the parent's rows.
        std::vector<L> children;
        bindText(links, 1, parent);
        while (sqlite3_step(links) == SQLITE_ROW)
            children.push_back({QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(links, 0))), sqlite3_column_double(links, 1)});
        sqlite3_reset(links);
        for (const L& l : children) {
            ++visited;
            const double gross = l.q * parentQty;
            bindText(article, 1, l.fils);
            // The result is not tested. With no row, the type reads as empty and the stock as 0,
            // so the article counts as not made and its full need is kept.
            sqlite3_step(article);
            const bool made = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(article, 0))) == "F";
            const double dispo = sqlite3_column_double(article, 1);
            sqlite3_reset(article);
            bindText(hasLinks, 1, l.fils);
            // One row is enough to know that the article has components.
            const bool below = sqlite3_step(hasLinks) == SQLITE_ROW;
            sqlite3_reset(hasLinks);
            double need = gross;
            // Only positive stock reduces the need: for 2000 required, a stock of 500 leaves 1500,
            // 2500 leaves 0, and 0 or -100 leaves 2000.
            if (netting && dispo > 0) need = dispo < gross ? gross - dispo : 0;
            // In gross mode a made article with components gets no row of its own; its components
            // stand for it. In net mode a need of 0 is still walked: every quantity below is then
            // 0 and nothing is written, but the links count as visited.
            if (made && below) {
                if (netting && need != 0) write(l.fils, need, true);
                walk(l.fils, need);
            } else if (!netting || need != 0) {
                // The ends of the explosion: articles not made, or made but without links. Gross
                // mode writes them even at quantity 0.
                write(l.fils, need, made);
            }
        }
    }
};

// Connection, table and statements are prepared once, outside the timing. An iteration covers the
// emptying, the explosion, the commit and the reading of the view.
void rawRun(benchmark::State& state, const char* key, bool netting) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm");
    // A database of its own beside the program's, kept between the gross and the net floor: hence
    // the IF NOT EXISTS clauses and the DELETE at each iteration.
    const QString localPath = f.dir.filePath(QStringLiteral("RAW.MDB"));
    Raw local(localPath);
    local.exec("CREATE TABLE IF NOT EXISTS TBESN (TBESN_CODART TEXT COLLATE NOCASE, TBESN_QTE REAL, TBESN_TYPE TEXT, "
               "TBESN_CODPERE TEXT COLLATE NOCASE, TBESN_QTEPERE REAL)");
    local.exec("CREATE INDEX IF NOT EXISTS NDX_CODART ON TBESN (TBESN_CODART)");
    // Attaching lets one connection read links and articles from P while its transaction writes
    // TBESN.
    local.exec("ATTACH DATABASE '" + firm().dir.filePath(QStringLiteral("suite/DONNEES/NOLURANK.MDB")).toUtf8() + "' AS P");
    RawWalk w{local, netting};
    w.links = local.prepare("SELECT TLIEN_FILS, TLIEN_QTEUNI FROM P.TLIEN WHERE TLIEN_PERE = ? "
                            "ORDER BY TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS");
    w.article = local.prepare("SELECT TARTI_TYPE, TARTI_QTEDISP FROM P.TARTI WHERE TARTI_CODART = ?");
    w.hasLinks = local.prepare("SELECT 1 FROM P.TLIEN WHERE TLIEN_PERE = ? LIMIT 1");
    w.insert = local.prepare("INSERT INTO TBESN VALUES (?, ?, ?, ?, ?)");
    w.find = local.prepare("SELECT rowid, TBESN_QTE FROM TBESN WHERE TBESN_CODART = ? ORDER BY rowid LIMIT 1");
    w.update = local.prepare("UPDATE TBESN SET TBESN_QTE = ?, TBESN_QTEPERE = ? WHERE rowid = ?");
    // Both forms return the code in column 0 and the quantity in column 1, which the reading loop
    // relies on. Only the gross one has to group, as net rows are merged on writing.
    sqlite3_stmt* view = local.prepare(netting ? "SELECT TBESN_CODART, TBESN_QTE, TBESN_TYPE FROM TBESN ORDER BY TBESN_TYPE, TBESN_CODART"
                                               : "SELECT TBESN_CODART, SUM(TBESN_QTE) FROM TBESN GROUP BY TBESN_CODART ORDER BY TBESN_CODART");
    sqlite3_stmt* shownArticle = local.prepare("SELECT TARTI_PMP, TARTI_COEFFRG, TARTI_UNST_LIB, TARTI_LIBART, TARTI_POIDS, "
                                               "TARTI_TYPE, TARTI_SOUS_TYPE FROM P.TARTI WHERE TARTI_CODART = ?");
    long long shown = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        w.visited = w.writes = 0;
        local.exec("BEGIN");
        local.exec("DELETE FROM TBESN");
        for (const mrp::DemandRow& row : demandRows()) {
            const QByteArray code = row.code.toUtf8();
            double need = row.quantity;
            if (netting) {
                bindText(w.article, 1, code);
                sqlite3_step(w.article);
                const double dispo = sqlite3_column_double(w.article, 1);
                sqlite3_reset(w.article);
                // The top product is netted like a component: 1000 wanted with 300 in stock leaves
                // 700, and negative stock leaves the full 1000.
                if (dispo >= 0) need = dispo < need ? need - dispo : 0;
                // Only net mode lists the demanded product itself, marked as made without looking
                // at its type; the gross list starts at its components.
                if (need != 0) w.write(code, need, true);
            }
            w.walk(code, need);
        }
        local.exec("COMMIT");
        shown = 0;
        double total = 0;
        while (sqlite3_step(view) == SQLITE_ROW) {
            ++shown;
            const QByteArray code(reinterpret_cast<const char*>(sqlite3_column_text(view, 0)));
            // This statement is reset for each shown row, while the view stays open around it.
            bindText(shownArticle, 1, code);
            if (sqlite3_step(shownArticle) == SQLITE_ROW)
                total += sqlite3_column_double(shownArticle, 0) * sqlite3_column_double(view, 1);
            sqlite3_reset(shownArticle);
        }
        sqlite3_reset(view);
        // The total is used nowhere else; this keeps the compiler from dropping its computation.
        benchmark::DoNotOptimize(total);
        benchsupport::addSample(key, msSince(t));
    }
    // All statements are released before the destructor of local closes the connection.
    for (sqlite3_stmt* s : {w.links, w.article, w.hasLinks, w.insert, w.find, w.update, view, shownArticle}) sqlite3_finalize(s);
    state.counters["ms"] = benchsupport::medianOf(key);
    state.counters["links_visited"] = double(w.visited);
    state.counters["row_writes"] = double(w.writes);
    state.counters["shown_rows"] = double(shown);
}

void GrossFloor(benchmark::State& state) { rawRun(state, "gross_floor", false); }

// The exits of the list as the engine reads and writes them: the checks'
// read of each article, then in one transaction per exit the checks' read
// again, the article read for its update, and one movement row.
void DestockFloor(benchmark::State& state) {
    // Nothing here fills g_list: ListDestocking or ListPrint must have run before in the same
    // process, so a filter that selects this floor alone ends in "no list".
    Firm& f = firm();
    if (!f.ready || g_list.empty()) return state.SkipWithError("no list");
    Raw p(shell::Path_Stock + shell::Nom_Base_Stock);
    sqlite3_stmt* check = p.prepare("SELECT TARTI_STKNEG, TARTI_QTEDISP, TARTI_QTERES, TARTI_GestLots FROM TARTI WHERE TARTI_CODART = ?");
    sqlite3_stmt* read = p.prepare("SELECT TARTI_PMP, TARTI_COEFFRG, TARTI_QTEDISP, TARTI_QTERES, TARTI_STKTAMP, TARTI_STKNEG, rowid "
                                   "FROM TARTI WHERE TARTI_CODART = ?");
    // Writes by the row id just read, which spares a second search on the code.
    sqlite3_stmt* update = p.prepare("UPDATE TARTI SET TARTI_QTEDISP = ?, TARTI_STKTAMP = ? WHERE rowid = ?");
    sqlite3_stmt* insert = p.prepare("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_PU, TMVTS_DATE, TMVTS_QTE, TMVTS_IMP1, "
                                     "TMVTS_IMP2, TMVTS_Nature, TMVTS_site1, TMVTS_MAG1) VALUES (?, 'S', ?, ?, ?, 'RAW', ' ', '', '', '')");
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The first pass reads each article and drops the result: it stands for the checks made
        // over the whole list before anything is posted.
        for (const mrp::ListExit& row : g_list) {
            bindText(check, 1, row.code.toUtf8());
            sqlite3_step(check);
            sqlite3_reset(check);
        }
        // Takes the write lock at once rather than at the first update, since the program has its
        // own connection to this file.
        p.exec("BEGIN IMMEDIATE");
        for (const mrp::ListExit& row : g_list) {
            bindText(check, 1, row.code.toUtf8());
            sqlite3_step(check);
            sqlite3_reset(check);
            bindText(read, 1, row.code.toUtf8());
            sqlite3_step(read);
            // The average price raised by its percentage: 10 with a coefficient of 5 gives 10.5.
            const double pu = sqlite3_column_double(read, 0) * (1 + sqlite3_column_double(read, 1) / 100);
            const double dispo = sqlite3_column_double(read, 2), tampon = sqlite3_column_double(read, 4);
            const sqlite3_int64 rowid = sqlite3_column_int64(read, 6);
            sqlite3_reset(read);
            // Available stock may go below zero, while the buffer on the next line stops at 0: 10
            // in each and an exit of 25 give -15 and 0.
            sqlite3_bind_double(update, 1, dispo - row.quantity);
            sqlite3_bind_double(update, 2, std::max(0.0, tampon - row.quantity));
            sqlite3_bind_int64(update, 3, rowid);
            sqlite3_step(update);
            sqlite3_reset(update);
            bindText(insert, 1, row.code.toUtf8());
            sqlite3_bind_double(insert, 2, pu);
            sqlite3_bind_text(insert, 3, "2026-01-01 00:00:00", -1, SQLITE_STATIC);
            sqlite3_bind_double(insert, 4, row.quantity);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        p.exec("COMMIT");
        benchsupport::addSample("destock_floor", msSince(t));
    }
    for (sqlite3_stmt* s : {check, read, update, insert}) sqlite3_finalize(s);
    state.counters["ms"] = benchsupport::medianOf("destock_floor");
}

// The print's rows: one article read and one quantity on order per row,
// inserted into TMP_NOM in one transaction.
void PrintFloor(benchmark::State& state) {
    // Writes into the program's own local database and does not create TMP_NOM, which must already
    // be there.
    Firm& f = firm();
    if (!f.ready || g_list.empty()) return state.SkipWithError("no list");
    Raw local(shell::DB_Local.path());
    Raw buy(shell::Path_Achat + shell::Nom_Base_Achat);
    local.exec("ATTACH DATABASE '" + (shell::Path_Stock + shell::Nom_Base_Stock).toUtf8() + "' AS P");
    sqlite3_stmt* article = local.prepare("SELECT TARTI_LIBART, TARTI_UNST_LIB, TARTI_QTEDISP, TARTI_DL FROM P.TARTI WHERE TARTI_CODART = ?");
    // Each open order line counts for what is still to come: 10 ordered and 4 delivered give 6, 10
    // and 12 give 0. Null quantities count as 0.
    sqlite3_stmt* ordered = buy.prepare(
        "SELECT SUM(CASE WHEN IFNULL(TCMD_DETAIL_QteLivr, 0) > IFNULL(TCMD_DETAIL_Qte, 0) THEN 0 ELSE "
        "IFNULL(TCMD_DETAIL_Qte, 0) - IFNULL(TCMD_DETAIL_QteLivr, 0) END) FROM TCMD_DETAIL "
        "WHERE TCMD_DETAIL_CodArt = ? AND TCMD_DETAIL_Solde = 0");
    sqlite3_stmt* insert = local.prepare("INSERT INTO TMP_NOM (Codart, libart, Qte, UNITE, POTENTIEL, MANQUANTS, DELAI, VALEUR, "
                                         "POIDS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        local.exec("BEGIN");
        local.exec("DELETE FROM TMP_NOM");
        for (const mrp::ListExit& row : g_list) {
            const QByteArray code = row.code.toUtf8();
            bindText(article, 1, code);
            sqlite3_step(article);
            const QByteArray label(reinterpret_cast<const char*>(sqlite3_column_text(article, 0)));
            const double dispo = sqlite3_column_double(article, 2);
            sqlite3_reset(article);
            bindText(ordered, 1, code);
            sqlite3_step(ordered);
            // With no open line the sum is NULL, which reads here as 0.
            const double onOrder = sqlite3_column_double(ordered, 0);
            sqlite3_reset(ordered);
            // Padded or cut to a fixed width of 20, and 50 for the label, counted in UTF-8 bytes
            // and not in characters.
            bindText(insert, 1, code.leftJustified(20, ' ', true));
            bindText(insert, 2, label.leftJustified(50, ' ', true));
            bindText(insert, 3, QByteArray::number(row.quantity));
            sqlite3_bind_text(insert, 4, "    U", -1, SQLITE_STATIC);
            sqlite3_bind_double(insert, 5, dispo + onOrder);
            // The shortage once stock and orders are used: a need of 80 with 30 in stock and 20 on
            // order leaves 30; a need of 40 leaves 0.
            bindText(insert, 6, QByteArray::number(std::max(0.0, row.quantity - dispo - onOrder)));
            sqlite3_bind_text(insert, 7, "0", -1, SQLITE_STATIC);
            sqlite3_bind_double(insert, 8, 0);
            sqlite3_bind_double(insert, 9, 0);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        local.exec("COMMIT");
        benchsupport::addSample("print_floor", msSince(t));
    }
    // The remaining statement, ordered, belongs to the other connection and is finalized on its
    // own below.
    for (sqlite3_stmt* s : {article, insert}) sqlite3_finalize(s);
    sqlite3_finalize(ordered);
    state.counters["ms"] = benchsupport::medianOf("print_floor");
}
void NetFloor(benchmark::State& state) { rawRun(state, "net_floor", true); }

}  // namespace

BENCHMARK(GrossWindow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(GrossFloor)->Unit(benchmark::kMillisecond)->Iterations(2);  // as often as the window's two passes
BENCHMARK(NetWindow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(NetFloor)->Unit(benchmark::kMillisecond)->Iterations(2);
// Benchmarks run in the order of registration, and the list ones depend on it: this one fills
// g_list for the floors, and it changes the stock that the net runs above have already read.
BENCHMARK(ListDestocking)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DestockFloor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ListPrint)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PrintFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    // The names in the summary must match the keys given to addSample; each ratio divides the
    // median of the program's run by that of its floor.
    return benchsupport::runBenchmarks(argc, argv, {.platform = benchsupport::Platform::OffscreenUnlessSet}, [] {
        benchsupport::printSummaryHead("requirements (medians, in ms)");
        benchsupport::printMedianRatio("gross requirements / floor", "gross", "gross_floor");
        benchsupport::printMedianRatio("net requirements / floor", "net", "net_floor");
        benchsupport::printMedianRatio("destocking / floor", "destock", "destock_floor");
        benchsupport::printMedianRatio("materials-to-supply print / floor", "print", "print_floor");
    });
}
