// Reading of the template files. A template is a list of statements, one a
// line; blocks (bands, groups) end with "end". See templates/README.md.
#include "ReportError.h"
#include "Formula.h"
#include "Template.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>

namespace report {

// Qt gives its page sizes upright, so landscape swaps the sides: A4 goes from 210 x 297 to 297 x
// 210 mm, and its printable width with the default margins is 277.
QSizeF PageSetup::pageSizeMm() const {
    const QSizeF s = QPageSize::size(size, QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

// The six fixed bands come first, then the header and footer of each group. The pointers lead into
// this very Template, so they do not follow a copy, and adding a group can invalidate those of the
// groups.
std::vector<Band*> Template::bands() {
    std::vector<Band*> out{&title, &pageHeader, &headings, &detail, &summary, &pageFooter};
    for (Group& g : groups) {
        out.push_back(&g.header);
        out.push_back(&g.footer);
    }
    return out;
}

std::vector<const Band*> Template::bands() const {
    std::vector<const Band*> out;
    // The cast lets both versions share one list. It changes nothing, as the other bands() only
    // takes addresses, and the pointers are handed out as const.
    for (Band* b : const_cast<Template*>(this)->bands()) out.push_back(b);
    return out;
}

namespace {

// One word of a statement: a bare word, a quoted text, or "=" followed by a
// formula that runs to the end of the line.
struct Word {
    // A Formula takes the rest of its line, so it is the last word of its statement.
    enum class Kind { Bare, Quoted, Formula };
    Kind kind = Kind::Bare;
    QString text;
    int column = 1;  // from 1
};

// Reads a template line by line. Each line becomes words_, with the keyword at index 0, and
// statement() hands it on according to the block that is open. The methods fill t_ directly and
// the first error throws, so no partial template comes out. A reader serves once, since read()
// moves t_ away.
class TemplateReader {
public:
    // Millimetres, points and decimals alike.
    static constexpr double MaxNumber = 1000;

    TemplateReader(const QString& text, const QString& name) : name_(name) {
        t_.name = name;
        lines_ = text.split(QLatin1Char('\n'));
    }

    Template read() {
        for (lineNo_ = 1; lineNo_ <= int(lines_.size()); ++lineNo_) {
            QString line = lines_.at(lineNo_ - 1);
            // Splitting at \n leaves the \r of a Windows line end, which would otherwise become
            // part of a formula.
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            const QString trimmed = line.trimmed();
            // A # starts a comment only as the first visible character; later in the line it
            // belongs to the statement. Lines that pass here hold at least one visible character,
            // which ends the search for `start` below.
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
            // The condition and key statements take the rest of their line as a formula.
            int start = 0;
            while (line.at(start).isSpace()) ++start;
            // The $ lets a keyword alone on its line match at the line's end instead of giving -1.
            // With two spaces before "visible x > 1", start is 2, keyEnd is 9 and the formula
            // begins at index 10, reported as column 11.
            const int keyEnd = int(line.indexOf(QRegularExpression(QStringLiteral("\\s|$")), start));
            const QString key = line.mid(start, keyEnd - start).toLower();
            // split() would cut these formulas at their first "=": from "selection {T.A} = 5" it
            // would keep just 5 as the formula.
            if (key == QLatin1String("selection") || key == QLatin1String("group") || key == QLatin1String("visible")) {
                words_ = {Word{Word::Kind::Bare, line.mid(start, keyEnd - start), start + 1}};
                int f = keyEnd;
                while (f < line.size() && line.at(f).isSpace()) ++f;
                words_.push_back(Word{Word::Kind::Formula, line.mid(f), f + 1});
            } else {
                words_ = split(line);
            }
            statement();
        }
        // The band is tested first because it is the inner block when both are open. The error
        // gives the line that opened the block, not the end of the file.
        if (band_) fail(bandLine_, 0, QStringLiteral("le bloc « %1 » n'est pas fermé par « end »").arg(bandName_));
        if (group_) fail(groupLine_, 0, QStringLiteral("le bloc « group » n'est pas fermé par « end »"));
        // Waits for the last line because statements come in any order: margins may follow the
        // bands they limit, and a table may follow the link that cites it.
        check();
        return std::move(t_);
    }

private:
    // Since fail() does not return, code after a failed test can rely on what was tested, such as
    // words_[i] existing.
    [[noreturn]] void fail(int line, int column, const QString& detail) const {
        throw ReportError::atLine(name_, line, column, detail);
    }
    [[noreturn]] void fail(const Word& w, const QString& detail) const { fail(lineNo_, w.column, detail); }
    [[noreturn]] void failHere(const QString& detail) const { fail(lineNo_, 0, detail); }

    // A bare word ends at a blank, an "=" or a quote, so blanks around "=" are optional: "formula
    // total={T.A}" gives formula, total and the Formula {T.A} at column 15.
    std::vector<Word> split(const QString& line) const {
        std::vector<Word> out;
        int i = 0;
        const int n = int(line.size());
        while (i < n) {
            if (line.at(i).isSpace()) { ++i; continue; }
            Word w;
            w.column = i + 1;
            if (line.at(i) == QLatin1Char('=')) {
                w.kind = Word::Kind::Formula;
                // Blanks after "=" are skipped so that the column is that of the formula's first
                // character, from which formulaAt() counts its error positions. The text is empty
                // when nothing follows.
                int start = i + 1;
                while (start < n && line.at(start).isSpace()) ++start;
                w.column = start + 1;
                w.text = line.mid(start);
                out.push_back(w);
                break;
            }
            if (line.at(i) == QLatin1Char('"')) {
                w.kind = Word::Kind::Quoted;
                int j = i + 1;
                for (;;) {
                    // Points at the opening quote, since the place where the closing one is
                    // missing cannot be known.
                    if (j >= n) fail(lineNo_, i + 1, QStringLiteral("texte non terminé : le guillemet n'est pas fermé"));
                    if (line.at(j) == QLatin1Char('"')) {
                        // Two quotes in a row stand for one inside the text: "a ""b""" is read as
                        // a "b".
                        if (j + 1 < n && line.at(j + 1) == QLatin1Char('"')) {
                            w.text += QLatin1Char('"');
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    w.text += line.at(j++);
                }
                i = j + 1;
                out.push_back(w);
                continue;
            }
            // The character at i is neither a blank, an "=" nor a quote here, so the word has at
            // least one character and the outer loop moves forward.
            int j = i;
            while (j < n && !line.at(j).isSpace() && line.at(j) != QLatin1Char('=') && line.at(j) != QLatin1Char('"')) ++j;
            w.text = line.mid(i, j - i);
            i = j;
            out.push_back(w);
        }
        return out;
    }

    bool keyword(const Word& w, const char* k) const {
        return w.kind == Word::Kind::Bare && w.text.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
    }

    double number(size_t i, const char* what) const {
        if (i >= words_.size()) failHere(QStringLiteral("il manque %1").arg(QString::fromUtf8(what)));
        const Word& w = words_[i];
        bool ok = false;
        // A decimal comma is accepted, 2,5 being read as 2.5. The replacement works on a copy so
        // that the error quotes the word as typed.
        const double v = QString(w.text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (w.kind != Word::Kind::Bare || !ok || !(v >= 0) || std::isinf(v))
            fail(w, QStringLiteral("il faut un nombre positif pour %1, pas « %2 »").arg(QString::fromUtf8(what), w.text));
        // No page is a metre wide: a larger number is a mistake, refused
        // before it reaches the layout.
        if (v > MaxNumber) fail(w, QStringLiteral("%1 : %2 est trop grand (%3 au plus)").arg(QString::fromUtf8(what), w.text).arg(MaxNumber));
        return v;
    }

    // i is the number of words the statement can have. Having fewer is no error here, which lets
    // optional words be left out.
    void expectEnd(size_t i) const {
        if (i < words_.size()) fail(words_[i], QStringLiteral("texte en trop : « %1 »").arg(words_[i].text));
    }

    // The same ASCII form as the names inside {TABLE.FIELD}, so a table declared this way can be
    // cited in a link.
    QString identifier(size_t i, const char* what) const {
        if (i >= words_.size()) failHere(QStringLiteral("%1 attendu").arg(QString::fromUtf8(what)));
        const Word& w = words_[i];
        static const QRegularExpression id(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (w.kind != Word::Kind::Bare || !id.match(w.text).hasMatch())
            fail(w, QStringLiteral("%1 incorrect : « %2 » (lettres, chiffres et _)").arg(QString::fromUtf8(what), w.text));
        return w.text;
    }

    // A formula given after "=", checked now so that a template that does not
    // parse is refused when it is opened.
    FormulaText formulaAt(size_t i, const char* what) const {
        if (i >= words_.size() || words_[i].kind != Word::Kind::Formula)
            failHere(QStringLiteral("« = » suivi de %1 attendu").arg(QString::fromUtf8(what)));
        FormulaText f{words_[i].text, lineNo_, words_[i].column};
        try {
            // The parsed result is dropped: the call serves to catch errors early, and the text
            // itself is what the template keeps.
            parseFormula(f.text);
        } catch (const FormulaSyntaxError& e) {
            // Both numbers start at 1, hence the - 1: a formula at column 15 with an error at
            // position 3 is reported at column 17.
            fail(lineNo_, f.column + e.position() - 1, e.message());
        }
        return f;
    }

    // {TABLE.FIELD} as a bare word.
    std::pair<QString, QString> fieldWord(size_t i) const {
        // Braces, letters and the dot do not end a bare word, so split() delivers the whole field
        // as one word; a blank inside the braces would break it in two.
        if (i >= words_.size()) failHere(QStringLiteral("champ {TABLE.CHAMP} attendu"));
        const Word& w = words_[i];
        static const QRegularExpression f(QStringLiteral("^\\{([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)\\}$"));
        const auto m = f.match(w.text);
        if (w.kind != Word::Kind::Bare || !m.hasMatch())
            fail(w, QStringLiteral("champ {TABLE.CHAMP} attendu au lieu de « %1 »").arg(w.text));
        return {m.captured(1), m.captured(2)};
    }

    void statement() {
        const Word& first = words_.front();
        if (first.kind != Word::Kind::Bare) fail(first, QStringLiteral("mot clé attendu au début de la ligne"));
        // "end" comes before the block tests because it is valid in bands and groups alike. The
        // band is then asked before the group, since a header or footer has both open.
        if (keyword(first, "end")) return endBlock();
        if (band_) return bandStatement();
        if (group_) return groupStatement();
        topStatement();
    }

    void topStatement() {
        const Word& k = words_.front();
        if (keyword(k, "page")) return pageStatement();
        if (keyword(k, "margins")) {
            // The file gives them in the order QMarginsF takes: left, top, right, bottom.
            t_.page.margins = QMarginsF(number(1, "la marge gauche"), number(2, "la marge haute"), number(3, "la marge droite"),
                                        number(4, "la marge basse"));
            return expectEnd(5);
        }
        if (keyword(k, "font")) {
            if (words_.size() < 2 || words_[1].kind != Word::Kind::Quoted)
                failHere(QStringLiteral("nom de police entre guillemets attendu"));
            t_.page.fontFamily = words_[1].text;
            t_.page.fontSize = number(2, "la taille de police");
            if (t_.page.fontSize < 4 || t_.page.fontSize > 72) fail(words_[2], QStringLiteral("taille de police hors des limites (4 à 72)"));
            return expectEnd(3);
        }
        if (keyword(k, "table")) {
            const QString name = identifier(1, "nom de table");
            // Table names are compared without case, so "Client" and "CLIENT" are duplicates.
            // check() compares the names in links the same way.
            for (const TableRef& t : t_.tables)
                if (t.name.compare(name, Qt::CaseInsensitive) == 0) fail(words_[1], QStringLiteral("la table %1 est déjà déclarée").arg(name));
            // The location stays empty, which means the file of the first table.
            t_.tables.push_back({name, QString(), lineNo_});
            return expectEnd(2);
        }
        if (keyword(k, "link")) {
            const auto [lt, lf] = fieldWord(1);
            // The "=" makes the rest of the line one Formula word, so the right-hand field is not
            // a bare word and fieldWord() cannot read it. Its own pattern allows trailing blanks
            // and refuses anything more.
            if (words_.size() < 3 || words_[2].kind != Word::Kind::Formula)
                failHere(QStringLiteral("lien attendu sous la forme link {TABLE.CHAMP} = {TABLE.CHAMP}"));
            static const QRegularExpression f(QStringLiteral("^\\{([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)\\}\\s*$"));
            const auto m = f.match(words_[2].text);
            if (!m.hasMatch()) fail(words_[2], QStringLiteral("champ {TABLE.CHAMP} attendu après « = »"));
            t_.links.push_back({lt, lf, m.captured(1), m.captured(2), lineNo_});
            return;
        }
        if (keyword(k, "formula")) {
            const QString name = identifier(1, "nom de formule");
            // Unlike table names, formula names are compared with their case: Total and total are
            // two formulas.
            for (const FormulaField& f : t_.formulas)
                if (f.name == name) fail(words_[1], QStringLiteral("la formule {@%1} est déjà déclarée").arg(name));
            t_.formulas.push_back({name, formulaAt(2, "sa formule")});
            return;
        }
        if (keyword(k, "selection")) {
            t_.selection = formulaAt(1, "la formule de sélection");
            return;
        }
        if (keyword(k, "sort")) {
            const auto [table, field] = fieldWord(1);
            bool descending = false;
            // Without a direction word the order is ascending.
            if (words_.size() > 2) {
                if (keyword(words_[2], "descending")) descending = true;
                else if (!keyword(words_[2], "ascending")) fail(words_[2], QStringLiteral("« ascending » ou « descending » attendu"));
            }
            expectEnd(3);
            t_.sorts.push_back({table, field, descending, lineNo_});
            return;
        }
        if (keyword(k, "group")) {
            Group g;
            g.key = formulaAt(1, "la clé du groupe");
            // A "group" line with nothing after it still yields a Formula word, with empty text,
            // so the test for a missing word in formulaAt() does not catch it.
            if (g.key.text.trimmed().isEmpty()) failHere(QStringLiteral("il manque la clé du groupe"));
            t_.groups.push_back(std::move(g));
            // Growing the vector would make this pointer stale, but no group can be added while it
            // is set: groupStatement() refuses "group" inside a group. Groups are therefore
            // written one after the other in the file, outermost first.
            group_ = &t_.groups.back();
            groupLine_ = lineNo_;
            return;
        }
        // Pointers to members let one loop serve all five bands. The headings have no keyword, as
        // "column" statements fill them.
        static const std::pair<const char*, Band Template::*> bands[] = {
            {"title", &Template::title}, {"pageheader", &Template::pageHeader}, {"detail", &Template::detail},
            {"summary", &Template::summary}, {"pagefooter", &Template::pageFooter}};
        for (const auto& [word, member] : bands)
            if (keyword(k, word)) {
                expectEnd(1);
                return openBand(&(t_.*member), k.text.toLower());
            }
        fail(k, QStringLiteral("mot clé inconnu « %1 »").arg(k.text));
    }

    void pageStatement() {
        static const std::pair<const char*, QPageSize::PageSizeId> sizes[] = {
            {"A4", QPageSize::A4}, {"A3", QPageSize::A3}, {"A5", QPageSize::A5},
            {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal}};
        if (words_.size() < 2) failHere(QStringLiteral("format de page attendu (A4, A3, A5, Letter, Legal)"));
        bool found = false;
        for (const auto& [word, id] : sizes)
            if (keyword(words_[1], word)) {
                t_.page.size = id;
                found = true;
            }
        if (!found) fail(words_[1], QStringLiteral("format de page inconnu « %1 » (A4, A3, A5, Letter, Legal)").arg(words_[1].text));
        if (words_.size() > 2) {
            if (keyword(words_[2], "portrait")) t_.page.orientation = QPageLayout::Portrait;
            else if (keyword(words_[2], "landscape")) t_.page.orientation = QPageLayout::Landscape;
            else fail(words_[2], QStringLiteral("« portrait » ou « landscape » attendu"));
        }
        expectEnd(3);
    }

    void groupStatement() {
        const Word& k = words_.front();
        // group_ stays set while the band is open, so that after the band's "end" the next line is
        // again read as part of the group.
        if (keyword(k, "header")) { expectEnd(1); return openBand(&group_->header, QStringLiteral("header")); }
        if (keyword(k, "footer")) { expectEnd(1); return openBand(&group_->footer, QStringLiteral("footer")); }
        fail(k, QStringLiteral("« header », « footer » ou « end » attendu dans un groupe au lieu de « %1 »").arg(k.text));
    }

    // Nothing is emptied here: opening a band a second time adds to the objects it already has,
    // and its line becomes the later one.
    void openBand(Band* band, const QString& name) {
        band_ = band;
        band_->line = lineNo_;
        bandName_ = name;
        bandLine_ = lineNo_;
    }

    // Closes one block at a time, the inner one first: in a group with a header open, the first
    // "end" closes the header and the second the group.
    void endBlock() {
        expectEnd(1);
        if (band_) band_ = nullptr;
        else if (group_) group_ = nullptr;
        else failHere(QStringLiteral("« end » sans bloc ouvert"));
    }

    void bandStatement() {
        const Word& k = words_.front();
        if (keyword(k, "height")) {
            band_->height = number(1, "la hauteur");
            return expectEnd(2);
        }
        if (keyword(k, "visible")) {
            band_->visible = formulaAt(1, "la condition");
            return;
        }
        if (keyword(k, "across")) {
            // The band is recognised by its address. The others keep across at 1, the value
            // check() divides by for them.
            if (band_ != &t_.detail) fail(k, QStringLiteral("« across » ne sert que dans le bloc « detail »"));
            const double n = number(1, "le nombre de colonnes");
            // The limits come before the conversion, so int(n) is in range when it is made. 3.5 is
            // refused because int gives 3.
            if (n < 1 || n > 20 || n != double(int(n))) fail(words_[1], QStringLiteral("nombre de colonnes entier de 1 à 20 attendu"));
            band_->across = int(n);
            return expectEnd(2);
        }
        ReportObject o;
        o.line = lineNo_;
        size_t i = 1;
        if (keyword(k, "rule")) {
            o.kind = ReportObject::Kind::Rule;
            // A rule gives both x and width or neither, and a "y" right after the keyword means
            // neither. "rule 10 50" is 50 mm wide from x = 10, while "rule y 3" gets width -1,
            // which check() leaves out of its width test.
            if (words_.size() > 1 && !keyword(words_[1], "y")) {
                o.x = number(1, "la position x");
                o.width = number(2, "la largeur");
                i = 3;
            } else {
                o.width = -1;  // the whole printable width
            }
            i = options(o, i);
            expectEnd(i);
            band_->objects.push_back(std::move(o));
            return;
        }
        // A column is a field with a title: it adds one object to the detail and one to the
        // headings.
        const bool isColumn = keyword(k, "column");
        if (keyword(k, "text")) o.kind = ReportObject::Kind::Text;
        else if (keyword(k, "field") || isColumn) o.kind = ReportObject::Kind::Field;
        else if (keyword(k, "pagenumber")) o.kind = ReportObject::Kind::PageNumber;
        else if (keyword(k, "printdate")) o.kind = ReportObject::Kind::PrintDate;
        else fail(k, QStringLiteral("mot clé inconnu « %1 » dans le bloc « %2 »").arg(k.text, bandName_));
        if (isColumn && band_ != &t_.detail) fail(k, QStringLiteral("« column » ne sert que dans le bloc « detail »"));
        o.x = number(1, "la position x");
        o.width = number(2, "la largeur");
        // number() lets zero through, but a text or field needs some width.
        if (o.width <= 0) fail(words_[2], QStringLiteral("la largeur doit être positive"));
        // Options stand between the width and the text or formula, whose quote or "=" ends them.
        i = options(o, 3);
        if (o.kind == ReportObject::Kind::Text || isColumn) {
            if (i >= words_.size() || words_[i].kind != Word::Kind::Quoted)
                failHere(isColumn ? QStringLiteral("titre de colonne entre guillemets attendu")
                                  : QStringLiteral("texte entre guillemets attendu"));
            if (isColumn) {
                // The copy carries over x, width, alignment and size, so the title lines up with
                // its values. It is made before the formula is read, and y returns to 0 because
                // the field's offset belongs to the detail band, not to the headings.
                ReportObject heading = o;
                heading.kind = ReportObject::Kind::Text;
                heading.bold = true;
                heading.y = 0;
                heading.text = words_[i].text;
                t_.headings.objects.push_back(std::move(heading));
                t_.headings.line = lineNo_;
            } else {
                o.text = words_[i].text;
            }
            ++i;
        }
        if (o.kind == ReportObject::Kind::Field) {
            // For a column the title has been passed by now, so i stands on the formula: column 10
            // 30 right "Total" = {@t}.
            o.formula = formulaAt(i, "la formule à montrer");
            ++i;
        }
        expectEnd(i);
        band_->objects.push_back(std::move(o));
    }

    // Options of an object, from word i; returns the first word that is not one.
    size_t options(ReportObject& o, size_t i) const {
        // Stops at the first quoted text or formula. An option given twice keeps its last value.
        while (i < words_.size() && words_[i].kind == Word::Kind::Bare) {
            const Word& w = words_[i];
            if (keyword(w, "left")) o.align = Qt::AlignLeft;
            else if (keyword(w, "center")) o.align = Qt::AlignHCenter;
            else if (keyword(w, "right")) o.align = Qt::AlignRight;
            else if (keyword(w, "bold")) o.bold = true;
            else if (keyword(w, "italic")) o.italic = true;
            else if (keyword(w, "size")) {
                // ++i steps onto the value, so the errors point at it; the ++i at the end of the
                // loop then steps past it. If the value is missing, number() reports it.
                o.size = number(++i, "la taille de police");
                if (o.size < 4 || o.size > 72) fail(words_[i], QStringLiteral("taille de police hors des limites (4 à 72)"));
            } else if (keyword(w, "y")) o.y = number(++i, "la position y");
            else if (keyword(w, "dec")) {
                const double d = number(++i, "le nombre de décimales");
                // 0 to 10 whole digits, tested before the conversion. An explicit 0 differs from
                // the default -1, which shows two decimals.
                if (d > 10 || d != std::floor(d)) fail(words_[i], QStringLiteral("nombre de décimales incorrect (0 à 10)"));
                o.decimals = int(d);
            } else fail(w, QStringLiteral("option inconnue « %1 » (left, center, right, bold, italic, size, y, dec)").arg(w.text));
            ++i;
        }
        return i;
    }

    // What can only be checked once everything is read.
    void check() {
        if (t_.tables.empty()) fail(1, 0, QStringLiteral("le modèle ne déclare aucune table (mot clé « table »)"));
        const double width = t_.page.printableWidth();
        // More than 10 mm must remain each way. Upright A4 with side margins of 100 and 105 leaves
        // 5 and is refused, as are margins wider than the page, which give a negative width.
        if (width <= 10 || t_.page.pageSizeMm().height() - t_.page.margins.top() - t_.page.margins.bottom() <= 10)
            fail(1, 0, QStringLiteral("les marges ne laissent pas de place pour imprimer"));
        for (const Band* b : t_.bands()) {
            // A detail laid across columns holds each copy within its column.
            const double room = width / b->across;
            for (const ReportObject& o : b->objects)
                if (o.width >= 0 && o.x + o.width > room + 0.01)
                    fail(o.line, 0, QStringLiteral("l'objet dépasse la largeur imprimable de la page (%1 + %2 > %3 mm)")
                                        .arg(o.x).arg(o.width).arg(room, 0, 'f', 1));
        }
        // Both ends must name a declared table. Field names are not looked up, since the reader
        // works from the template text alone.
        for (const Link& l : t_.links)
            for (const QString& table : {l.leftTable, l.rightTable}) {
                bool known = false;
                for (const TableRef& t : t_.tables) known = known || t.name.compare(table, Qt::CaseInsensitive) == 0;
                if (!known) fail(l.line, 0, QStringLiteral("le lien cite la table %1, qui n'est pas déclarée").arg(table));
            }
    }

    QString name_;
    Template t_;
    QStringList lines_;
    int lineNo_ = 0;
    std::vector<Word> words_;
    // Points into t_, at one of its own bands or at the header or footer of the open group; null
    // outside a band.
    Band* band_ = nullptr;
    QString bandName_;
    int bandLine_ = 0;
    Group* group_ = nullptr;
    int groupLine_ = 0;
};

}  // namespace

Template parseTemplate(const QString& text, const QString& name) { return TemplateReader(text, name).read(); }

Template loadTemplate(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    // Tested apart from opening so that a missing file and an unreadable one get different
    // messages.
    if (!f.exists()) throw ReportError::general(name, QStringLiteral("le fichier %1 est introuvable").arg(path));
    if (!f.open(QIODevice::ReadOnly)) throw ReportError::general(name, QStringLiteral("le fichier %1 ne peut pas être lu").arg(path));
    const QByteArray bytes = f.readAll();
    // A decoder object is used because it remembers invalid bytes: hasError() is asked after the
    // decoding, and a file in another encoding is refused instead of showing replacement
    // characters.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) throw ReportError::general(name, QStringLiteral("le fichier n'est pas un texte UTF-8"));
    // A byte order mark is not a blank, so one left in place would stick to the first keyword and
    // make it unknown.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return parseTemplate(text, name);
}

}  // namespace report
