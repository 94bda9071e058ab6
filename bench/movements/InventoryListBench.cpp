// The article list at a date on the synthetic firm (50 000 articles, every
// one listed, 1 000 000 movements over a year), the inventory date in the
// middle of that year: the list built into the local work table and carried
// back to the date over the later movements, as the print button runs it;
// then the same with the valuation at the last entry price of the date.
// The floor, in the same run: the same inserts, the same per-article sums of
// the later movements (and the same last entry prices) written as plain SQL
// on a raw SQLite connection.
// Targets: at most twice the floor, each way; memory flat from one run to
// the next (no whole table held).
#include "../support/BenchmarkMain.h"
#include "../support/OwnBoxes.h"
#include "MainWindowStart.h"
#include "Rss.h"
#include "SyntheticFirm.h"
#include "movements/InventoryList.h"
#include "platform/db/Value.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

const QDate kToday(2025, 12, 31);
const QDate kInventory(2025, 6, 30);

struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    std::unique_ptr<ui::Script> script;
    bool ready = false;

    Firm() {
        const QString root = dir.filePath(QStringLiteral("suite"));
        suite::SuiteOptions options;
        options.today = kToday;
        const suite::SyntheticReport made = suite::createSyntheticFirm(root, suite::SyntheticSize{}, options);
        std::printf("synthetic firm: %lld articles, %lld movements\n", made.articles, made.movements);
        {
            // Made articles get a sub-type, so that every article is listed.
            db::Database product = db::Database::open(root + QStringLiteral("/DONNEES/NOLURANK.MDB"));
            product.execute(QStringLiteral("UPDATE TARTI SET TARTI_SOUS_TYPE = CASE TARTI_TYPE WHEN 'F' THEN 'FIN' "
                                           "ELSE 'KIT' END"));
        }
        script = std::make_unique<ui::Script>();
        benchsupport::openMainWindow(root);
        ready = script->shown().empty() && shell::DB_Local.isOpen();
    }
};

Firm& firm() {
    static Firm f;
    return f;
}

std::map<std::string, QString> g_totals;  // the list's total quantity and cost, to compare with the floor
std::map<std::string, long> g_growthKb;
long long g_rows = 0;

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

QString totals() {
    const auto row = shell::DB_Local.rows(
        QStringLiteral("SELECT COUNT(*), ROUND(SUM(TARTI_QTEDISP), 3), ROUND(SUM(TARTI_PMP), 4) FROM TMP_INVENT"));
    return row.empty() ? QString() : QStringLiteral("%1 rows, quantity %2, cost %3").arg(row[0][0].str(), row[0][1].str(), row[0][2].str());
}

// The list built and carried back, as the print button does.
void listAtDate(benchmark::State& state, const char* key, const char* valuation) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm");
    shell::ParamG.Par_TYPVALO = QString::fromLatin1(valuation);
    shell::ParamG.Par_VALOCDE = false;
    const movements::InventoryChoices choices{.datInvent = kInventory.toString(QStringLiteral("dd/MM/yyyy"))};
    long before = 0;
    for (auto _ : state) {
        before = benchsupport::rssKb();
        f.script->answer(ui::vbYes);
        QElapsedTimer t;
        t.start();
        movements::InventoryList list;
        if (!movements::Prepare_Liste_Inventaire(choices, list) || !movements::Traiter_Inven(choices, kInventory))
            return state.SkipWithError("the list was not built");
        benchsupport::addSample(key, msSince(t));
    }
    g_growthKb[key] = benchsupport::rssKb() - before;
    g_rows = shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM TMP_INVENT")).toInt64();
    g_totals[key] = totals();
    for (const QString& text : f.script->texts())
        if (!text.endsWith(QStringLiteral("Souhaitez-vous continuer ?")))
            return state.SkipWithError(benchsupport::refusal("a message box was shown", *f.script).c_str());
    state.counters["rows"] = double(g_rows);
    state.counters["rss_growth_kB"] = double(g_growthKb[key]);
}

void ListAtDate(benchmark::State& state) { listAtDate(state, "list", "P"); }
void ListAtDateValued(benchmark::State& state) { listAtDate(state, "valued", "D"); }

// A raw connection on the local work database, the product database attached.
struct Raw {
    sqlite3* h = nullptr;
    Raw() {
        sqlite3_open_v2(shell::DB_Local.path().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(h, 5000);
        run("ATTACH ? AS P", {shell::Path_Stock + shell::Nom_Base_Stock});
    }
    ~Raw() { sqlite3_close_v2(h); }
    bool run(const char* sql, const QStringList& texts = {}) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(h));
            return false;
        }
        for (int i = 0; i < texts.size(); ++i) {
            const QByteArray utf8 = texts[i].toUtf8();
            sqlite3_bind_text(s, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) std::fprintf(stderr, "step failed: %s\n", sqlite3_errmsg(h));
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
};

const char* const kInsert =
    "INSERT INTO main.TMP_INVENT (TARTI_CODART, TARTI_LIBART, TARTI_UNST_LIB, TARTI_PCPERTE, TARTI_PMP, "
    "TARTI_QTEDISP, TARTI_QTERES, TARTI_FOURN, TARTI_ALLEE, TARTI_POSTE, TARTI_USER1, TARTI_USER2, TARTI_USER3, "
    "TARTI_TYPE, TARTI_SOUS_TYPE, TARTI_STKTAMP, TMP_Site, TARTI_DatDernInv) "
    "SELECT TARTI_CODART, TARTI_LIBART, TARTI_UNST_LIB, TARTI_PCPERTE, TARTI_PMP, TARTI_QTEDISP, TARTI_QTERES, "
    "TARTI_FOURN, TARTI_ALLEE, TARTI_POSTE, TARTI_USER1, TARTI_USER2, TARTI_USER3, TARTI_TYPE, TARTI_SOUS_TYPE, "
    "TARTI_STKTAMP, TARTI_Site, TARTI_DatDernInv FROM P.TARTI WHERE NOT (TARTI_TYPE = 'F' AND TARTI_SOUS_TYPE = 'FOR')";
const char* const kPad =
    "UPDATE main.TMP_INVENT SET TARTI_ALLEE = substr(trim(IFNULL(TARTI_ALLEE, '')) || '...', 1, 3), "
    "TARTI_POSTE = substr(trim(IFNULL(TARTI_POSTE, '')) || '...', 1, 3)";
const char* const kLastEntry =
    "UPDATE main.TMP_INVENT SET TARTI_PMP = IFNULL((SELECT TMVTS_PU FROM P.TMVTS WHERE TMVTS_CODART = "
    "TMP_INVENT.TARTI_CODART AND TMVTS_CODMVT = 'E' AND TMVTS_IMP1 IS NOT NULL AND TMVTS_IMP1 <> ? AND "
    "TMVTS_DATE < ? ORDER BY TMVTS_DATE DESC LIMIT 1), TARTI_PMP)";
const char* const kCarryBack =
    "UPDATE main.TMP_INVENT SET TARTI_QTEDISP = TARTI_QTEDISP + IFNULL((SELECT SUM(CASE TMVTS_CODMVT "
    "WHEN 'E' THEN -TMVTS_QTE WHEN 'S' THEN TMVTS_QTE ELSE 0 END) FROM P.TMVTS WHERE TMVTS_CODART = "
    "TMP_INVENT.TARTI_CODART AND TMVTS_DATE >= ?), 0)";

void floor(benchmark::State& state, const char* key, bool valued) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm");
    // Strictly after the inventory date: from the next day on.
    const QString nextDay = db::canonicalDateText(db::makeDateTime(kInventory.addDays(1)));
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        Raw raw;
        bool ok = raw.run("BEGIN") && raw.run("DELETE FROM main.TMP_INVENT") && raw.run("DELETE FROM main.TMP_INVENT2") &&
                  raw.run(kInsert) && raw.run("COMMIT") && raw.run("BEGIN") && raw.run(kPad);
        if (valued) ok = ok && raw.run(kLastEntry, {shell::ParamG.Par_LIBIMPINV1, nextDay});
        ok = ok && raw.run("COMMIT") && raw.run("BEGIN") && raw.run(kCarryBack, {nextDay}) && raw.run("COMMIT");
        if (!ok) return state.SkipWithError("the floor failed");
        benchsupport::addSample(key, msSince(t));
    }
    g_totals[key] = totals();
}

void FloorListAtDate(benchmark::State& state) { floor(state, "floor", false); }
void FloorListAtDateValued(benchmark::State& state) { floor(state, "floor_valued", true); }

}  // namespace

// One iteration each, in three rounds: each run and its floor measured in turn.
BENCHMARK(ListAtDate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FloorListAtDate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ListAtDateValued)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FloorListAtDateValued)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    benchsupport::BenchmarkMain how{.rawCollation = true, .rounds = 3};
    how.before = [] {
        firm();  // the data is made before anything is timed
    };
    return benchsupport::runBenchmarks(argc, argv, how, [] {
        std::printf("\n%lld rows at %s\n", g_rows, qPrintable(kInventory.toString(QStringLiteral("dd/MM/yyyy"))));
        benchsupport::printSummaryHead("list at a date (medians of the rounds, in ms)");
        benchsupport::printMedianRatio("build and carry-back / floor", "list", "floor");
        benchsupport::printMedianRatio("build, last entry price and carry-back / floor", "valued", "floor_valued");
        std::printf("memory over the last run: %+ld kB, valued %+ld kB (target: flat)\n", g_growthKb["list"],
                    g_growthKb["valued"]);
        for (const auto& [key, text] : g_totals) std::printf("%-14s %s\n", key.c_str(), qPrintable(text));
        ui::forms().discardAll();
    });
}
