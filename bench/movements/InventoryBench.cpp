// The inventory on the synthetic firm (50 000 articles, 1 000 000 movements
// over a year), a third of whose articles are given location rows or lots,
// inventory date six months back:
//  - the counting sheet built, against the same sheet made by plain SQL
//    (the later movements summed once by group, then joined);
//  - the validation of every line counted with a difference, against the
//    same writes replayed in raw SQL, one transaction;
//  - the import of a 50 000-row workbook, against reading it and updating
//    the sheet in raw SQL.
//  - the labels of every article in supplier order, against the same
//    INSERT ... SELECT written by hand.
// Target: each at most twice its raw counterpart, memory flat across them.
#include "../support/BenchmarkMain.h"
#include "SyntheticFirm.h"
#include "Rss.h"
#include "movements/ArticleLabels.h"
#include "movements/CountingSheet.h"
#include "movements/InventoryImport.h"
#include "movements/InventoryValidation.h"
#include "movements/MovementsTables.h"
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"
#include "platform/sheet/SheetReader.h"
#include "platform/sheet/SheetWriter.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "services/ProgramFolder.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "stock/Emplacement.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

// Times four inventory operations of the program against hand-written SQL doing the same work on
// the same databases. The first call of firm() builds the data on disk and opens the stock and
// local databases in the shell globals, which the program's code and its raw counterparts then
// share. Samples go to benchsupport under a text key, memory readings into g_rss under the same
// key, and main pairs the keys into ratios at the end. The benchmarks run in registration order
// and leave their writes behind, so that order is part of the measurement.
const QDate kToday(2025, 12, 31);
// QDate clamps to the month's last day: 2025-12-31 less six months is 2025-06-30. Movements from
// 2025-07-01 on therefore count as later ones.
const QDate kInventory = kToday.addMonths(-6);
const QString kProductAlias = QStringLiteral("P");

// Filled once by each benchmark after its loop and read by main. Reading a key whose benchmark did
// not run gives 0, as the map creates the entry.
std::map<std::string, long> g_rss;

// Taken on the steady clock, so that a change of the system time during a run cannot distort a
// sample.
double seconds(const std::chrono::steady_clock::time_point& t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Making one has effects beyond its members: it sets the shell's paths, databases and parameters.
// The folder belongs to dir, which removes it with everything in it when the Firm is destroyed, so
// the databases and the workbook last as long as the object.
struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    QString product, local, workbook;
    long long articles = 0;

    Firm() {
        suite::SyntheticSize size;
        size.links = size.articles;
        size.levels = 2;
        suite::SuiteOptions options;
        options.today = kToday;
        const QString root = dir.filePath(QStringLiteral("suite"));
        const suite::SyntheticReport made = suite::createSyntheticFirm(root, size, options);
        std::printf("synthetic firm: %lld articles, %lld movements\n", made.articles, made.movements);
        product = root + QStringLiteral("/DONNEES/NOLURANK.MDB");
        shell::Path_Stock = root + QStringLiteral("/DONNEES/");
        shell::Nom_Base_Stock = QStringLiteral("NOLURANK.MDB");
        shell::DB_Stock = db::Database::open(product);
        local = dir.filePath(QStringLiteral("BDLOC.MDB"));
        shell::DB_Local = db::Database::create(local);
        // Only the two work tables used here are created in the fresh local database: TMP_SAIINV
        // for the counting sheet and TMP_INVENT for the labels.
        for (const db::TableDef& t : movements::productTables())
            if (t.name == QLatin1String("TMP_SAIINV") || t.name == QLatin1String("TMP_INVENT"))
                shell::DB_Local.createTable(t);
        // These settings must be in place before the first benchmark. RawValidationWrites also
        // reads Par_LIBIMPINV1, as the label of the movements it inserts.
        shell::ParamG.Par_GestLots = true;
        shell::ParamG.Par_NBRDEC = 3;
        shell::ParamG.Par_LIBIMPINV1 = QStringLiteral("INVENTAIRE");

        // A third of the articles: two location rows for one, two lots for the next.
        db::Database& p = shell::DB_Stock;
        // Read whole and sorted by code, so that index i names the same article in the seeding
        // below and in the workbook further down, and the updates do not disturb a running query.
        const auto rows = p.rows(QStringLiteral("SELECT TARTI_CODART, TARTI_QTEDISP + TARTI_QTERES FROM TARTI ORDER BY 1"));
        articles = static_cast<long long>(rows.size());
        db::Transaction tx;
        // Remainder 1 gives an article two location rows, remainder 4 two lots, and the other four
        // leave it as made. Indexes 1 and 7 get locations, 4 and 10 get lots, which makes two
        // articles in six.
        for (size_t i = 0; i < rows.size(); ++i) {
            const db::Value& code = rows[i][0];
            // Half of available plus reserved stock goes to each of the two rows, so that they add
            // up to the article's total: 30 becomes 15 and 15.
            const double half = rows[i][1].num() / 2;
            if (i % 6 == 1) {
                for (int k = 0; k < 2; ++k)
                    p.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, "
                                             "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES (?, '', ?, ?, 0, ?)"),
                              {code, QStringLiteral("A%1").arg(k), QStringLiteral("P%1").arg(i % 50), half});
            } else if (i % 6 == 4) {
                p.execute(QStringLiteral("UPDATE TARTI SET TARTI_GestLots = 1 WHERE TARTI_CODART = ?"), {code});
                for (int k = 0; k < 2; ++k)
                    p.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES (?, ?, ?)"),
                              {code, k, half});
            }
        }
        // Later movements of the location rows' places, so that their sums have work.
        p.execute(QStringLiteral("UPDATE TMVTS SET TMVTS_site1 = '', TMVTS_MAG1 = ? WHERE TMVTS_NUM % 4 = 0"),
                  {stock::Code_Emplacement(QStringLiteral("A0"), QStringLiteral("P1"))});
        tx.commit();

        // A workbook of 50 000 rows: every article with a count.
        workbook = dir.filePath(QStringLiteral("Artilst0_Inventaire.xlsx"));
        std::vector<std::vector<QVariant>> sheet{{QStringLiteral("Code"), QStringLiteral("QTEINV")}};
        // Counts run from 0 to 96 and start again: the article at index 100 gets 3. The heading is
        // row 0 of the sheet, hence the start at row 1 in RawImport.
        for (size_t i = 0; i < rows.size(); ++i) sheet.push_back({rows[i][0].str(), double(i % 97)});
        sheet::writeXlsx(workbook, QStringLiteral("Feuille1"), sheet);
        // The import is called without a path, so the program folder is pointed at the folder
        // where the workbook was just written.
        services::setProgramFolder(dir.path());
    }
};

// The firm is made at the first call and kept until the program ends. Benchmarks call this ahead
// of their clock where they may be the first to need it; later calls only return the reference.
Firm& firm() {
    static Firm f;
    return f;
}

// Reported as a counter by both sheet benchmarks, so that a difference in the number of lines
// built shows up next to the times.
long long sheetLines() { return shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM TMP_SAIINV")).num(); }

// Each iteration rebuilds the sheet for the same date and choices, so the samples are repeats of
// one job. The memory reading comes after the loop and covers all iterations.
void SheetBuild(benchmark::State& state) {
    firm();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        movements::buildCountingSheet({kInventory, QString(), QString(), false});
        benchsupport::addSample("build", seconds(t0));
    }
    g_rss["build"] = benchsupport::rssKb();
    state.counters["lines"] = double(sheetLines());
}

// The same sheet: the later movements summed once per group, then joined.
void PlainSqlSheet(benchmark::State& state) {
    db::Database& local = shell::DB_Local;
    const QString cols = QStringLiteral("Codart, libart, codfourn, UNITE, Allee, Poste, LOT, QTEOLD, MultiEmpl, User1, User2");
    const QString art = QStringLiteral("A.TARTI_CODART, A.TARTI_LIBART, A.TARTI_FOURN, A.TARTI_UNST_LIB, ");
    const QString users = QStringLiteral("IFNULL(A.TARTI_USER1, ''), IFNULL(A.TARTI_USER2, '')");
    // Leaves out what was already inventoried on or after the date: with 2025-06-30 bound, a row
    // dated 2025-06-30 is dropped, one dated 2025-06-29 or never inventoried stays. The column
    // name is put in by arg(), while ?1 stays for the binding.
    const QString keep = QStringLiteral("(%1 IS NULL OR %1 < ?1)");
    // Articles with location rows are listed by location only. The second and third inserts both
    // carry this test, so that such an article is not listed again by lot or as a whole.
    const QString noLoc = QStringLiteral("NOT EXISTS (SELECT 1 FROM P.TARTI_LOC X WHERE X.TARTI_LOC_Codart = A.TARTI_CODART)");
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Attaching and detaching are inside the timed part. The transaction has its own block
        // because SQLite refuses to detach a database while a transaction is open.
        local.attach(firm().product, kProductAlias);
        {
            db::Transaction tx;
            local.execute(QStringLiteral("DELETE FROM main.TMP_SAIINV"));
            // The temp table outlives the iteration on this connection, so the second one would
            // fail at CREATE without this drop.
            local.execute(QStringLiteral("DROP TABLE IF EXISTS temp.LATER"));
            // Starts the day after the inventory date. A place is split into its first and last
            // three characters, trimmed: 'A0 P1 ' gives 'A0' and 'P1'. GROUP BY 1 to 9 names the
            // nine columns before the sum, so movements that differ only in date or price fall
            // into one row.
            local.execute(QStringLiteral(
                              "CREATE TEMP TABLE LATER AS SELECT TMVTS_CODART AS c, TMVTS_LOT AS l, TMVTS_CODMVT AS k, "
                              "TMVTS_site1 AS s1, trim(substr(IFNULL(TMVTS_MAG1, ''), 1, 3)) AS a1, "
                              "trim(substr(IFNULL(TMVTS_MAG1, ''), -3)) AS p1, TMVTS_Site2 AS s2, "
                              "trim(substr(IFNULL(TMVTS_MAG2, ''), 1, 3)) AS a2, trim(substr(IFNULL(TMVTS_MAG2, ''), -3)) AS p2, "
                              "SUM(TMVTS_QTE) AS q FROM P.TMVTS WHERE TMVTS_DATE >= ?2 GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9"),
                          {db::Value(kInventory), db::Value(kInventory.addDays(1))});
            // The subqueries below look up LATER once for every line they produce; without the
            // index each of them would scan the whole table.
            local.execute(QStringLiteral("CREATE INDEX temp.LATER_C ON LATER (c)"));
            // Net effect of the later movements: entries add, exits take away, other codes count
            // nothing. The inserts subtract it from today's stock to get back to the date: stock
            // 10 with 4 entered and 1 gone out since gives 10 - (4 - 1) = 7.
            const QString es = QStringLiteral("CASE M.k WHEN 'E' THEN M.q WHEN 'S' THEN -M.q ELSE 0 END");
            // Kind 1, one line per location row. Code D moves stock between two places, so it
            // counts against the first and for the second: after a later move of 4 from A0 to A1,
            // the sum is -4 for A0 and +4 for A1, and subtracting gives A0 its 4 back and takes
            // them from A1.
            local.execute(
                QStringLiteral("INSERT INTO main.TMP_SAIINV (%1) SELECT %2 IFNULL(L.TARTI_LOC_Allee, ''), "
                               "IFNULL(L.TARTI_LOC_Poste, ''), L.TARTI_LOC_lot, L.TARTI_LOC_QTE - IFNULL((SELECT SUM("
                               "CASE WHEN M.k IN ('E', 'S') AND M.s1 = '' AND M.a1 = L.TARTI_LOC_Allee AND M.p1 = L.TARTI_LOC_Poste THEN %3 "
                               "WHEN M.k = 'D' AND M.s1 = '' AND M.a1 = L.TARTI_LOC_Allee AND M.p1 = L.TARTI_LOC_Poste THEN -M.q "
                               "WHEN M.k = 'D' AND M.s2 = '' AND M.a2 = L.TARTI_LOC_Allee AND M.p2 = L.TARTI_LOC_Poste THEN M.q "
                               "ELSE 0 END) FROM temp.LATER M WHERE M.c = A.TARTI_CODART AND M.l = L.TARTI_LOC_lot), 0), 1, %4 "
                               "FROM P.TARTI A JOIN P.TARTI_LOC L ON L.TARTI_LOC_Codart = A.TARTI_CODART WHERE %5")
                    .arg(cols, art, es, users, keep.arg(QStringLiteral("L.TARTI_LOC_DatDernInv"))),
                {db::Value(kInventory)});
            // Kind 2, one line per lot numbered 0 or more, for articles without location rows. The
            // lot's movements are summed whatever their place, and code D counts nothing, since a
            // move between places leaves the lot's quantity as it was.
            local.execute(QStringLiteral("INSERT INTO main.TMP_SAIINV (%1) SELECT %2 IFNULL(A.TARTI_ALLEE, ''), "
                                         "IFNULL(A.TARTI_POSTE, ''), S.TARTIS_LOT, S.TARTIS_QTE - IFNULL((SELECT SUM(%3) FROM "
                                         "temp.LATER M WHERE M.c = A.TARTI_CODART AND M.l = S.TARTIS_LOT), 0), 2, %4 "
                                         "FROM P.TARTI A JOIN P.TARTIS S ON S.TARTIS_CODART = A.TARTI_CODART "
                                         "WHERE S.TARTIS_LOT >= 0 AND %5 AND %6")
                              .arg(cols, art, es, users, noLoc, keep.arg(QStringLiteral("A.TARTI_DatDernInv"))),
                          {db::Value(kInventory)});
            // Kind 0, one line for an article with neither location rows nor such lots. Its
            // movements are summed over all lots. The conditions of the three inserts exclude one
            // another, so an article enters the sheet by just one of them.
            local.execute(QStringLiteral("INSERT INTO main.TMP_SAIINV (%1) SELECT %2 IFNULL(A.TARTI_ALLEE, ''), "
                                         "IFNULL(A.TARTI_POSTE, ''), 0, A.TARTI_QTEDISP + A.TARTI_QTERES - IFNULL((SELECT "
                                         "SUM(%3) FROM temp.LATER M WHERE M.c = A.TARTI_CODART), 0), 0, %4 FROM P.TARTI A "
                                         "WHERE %5 AND NOT EXISTS (SELECT 1 FROM P.TARTIS S WHERE S.TARTIS_CODART = "
                                         "A.TARTI_CODART AND S.TARTIS_LOT >= 0) AND %6")
                              .arg(cols, art, es, users, noLoc, keep.arg(QStringLiteral("A.TARTI_DatDernInv"))),
                          {db::Value(kInventory)});
            tx.commit();
        }
        local.detach(kProductAlias);
        benchsupport::addSample("plain", seconds(t0));
    }
    g_rss["plain"] = benchsupport::rssKb();
    state.counters["lines"] = double(sheetLines());
}

// Every line counted one more than its book quantity.
void countEveryLine() {
    movements::buildCountingSheet({kInventory, QString(), QString(), true});
    shell::DB_Local.execute(QStringLiteral("UPDATE TMP_SAIINV SET QTENEW = QTEOLD + 1"));
}

// The sheet is rebuilt and counted before each run, because a validation changes the stock and
// inventory dates the sheet was built from. That preparation stays out of both clocks: the
// library's is paused, and t0 is taken after the answers are queued.
void Validation(benchmark::State& state) {
    firm();
    for (auto _ : state) {
        state.PauseTiming();
        countEveryLine();
        state.ResumeTiming();
        ui::Script script;
        script.answer(ui::vbYes).answer(ui::vbYes);
        const auto t0 = std::chrono::steady_clock::now();
        const movements::ValidationResult r = movements::validateCountingSheet(kInventory, QString());
        benchsupport::addSample("validate", seconds(t0));
        if (r != movements::ValidationResult::Done) state.SkipWithError("validation not done");
    }
    g_rss["validate"] = benchsupport::rssKb();
    state.counters["lines"] = double(sheetLines());
}

// The same writes, line by line, in one transaction.
void RawValidationWrites(benchmark::State& state) {
    db::Database& p = shell::DB_Stock;
    for (auto _ : state) {
        state.PauseTiming();
        countEveryLine();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const auto lines = shell::DB_Local.rows(QStringLiteral(
            "SELECT Codart, Allee, Poste, LOT, MultiEmpl, QTEOLD, QTENEW FROM TMP_SAIINV ORDER BY Codart, rowid"));
        const db::Value day(kInventory);
        db::Transaction tx;
        for (const auto& l : lines) {
            // Counted less book quantity, which is 1 on the lines prepared by countEveryLine.
            // Columns 4, 5 and 6 of the query are the kind, the book quantity and the count.
            const double diff = l[6].num() - l[5].num();
            const int kind = int(l[4].num());
            if (kind == 1) {
                p.execute(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = TARTI_LOC_QTE + ?, TARTI_LOC_DatDernInv = ? "
                                         "WHERE TARTI_LOC_Codart = ? AND TARTI_LOC_Allee = ? AND TARTI_LOC_Poste = ? "
                                         "AND TARTI_LOC_lot = ?"),
                          {diff, day, l[0], l[1], l[2], l[3]});
            } else if (kind == 2) {
                p.execute(QStringLiteral("UPDATE TARTIS SET TARTIS_QTE = TARTIS_QTE + ? WHERE TARTIS_CODART = ? AND TARTIS_LOT = ?"),
                          {diff, l[0], l[3]});
            }
            // Runs for every kind of line, so the article's total follows its parts: two location
            // lines with a difference of 1 each raise it by 2.
            p.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = TARTI_QTEDISP + ?, TARTI_DatDernInv = ? "
                                     "WHERE TARTI_CODART = ?"),
                      {diff, day, l[0]});
            // INSERT ... SELECT takes the price from the article in the same statement: an average
            // price of 10 with 5 percent of costs gives 10.50. The movement bears the inventory
            // date itself, so a plain sheet built for that date does not count it among the later
            // movements.
            p.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_PU, TMVTS_IMP1, "
                                     "TMVTS_IMP2, TMVTS_QTE, TMVTS_LOT, TMVTS_Nature, TMVTS_site1, TMVTS_MAG1, TMVTS_Site2, "
                                     "TMVTS_MAG2) SELECT ?, 'E', ?, ROUND(TARTI_PMP * (1 + TARTI_COEFFRG / 100), 2), ?, '', ?, ?, "
                                     "'', '', ?, '', '' FROM TARTI WHERE TARTI_CODART = ?"),
                      {l[0], day, shell::ParamG.Par_LIBIMPINV1, diff, l[3],
                       stock::Code_Emplacement(l[1].str(), l[2].str()), l[0]});
        }
        p.execute(QStringLiteral("DELETE FROM TSAVEINV"));
        tx.commit();
        benchsupport::addSample("rawvalidate", seconds(t0));
    }
    g_rss["rawvalidate"] = benchsupport::rssKb();
}

// The sheet is built once, ahead of the loop, and each pass imports the same workbook into it. The
// "counted" counter tells how many lines ended up with a quantity.
void Import(benchmark::State& state) {
    firm();
    movements::buildCountingSheet({kInventory, QString(), QString(), true});
    for (auto _ : state) {
        ui::Script script;
        script.answer(ui::vbNo).answer(ui::vbOK).answer(ui::vbOK);  // the rows passed over are listed
        const auto t0 = std::chrono::steady_clock::now();
        movements::importCountedQuantities();
        benchsupport::addSample("import", seconds(t0));
    }
    g_rss["import"] = benchsupport::rssKb();
    state.counters["counted"] =
        shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM TMP_SAIINV WHERE QTENEW IS NOT NULL")).num();
}

// The workbook read, then one update of the sheet from its rows.
void RawImport(benchmark::State& state) {
    db::Database& local = shell::DB_Local;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const sheet::Workbook book = sheet::readWorkbook(firm().workbook);
        db::Transaction tx;
        // The temp table stays on the connection between iterations, hence IF NOT EXISTS and the
        // DELETE after it. NOCASE on the left side of the later comparison lets a code match
        // whatever its case, 'ab1' with 'AB1'.
        local.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS COUNTS (c TEXT COLLATE NOCASE, q TEXT)"));
        local.execute(QStringLiteral("DELETE FROM temp.COUNTS"));
        // Begins below the heading and ends at the first row without a code. Counts are written
        // with three decimals, 5 as 5.000.
        for (int row = 1; book.cell(row, 0).isValid(); ++row)
            local.execute(QStringLiteral("INSERT INTO temp.COUNTS VALUES (?, ?)"),
                          {book.cell(row, 0).toString(), QString::number(book.cell(row, 1).toDouble(), 'f', 3)});
        // An article with several lines gets the same count on each of them; lines whose code is
        // not in the workbook keep their QTENEW.
        local.execute(QStringLiteral("UPDATE main.TMP_SAIINV SET QTENEW = C.q FROM temp.COUNTS C WHERE C.c = Codart"));
        tx.commit();
        benchsupport::addSample("rawimport", seconds(t0));
    }
    g_rss["rawimport"] = benchsupport::rssKb();
}

// The number of labels is what the last call returned, reported beside the time.
void Labels(benchmark::State& state) {
    firm();
    long long rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        rows = movements::Prepare_Etiquettes({.classement = 3, .ligne = 2, .colonne = 2});
        benchsupport::addSample("labels", seconds(t0));
    }
    g_rss["labels"] = benchsupport::rssKb();
    state.counters["labels"] = double(rows);
}

void RawLabels(benchmark::State& state) {
    db::Database& local = shell::DB_Local;
    const QString columns = QStringLiteral("TARTI_CODART, TARTI_LIBART, TARTI_UNST_LIB, TARTI_FOURN, TARTI_ALLEE, "
                                           "TARTI_POSTE, TARTI_USER1, TARTI_USER2, TARTI_USER3");
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        local.attach(firm().product, kProductAlias);
        {
            db::Transaction tx;
            local.execute(QStringLiteral("DELETE FROM main.TMP_INVENT"));
            // Three rows with an empty code go in ahead of the articles, so the table ends with
            // three rows more than TARTI.
            for (int i = 0; i < 3; ++i) local.execute(QStringLiteral("INSERT INTO main.TMP_INVENT (TARTI_CODART) VALUES ('')"));
            // One column list fills both sides, so source and target cannot get out of step. ORDER
            // BY on the insert makes the row numbers follow the supplier.
            local.execute(QStringLiteral("INSERT INTO main.TMP_INVENT (%1) SELECT %1 FROM P.TARTI WHERE 1 = 1 "
                                         "ORDER BY TARTI_FOURN").arg(columns));
            tx.commit();
        }
        local.detach(kProductAlias);
        benchsupport::addSample("rawlabels", seconds(t0));
    }
    g_rss["rawlabels"] = benchsupport::rssKb();
}

}  // namespace

// Not in rounds: a validation dates the articles' inventory, after which the
// sheet of that date has no line left to build; the medians of the
// iterations are taken instead.
BENCHMARK(Labels)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(RawLabels)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SheetBuild)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSqlSheet)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Validation)->Iterations(2)->Unit(benchmark::kMillisecond);
// Must stay after a benchmark that calls firm(), which this one does not. It comes after
// Validation, so the stock it updates already carries those writes.
BENCHMARK(RawValidationWrites)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(Import)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(RawImport)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The lambda holds the summary. Its keys must be spelled exactly as in the addSample calls,
    // the program's time first and the raw one second.
    return benchsupport::runBenchmarks(argc, argv, {}, [] {
        benchsupport::printSummaryHead("inventory (medians of the iterations, in s)");
        benchsupport::printMedianRatio("counting sheet build / plain SQL", "build", "plain");
        benchsupport::printMedianRatio("validation / raw writes", "validate", "rawvalidate");
        benchsupport::printMedianRatio("import / raw read and update", "import", "rawimport");
        benchsupport::printMedianRatio("labels / raw INSERT ... SELECT", "labels", "rawlabels");
        std::printf(
            "resident memory after each (kB): build %ld, plain %ld, validate %ld, raw %ld, import %ld, raw %ld, "
            "labels %ld, raw %ld\n",
            g_rss["build"], g_rss["plain"], g_rss["validate"], g_rss["rawvalidate"], g_rss["import"],
            g_rss["rawimport"], g_rss["labels"], g_rss["rawlabels"]);
    });
}
