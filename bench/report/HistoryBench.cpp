// The two history reports on the synthetic firm (1 000 000 movements):
//  - one month of exits grouped by article with subtotals and values, from
//    the shipped movement history template with the request the window
//    builds, to PDF; against the same report over a copy of TMVTS holding
//    only those rows (target: at most twice as long, so the selection is
//    worked by the database, not row by row);
//  - the plan-number history copy of 100 000 THISTNP rows into the local
//    work table, against the raw INSERT ... SELECT of the same rows written
//    by hand (target: at most twice); the copy of every row without any
//    condition is shown beside them.
#include "../support/BenchmarkMain.h"
#include "SyntheticFirm.h"
#include "article/ArticleTables.h"
#include "article/FHISTNP.h"
#include "movements/HistoSelection.h"
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"
#include "platform/report/Paint.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kHistoryRows = 100000;
const QDate kToday(2025, 12, 31);
const QDate kMonthStart(2025, 11, 1), kMonthEnd(2025, 11, 30);

std::map<std::string, int> g_pages;

double seconds(const std::chrono::steady_clock::time_point& t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    QString product, monthOnly, local;
    movements::HistoRequest request;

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

        movements::HistoChoices c;
        c.dateDeb = kMonthStart.toString(QStringLiteral("dd/MM/yyyy"));
        c.dateFin = kMonthEnd.toString(QStringLiteral("dd/MM/yyyy"));
        c.type = 2;
        c.classementText = QStringLiteral("Code article");
        c.sousTotal = c.valorisation = true;
        request = movements::buildHistoRequest(c, {QStringLiteral("Référence 1"), QStringLiteral("Référence 2"), 3,
                                                   QStringLiteral("Synthèse"), kToday});

        // The same rows alone, with the articles the report links them to.
        monthOnly = dir.filePath(QStringLiteral("MOIS.MDB"));
        db::Database p = db::Database::open(product);
        db::Database m = db::Database::create(monthOnly);
        m.createTable(p.tableDef(QStringLiteral("TMVTS")));
        m.createTable(p.tableDef(QStringLiteral("TARTI")));
        m.attach(product, QStringLiteral("SRC"));
        {
            db::Transaction tx;
            m.execute(QStringLiteral("INSERT INTO main.TARTI SELECT * FROM SRC.TARTI"));
            m.execute(QStringLiteral("INSERT INTO main.TMVTS SELECT * FROM SRC.TMVTS WHERE TMVTS_CODMVT = 'S' AND "
                                     "TMVTS_DATE >= ? AND TMVTS_DATE < ?"),
                      {db::Value(kMonthStart), db::Value(kMonthEnd.addDays(1))});
            tx.commit();
        }
        m.detach(QStringLiteral("SRC"));
        std::printf("exits of the month: %s\n", qPrintable(m.scalar(QStringLiteral("SELECT COUNT(*) FROM TMVTS")).str()));

        // 100 000 plan-number changes, and the local work table.
        {
            db::Transaction tx;
            for (int i = 0; i < kHistoryRows; ++i)
                p.execute(QStringLiteral("INSERT INTO THISTNP (THISTNP_CODART, THISTNP_DATE, THISTNP_ANCIEN, THISTNP_NOUVEAU) "
                                         "VALUES (?, ?, ?, ?)"),
                          {QStringLiteral("ART%1").arg(i % 20000, 6, 10, QLatin1Char('0')),
                           db::Value(kToday.addDays(-(i % 700))), QStringLiteral("PL-%1-A").arg(i),
                           QStringLiteral("PL-%1-B").arg(i)});
            tx.commit();
        }
        local = dir.filePath(QStringLiteral("BDLOC.MDB"));
        db::Database l = db::Database::create(local);
        for (const db::TableDef& t : article::productTables())
            if (t.name == QLatin1String("TMP_HISTNP")) l.createTable(t);
    }
};

Firm& firm() {
    static Firm f;
    return f;
}

report::Document runHistory(const QString& database, bool withSelection) {
    report::Report r = report::Report::open(QStringLiteral(NOLU_TEMPLATES_DIR "/HISTLST0.rpt"));
    r.setTableLocation(0, database);
    for (int k = 1; k <= 28; ++k)
        if (!firm().request.formulas[k].isEmpty()) r.setFormulaText(k - 1, firm().request.formulas[k]);
    r.setSelection(withSelection ? firm().request.selection : QStringLiteral("True"));
    return r.run();
}

void pdfRun(benchmark::State& state, const char* key, bool selected) {
    const QString pdf = firm().dir.filePath(QStringLiteral("%1.pdf").arg(QLatin1String(key)));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const report::Document doc = runHistory(selected ? firm().product : firm().monthOnly, selected);
        report::writePdf(doc, pdf);
        benchsupport::addSample(key, seconds(t0));
        g_pages[key] = doc.pageCount();
    }
    state.counters["pages"] = g_pages[key];
}

void MonthOfExitsSelected(benchmark::State& state) { pdfRun(state, "selected", true); }
void MonthOfExitsAlone(benchmark::State& state) { pdfRun(state, "alone", false); }

void PlanHistoryCopy(benchmark::State& state) {
    db::Database local = db::Database::open(firm().local);
    const article::PlanHistoryRange range{QStringLiteral("ART"), QStringLiteral("ART9"), kToday.addDays(-800), kToday};
    long long copied = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        copied = article::copyPlanHistory(local, firm().product, range);
        benchsupport::addSample("copy", seconds(t0));
    }
    state.counters["rows"] = static_cast<double>(copied);
}

// The same rows by the same statement written by hand; with `all`, every row
// without a condition.
void rawCopy(benchmark::State& state, const char* key, bool all) {
    db::Database local = db::Database::open(firm().local);
    const QString where = QStringLiteral(
        " WHERE THISTNP_CODART >= ? AND (THISTNP_CODART <= ? OR THISTNP_CODART LIKE ? ESCAPE '\\') AND "
        "THISTNP_DATE >= ? AND THISTNP_DATE <= ?");
    const db::Params params{QStringLiteral("ART"), QStringLiteral("ART9"), QStringLiteral("ART9%"),
                            db::Value(kToday.addDays(-800)), db::Value(kToday)};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        local.attach(firm().product, QStringLiteral("SRC"));
        db::Transaction tx;
        local.execute(QStringLiteral("DELETE FROM main.TMP_HISTNP"));
        local.execute(QStringLiteral("INSERT INTO main.TMP_HISTNP SELECT * FROM SRC.THISTNP") + (all ? QString() : where),
                      all ? db::Params{} : params, db::Exec::FailOnError);
        tx.commit();
        local.detach(QStringLiteral("SRC"));
        benchsupport::addSample(key, seconds(t0));
    }
}

void RawInsertSelect(benchmark::State& state) { rawCopy(state, "raw", false); }
void RawInsertSelectEveryRow(benchmark::State& state) { rawCopy(state, "every", true); }

}  // namespace

// One iteration each, in three rounds: each run and its floor measured in turn.
BENCHMARK(MonthOfExitsSelected)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MonthOfExitsAlone)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PlanHistoryCopy)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RawInsertSelect)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RawInsertSelectEveryRow)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchsupport::BenchmarkMain how{.platform = benchsupport::Platform::OffscreenUnlessSet, .rounds = 3};
    how.before = [] {
        firm();  // the data is made before anything is timed
    };
    return benchsupport::runBenchmarks(argc, argv, how, [] {
        benchsupport::printSummaryHead("history reports (medians of the rounds, in s)");
        std::printf("month of exits: %.3f s selected (%d pages), %.3f s alone (%d pages)\n",
                    benchsupport::medianOf("selected"), g_pages["selected"], benchsupport::medianOf("alone"),
                    g_pages["alone"]);
        benchsupport::printMedianRatio("month of exits to PDF, selected / alone", "selected", "alone");
        std::printf("plan history: %.3f s copy, %.3f s raw, %.3f s every row without condition\n",
                    benchsupport::medianOf("copy"), benchsupport::medianOf("raw"), benchsupport::medianOf("every"));
        benchsupport::printMedianRatio("plan-number history copy / raw INSERT ... SELECT", "copy", "raw");
    });
}
