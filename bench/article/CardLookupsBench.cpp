// The article card's look-ups while typing, offscreen, with 100 000
// suppliers in the purchasing database and every letter and digit in TINDQ:
//  - leaving the usual-supplier box on a code found, on a code not found (the
//    list shown at the next supplier) and on a code found in another letter
//    case (the list shown at it), each with the window's events run after it;
//  - one key typed into the quality-indicator box;
// each against the raw indexed seek of the same codes in the same run
// (target: every event under one screen frame, 16 ms), and the memory kept
// over 10 000 events (target: flat).
#include "../support/BenchmarkMain.h"
#include "MainWindowStart.h"
#include "Rss.h"
#include "SuiteFolder.h"
#include "article/FARTI0.h"
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Script.h"
#include "platform/ui/TabStrip.h"
#include "shell/Globals.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kSuppliers = 100000;

// Supplier codes F000000, F000002 ... : every even number is a supplier, an odd one is not.
QString supplier(int n) { return QStringLiteral("F%1").arg(n, 6, 10, QLatin1Char('0')); }

struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    std::unique_ptr<ui::Script> script;
    article::FARTI0* card = nullptr;
    bool ready = false;

    Firm() {
        const QString root = dir.filePath(QStringLiteral("suite"));
        suite::createSuiteFolder(root);
        script = std::make_unique<ui::Script>();
        benchsupport::openMainWindow(root);
        {
            db::Transaction tx;
            for (int i = 0; i < kSuppliers; ++i)
                shell::DB_Achat.execute(
                    QStringLiteral("INSERT INTO TFOU (TFOU_CodFourn, TFOU_RSfourn, TFOU_CmdeVille) VALUES (?, ?, ?)"),
                    {supplier(2 * i), QStringLiteral("Fournisseur %1").arg(i), QStringLiteral("Lyon")});
            tx.commit();
        }
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TINDQ"));
        for (char c : QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
            shell::DB_Stock.execute(QStringLiteral("INSERT INTO TINDQ (TINDQ_CodIndq, TINDQ_Texte) VALUES (?, ?)"),
                                    {QString(QChar(c)), QStringLiteral("Indicateur ") + QChar(c)});
        shell::DB_Stock.execute(
            QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE) VALUES ('A1', 'Vis', 'A')"));
        card = &ui::form<article::FARTI0>();
        card->show();
        card->activateWindow();
        card->onglets()->setTab(1);
        card->details()->setTab(0);
        ui::DoEvents();
        ready = script->shown().empty();
    }

    template <class T>
    T* ctl(const char* name) const {
        return card->control<T>(QString::fromLatin1(name));
    }
};

Firm& firm() {
    static Firm f;
    return f;
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

struct Timing {
    double total = 0, worst = 0;
    long n = 0, overFrame = 0;  // events over 16 ms
    void add(double ms) {
        total += ms;
        worst = std::max(worst, ms);
        ++n;
        if (ms >= 16) ++overFrame;
    }
    double mean() const { return n ? total / double(n) : 0; }
};

// What the user typed into the supplier box, then the box left for the code box.
double leaveSupplier(Firm& f, const QString& typed) {
    auto* box = f.ctl<ui::BoundTextBox>("CTX_TARTI_FOURN");
    auto* code = f.ctl<QLineEdit>("CTX_TARTI_CODART");
    box->setFocus();
    ui::DoEvents();
    box->setText(typed);
    box->setDataChanged(true);
    QElapsedTimer t;
    t.start();
    code->setFocus();
    ui::DoEvents();
    const double ms = msSince(t);
    f.ctl<QWidget>("FRM_FOURN")->hide();
    return ms;
}

double rawSeek(const QString& typed) {
    QElapsedTimer t;
    t.start();
    benchmark::DoNotOptimize(shell::DB_Achat.scalar(
        QStringLiteral("SELECT TFOU_CodFourn FROM TFOU WHERE TFOU_CodFourn >= ? ORDER BY TFOU_CodFourn LIMIT 1"),
        {typed}));
    return msSince(t);
}

void LeavingTheSupplierBox(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start");
    struct Kind {
        const char* name;
        Timing card, raw;
    };
    Kind kinds[] = {{"found", {}, {}}, {"not found", {}, {}}, {"other case", {}, {}}};
    int i = 0;
    for (auto _ : state) {
        const int k = i % 3;
        // Spread over the whole list, so that the list is shown far from its top too.
        const int n = 2 * ((i * 7919) % kSuppliers);
        QString typed = supplier(k == 1 ? n + 1 : n);
        if (k == 2) typed = typed.toLower();
        kinds[k].card.add(leaveSupplier(f, typed));
        kinds[k].raw.add(rawSeek(typed));
        ++i;
    }
    for (const Kind& k : kinds) {
        std::printf("leaving the supplier box, %s: mean %.2f ms, worst %.2f ms, %ld of %ld over 16 ms; raw indexed "
                    "seek %.3f ms (target < 16 ms)\n",
                    k.name, k.card.mean(), k.card.worst, k.card.overFrame, k.card.n, k.raw.mean());
        state.counters[std::string(k.name) + "_ms"] = k.card.mean();
    }
}

// The first time the list is shown far down: the supplier list is read
// again before each event, so that every event places a freshly read list
// at a code not found, anywhere in it.
void FirstPlacementFarDown(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start");
    auto* list = f.ctl<ui::DataControl>("DBD_TFOU");
    Timing card, raw;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        list->refresh();
        ui::DoEvents();
        state.ResumeTiming();
        // Odd codes from a tenth of the list down to its end.
        const QString typed = supplier(2 * (kSuppliers / 10 + (i * 7919) % (kSuppliers * 9 / 10)) + 1);
        card.add(leaveSupplier(f, typed));
        raw.add(rawSeek(typed));
        ++i;
    }
    std::printf("first placement of the list far down (code not found): mean %.2f ms, worst %.2f ms, %ld of %ld "
                "over 16 ms; raw indexed seek %.3f ms (target < 16 ms)\n",
                card.mean(), card.worst, card.overFrame, card.n, raw.mean());
    state.counters["first_far_ms"] = card.mean();
}

double typeIndicator(Firm& f, QChar c) {
    auto* box = f.ctl<ui::BoundTextBox>("CTX_TARTI_CODINDQ");
    if (box->text().size() >= 9) box->clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.toUpper().unicode() - 'A'), Qt::NoModifier, QString(c));
    QElapsedTimer t;
    t.start();
    QApplication::sendEvent(box, &press);
    return msSince(t);
}

void OneIndicatorKey(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start");
    f.ctl<QLineEdit>("CTX_TARTI_CODINDQ")->setFocus();
    ui::DoEvents();
    const QString keys = QStringLiteral("abcxyz0159");
    Timing card, raw;
    int i = 0;
    for (auto _ : state) {
        const QChar c = keys.at(i++ % keys.size());
        card.add(typeIndicator(f, c));
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(shell::DB_Stock.scalar(
            QStringLiteral("SELECT TINDQ_CodIndq FROM TINDQ WHERE TINDQ_CodIndq = ?"), {QString(c)}));
        raw.add(msSince(t));
    }
    std::printf("one key in the indicator box: mean %.3f ms, worst %.3f ms; raw indexed seek %.3f ms "
                "(target < 16 ms)\n",
                card.mean(), card.worst, raw.mean());
    state.counters["key_ms"] = card.mean();
}

// Half the events leave the supplier box (a quarter of them on a code found,
// the others showing the list somewhere in it), half type an indicator key.
void tenThousandEvents(Firm& f, long* afterFirstThousandKb) {
    for (int i = 0; i < 10000; ++i) {
        if (i % 2 == 0)
            leaveSupplier(f, supplier((i * 7919) % (2 * kSuppliers) + (i % 4 == 0 ? 0 : 1)));
        else
            typeIndicator(f, QLatin1Char("ab1z"[i % 4]));
        if (i == 999 && afterFirstThousandKb) *afterFirstThousandKb = benchsupport::rssKb();
    }
}

// The supplier list keeps the rows it has shown (at most the whole list):
// memory is measured over a first run of 10 000 events, and over a second
// one, once the list's rows have been read.
void MemoryOverTenThousandEvents(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start");
    long firstKb = 0, afterFirstRunKb = 0, lastKb = 0;
    for (auto _ : state) {
        tenThousandEvents(f, &firstKb);
        afterFirstRunKb = benchsupport::rssKb();
        tenThousandEvents(f, nullptr);
        lastKb = benchsupport::rssKb();
    }
    state.counters["rss_growth_kB"] = double(lastKb - afterFirstRunKb);
    std::printf("memory: first 10 000 events %+ld kB from event 1 000 (the list's rows read), next 10 000 events "
                "%+ld kB (target: flat)\n",
                afterFirstRunKb - firstKb, lastKb - afterFirstRunKb);
}

}  // namespace

BENCHMARK(LeavingTheSupplierBox)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(FirstPlacementFarDown)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(OneIndicatorKey)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(MemoryOverTenThousandEvents)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {}, [] { ui::forms().discardAll(); });
}
