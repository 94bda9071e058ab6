#pragma once
// What the stock benchmarks share: the firm's options, the engine pointed at
// a product file, and an entry point taking the number of movements.
#include "../support/BenchmarkMain.h"
#include "SuiteFolder.h"
#include "shell/Globals.h"
#include "stock/G_STOCK.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace stockbench {

// Lots and locations managed, no sibling databases.
inline suite::SuiteOptions firmOptions() {
    suite::SuiteOptions o;
    o.lots = true;
    o.multiLocation = true;
    o.siblings = suite::Siblings::None;
    o.documentLink = false;
    return o;
}

// Points the program at the product file and opens the engine's record sets.
inline bool openEngine(const QString& productPath) {
    const QFileInfo file(productPath);
    shell::Path_Stock = file.absolutePath() + QLatin1Char('/');
    shell::Nom_Base_Stock = file.fileName();
    stock::resetStockTables();
    return stock::Ouvre_Tables_Stock();
}

// The movements of a run are posted in slices, the engine's and the raw
// ones in turn, so that both meet the same load of the machine.
inline constexpr int kSlices = 10;

// Runs the registered benchmarks, then `summary`; `--<name>=N` sets `count`.
inline int runMain(int argc, char** argv, const char* name, long& count, const std::function<void()>& summary) {
    const std::string flag = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], flag.c_str(), flag.size()) == 0) count = std::atol(argv[i] + flag.size());
    return benchsupport::runBenchmarks(argc, argv, {}, [&summary] {
        benchsupport::printSummaryHead("stock movements (median of the slices)");
        summary();
    });
}

}  // namespace stockbench
