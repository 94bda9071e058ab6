// Export of a grid to a spreadsheet file, through the workbook writer.
#include "Grid.h"
#include "GridModel.h"

#include "platform/sheet/SheetWriter.h"

#include <stdexcept>

namespace ui {

namespace {

// 0 and false are values and do not count as empty.
bool isEmptyValue(const QVariant& v) {
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

}  // namespace

std::vector<std::vector<QVariant>> Grid::sheetValues() {
    // The loop below stops at the stored rows, so records still to come have to be brought in
    // first.
    if (model_->pendingRows() > 0) model_->ensureStored(maxRows());
    std::vector<int> columns;
    for (int c = 1; c <= maxCols(); ++c)
        if (!model_->column(c).hidden) columns.push_back(c);

    std::vector<std::vector<QVariant>> rows;
    std::vector<QVariant> headers;
    for (int c : columns) headers.push_back(model_->headerData(c - 1, Qt::Horizontal, Qt::DisplayRole).toString());
    rows.push_back(std::move(headers));

    // Starts at 1 to keep the header line. With values in rows 1 and 3 of five visible rows it
    // ends at 4: the header and rows 1 to 3, the empty row 2 kept between them.
    size_t used = 1;  // rows up to the last one holding a value
    for (int r = 1; r <= model_->storedRows(); ++r) {
        if (rowHidden(r)) continue;
        std::vector<QVariant> values;
        bool any = false;
        for (int c : columns) {
            const EffectiveFormat f = model_->format(c, r);
            const QVariant data = model_->cellData(c, r);
            // Numbers and dates go out as values, not as formatted text, so they stay numbers and
            // dates in the sheet.
            QVariant v;
            if (f.type == CellType::CheckBox)
                v = cells::isChecked(data);
            else if (isNumeric(f.type) || f.type == CellType::Date)
                v = cells::plainValue(data, f);
            else if (data.typeId() == QMetaType::QString || data.typeId() == QMetaType::Bool)
                v = cells::display(data, f);
            else
                v = data;
            if (isEmptyValue(v)) v = QVariant();
            // A check box gives true or false even when its cell is empty, so its data is tested
            // instead; otherwise untouched boxes would stretch the sheet down to the last row.
            any = any || (v.isValid() && f.type != CellType::CheckBox) || (f.type == CellType::CheckBox && data.isValid());
            values.push_back(v);
        }
        rows.push_back(std::move(values));
        if (any) used = rows.size();
    }
    rows.resize(used);
    return rows;
}

bool Grid::exportToExcel(const QString& path, const QString& sheetName, const QString& /*logFile: none is written*/) {
    lastError_.clear();
    try {
        // The values are gathered inside the try, so a std::exception thrown while records are
        // read is reported like a failed write.
        sheet::writeXlsx(path, sheetName, sheetValues());
    } catch (const std::exception& e) {
        lastError_ = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

}  // namespace ui
