// List windows call the number helpers once per cell: each must reach at
// least 5 million calls per second.
#include "../support/BenchmarkMain.h"
#include "services/Numbers.h"

#include <benchmark/benchmark.h>

namespace {

void Arrondi(benchmark::State& state) {
    double x = 1.23456;
    for (auto _ : state) {
        benchmark::DoNotOptimize(services::Arrondi(x, 3));
        // The argument moves at each call, so the result can't be worked out once and reused.
        x += 0.001;
    }
    state.SetItemsProcessed(state.iterations());
}

void Val_Num(benchmark::State& state) {
    // The samples mix a decimal comma, a decimal point, surrounding spaces and a negative number.
    const QString texts[] = {QStringLiteral("12,5"), QStringLiteral("1234.567"), QStringLiteral(" 3 "), QStringLiteral("-0,25")};
    int i = 0;
    // The mask 3 walks through indexes 0 to 3 and round again; it fits because there are four
    // texts, a power of two.
    for (auto _ : state) benchmark::DoNotOptimize(services::Val_Num(texts[i++ & 3]));
    state.SetItemsProcessed(state.iterations());
}

void Format_Qte(benchmark::State& state) {
    double x = 1234.5678;
    for (auto _ : state) {
        benchmark::DoNotOptimize(services::Format_Qte(x, 3));
        x += 1.001;
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(Arrondi);
BENCHMARK(Val_Num);
BENCHMARK(Format_Qte);

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.app = benchsupport::App::Core}, [] {
        benchsupport::printSummaryHead("number helpers (millions of calls a second)");
        for (const char* helper : {"Arrondi", "Val_Num", "Format_Qte"})
            if (const auto* run = benchsupport::reportedRun(helper)) {
                // items_per_second exists because each benchmark calls SetItemsProcessed; without
                // that, at() would throw. Here more is better: 7 200 000 calls a second become
                // 7.2, which meets the 5.
                const double millions = double(run->counters.at("items_per_second")) / 1e6;
                benchsupport::printTargetLine(helper, millions, ">= 5", millions >= 5);
            }
    });
}
