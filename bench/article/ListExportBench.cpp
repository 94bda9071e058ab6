// The article list exported to a workbook on the synthetic firm (50 000
// articles; its movements, which the list does not read, cut to 10 000).
//  - ToolBarExport: the card's list page, tool bar button 4 with every column
//    of the list; the export confirmed, its message closed and the offer to
//    open the workbook declined by script.
//  - FloorExport: the same 23 columns read by raw SQLite (the three computed
//    ones worked out as the list does) and written by libxlsxwriter, in the
//    same run.
// Target: the tool bar at most twice the floor; the memory each side keeps is
// printed beside the other's (the tool bar's grid holds the whole list after it).
#include "MainWindowStart.h"
#include "BenchmarkMain.h"
#include "RawSqlite.h"
#include "Rss.h"
#include "SuiteFolder.h"
#include "SyntheticFirm.h"
#include "article/FARTI0.h"
#include "platform/sheet/SheetReader.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "platform/ui/TabStrip.h"
#include "services/ListOperations.h"
#include "shell/Globals.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>
#include <malloc.h>
#include <xlsxwriter.h>

namespace {

constexpr int kArticles = 50000;

struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    std::unique_ptr<ui::Script> script;
    bool ready = false;

    Firm() {
        const QString root = dir.filePath(QStringLiteral("suite"));
        suite::SyntheticSize size;
        size.movements = 10000;
        suite::createSyntheticFirm(root, size);
        {
            // The four free fields named and filled, so that the list shows all its columns.
            benchsupport::Raw raw(root + QStringLiteral("/DONNEES/NOLURANK.MDB"));
            raw.exec("UPDATE TPARA SET TPARA_LABART1 = 'Famille', TPARA_LABART2 = 'Matière', "
                     "TPARA_LABART3 = 'Couleur', TPARA_LABART4 = 'Emballage'");
            raw.exec("UPDATE TARTI SET TARTI_USER1 = 'F' || (rowid % 40), TARTI_USER2 = 'Acier ' || (rowid % 7), "
                     "TARTI_USER3 = 'Bleu', TARTI_USER4 = 'Carton de ' || (rowid % 12)");
        }
        script = std::make_unique<ui::Script>();
        benchsupport::openMainWindow(root);
        ready = script->shown().empty();
        if (!ready) std::fprintf(stderr, "boxes: %s\n", script->texts().join(QLatin1Char('|')).toUtf8().constData());
    }

    static QString productPath() { return shell::Path_Stock + shell::Nom_Base_Stock; }
};

Firm& firm() {
    static Firm f;
    return f;
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

double g_cardMs = 0, g_floorMs = 0;
// Each export of the tool bar, in order: the first one also reads the whole
// list into the grid, which the later ones find there.
std::vector<double> g_cardRuns;
// Memory kept after the runs, then once the allocator has handed back what was freed.
long g_cardKb = 0, g_floorKb = 0, g_cardHeldKb = 0, g_floorHeldKb = 0;

void ToolBarExport(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the firm did not start");
    auto& card = ui::form<article::FARTI0>();
    card.show();
    ui::DoEvents();
    card.onglets()->setTab(0);
    ui::DoEvents();
    const QString path = QDir::current().filePath(QStringLiteral("Liste des articles.XLS"));
    malloc_trim(0);
    const long before = benchsupport::rssKb();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        QFile::remove(path);
        f.script->answer(ui::vbYes).answer(ui::vbOK).answer(ui::vbNo);
        QElapsedTimer t;
        t.start();
        card.Cmd_ToolBar_Click(services::OpExport);
        const double ms = msSince(t);
        state.SetIterationTime(ms / 1000);
        total += ms;
        ++runs;
        g_cardRuns.push_back(ms);
        benchsupport::addSample("tool bar", ms);
    }
    g_cardKb = benchsupport::rssKb() - before;
    malloc_trim(0);
    g_cardHeldKb = benchsupport::rssKb() - before;
    if (f.script->texts().size() != 3 * runs || !QFile::exists(path))
        return state.SkipWithError("the export did not go through");
    const sheet::Workbook book = sheet::readWorkbook(path);
    if (book.rowCount() != kArticles + 1 || book.cell(0, 22) != QVariant(QStringLiteral("Créé le"))) {
        std::fprintf(stderr, "workbook: %d rows, last header '%s'\n", book.rowCount(),
                     book.cell(0, 22).toString().toUtf8().constData());
        return state.SkipWithError("the workbook does not hold every article and column");
    }
    g_cardMs = total / runs;
    state.counters["ms_per_export"] = g_cardMs;
}

// The list's columns, computed ones included, as raw SQLite reads them.
constexpr const char* kListQuery =
    "SELECT TARTI_CODART, TARTI_LIBART, TARTI_QTEDISP, TARTI_QTERES, TARTI_PMP, TARTI_ALLEE, TARTI_POSTE, "
    "TARTI_FOURN, TARTI_TYPE, TARTI_USER1, TARTI_USER2, TARTI_USER3, TARTI_USER4, TARTI_PVU1, TARTI_PVU2, "
    "TARTI_Desactive, TARTI_GestLots, TARTI_DATCREA FROM TARTI ORDER BY TARTI_CODART";

const char* const kHeaders[] = {"Article", "Libellé", "qte disp", "qte res", "PMP", "Stock phys.", "Disponible",
                                "All.", "Post.", "Fourn.", "Type", "", "Réservé", "User1", "User2", "User3",
                                "User4", "PVU1", "PVU2", "Codart", "Désactivé", "Gest./lots", "Créé le"};

void writeText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, sqlite3_stmt* s, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    if (text && *text) worksheet_write_string(sheet, row, col, text, nullptr);
}

void writeNumber(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, sqlite3_stmt* s, int i) {
    if (sqlite3_column_type(s, i) != SQLITE_NULL) worksheet_write_number(sheet, row, col, sqlite3_column_double(s, i), nullptr);
}

// One export: every row read and written, the workbook closed.
bool floorExport(const QString& path) {
    benchsupport::Raw raw(Firm::productPath());
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Feuille1");
    for (lxw_col_t c = 0; c < 23; ++c) worksheet_write_string(sheet, 0, c, kHeaders[c], nullptr);
    sqlite3_stmt* s = raw.prepare(kListQuery);
    const QDate excelZero(1899, 12, 30);
    lxw_row_t row = 1;
    while (sqlite3_step(s) == SQLITE_ROW) {
        writeText(sheet, row, 0, s, 0);
        writeText(sheet, row, 1, s, 1);
        writeNumber(sheet, row, 2, s, 2);
        writeNumber(sheet, row, 3, s, 3);
        writeNumber(sheet, row, 4, s, 4);
        const double available = sqlite3_column_double(s, 2), reserved = sqlite3_column_double(s, 3);
        worksheet_write_number(sheet, row, 5, available + reserved, nullptr);
        worksheet_write_number(sheet, row, 6, available, nullptr);
        for (int i = 5; i <= 8; ++i) writeText(sheet, row, lxw_col_t(i + 2), s, i);
        worksheet_write_number(sheet, row, 12, reserved, nullptr);
        for (int i = 9; i <= 12; ++i) writeText(sheet, row, lxw_col_t(i + 4), s, i);
        writeNumber(sheet, row, 17, s, 13);
        writeNumber(sheet, row, 18, s, 14);
        writeText(sheet, row, 19, s, 0);
        worksheet_write_boolean(sheet, row, 20, sqlite3_column_int(s, 15) != 0, nullptr);
        worksheet_write_boolean(sheet, row, 21, sqlite3_column_int(s, 16) != 0, nullptr);
        if (sqlite3_column_type(s, 17) != SQLITE_NULL) {
            const QDate date = QDate::fromString(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 17))).left(10), Qt::ISODate);
            if (date.isValid())
                worksheet_write_number(sheet, row, 22, double(excelZero.daysTo(date)), dateFormat);
        }
        ++row;
    }
    sqlite3_finalize(s);
    worksheet_set_column(sheet, 22, 22, 11, nullptr);
    return workbook_close(book) == LXW_NO_ERROR && row == kArticles + 1;
}

void FloorExport(benchmark::State& state) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the firm did not start");
    const QString path = f.dir.filePath(QStringLiteral("floor.xlsx"));
    malloc_trim(0);
    const long before = benchsupport::rssKb();
    double total = 0;
    int runs = 0, failures = 0;
    for (auto _ : state) {
        QFile::remove(path);
        QElapsedTimer t;
        t.start();
        if (!floorExport(path)) ++failures;
        const double ms = msSince(t);
        state.SetIterationTime(ms / 1000);
        total += ms;
        ++runs;
        benchsupport::addSample("floor", ms);
    }
    g_floorKb = benchsupport::rssKb() - before;
    malloc_trim(0);
    g_floorHeldKb = benchsupport::rssKb() - before;
    if (failures) return state.SkipWithError("the raw export failed");
    g_floorMs = total / runs;
    state.counters["ms_per_export"] = g_floorMs;
}

}  // namespace

BENCHMARK(ToolBarExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(FloorExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.rawCollation = true}, [] {
        benchsupport::printSummaryHead("list export (medians of the exports, in ms)");
        benchsupport::printMedianRatio("list export: tool bar / raw", "tool bar", "floor");
        if (g_cardMs > 0 && g_floorMs > 0)
            std::printf("list export of %d articles: tool bar %.0f ms, raw %.0f ms on average\n"
                        "memory kept: tool bar %+ld kB (%+ld kB once freed memory is handed back), "
                        "raw %+ld kB (%+ld kB)\n",
                        kArticles, g_cardMs, g_floorMs, g_cardKb, g_cardHeldKb, g_floorKb, g_floorHeldKb);
        if (!g_cardRuns.empty()) {
            std::printf("tool bar exports one by one:");
            for (double ms : g_cardRuns) std::printf(" %.0f ms", ms);
            std::printf("\n");
        }
        ui::forms().discardAll();
    });
}
