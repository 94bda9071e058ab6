// One login check: verifying a typed password against a stored one-way form.
// It must cost between 50 ms (slow enough to make guessing expensive) and
// 500 ms (fast enough not to keep the user waiting).
#include "../support/BenchmarkMain.h"
#include "access/PasswordHash.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <chrono>
#include <cstdio>

namespace {

constexpr double kFloorMs = 50.0;
constexpr double kCeilingMs = 500.0;

void LoginCheck(benchmark::State& state) {
    const QString stored = accessctl::hashPassword(QStringLiteral("QUOR"));
    double totalMs = 0;
    long checks = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool right = accessctl::verifyPassword(QStringLiteral("QUOR"), stored);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++checks;
        if (!right) state.SkipWithError("the stored form does not verify its own password");
        benchmark::DoNotOptimize(right);
    }
    const double meanMs = checks ? totalMs / double(checks) : 0;
    const bool within = meanMs >= kFloorMs && meanMs <= kCeilingMs;
    state.counters["ms_per_check"] = meanMs;
    state.SetLabel(within ? "within 50-500 ms" : "OUTSIDE 50-500 ms");
}

}  // namespace

BENCHMARK(LoginCheck)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.app = benchsupport::App::Core}, [] {
        benchsupport::printSummaryHead("password check (mean of the iterations)");
        if (const auto* run = benchsupport::reportedRun("LoginCheck"))
            benchsupport::printBetweenLine("one verification (ms)", double(run->counters.at("ms_per_check")), kFloorMs,
                                           kCeilingMs, "ms");
    });
}
