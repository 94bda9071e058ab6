// The link entry window on the synthetic firm (50 000 articles, 200 000
// links over 10 levels): the bills of 200 made articles, 25 on each level
// from 1 to 8, each loaded (Init_Nomenc) then saved (Cmd_Update, the loop
// check included), offscreen.
// The floor, in the same run: the same reads, delete, inserts and loop check
// straight from SQLite (the bill, the article of each component before and
// after the save, the walk up from the parent and down from the components),
// on a copy of the stock file taken before the window's saves.
// Each save is split into the thread's CPU, the wait in the syncs, the wait
// in the other file writes and the rest (SaveClock.h), so that a save made
// slow by the disk (the floor meets such stalls too) is told from our own time.
// Targets: at most twice the floor, every save (load included) under 50 ms,
// also for level-8 articles with their thousands of ancestors; memory flat.
// Then the component replacement: a bought article made a component of
// 2 000 bills, replaced by two articles without date, another one from a
// date, the loop checks included, against the same reads and writes in raw
// SQLite in one transaction (target: at most twice).
#include "../support/BenchmarkMain.h"
#include "../support/OwnBoxes.h"
#include "MainWindowStart.h"
#include "Rss.h"
#include "SaveClock.h"
#include "SyntheticFirm.h"
#include "bom/ComponentReplacement.h"
#include "bom/FLIEN.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Script.h"
#include "shell/Globals.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The 200 chosen bills go through the link entry window and through hand-written SQLite, then
// component replacement is timed both ways. firm() builds the test data on first use and hands out
// the same parents, in the same order, to both save benchmarks, so save number i means the same
// bill on each side. The window works on the live stock file and the raw saves on the copy taken
// while the firm was built. Each benchmark leaves its measurements in globals, which the closing
// report in main reads to print ratios.
constexpr int kPerLevel = 25, kFirstLevel = 1, kLastLevel = 8;
// These give 5 000 articles a level: level L holds the numbers from L * 5000 to L * 5000 + 4999,
// so level 8 runs from 40000 to 44999. The parent choice and makeUsers both rely on that layout.
constexpr int kArticles = 50000, kLevels = 10;

// Pads the number with zeros to eight digits, so 5000 gives SYN00005000. The fixed width makes
// text order follow number order, which the range conditions on TLIEN_PERE need.
QString articleCode(int i) { return QStringLiteral("SYN%1").arg(i, 8, 10, QLatin1Char('0')); }

// A connection of its own, beside the program's. It owns the handle and closes it at the end of
// its scope, so it is handed on by reference: a copy would close the same handle again.
struct Raw {
    sqlite3* h = nullptr;
    explicit Raw(const QString& path) {
        // Without the create flag, a wrong path fails to open instead of leaving a new empty
        // database behind.
        sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        // The program keeps the stock file open as well, so a lock met here is waited for, up to
        // five seconds, before a statement gives up.
        sqlite3_busy_timeout(h, 5000);
    }
    ~Raw() { sqlite3_close_v2(h); }
    void exec(const char* sql) const { sqlite3_exec(h, sql, nullptr, nullptr, nullptr); }
    // Returns null after printing the error. The caller finalizes the statement, before the Raw it
    // came from goes out of scope.
    sqlite3_stmt* prepare(const QString& sql) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(h));
        return s;
    }
};

// Parameters count from 1, unlike the result columns read by columnText, which count from 0. An
// empty string is bound as empty text and not as NULL, so a NULL needs sqlite3_bind_null.
void bindText(sqlite3_stmt* s, int i, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLite must take its own copy, since utf8 is gone as soon as this function returns, before
    // the statement is stepped.
    sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt* s, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
}

// The firm, made once, the program started on it, the 200 parents chosen.
struct Firm {
    // Declared first, so destroyed last: the folder is removed only after the other members are
    // gone.
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    std::unique_ptr<ui::Script> script;
    // The index gives the level: 1 + i / 25, so 0 to 24 are level 1 and 175 to 199 level 8.
    // Figures and the report work the level out this way, so the order must not change.
    std::vector<QString> parents;  // level by level
    // The stock file as made, for the floor: each save deletes a bill's links
    // and writes them again at the end of the table, so a side run after the
    // other would find every bill's rows gathered on a few pages and write
    // fewer pages than the first side did.
    QString floorCopy;
    bool ready = false;

    // The order counts: the script exists before the main window opens, so that a box shown at
    // start is seen by the test on ready, and the copy is taken before any benchmark has written
    // to the stock file.
    Firm() {
        const QString root = dir.filePath(QStringLiteral("suite"));
        suite::SyntheticSize size;
        size.articles = kArticles;
        size.levels = kLevels;
        const suite::SyntheticReport made = suite::createSyntheticFirm(root, size);
        std::printf("synthetic firm: %lld articles, %lld links\n", made.articles, made.links);
        script = std::make_unique<ui::Script>();
        benchsupport::openMainWindow(root);
        const int perLevel = kArticles / kLevels;
        for (int level = kFirstLevel; level <= kLastLevel; ++level) {
            // Reads up to 500 parents of the level, in code order; for level 1 from SYN00005000 up
            // to, but not including, SYN00010000.
            const auto rows = shell::DB_Stock.rows(
                QStringLiteral("SELECT DISTINCT TLIEN_PERE FROM TLIEN WHERE TLIEN_PERE >= ? AND TLIEN_PERE < ? "
                               "ORDER BY TLIEN_PERE LIMIT %1").arg(kPerLevel * 20),
                {articleCode(level * perLevel), articleCode((level + 1) * perLevel)});
            // Spread over the level.
            for (int i = 0; i < kPerLevel && i * 20 < int(rows.size()); ++i) parents.push_back(rows[size_t(i * 20)][0].str());
        }
        floorCopy = dir.filePath(QStringLiteral("floor.mdb"));
        // QFile::copy does not overwrite and returns false on failure, which leaves the firm not
        // ready.
        const bool copied = QFile::copy(shell::Path_Stock + shell::Nom_Base_Stock, floorCopy);
        // 25 parents on each of 8 levels make 200. With any other number the index would no longer
        // give the level.
        ready = copied && parents.size() == size_t(kPerLevel * (kLastLevel - kFirstLevel + 1)) && script->shown().empty();
    }
};

// Built at the first call and kept until the program ends. The benchmarks call it before their
// measured loop, so the building is not in their times. What one benchmark writes to the stock
// file is still there for the next.
Firm& firm() {
    static Firm f;
    return f;
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Where the time went: the thread's CPU, the waits in the syncs and other
// file writes, and the rest off CPU (SaveClock.h); the slowest saves split
// so that a disk stall (the floor shows them too) is told from our own time.
struct Figures {
    double totalMs = 0, cpuMs = 0, syncWaitMs = 0, slowestMs = 0, slowestLevel8Ms = 0;
    long long writes = 0, bytesWritten = 0;
    // Resident memory after the twentieth save and after the last one. Starting at the twentieth
    // keeps what the first saves load once from counting as growth.
    long rssAfterWarmKb = 0, rssEndKb = 0;
    std::vector<std::pair<int, benchsupport::SaveTimes>> slowest;  // the three slowest, slowest first
    // The index -1 means that no level 8 save was recorded; the report tests it before printing.
    std::pair<int, benchsupport::SaveTimes> slowestLevel8{-1, {}};

    // 25 * (8 - 1) = 175, the index of the first level 8 parent.
    static bool onLevel8(int i) { return i >= kPerLevel * (kLastLevel - kFirstLevel); }

    // Takes one save, i being its place in Firm::parents. It must be called for each save in turn,
    // as both the level and the moment of the memory reading come from i.
    void add(int i, const benchsupport::SaveTimes& t) {
        const double ms = t.wallMs;
        totalMs += ms;
        cpuMs += t.cpuMs;
        syncWaitMs += t.syncWaitMs;
        writes += t.writes;
        bytesWritten += t.bytesWritten;
        slowestMs = std::max(slowestMs, ms);
        slowest.emplace_back(i, t);
        // The list never holds more than four entries here, so sorting it again at each save costs
        // little. It stays outside the measured time, since t was read before the call.
        std::sort(slowest.begin(), slowest.end(), [](const auto& a, const auto& b) { return a.second.wallMs > b.second.wallMs; });
        if (slowest.size() > 3) slowest.pop_back();
        if (onLevel8(i) && ms > slowestLevel8Ms) {
            slowestLevel8Ms = ms;
            slowestLevel8 = {i, t};
        }
        if (i == 19) rssAfterWarmKb = benchsupport::rssKb();
    }
};

// Each iteration replaces these whole, so they hold the last one.
Figures g_window, g_floor;
// Sums over every save, not reset between iterations. Divided by the number of parents they give a
// time per save because the benchmark is registered with a single iteration.
double g_loadMs = 0, g_saveMs = 0, g_eventsMs = 0;

// Drives the real form as a user would: parent and variant typed in, bill loaded, bill saved
// unchanged, pending events handled. Since nothing is edited, the number of links must be the same
// at the end.
void WindowSaves(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm or too few bills were found");
    auto& w = ui::form<bom::FLIEN>();
    w.show();
    ui::DoEvents();
    auto* code = w.control<QLineEdit>(QStringLiteral("CTX_CODART_Pere"));
    auto* variant = w.control<QLineEdit>(QStringLiteral("CTX_VARPERE"));
    // Counted before the first save and compared after the last, to catch saves that lose or
    // double links.
    const long long before = shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TLIEN")).toInt64();
    for (auto _ : state) {
        Figures fig;
        for (int i = 0; i < int(f.parents.size()); ++i) {
            // The fields are filled before the clocks start, so whatever setting the text sets off
            // is not timed.
            code->setText(f.parents[size_t(i)]);
            variant->setText(QStringLiteral("00"));
            // Two clocks run over the same span: this one splits the whole save into CPU and
            // waits, while the timer below only separates load, save and events.
            const benchsupport::SaveClock clock;
            QElapsedTimer t;
            t.start();
            w.Init_Nomenc();
            g_loadMs += msSince(t);
            const double loaded = msSince(t);
            w.Cmd_Update();
            g_saveMs += msSince(t) - loaded;
            const double saved = msSince(t);
            ui::DoEvents();  // the grid painted as the user sees it
            g_eventsMs += msSince(t) - saved;
            // Read after the events, so the window's total includes the painting, which the raw
            // side has no counterpart for.
            fig.add(i, clock.elapsed());
        }
        fig.rssEndKb = benchsupport::rssKb();
        g_window = fig;
    }
    if (shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TLIEN")).toInt64() != before)
        state.SkipWithError("the saves changed the number of links");
    if (!f.script->shown().empty())
        state.SkipWithError(benchsupport::refusal("a message box was shown", *f.script).c_str());
    w.unload();
    ui::DoEvents();
    state.counters["ms_per_save"] = g_window.totalMs / double(f.parents.size());
    state.counters["slowest_ms"] = g_window.slowestMs;
    state.counters["slowest_level8_ms"] = g_window.slowestLevel8Ms;
    state.counters["cpu_ms_per_save"] = g_window.cpuMs / double(f.parents.size());
    state.counters["sync_wait_ms_per_save"] = g_window.syncWaitMs / double(f.parents.size());
    state.counters["rss_growth_kB"] = double(g_window.rssEndKb - g_window.rssAfterWarmKb);
    state.counters["load_ms"] = g_loadMs / double(f.parents.size());
    state.counters["save_ms"] = g_saveMs / double(f.parents.size());
    state.counters["events_ms"] = g_eventsMs / double(f.parents.size());
}

// The floor: one bill read, its components' articles read, the same walk
// (up from the parent and down from the components, on the smaller side,
// in batches), the delete and inserts in one transaction, the articles
// read again.
struct RawBill {
    QString fils, var, poste;
    double qte;
    int numOrd;
};

// Tells whether a link from pere to these components would close a loop. Two searches advance
// towards each other, up from the parent and down from the components, and a code reached by one
// that the other already knows is a loop. Codes are compared case-folded but bound to the queries
// as they were read.
bool rawLoop(Raw& raw, const QString& pere, const QStringList& components) {
    QSet<QString> above{pere.toCaseFolded()}, below;
    QStringList up{pere}, down;
    // A component present twice in the bill, under two variants for instance, is followed once.
    for (const QString& c : components)
        if (!below.contains(c.toCaseFolded())) {
            below.insert(c.toCaseFolded());
            down << c;
        }
    // One exhausted side is enough to stop: with all ancestors known, or all descendants, and none
    // met on the other side, no path is left to find.
    while (!up.isEmpty() && !down.isEmpty()) {
        // The side with fewer codes waiting moves, down on a tie. With 1 parent and 5 components
        // the first step goes up; if it finds 40 parents, the next goes down from the 5. An
        // article with thousands of ancestors is thus mostly spared the costly climb.
        const bool goDown = down.size() <= up.size();
        QStringList& side = goDown ? down : up;
        QStringList next;
        // Batches keep the number of bound parameters within SQLite's limit: 950 codes make
        // queries of 400, 400 and 150.
        for (int start = 0; start < side.size(); start += 400) {
            const int n = std::min(400, int(side.size()) - start);
            QString marks = QStringLiteral("?");
            for (int i = 1; i < n; ++i) marks += QStringLiteral(",?");
            sqlite3_stmt* s = raw.prepare(goDown ? QStringLiteral("SELECT DISTINCT TLIEN_FILS FROM TLIEN WHERE TLIEN_PERE IN (%1)").arg(marks)
                                                 : QStringLiteral("SELECT DISTINCT TLIEN_PERE FROM TLIEN WHERE TLIEN_FILS IN (%1)").arg(marks));
            for (int i = 0; i < n; ++i) bindText(s, i + 1, side.at(start + i));
            while (sqlite3_step(s) == SQLITE_ROW) {
                const QString code = columnText(s, 0), key = code.toCaseFolded();
                // The walk down looks for a known ancestor, the walk up for a known descendant.
                // The statement is finalized before this early return too.
                if (goDown ? above.contains(key) : below.contains(key)) {
                    sqlite3_finalize(s);
                    return true;
                }
                QSet<QString>& seen = goDown ? below : above;
                // Each code is expanded once on its side, so shared subassemblies are not walked
                // again and the search ends even on links that already form a cycle.
                if (!seen.contains(key)) {
                    seen.insert(key);
                    next << code;
                }
            }
            sqlite3_finalize(s);
        }
        // Replaced only once all batches are done, since they read their codes from side.
        side = next;
    }
    return false;
}

// Does each save by hand on the untouched copy. The statements are prepared once, outside the
// measured time, and used again for all 200 bills.
void FloorSaves(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm or too few bills were found");
    Raw raw(f.floorCopy);
    // Further down, columns 0, 1, 2, 5 and 6 are picked by position: component, its variant,
    // quantity, order number and TLIEN_POSTE. The other columns are fetched by the query but not
    // kept.
    sqlite3_stmt* readBill = raw.prepare(QStringLiteral(
        "SELECT TLIEN_FILS, TLIEN_VARFILS, TLIEN_QTEUNI, TLIEN_DebApplic, TLIEN_FinApplic, TLIEN_NUMORD, TLIEN_POSTE, "
        "TLIEN_Oblig, TLIEN_Tout, TLIEN_Repere FROM TLIEN WHERE TLIEN_PERE = ? AND TLIEN_VARPERE = ? ORDER BY TLIEN_NUMORD"));
    sqlite3_stmt* readArticle = raw.prepare(QStringLiteral(
        "SELECT TARTI_CODART, TARTI_TYPE, TARTI_LIBART, TARTI_UNST_LIB, TARTI_SOUS_TYPE, TARTI_NUMPLAN FROM TARTI WHERE TARTI_CODART = ?"));
    sqlite3_stmt* del = raw.prepare(QStringLiteral(
        "DELETE FROM TLIEN WHERE TLIEN_PERE = ? AND TLIEN_VARPERE = ? AND TLIEN_FILS = ? AND TLIEN_VARFILS = ?"));
    // The two NULLs take no parameter number, so TLIEN_NUMORD is parameter 6 and TLIEN_POSTE
    // parameter 7.
    sqlite3_stmt* ins = raw.prepare(QStringLiteral(
        "INSERT INTO TLIEN (TLIEN_VARPERE, TLIEN_PERE, TLIEN_FILS, TLIEN_VARFILS, TLIEN_QTEUNI, TLIEN_DebApplic, TLIEN_FinApplic, "
        "TLIEN_NUMORD, TLIEN_POSTE, TLIEN_Oblig, TLIEN_Tout, TLIEN_Repere) VALUES (?,?,?,?,?,NULL,NULL,?,?,0,0,0)"));
    // Looks up each component's article, one query apiece. DoNotOptimize keeps the compiler from
    // dropping a text that nothing uses.
    auto articles = [&](const std::vector<RawBill>& bill) {
        for (const RawBill& b : bill) {
            bindText(readArticle, 1, b.fils);
            while (sqlite3_step(readArticle) == SQLITE_ROW) benchmark::DoNotOptimize(columnText(readArticle, 2));
            // A statement that has been stepped must be reset before it can be bound again;
            // without this the next component's code would be refused.
            sqlite3_reset(readArticle);
        }
    };
    for (auto _ : state) {
        Figures fig;
        for (int i = 0; i < int(f.parents.size()); ++i) {
            const QString& pere = f.parents[size_t(i)];
            const benchsupport::SaveClock clock;
            // The bill is read whole and the statement reset before the transaction, so no read is
            // open on the rows about to be deleted.
            std::vector<RawBill> bill;
            bindText(readBill, 1, pere);
            bindText(readBill, 2, QStringLiteral("00"));
            while (sqlite3_step(readBill) == SQLITE_ROW)
                bill.push_back({columnText(readBill, 0), columnText(readBill, 1), columnText(readBill, 6),
                                sqlite3_column_double(readBill, 2), sqlite3_column_int(readBill, 5)});
            sqlite3_reset(readBill);
            articles(bill);
            QStringList components;
            for (const RawBill& b : bill) components << b.fils;
            // Only reported: the save goes on, so that its time stays comparable with the others.
            if (rawLoop(raw, pere, components)) std::fprintf(stderr, "unexpected loop under %s\n", qPrintable(pere));
            // One transaction for the bill means one commit. Outside it each delete and insert
            // would commit, and sync, by itself.
            raw.exec("BEGIN");
            for (const RawBill& b : bill) {
                bindText(del, 1, pere);
                bindText(del, 2, QStringLiteral("00"));
                bindText(del, 3, b.fils);
                bindText(del, 4, b.var);
                sqlite3_step(del);
                sqlite3_reset(del);
            }
            // The rows are numbered afresh 1, 2, 3 in the order they were read, which was by
            // TLIEN_NUMORD; a bill numbered 10, 20, 30 keeps its order.
            int row = 0;
            for (const RawBill& b : bill) {
                bindText(ins, 1, QStringLiteral("00"));
                bindText(ins, 2, pere);
                bindText(ins, 3, b.fils);
                bindText(ins, 4, b.var);
                sqlite3_bind_double(ins, 5, b.qte);
                sqlite3_bind_int(ins, 6, ++row);
                bindText(ins, 7, b.poste);
                sqlite3_step(ins);
                sqlite3_reset(ins);
            }
            raw.exec("COMMIT");
            articles(bill);
            fig.add(i, clock.elapsed());
        }
        fig.rssEndKb = benchsupport::rssKb();
        g_floor = fig;
    }
    // Finalized while raw still holds the connection open.
    for (sqlite3_stmt* s : {readBill, readArticle, del, ins}) sqlite3_finalize(s);
    state.counters["ms_per_save"] = g_floor.totalMs / double(f.parents.size());
    state.counters["slowest_ms"] = g_floor.slowestMs;
    state.counters["slowest_level8_ms"] = g_floor.slowestLevel8Ms;
    state.counters["cpu_ms_per_save"] = g_floor.cpuMs / double(f.parents.size());
    state.counters["sync_wait_ms_per_save"] = g_floor.syncWaitMs / double(f.parents.size());
}

// ---- The component replacement ----------------------------------------------------------------

constexpr int kUsers = 2000;
// Bought articles (the last level): four old components and eight replacements.
QString bought(int i) { return articleCode(kArticles - 1 - i); }

// One timed run. The two memory fields are filled by replaceInWindowCode only; the raw runs leave
// them at zero.
struct ReplacementFigures {
    double ms = 0;
    long rssBeforeKb = 0, rssAfterKb = 0;
    int replaced = 0;
};
ReplacementFigures g_withoutDate, g_dated, g_rawWithoutDate, g_rawDated;

// Makes bought(old) a component of 2 000 made articles that do not use it yet.
void makeUsers(int old) {
    // A separate connection, committed and closed on return, so the new links are in the file
    // before the caller starts its timer.
    Raw raw(shell::Path_Stock + shell::Nom_Base_Stock);
    raw.exec("BEGIN");
    // Takes the first 2 000 parents in code order below SYN00045000, where the last level starts,
    // so a bought article is never made a parent. The NOT IN leaves out parents that already use
    // the component, which would otherwise hold it twice. Parameters 1 and 3 are both the
    // component's code.
    sqlite3_stmt* s = raw.prepare(QStringLiteral(
        "INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, TLIEN_QTEUNI, TLIEN_NUMORD) "
        "SELECT DISTINCT TLIEN_PERE, '00', ?, '00', 2, 99 FROM TLIEN WHERE TLIEN_PERE < ? "
        "AND TLIEN_PERE NOT IN (SELECT TLIEN_PERE FROM TLIEN WHERE TLIEN_FILS = ?) ORDER BY TLIEN_PERE LIMIT %1").arg(kUsers));
    bindText(s, 1, bought(old));
    bindText(s, 2, articleCode(kArticles - kArticles / kLevels));
    bindText(s, 3, bought(old));
    sqlite3_step(s);
    sqlite3_finalize(s);
    raw.exec("COMMIT");
}

// Adds the links first, untimed, then times the program's own replacement. The two new articles
// and their factors, 2 and 0.5, are the ones replaceRaw uses, so the two times can be compared.
void replaceInWindowCode(ReplacementFigures& fig, int old, int first, const std::optional<QDate>& date) {
    makeUsers(old);
    fig.rssBeforeKb = benchsupport::rssKb();
    QElapsedTimer t;
    t.start();
    const bom::ReplacementResult r =
        bom::replaceComponent(shell::DB_Stock, bought(old), {{bought(first), 2}, {bought(first + 1), 0.5}}, date);
    fig.ms = msSince(t);
    fig.rssAfterKb = benchsupport::rssKb();
    fig.replaced = r.replaced;
}

// The same reads and writes straight from SQLite, in one transaction.
void replaceRaw(ReplacementFigures& fig, int old, int first, const std::optional<QDate>& date) {
    // Done on the stock file, like the program's run, and also before the timer. Preparing the
    // statements, the first read and the finalizing do count in the time.
    makeUsers(old);
    Raw raw(shell::Path_Stock + shell::Nom_Base_Stock);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* read = raw.prepare(QStringLiteral("SELECT TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, TLIEN_NUMORD, "
                                                    "TLIEN_QTEUNI, TLIEN_FinApplic FROM TLIEN WHERE TLIEN_FILS = ?"));
    sqlite3_stmt* below = raw.prepare(QStringLiteral("SELECT DISTINCT TLIEN_PERE, TLIEN_FILS FROM TLIEN WHERE TLIEN_PERE IN (?)"));
    sqlite3_stmt* exists = raw.prepare(QStringLiteral("SELECT 1 FROM TLIEN WHERE TLIEN_PERE = ? AND TLIEN_VARPERE = ? AND "
                                                      "TLIEN_FILS = ? AND TLIEN_VARFILS = '00'"));
    // The two forms number their parameters differently: the link's key starts at 2 in the dated
    // one, after the end date, and at 3 in the other, after the new code and quantity. The binds
    // further down must follow the form chosen.
    sqlite3_stmt* update = raw.prepare(date ? QStringLiteral("UPDATE TLIEN SET TLIEN_FinApplic = ? WHERE TLIEN_PERE = ? AND "
                                                             "TLIEN_VARPERE = ? AND TLIEN_FILS = ? AND TLIEN_VARFILS = ?")
                                            : QStringLiteral("UPDATE TLIEN SET TLIEN_FILS = ?, TLIEN_QTEUNI = ? WHERE TLIEN_PERE = ? "
                                                             "AND TLIEN_VARPERE = ? AND TLIEN_FILS = ? AND TLIEN_VARFILS = ?"));
    // The fixed variant '00' takes no number, so the order number is parameter 4, the quantity 5
    // and the start date 6.
    sqlite3_stmt* insert = raw.prepare(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, "
                                                      "TLIEN_NUMORD, TLIEN_QTEUNI, TLIEN_DebApplic) VALUES (?, ?, ?, '00', ?, ?, ?)"));
    struct Old {
        QString pere, var, fils, varFils;
        int numOrd;
        double qte;
    };
    // All links are read before the first write, because the undated update changes TLIEN_FILS,
    // the very column this query selects on.
    std::vector<Old> olds;
    bindText(read, 1, bought(old));
    while (sqlite3_step(read) == SQLITE_ROW)
        olds.push_back({columnText(read, 0), columnText(read, 1), columnText(read, 2), columnText(read, 3),
                        sqlite3_column_int(read, 4), sqlite3_column_double(read, 5)});
    // The old link ends the day before the new ones start, so they do not overlap: for 2023-03-01
    // it ends on 2023-02-28.
    const QString dayBefore = date ? date->addDays(-1).toString(Qt::ISODate) : QString();
    const QString day = date ? date->toString(Qt::ISODate) : QString();
    raw.exec("BEGIN");
    int replaced = 0, replacedDated = 0;
    for (const Old& o : olds) {
        // Counts the new articles that went into this bill. It decides whether the old row can
        // still be taken over and whether it gets an end date.
        int placed = 0;
        for (int k = 0; k < 2; ++k) {
            const QString code = bought(first + k);
            // A link with quantity 2, as makeUsers writes it, becomes 4 of the first article and 1
            // of the second.
            const double qte = o.qte * (k == 0 ? 2 : 0.5);
            bindText(below, 1, code);  // the walk down from the replacement article
            while (sqlite3_step(below) == SQLITE_ROW) {}
            sqlite3_reset(below);
            bindText(exists, 1, o.pere);
            bindText(exists, 2, o.var);
            bindText(exists, 3, code);
            const bool there = sqlite3_step(exists) == SQLITE_ROW;
            sqlite3_reset(exists);
            // An article already in the bill is not added again, which would give the parent two
            // rows for the same component.
            if (there) continue;
            // Without a date the first article placed takes over the old row and the second gets a
            // row of its own. If the first was skipped, placed is still 0 and the second takes the
            // row. With a date both are inserted, as the old row must stay for the time before.
            if (!date && placed == 0) {
                bindText(update, 1, code);
                sqlite3_bind_double(update, 2, qte);
                bindText(update, 3, o.pere);
                bindText(update, 4, o.var);
                bindText(update, 5, o.fils);
                bindText(update, 6, o.varFils);
                sqlite3_step(update);
                sqlite3_reset(update);
            } else {
                bindText(insert, 1, o.pere);
                bindText(insert, 2, o.var);
                bindText(insert, 3, code);
                sqlite3_bind_int(insert, 4, o.numOrd);
                sqlite3_bind_double(insert, 5, qte);
                if (date) bindText(insert, 6, day); else sqlite3_bind_null(insert, 6);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
            ++placed;
        }
        if (placed > 0) ++replacedDated;
        // The old link is closed only when something follows it; otherwise the bill would lose the
        // component from that date with nothing in its place.
        if (date && placed > 0) {
            bindText(update, 1, dayBefore);
            bindText(update, 2, o.pere);
            bindText(update, 3, o.var);
            bindText(update, 4, o.fils);
            bindText(update, 5, o.varFils);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        ++replaced;
    }
    raw.exec("COMMIT");
    for (sqlite3_stmt* s : {read, below, exists, update, insert}) sqlite3_finalize(s);
    fig.ms = msSince(t);
    fig.replaced = date ? replacedDated : replaced;
}

void Replacement(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm");
    for (auto _ : state) {
        // Each run has its own old component, 0 to 3, and its own pair of new ones, 4 to 11
        // (SYN00049995 down to SYN00049988), so none finds its articles already put into bills by
        // an earlier run.
        replaceInWindowCode(g_withoutDate, 0, 4, std::nullopt);
        replaceInWindowCode(g_dated, 1, 6, QDate(2023, 3, 1));
        replaceRaw(g_rawWithoutDate, 2, 8, std::nullopt);
        replaceRaw(g_rawDated, 3, 10, QDate(2023, 3, 1));
    }
    // Each old article was a component of a few bills already: at least the 2 000 made here.
    if (g_withoutDate.replaced < kUsers || g_dated.replaced < kUsers || g_rawDated.replaced < kUsers)
        state.SkipWithError("a run replaced fewer links than it was given");
    state.counters["replaced"] = g_withoutDate.replaced;
    state.counters["dated_replaced"] = g_dated.replaced;
    state.counters["without_date_ms"] = g_withoutDate.ms;
    state.counters["dated_ms"] = g_dated.ms;
    state.counters["raw_without_date_ms"] = g_rawWithoutDate.ms;
    state.counters["raw_dated_ms"] = g_rawDated.ms;
}

}  // namespace

// One iteration already covers the 200 saves. The window's saves are registered ahead of
// Replacement, which adds thousands of links to the same stock file and does not take them out, so
// the bills are measured as they were made.
BENCHMARK(WindowSaves)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FloorSaves)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Replacement)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.rawCollation = true, .before = [] { benchsupport::FileClock::install(); }}, [] {
        // The number of saves on each side, used to turn the totals into figures per save.
        const double n = double(firm().parents.size());
        // A benchmark left out or skipped leaves its total at zero; both are needed, since the
        // ratios divide by the floor's figures.
        if (g_window.totalMs > 0 && g_floor.totalMs > 0) {
            std::printf(
                "window: %.2f ms a load and save, slowest %.2f ms, slowest on level 8 %.2f ms (target < 50 ms); "
                "memory from save 20 to %d: %+ld kB\n",
                g_window.totalMs / n, g_window.slowestMs, g_window.slowestLevel8Ms, int(n),
                g_window.rssEndKb - g_window.rssAfterWarmKb);
            std::printf("floor: %.2f ms a load and save, slowest %.2f ms, slowest on level 8 %.2f ms; ratio %.2f (target <= 2)\n",
                        g_floor.totalMs / n, g_floor.slowestMs, g_floor.slowestLevel8Ms, g_window.totalMs / g_floor.totalMs);
            std::printf("CPU a save: window %.2f ms, floor %.2f ms (ratio %.2f); sync wait a save: window %.2f ms, floor %.2f ms\n",
                        g_window.cpuMs / n, g_floor.cpuMs / n, g_window.cpuMs / g_floor.cpuMs, g_window.syncWaitMs / n,
                        g_floor.syncWaitMs / n);
            std::printf("written a save: window %.1f writes, %.1f kB; floor %.1f writes, %.1f kB\n", double(g_window.writes) / n,
                        double(g_window.bytesWritten) / n / 1024, double(g_floor.writes) / n,
                        double(g_floor.bytesWritten) / n / 1024);
            std::printf("slowest saves (wall = CPU + sync wait + other file wait + other off CPU), ms:\n");
            // Prints one save split into its parts. The save number counts from 0 and gives the
            // level: save 175 is 1 + 175 / 25 = level 8.
            auto line = [](const char* side, const char* what, const std::pair<int, benchsupport::SaveTimes>& s) {
                const benchsupport::SaveTimes& t = s.second;
                std::printf("  %-6s %-8s save %3d (level %d): %7.2f = %6.2f CPU + %7.2f sync (%d) + %6.2f file + %6.2f other\n",
                            side, what, s.first, kFirstLevel + s.first / kPerLevel, t.wallMs, t.cpuMs, t.syncWaitMs,
                            t.syncs, t.fileWaitMs, t.otherMs());
            };
            for (const auto& [side, fig] : {std::pair{"window", &g_window}, std::pair{"floor", &g_floor}}) {
                for (const auto& s : fig->slowest) line(side, "slowest", s);
                if (fig->slowestLevel8.first >= 0) line(side, "level 8", fig->slowestLevel8);
            }
        }
        // The undated times stand for all four runs, which are made together in one iteration.
        if (g_withoutDate.ms > 0 && g_rawWithoutDate.ms > 0)
            std::printf(
                "replacement in %d bills: without date %.1f ms (raw %.1f ms, ratio %.2f), dated %.1f ms (raw %.1f ms, "
                "ratio %.2f) (target <= 2); memory over a run: %+ld kB, %+ld kB; links replaced %d, dated %d (raw %d)\n",
                kUsers, g_withoutDate.ms, g_rawWithoutDate.ms, g_withoutDate.ms / g_rawWithoutDate.ms, g_dated.ms,
                g_rawDated.ms, g_dated.ms / g_rawDated.ms, g_withoutDate.rssAfterKb - g_withoutDate.rssBeforeKb,
                g_dated.rssAfterKb - g_dated.rssBeforeKb, g_withoutDate.replaced, g_dated.replaced,
                g_rawDated.replaced);
        ui::forms().discardAll();
    });
}
