// A movement history of 10 000 rows, grouped by article with subtotals, run
// from its database: written to PDF (target under 2 s), and the first page
// of its preview (target under 300 ms), each from opening the template.
#include "../support/BenchmarkMain.h"
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"
#include "platform/report/Paint.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Dealt out by i % kArticles, these rows give each article 10 000 / 200 = 50 movements, so the
// report prints 200 groups with a header and a footer each. Changing either number changes the
// count of subtotals as well as the page count.
constexpr int kRows = 10000;
constexpr int kArticles = 200;

// The selection lets all the rows through, since the dates made below start in 2020, so the whole
// table is sorted, grouped and printed. The footers total the formula VALEUR, not a stored field,
// so quantity times price is worked out for the rows. The accented letters are why run() decodes
// the text as UTF-8.
const char* kTemplate = R"(page A4 portrait
margins 10 10 10 12
table TMVTS
formula CLE = {TMVTS.TMVTS_CODART}
formula NBRDEC = 3
formula VALEUR = {TMVTS.TMVTS_QTE} * {TMVTS.TMVTS_PU}
selection {TMVTS.TMVTS_DATE} >= Date(1990,01,01)
sort {TMVTS.TMVTS_DATE}
title
  text 0 190 center bold size 14 "Historique des mouvements"
end
pageheader
  printdate 0 30
  pagenumber 150 40 right
  rule y 5
  height 7
end
group {@CLE}
  header
    field 0 80 bold = 'Article ' & {@CLE}
  end
  footer
    text 80 40 "Total article"
    field 120 25 right = Totext(Sum({TMVTS.TMVTS_QTE}, {@CLE}), {@NBRDEC})
    field 160 30 right = Totext(Sum({@VALEUR}, {@CLE}), 2)
    rule 120 70 y 4
    height 6
  end
end
detail
  column 0 24 "Date" = {TMVTS.TMVTS_DATE}
  column 26 8 center "Type" = {TMVTS.TMVTS_CODMVT}
  column 36 40 "Référence" = {TMVTS.TMVTS_IMP1}
  column 78 40 "Fournisseur" = {TMVTS.TMVTS_IMP2}
  column 120 25 right "Quantité" = Totext({TMVTS.TMVTS_QTE}, {@NBRDEC})
  column 147 12 right "Prix" = {TMVTS.TMVTS_PU}
  column 160 30 right "Valeur" = {@VALEUR}
end
summary
  text 80 40 bold "Total général"
  field 160 30 right bold = Totext(Sum({@VALEUR}), 2)
end
)";

// Members are initialised in the order they are declared, so dir has to stay above path, which is
// built from it, and both are ready when the constructor body creates the database. The directory
// and all it holds go when the object is destroyed.
struct History {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    QString path = dir.filePath(QStringLiteral("NOLURANK.MDB"));
    History() {
        using db::FieldDef;
        db::Database d = db::Database::create(path);
        d.createTable({QStringLiteral("TMVTS"),
                       {FieldDef::counter("TMVTS_NUM"), FieldDef::text("TMVTS_CODART", 20), FieldDef::text("TMVTS_CODMVT", 1),
                        FieldDef::dateTime("TMVTS_DATE"), FieldDef::dbl("TMVTS_QTE"), FieldDef::dbl("TMVTS_PU"),
                        FieldDef::text("TMVTS_IMP1", 30), FieldDef::text("TMVTS_IMP2", 30)},
                       {db::IndexDef::primaryKey({{"TMVTS_NUM"}})}});
        // One transaction covers all the inserts; a commit for each row would make the set-up far
        // longer.
        db::Transaction tx;
        // The moduli give repeatable, varied rows. For i = 1501: article ART00101, type S (1501 %
        // 3 is 1), date 2 January 2020 (1501 % 1500 is 1 day), quantity 1 + 5 = 6, price 2.5 + 1 =
        // 3.5, hence a VALEUR of 21, and FOURNISSEUR 21.
        for (int i = 0; i < kRows; ++i)
            d.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, "
                                     "TMVTS_IMP1, TMVTS_IMP2) VALUES (?,?,?,?,?,?,?)"),
                      {QStringLiteral("ART%1").arg(i % kArticles, 5, 10, QLatin1Char('0')), i % 3 ? "S" : "E",
                       db::makeDateTime(QDate(2020, 1, 1).addDays(i % 1500)), 1.0 + i % 17, 2.5 + i % 5,
                       QStringLiteral("BL %1").arg(i), QStringLiteral("FOURNISSEUR %1").arg(i % 40)});
        tx.commit();
    }
};

History& history() {
    // Built on the first call and shared by both benchmarks, then destroyed at exit.
    static History h;
    return h;
}

double seconds(const std::chrono::steady_clock::time_point& t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

report::Document run() {
    // The template text is parsed again on each call, so no sample profits from a report opened
    // earlier.
    report::Report r = report::Report::fromText(QString::fromUtf8(kTemplate), QStringLiteral("HISTLST0.rpt"));
    // Table 0 is TMVTS, the one table the template declares. The template names no database, so
    // the location has to be set before run().
    r.setTableLocation(0, history().path);
    return r.run();
}

void Pdf10000Rows(benchmark::State& state) {
    // The path is the same for all iterations, so the directory ends up with one PDF.
    const QString pdf = history().dir.filePath(QStringLiteral("historique.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const report::Document doc = run();
        report::writePdf(doc, pdf);
        benchsupport::addSample("pdf", seconds(t0));
        // Read after the sample is taken, so it stays out of the "pdf" figure; the counter shows
        // the last iteration's count.
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
}

void FirstPreviewPage(benchmark::State& state) {
    // The widget is made and sized once, outside the loop, so a sample holds the report run and
    // the handing over of its document, not the building of the window.
    report::PreviewWidget preview;
    preview.resize(1200, 900);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        preview.setDocument(std::make_shared<const report::Document>(run()));
        benchsupport::addSample("preview", seconds(t0));
    }
}

}  // namespace

BENCHMARK(Pdf10000Rows)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstPreviewPage)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchsupport::BenchmarkMain how{.platform = benchsupport::Platform::OffscreenUnlessSet};
    how.before = [] {
        history();  // the data is made before anything is timed
    };
    return benchsupport::runBenchmarks(argc, argv, how, [] {
        // medianOf finds the samples by the names given to addSample, so both spellings must
        // agree. Samples are in seconds: the PDF is held against 2 as it stands, while the preview
        // is multiplied by 1000 for its bound of 300 ms, so 0.25 becomes 250.
        benchsupport::printSummaryHead("report of 10 000 rows (medians of the iterations)");
        benchsupport::printUnderLine("to PDF, from the template (s)", benchsupport::medianOf("pdf"), 2, "s");
        benchsupport::printUnderLine("first preview page, from the template (ms)",
                                     benchsupport::medianOf("preview") * 1000, 300, "ms");
    });
}
