// Start-up steps 2 to 9 (settings, paths, opening the databases with a
// 10 000-row translation table, structure check, parameters) on the demo
// firm. Target: under 300 ms.
#include "../support/BenchmarkMain.h"
#include "SuiteFolder.h"
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Script.h"
#include "shell/Databases.h"
#include "shell/Globals.h"
#include "shell/INIPATH.h"
#include "shell/M_PATCH_STK.h"
#include "shell/ParamG.h"
#include "shell/SettingsFile.h"
#include "shell/Translation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds the firm and its translation rows once in a temporary folder, then runs the start-up
// calls on it ten times from the workstation folder. The calls work on the shell's process-wide
// state, so reset() clears it after each pass with the clock stopped, and every pass starts from
// the same point. The main function prints the mean time against the limit.
struct DemoSuite {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    suite::SuiteFolder folder;
    DemoSuite() {
        suite::SuiteOptions options = suite::SuiteOptions::demoFirm();
        options.language = 1;
        folder = suite::createSuiteFolder(dir.filePath(QStringLiteral("suite")), options);
        db::Database trad = db::Database::open(folder.pathOf(suite::DatabaseKind::Translation));
        // One transaction spares a commit for each of the 10 000 rows.
        db::Transaction tx;
        for (int i = 0; i < 10000; ++i)
            trad.execute(QStringLiteral("INSERT INTO TTRAD (T_VALEUR, T_TRAD1) VALUES (?, ?)"),
                         {QStringLiteral("Texte français numéro %1").arg(i), QStringLiteral("English text %1").arg(i)});
        tx.commit();
    }
};

void reset() {
    shell::resetGlobals();
    shell::resetTranslation();
    shell::resetParameters();
    shell::resetSettings();
    shell::releaseInstanceLock();
}

void StartupSteps2To9(benchmark::State& state) {
    DemoSuite demo;
    const QString previous = QDir::currentPath();
    // The current folder belongs to the whole process, so the old one is put back after the loop,
    // before demo goes and its temporary folder is removed.
    QDir::setCurrent(demo.folder.workstation);
    for (auto _ : state) {
        ui::Script script;  // no box is expected: one would fail the run
        shell::Init_Params_Locaux();
        shell::Num_Appli = 1;
        shell::Liste_Applis = {1, 2, 3, 5, 0};
        shell::Init_Path();
        // SkipWithError ends the loop at its next test, not here: the rest of this pass still
        // runs.
        if (!shell::Ouverture_Bases()) state.SkipWithError("the databases did not open");
        // The sense is the reverse of the line above: true is the failure here.
        if (shell::Patch_Structure()) state.SkipWithError("the structure was not complete");
        shell::DB_Local.createIndex(QStringLiteral("TMP_INVENT"), db::IndexDef::index(QStringLiteral("NTX_ART"), {{"TARTI_CODART"}}));
        shell::Init_VarCoutPoss();
        shell::Init_ParamG();
        // Looks up a row from the middle of the inserted ones; DoNotOptimize keeps the compiler
        // from dropping the unused result.
        benchmark::DoNotOptimize(shell::TRAD(QStringLiteral("Texte français numéro 5000")));
        state.PauseTiming();
        reset();
        state.ResumeTiming();
    }
    QDir::setCurrent(previous);
}

}  // namespace

BENCHMARK(StartupSteps2To9)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {}, [] {
        benchsupport::printSummaryHead("start-up on the demo firm (mean of the iterations)");
        if (benchsupport::reportedRun("StartupSteps2To9"))
            benchsupport::printUnderLine("steps 2 to 9 (ms)", benchsupport::reportedMs("StartupSteps2To9"), 300, "ms");
    });
}
