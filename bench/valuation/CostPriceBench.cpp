// The cost-price update of FMAJPDR over the whole synthetic firm (50 000
// articles, 200 000 links over 10 levels, seed 1), completed at set-up from
// each article's number n: overheads n mod 20, weight (n mod 40) x 0.125 +
// 0.1, margins 25 and (even n) 40, launch quantity (n mod 5) x 10, sub-type
// FIN on level 0 and SEM on the other made articles, two routing operations
// per made article on 20 sections. The window's run is timed from Exécuter
// to its end, twice, with the resident memory after each.
// The floor, in the same run: plain C++ on the SQLite C API reading the same
// data (links, articles and routings in one query each), walking the same
// paths with the same roundings and writing the same rows in one
// transaction; the bench checks that both wrote the same figures.
// Then a one-article run on a four-level bill of 1 800 lines (8 -> 32 ->
// 160 assemblies -> 1 600 bought components).
// Targets: at most twice the floor; memory grows < 64 MB, a second run
// within 2 MB of the first; the one-article run well under 100 ms.
// FCALDEPREC over the whole file (1 000 000 movements) with a 5-row rate
// grid, against a floor of one NTX_CODART walk and one update per article
// through prepared statements in one transaction; at most twice the floor,
// memory grows < 16 MB.
#include "../support/BenchmarkMain.h"
#include "MainWindowStart.h"
#include "OwnBoxes.h"
#include "RawSqlite.h"
#include "Rss.h"
#include "SyntheticFirm.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "valuation/CostPriceRun.h"
#include "valuation/FCALDEPREC.h"
#include "valuation/FMAJPDR.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kArticles = 50000, kLevels = 10, kSections = 20;
// Integer arithmetic that comes out exact because the multiplication is done first: 50 000 * 9 /
// 10 = 45 000, so articles 0 to 44 999 are given routings in complete(), and 50 000 / 10 = 5 000.
constexpr int kFirstBought = kArticles * (kLevels - 1) / kLevels, kLevelZero = kArticles / kLevels;

// Article 42 becomes SYN00000042. The zero padding makes code order the same as number order, and
// the fixed three-letter prefix is what lets complete() get the number back with substr(..., 4).
QString articleCode(int i) { return QStringLiteral("SYN%1").arg(i, 8, 10, QLatin1Char('0')); }

using benchsupport::bindText;
using benchsupport::Raw;

// Both paths are built from the shell's globals, so they mean something only after the main window
// has been opened on the firm.
QString productPath() { return shell::Path_Stock + shell::Nom_Base_Stock; }
QString productionPath() { return shell::Path_Prod + shell::Nom_Base_Prod; }

// The firm, made once, completed, the program started on it.
struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    std::unique_ptr<ui::Script> script;
    // Stays false when start-up left no production path or showed a message box; the benchmarks
    // test it and skip themselves.
    bool ready = false;

    Firm() {
        const QString root = dir.filePath(QStringLiteral("suite"));
        suite::createSyntheticFirm(root, suite::SyntheticSize{});
        // The script is in place before the main window opens, so that a box raised during
        // start-up counts in shown() below and leaves the firm not ready.
        script = std::make_unique<ui::Script>();
        benchsupport::openMainWindow(root);
        if (shell::Path_Prod.isEmpty()) return;
        complete();
        ready = script->shown().empty();
    }

    static void complete() {
        {
            // The inner block ends this connection's life before the production file is opened.
            Raw stock(productPath());
            // The subquery works out n from the code, and the update joins back on the code.
            // Article 7, for instance, gets overheads 7, weight 7 * 0.125 + 0.1 = 0.975, second
            // margin 0 because 7 is odd, and launch quantity 20; if it is a made article its
            // sub-type is FIN, as 7 < 5000.
            stock.exec(
                "UPDATE TARTI SET TARTI_COEFFRG = n % 20, TARTI_POIDS = (n % 40) * 0.125 + 0.1, TARTI_COEFU1 = 25, "
                "TARTI_COEFU2 = CASE WHEN n % 2 = 0 THEN 40 ELSE 0 END, TARTI_QTE_LANC = (n % 5) * 10, "
                "TARTI_SOUS_TYPE = CASE WHEN TARTI_TYPE = 'A' THEN '' WHEN n < 5000 THEN 'FIN' ELSE 'SEM' END "
                "FROM (SELECT TARTI_CODART AS c, CAST(substr(TARTI_CODART, 4) AS INTEGER) AS n FROM TARTI) "
                "WHERE TARTI_CODART = c");
        }
        Raw make(productionPath());
        // One transaction covers the 20 sections and 90 000 operations; without it SQLite would
        // commit after each insert and the set-up would take far longer.
        make.exec("BEGIN");
        sqlite3_stmt* sec = make.prepare("INSERT INTO TSEC (TSEC_CodSec, TSEC_LibSec, TSEC_CoutHRevient) VALUES (?, ?, ?)");
        for (int s = 0; s < kSections; ++s) {
            bindText(sec, 1, QStringLiteral("S%1").arg(s, 2, 10, QLatin1Char('0')));
            bindText(sec, 2, QStringLiteral("Section %1").arg(s));
            // Section costs run from 30 for S00 to 77.5 for S19.
            sqlite3_bind_double(sec, 3, 30 + s * 2.5);
            sqlite3_step(sec);
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(sec);
        }
        sqlite3_finalize(sec);
        sqlite3_stmt* op = make.prepare("INSERT INTO TGAM (TGAM_CODART, TGAM_VARGAM, TGAM_NUMOPE, TGAM_CODSEC, "
                                        "TGAM_TmpPie, TGAM_TmpPrep) VALUES (?, '00', ?, ?, ?, ?)");
        for (int n = 0; n < kFirstBought; ++n) {
            // Operations are numbered 10 and 20, on sections 7 apart modulo 20. Article 15 gets
            // S15 with piece time 0.01 * 7 = 0.07 and preparation 0.25 * 4 = 1, then S02 (22 mod
            // 20) with 0.02 and 0.5.
            for (int k = 0; k < 2; ++k) {
                bindText(op, 1, articleCode(n));
                sqlite3_bind_int(op, 2, 10 * (k + 1));
                bindText(op, 3, QStringLiteral("S%1").arg((n + 7 * k) % kSections, 2, 10, QLatin1Char('0')));
                sqlite3_bind_double(op, 4, k == 0 ? 0.01 * (1 + n % 9) : 0.02 * (1 + n % 5));
                sqlite3_bind_double(op, 5, k == 0 ? 0.25 * (1 + n % 4) : 0.5);
                sqlite3_step(op);
                sqlite3_reset(op);
            }
        }
        sqlite3_finalize(op);
        make.exec("COMMIT");
    }
};

// Built at the first call and shared by the benchmarks after it. They call it ahead of their timed
// loops, so the long set-up is in no figure.
Firm& firm() {
    static Firm f;
    return f;
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The costed fields of every article, in code order.
std::vector<double> costedFields() {
    // One flat list, five values per article: article i in code order holds places 5i to 5i + 4.
    // The fixed order is what lets two lists be compared place by place. A NULL column is read as
    // 0.
    Raw stock(productPath());
    sqlite3_stmt* s = stock.prepare("SELECT TARTI_PMP, TARTI_PVU1, TARTI_PVU2, TARTI_COUT_LANC, TARTI_POIDS FROM TARTI "
                                    "ORDER BY TARTI_CODART");
    std::vector<double> out;
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < 5; ++c) out.push_back(sqlite3_column_double(s, c));
    sqlite3_finalize(s);
    return out;
}

// Made articles back to values no run writes, so that each run shows what it wrote.
void resetMade() {
    // Without this, figures left by an earlier run could hide a run that wrote nothing. Articles
    // of type A are left alone because their prices are the input of the calculation.
    Raw stock(productPath());
    stock.exec("UPDATE TARTI SET TARTI_PMP = -1, TARTI_PVU1 = -1, TARTI_PVU2 = -1, TARTI_COUT_LANC = -1 "
               "WHERE TARTI_TYPE <> 'A'");
}

// Memory is kept as two readings rather than a difference, so that the second run can be compared
// with the end of the first.
struct RunFigures {
    double ms = 0;
    long rssBeforeKb = 0, rssAfterKb = 0;
};
RunFigures g_first, g_second, g_floor, g_rollup, g_one;
double g_floorReadMs = 0, g_floorWalkMs = 0, g_floorWriteMs = 0;
long long g_floorVisits = 0, g_floorWritten = 0, g_programVisits = 0;
// Filled after the window's first run and compared by FloorUpdate, which therefore has to come
// after WholeFileUpdate.
std::vector<double> g_programFields;
// -1 means not compared, or lists of different lengths; 0 means the floor and the window agree.
long g_mismatches = -1;

// The form is loaded and shown once, with its pending events handled, then reused while it stays
// visible. Callers fetch it before starting their timer, so opening it is not measured.
valuation::FMAJPDR& window() {
    auto& w = ui::form<valuation::FMAJPDR>();
    if (!w.isVisible()) {
        w.load();
        w.show();
        ui::DoEvents();
    }
    return w;
}

RunFigures programRun(Firm& f) {
    valuation::FMAJPDR& w = window();
    RunFigures r;
    r.rssBeforeKb = benchsupport::rssKb();
    // The answer is queued before the click because the confirmation comes up while the click is
    // being handled.
    f.script->answer(ui::vbYes);
    QElapsedTimer t;
    t.start();
    w.click(QStringLiteral("Cmd_OK"));
    r.ms = msSince(t);
    r.rssAfterKb = benchsupport::rssKb();
    return r;
}

void WholeFileUpdate(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the completed firm");
    const benchsupport::OwnBoxes boxes(*f.script);  // the script is shared by every benchmark of the program
    for (auto _ : state) {
        // Resetting and reading back happen outside programRun, so neither is in its time. The
        // fields are taken after the first run and before the second reset wipes them.
        resetMade();
        g_first = programRun(f);
        g_programFields = costedFields();
        resetMade();
        g_second = programRun(f);
    }
    // Each iteration makes two runs, and a run should show its confirmation and nothing else. An
    // extra box, such as an error message, fails the benchmark.
    if (boxes.count() != 2 * size_t(state.iterations()))
        state.SkipWithError(boxes.refusal("a message box other than the confirmation was shown").c_str());
    state.counters["first_ms"] = g_first.ms;
    state.counters["second_ms"] = g_second.ms;
    state.counters["rss_growth_kB"] = double(g_first.rssAfterKb - g_first.rssBeforeKb);
    // Measured from the end of the first run, so it shows what repeating the update adds once the
    // first run's memory has been taken.
    state.counters["second_run_kB"] = double(g_second.rssAfterKb - g_first.rssAfterKb);
}

// The roll-up alone, as the window runs it, to count the link visits.
void RollupAlone(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the completed firm");
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const auto codes = valuation::selectedArticles(
            shell::DB_Stock, valuation::Selection_Articles(valuation::SelectionVariant::FMAJPDR, {}, {}));
        valuation::CostRun run(shell::DB_Stock, &shell::DB_Prod, {false, false, QDate::currentDate()});
        const auto costed = valuation::computeCostPrices(run, codes, nullptr);
        g_rollup.ms = msSince(t);
        // Read before the second walk, so that the count covers a single pass and can be set
        // beside the floor's visits.
        g_programVisits = run.linkVisits();
        state.counters["articles"] = double(costed.size());
        // The same walks again, everything read: the walk alone.
        t.restart();
        valuation::computeCostPrices(run, codes, nullptr);
        state.counters["walk_again_ms"] = msSince(t);
    }
    state.counters["link_visits"] = double(g_programVisits);
}

// ---- the floor ----

double round2(double x) { return std::floor(x * 100.0 + 0.5) / 100.0; }
// Halves go upwards for negative values too: 0.1875 gives 0.188 and -0.1875 gives -0.187, where
// std::round would give -0.188. The floor's figures are compared exactly with the window's, so the
// rounding rule matters.
double round3(double x) { return std::floor(x * 1000.0 + 0.5) / 1000.0; }

struct FloorArticle {
    std::string code;
    char type = 0;
    double pmp = 0, coeffrg = 0, poids = 0, qteLanc = 0, coefu1 = 0, coefu2 = 0;
    bool costed = false;  // sub-type neither empty nor FOR
    // Half-open ranges of places in the shared links and ops lists. Equal bounds, the default,
    // mean the article has no bill or no routing.
    int linkBegin = 0, linkEnd = 0;
    int opBegin = 0, opEnd = 0;
    double price2 = 0, weight3 = 0;
};
struct FloorLink {
    int child;  // -1: not in the article file
    double qty;
    bool valid;
};
// The preparation cost is multiplied out at reading, since it does not depend on the quantity; the
// piece time is kept apart from the hourly cost because the quantity comes in during the walk.
struct FloorOp {
    double piece, prepCost, cost;
};

// NULL becomes an empty string. The text is copied because SQLite's pointer is good only until the
// next step, reset or finalize of the statement.
std::string text(sqlite3_stmt* s, int c) {
    const unsigned char* t = sqlite3_column_text(s, c);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
}

void FloorUpdate(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the completed firm");
    for (auto _ : state) {
        resetMade();
        g_floor.rssBeforeKb = benchsupport::rssKb();
        // `all` runs over the whole floor, while `t` is restarted for reading, walking and writing
        // in turn.
        QElapsedTimer all, t;
        all.start();
        t.start();
        Raw stock(productPath()), make(productionPath());
        std::vector<FloorArticle> arts;
        std::unordered_map<std::string, int> byCode;
        std::vector<int> selected;
        {
            sqlite3_stmt* s = stock.prepare("SELECT TARTI_CODART, TARTI_TYPE, TARTI_PMP, TARTI_COEFFRG, TARTI_POIDS, "
                                            "TARTI_SOUS_TYPE, TARTI_QTE_LANC, TARTI_COEFU1, TARTI_COEFU2 FROM TARTI");
            while (sqlite3_step(s) == SQLITE_ROW) {
                FloorArticle a;
                a.code = text(s, 0);
                const std::string type = text(s, 1);
                // An empty or longer type becomes '?'. Such an article is still selected for
                // costing, since it is not 'A', but is passed over when met as a component.
                a.type = type.size() == 1 ? type[0] : '?';
                a.pmp = sqlite3_column_double(s, 2);
                a.coeffrg = sqlite3_column_double(s, 3);
                a.poids = sqlite3_column_double(s, 4);
                const std::string sub = text(s, 5);
                a.costed = !sub.empty() && sub != "FOR";
                a.qteLanc = sqlite3_column_double(s, 6);
                a.coefu1 = sqlite3_column_double(s, 7);
                a.coefu2 = sqlite3_column_double(s, 8);
                // Rounded once per article, before any quantity is applied: 12.34 with 7 %
                // overheads is 13.2038, kept as 13.20.
                a.price2 = round2(a.pmp * (1 + a.coeffrg / 100));
                a.weight3 = round3(a.poids);
                // The size before push_back is the place the article is about to take, and the
                // code must be copied into the map before the article is moved. Places are kept
                // rather than pointers, because the vector reallocates as it grows.
                byCode.emplace(a.code, int(arts.size()));
                if (a.type != 'A') selected.push_back(int(arts.size()));
                arts.push_back(std::move(a));
            }
            sqlite3_finalize(s);
        }
        std::vector<FloorLink> links;
        {
            // Dates are compared as text. Year-month-day order makes that the same as comparing
            // days, and the midnight suffix makes a link that starts or ends today valid, as both
            // bounds are inclusive.
            const std::string today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toStdString();
            // The order by parent puts the links of one parent side by side, which the begin and
            // end places rely on.
            sqlite3_stmt* s = stock.prepare("SELECT TLIEN_PERE, TLIEN_FILS, TLIEN_QTEUNI, TLIEN_DebApplic, TLIEN_FinApplic "
                                            "FROM TLIEN WHERE TLIEN_VARPERE = '00' AND TLIEN_VARFILS = '00' "
                                            "ORDER BY TLIEN_PERE, TLIEN_NUMORD");
            int parent = -1;
            std::string parentCode;
            while (sqlite3_step(s) == SQLITE_ROW) {
                const std::string pere = text(s, 0);
                // A new parent code closes the range of the previous parent and opens its own.
                // Links of a parent that is not in the article file are still stored, but no range
                // points at them.
                if (pere != parentCode) {
                    if (parent >= 0) arts[size_t(parent)].linkEnd = int(links.size());
                    parentCode = pere;
                    const auto it = byCode.find(pere);
                    parent = it == byCode.end() ? -1 : it->second;
                    if (parent >= 0) arts[size_t(parent)].linkBegin = int(links.size());
                }
                const auto child = byCode.find(text(s, 1));
                const std::string deb = text(s, 3), fin = text(s, 4);
                links.push_back({child == byCode.end() ? -1 : child->second, sqlite3_column_double(s, 2),
                                 (deb.empty() || deb <= today) && (fin.empty() || fin >= today)});
            }
            // The last parent has no following row to close its range, so it is closed here;
            // otherwise its end would stay 0.
            if (parent >= 0) arts[size_t(parent)].linkEnd = int(links.size());
            sqlite3_finalize(s);
        }
        std::vector<FloorOp> ops;
        {
            // The inner join drops operations whose section does not exist. Ordering by article
            // keeps the operations of one routing together, as for the links.
            sqlite3_stmt* s = make.prepare("SELECT TGAM_CODART, TGAM_TmpPie, TGAM_TmpPrep, TSEC_CoutHRevient FROM TGAM "
                                           "JOIN TSEC ON TSEC_CodSec = TGAM_CODSEC WHERE TGAM_VARGAM = '00' "
                                           "AND TGAM_NUMOPE >= 0 ORDER BY TGAM_CODART, TGAM_NUMOPE");
            int current = -1;
            std::string currentCode;
            while (sqlite3_step(s) == SQLITE_ROW) {
                const std::string code = text(s, 0);
                if (code != currentCode) {
                    currentCode = code;
                    const auto it = byCode.find(code);
                    current = it == byCode.end() ? -1 : it->second;
                    if (current >= 0) arts[size_t(current)].opBegin = int(ops.size());
                }
                const double cost = sqlite3_column_double(s, 3);
                ops.push_back({sqlite3_column_double(s, 1), sqlite3_column_double(s, 2) * cost, cost});
                // Moved on at each row, so unlike the links the last article needs no closing step
                // after the loop.
                if (current >= 0) arts[size_t(current)].opEnd = int(ops.size());
            }
            sqlite3_finalize(s);
        }
        g_floorReadMs = msSince(t);
        t.restart();

        struct Out {
            int art;
            double mat, mo, lanc;
        };
        std::vector<Out> out;
        out.reserve(selected.size());
        long long visits = 0;
        // Adds one article's routing to the running totals. Run time is multiplied by the quantity
        // needed; preparation is not, so an assembly met twice in a bill brings its preparation
        // twice, whatever the quantities. Each routing is summed by itself before joining the
        // totals, because another grouping of the additions could change the last bits, and the
        // launch cost is stored unrounded.
        auto routing = [&](int a, double q, double& mo, double& lanc) {
            double run = 0, setup = 0;
            for (int i = arts[size_t(a)].opBegin; i < arts[size_t(a)].opEnd; ++i) {
                run = run + q * ops[size_t(i)].piece * ops[size_t(i)].cost;
                setup = setup + ops[size_t(i)].prepCost;
            }
            mo += run;
            lanc += setup;
        };
        for (const int top : selected) {
            const FloorArticle& c = arts[size_t(top)];
            // An article without a bill is costed at zero, its own routing included.
            if (c.linkEnd == c.linkBegin) {
                out.push_back({top, 0, 0, 0});
                continue;
            }
            double mat = 0, mo = 0, lanc = 0, poids = 0;
            routing(top, 1, mo, lanc);
            // Stacks of the current path, used from place 1 to 32; place 0 serves only for the top
            // quantity of 1. They replace recursion: each level keeps its article, its current
            // link and the end of its links.
            int parent[33], pos[33], end[33];
            double qty[33];
            int level = 1;
            parent[1] = top;
            pos[1] = c.linkBegin;
            end[1] = c.linkEnd;
            qty[0] = 1;
            bool stopped = false;
            while (!stopped) {
                // When a level is used up, the walk goes back to the one above, whose position is
                // still on the link it went down by; that link is stepped past here. Leaving level
                // 1 ends the bill.
                if (pos[level] == end[level]) {
                    if (--level == 0) break;
                    ++pos[level];
                    continue;
                }
                // Counted before the validity and article tests, so expired links and unknown
                // components count as visits too.
                ++visits;
                const FloorLink& l = links[size_t(pos[level])];
                if (!l.valid) {
                    ++pos[level];
                    continue;
                }
                // The quantity per top article: 3 of a part inside an assembly needed twice is 6.
                // It is kept for the level so that the children multiply from it.
                const double q = l.qty * qty[level - 1];
                qty[level] = q;
                const int k = l.child;
                if (k < 0) {
                    ++pos[level];
                    continue;
                }
                const FloorArticle& a = arts[size_t(k)];
                if (a.type == 'A') {
                    // Each line is rounded before it is added, so the total can differ from one
                    // rounding at the end: two lines of 0.125 give 0.13 + 0.13 = 0.26, not 0.25.
                    mat += round2(a.price2 * q);
                    poids += round3(a.weight3 * q);
                    ++pos[level];
                    continue;
                }
                if (a.type != 'F') {
                    ++pos[level];
                    continue;
                }
                // Done before looking for a bill, so a made component without links still brings
                // its routing cost, though no material.
                routing(k, q, mo, lanc);
                if (a.linkEnd == a.linkBegin) {
                    ++pos[level];
                    continue;
                }
                // The path from the top to here is searched for the component. Finding it means
                // the bill contains itself, and the walk would never end.
                for (int i = 1; i <= level; ++i) stopped = stopped || parent[i] == k;
                // A 33rd level would also write past the end of the stacks, so this test has to
                // come before the level is raised.
                if (stopped || level == 32) {
                    stopped = true;
                    break;
                }
                ++level;
                parent[level] = k;
                pos[level] = a.linkBegin;
                end[level] = a.linkEnd;
            }
            // A bill given up because of a loop or its depth yields no row, so the article keeps
            // the values it had.
            if (!stopped) out.push_back({top, mat, mo, lanc});
        }
        g_floorVisits = visits;
        g_floorWalkMs = msSince(t);
        t.restart();

        stock.exec("BEGIN");
        // A sales price whose coefficient is zero keeps its present value instead of being set to
        // the bare cost.
        sqlite3_stmt* u = stock.prepare("UPDATE TARTI SET TARTI_PMP = ?1, TARTI_PVU1 = CASE WHEN ?2 THEN ?3 ELSE TARTI_PVU1 END, "
                                        "TARTI_PVU2 = CASE WHEN ?4 THEN ?5 ELSE TARTI_PVU2 END, TARTI_COUT_LANC = ?6 "
                                        "WHERE TARTI_CODART = ?7");
        long long written = 0;
        for (const Out& o : out) {
            const FloorArticle& a = arts[size_t(o.art)];
            if (!a.costed) continue;
            // The launch cost is spread over the launch quantity: 50 over 20 pieces adds 2.5 to
            // each. With no quantity the whole cost goes on the one piece, which also avoids
            // dividing by zero.
            const double share = a.qteLanc != 0 ? o.lanc / a.qteLanc : o.lanc;
            const double pmp = round2(o.mo + o.mat + share);
            sqlite3_bind_double(u, 1, pmp);
            sqlite3_bind_int(u, 2, a.coefu1 != 0);
            // Worked from the cost already rounded: 100 with a 25 % margin and 7 % overheads gives
            // 100 * 1.25 * 1.07 = 133.75.
            sqlite3_bind_double(u, 3, round2(pmp * (1 + a.coefu1 / 100) * (1 + a.coeffrg / 100)));
            sqlite3_bind_int(u, 4, a.coefu2 != 0);
            sqlite3_bind_double(u, 5, round2(pmp * (1 + a.coefu2 / 100) * (1 + a.coeffrg / 100)));
            sqlite3_bind_double(u, 6, o.lanc);
            // SQLITE_STATIC makes SQLite use the string in place; that holds because `arts` is not
            // changed and outlives the statement.
            sqlite3_bind_text(u, 7, a.code.data(), int(a.code.size()), SQLITE_STATIC);
            sqlite3_step(u);
            sqlite3_reset(u);
            written += sqlite3_changes(stock.h);
        }
        sqlite3_finalize(u);
        stock.exec("COMMIT");
        g_floorWriteMs = msSince(t);
        g_floorWritten = written;
        g_floor.ms = msSince(all);
        g_floor.rssAfterKb = benchsupport::rssKb();
    }
    const std::vector<double> floorFields = costedFields();
    g_mismatches = 0;
    // Lists of different lengths are marked -1 without being compared, since reading by place
    // would run past the shorter one. Otherwise values must be equal to the last bit, with no
    // tolerance.
    if (floorFields.size() != g_programFields.size()) g_mismatches = -1;
    else
        for (size_t i = 0; i < floorFields.size(); ++i) g_mismatches += floorFields[i] != g_programFields[i];
    if (g_mismatches != 0) state.SkipWithError("the floor and the window wrote different figures");
    state.counters["read_ms"] = g_floorReadMs;
    state.counters["walk_ms"] = g_floorWalkMs;
    state.counters["write_ms"] = g_floorWriteMs;
    state.counters["link_visits"] = double(g_floorVisits);
    state.counters["rows_written"] = double(g_floorWritten);
}

// ---- one article on a wide four-level bill ----

void addWideBill() {
    Raw stock(productPath());
    stock.exec("BEGIN");
    sqlite3_stmt* art = stock.prepare("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, "
                                      "TARTI_PMP, TARTI_COEFFRG, TARTI_POIDS, TARTI_COEFU1) VALUES (?, 'Large', ?, ?, ?, 5, 0.2, 25)");
    sqlite3_stmt* lnk = stock.prepare("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, "
                                      "TLIEN_QTEUNI, TLIEN_NUMORD) VALUES (?, '00', ?, '00', ?, ?)");
    auto addArt = [&](const QString& code, const char* type, const char* sub, double pmp) {
        bindText(art, 1, code);
        sqlite3_bind_text(art, 2, type, -1, SQLITE_STATIC);
        sqlite3_bind_text(art, 3, sub, -1, SQLITE_STATIC);
        sqlite3_bind_double(art, 4, pmp);
        sqlite3_step(art);
        sqlite3_reset(art);
    };
    auto addLink = [&](const QString& pere, const QString& fils, int n) {
        bindText(lnk, 1, pere);
        bindText(lnk, 2, fils);
        // Quantities go round 1, 2, 3, and the order numbers 10, 20, 30 follow the order of
        // insertion.
        sqlite3_bind_double(lnk, 3, 1 + n % 3);
        sqlite3_bind_int(lnk, 4, 10 * (n + 1));
        sqlite3_step(lnk);
        sqlite3_reset(lnk);
    };
    const QString top = QStringLiteral("WIDETOP");
    addArt(top, "F", "FIN", 0);
    // Children per parent at each level: 8, then 8 * 4 = 32, 32 * 5 = 160 and 160 * 10 = 1 600,
    // which makes 1 800 links in all.
    const int fan[] = {8, 4, 5, 10};
    QStringList parents{top};
    for (int level = 0; level < 4; ++level) {
        QStringList children;
        for (int p = 0; p < parents.size(); ++p) {
            for (int c = 0; c < fan[level]; ++c) {
                // Numbered by the children made so far on the level, across all its parents, so no
                // code comes twice: the second parent's first child on level 2 is WIDE2_0004.
                const QString code = QStringLiteral("WIDE%1_%2").arg(level + 1).arg(children.size(), 4, 10, QLatin1Char('0'));
                addArt(code, level == 3 ? "A" : "F", level == 3 ? "" : "SEM", 1.0 + children.size() % 17);
                addLink(parents[p], code, c);
                children << code;
            }
        }
        parents = children;
    }
    sqlite3_finalize(art);
    sqlite3_finalize(lnk);
    stock.exec("COMMIT");
}

void OneArticleWideBill(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the completed firm");
    // Google Benchmark may call this function more than once in a program, and the articles must
    // be inserted a single time.
    static bool added = false;
    if (!added) {
        addWideBill();
        added = true;
    }
    valuation::FMAJPDR& w = window();
    // The same code as first and last article narrows the run to the one bill.
    w.control<QLineEdit>(QStringLiteral("CTX_ArtiDeb"))->setText(QStringLiteral("WIDETOP"));
    w.control<QLineEdit>(QStringLiteral("CTX_ArtiFin"))->setText(QStringLiteral("WIDETOP"));
    double slowest = 0;
    for (auto _ : state) {
        f.script->answer(ui::vbYes);
        QElapsedTimer t;
        t.start();
        w.click(QStringLiteral("Cmd_OK"));
        // The worst iteration is kept, not the mean, so one slow run is enough to show in the
        // summary.
        slowest = std::max(slowest, msSince(t));
    }
    g_one.ms = slowest;
    const double pmp = shell::DB_Stock.scalar(QStringLiteral("SELECT TARTI_PMP FROM TARTI WHERE TARTI_CODART = 'WIDETOP'")).num();
    if (pmp <= 0) state.SkipWithError("the wide bill was not costed");
    state.counters["slowest_ms"] = slowest;
    state.counters["pmp"] = pmp;
}

// ---- depreciation ----

const int kRateAgo[5] = {300, 200, 100, 30, 7};
// Goes with kRateAgo place by place, oldest date first: 80 % belongs to the date 300 days ago, 5 %
// to the one 7 days ago. The search in the floor depends on this order.
const double kRatePc[5] = {80, 50, 30, 10, 5};
RunFigures g_deprec, g_deprecFloor;
long g_deprecMismatches = -1;

std::vector<double> pcPertes() {
    Raw stock(productPath());
    sqlite3_stmt* s = stock.prepare("SELECT TARTI_PCPERTE FROM TARTI ORDER BY TARTI_CODART");
    std::vector<double> out;
    while (sqlite3_step(s) == SQLITE_ROW) out.push_back(sqlite3_column_double(s, 0));
    sqlite3_finalize(s);
    return out;
}

void DepreciationWholeFile(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the completed firm");
    {
        // The rate grid is replaced before the form is loaded, and its dates are counted back from
        // today so that the run does not depend on the day it is made.
        Raw stock(productPath());
        stock.exec("DELETE FROM TPCDEPR");
        sqlite3_stmt* s = stock.prepare("INSERT INTO TPCDEPR (TPCDEPR_DATE, TPCDEPR_PC) VALUES (?, ?)");
        for (int i = 0; i < 5; ++i) {
            bindText(s, 1, QDate::currentDate().addDays(-kRateAgo[i]).toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
            sqlite3_bind_double(s, 2, kRatePc[i]);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
    }
    auto& w = ui::form<valuation::FCALDEPREC>();
    w.load();
    w.show();
    ui::DoEvents();
    for (auto _ : state) {
        // Done through a connection that lasts for this one statement, and before the timer
        // starts. As no rate is negative, an article the run missed would still show -1.
        Raw(productPath()).exec("UPDATE TARTI SET TARTI_PCPERTE = -1");
        g_deprec.rssBeforeKb = benchsupport::rssKb();
        // Two boxes are answered in the order they come: the question with Yes, then the message
        // with OK.
        f.script->answer(ui::vbYes).answer(ui::vbOK);
        QElapsedTimer t;
        t.start();
        w.click(QStringLiteral("Cmd_OK"));
        g_deprec.ms = msSince(t);
        g_deprec.rssAfterKb = benchsupport::rssKb();
    }
    w.unload();
    state.counters["ms"] = g_deprec.ms;
    state.counters["rss_growth_kB"] = double(g_deprec.rssAfterKb - g_deprec.rssBeforeKb);
}

void DepreciationFloor(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the completed firm");
    // The window's percentages have to be taken before the loop below resets them, which is why
    // DepreciationWholeFile must have run first.
    const std::vector<double> program = pcPertes();
    const QByteArray inventory = shell::ParamG.Par_LIBIMPINV1.toUtf8();
    const bool entries = shell::ParamG.Par_EenDEPREC;
    std::vector<QDate> rateDates;
    for (int ago : kRateAgo) rateDates.push_back(QDate::currentDate().addDays(-ago));
    for (auto _ : state) {
        Raw(productPath()).exec("UPDATE TARTI SET TARTI_PCPERTE = -1");
        g_deprecFloor.rssBeforeKb = benchsupport::rssKb();
        QElapsedTimer t;
        t.start();
        Raw stock(productPath());
        std::vector<std::string> codes;
        sqlite3_stmt* arts = stock.prepare("SELECT TARTI_CODART FROM TARTI");
        while (sqlite3_step(arts) == SQLITE_ROW) codes.push_back(text(arts, 0));
        sqlite3_finalize(arts);
        // Newest movement first, so the walk can stop at the first one that counts instead of
        // reading the article's whole history.
        sqlite3_stmt* walk = stock.prepare("SELECT TMVTS_CODMVT, TMVTS_IMP1, TMVTS_DATE FROM TMVTS WHERE TMVTS_CODART = ? "
                                           "AND TMVTS_DATE <= '2100-12-31 00:00:00' ORDER BY TMVTS_DATE DESC, TMVTS_NUM DESC");
        sqlite3_stmt* update = stock.prepare("UPDATE TARTI SET TARTI_PCPERTE = ? WHERE TARTI_CODART = ?");
        stock.exec("BEGIN");
        for (const std::string& code : codes) {
            sqlite3_bind_text(walk, 1, code.data(), int(code.size()), SQLITE_STATIC);
            // An article with no movement that counts keeps this date, earlier than every rate
            // date, and so gets the first and highest rate, 80 %.
            QDate last(1900, 1, 1);
            while (sqlite3_step(walk) == SQLITE_ROW) {
                const std::string kind = text(walk, 0);
                if (kind != "S" && !(entries && kind == "E")) continue;
                // A movement whose TMVTS_IMP1 is NULL is passed over like one that carries the
                // inventory label.
                if (sqlite3_column_type(walk, 1) == SQLITE_NULL || text(walk, 1) == inventory.toStdString()) continue;
                last = QDate::fromString(QString::fromStdString(text(walk, 2)).left(10), QStringLiteral("yyyy-MM-dd"));
                break;
            }
            // The walk is usually left by the break with rows still to come; the reset ends it so
            // that the next code can be bound.
            sqlite3_reset(walk);
            // The first rate date on or after the last movement gives the percentage. A last
            // movement 150 days ago is later than the dates 300 and 200 days back but not the one
            // 100 days back, so it gets 30 %; one from today matches no date and gets 0.
            float pc = 0;
            for (int i = 0; i < 5; ++i)
                if (rateDates[size_t(i)] >= last) {
                    pc = float(kRatePc[i]);
                    break;
                }
            sqlite3_bind_double(update, 1, double(pc));
            sqlite3_bind_text(update, 2, code.data(), int(code.size()), SQLITE_STATIC);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        stock.exec("COMMIT");
        sqlite3_finalize(walk);
        sqlite3_finalize(update);
        g_deprecFloor.ms = msSince(t);
        g_deprecFloor.rssAfterKb = benchsupport::rssKb();
    }
    const std::vector<double> floor = pcPertes();
    // Starting at -1 for lists of different lengths also keeps the loop below from running, so no
    // place outside either list is read.
    g_deprecMismatches = floor.size() == program.size() ? 0 : -1;
    for (size_t i = 0; g_deprecMismatches >= 0 && i < floor.size(); ++i) g_deprecMismatches += floor[i] != program[i];
    if (g_deprecMismatches != 0) state.SkipWithError("the floor and the window wrote different percentages");
    state.counters["ms"] = g_deprecFloor.ms;
}

}  // namespace

// Google Benchmark runs these in the order registered, and the order counts: a floor compares its
// figures with those its window run has just left in the file or in g_programFields.
BENCHMARK(DepreciationWholeFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DepreciationFloor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WholeFileUpdate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FloorUpdate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RollupAlone)->Unit(benchmark::kMillisecond)->Iterations(1);
// Comes after the whole-file runs because it adds the articles of the wide bill, which they would
// otherwise cost as well.
BENCHMARK(OneArticleWideBill)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.rawCollation = true}, [] {
        // Each part is printed only if its runs took place, so a filtered run prints no empty
        // figures and never divides by a zero time.
        if (g_first.ms > 0 && g_floor.ms > 0) {
            std::printf(
                "FMAJPDR update of the whole file: %.0f ms, second run %.0f ms; floor %.0f ms (read %.0f, walk %.0f, "
                "write %.0f); ratio %.2f (target <= 2)\n",
                g_first.ms, g_second.ms, g_floor.ms, g_floorReadMs, g_floorWalkMs, g_floorWriteMs,
                g_first.ms / g_floor.ms);
            std::printf(
                "link visits: floor %lld, roll-up %lld; rows written by the floor %lld; figures differing %ld\n",
                g_floorVisits, g_programVisits, g_floorWritten, g_mismatches);
            std::printf(
                "memory: first run %+ld kB (target < 64 MB), second run %+ld kB after the first (target within 2 MB); "
                "floor %+ld kB\n",
                g_first.rssAfterKb - g_first.rssBeforeKb, g_second.rssAfterKb - g_first.rssAfterKb,
                g_floor.rssAfterKb - g_floor.rssBeforeKb);
        }
        if (g_deprec.ms > 0 && g_deprecFloor.ms > 0)
            std::printf(
                "FCALDEPREC over the whole file: %.0f ms; floor %.0f ms; ratio %.2f (target <= 2); memory %+ld kB "
                "(target < 16 MB); percentages differing %ld\n",
                g_deprec.ms, g_deprecFloor.ms, g_deprec.ms / g_deprecFloor.ms,
                g_deprec.rssAfterKb - g_deprec.rssBeforeKb, g_deprecMismatches);
        if (g_one.ms > 0)
            std::printf("one article, 1 800-line bill: slowest of 20 runs %.1f ms (target well under 100 ms)\n",
                        g_one.ms);
        // The FMAJPDR form is shared by several benchmarks and so stays loaded between them; it is
        // let go here, once the figures are out.
        ui::forms().discardAll();
    });
}
