// The article card on the synthetic firm (50 000 articles) with 200 000
// location rows, one in 100 without an aisle or a position:
//  - the cleaning of the location rows against the same UPDATE run raw
//    (target: at most twice as long);
//  - the first-letter jump of the list as a whole key press, against what
//    Qt itself takes for the same showing in a plain window of the card's
//    shape, with no data and no checks (target: at most 1.5 times); and its
//    data work, the list's record set finding the row and standing on it
//    (the last row when none matches), timed inside the same key presses
//    from the end of the card's checks before each move to the record set's
//    arrival, before the card's fields show the row, against a raw SELECT of
//    the first code at or after the letter (target: at most twice);
//  - loading to the first screen of the list (target: under 300 ms in a
//    release build), and the memory kept over 50 openings and closings
//    (target: flat).
#include "../support/BenchmarkMain.h"
#include "MainWindowStart.h"
#include "Rss.h"
#include "SuiteFolder.h"
#include "SyntheticFirm.h"
#include "article/FARTI0.h"
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Script.h"
#include "shell/Globals.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kLocations = 200000;
const QString kRawClean = QStringLiteral(
    "UPDATE TARTI_LOC SET TARTI_LOC_Allee = COALESCE(TARTI_LOC_Allee, ''), TARTI_LOC_Poste = "
    "COALESCE(TARTI_LOC_Poste, '') WHERE TARTI_LOC_Allee IS NULL OR TARTI_LOC_Poste IS NULL");

// The firm, made once, and the program started on it.
struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    std::unique_ptr<ui::Script> script;
    bool ready = false;

    Firm() {
        suite::SyntheticSize size;
        size.links = size.articles;  // the fewest the levels allow: the card reads none
        size.levels = 2;
        size.movements = 0;
        const QString root = dir.filePath(QStringLiteral("suite"));
        suite::createSyntheticFirm(root, size);
        script = std::make_unique<ui::Script>();
        benchsupport::openMainWindow(root);
        writeLocations();
        ready = script->shown().empty();
    }

    // Every article gets four location rows; one row in 100 lacks its aisle or its position.
    static void writeLocations() {
        db::Transaction tx;
        const auto codes = shell::DB_Stock.rows(QStringLiteral("SELECT TARTI_CODART FROM TARTI ORDER BY TARTI_CODART"));
        for (int i = 0; i < kLocations; ++i) {
            const db::Value code = codes[static_cast<size_t>(i) % codes.size()][0];
            const bool gap = i % 100 == 0;
            shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, "
                                                   "TARTI_LOC_Allee, TARTI_LOC_Poste) VALUES (?, '', ?, ?)"),
                                    {code, gap && i % 200 == 0 ? db::Value() : db::Value(QStringLiteral("A01")),
                                     gap && i % 200 != 0 ? db::Value() : db::Value(QStringLiteral("P01"))});
        }
        tx.commit();
    }

    static void breakLocations() {
        shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_Allee = NULL WHERE rowid % 100 = 0"));
    }
};

Firm& firm() {
    static Firm f;
    return f;
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

void Cleaning(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm");
    article::FARTI0 card;
    double cardMs = 0, rawMs = 0;
    for (auto _ : state) {
        Firm::breakLocations();
        QElapsedTimer t;
        t.start();
        card.Nettoie_Emplacements();
        cardMs += msSince(t);
        benchsupport::addSample("cleaning", msSince(t));
        state.PauseTiming();
        Firm::breakLocations();
        t.restart();
        shell::DB_Stock.execute(kRawClean);
        rawMs += msSince(t);
        benchsupport::addSample("cleaning raw", msSince(t));
        state.ResumeTiming();
    }
    state.counters["ratio_to_raw"] = benchsupport::medianRatio("cleaning", "cleaning raw");
    std::printf("cleaning: %.1f ms, raw %.1f ms a run on average\n", cardMs / state.iterations(),
                rawMs / state.iterations());
}

// The card opened as the menu opens it, shown with its first list screen.
article::FARTI0& openCard() {
    auto& card = ui::form<article::FARTI0>();
    card.show();
    ui::DoEvents();
    return card;
}

// The figures of the first-letter jump, for the summary, kept for each press
// (Summary.h): "jump" a key press, "jump data" its data work, "jump raw" the
// raw SELECT, "plain press" the plain Qt window's press.

void FirstLetterJump(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm");
    article::FARTI0& card = openCard();
    ui::Grid* list = card.list();
    list->setActiveCell(1, 1);
    emit list->click(1, 1);
    const char letters[] = {'B', 'M', 'Z', '5'};
    double cardMs = 0, rawMs = 0, dataMs = 0, gridMs = 0;
    double laterCardMs = 0, laterDataMs = 0, laterRawMs = 0;  // the presses after the first round of letters
    double firstDataMs[4] = {}, firstRawMs[4] = {};            // each press of the first round
    double checksMs = 0, fieldsMs = 0;                        // parts of the rest
    double slowestMs = 0;
    // The data work, from the card's own handlers of the record set's moves:
    // connected after them, these run once the card's checks are over and
    // once its fields show the row. Beside it, the time up to the end of the
    // card's checks (the key's way to the card, the hourglass, the checks)
    // and from the record set's arrival to the end of the card's
    // reposition (its fields shown).
    QElapsedTimer t;
    qint64 checked = -1, shown = 0, arrived = 0;
    ui::DataControl* data = card.data();
    const QMetaObject::Connection links[] = {
        QObject::connect(data, &ui::DataControl::validate, data,
                         [&](int&, bool&) {
                             checked = t.nsecsElapsed();
                             checksMs += double(checked - shown) / 1e6;
                         }),
        QObject::connect(data, &ui::DataControl::moved, data,
                         [&] {
                             arrived = t.nsecsElapsed();
                             if (checked >= 0) dataMs += double(arrived - checked) / 1e6;
                             checked = -1;
                         }),
        QObject::connect(data, &ui::DataControl::reposition, data,
                         [&] {
                             shown = t.nsecsElapsed();
                             fieldsMs += double(shown - arrived) / 1e6;
                         }),
    };
    int i = 0;
    for (auto _ : state) {
        const char letter = letters[i++ % 4];
        const int key = letter;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(letter)));
        const double dataBefore = dataMs;
        shown = 0;
        t.start();
        QApplication::sendEvent(list->view(), &press);
        const double pressMs = msSince(t);
        cardMs += pressMs;
        slowestMs = std::max(slowestMs, pressMs);
        gridMs += double(t.nsecsElapsed() - shown) / 1e6;
        const bool later = i > 4;
        state.PauseTiming();
        t.restart();
        benchmark::DoNotOptimize(shell::DB_Stock.scalar(
            QStringLiteral("SELECT TARTI_CODART FROM TARTI WHERE TARTI_CODART >= ? ORDER BY TARTI_CODART LIMIT 1"),
            {QString(QChar(letter))}));
        const double rawPressMs = msSince(t);
        rawMs += rawPressMs;
        benchsupport::addSample("jump", pressMs);
        benchsupport::addSample("jump data", dataMs - dataBefore);
        benchsupport::addSample("jump raw", rawPressMs);
        if (!later) {
            firstDataMs[i - 1] = dataMs - dataBefore;
            firstRawMs[i - 1] = msSince(t);
        } else {
            laterCardMs += pressMs;
            laterDataMs += dataMs - dataBefore;
            laterRawMs += msSince(t);
        }
        state.ResumeTiming();
    }
    for (const auto& link : links) QObject::disconnect(link);
    card.unload();
    ui::DoEvents();
    const double ratio = rawMs > 0 ? cardMs / rawMs : 0;
    const double dataRatio = rawMs > 0 ? dataMs / rawMs : 0;
    state.counters["ratio_to_raw"] = ratio;
    state.counters["data_ratio_to_raw"] = dataRatio;
    const double n = double(state.iterations());
    std::printf("first-letter jump: %.2f ms, raw %.2f ms, ratio %.2f\n", cardMs / n, rawMs / n, ratio);
    std::printf("  of which data (find, record set on the row) %.3f ms, ratio to raw %.2f; list grid on the row "
                "%.3f ms; the rest (card checks, fields shown, hourglass) %.3f ms\n",
                dataMs / n, dataRatio, gridMs / n, (cardMs - dataMs - gridMs) / n);
    std::printf("    of the rest: up to the end of the card's checks %.3f ms; fields shown and the card's "
                "reposition %.3f ms\n",
                checksMs / n, fieldsMs / n);
    // The first round reads the list's row ids and makes the grid's rows up
    // to the last article (the letter without a match lands there).
    const double m = n - 4;
    std::printf("  after the first round of letters: key press %.3f ms, data %.3f ms, raw %.3f ms\n", laterCardMs / m,
                laterDataMs / m, laterRawMs / m);
    std::printf("  first round, data by letter:");
    for (int k = 0; k < 4; ++k)
        std::printf(" %c %.3f ms (raw %.3f)%s", letters[k], firstDataMs[k], firstRawMs[k], k < 3 ? "," : "\n");
    std::printf("  slowest key press %.2f ms\n", slowestMs);
}

// The least Qt itself takes to show a first-letter jump in a window of the
// card's shape, with no data and no checks: a table view of the list's
// shape (50 000 rows, 23 columns) put on a far row, and as many line edits,
// check boxes and a combo as the card binds, each set to what the row holds.
class PlainList : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 50000; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 23; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (role != Qt::DisplayRole) return {};
        return QStringLiteral("%1 %2").arg(index.row() + 1).arg(index.column() + 1);
    }
};

void FirstLetterQtFloor(benchmark::State& state) {
    constexpr int TextBoxes = 58, CheckBoxes = 8;
    QWidget window;
    auto* layout = new QGridLayout(&window);
    PlainList model;
    auto* view = new QTableView(&window);
    view->setModel(&model);
    layout->addWidget(view, 0, 0, 1, 6);
    std::vector<QLineEdit*> boxes;
    for (int b = 0; b < TextBoxes; ++b) {
        boxes.push_back(new QLineEdit(&window));
        layout->addWidget(boxes.back(), 1 + b / 6, b % 6);
    }
    std::vector<QCheckBox*> checks;
    for (int c = 0; c < CheckBoxes; ++c) {
        checks.push_back(new QCheckBox(&window));
        layout->addWidget(checks.back(), 12, c % 6);
    }
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    layout->addWidget(combo, 13, 0);
    window.resize(1000, 800);
    window.show();
    view->setCurrentIndex(model.index(0, 0));
    ui::DoEvents();
    const int rows[] = {2000, 25000, 49999, 100};
    double rowMs = 0, fieldsMs = 0;
    int i = 0;
    for (auto _ : state) {
        const int row = rows[i++ % 4];
        QElapsedTimer t;
        t.start();
        view->setCurrentIndex(model.index(row, 0));
        const qint64 moved = t.nsecsElapsed();
        for (int b = 0; b < TextBoxes; ++b) boxes[size_t(b)]->setText(model.data(model.index(row, b % 23)).toString());
        for (int c = 0; c < CheckBoxes; ++c) checks[size_t(c)]->setChecked((row + c) % 2 == 0);
        combo->setEditText(QString::number(row));
        const qint64 done = t.nsecsElapsed();
        rowMs += double(moved) / 1e6;
        fieldsMs += double(done - moved) / 1e6;
        benchsupport::addSample("plain press", double(done) / 1e6);
    }
    const double n = double(state.iterations());
    std::printf("plain Qt of the card's shape, no data, no checks: %.3f ms a press (table view on a far row %.3f ms; "
                "%d line edits, %d check boxes and a combo set %.3f ms, each text changed: %.4f ms a box)\n",
                (rowMs + fieldsMs) / n, rowMs / n, TextBoxes, CheckBoxes, fieldsMs / n,
                fieldsMs / n / (TextBoxes + CheckBoxes + 1));
}

void LoadingAndMemory(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm");
    double totalMs = 0;
    long firstKb = 0, lastKb = 0;
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        article::FARTI0& card = openCard();
        totalMs += msSince(t);
        if (card.list()->text(1, 1).isEmpty()) state.SkipWithError("the list shows no article");
        card.unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::DoEvents();
        if (++n == 5) firstKb = benchsupport::rssKb();  // after the first openings settle
        lastKb = benchsupport::rssKb();
    }
    state.counters["ms_to_list"] = totalMs / n;
    state.counters["rss_growth_kB"] = double(lastKb - firstKb);
    std::printf("loading to the list: %.1f ms (target < 300 ms); memory from opening 5 to %d: %+ld kB\n", totalMs / n, n,
                lastKb - firstKb);
}

}  // namespace

BENCHMARK(Cleaning)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(FirstLetterJump)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(FirstLetterQtFloor)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(LoadingAndMemory)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {}, [] {
        benchsupport::printSummaryHead("article card (medians of the iterations, in ms)");
        benchsupport::printMedianRatio("location cleaning / raw", "cleaning", "cleaning raw");
        benchsupport::printMedianRatio("first-letter jump: key press / plain Qt of the card's shape", "jump",
                                       "plain press", 1.5);
        benchsupport::printMedianRatio("first-letter jump: data work / raw SELECT", "jump data", "jump raw");
        ui::forms().discardAll();
    });
}
