#pragma once
// The frame of a benchmark program: the Qt platform and application, what
// is made before anything is timed, the benchmarks asked for on the command
// line (Google Benchmark's flags), then the program's own summary; and the
// lines of a summary table that compares a run with its floor.
//
//     int main(int argc, char** argv) {
//         return benchsupport::runBenchmarks(argc, argv, {.rawCollation = true, .before = [] { firm(); }},
//                                            [] { benchsupport::printRatioLine("run / raw", ratio); });
//     }

#include "RawCollation.h"

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>

namespace benchsupport {

// Which Qt platform the program runs on.
enum class Platform {
    Offscreen,           // always offscreen
    OffscreenUnlessSet,  // offscreen unless QT_QPA_PLATFORM names another
    AsSet,               // whatever the environment says
};

// Which application the program makes.
enum class App {
    Widgets,  // a QApplication, on the platform chosen
    Core,     // a QCoreApplication
};

struct BenchmarkMain {
    App app = App::Widgets;
    Platform platform = Platform::Offscreen;  // for App::Widgets
    bool rawCollation = false;                // the layer's text functions on raw connections (RawCollation.h)
    std::function<void()> before;             // once the application exists, before the first benchmark
};

// Runs the benchmarks named on the command line, then `summary`; returns
// main's exit code.
inline int runBenchmarks(int argc, char** argv, const BenchmarkMain& how, const std::function<void()>& summary = {}) {
    if (how.app == App::Widgets &&
        (how.platform == Platform::Offscreen ||
         (how.platform == Platform::OffscreenUnlessSet && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (how.app == App::Widgets)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    if (how.rawCollation) static RawCollation collation;
    if (how.before) how.before();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (summary) summary();
    return 0;
}

// The head of a summary table: its title, then the ratio and target columns.
inline void printRatioHead(const char* title) { std::printf("\n%-52s %10s %10s\n", title, "ratio", "target"); }

// One ratio of the table against its target of 2.
inline void printRatioLine(const char* what, double ratio) {
    std::printf("%-52s %10.2f %10.2f %s\n", what, ratio, 2.0, ratio <= 2.0 ? "(met)" : "(NOT met)");
}

// The resident memory a run kept, against its target in MB.
inline void printMemoryLine(const char* what, long growthKb, int targetMb) {
    std::printf("%-52s %10.1f %10.1f %s\n", what, growthKb / 1024.0, double(targetMb),
                growthKb < targetMb * 1024 ? "(met)" : "(NOT met)");
}

}  // namespace benchsupport
