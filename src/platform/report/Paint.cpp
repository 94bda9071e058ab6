/*
 * Draws laid-out pages on a painter, turning millimetres into device pixels. paintPage does the
 * drawing for each output: pageImage calls it on a white image, and paintDocument calls it page
 * after page on a printer or PDF writer. Item positions already contain the page margins, so the
 * devices must put their origin at the corner of the paper.
 */
#include "Paint.h"

#include "ReportError.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

QFont fontFor(const TextStyle& s) {
    QFont f(s.family);
    f.setPointSizeF(s.size);
    f.setBold(s.bold);
    f.setItalic(s.italic);
    return f;
}

}  // namespace

void paintPage(QPainter& painter, const Document& doc, int page, double pixelsPerMm) {
    std::vector<QFont> fonts;
    std::vector<std::unique_ptr<QFontMetricsF>> metrics;
    for (const TextStyle& s : doc.styles) {
        fonts.push_back(fontFor(s));
        // Measured for the painter's own device, so that widths agree with its resolution when
        // texts are cut.
        metrics.push_back(std::make_unique<QFontMetricsF>(fonts.back(), painter.device()));
    }
    QPen pen(Qt::black);
    pen.setWidthF(0.2 * pixelsPerMm);
    painter.setPen(pen);
    // No style has this index, so the first text sets its font; later ones do so only when the
    // style changes.
    int current = -1;
    for (const PageItem& item : doc.pages.at(page).items) {
        const QRectF r(item.rect.x() * pixelsPerMm, item.rect.y() * pixelsPerMm, item.rect.width() * pixelsPerMm,
                       item.rect.height() * pixelsPerMm);
        if (item.kind == PageItem::Kind::Rule) {
            painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
            continue;
        }
        if (item.style != current) {
            current = item.style;
            painter.setFont(fonts[current]);
        }
        QString text = item.kind == PageItem::Kind::PageNumber
                           ? QStringLiteral("%1 / %2").arg(page + 1).arg(doc.pageCount())
                           : item.text;
        const QFontMetricsF& fm = *metrics[current];
        // Width alone decides on the ellipsis; a letter taller than its rectangle is still drawn
        // whole, as clipping is off.
        if (fm.horizontalAdvance(text) > r.width()) text = fm.elidedText(text, Qt::ElideRight, r.width());
        painter.drawText(r, int(item.align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip), text);
    }
}

bool paintDocument(const Document& doc, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // At 600 dots per inch this gives about 23.6 pixels per millimetre, used in both directions.
    const double pixelsPerMm = device.logicalDpiX() / 25.4;
    for (int i = 0; i < doc.pageCount(); ++i) {
        // The device already has its first page once painting has begun.
        if (i > 0 && !device.newPage()) return false;
        paintPage(painter, doc, i, pixelsPerMm);
    }
    return painter.end();
}

QImage pageImage(const Document& doc, int page, double zoom) {
    const double dpi = 96.0 * zoom;
    // At zoom 1 this is about 3.78, so a page 210 mm wide becomes 794 pixels.
    const double pixelsPerMm = dpi / 25.4;
    const QSizeF mm = doc.page.pageSizeMm();
    QImage image(qRound(mm.width() * pixelsPerMm), qRound(mm.height() * pixelsPerMm), QImage::Format_RGB32);
    // Font sizes are in points: the image must carry its resolution for texts to grow with the
    // zoom as positions do.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, doc, page, pixelsPerMm);
    return image;
}

void writePdf(const Document& doc, const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setTitle(QFileInfo(doc.name).completeBaseName());
    writer.setCreator(QStringLiteral("NOLURANK"));
    // No margins here, since adding them to those already in the item positions would shift the
    // page.
    writer.setPageLayout(QPageLayout(QPageSize(doc.page.size), doc.page.orientation, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    if (!paintDocument(doc, writer))
        throw ReportError::general(doc.name, QStringLiteral("le fichier PDF %1 ne peut pas être écrit").arg(path));
}

}  // namespace report
