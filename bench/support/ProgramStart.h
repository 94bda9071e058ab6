#pragma once
// A program timed from process start until it quits by itself once its first
// window is shown (NOLU_QUIT_AFTER_START), offscreen, in a workstation folder.

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace benchsupport {

inline void timeProgramStarts(benchmark::State& state, const QString& program, const QString& workstation,
                              const QStringList& arguments = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("NOLU_QUIT_AFTER_START"), QStringLiteral("1"));
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workstation);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            state.SkipWithError("the program did not start and quit cleanly");
            break;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

}  // namespace benchsupport
