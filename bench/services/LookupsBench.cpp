// The look-ups list windows call once per row, on the synthetic firm (50 000
// articles, 1 000 000 movements) with five order lines per article in the
// purchasing database. Target: under 50 µs per call for Dernier_Prix_Entree
// and Qte_En_Commande.
#include "../support/BenchmarkMain.h"
#include "SyntheticFirm.h"
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"
#include "services/Achats.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <optional>

#include <memory>

namespace {

// Sizes the generated articles, the order lines and the range of codes looked up, so the three
// stay in step.
constexpr int kArticles = 50000;

// Pads the number to eight digits: code(42) gives SYN00000042.
QString code(int i) { return QStringLiteral("SYN%1").arg(i, 8, 10, QLatin1Char('0')); }

// The firm is made once for both benchmarks.
struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};

    Firm() {
        suite::SuiteOptions options = suite::SuiteOptions::purchasingOnly();
        options.documentLink = false;
        suite::SyntheticSize size;
        size.articles = kArticles;
        suite::createSyntheticFirm(dir.filePath(QStringLiteral("suite")), size, options);
        const QString data = dir.path() + QStringLiteral("/suite/") + options.dataFolder + QLatin1Char('/');
        // The look-ups are not given these paths as arguments, so the shell's globals are filled
        // here, and DB_Stock is opened before a benchmark uses it.
        shell::Path_Stock = data;
        shell::Nom_Base_Stock = QString::fromLatin1(suite::kProductFile);
        shell::Path_Achat = data;
        shell::Nom_Base_Achat = QString::fromLatin1(suite::kPurchasingFile);
        shell::DB_Stock = db::Database::open(shell::Path_Stock + shell::Nom_Base_Stock);
        shell::ParamG.Par_LIBIMPINV1 = QStringLiteral("Inventaire");

        db::Database achat = db::Database::open(shell::Path_Achat + shell::Nom_Base_Achat);
        // The 250 000 inserts (50 000 articles, five lines each) share one transaction, committed
        // before the database is closed.
        db::Transaction tx;
        // Line l = 3 of an article is order C3 of 4 January 2024, quantity 13 with 3 delivered.
        // Quantity less delivered is 10 on each line, and just the first line, l = 0, has
        // TCMD_DETAIL_SOLDE true.
        for (int a = 0; a < kArticles; ++a)
            for (int l = 0; l < 5; ++l)
                achat.execute(QStringLiteral("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, "
                                             "TCMD_DETAIL_datcre, TCMD_DETAIL_QTE, TCMD_DETAIL_QTELIVR, TCMD_DETAIL_SOLDE, "
                                             "TCMD_DETAIL_PrixUnit) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                              {QStringLiteral("C%1").arg(l), code(a), db::makeDateTime(QDate(2024, 1, 1 + l)),
                               double(10 + l), double(l), l == 0, 2.5});
        tx.commit();
        achat.close();
    }
};

// The benchmarks call this for its side effects, the filled globals and databases, and ignore the
// result.
Firm& firm() {
    static Firm f;
    return f;
}

// A list window fills its rows in bursts, each under one read scope per
// database: here a burst of 100 rows.
struct ListFill {
    std::optional<db::ReadScope> stock, purchasing;
    int rows = 0;
    void nextRow() {
        // The test sees the count before it is raised, so rows 0, 100, 200 and so on renew the
        // scopes and the 99 rows after each reuse them.
        if (rows++ % 100 != 0) return;
        // Both old scopes end before a new one begins. It also leaves purchasing empty, not stale,
        // when DB_Achat is closed. A database opened in the middle of a burst gets its scope at
        // the start of the next.
        stock.reset();
        purchasing.reset();
        stock.emplace(shell::DB_Stock);
        if (shell::DB_Achat.isOpen()) purchasing.emplace(shell::DB_Achat);
    }
};

void Dernier_Prix_Entree(benchmark::State& state) {
    firm();
    // Opened and set on its index once, outside the loop, so the time per call holds the look-up
    // and not the opening. firm() has to come first, as it opens DB_Stock.
    auto mvts = shell::DB_Stock.openRecordset(QStringLiteral("TMVTS"), db::RecordsetType::Table);
    mvts->setIndex(QStringLiteral("NTX_CODART"));
    int i = 0;
    ListFill fill;
    for (auto _ : state) {
        fill.nextRow();
        double price = 1;
        // The step of 7919 shares no factor with 50 000, so the first 50 000 calls ask for 50 000
        // different codes, far apart: 0, 7919, 15838, and at i = 7, 5433. Neighbouring codes in
        // turn would favour pages already read.
        benchmark::DoNotOptimize(services::Dernier_Prix_Entree(*mvts, code((i * 7919) % kArticles), price));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void Qte_En_Commande(benchmark::State& state) {
    firm();
    int i = 0;
    ListFill fill;
    for (auto _ : state) {
        fill.nextRow();
        benchmark::DoNotOptimize(services::Qte_En_Commande(code((i * 7919) % kArticles)));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(Dernier_Prix_Entree)->Unit(benchmark::kMicrosecond);
BENCHMARK(Qte_En_Commande)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {}, [] {
        // The figures come in milliseconds and are multiplied by 1000 for the bound: 0.032 ms
        // prints as 32 against 50. A look-up without a reported run gets no line.
        benchsupport::printSummaryHead("look-ups of a list row (microseconds a call)");
        for (const char* lookup : {"Dernier_Prix_Entree", "Qte_En_Commande"})
            if (benchsupport::reportedRun(lookup))
                benchsupport::printUnderLine(lookup, benchsupport::reportedMs(lookup) * 1000, 50, "us");
    });
}
