// The notable-values window on the synthetic firm (50 000 articles): its
// first screen (opened, shown and painted, the units column looked up for
// the rows read), and its print of the whole list (the 50 000 codes copied
// into TMP_NOM of the local work database in one transaction, the request
// filled, the viewer's question answered No, the list read again), against
// a floor in the same run: the codes read in code order and inserted
// through prepared statements of the SQLite C API in one transaction.
// Targets: first screen < 300 ms with one unit look-up per row read, the
// print at most twice the floor, resident memory grows < 16 MB.
#include "MainWindowStart.h"
#include "BenchmarkMain.h"
#include "RawSqlite.h"
#include "Rss.h"
#include "SyntheticFirm.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "services/ProgramFolder.h"
#include "shell/Globals.h"
#include "valuation/FGVALEUR.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTableView>
#include <QHeaderView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    Firm() {
        const QString root = dir.filePath(QStringLiteral("suite"));
        const suite::SyntheticReport made = suite::createSyntheticFirm(root, suite::SyntheticSize{}, {});
        std::printf("synthetic firm: %lld articles\n", made.articles);
        ui::Script script;
        benchsupport::openMainWindow(root);
        services::setProgramFolder(QStringLiteral(NOLU_TEMPLATES_DIR));
    }
};

Firm& firm() {
    static Firm f;
    return f;
}

long g_rows = 0, g_lookups = 0, g_visible = 0, g_copied = 0;
long g_rssBefore = 0, g_rssAfter = 0;

double timedMs(const std::function<void()>& step) {
    QElapsedTimer t;
    t.start();
    step();
    return double(t.nsecsElapsed()) / 1e6;
}

void NotableValuesWindow(benchmark::State& state) {
    firm();
    g_rssBefore = benchsupport::rssKb();
    for (auto _ : state) {
        ui::Script script;
        auto& w = ui::form<valuation::FGVALEUR>();
        ui::Grid* grid = w.control<ui::Grid>(QStringLiteral("DBG_ListeArti"));
        long filled = 0;
        QObject::connect(grid, &ui::Grid::dataFill, grid, [&filled](int) { ++filled; });
        benchsupport::addSample("open", timedMs([&] {
            w.show();
            ui::DoEvents();
        }));
        g_lookups = filled;
        g_rows = grid->storedRows();
        g_visible = grid->view()->rowAt(grid->view()->viewport()->height() - 1) + 1;

        script.answer(ui::vbNo);  // the viewer's confirmation: nothing printed
        script.onModal(QStringLiteral("F_RPT"), [](ui::Form& v) {
            if (v.isVisible()) v.close();
        });
        benchsupport::addSample("print", timedMs([&] { w.Imprimer_Liste(); }));
        g_copied = static_cast<long>(shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM TMP_NOM")).num());
        w.unload();
        ui::DoEvents();
    }
    g_rssAfter = benchsupport::rssKb();
    state.counters["open_ms"] = benchsupport::medianOf("open");
    state.counters["print_ms"] = benchsupport::medianOf("print");
}

void CopyFloor(benchmark::State& state) {
    for (auto _ : state) {
        benchsupport::Raw product(shell::Path_Stock + shell::Nom_Base_Stock);
        benchsupport::Raw local(shell::DB_Local.path());
        benchsupport::addSample("floor", timedMs([&] {
            std::vector<std::string> codes;
            sqlite3_stmt* read = product.prepare("SELECT TARTI_CODART FROM TARTI ORDER BY TARTI_CODART");
            while (sqlite3_step(read) == SQLITE_ROW) codes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)));
            sqlite3_finalize(read);
            local.exec("BEGIN IMMEDIATE");
            local.exec("DELETE FROM TMP_NOM");
            sqlite3_stmt* ins = local.prepare("INSERT INTO TMP_NOM (Codart) VALUES (?)");
            for (const std::string& c : codes) {
                sqlite3_bind_text(ins, 1, c.data(), int(c.size()), SQLITE_STATIC);
                sqlite3_step(ins);
                sqlite3_reset(ins);
            }
            sqlite3_finalize(ins);
            local.exec("COMMIT");
        }));
    }
    state.counters["ms"] = benchsupport::medianOf("floor");
}

}  // namespace

BENCHMARK(NotableValuesWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CopyFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.rawCollation = true}, [] {
        benchsupport::printSummaryHead("notable values (medians of the iterations)");
        benchsupport::printUnderLine("FGVALEUR first screen (ms)", benchsupport::medianOf("open"), 300, "ms");
        std::printf("    rows read %ld, unit look-ups %ld, rows visible %ld\n", g_rows, g_lookups, g_visible);
        benchsupport::printMedianRatio("Imprimer_Liste / floor", "print", "floor");
        std::printf("    %ld codes copied\n", g_copied);
        benchsupport::printMemoryLine("resident memory over the window runs (MB)", g_rssAfter - g_rssBefore, 16);
        ui::forms().discardAll();
    });
}
