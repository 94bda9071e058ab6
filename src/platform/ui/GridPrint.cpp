// Printing a grid: the visible columns and the used rows, the header row at
// the top of every page, scaled down when the columns are wider than the page.
#include "GridPrint.h"

#include "Display.h"
#include "Grid.h"
#include "GridModel.h"
#include "Script.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>

namespace ui {

namespace {

// The chooser sits in a function-local static, built on the first call, so setPrinterDialog can be
// used however early it runs. Returning a reference lets the same object be called here and
// replaced there.
PrinterDialog& printerDialog() {
    static PrinterDialog dialog;
    return dialog;
}

// A chooser put in place by setPrinterDialog comes before the display test, so it works without a
// screen. With neither, this throws rather than returning false, since false means the user
// cancelled.
bool choosePrinter(QPrinter& printer) {
    if (printerDialog()) return printerDialog()(printer);
    if (!hasDisplay()) {
        const QString message = QStringLiteral("Boîte de choix de l'imprimante sans utilisateur pour y répondre");
        if (Script* script = Script::current()) throw script->failure(message);
        throw ScriptError(message);
    }
    QPrintDialog dialog(&printer);
    return dialog.exec() == QDialog::Accepted;
}

// Column 0 is skipped, so a row with only a header text counts as unused, while a 0 or a single
// space counts as content. rowAt may read the row from the data source first.
bool rowUsed(const GridModel& model, int r) {
    const GridRow* row = model.rowAt(r);
    if (!row) return false;
    for (int c = 1; c < int(row->cells.size()); ++c) {
        const QVariant& d = row->cells[c].data;
        if (d.isValid() && !(d.typeId() == QMetaType::QString && d.toString().isEmpty())) return true;
    }
    return false;
}

}  // namespace

void setPrinterDialog(PrinterDialog dialog) { printerDialog() = std::move(dialog); }

bool Grid::printSheet(bool showDialog) {
    lastError_.clear();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(printOptions_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (showDialog) {
        // A cancelled dialog returns false with lastError_ still empty, which lets a caller tell
        // it from a failure.
        if (!choosePrinter(printer)) return false;
    } else if (!printer.isValid()) {
        lastError_ = QStringLiteral("Aucune imprimante n'est disponible.");
        return false;
    }
    print(printer);
    return lastError_.isEmpty();
}

bool Grid::printToPdf(const QString& path) {
    lastError_.clear();
    {
        // The writer lives in its own block because the file is finished when it is destroyed; the
        // test for the file comes after that.
        QPdfWriter writer(path);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(printOptions_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        print(writer);
    }
    if (lastError_.isEmpty() && !QFileInfo(path).isFile())
        lastError_ = QStringLiteral("Le fichier %1 n'a pas pu être écrit.").arg(path);
    return lastError_.isEmpty();
}

void Grid::print(QPagedPaintDevice& device) {
    QPainter p(&device);
    if (!p.isActive()) {
        lastError_ = QStringLiteral("L'impression n'a pas pu commencer.");
        return;
    }
    const GridPrintOptions& o = printOptions_;
    // The search for the last used row starts at the stored rows, so pending rows have to be
    // stored before it.
    if (model_->pendingRows() > 0) model_->ensureStored(maxRows());

    // Columns and rows as the grid shows them, widths in device pixels.
    const double toDevice = device.logicalDpiX() / 96.0;
    // Screen widths count 96 pixels to the inch: at 300 dpi the factor is 3.125, and a column 80
    // pixels wide takes 250 device pixels.
    struct Column { int col; double width; };
    std::vector<Column> columns;
    if (o.rowHeaders && rowHeadersShown_) columns.push_back({0, std::max(view()->verticalHeader()->width(), 30) * toDevice});
    for (int c = 1; c <= maxCols(); ++c)
        if (!model_->column(c).hidden) columns.push_back({c, view()->horizontalHeader()->sectionSize(c - 1) * toDevice});
    int lastRow = 0;
    // Searching upwards drops the blank rows at the end but keeps those between used rows.
    for (int r = model_->storedRows(); r >= 1 && lastRow == 0; --r)
        if (rowUsed(*model_, r)) lastRow = r;
    std::vector<int> rows;
    for (int r = 1; r <= lastRow; ++r)
        if (!rowHidden(r)) rows.push_back(r);

    double total = 0;
    for (const Column& c : columns) total += c.width;
    const double pageWidth = device.width(), pageHeight = device.height();
    // Columns are shrunk to fit, never enlarged. With a total of 3000 on a page 2400 wide the
    // scale is 0.8, so a page 3200 high holds 3200 / 0.8 = 4000 units of layout height.
    const double scale = total > pageWidth ? pageWidth / total : 1.0;
    p.scale(scale, scale);
    const double height = pageHeight / scale;
    const double rowHeight = QFontMetricsF(font(), &device).height() * 1.5;

    auto drawCell = [&](double x, double y, double w, int col, int row, bool header) {
        const QRectF rect(x, y, w, rowHeight);
        const EffectiveFormat f = model_->format(col, row);
        // Header shading wins over the cell's own background, which shows in a header when shadows
        // are off.
        if (header && o.shadows) p.fillRect(rect, QColor(224, 224, 224));
        else if (o.color && f.backColor.isValid()) p.fillRect(rect, f.backColor);
        p.setPen(o.color && f.foreColor.isValid() ? f.foreColor : QColor(Qt::black));
        p.setFont(f.font(font()));
        QString text;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        if (header) {
            const auto orientation = row == 0 ? Qt::Horizontal : Qt::Vertical;
            // Header sections count from 0 while sheet rows and columns count from 1, hence the -
            // 1.
            text = model_->headerData(row == 0 ? col - 1 : row - 1, orientation, Qt::DisplayRole).toString();
            align = Qt::AlignCenter;
        } else if (f.type == CellType::CheckBox) {
            text = cells::isChecked(model_->cellData(col, row)) ? QStringLiteral("X") : QString();
            align = Qt::AlignCenter;
        } else {
            text = model_->text(col, row);
            if (isNumeric(f.type)) align = Qt::AlignRight | Qt::AlignVCenter;
        }
        p.drawText(rect.adjusted(4 * toDevice, 0, -4 * toDevice, 0), int(align), text);
        if (o.gridLines) {
            // A pen of width 0 stays one device pixel wide whatever the painter's scale.
            p.setPen(QPen(Qt::gray, 0));
            p.drawRect(rect);
        }
    };
    auto drawRow = [&](double y, int row, bool header) {
        double x = 0;
        for (const Column& c : columns) {
            drawCell(x, y, c.width, c.col, row, header || c.col == 0);
            x += c.width;
        }
    };

    double y = 0;
    double pageTop = 0;
    auto startPage = [&] {
        pageTop = y = 0;
        if (o.colHeaders) {
            drawRow(y, 0, true);
            y += rowHeight;
        }
    };
    auto endPage = [&] {
        if (o.border) {
            p.setPen(QPen(Qt::black, 2 * toDevice));
            p.drawRect(QRectF(0, pageTop, total, y - pageTop));
        }
    };
    startPage();
    for (int r : rows) {
        // The second test keeps a page too short for two rows from ending with just its header.
        // With a height of 1000 and rows of 90, the header and ten rows fit: the next row would
        // start at 990 and end at 1080.
        if (y + rowHeight > height && y > rowHeight) {
            endPage();
            device.newPage();
            startPage();
        }
        drawRow(y, r, false);
        y += rowHeight;
    }
    // The last page is closed here, as the loop closes a page only when another row follows. A
    // sheet without used rows still gets its header row and border.
    endPage();
}

}  // namespace ui
