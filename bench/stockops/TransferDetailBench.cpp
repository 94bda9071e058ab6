// The card's detailed stock and transfer on one article with 1 000 lots,
// 1 000 location rows (site 01, aisle A, positions 1 .. 1000, lot i at
// position i, 10 each) and 100 000 movements, written by the benchmark on a
// small synthetic firm with two sites and lots on:
//  - opening the detailed stock (lots with their newest entry, the location
//    rows, the comparison), as the card's button does, painted;
//  - a transfer of 500 lines (1 from each of the first 500 rows to the place
//    of the last one), from the click of its button to the list rebuilt;
//  - a rename of one place (aisle A to B and back), its movements rewritten,
//    from the grid left to the grid reloaded.
// The floors, in the same run, on a raw SQLite connection: the same reads
// (the lots, the entries' lots and numbers newest first, the newest entry of
// each lot, the location rows and their inventory dates); the same writes
// replayed in one transaction; the same UPDATE statements in one transaction.
// Targets: each at most twice its floor.
#include "MainWindowStart.h"
#include "OwnBoxes.h"
#include "BenchmarkMain.h"
#include "RawSqlite.h"
#include "SuiteFolder.h"
#include "SyntheticFirm.h"
#include "article/FARTI0.h"
#include "platform/db/Workspace.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "platform/ui/TabStrip.h"
#include "shell/Globals.h"
#include "shell/ProgramHooks.h"
#include "stock/Emplacement.h"
#include "stock/G_STOCK.h"
#include "stockops/DetailedStockPanel.h"
#include "stockops/StockPanels.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <unordered_map>

namespace {

// Both the article's number in its code and, plus one, its row in the list. It must stay below the
// 2 000 articles that the firm is made with.
constexpr int kArticle = 1000;  // its row in the list is kArticle + 1
// 100 000 movements over 1 000 lots give 100 to each lot. kLines may not pass half of kLots: the
// raw transfer takes the last kLines lots and the panel the first kLines rows, and beyond half
// they would lower the same places.
constexpr int kLots = 1000, kMovements = 100000, kLines = 500;
constexpr int kOpenings = 10;

// Pads the number with zeros to eight digits, so 1000 gives SYN00001000.
QString articleCode(int i) { return QStringLiteral("SYN%1").arg(i, 8, 10, QLatin1Char('0')); }
const QString kCode = articleCode(kArticle);

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The program started on its own temporary firm, shared by all the benchmarks through firm(), so
// what one of them writes is there for the next. dir is declared first: the constructor needs it
// at once, and it is destroyed last, after the script.
struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    std::unique_ptr<ui::Script> script;
    QString productPath;
    bool ready = false;

    // The order matters: the script exists before the window opens, so that a box shown during the
    // start is recorded and keeps ready false; the opener and the panels are installed before the
    // start too; the path and fill() need the database that the start opens.
    Firm() {
        const QString root = dir.filePath(QStringLiteral("suite"));
        suite::SyntheticSize size;
        size.articles = 2000;
        size.links = 1000;
        size.levels = 2;
        // No movements from the generator: those of the measured article come from fill() alone,
        // so their number is known.
        size.movements = 0;
        suite::createSyntheticFirm(root, size, {.lots = true, .sites = 2});
        script = std::make_unique<ui::Script>();
        shell::setStockTablesOpener([] { return stock::Ouvre_Tables_Stock(); });
        stockops::installStockPanels();
        benchsupport::openMainWindow(root);
        productPath = shell::DB_Stock.path();
        fill();
        ready = stock::RS_TARTI != nullptr && script->shown().empty();
    }

    // The article's lots, places and movements, in one transaction.
    static void fill() {
        // Goes through the program's own connection. One transaction holds the 102 000 or so
        // statements; committed one by one, they would make the setup very long.
        auto& db = shell::DB_Stock;
        db::Transaction tx;
        db.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = ?, TARTI_QTERES = 0, TARTI_GestLots = 1, "
                                  "TARTI_Site = '01', TARTI_ALLEE = 'A', TARTI_POSTE = '1' WHERE TARTI_CODART = ?"),
                   {10.0 * kLots, kCode});
        // Each lot gets 10 in the lot table and 10 at its place, so both add up to the 10 000 set
        // on the article above.
        for (int lot = 1; lot <= kLots; ++lot) {
            db.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES (?, ?, 10)"),
                       {kCode, lot});
            db.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, "
                                      "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES (?, '01', 'A', ?, ?, 10)"),
                       {kCode, QString::number(lot), lot});
        }
        const QDateTime first(QDate(2025, 1, 1), QTime(0, 0));
        for (int k = 0; k < kMovements; ++k) {
            // Lots follow each other in turn, one movement in three is an "S" and the rest are
            // "E". For example k = 1000 is lot 1 again, an "E" dated 270 days after 1 January
            // 2025, with REF30 and CDE21. As 3 does not divide 1 000, every lot gets movements of
            // both kinds.
            const int lot = 1 + k % kLots;
            db.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, "
                                      "TMVTS_IMP1, TMVTS_IMP2, TMVTS_LOT, TMVTS_site1, TMVTS_MAG1) "
                                      "VALUES (?, ?, ?, 1, 2.5, ?, ?, ?, '01', ?)"),
                       {kCode, k % 3 == 2 ? QStringLiteral("S") : QStringLiteral("E"), first.addDays(k % 365),
                        QStringLiteral("REF%1").arg(k % 97), QStringLiteral("CDE%1").arg(k % 89), lot,
                        stock::Code_Emplacement(QStringLiteral("A"), QString::number(lot))});
        }
        tx.commit();
    }
};

// Built at the first call, which comes from a benchmark, and not while the program's globals are
// being set up. It lives until the process exits.
Firm& firm() {
    static Firm f;
    return f;
}

// Brings the card to the same state before each panel benchmark: the article chosen in the list on
// the first tab, then the second tab and the fifth of its details. The last DoEvents lets pending
// events run here, outside the measured time.
article::FARTI0& cardOnArticle() {
    auto& card = ui::form<article::FARTI0>();
    if (!card.isVisible()) {
        card.show();
        ui::DoEvents();
    }
    card.onglets()->setTab(0);
    card.list()->setActiveCell(1, kArticle + 1);
    card.onglets()->setTab(1);
    card.details()->setTab(4);
    ui::DoEvents();
    return card;
}

// The times of each side, for the ratios printed at the end.
struct Side {
    const char* key;  // its iterations' times, kept under this name (Summary.h)
    // Gives the same time twice: in seconds to the benchmark library, which expects that unit for
    // manual times, and in milliseconds to the summary.
    void add(benchmark::State& state, double ms) const {
        state.SetIterationTime(ms / 1000);
        benchsupport::addSample(key, ms);
    }
};

// The key is what ties a sample to its line in the summary, so each side needs its own; two sides
// with one key would mix their times.
const Side g_rawOpen{"raw open"}, g_panelOpen{"panel open"}, g_rawTransfer{"raw transfer"},
    g_panelTransfer{"panel transfer"}, g_rawRename{"raw rename"}, g_panelRename{"panel rename"};

// Its first call builds the firm, before any timed loop. When it returns true the caller must
// return at once, without entering its loop.
bool skipIfNotReady(benchmark::State& state) {
    if (firm().ready) return false;
    state.SkipWithError("the program did not start on the firm");
    return true;
}

// ---- Opening the detailed stock -------------------------------------------------------------

// Reads every column of every row of a prepared statement; returns the rows.
long long readAll(sqlite3_stmt* s) {
    long long rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        // Asking for the text makes SQLite decode each value, so the floor pays for reading the
        // columns and not only for stepping over the rows. The bindings outlive the reset.
        for (int c = 0; c < sqlite3_column_count(s); ++c) (void)sqlite3_column_text(s, c);
        ++rows;
    }
    sqlite3_reset(s);
    return rows;
}

void RawDetailReads(benchmark::State& state) {
    if (skipIfNotReady(state)) return;
    // A second connection on the same file as the program's, so it sees what the program has
    // committed, and a write here needs the program to have no write transaction open.
    benchsupport::Raw raw(firm().productPath);
    sqlite3_stmt* lots =
        raw.prepare("SELECT TARTIS_LOT, TARTIS_QTE FROM TARTIS WHERE TARTIS_CODART = ? ORDER BY TARTIS_LOT");
    sqlite3_stmt* entries = raw.prepare("SELECT TMVTS_LOT, TMVTS_NUM FROM TMVTS WHERE TMVTS_CODART = ? AND "
                                        "TMVTS_CODMVT = 'E' ORDER BY TMVTS_DATE DESC, TMVTS_NUM DESC");
    sqlite3_stmt* places[] = {
        raw.prepare("SELECT rowid, TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE "
                    "FROM TARTI_LOC WHERE TARTI_LOC_Codart = ? ORDER BY TARTI_LOC_Site, rowid"),
        raw.prepare("SELECT rowid, TARTI_LOC_DatDernInv FROM TARTI_LOC WHERE TARTI_LOC_Codart = ? "
                    "AND TARTI_LOC_DatDernInv IS NOT NULL"),
    };
    // Builds a list of exactly 500 marks, the size of the rounds in the loop below. With a fixed
    // size one prepared statement serves every round; the three places that use 500 must change
    // together.
    QByteArray marks = "?";
    for (int i = 1; i < 500; ++i) marks += ", ?";
    sqlite3_stmt* newest = raw.prepare(
        "SELECT TMVTS_NUM, TMVTS_IMP1, TMVTS_IMP2, TMVTS_DATE FROM TMVTS WHERE TMVTS_NUM IN (" + marks + ")");
    long long rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // One read transaction around all the statements, so that they see the same state of the
        // file and the read lock is taken once.
        raw.exec("BEGIN");
        // The lots, then the newest entry of each among the entries newest first.
        benchsupport::bindText(lots, 1, kCode);
        // Maps each lot to whether its newest entry has been found yet.
        std::unordered_map<int, bool> seen;
        while (sqlite3_step(lots) == SQLITE_ROW) {
            seen.emplace(sqlite3_column_int(lots, 0), false);
            (void)sqlite3_column_double(lots, 1);
            ++rows;
        }
        sqlite3_reset(lots);
        std::vector<qint64> numbers;
        benchsupport::bindText(entries, 1, kCode);
        while (sqlite3_step(entries) == SQLITE_ROW) {
            ++rows;
            const auto it = seen.find(sqlite3_column_int(entries, 0));
            // Entries come newest first, so the first one met for a lot is its newest and later
            // ones are passed over, as are entries of a lot without a row in TARTIS. Lot 1 has
            // entries from k = 0 and k = 73000 on the same day; there the movement number decides.
            if (it == seen.end() || it->second) continue;
            it->second = true;
            numbers.push_back(sqlite3_column_int64(entries, 1));
        }
        sqlite3_reset(entries);
        // 1 000 numbers take two rounds of 500. A short last round is filled up with -1: with 1
        // 200 numbers the third would bind 200 and 300 times -1. Without the filling, the
        // statement would keep the numbers of the round before and read those movements again.
        for (size_t from = 0; from < numbers.size(); from += 500) {
            int i = 1;
            for (size_t k = from; k < from + 500; ++k)
                sqlite3_bind_int64(newest, i++, k < numbers.size() ? numbers[k] : -1);
            rows += readAll(newest);
        }
        for (sqlite3_stmt* s : places) {
            benchsupport::bindText(s, 1, kCode);
            rows += readAll(s);
        }
        raw.exec("COMMIT");
        g_rawOpen.add(state, msSince(t));
    }
    // Finalized before raw goes out of scope, since a connection cannot be fully closed while it
    // still has live statements.
    for (sqlite3_stmt* s : {lots, entries, places[0], places[1], newest}) sqlite3_finalize(s);
    state.counters["rows"] = double(rows) / double(state.iterations());
}

void PanelDetailOpen(benchmark::State& state) {
    if (skipIfNotReady(state)) return;
    article::FARTI0& card = cardOnArticle();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        card.click(QStringLiteral("Cmd_DetStk"));
        g_panelOpen.add(state, msSince(t));
        // Closing comes after the time is taken, so it is not counted, and the next click opens
        // the panel anew.
        card.click(QStringLiteral("Cmd_Fermer_DetailLoc"));
    }
    // Counts on the rows as fill() wrote them, so this benchmark has to run before the transfers,
    // which add location rows.
    if (card.control<ui::Grid>(QStringLiteral("DBG_DetLots"))->maxRows() != kLots ||
        card.control<ui::Grid>(QStringLiteral("DBG_DetailLOC"))->maxRows() != kLots)
        state.SkipWithError("the grids do not show every lot and place");
    if (!firm().script->shown().empty())
        state.SkipWithError(benchsupport::refusal("a message box was shown", *firm().script).c_str());
}

// ---- A transfer of 500 lines ------------------------------------------------------------------

// Lines 501 .. 1000 moved by 1 to aisle Z, position 9: the origin rows
// lowered, the destination rows made the first time and raised after, one
// "D" row each; as the transfer writes them.
void RawTransferWrites(benchmark::State& state) {
    if (skipIfNotReady(state)) return;
    benchsupport::Raw raw(firm().productPath);
    // The rowids lowered and raised, index for index: origins[i] and targets[i] belong to lot 501
    // + i. origins is read before the loop so that the search is not timed; targets is filled by
    // the first iteration.
    std::vector<qint64> origins, targets;
    {
        // The order by lot is what makes origins[i] match the lot computed in the loop. The aisle
        // keeps out rows of the same lots at Z/9, the destination.
        sqlite3_stmt* s = raw.prepare("SELECT rowid FROM TARTI_LOC WHERE TARTI_LOC_Codart = ? AND TARTI_LOC_lot > ? "
                                      "AND TARTI_LOC_Allee = 'A' ORDER BY TARTI_LOC_lot LIMIT ?");
        benchsupport::bindText(s, 1, kCode);
        sqlite3_bind_int(s, 2, kLots - kLines);
        sqlite3_bind_int(s, 3, kLines);
        while (sqlite3_step(s) == SQLITE_ROW) origins.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_stmt* add = raw.prepare("UPDATE TARTI_LOC SET TARTI_LOC_QTE = TARTI_LOC_QTE + ? WHERE rowid = ?");
    sqlite3_stmt* insertPlace = raw.prepare(
        "INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, TARTI_LOC_lot, "
        "TARTI_LOC_QTE) VALUES (?, '01', 'Z', '9', ?, ?)");
    sqlite3_stmt* insertMovement = raw.prepare(
        "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_MAG1, TMVTS_MAG2, TMVTS_site1, "
        "TMVTS_LOT, TMVTS_Site2, TMVTS_Nature, TMVTS_IMP1, TMVTS_IMP2, TMVTS_PU) "
        "VALUES (?, 'D', ?, ?, ?, ?, '01', ?, '01', '', '', '', ?)");
    // Today at midnight, as ISO text with a time part of 00:00:00.
    const QString today = QDateTime(QDate::currentDate(), QTime(0, 0)).toString(Qt::ISODate);
    const QString mag2 = stock::Code_Emplacement(QStringLiteral("Z"), QStringLiteral("9"));
    // The reset is needed before the next binding: SQLite refuses to bind to a statement that has
    // been stepped and not reset.
    auto run = [](sqlite3_stmt* s) {
        sqlite3_step(s);
        sqlite3_reset(s);
    };
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Takes the write lock at the start, and not at the first UPDATE.
        raw.exec("BEGIN IMMEDIATE");
        for (int i = 0; i < kLines; ++i) {
            // With 1 000 lots and 500 lines, i = 0 is lot 501 and i = 499 is lot 1000.
            const int lot = kLots - kLines + 1 + i;
            sqlite3_bind_double(add, 1, -1);
            sqlite3_bind_int64(add, 2, origins[size_t(i)]);
            run(add);
            // True through the whole first iteration, as each line adds one rowid, and false from
            // then on. After three iterations each origin has gone from 10 to 7 and each
            // destination row holds 3.
            if (targets.size() < size_t(kLines)) {
                benchsupport::bindText(insertPlace, 1, kCode);
                sqlite3_bind_int(insertPlace, 2, lot);
                sqlite3_bind_double(insertPlace, 3, 1);
                run(insertPlace);
                // Must be read before the movement is inserted, which would replace the last rowid
                // of the connection.
                targets.push_back(sqlite3_last_insert_rowid(raw.h));
            } else {
                sqlite3_bind_double(add, 1, 1);
                sqlite3_bind_int64(add, 2, targets[size_t(i)]);
                run(add);
            }
            benchsupport::bindText(insertMovement, 1, kCode);
            benchsupport::bindText(insertMovement, 2, today);
            sqlite3_bind_double(insertMovement, 3, 1);
            benchsupport::bindText(insertMovement, 4, stock::Code_Emplacement(QStringLiteral("A"), QString::number(lot)));
            benchsupport::bindText(insertMovement, 5, mag2);
            sqlite3_bind_int(insertMovement, 6, lot);
            sqlite3_bind_double(insertMovement, 7, 2.5);
            run(insertMovement);
        }
        raw.exec("COMMIT");
        g_rawTransfer.add(state, msSince(t));
    }
    for (sqlite3_stmt* s : {add, insertPlace, insertMovement}) sqlite3_finalize(s);
}

// Lines 1 .. 500 moved by 1 to the place of the last row, as typed in the panel.
void PanelTransfer(benchmark::State& state) {
    if (skipIfNotReady(state)) return;
    article::FARTI0& card = cardOnArticle();
    auto* list = card.control<ui::Grid>(QStringLiteral("DBG_Depl_Orig"));
    auto* sites = card.control<QComboBox>(QStringLiteral("DBC_SiteCible"));
    // The "D" rows already there, such as those of the raw transfer, are counted first so that the
    // check at the end sees only those written by the panel.
    const double before = shell::DB_Stock
                              .scalar(QStringLiteral("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_CODMVT = 'D'"))
                              .num();
    for (auto _ : state) {
        card.click(QStringLiteral("Cmd_Deplacement"));
        // Column 6 takes the quantity to move. This and the destination are filled in before the
        // timer starts, so only the transfer itself is measured.
        for (int row = 1; row <= kLines; ++row) list->setValue(6, row, 1.0);
        sites->setCurrentIndex(sites->findData(QStringLiteral("01")));
        card.control<QLineEdit>(QStringLiteral("CTX_AlleeCible"))->setText(QStringLiteral("A"));
        card.control<QLineEdit>(QStringLiteral("CTX_PosteCible"))->setText(QString::number(kLots));
        QElapsedTimer t;
        t.start();
        card.click(QStringLiteral("Cmd_Depl_OK"));
        ui::DoEvents();
        g_panelTransfer.add(state, msSince(t));
        card.click(QStringLiteral("Cmd_Fermer_Depl"));
    }
    const double written = shell::DB_Stock
                               .scalar(QStringLiteral("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_CODMVT = 'D'"))
                               .num() -
                           before;
    // One "D" row is expected for each line of each iteration: 3 iterations of 500 lines must add
    // 1 500.
    if (written != double(kLines) * double(state.iterations())) state.SkipWithError("not every line was moved");
    if (!firm().script->shown().empty())
        state.SkipWithError(benchsupport::refusal("a message box was shown", *firm().script).c_str());
}

// ---- A rename ---------------------------------------------------------------------------------

// Place A/2 renamed B/2 and back: its movements of site 01, lot 2, and its row.
void RawRenameUpdate(benchmark::State& state) {
    if (skipIfNotReady(state)) return;
    benchsupport::Raw raw(firm().productPath);
    qint64 rowid = 0;
    {
        // The position is part of the search because lot 2 can also have a row at position 1000,
        // where the panel transfer sends it. Without a match rowid stays 0.
        sqlite3_stmt* s = raw.prepare("SELECT rowid FROM TARTI_LOC WHERE TARTI_LOC_Codart = ? AND TARTI_LOC_lot = 2 "
                                      "AND TARTI_LOC_Poste = '2'");
        benchsupport::bindText(s, 1, kCode);
        if (sqlite3_step(s) == SQLITE_ROW) rowid = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_stmt* movements = raw.prepare(
        "UPDATE TMVTS SET TMVTS_MAG1 = ? WHERE TMVTS_CODART = ? AND TMVTS_MAG1 = ? AND COALESCE(TMVTS_Site1, '') = ? "
        "AND TMVTS_LOT = ?");
    sqlite3_stmt* place = raw.prepare("UPDATE TARTI_LOC SET TARTI_LOC_Allee = ?, TARTI_LOC_Poste = ? WHERE rowid = ?");
    int n = 0;
    long long changed = 0;
    for (auto _ : state) {
        // Even turns go from A to B and odd ones back, so each iteration finds the rows under the
        // name that the one before left. An even number of iterations ends on A.
        const QString from = n % 2 ? QStringLiteral("B") : QStringLiteral("A");
        const QString to = n % 2 ? QStringLiteral("A") : QStringLiteral("B");
        ++n;
        QElapsedTimer t;
        t.start();
        raw.exec("BEGIN IMMEDIATE");
        benchsupport::bindText(movements, 1, stock::Code_Emplacement(to, QStringLiteral("2")));
        benchsupport::bindText(movements, 2, kCode);
        benchsupport::bindText(movements, 3, stock::Code_Emplacement(from, QStringLiteral("2")));
        benchsupport::bindText(movements, 4, QStringLiteral("01"));
        sqlite3_bind_int(movements, 5, 2);
        sqlite3_step(movements);
        sqlite3_reset(movements);
        // Read right after the movements' UPDATE: sqlite3_changes tells only of the latest
        // statement, and the place's UPDATE below would replace the count.
        changed += sqlite3_changes(raw.h);
        benchsupport::bindText(place, 1, to);
        benchsupport::bindText(place, 2, QStringLiteral("2"));
        sqlite3_bind_int64(place, 3, rowid);
        sqlite3_step(place);
        sqlite3_reset(place);
        raw.exec("COMMIT");
        g_rawRename.add(state, msSince(t));
    }
    sqlite3_finalize(movements);
    sqlite3_finalize(place);
    state.counters["movements"] = double(changed) / double(state.iterations());
}

// Place A/1 renamed B/1 and back in the location grid, the grid then left.
void PanelRename(benchmark::State& state) {
    if (skipIfNotReady(state)) return;
    article::FARTI0& card = cardOnArticle();
    auto* panel = card.findChild<stockops::DetailedStockPanel*>();
    auto* grid = card.control<ui::Grid>(QStringLiteral("DBG_DetailLOC"));
    // Opened once, outside the timing; the grid stays open through all the renames.
    card.click(QStringLiteral("Cmd_DetStk"));
    int n = 0;
    for (auto _ : state) {
        // Column 2 of row 1 is the aisle. The first turn has n = 0 and writes B, the next writes
        // A.
        grid->setText(2, 1, n++ % 2 ? QStringLiteral("A") : QStringLiteral("B"));
        // The answer is laid ready before the grid is left, because the rename asks for
        // confirmation in a message box.
        firm().script->answer(ui::vbYes);
        QElapsedTimer t;
        t.start();
        // Calls the grid's focus handler directly, so the measure does not depend on which window
        // has the focus.
        panel->DBG_DetailLOC_LostFocus();
        ui::DoEvents();
        g_panelRename.add(state, msSince(t));
    }
    card.click(QStringLiteral("Cmd_Fermer_DetailLoc"));
    // Compares with the full stored code of place B/1, its padding spaces included.
    const double renamed = shell::DB_Stock
                               .scalar(QStringLiteral("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_CODART = ? AND "
                                                      "TMVTS_MAG1 = 'B  1  '"),
                                       {kCode})
                               .num();
    // After an odd number of renames the place is B and movements must carry its code; after an
    // even number, as with 10, none may be left with it.
    if ((n % 2 == 1) != (renamed > 0)) state.SkipWithError("the movements were not rewritten");
    // Exactly one box per rename. These boxes stay in the script's record, so the benchmarks that
    // require it to be empty have to run before this one.
    if (firm().script->shown().size() != size_t(n)) state.SkipWithError("an unexpected message box was shown");
}

}  // namespace

// The order of these lines is the order of the runs, and it matters, as they share one database.
// The iterations are fixed so that the library does not call a function several times to find a
// count, which would repeat its writes. Manual time makes it report what Side::add passes.
BENCHMARK(RawDetailReads)->Unit(benchmark::kMillisecond)->Iterations(kOpenings)->UseManualTime();
BENCHMARK(PanelDetailOpen)->Unit(benchmark::kMillisecond)->Iterations(kOpenings)->UseManualTime();
// Each iteration takes 1 from places that hold 10, so the count has to stay within that stock.
BENCHMARK(RawTransferWrites)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(PanelTransfer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
// An even count, so that place A/2 has its first name again when the panel's rename starts.
BENCHMARK(RawRenameUpdate)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(PanelRename)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.rawCollation = true}, [] {
        benchsupport::printSummaryHead("detailed stock, transfer, rename: panel / raw (medians, in ms)");
        // Takes the sides and not their keys, so a line cannot name a sample that no benchmark
        // fills in.
        auto ratio = [](const char* what, const Side& panel, const Side& raw) {
            benchsupport::printMedianRatio(what, panel.key, raw.key);
        };
        ratio("opening the detailed stock", g_panelOpen, g_rawOpen);
        ratio("transfer of 500 lines", g_panelTransfer, g_rawTransfer);
        ratio("rename", g_panelRename, g_rawRename);
        // The forms go while the application and the firm still exist; the firm, a static, is
        // destroyed only after main returns.
        ui::forms().discardAll();
    });
}
