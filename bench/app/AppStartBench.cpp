// The program from process start to its main window and welcome window
// shown, on the demo firm, offscreen: krm7 is started in the workstation
// folder and quits by itself once both windows are shown
// (NOLU_QUIT_AFTER_START). Target: under one second.
#include "SuiteFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void ProgramStartToWelcomeWindow(benchmark::State& state) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX"));
    const suite::SuiteFolder demo =
        suite::createSuiteFolder(dir.filePath(QStringLiteral("demo")), suite::SuiteOptions::demoFirm());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("NOLU_QUIT_AFTER_START"), QStringLiteral("1"));

    for (auto _ : state) {
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(demo.workstation);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        program.start(QStringLiteral(KRM7_PROGRAM), {});
        if (!program.waitForFinished(30000) || program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0) {
            state.SkipWithError("krm7 did not start and quit cleanly");
            break;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.SetLabel("target: under 1 s");
}
BENCHMARK(ProgramStartToWelcomeWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
