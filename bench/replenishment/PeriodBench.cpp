// The end-of-period calculations on the whole default synthetic firm (50 000
// articles, 1 000 000 movements over its year), every field ticked, the
// ordering cost 45 and the holding rate 0.18: the run against the same work
// in raw SQLite in the same process (one ordered read of the period's
// movements walked beside the code-ordered articles, the value pass over the
// file, the statistics and ABC updates in one transaction). Targets: at most
// twice as long, and resident memory growing less than 64 MB over the run.
#include "../support/BenchmarkMain.h"
#include "Rss.h"
#include "SyntheticFirm.h"
#include "platform/db/Database.h"
#include "platform/db/TextCompare.h"
#include "replenishment/PeriodCalculation.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Passed to the generator as its current day, so the movements do not depend on the date on which
// the benchmark runs.
const QDate kToday(2025, 12, 31);
// Both days belong to the period; queries express this as from the first day up to, but excluding,
// the day after the last.
const QDate kFirst(2025, 1, 1), kLast(2025, 12, 31);

// Kept outside the benchmark because the summary prints it after all the rounds; it holds the
// largest growth seen.
long g_rssGrowthKb = 0;
int g_processed = 0;

double seconds(const std::chrono::steady_clock::time_point& t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The generated files live as long as this object; dir removes them when it is destroyed.
struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    QString product;

    Firm() {
        suite::SuiteOptions options;
        options.today = kToday;
        const QString root = dir.filePath(QStringLiteral("suite"));
        const suite::SyntheticReport made = suite::createSyntheticFirm(root, suite::SyntheticSize{}, options);
        std::printf("synthetic firm: %lld articles, %lld movements\n", made.articles, made.movements);
        product = root + QStringLiteral("/DONNEES/NOLURANK.MDB");
        db::Database p = db::Database::open(product);
        // Both tables are emptied first so that each holds a single row: the raw side reads them
        // with LIMIT 1 and must find these values.
        p.execute(QStringLiteral("DELETE FROM TPASS"));
        p.execute(QStringLiteral("DELETE FROM TTPEN"));
        p.execute(QStringLiteral("INSERT INTO TPASS (TPASS_A) VALUES (45)"));
        p.execute(QStringLiteral("INSERT INTO TTPEN (TTPEN_I) VALUES (0.18)"));
        // The upper bound is the day after the last, so movements timed during 31 December are
        // counted.
        std::printf("movements of the period: %s\n",
                    qPrintable(p.scalar(QStringLiteral("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_DATE >= ? AND "
                                                       "TMVTS_DATE < ?"),
                                        {db::Value(kFirst), db::Value(kLast.addDays(1))})
                                   .str()));
    }
};

// Built once; main calls it before the rounds, which keeps the generation out of the timings.
Firm& firm() {
    static Firm f;
    return f;
}

void PeriodRun(benchmark::State& state) {
    // Opened outside the loop, so the time to connect is not part of the sample.
    db::Database product = db::Database::open(firm().product);
    for (auto _ : state) {
        const long rss0 = benchsupport::rssKb();
        const auto t0 = std::chrono::steady_clock::now();
        const replenishment::PeriodOutcome out =
            replenishment::runPeriodCalculation(product, kFirst, kLast, {}, {}, 3, [] { return true; });
        // The sample is taken before memory is read again, so that reading is not timed.
        benchsupport::addSample("run", seconds(t0));
        g_rssGrowthKb = std::max(g_rssGrowthKb, benchsupport::rssKb() - rss0);
        g_processed = out.processed;
    }
    state.counters["articles"] = g_processed;
}

// ---- the same work in raw SQLite ----------------------------------------------

struct Raw {
    sqlite3* h = nullptr;
    // Without the create flag, a wrong path gives an error instead of a new empty database.
    explicit Raw(const QString& path) { sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr); }
    ~Raw() { sqlite3_close_v2(h); }
    sqlite3_stmt* prepare(const char* sql) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK) std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(h));
        return s;
    }
};

// Copies the text, so the result stays valid after the next step. A NULL column gives an empty
// string.
QString textOf(sqlite3_stmt* s, int col) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, col)), sqlite3_column_bytes(s, col));
}

// One article's inputs, the sums gathered from its movements, then its results. The class starts
// at B because the two passes below assign only C and A.
struct RawArticle {
    QString code;
    bool made = false;
    double coutLanc = 0, coverage = 0, lead = 0, value = 0;
    double sumS = 0, sumE = 0, receipts = 0;
    long nS = 0, nE = 0;
    double S = 0, U = 0, T = 0, stkMin = 0, qteEco = 0;
    char abc = 'B';
};

// Rounds to three decimals, halves upward: 0.0625 becomes 0.063 and -0.0625 becomes -0.062.
double round3(double x) { return std::floor(x * 1000 + 0.5) / 1000; }

void RawSqlite(benchmark::State& state) {
    Raw raw(firm().product);
    // Dates are compared as text, which follows time order in this year-first form. The strings
    // are bound as static, so they must outlive the statement.
    const std::string from = "2025-01-01 00:00:00", until = "2026-01-01 00:00:00";
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        double A = 0, I = 0, fileValue = 0;
        sqlite3_stmt* s = raw.prepare("SELECT TPASS_A FROM TPASS LIMIT 1");
        if (sqlite3_step(s) == SQLITE_ROW) A = sqlite3_column_double(s, 0);
        sqlite3_finalize(s);
        s = raw.prepare("SELECT TTPEN_I FROM TTPEN LIMIT 1");
        if (sqlite3_step(s) == SQLITE_ROW) I = sqlite3_column_double(s, 0);
        sqlite3_finalize(s);
        std::vector<std::pair<double, double>> gauss;
        s = raw.prepare("SELECT TGAUSS_COUVERT, TGAUSS_FACPRO FROM TGAUSS ORDER BY rowid");
        while (sqlite3_step(s) == SQLITE_ROW) gauss.emplace_back(sqlite3_column_double(s, 0), sqlite3_column_double(s, 1));
        sqlite3_finalize(s);
        // TOTAL gives 0 on an empty table, where SUM would give NULL.
        s = raw.prepare("SELECT TOTAL(TARTI_QTEDISP * TARTI_PMP) FROM TARTI");
        sqlite3_step(s);
        fileValue = sqlite3_column_double(s, 0);
        sqlite3_finalize(s);

        std::vector<RawArticle> arts;
        // The walk below needs this order to agree with db::compareNoCase; otherwise it would step
        // past articles and lose their movements.
        s = raw.prepare("SELECT TARTI_CODART, TARTI_TYPE, TARTI_COUT_LANC, TARTI_NRU, TARTI_DL, TARTI_QTEDISP * TARTI_PMP "
                        "FROM TARTI ORDER BY TARTI_CODART");
        while (sqlite3_step(s) == SQLITE_ROW) {
            RawArticle a;
            a.code = textOf(s, 0);
            a.made = textOf(s, 1) == QLatin1String("F");
            a.coutLanc = sqlite3_column_double(s, 2);
            // Stored as text; anything that is not a number becomes 0.
            a.coverage = textOf(s, 3).toDouble();
            a.lead = sqlite3_column_double(s, 4);
            a.value = sqlite3_column_double(s, 5);
            arts.push_back(std::move(a));
        }
        sqlite3_finalize(s);

        // The period's movements in code order, walked beside the articles.
        s = raw.prepare("SELECT TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_PU FROM TMVTS "
                        "WHERE TMVTS_DATE >= ? AND TMVTS_DATE < ? ORDER BY TMVTS_CODART");
        sqlite3_bind_text(s, 1, from.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 2, until.c_str(), -1, SQLITE_STATIC);
        // Moves forward only, which is enough because both lists are sorted by code.
        std::size_t k = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QString code = textOf(s, 0);
            while (k < arts.size() && db::compareNoCase(arts[k].code, code) < 0) ++k;
            // A movement without an article is skipped and k stays: with articles A and C, a
            // movement on B stops at C without matching, and the next one on C still finds it.
            if (k == arts.size() || db::compareNoCase(arts[k].code, code) != 0) continue;
            RawArticle& a = arts[k];
            const char kind = static_cast<char>(sqlite3_column_text(s, 1)[0]);
            const double q = sqlite3_column_double(s, 2);
            // Exits and receipts are summed apart; other kinds of movement are ignored.
            if (kind == 'S') {
                a.sumS += q;
                ++a.nS;
            } else if (kind == 'E') {
                a.sumE += q;
                ++a.nE;
                a.receipts += q * sqlite3_column_double(s, 3);
            }
        }
        sqlite3_finalize(s);

        // The difference between the two dates, so 364 for this period, not 365.
        const double days = kFirst.daysTo(kLast);
        for (RawArticle& a : arts) {
            a.S = std::max(a.sumS, 0.0);
            // The average quantity per receipt: 300 received in 3 receipts gives 100. A negative
            // sum counts as 0.
            if (a.nE) a.U = std::max(a.sumE, 0.0) / a.nE;
            else a.receipts = 0;
            // A positive S implies at least one exit, so the division by nS below is never by
            // zero.
            if (a.S > 0 && a.U != 0) {
                // Takes the first row whose coverage reaches the wanted one: with rows at 90 and
                // 95, a wish of 92 takes the factor of 95. Beyond the last row, the last factor
                // serves. The table must have at least one row.
                double f = gauss.back().second;
                for (const auto& g : gauss)
                    if (g.first >= a.coverage) {
                        f = g.second;
                        break;
                    }
                // With a factor of 2, 1000 issued in 10 exits and a lead of 16: 2 * 0.2 * 100 * 4
                // = 160.
                a.T = f * 0.2 * a.S / a.nS * std::sqrt(a.lead);
            }
            // Safety stock plus the use over the lead time. The two divisions by 22 cancel out: S
            // of 364 over 364 days with a lead of 10 adds 10.
            a.stkMin = round3(a.T + (a.S * (a.lead / 22)) / (days / 22));
            const double aa = a.made ? a.coutLanc : A;
            // With S 1000, cost 45, rate 0.18 and U 100: the square root of 90000 / 18, so 70.711.
            // The test avoids dividing by zero when nothing was received or the rate is 0.
            a.qteEco = I * a.U > 0 ? round3(std::sqrt(2 * a.S * aa / (I * a.U))) : 0;
        }
        // Sorts indexes, not articles, so arts keeps its code order for the updates. Equal values
        // stay in code order too.
        std::vector<std::size_t> order(arts.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](auto x, auto y) { return arts[x].value < arts[y].value; });
        // From the smallest value up, articles are C until 5 % of the file value is used. The one
        // that crosses the limit is still C: with a limit of 5, values 2, 2 and 4 are all C.
        double c = 0.05 * fileValue;
        for (std::size_t i = 0; i < order.size(); ++i) {
            arts[order[i]].abc = 'C';
            if ((c -= arts[order[i]].value) < 0) break;
        }
        // From the largest down, articles are A until 80 % is used, the crossing one included. It
        // must follow the C pass, because it stops when the next article is already C.
        double b = 0.8 * fileValue;
        for (std::size_t j = order.size(); j-- > 0;) {
            arts[order[j]].abc = 'A';
            if ((b -= arts[order[j]].value) < 0 || j == 0 || arts[order[j - 1]].abc == 'C') break;
        }

        sqlite3_exec(raw.h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        s = raw.prepare("UPDATE TARTI SET TARTI_ABC = ?, TARTI_S = ?, TARTI_U = ?, TARTI_VALU = ?, TARTI_T = ?, "
                        "TARTI_STKMIN = ?, TARTI_QTEECO = ?, TARTI_Calcul_Datdeb = ?, TARTI_Calcul_Datfin = ? "
                        "WHERE TARTI_CODART = ?");
        // The last day itself is stored here, unlike the excluded bound used in the query.
        const std::string first = "2025-01-01 00:00:00", last = "2025-12-31 00:00:00";
        for (const RawArticle& a : arts) {
            const char abc[2] = {a.abc, 0};
            sqlite3_bind_text(s, 1, abc, 1, SQLITE_TRANSIENT);
            sqlite3_bind_double(s, 2, a.S);
            sqlite3_bind_double(s, 3, a.U);
            // TARTI_VALU takes the value of the receipts, not a.value, which is the stock value
            // used for the ranking.
            sqlite3_bind_double(s, 4, a.receipts);
            sqlite3_bind_double(s, 5, a.T);
            sqlite3_bind_double(s, 6, a.stkMin);
            sqlite3_bind_double(s, 7, a.qteEco);
            sqlite3_bind_text(s, 8, first.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 9, last.c_str(), -1, SQLITE_STATIC);
            const QByteArray code = a.code.toUtf8();
            sqlite3_bind_text(s, 10, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        sqlite3_exec(raw.h, "COMMIT", nullptr, nullptr, nullptr);
        // Taken after the commit, so the writing to disk is part of the time.
        benchsupport::addSample("raw", seconds(t0));
    }
}

}  // namespace

// One iteration each, in three rounds: the run and its floor measured in turn.
BENCHMARK(PeriodRun)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSqlite)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Three rounds give three samples per side, and the summary uses their medians.
    benchsupport::BenchmarkMain how{.app = benchsupport::App::Core, .rawCollation = true, .rounds = 3};
    how.before = [] {
        firm();  // the data is made before anything is timed
    };
    return benchsupport::runBenchmarks(argc, argv, how, [] {
        std::printf("\nend-of-period run: %.3f s for %d articles, raw SQLite %.3f s (medians of the rounds)\n",
                    benchsupport::medianOf("run"), g_processed, benchsupport::medianOf("raw"));
        benchsupport::printSummaryHead("end of period");
        benchsupport::printMedianRatio("run / raw", "run", "raw");
        benchsupport::printMemoryLine("resident memory growth over a run (MB)", g_rssGrowthKb, 64);
    });
}
