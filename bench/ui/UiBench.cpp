// Opening a list window's grid bound to a data control on a 100 000-record
// article table and showing its first screen, against reading the same first
// rows with raw SQLite statements. Targets: the rows read at most twice the
// raw reads (median of the ratios); the first screen drawn under 300 ms, as
// a list window's first screen.
#include "../support/BenchmarkMain.h"
#include "platform/db/Database.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Render.h"

#include <QDir>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kArticles = 100000;
const char* const kQuery = "select * from TARTI order by TARTI_CODART";
const char* const kFields[] = {"TARTI_CODART", "TARTI_LIB", "TARTI_TYPE", "TARTI_QTEDISP", "TARTI_PMP", "TARTI_DatDernInv"};
constexpr int kColumns = 6;

// The rows the drawn grid shows (900 x 600 pixels), measured by the drawn run.
int g_screenRows = 20;

db::TableDef articles() {
    using db::FieldDef;
    return {QStringLiteral("TARTI"),
            {FieldDef::text("TARTI_CODART", 20), FieldDef::text("TARTI_LIB", 40), FieldDef::text("TARTI_TYPE", 1),
             FieldDef::dbl("TARTI_QTEDISP"), FieldDef::dbl("TARTI_QTERES"), FieldDef::dbl("TARTI_PMP"),
             FieldDef::dbl("TARTI_PVU1"), FieldDef::boolean("TARTI_GESTLOTS"), FieldDef::text("TARTI_Site", 10),
             FieldDef::dateTime("TARTI_DatDernInv")},
            {db::IndexDef::primaryKey({{"TARTI_CODART"}})}};
}

// The firm's file, held open as the program holds its files from its start
// to its end: a window's data control opens its own connection beside it.
struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    QString path = dir.filePath(QStringLiteral("NOLURANK.MDB"));
    db::Database held;
    Firm() {
        db::Database d = db::Database::create(path);
        d.createTable(articles());
        db::Transaction tx;
        for (int i = 0; i < kArticles; ++i)
            d.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIB, TARTI_TYPE, TARTI_QTEDISP, TARTI_QTERES, "
                                     "TARTI_PMP, TARTI_GESTLOTS, TARTI_DatDernInv) "
                                     "VALUES (?, 'Article de série', 'A', ?, 0, 2.5, 0, '2026-12-17 00:00:00')"),
                      {QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0')), double(i % 500)});
        tx.commit();
        d.close();
        held = db::Database::open(path);
    }
};

Firm& firm() {
    static Firm f;
    return f;
}

double seconds(const std::chrono::steady_clock::time_point& t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A list window's grid, its columns bound to the fields shown.
std::unique_ptr<ui::Grid> listGrid() {
    auto grid = std::make_unique<ui::Grid>();
    grid->resize(900, 600);
    grid->setMaxCols(kColumns);
    for (int c = 1; c <= kColumns; ++c) grid->setDataField(c, QString::fromLatin1(kFields[c - 1]));
    return grid;
}

// The data control and the grid of a list window, opened. With `draw` both
// widgets are built and the grid's first screen drawn, as a window opening
// shows it. Otherwise both widgets exist already, outside the timing, and
// only the data control opening the query and the grid reading its first
// rows are timed: the same work as the raw reads below, which build no
// widget either.
void openBoundGrid(benchmark::State& state, bool draw, const char* key) {
    const QString path = firm().path;
    for (auto _ : state) {
        std::unique_ptr<ui::Grid> grid;
        std::unique_ptr<ui::DataControl> data;
        if (!draw) {
            grid = listGrid();
            data = std::make_unique<ui::DataControl>();
        }
        const auto t0 = std::chrono::steady_clock::now();
        if (draw) data = std::make_unique<ui::DataControl>();
        data->setDatabaseName(path);
        data->setRecordSource(QString::fromLatin1(kQuery));
        if (draw) grid = listGrid();
        grid->setDataSource(data.get());
        data->refresh();
        if (draw) {
            const QImage shown = ui::renderImage(*grid);
            benchmark::DoNotOptimize(shown.constBits());
        } else {
            benchmark::DoNotOptimize(grid->text(1, g_screenRows));
        }
        benchsupport::addSample(key, seconds(t0) * 1000);
        if (draw) g_screenRows = grid->view()->rowAt(grid->view()->viewport()->height() - 1) + 1;
        if (grid->text(1, 1) != QStringLiteral("ART000000") || grid->storedRows() >= kArticles)
            state.SkipWithError("the first screen is not what it should be");
        state.counters["rows read"] = grid->storedRows();
        grid.reset();  // before the data control it reads from
    }
}

void Layer_BoundGridFirstScreen(benchmark::State& state) { openBoundGrid(state, true, "layer drawn"); }
void Layer_BoundGridFirstRows(benchmark::State& state) { openBoundGrid(state, false, "layer rows"); }

// The same first rows straight from SQLite: prepare, step, read each field.
void Raw_FirstRows(benchmark::State& state) {
    const QByteArray path = firm().path.toUtf8();
    const int rows = g_screenRows;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3* h = nullptr;
        sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, "SELECT TARTI_CODART, TARTI_LIB, TARTI_TYPE, TARTI_QTEDISP, TARTI_PMP, TARTI_DatDernInv "
                              "FROM TARTI ORDER BY TARTI_CODART", -1, &s, nullptr);
        int read = 0;
        for (; read < rows && sqlite3_step(s) == SQLITE_ROW; ++read) {
            for (int c = 0; c < kColumns; ++c) {
                const unsigned char* text = sqlite3_column_text(s, c);
                benchmark::DoNotOptimize(text);
            }
        }
        sqlite3_finalize(s);
        sqlite3_close(h);
        benchsupport::addSample("raw", seconds(t0) * 1000);
        if (read != rows) state.SkipWithError("rows missing");
    }
    state.counters["rows read"] = rows;
}

}  // namespace

BENCHMARK(Layer_BoundGridFirstScreen)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Layer_BoundGridFirstRows)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Raw_FirstRows)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchsupport::BenchmarkMain how{.platform = benchsupport::Platform::OffscreenUnlessSet, .rawCollation = true};
    how.before = [] {
        firm();  // made before anything is timed
    };
    return benchsupport::runBenchmarks(argc, argv, how, [] {
        std::printf("\nfirst screen of a bound grid over %d records (%d rows shown)\n", kArticles, g_screenRows);
        benchsupport::printSummaryHead("bound grid / raw SQLite, the same first rows (medians, in ms)");
        benchsupport::printMedianRatio("data control + grid binding, rows read into a built grid", "layer rows", "raw");
        // Drawn, it has no raw floor: it is held to a list window's first screen.
        benchsupport::printUnderLine("data control + grid, first screen drawn (ms)", benchsupport::medianOf("layer drawn"),
                                     300, "ms");
    });
}
