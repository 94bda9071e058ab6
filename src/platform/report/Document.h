#pragma once
// A report laid out in pages, ready to be shown, printed or written to PDF:
// every page is a list of texts and rules at their place in millimetres.

#include "Template.h"

#include <QDate>
#include <QRectF>
#include <QString>
#include <vector>

namespace report {

struct TextStyle {
    QString family;
    double size = 9;  // points
    bool bold = false, italic = false;
    bool operator==(const TextStyle&) const = default;
};

struct PageItem {
    enum class Kind { Text, Rule, PageNumber };
    Kind kind = Kind::Text;
    QRectF rect;    // millimetres from the page's top left corner
    QString text;
    int style = 0;  // index into Document::styles
    Qt::Alignment align = Qt::AlignLeft;
};

struct Page {
    std::vector<PageItem> items;
};

struct Document {
    QString name;     // the template's file name
    PageSetup page;
    std::vector<TextStyle> styles;
    std::vector<Page> pages;
    long long rowCount = 0;  // rows of the report after selection

    int pageCount() const { return int(pages.size()); }
    // The text of every page, in reading order of the items (for tests and searches).
    QString pageText(int page) const;
};

}  // namespace report
