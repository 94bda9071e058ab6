#pragma once
// Drawing the pages of a report: on any painter (screen image, printer, PDF
// file). Texts too wide for their place are cut with an ellipsis.

#include "Document.h"

#include <QImage>

class QPainter;
class QPagedPaintDevice;

namespace report {

// Draws one page; `pixelsPerMm` is the scale of the painter's device.
void paintPage(QPainter& painter, const Document& doc, int page, double pixelsPerMm);

// Draws every page on a paged device (printer or PDF writer) already set to
// the report's page size, from its top left corner; false when the device
// refuses to be painted on.
bool paintDocument(const Document& doc, QPagedPaintDevice& device);

// One page as an image: zoom 1 is 96 dots per inch.
QImage pageImage(const Document& doc, int page, double zoom);

// The report as a PDF file; ReportError when the file cannot be written.
void writePdf(const Document& doc, const QString& path);

}  // namespace report
