// A cell of a drawn grid left by a key, and a key typed in the cell reached
// that a handler opens the editor on, as the windows' grids take them: each
// key within the grid's event budget (16 ms, a frame). Prints the time per key.
#include "../support/BenchmarkMain.h"
#include "platform/ui/Grid.h"

#include <QCoreApplication>
#include <QTableView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kRows = 500, kCols = 12;
constexpr double kBudgetMs = 16;
double g_leaveMs = 0, g_typeMs = 0;

// A grid filled and shown, whose handlers read the cell left and open the
// editor on every key, as the demand grid's do.
struct Sheet {
    ui::Grid grid{nullptr, kCols, kRows};
    int leaves = 0;
    Sheet() {
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c) grid.setText(c, r, QStringLiteral("R%1C%2").arg(r).arg(c));
        QObject::connect(&grid, &ui::Grid::leaveCell, &grid, [this](int col, int row, int, int, bool&) {
            leaves += grid.activeRow() == row && !grid.text(col, row).isEmpty();
        });
        QObject::connect(&grid, &ui::Grid::keyDown, &grid, [this](int&, Qt::KeyboardModifiers) { grid.setEditMode(true); });
        grid.resize(900, 600);
        grid.show();
        grid.setActiveCell(1, 1);
        grid.view()->setFocus();
        QCoreApplication::processEvents();
    }
    QWidget* target() const {
        QWidget* w = QApplication::focusWidget();
        return w ? w : grid.view();
    }
};

double ms(const std::chrono::steady_clock::time_point& t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void CellLeftByKey(benchmark::State& state) {
    Sheet s;
    double total = 0;
    int down = 0;
    for (auto _ : state) {
        const int key = (down++ / 20) % 2 == 0 ? Qt::Key_Down : Qt::Key_Up;
        const auto t0 = std::chrono::steady_clock::now();
        QTest::keyClick(s.target(), Qt::Key(key));
        QCoreApplication::processEvents();
        total += ms(t0);
    }
    g_leaveMs = total / double(state.iterations());
    state.counters["ms per key"] = g_leaveMs;
    if (s.leaves != int(state.iterations())) state.SkipWithError("a leave did not read the cell left");
}

void KeyTypedInCellReached(benchmark::State& state) {
    Sheet s;
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        QTest::keyClick(s.target(), Qt::Key_3, Qt::NoModifier);
        QTest::keyClick(s.target(), (n++ / 20) % 2 == 0 ? Qt::Key_Down : Qt::Key_Up);
        QCoreApplication::processEvents();
        total += ms(t0);
    }
    g_typeMs = total / double(state.iterations());
    state.counters["ms per key"] = g_typeMs;
}

}  // namespace

BENCHMARK(CellLeftByKey)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(KeyTypedInCellReached)->Iterations(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.platform = benchsupport::Platform::OffscreenUnlessSet}, [] {
        std::printf("\n%-45s %8.3f ms  (budget %.0f ms)\n", "a cell left by Down or Up", g_leaveMs, kBudgetMs);
        std::printf("%-45s %8.3f ms  (budget %.0f ms)\n", "a key typed in the cell reached, then left", g_typeMs, kBudgetMs);
    });
}
