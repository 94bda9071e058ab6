#pragma once
// A report template as read from its file (see templates/README.md): page,
// tables, formula fields, selection, sort fields, bands with their objects,
// groups. Formulas are kept as text with the place they came from, so that
// the viewer can translate and replace them before the report runs.

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <vector>

namespace report {

// A formula text and where it stands in the template file (line and column
// from 1); line 0 for a text given or changed by the caller.
struct FormulaText {
    QString text;
    int line = 0;
    int column = 0;
};

struct ReportObject {
    enum class Kind { Text, Field, Rule, PageNumber, PrintDate };
    Kind kind = Kind::Text;
    double x = 0, width = 0, y = 0;  // millimetres; x from the left margin, y from the band's top
    Qt::Alignment align = Qt::AlignLeft;
    bool bold = false, italic = false;
    double size = 0;                 // points; 0: the report's size
    int decimals = -1;               // numbers shown with this many decimals; -1: 2
    QString text;                    // Text: what it shows (translated by the viewer)
    QString fontName;                // Text: font in place of the report's; empty: the report's
    FormulaText formula;             // Field: what it shows
    int line = 0;                    // where it is declared
};

struct Band {
    std::vector<ReportObject> objects;
    double height = -1;              // millimetres; -1: as high as its objects
    FormulaText visible;             // empty: always shown
    int across = 1;                  // detail: copies side by side, filled left to right
    int line = 0;
};

struct Group {
    FormulaText key;  // groups are in ascending order of their key
    Band header, footer;
};

struct TableRef {
    QString name;
    QString location;  // database file holding its rows; empty: the first table's
    int line = 0;
};

struct Link {
    QString leftTable, leftField, rightTable, rightField;
    int line = 0;
};

struct FormulaField {
    QString name;  // without braces and @
    FormulaText text;
};

struct SortField {
    QString table, field;  // table empty: the first table that has the field
    bool descending = false;
    int line = 0;          // 0: added by the caller
};

struct PageSetup {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};  // millimetres
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9;                 // points

    QSizeF pageSizeMm() const;           // oriented
    double printableWidth() const { return pageSizeMm().width() - margins.left() - margins.right(); }
};

struct Template {
    QString name;  // file name, for messages
    PageSetup page;
    std::vector<TableRef> tables;
    std::vector<Link> links;
    std::vector<FormulaField> formulas;
    FormulaText selection;
    std::vector<SortField> sorts;
    Band title, pageHeader, headings, detail, summary, pageFooter;  // headings: those of the detail columns
    std::vector<Group> groups;  // outermost first

    // Every band, for the walks that look at all objects.
    std::vector<Band*> bands();
    std::vector<const Band*> bands() const;
};

// Reads a template; a ReportError names the template and the line.
Template parseTemplate(const QString& text, const QString& name);
Template loadTemplate(const QString& path);

}  // namespace report
