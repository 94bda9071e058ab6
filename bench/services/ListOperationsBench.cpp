// The list operations on the movement list of a synthetic firm with
// 1 000 000 movements: a selection through the selection dialog until the
// first screen of the grid is drawn, the list sorted on an indexed column or
// on another one, and "Suivant" in the search dialog until the grid shows
// the next match. Targets: 300 ms (indexed order), 2 s (other order), 100 ms
// (next match). The search reports its slowest single move and the memory the
// walk through the list kept.
#include "../support/BenchmarkMain.h"
#include "../support/Rss.h"
#include "SyntheticFirm.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Render.h"
#include "platform/ui/Script.h"
#include "services/ListOperations.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    QString path;

    Firm() {
        suite::SuiteOptions options = suite::SuiteOptions::noSiblings();
        suite::SyntheticSize size;
        size.links = 1000;
        size.movements = 1000000;
        suite::createSyntheticFirm(dir.filePath(QStringLiteral("suite")), size, options);
        path = dir.path() + QStringLiteral("/suite/") + options.dataFolder + QLatin1Char('/') +
               QString::fromLatin1(suite::kProductFile);
    }
};

Firm& firm() {
    static Firm f;
    return f;
}

// The movement list window: a grid bound to a data control on TMVTS.
class FMVTLISTE : public ui::Form {
public:
    FMVTLISTE() : ui::Form(QStringLiteral("FMVTLISTE")) {
        auto* layout = new QVBoxLayout(this);
        data = new ui::DataControl(this);
        ui::setControlName(data, QStringLiteral("DBD_Mvts"));
        data->setDatabaseName(firm().path);
        data->hide();
        grid = new ui::Grid(this);
        ui::setControlName(grid, QStringLiteral("DBG_Mvts"));
        const char* fields[] = {"TMVTS_CODART", "TMVTS_CODMVT", "TMVTS_DATE", "TMVTS_QTE", "TMVTS_PU", "TMVTS_IMP1",
                                "TMVTS_Nature", "TMVTS_NUM"};
        const ui::CellType types[] = {ui::CellType::Edit,  ui::CellType::Edit,  ui::CellType::Date,
                                      ui::CellType::Float, ui::CellType::Float, ui::CellType::Edit,
                                      ui::CellType::Edit,  ui::CellType::Integer};
        grid->setMaxCols(8);
        for (int c = 1; c <= 8; ++c) {
            grid->setDataField(c, QString::fromLatin1(fields[c - 1]));
            grid->setText(c, 0, QString::fromLatin1(fields[c - 1]).mid(6));
            grid->setRow(-1);
            grid->setCol(c);
            grid->setCellType(types[c - 1]);
        }
        layout->addWidget(data);
        layout->addWidget(grid);
        resize(1000, 700);
        grid->setDataSource(data);
    }

    void open(const QString& sql) {
        show();
        setTag(QString());
        data->setRecordSource(sql);
        data->refresh();
        ui::renderImage(*this);
    }

    int column(const char* field) const {
        for (int c = 1; c <= grid->maxCols(); ++c)
            if (grid->dataField(c) == QLatin1String(field)) return c;
        return 1;
    }

    ui::DataControl* data;
    ui::Grid* grid;
};

FMVTLISTE& window() {
    static FMVTLISTE* w = new FMVTLISTE;
    return *w;
}

// A selection from the dialog on a list sorted by `order`, timed from the
// button press until the first screen of the grid is drawn.
void select(benchmark::State& state, const char* order, const char* field, int op, const char* value) {
    FMVTLISTE& w = window();
    const QString list = QStringLiteral("select * from TMVTS order by ") + QString::fromLatin1(order);
    for (auto _ : state) {
        state.PauseTiming();
        w.open(list);
        w.grid->setActiveCell(w.column(field), 1);
        ui::Script script;
        script.onModal(QStringLiteral("FSELECT"), [&](ui::Form& f) {
            f.control<QComboBox>(QStringLiteral("DBC3_SELECTION"))->setCurrentIndex(op);
            f.control<QLineEdit>(QStringLiteral("CTX3_SELECTION"))->setText(QString::fromUtf8(value));
            state.ResumeTiming();
            f.click(QStringLiteral("Cmd_GoSelection"));
            const QImage shown = ui::renderImage(w);
            benchmark::DoNotOptimize(shown.constBits());
            state.PauseTiming();
        });
        services::Operation_liste(services::OpSelect, *w.grid, w.data);
        if (w.grid->maxRows() == 0 || !script.shown().empty()) state.SkipWithError("empty selection");
        state.counters["rows"] = w.grid->maxRows();
        state.counters["rows read"] = w.grid->storedRows();
        state.ResumeTiming();
    }
}

// Exits of the list sorted on the article code (indexed).
void Select_Exits_IndexedOrder(benchmark::State& s) { select(s, "TMVTS_CODART", "TMVTS_CODMVT", 1, "s"); }
// Movements whose first reference begins with "Sor", sorted on the article code (indexed).
void Select_RefBeginsWith_IndexedOrder(benchmark::State& s) { select(s, "TMVTS_CODART", "TMVTS_IMP1", 0, "Sor"); }
// Quantities above 10, sorted on the movement number (indexed).
void Select_QtyAbove_IndexedOrder(benchmark::State& s) { select(s, "TMVTS_NUM", "TMVTS_QTE", 3, "10,5"); }
// One article's movements, sorted on the date (not indexed alone).
void Select_Article_OtherOrder(benchmark::State& s) { select(s, "TMVTS_DATE", "TMVTS_CODART", 1, "SYN00001234"); }
// Exits sorted on the quantity (not indexed).
void Select_Exits_OtherOrder(benchmark::State& s) { select(s, "TMVTS_QTE, TMVTS_NUM", "TMVTS_CODMVT", 1, "S"); }
// First reference containing "cept", sorted on the price (not indexed).
void Select_RefContains_OtherOrder(benchmark::State& s) { select(s, "TMVTS_PU", "TMVTS_IMP1", 5, "cept"); }

// "Suivant" in the search dialog: each iteration moves to the next match and
// shows it in the grid. Starts over from the first match at the end.
void searchNext(benchmark::State& state, const char* order, const char* field, int option, const char* value) {
    FMVTLISTE& w = window();
    w.open(QStringLiteral("select * from TMVTS order by ") + QString::fromLatin1(order));
    w.grid->setActiveCell(w.column(field), 1);
    ui::Script script;
    long long found = 0, ends = 0;
    double slowest = 0;  // ms
    script.onModal(QStringLiteral("FCHERCHE"), [&](ui::Form& f) {
        f.control<QRadioButton>(QStringLiteral("FND3_OPTRECH"), option)->setChecked(true);
        f.control<QLineEdit>(QStringLiteral("CTX3_CHERCHE"))->setText(QString::fromUtf8(value));
        f.click(QStringLiteral("Cmd_GoCherche"));  // the first match, not timed
        for (auto _ : state) {
            const int shown = script.unusedAnswers();
            QElapsedTimer timer;
            timer.start();
            f.click(QStringLiteral("Cmd_GoCherche"));
            slowest = std::max(slowest, timer.nsecsElapsed() / 1e6);
            if (script.unusedAnswers() != shown) {
                ++ends;
                script.answer(ui::vbOK);
            } else {
                ++found;
            }
        }
        f.click(QStringLiteral("Cmd_FinCherche"));
    });
    for (int i = 0; i < 64; ++i) script.answer(ui::vbOK);
    const long rssBefore = benchsupport::rssKb();
    services::Operation_liste(services::OpSearch, *w.grid, w.data);
    state.counters["memory kept MB"] = double(benchsupport::rssKb() - rssBefore) / 1024;
    state.counters["found"] = double(found);
    state.counters["ends"] = double(ends);
    state.counters["slowest ms"] = slowest;
    state.counters["rows read"] = w.grid->storedRows();
}

// Movements of one article (about 20 in 1 000 000) in a list in movement order.
void SearchNext_SparseArticle(benchmark::State& s) { searchNext(s, "TMVTS_NUM", "TMVTS_CODART", 0, "SYN00004321"); }
// Movements of ten articles (about 200 in 1 000 000), codes beginning with
// "SYN0000123", in a list in movement order.
void SearchNext_ArticleGroup(benchmark::State& s) { searchNext(s, "TMVTS_NUM", "TMVTS_CODART", 1, "SYN0000123"); }
// Nature "CO" (4 in 10) in a list sorted on the article code.
void SearchNext_DenseNature(benchmark::State& s) { searchNext(s, "TMVTS_CODART", "TMVTS_Nature", 0, "co"); }
// Quantity 20 (1 in 20) in a list in movement order.
void SearchNext_Quantity(benchmark::State& s) { searchNext(s, "TMVTS_NUM", "TMVTS_QTE", 0, "20"); }

}  // namespace

BENCHMARK(Select_Exits_IndexedOrder)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Select_RefBeginsWith_IndexedOrder)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Select_QtyAbove_IndexedOrder)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Select_Article_OtherOrder)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Select_Exits_OtherOrder)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Select_RefContains_OtherOrder)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchNext_SparseArticle)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchNext_ArticleGroup)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchNext_DenseNature)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchNext_Quantity)->Iterations(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchsupport::BenchmarkMain how{.platform = benchsupport::Platform::OffscreenUnlessSet};
    how.before = [] {
        firm();  // made before anything is timed
    };
    return benchsupport::runBenchmarks(argc, argv, how, [] {
        benchsupport::printSummaryHead("list operations on 1 000 000 movements (ms, mean of the iterations)");
        const struct {
            const char* name;
            double boundMs;
        } targets[] = {{"Select_Exits_IndexedOrder", 300},     {"Select_RefBeginsWith_IndexedOrder", 300},
                       {"Select_QtyAbove_IndexedOrder", 300},  {"Select_Article_OtherOrder", 2000},
                       {"Select_Exits_OtherOrder", 2000},      {"Select_RefContains_OtherOrder", 2000},
                       {"SearchNext_SparseArticle", 100},      {"SearchNext_ArticleGroup", 100},
                       {"SearchNext_DenseNature", 100},        {"SearchNext_Quantity", 100}};
        for (const auto& t : targets)
            if (benchsupport::reportedRun(t.name))
                benchsupport::printUnderLine(t.name, benchsupport::reportedMs(t.name), t.boundMs, "ms");
        ui::forms().discardAll();
    });
}
