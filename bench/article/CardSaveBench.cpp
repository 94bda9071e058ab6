// The article card's save on the synthetic firm (50 000 articles, 1 000 000
// movements) whose sibling databases the bench fills: 100 000 rows in each
// of the fifteen sibling tables a code change rewrites, 300 of them for the
// article with the most movements.
//  - CardSaveCodeAndUnit: saves changing that article's code and stock unit
//    together (code rewritten everywhere, every quantity and price rescaled,
//    the row written), the questions answered by script.
//  - FloorCodeAndUnit: the same statements run raw on SQLite, in one
//    transaction over the same attached files, in the same run.
//  - CardSaveLabel: saves of a changed label.
// Targets: the save at most twice the floor; a label save under 20 ms.
#include "../support/BenchmarkMain.h"
#include "MainWindowStart.h"
#include "SuiteFolder.h"
#include "SyntheticFirm.h"
#include "article/FARTI0.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "platform/ui/TabStrip.h"
#include "shell/Globals.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Each sibling table gets rows n = 0 to 99 999; those with n below 300 carry the article's code,
// so a code change rewrites 300 rows among 100 000.
constexpr int kRows = 100000, kOfArticle = 300;
constexpr int kCodeSaves = 6;  // an even number: the article ends under its first code
// Each label save writes a different text, and the mean and the slowest are taken over all 200.
constexpr int kLabelSaves = 200;

// Owns one SQLite connection for its scope. Opening without the create flag means a wrong path
// gives an error instead of a new empty database.
struct Raw {
    sqlite3* h = nullptr;
    explicit Raw(const QString& path) { sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr); }
    ~Raw() { sqlite3_close_v2(h); }
    // Returns SQLite's result code and drops any rows. The caller must look at the code to learn
    // of a failure, as FloorCodeAndUnit does.
    int exec(const QString& sql) const { return sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr); }
};

// One place where an article code is stored. The database name doubles as the alias in ATTACH, so
// "database.table" can be put straight into the SQL.
struct SiblingTable {
    const char* database;  // ACHAT, COM, PROD
    const char* table;
    const char* column;
};

// Drives both the filling and the raw code updates, so a table added here is taken up by both. The
// column is spelled out because it can't be derived from the table's name: TPLA_DISP keeps its
// code in TDISP_CodArt.
const SiblingTable kSiblings[] = {
    {"ACHAT", "TCMD_DETAIL", "TCMD_DETAIL_CodArt"}, {"ACHAT", "TCMD_DETAIL_ECH", "TCMD_DETAIL_ECH_CodArt"},
    {"ACHAT", "TDEM", "TDEM_CodArt"},               {"ACHAT", "TTRF", "TTRF_CodArt"},
    {"COM", "TAFS_DETAIL", "TAFS_DETAIL_CodArt"},   {"COM", "TBLI_DETAIL", "TBLI_DETAIL_CodArt"},
    {"COM", "TFAC_DETAIL", "TFAC_DETAIL_CodArt"},   {"COM", "TNOM", "TNOM_CodArt"},
    {"COM", "TPRIX", "TPRIX_CodArt"},               {"PROD", "TGAM", "TGAM_CodArt"},
    {"PROD", "TOFA", "TOFA_CodArt"},                {"PROD", "TOFA_MAT", "TOFA_MAT_CodArt"},
    {"PROD", "TPLA", "TPLA_CodArt"},                {"PROD", "TPLA_DETAIL", "TPLA_DETAIL_CodArt"},
    {"PROD", "TPLA_DISP", "TDISP_CodArt"},
};

// Makes an SQL text literal by doubling inner quotes: L'AXE becomes 'L''AXE'. Used for article
// codes and for the file paths in ATTACH. The text is copied first because replace() changes a
// string in place.
QString quoted(const QString& text) { return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// The shared fixture: a temporary firm on disk, the scripted message boxes and the article under
// test. Members are destroyed in reverse order, so the script goes before the folder is removed.
struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    std::unique_ptr<ui::Script> script;
    QString code;  // the article with the most movements
    bool ready = false;

    // The order matters: the busiest article is found first because fillSiblings puts its code in
    // the rows, and the databases are complete before the main window opens on them. A failure
    // leaves ready false, which each benchmark checks.
    Firm() {
        const QString root = dir.filePath(QStringLiteral("suite"));
        suite::createSyntheticFirm(root, suite::SyntheticSize{});
        {
            // The block closes this connection before fillSiblings opens its own on the same file.
            Raw stock(root + QStringLiteral("/DONNEES/NOLURANK.MDB"));
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(stock.h,
                               "SELECT TMVTS_CODART FROM TMVTS GROUP BY TMVTS_CODART ORDER BY COUNT(*) DESC LIMIT 1",
                               -1, &s, nullptr);
            // With no movements there is no row: the code stays empty, and ready ends up false.
            if (sqlite3_step(s) == SQLITE_ROW) code = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            sqlite3_finalize(s);
            // Sets the known starting point of the saves: unit KG and coefficient 10. Even saves
            // move to G and 20, odd saves come back to these values.
            stock.exec(QStringLiteral("UPDATE TARTI SET TARTI_UNST_LIB = 'KG', TARTI_UNACH_LIB = 'SAC', "
                                      "TARTI_UNACH_COEF = 10, TARTI_TYPE = 'A', TARTI_SOUS_TYPE = '   ', "
                                      "TARTI_LIBART = 'Article suivi' WHERE TARTI_CODART = %1")
                           .arg(quoted(code)));
        }
        fillSiblings(root);
        // Created before the main window opens, so that a message box during the opening shows up
        // in shown() and keeps ready false.
        script = std::make_unique<ui::Script>();
        benchsupport::openMainWindow(root);
        ready = !code.isEmpty() && !shell::Path_Achat.isEmpty() && !shell::Path_Com.isEmpty() &&
                !shell::Path_Prod.isEmpty() && script->shown().empty();
        // The benchmarks only report that the firm did not start; the code and the box texts
        // printed here help tell why.
        if (!ready)
            std::fprintf(stderr, "article '%s', boxes: %s\n", code.toUtf8().constData(),
                         script->texts().join(QLatin1Char('|')).toUtf8().constData());
    }

    // Built from the shell's paths at the time of the call, so call it only once firm() has opened
    // the main window.
    static QString productPath() { return shell::Path_Stock + shell::Nom_Base_Stock; }

    // 100 000 rows in each sibling table, 300 of them the article's; the
    // article's job lines delivered and its manufacturing orders closed, so
    // that nothing refuses the unit change.
    void fillSiblings(const QString& root) {
        // The paths come from root and not from the shell's globals, because this runs before the
        // main window is opened.
        const QString data = root + QStringLiteral("/DONNEES/");
        const QString files[] = {data + QStringLiteral("NOLUSELD.MDB"), data + QStringLiteral("NOLULAX.MDB"),
                                 data + QStringLiteral("NOLUBERG.MDB")};
        // Paired with files by index, and spelled as in kSiblings: NOLUSELD is ACHAT, NOLULAX is
        // COM, NOLUBERG is PROD.
        const char* aliases[] = {"ACHAT", "COM", "PROD"};
        Raw raw(root + QStringLiteral("/DONNEES/NOLURANK.MDB"));
        for (int i = 0; i < 3; ++i)
            raw.exec(QStringLiteral("ATTACH %1 AS %2").arg(quoted(files[i]), QLatin1String(aliases[i])));
        // One transaction over all the inserts, instead of a commit for each table.
        raw.exec(QStringLiteral("BEGIN"));
        // n = 0 .. kRows-1: the first 300 rows are the article's, the others spread over other codes.
        const QString codeOf = QStringLiteral("CASE WHEN n < %1 THEN %2 ELSE 'SIB' || (n % 20000) END")
                                   .arg(kOfArticle)
                                   .arg(quoted(code));
        // Counts in SQL: starts at 0 and adds a row while n < 99 999, so the last row is 99 999
        // and the table gets exactly kRows rows.
        const QString numbers = QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n < %1) ")
                                    .arg(kRows - 1);
        for (const SiblingTable& t : kSiblings) {
            // Columns and values are extended in step: the nth value goes to the nth column.
            // Values may use n, the row's number. A table with no branch below gets only its code
            // column, the rest being left to the schema's defaults.
            QString columns = QLatin1String(t.column), values = codeOf;
            const QString table = QLatin1String(t.table);
            if (table == QLatin1String("TCMD_DETAIL")) {
                columns += QStringLiteral(", TCMD_DETAIL_NumCmde, TCMD_DETAIL_RefFourn, TCMD_DETAIL_QTE, "
                                          "TCMD_DETAIL_QTELIVR, TCMD_DETAIL_SOLDE, TCMD_DETAIL_PrixUnit");
                // Here n % 2 alternates 0 and 1, so half of the article's 300 lines have
                // TCMD_DETAIL_SOLDE set.
                values += QStringLiteral(", n, 'R', 6, 0, n % 2, 30");
            } else if (table == QLatin1String("TCMD_DETAIL_ECH")) {
                columns += QStringLiteral(", TCMD_DETAIL_ECH_NumCmde, TCMD_DETAIL_ECH_RefFourn, TCMD_DETAIL_ECH_QteCmde");
                values += QStringLiteral(", n, 'R', 6");
            } else if (table == QLatin1String("TDEM")) {
                columns += QStringLiteral(", TDEM_QTE, TDEM_Pun");
                values += QStringLiteral(", 4, 10");
            } else if (table == QLatin1String("TTRF")) {
                columns += QStringLiteral(", TTRF_CODFOURN, TTRF_Reffourn, TTRF_PUnit, TTRF_maxtranche1");
                // 'R' || n gives each row its own reference: R0, R1 and so on.
                values += QStringLiteral(", 'F', 'R' || n, 30, 100");
            } else if (table == QLatin1String("TAFS_DETAIL")) {
                columns += QStringLiteral(", TAFS_DETAIL_NUMAFF, TAFS_DETAIL_QTE, TAFS_DETAIL_QTELIVR");
                // Quantity and delivered quantity are equal, which is what makes these lines count
                // as delivered.
                values += QStringLiteral(", n, 5, 5");
            } else if (table == QLatin1String("TNOM")) {
                columns += QStringLiteral(", TNOM_NUMAFF, TNOM_QTE");
                values += QStringLiteral(", n, 3");
            } else if (table == QLatin1String("TPRIX")) {
                columns += QStringLiteral(", TPRIX_MAXTRANCHE, TPRIX_PUV1, TPRIX_PUV2");
                values += QStringLiteral(", 10, 8, 6");
            } else if (table == QLatin1String("TGAM")) {
                columns += QStringLiteral(", TGAM_VARGAM, TGAM_NUMOPE");
                values += QStringLiteral(", '00', n");
            } else if (table == QLatin1String("TOFA")) {
                columns += QStringLiteral(", TOFA_NUMOF, TOFA_EtatCloture");
                // Numbers run from 1, and TOFA_MAT below uses the same n + 1, so row n of one
                // table matches row n of the other.
                values += QStringLiteral(", n + 1, 'T'");
            } else if (table == QLatin1String("TOFA_MAT")) {
                columns += QStringLiteral(", TOFA_MAT_NUMOF");
                values += QStringLiteral(", n + 1");
            }
            // The four texts are given to a single arg() call, which fills all the places at once;
            // text inside values is then not searched for place markers.
            raw.exec(numbers + QStringLiteral("INSERT INTO %1.%2 (%3) SELECT %4 FROM c")
                                   .arg(QLatin1String(t.database), table, columns, values));
        }
        raw.exec(QStringLiteral("COMMIT"));
    }
};

// Built on the first call and kept until the program exits. The benchmarks share it, so each one
// starts from the data the previous one left.
Firm& firm() {
    static Firm f;
    return f;
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Brings the card up on the given article, with pending events handled between the steps. Callers
// do this before starting their timer, so loading the card is not part of a save's time.
article::FARTI0& cardOn(const QString& code) {
    auto& card = ui::form<article::FARTI0>();
    card.show();
    ui::DoEvents();
    card.onglets()->setTab(1);
    ui::DoEvents();
    // The code is bound to the placeholder, so it needs no quoting here.
    card.data()->findFirst(QStringLiteral("TARTI_CODART = ?"), {code});
    card.Init_Detail_Fiche();
    ui::DoEvents();
    return card;
}

// Stands in for a user's typing: sets the text, then marks the box as changed explicitly instead
// of counting on setText to do so.
void typeInto(article::FARTI0& card, const char* name, const QString& text) {
    auto* box = card.control<ui::BoundTextBox>(QString::fromLatin1(name));
    box->setText(text);
    box->setDataChanged(true);
}

// The code that save number `save` writes: for base A, save 0 gives AX, save 1 gives A again, save
// 2 AX, and so on.
QString otherCode(const QString& base, int save) { return save % 2 == 0 ? base + QStringLiteral("X") : base; }

// Filled by the benchmarks and read by the summary in main. Zero means the benchmark has not
// delivered a figure, for instance because it was filtered out.
double g_cardMs = 0, g_floorMs = 0, g_labelMean = 0, g_labelMax = 0;

// Times only the click on the save button, six times, switching the article back and forth between
// two codes and two units so that each save has a full change to carry through.
void CardSaveCodeAndUnit(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the firm with its sibling databases did not start");
    double total = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCodeSaves; ++i) {
            // The code the previous save left: the plain one before even saves, the one with X
            // before odd saves. It must stay in step with otherCode, or the card would be sought
            // under a code that no longer exists.
            const QString from = i % 2 == 0 ? f.code : f.code + QStringLiteral("X");
            article::FARTI0& card = cardOn(from);
            typeInto(card, "CTX_TARTI_CODART", otherCode(f.code, i));
            typeInto(card, "CTX_TARTI_UNST_LIB", i % 2 == 0 ? QStringLiteral("G") : QStringLiteral("KG"));
            // Going from 10 to 20 doubles the stock quantities and halves the prices; going back
            // reverses it. FloorCodeAndUnit uses the same factors, 2 and 0.5.
            typeInto(card, "CTX_TARTI_UNACH_COEF", i % 2 == 0 ? QStringLiteral("20") : QStringLiteral("10"));
            // Queued before the click, because the boxes come up while it runs: two questions
            // answered yes, then a message acknowledged.
            f.script->answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
            QElapsedTimer t;
            t.start();
            card.Cmd_Update_Click();
            const double ms = msSince(t);
            state.SetIterationTime(ms / 1000);
            total += ms;
        }
    }
    const QStringList texts = f.script->texts();
    // Three boxes a save make 18 texts. A refusal or an extra question changes the count or the
    // last text, and the timing is then rejected. The texts are those of the whole script, so this
    // holds for one run on a fresh firm.
    if (texts.size() != 3 * kCodeSaves || texts.last() != QStringLiteral("Répercussion effectuée"))
        state.SkipWithError("the saves did not all go through");
    g_cardMs = total / kCodeSaves;
    state.counters["ms_per_save"] = g_cardMs;
}

// Does the rewriting with plain SQL, as the yardstick for the card. It starts from the article
// under its first code, and its own even number of saves leaves it there again.
void FloorCodeAndUnit(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the firm with its sibling databases did not start");
    Raw raw(Firm::productPath());
    raw.exec(QStringLiteral("ATTACH %1 AS ACHAT").arg(quoted(shell::Path_Achat + shell::Nom_Base_Achat)));
    raw.exec(QStringLiteral("ATTACH %1 AS COM").arg(quoted(shell::Path_Com + shell::Nom_Base_Com)));
    raw.exec(QStringLiteral("ATTACH %1 AS PROD").arg(quoted(shell::Path_Prod + shell::Nom_Base_Prod)));
    double total = 0;
    int failures = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCodeSaves; ++i) {
            // Both codes are already quoted literals here and go into the statements as they are.
            const QString from = quoted(i % 2 == 0 ? f.code : f.code + QStringLiteral("X"));
            const QString to = quoted(otherCode(f.code, i));
            const QString r = i % 2 == 0 ? QStringLiteral("2") : QStringLiteral("0.5");
            // The whole list is built before the timer starts, so formatting the text is not
            // counted as database work.
            QStringList sql{QStringLiteral("BEGIN")};
            for (const SiblingTable& t : kSiblings)
                sql << QStringLiteral("UPDATE %1.%2 SET %3 = %4 WHERE %3 = %5")
                           .arg(QLatin1String(t.database), QLatin1String(t.table), QLatin1String(t.column), to, from);
            // TLIEN and TBESN appear twice because the article's code can stand in either of two
            // columns there, each needing its own update.
            for (const auto& [table, column] : std::initializer_list<std::pair<const char*, const char*>>{
                     {"TMVTS", "TMVTS_CODART"}, {"TARTIS", "TARTIS_CODART"}, {"TARTI_LOC", "TARTI_LOC_Codart"},
                     {"TLIEN", "TLIEN_PERE"}, {"TLIEN", "TLIEN_FILS"}, {"THISTNP", "THISTNP_CODART"},
                     {"TBESN", "TBESN_CODART"}, {"TBESN", "TBESN_CODPERE"}})
                sql << QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 = %4")
                           .arg(QLatin1String(table), QLatin1String(column), to, from);
            // These rows are selected by the new code, since the updates above have already
            // renamed them. TARTI is the exception: its row still has the old code, so its last
            // update looks for `from` and changes code, unit and amounts together. For r = 2, a
            // quantity of 3 becomes 6 and a price of 8 becomes 4.
            sql << QStringLiteral("UPDATE COM.TNOM SET TNOM_QTE = TNOM_QTE * %1 WHERE TNOM_CodArt = %2").arg(r, to)
                << QStringLiteral("UPDATE COM.TPRIX SET TPRIX_MAXTRANCHE = TPRIX_MAXTRANCHE * %1, TPRIX_PUV1 = "
                                  "TPRIX_PUV1 / %1, TPRIX_PUV2 = TPRIX_PUV2 / %1 WHERE TPRIX_CodArt = %2")
                       .arg(r, to)
                << QStringLiteral("UPDATE TARTIS SET TARTIS_QTE = TARTIS_QTE * %1 WHERE TARTIS_CODART = %2").arg(r, to)
                << QStringLiteral("UPDATE TMVTS SET TMVTS_QTE = TMVTS_QTE * %1, TMVTS_PU = TMVTS_PU / %1 "
                                  "WHERE TMVTS_CODART = %2")
                       .arg(r, to)
                << QStringLiteral("UPDATE TLIEN SET TLIEN_QTEUNI = TLIEN_QTEUNI * %1 WHERE TLIEN_FILS = %2").arg(r, to)
                << QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = TARTI_LOC_QTE * %1 WHERE TARTI_LOC_Codart = %2")
                       .arg(r, to)
                << QStringLiteral("UPDATE TARTI SET TARTI_CODART = %1, TARTI_UNST_LIB = %2, TARTI_UNACH_COEF = %3, "
                                  "TARTI_PMP = TARTI_PMP / %4, TARTI_QTEDISP = TARTI_QTEDISP * %4, "
                                  "TARTI_QTERES = TARTI_QTERES * %4, TARTI_DATMAJ = date('now') WHERE TARTI_CODART = %5")
                       .arg(to, i % 2 == 0 ? QStringLiteral("'G'") : QStringLiteral("'KG'"),
                            i % 2 == 0 ? QStringLiteral("20") : QStringLiteral("10"), r, from)
                << QStringLiteral("COMMIT");
            QElapsedTimer t;
            t.start();
            // COMMIT is in the list, so writing to disk is timed too. A failed statement is
            // counted and the loop goes on; one failure is enough to reject the result.
            for (const QString& s : sql)
                if (raw.exec(s) != SQLITE_OK) ++failures;
            const double ms = msSince(t);
            state.SetIterationTime(ms / 1000);
            total += ms;
        }
    }
    if (failures) state.SkipWithError("a raw statement failed");
    g_floorMs = total / kCodeSaves;
    state.counters["ms_per_save"] = g_floorMs;
}

// Positions the card once and then saves it 200 times in place, so this measures repeated saves on
// an open card.
void CardSaveLabel(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the firm with its sibling databases did not start");
    article::FARTI0& card = cardOn(f.code);
    double total = 0, slowest = 0;
    for (auto _ : state) {
        for (int i = 0; i < kLabelSaves; ++i) {
            // The number makes each label differ from the one before, so there is a real change to
            // write each time.
            typeInto(card, "CTX_TARTI_LIBART", QStringLiteral("Libellé %1").arg(i));
            QElapsedTimer t;
            t.start();
            card.Cmd_Update_Click();
            // Inside the timed span: the target covers the save together with the events it leaves
            // pending.
            ui::DoEvents();
            const double ms = msSince(t);
            state.SetIterationTime(ms / 1000);
            total += ms;
            // Kept beside the mean so that a single slow save is not hidden among 200.
            slowest = std::max(slowest, ms);
        }
    }
    g_labelMean = total / kLabelSaves;
    g_labelMax = slowest;
    state.counters["ms_per_save"] = g_labelMean;
    state.counters["slowest_ms"] = g_labelMax;
}

}  // namespace

// Manual time, because the card is reloaded and filled in between saves and that must not count.
// One iteration already holds all six saves, so the time per save is in the ms_per_save counter.
BENCHMARK(CardSaveCodeAndUnit)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
// Benchmarks run in the order they are registered, so this one follows the card's saves and finds
// the article back under its first code and unit.
BENCHMARK(FloorCodeAndUnit)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(CardSaveLabel)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.rawCollation = true}, [] {
        // Needs both figures: with only one of the two benchmarks run there is no ratio, and a
        // zero floor would be a division by zero.
        if (g_cardMs > 0 && g_floorMs > 0)
            std::printf("code and stock unit: card %.1f ms a save, raw %.1f ms; ratio %.2f (target <= 2)\n", g_cardMs,
                        g_floorMs, g_cardMs / g_floorMs);
        if (g_labelMean > 0)
            std::printf("label: %.2f ms a save, slowest %.2f ms (target < 20 ms)\n", g_labelMean, g_labelMax);
        // Lets the forms go while the firm still exists; firm() is a static and is destroyed only
        // after main returns.
        ui::forms().discardAll();
    });
}
