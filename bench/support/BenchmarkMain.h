#pragma once
// The frame of a benchmark program: the Qt platform and application, what
// is made before anything is timed, the benchmarks asked for on the command
// line (Google Benchmark's flags), run once or in rounds, then the
// program's own summary (Summary.h). A benchmark that ends in error
// (SkipWithError, with the reason printed) makes the program fail.
//
//     int main(int argc, char** argv) {
//         return benchsupport::runBenchmarks(argc, argv, {.rawCollation = true, .before = [] { firm(); }},
//                                            [] { benchsupport::printMedianRatio("run / raw", "run", "raw"); });
//     }
//
//     --rounds=N   runs the benchmarks N times in turn (BenchmarkMain::rounds)

#include "RawCollation.h"
#include "Summary.h"

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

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
    // How many times the benchmarks are run one after the other, each
    // registered for one iteration: a run and its floor are then measured
    // alternately, and the summary takes the median of the rounds.
    int rounds = 1;
};

// The display reporter of the library in front of which it stands: it shows
// the context once for all rounds, notes whether a run ended in error, and
// keeps the last run of each benchmark for the summary.
class NotingReporter : public benchmark::BenchmarkReporter {
public:
    explicit NotingReporter(benchmark::BenchmarkReporter* shown) : shown_(shown) {}
    bool ReportContext(const Context& context) override {
        if (contextShown_) return true;
        contextShown_ = true;
        return shown_->ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) failed = true;
            if (run.run_type == Run::RT_Iteration) lastRuns()[run.run_name.function_name] = run;
        }
        shown_->ReportRuns(runs);
    }
    void Finalize() override { shown_->Finalize(); }

    // The last run of each benchmark, by the name it was registered under.
    static std::map<std::string, Run>& lastRuns() {
        static std::map<std::string, Run> runs;
        return runs;
    }

    bool failed = false;

private:
    benchmark::BenchmarkReporter* shown_;
    bool contextShown_ = false;
};

// The last run of a benchmark, or null when it did not run.
inline const benchmark::BenchmarkReporter::Run* reportedRun(const std::string& name) {
    const auto it = NotingReporter::lastRuns().find(name);
    return it == NotingReporter::lastRuns().end() ? nullptr : &it->second;
}

// The wall time of an iteration of a benchmark's last run as the library
// reports it (the manual time where the benchmark sets it), in
// milliseconds; 0 when it did not run.
inline double reportedMs(const std::string& name) {
    const benchmark::BenchmarkReporter::Run* run = reportedRun(name);
    return run && run->iterations > 0 ? run->real_accumulated_time / double(run->iterations) * 1000 : 0;
}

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
    int rounds = how.rounds;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
    if (how.before) how.before();
    benchmark::Initialize(&argc, argv);
    NotingReporter reporter(benchmark::CreateDefaultDisplayReporter());
    for (int round = 1; round <= rounds; ++round) {
        if (rounds > 1) std::printf("round %d of %d\n", round, rounds);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
    if (summary) summary();
    std::fflush(stdout);
    if (reporter.failed) {
        std::fprintf(stderr, "a benchmark failed (ERROR OCCURRED above): its figures measure nothing\n");
        return 1;
    }
    return 0;
}

}  // namespace benchsupport
