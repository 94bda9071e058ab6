// The release notes on a release-notes database of 20 programs x 200
// revisions x 5 notes, offscreen:
//  - the window filled with one program's 1 000 notes (target: under 100 ms);
//  - CHANGESETV95 from process start to its filled window, measured as the
//    main program's start is (target: under 1 s), with its peak resident
//    memory (target: under 80 MB).
#include "../support/BenchmarkMain.h"
#include "ProgramStart.h"
#include "ReleaseNotes.h"
#include "Rss.h"
#include "SuiteFolder.h"

#include "platform/db/Database.h"
#include "platform/ui/FormRegistry.h"
#include "settings/evolution/F_EVOLUTION.h"
#include "settings/evolution/ReleaseNotesTables.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

constexpr int kPrograms = 20, kRevisions = 200, kNotes = 5;

// A suite folder whose release-notes database holds the synthetic notes.
const suite::SuiteFolder& notesSuite() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX"));
    static const suite::SuiteFolder made = [] {
        suite::SuiteFolder s = suite::createSuiteFolder(dir.filePath(QStringLiteral("suite")));
        const QString path = s.pathOf(suite::DatabaseKind::ReleaseNotes);
        QFile::remove(path);
        db::Database d = db::Database::create(path);
        for (const db::TableDef& t : settings::releaseNotesTables()) d.createTable(t);
        suite::writeSyntheticReleaseNotes(d, kPrograms, kRevisions, kNotes);
        d.close();
        return s;
    }();
    return made;
}

void WindowFilledWithOneProgramsNotes(benchmark::State& state) {
    QDir::setCurrent(notesSuite().workstation);
    settings::setEvolutionCommandLine(QStringLiteral("/7"));
    qsizetype length = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        settings::F_EVOLUTION& w = ui::form<settings::F_EVOLUTION>();
        w.show();
        const double seconds = timer.nsecsElapsed() / 1e9;
        length = w.notesText().size();
        ui::forms().discardAll();
        state.SetIterationTime(seconds);
    }
    if (length == 0) state.SkipWithError("no notes shown");
    state.counters["notes"] = kRevisions * kNotes;
    state.SetLabel("target: under 100 ms");
}
BENCHMARK(WindowFilledWithOneProgramsNotes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void ViewerStartToFilledWindow(benchmark::State& state) {
    benchsupport::timeProgramStarts(state, QStringLiteral(CHANGESETV95_PROGRAM), notesSuite().workstation,
                                    {QStringLiteral("/7")});
    // The largest resident set of the programs this process started.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peak_rss_MB"] = usage.ru_maxrss / 1024.0;
    state.SetLabel("target: under 1 s, under 80 MB");
}
BENCHMARK(ViewerStartToFilledWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.platform = benchsupport::Platform::OffscreenUnlessSet}, [] {
        benchsupport::printSummaryHead("release notes (means of the iterations)");
        if (benchsupport::reportedRun("WindowFilledWithOneProgramsNotes"))
            benchsupport::printUnderLine("window filled with one program's notes (ms)",
                                         benchsupport::reportedMs("WindowFilledWithOneProgramsNotes"), 100, "ms");
        if (const auto* run = benchsupport::reportedRun("ViewerStartToFilledWindow")) {
            benchsupport::printUnderLine("CHANGESETV95 start to its filled window (ms)",
                                         benchsupport::reportedMs("ViewerStartToFilledWindow"), 1000, "ms");
            benchsupport::printUnderLine("its peak resident memory (MB)", double(run->counters.at("peak_rss_MB")), 80,
                                         "MB");
        }
    });
}
