/*
 * Places rows, already ordered by their group keys, on pages as items measured in millimetres. The
 * constructor measures the bands and collects the text styles; run then walks the rows once,
 * moving the height y_ down the page as bands are put on it. Bands of the report body go through
 * place or placeDetail, which may begin a page; the title, page header, headings and page footer
 * go straight through put. Field values and display conditions come from the Program, whose totals
 * must be computed beforehand, or sums show as 0.
 */
#include "Layout.h"

#include <unordered_map>

namespace report {

// Rules leave no line in the text. The page is counted from 0, and one out of range throws through
// at().
QString Document::pageText(int page) const {
    QStringList lines;
    for (const PageItem& item : pages.at(page).items) {
        if (item.kind == PageItem::Kind::Text) lines << item.text;
        else if (item.kind == PageItem::Kind::PageNumber) lines << QStringLiteral("%1 / %2").arg(page + 1).arg(pageCount());
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

// A 10 point text takes 10 × 25.4 / 72 × 1.3, about 4.6 mm of height.
constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr double kLineSpacing = 1.3;  // height of a line of text, as a multiple of its font size

class Layouter {
public:
    Layouter(const Template& t, const Program& p, const std::vector<Row>& rows, const QDate& printDate)
        : t_(t), p_(p), rows_(rows), printDate_(printDate.toString(QStringLiteral("dd/MM/yyyy"))) {
        doc_.name = t.name;
        doc_.page = t.page;
        doc_.rowCount = static_cast<long long>(rows.size());
        // Styles and heights are keyed by address, so the template must stay in place for as long
        // as the layouter works.
        for (const Band* b : t.bands()) {
            double h = 0;
            for (const ReportObject& o : b->objects) {
                styles_[&o] = styleOf(o);
                // A rule counts for 1 mm, since it is drawn 0.5 mm below its own position.
                h = std::max(h, o.y + (o.kind == ReportObject::Kind::Rule ? 1.0 : lineHeight(o)));
            }
            // A negative height means as tall as the lowest object needs; a height of 0 makes
            // place and put skip the band.
            heights_[b] = b->height >= 0 ? b->height : h;
        }
        const QSizeF size = t.page.pageSizeMm();
        top_ = t.page.margins.top();
        // The footer's height is set aside on each page, even where its display condition hides
        // it.
        footerTop_ = size.height() - t.page.margins.bottom() - heights_[&t.pageFooter];
    }

    Document run() {
        const int n = int(rows_.size());
        const int groups = int(t_.groups.size());
        // Without rows the bands are evaluated with a null row and index -1: fields are then null
        // and sums 0.
        startPage(n > 0 ? &rows_[0] : nullptr, n > 0 ? 0 : -1);
        for (int i = 0; i < n; ++i) {
            const Row* row = &rows_[i];
            int from = 0;  // outermost group that begins at this row
            if (i > 0) {
                // A change of key restarts that group and those inside it. With three groups and a
                // new key in the second, from is 1: footers 2 and 1 close, then headers 1 and 2
                // open.
                from = groups;
                for (int g = 0; g < groups && from == groups; ++g)
                    if (Program::compare(row->keys[g], rows_[i - 1].keys[g]) != 0) from = g;
                // Innermost first, and with the previous row, so that a footer shows the values
                // and totals of the group that has just ended.
                for (int g = groups - 1; g >= from; --g) place(t_.groups[g].footer, &rows_[i - 1], i - 1);
            }
            // Headers stay with the first row of their group.
            double together = heightIfShown(t_.detail, row, i);
            for (int g = from; g < groups; ++g) together += heightIfShown(t_.groups[g].header, row, i);
            // The footers placed above have closed any unfinished line of columns, even where they
            // show nothing, so y_ is already below it.
            if (from < groups) makeRoom(together, row, i);
            for (int g = from; g < groups; ++g) place(t_.groups[g].header, row, i);
            placeDetail(row, i);
        }
        const Row* last = n > 0 ? &rows_[n - 1] : nullptr;
        for (int g = groups - 1; g >= 0 && n > 0; --g) place(t_.groups[g].footer, last, n - 1);
        place(t_.summary, last, n - 1);
        endPage();
        // The document is moved out: a layouter runs once.
        return std::move(doc_);
    }

private:
    double lineHeight(const ReportObject& o) const {
        return (o.size > 0 ? o.size : t_.page.fontSize) * kMmPerPoint * kLineSpacing;
    }

    int styleOf(const ReportObject& o) {
        TextStyle s;
        s.family = o.kind == ReportObject::Kind::Text && !o.fontName.isEmpty() ? o.fontName : t_.page.fontFamily;
        s.size = o.size > 0 ? o.size : t_.page.fontSize;
        s.bold = o.bold;
        s.italic = o.italic;
        // Equal styles share one entry, and items refer to it by index, so entries must keep their
        // order once added.
        for (int i = 0; i < int(doc_.styles.size()); ++i)
            if (doc_.styles[i] == s) return i;
        doc_.styles.push_back(s);
        return int(doc_.styles.size()) - 1;
    }

    bool shown(const Band& b, const Row* row, int index) const {
        return p_.holds(p_.band(b).visible.get(), row, index);
    }

    double heightIfShown(const Band& b, const Row* row, int index) const {
        const double h = heights_.at(&b);
        return h > 0 && shown(b, row, index) ? h : 0;
    }

    // A new page when what follows does not fit on what is left of this one
    // (a page that holds nothing yet takes it anyway).
    void makeRoom(double height, const Row* row, int index) {
        // The small tolerance keeps a band that fits exactly from being pushed to the next page by
        // rounding.
        if (y_ + height > footerTop_ + 1e-6 && y_ > contentTop_ + 1e-6) {
            endPage();
            startPage(row, index);
        }
    }

    void startPage(const Row* row, int index) {
        doc_.pages.emplace_back();
        y_ = top_;
        // The title, header and headings use put, not place: place could ask for a new page and
        // come back here.
        if (doc_.pages.size() == 1) put(t_.title, row, index);
        put(t_.pageHeader, row, index);
        put(t_.headings, row, index);
        // Anything still at this height means that the page has no body yet, which makeRoom relies
        // on.
        contentTop_ = y_;
    }

    void endPage() {
        const double keep = y_;
        y_ = footerTop_;
        // Evaluated with the last row placed on this page, not with the row that is about to open
        // the next one.
        put(t_.pageFooter, lastRow_, lastIndex_);
        y_ = keep;
    }

    // A detail laid across columns: copies side by side, left to right, then
    // the next line.
    void placeDetail(const Row* row, int index) {
        const Band& b = t_.detail;
        if (b.across <= 1) return place(b, row, index);
        const double h = heights_.at(&b);
        if (h <= 0 || !shown(b, row, index)) return;
        // Room is asked for at the start of a line only, since the copies beside it share its
        // height.
        if (column_ == 0) makeRoom(h, row, index);
        // With 180 mm of printable width and 3 across, copies start at 0, 60 and 120 mm from the
        // left margin.
        put(b, row, index, column_ * t_.page.printableWidth() / b.across, false);
        lastRow_ = row;
        lastIndex_ = index;
        if (++column_ == b.across) closeColumns();
    }

    // The line of detail copies begun is done: what follows goes below it.
    void closeColumns() {
        if (column_ == 0) return;
        column_ = 0;
        y_ += heights_.at(&t_.detail);
    }

    void place(const Band& b, const Row* row, int index) {
        // Done before the test of visibility, so that even a hidden band ends the line of columns.
        closeColumns();
        const double h = heights_.at(&b);
        if (h <= 0 || !shown(b, row, index)) return;
        makeRoom(h, row, index);
        put(b, row, index);
        lastRow_ = row;
        lastIndex_ = index;
    }

    // The band's objects at the current height, which then moves down past it.
    void put(const Band& b, const Row* row, int index, double across = 0, bool advance = true) {
        const double h = heights_.at(&b);
        // Tested here too, because the page's own bands arrive without going through place.
        if (h <= 0 || !shown(b, row, index)) return;
        const BandProgram& bp = p_.band(b);
        Page& page = doc_.pages.back();
        const double left = t_.page.margins.left() + across;
        for (size_t k = 0; k < b.objects.size(); ++k) {
            const ReportObject& o = b.objects[k];
            PageItem item;
            item.style = styles_.at(&o);
            item.align = o.align;
            item.rect = QRectF(left + o.x, y_ + o.y, o.width, lineHeight(o));
            switch (o.kind) {
            case ReportObject::Kind::Text: item.text = o.text; break;
            case ReportObject::Kind::Field: item.text = Program::display(p_.eval(*bp.objects[k], row, index), o.decimals); break;
            case ReportObject::Kind::PrintDate: item.text = printDate_; break;
            case ReportObject::Kind::PageNumber: item.kind = PageItem::Kind::PageNumber; break;
            case ReportObject::Kind::Rule:
                item.kind = PageItem::Kind::Rule;
                // A negative width draws the rule across the whole printable width.
                item.rect = QRectF(left + o.x, y_ + o.y + 0.5, o.width < 0 ? t_.page.printableWidth() : o.width, 0);
                break;
            }
            // Empty texts are dropped. Page numbers have their own kind and stay: their text is
            // made later, once the number of pages is known.
            if (item.kind == PageItem::Kind::Text && item.text.isEmpty()) continue;
            page.items.push_back(std::move(item));
        }
        if (advance) y_ += h;
    }

    const Template& t_;
    const Program& p_;
    const std::vector<Row>& rows_;
    const QString printDate_;
    Document doc_;
    std::unordered_map<const ReportObject*, int> styles_;
    std::unordered_map<const Band*, double> heights_;
    // Heights in millimetres from the top edge of the paper.
    double top_ = 0, footerTop_ = 0, contentTop_ = 0, y_ = 0;
    const Row* lastRow_ = nullptr;
    int lastIndex_ = -1;
    int column_ = 0;  // detail copies already on the current line
};

}  // namespace

Document layOut(const Template& t, const Program& program, const std::vector<Row>& rows, const QDate& printDate) {
    return Layouter(t, program, rows, printDate).run();
}

}  // namespace report
