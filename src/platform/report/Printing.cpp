/*
 * Sends documents to a printer, or to a PDF file that takes the printers' place. One path, shared
 * by the whole process, decides which: while it is set, the list and the default name give a
 * single entry made from it, and printOn recognises that entry. The direct print and the dialog
 * both end in printOn.
 */
#include "Printing.h"

#include "Paint.h"
#include "PrinterChoice.h"
#include "ReportError.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {

// Hands out a reference, so setPrinterFile writes the same string that the others read.
QString& standIn() {
    static QString path;
    return path;
}

// The list and the test in printOn both use this text, so they must go on building it here.
QString fileEntry() { return QStringLiteral("Fichier PDF : %1").arg(standIn()); }

}  // namespace

void setPrinterFile(const QString& pdfPath) { standIn() = pdfPath; }
QString printerFile() { return standIn(); }

QString defaultPrinterName() {
    if (!standIn().isEmpty()) return fileEntry();
    return QPrinterInfo::defaultPrinterName();
}

QStringList printerNames() {
    if (!standIn().isEmpty()) return {fileEntry()};
    QStringList names = QPrinterInfo::availablePrinterNames();
    const QString preferred = QPrinterInfo::defaultPrinterName();
    // The default moves to the front only if it was in the list; otherwise nothing is added.
    if (names.removeAll(preferred) > 0) names.prepend(preferred);
    return names;
}

void printOn(const Document& doc, const QString& printer, int copies) {
    // An empty name is how defaultPrinterName says that there is none.
    if (printer.isEmpty())
        throw ReportError::general(doc.name, QStringLiteral("aucune imprimante n'est installée sur ce poste"));
    QPrinter device(QPrinter::HighResolution);
    if (!standIn().isEmpty() && printer == fileEntry()) {
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(standIn());
    } else {
        device.setPrinterName(printer);
        if (!device.isValid())
            throw ReportError::general(doc.name, QStringLiteral("l'imprimante %1 n'est pas disponible").arg(printer));
    }
    device.setDocName(doc.name);
    // Puts the origin at the corner of the paper: the item positions already include the margins.
    device.setFullPage(true);
    // A count of 0 or less prints one copy.
    device.setCopyCount(std::max(1, copies));
    device.setPageLayout(QPageLayout(QPageSize(doc.page.size), doc.page.orientation, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    if (!paintDocument(doc, device))
        throw ReportError::general(doc.name, QStringLiteral("l'impression sur %1 a échoué").arg(printer));
}

void printOnDefault(const Document& doc) { printOn(doc, defaultPrinterName(), 1); }

bool printWithChoice(const Document& doc, QWidget* parent) {
    PrinterChoice dialog(parent);
    dialog.showModal();
    // The choices are copied before the form is unloaded, so printing no longer depends on it.
    const bool accepted = dialog.accepted();
    const QString printer = dialog.printer();
    const int copies = dialog.copies();
    dialog.unload();
    if (!accepted) return false;
    printOn(doc, printer, copies);
    return true;
}

}  // namespace report
