#pragma once
// What a user reads of a grid's column headers: a header whose text is wider
// than its column, or has more lines than its height holds, shows it cut.

#include "platform/ui/Grid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace testsupport {

// The grid's shown column headers that cannot show their whole text, each
// as its text, the pixels its column has and those the text needs.
inline QStringList cutHeaders(ui::Grid& grid) {
    QStringList out;
    QTableView* view = grid.view();
    QHeaderView* header = view->horizontalHeader();
    if (header->isHidden()) return out;
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) <= 0) continue;
        const QString text = view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty()) continue;
        const QVariant own = view->model()->headerData(c, Qt::Horizontal, Qt::FontRole);
        const QFontMetrics fm(own.isValid() ? qvariant_cast<QFont>(own) : header->font());
        const QStringList lines = text.split(QLatin1Char('\n'));
        int wide = 0;
        for (const QString& line : lines) wide = std::max(wide, fm.horizontalAdvance(line));
        const int high = int(lines.size()) * fm.height();
        if (wide + margin > header->sectionSize(c) || high > header->height())
            out << QStringLiteral("%1 \"%2\" (%3 x %4 px for %5 x %6 px)")
                       .arg(grid.objectName(), text)
                       .arg(header->sectionSize(c))
                       .arg(header->height())
                       .arg(wide + margin)
                       .arg(high);
    }
    return out;
}

}  // namespace testsupport
