// Output of a report: a PDF file whose text reads back, printing on the
// default printer and on the printer chosen in the dialog (a PDF file stands
// in for the printers), page pictures and the preview.

#include "ReportFixture.h"
#include "platform/report/Paint.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/Printing.h"
#include "platform/ui/Script.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrinterInfo>
#include <QProcess>
#include <QSpinBox>
#include <QToolButton>

using namespace report;

namespace {

// Each test runs one template over a generated database and sends the pages to an output. PDF
// files, including the one that replaces the printer, are turned back into text by pdftotext, so
// that program must be installed. Page pictures are checked by size and by counting points that
// are not white, and the preview by clicking its buttons.
class OutputTest : public reporttest::ReportTest {
protected:
    // The printer file is set through a free function, not kept in the fixture, so without this
    // reset a later test could still print into this test's folder.
    void TearDown() override {
        setPrinterFile(QString());
        ReportTest::TearDown();
    }

    // Row i carries the code ARTi and the quantity i, so finding the highest code shows that the
    // last row was printed. Tests that need several pages assert the page count first.
    Document document(int movements) {
        std::vector<reporttest::Movement> rows;
        for (int i = 1; i <= movements; ++i) rows.push_back({QStringLiteral("ART%1").arg(i), "E", day(2022, 3, 1), double(i), 1.0, "Réf. é", 0, true});
        return run(QStringLiteral(R"(table TMVTS
page A4 landscape
title
  text 0 120 bold size 14 "Historique des mouvements"
end
detail
  column 0 40 "Article" = {TMVTS.TMVTS_CODART}
  column 50 40 "Référence" = {TMVTS.TMVTS_IMP1}
  column 100 30 right "Quantité" = {TMVTS.TMVTS_QTE}
end
pagefooter
  pagenumber 200 40 right
end
)"), productDatabase(rows));
    }

    // The text of a PDF file, pages separated by form feeds.
    static QString pdfText(const QString& path) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        // A program that cannot start, takes over 30 seconds or returns an error gives a text with
        // none of the expected words, so the caller's checks fail.
        if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("(pdftotext failed)");
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

}  // namespace

TEST_F(OutputTest, writes_a_pdf_whose_text_reads_back) {
    const Document doc = document(120);
    ASSERT_GT(doc.pageCount(), 1);
    const QString path = dir.file(QStringLiteral("mouvements.pdf"));
    writePdf(doc, path);
    const QString text = pdfText(path);
    if (qEnvironmentVariableIsSet("NOLU_SHOW_PDF")) std::fprintf(stderr, "%s\n", qPrintable(text));
    EXPECT_TRUE(text.contains(QStringLiteral("Historique des mouvements")));
    EXPECT_TRUE(text.contains(QStringLiteral("Référence")));
    EXPECT_TRUE(text.contains(QStringLiteral("ART120")));
    EXPECT_TRUE(text.contains(QStringLiteral("Réf. é")));
    // The last page shows its number and the total, 4/4 for four pages; arg replaces both %1.
    // Blanks are removed from a copy, since remove changes its string in place.
    EXPECT_TRUE(QString(text).remove(QLatin1Char(' ')).contains(QStringLiteral("%1/%1").arg(doc.pageCount())));
    // pdftotext ends the last page with a form feed too, so the count is not one short.
    EXPECT_EQ(text.count(QLatin1Char('\f')), doc.pageCount());

    const QString unwritable = dir.file(QStringLiteral("absent/folder/x.pdf"));
    EXPECT_EQ(failure([&] { writePdf(doc, unwritable); }),
              QStringLiteral("Modèle ESSAI.rpt : le fichier PDF %1 ne peut pas être écrit").arg(unwritable));
}

TEST_F(OutputTest, prints_on_the_default_printer_or_on_the_one_chosen) {
    const Document doc = document(3);
    // Tried only on a machine without printers, since elsewhere the pages would go to a real one.
    // It must come before setPrinterFile, which puts an entry in the list.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        EXPECT_EQ(failure([&] { printOnDefault(doc); }),
                  QStringLiteral("Modèle ESSAI.rpt : aucune imprimante n'est installée sur ce poste"));
    }

    const QString printed = dir.file(QStringLiteral("imprimante.pdf"));
    setPrinterFile(printed);
    EXPECT_EQ(printerNames(), QStringList{QStringLiteral("Fichier PDF : %1").arg(printed)});
    printOnDefault(doc);
    EXPECT_TRUE(pdfText(printed).contains(QStringLiteral("ART3")));
    // Removed so that the file's absence after the cancelled dialog proves that nothing was
    // printed.
    QFile::remove(printed);

    // The dialog: cancelled, nothing is printed; confirmed, the pages go to the printer chosen.
    ui::Script script;
    script.onModal(QStringLiteral("PrinterChoice"), [](ui::Form& f) { f.click(QStringLiteral("cmdCancel")); });
    EXPECT_FALSE(printWithChoice(doc, nullptr));
    EXPECT_FALSE(QFile::exists(printed));
    QString offered;
    // The handler answers the dialog while printWithChoice is running, so it must be registered
    // before that call.
    script.onModal(QStringLiteral("PrinterChoice"), [&](ui::Form& f) {
        offered = f.control<QComboBox>(QStringLiteral("cboPrinter"))->currentText();
        f.control<QSpinBox>(QStringLiteral("spnCopies"))->setValue(2);
        f.click(QStringLiteral("cmdOk"));
    });
    EXPECT_TRUE(printWithChoice(doc, nullptr));
    EXPECT_EQ(offered, QStringLiteral("Fichier PDF : %1").arg(printed));
    EXPECT_TRUE(pdfText(printed).contains(QStringLiteral("Historique des mouvements")));
    EXPECT_EQ(script.modalForms(), QStringList({"PrinterChoice", "PrinterChoice"}));
    EXPECT_EQ(script.shown(), ui::Shown{});
}

TEST_F(OutputTest, previews_page_by_page) {
    auto doc = std::make_shared<Document>(document(100));
    // With two pages, Next would already reach the last one and the click on Last would prove
    // nothing.
    ASSERT_GE(doc->pageCount(), 3);

    const QImage page = pageImage(*doc, 0, 1.0);
    // A4 landscape at 96 dots per inch: 297 mm gives 1122.52, rounded to 1123, and 210 mm gives
    // 793.70, rounded to 794.
    EXPECT_EQ(page.width(), qRound(297 * 96 / 25.4));
    EXPECT_EQ(page.height(), qRound(210 * 96 / 25.4));
    // One pixel in four is sampled; more than 100 that are not white tell a printed page from a
    // blank one.
    int ink = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2) ink += page.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ink, 100);

    PreviewWidget preview;
    preview.resize(900, 700);
    preview.setDocument(doc);
    auto button = [&](const char* name) { return preview.findChild<QToolButton*>(QString::fromLatin1(name)); };
    auto label = [&] { return preview.findChild<QLabel*>(QStringLiteral("lblPage"))->text(); };
    EXPECT_EQ(label(), QStringLiteral("Page 1 / %1").arg(doc->pageCount()));
    EXPECT_FALSE(button("cmdPreviousPage")->isEnabled());
    button("cmdNextPage")->click();
    EXPECT_EQ(preview.currentPage(), 1);
    button("cmdLastPage")->click();
    EXPECT_EQ(label(), QStringLiteral("Page %1 / %1").arg(doc->pageCount()));
    EXPECT_FALSE(button("cmdNextPage")->isEnabled());
    button("cmdFirstPage")->click();
    EXPECT_EQ(preview.currentPage(), 0);

    auto* zoom = preview.findChild<QComboBox*>(QStringLiteral("cboZoom"));
    zoom->setCurrentIndex(zoom->findData(2.0));
    // Rounding comes after the zoom: 2245.04 gives 2245, not twice the 1123 of the page above.
    EXPECT_EQ(preview.findChild<QLabel*>(QStringLiteral("pagePicture"))->pixmap().width(), qRound(297 * 2 * 96 / 25.4));

    int printRequests = 0;
    QObject::connect(&preview, &PreviewWidget::printRequested, [&] { ++printRequests; });
    button("cmdPrint")->click();
    EXPECT_EQ(printRequests, 1);
}
