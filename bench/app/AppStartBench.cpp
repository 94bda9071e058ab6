// The program from process start to its main window and welcome window
// shown, on the demo firm, offscreen: krm7 is started in the workstation
// folder and quits by itself once both windows are shown
// (NOLU_QUIT_AFTER_START). Target: under one second.
#include "../support/BenchmarkMain.h"
#include "ProgramStart.h"
#include "SuiteFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void ProgramStartToWelcomeWindow(benchmark::State& state) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX"));
    const suite::SuiteFolder demo =
        suite::createSuiteFolder(dir.filePath(QStringLiteral("demo")), suite::SuiteOptions::demoFirm());
    benchsupport::timeProgramStarts(state, QStringLiteral(KRM7_PROGRAM), demo.workstation);
    state.SetLabel("target: under 1 s");
}
BENCHMARK(ProgramStartToWelcomeWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.app = benchsupport::App::Core}, [] {
        benchsupport::printSummaryHead("krm7 on the demo firm (mean of the starts)");
        if (benchsupport::reportedRun("ProgramStartToWelcomeWindow"))
            benchsupport::printUnderLine("process start to the welcome window (ms)",
                                         benchsupport::reportedMs("ProgramStartToWelcomeWindow"), 1000, "ms");
    });
}
