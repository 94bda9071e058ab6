#pragma once
// Printing a report: on the workstation's default printer, or on a printer
// chosen in the printer-choice dialog. A PDF file can stand in for the
// printers (a workstation without a printer, the tests): every print then
// goes to that file.

#include "Document.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace report {

// The printers the dialog offers, the default one first; with a stand-in
// file, only that file.
QStringList printerNames();
QString defaultPrinterName();  // empty when there is none

// Sends every print to this PDF file instead of a printer; an empty path
// goes back to the printers.
void setPrinterFile(const QString& pdfPath);
QString printerFile();

// Prints on the default printer with its own settings, without any dialog.
// ReportError when there is no printer or the printer refuses the pages.
void printOnDefault(const Document& doc);

// Prints on the named printer; `copies` at least 1.
void printOn(const Document& doc, const QString& printer, int copies);

// Shows the printer-choice dialog (modal, over `parent`) and prints as
// chosen there; false when the user cancels.
bool printWithChoice(const Document& doc, QWidget* parent);

}  // namespace report
