/*
 * Turns the choices made for a movement history print into a record selection, a readable criteria
 * line and formula texts. A local Builder gathers selection clauses and criteria words side by
 * side, one choice after the other, and the formulas are filled last, since the first of them
 * quotes the finished criteria. A date or lot that cannot be read throws HistoInputError naming
 * its box, so the caller gets either a whole request or none. Nothing is kept between calls.
 */
#include "movements/HistoSelection.h"

#include "services/DateBoxes.h"
#include "services/FormulaLiterals.h"

#include <QRegularExpression>

namespace movements {

using services::formulaDate;
using services::formulaString;

const std::array<const char*, 5> kTypeEntries = {"Tous", "Entrées", "Sorties", "Tampon", "Déplacement"};

namespace {

// Indexed by the type number, in step with kTypeWords and kTypeEntries. Entry 0 stands for no type
// filter and is not read, so a new type needs an entry in all three arrays and a wider range check
// in buildHistoRequest.
const char* const kTypeCodes[] = {"", "E", "S", "T", "D"};
const char* const kTypeWords[] = {"", "Entrées en stock", "Sorties de stock", "Appro. du tampon",
                                  "Déplacement inter emplacements"};
const char* const kGroupKeys[] = {"{TMVTS.TMVTS_CODART}", "{TMVTS.TMVTS_DATE}", "{TMVTS.TMVTS_IMP1}",
                                  "{TMVTS.TMVTS_IMP2}"};

QDate dateOf(const QString& text, HistoInputError::Box box) {
    const QDate d = services::boxDate(text);
    if (!d.isValid()) throw HistoInputError(box);
    return d;
}

// The lot as a whole number: digits with an optional sign, outer blanks allowed.
QString lotNumber(const QString& text) {
    // The result goes into the selection without quotes, so this pattern is what keeps other text
    // out of the formula. Nine digits at most always fit the conversion, which also normalises the
    // text: "+007" gives 7.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch()) throw HistoInputError(HistoInputError::Box::Lot);
    return QString::number(t.toLongLong());
}

class Builder {
public:
    // Works without a first-clause case because selection starts as "True": one clause gives "True
    // and ...".
    void clause(const QString& comparison) { selection += QStringLiteral(" and ") + comparison; }
    void part(const QString& text) {
        if (!criteria.isEmpty()) criteria += QStringLiteral("; ");
        criteria += text;
    }
    QString selection = QStringLiteral("True");
    QString criteria;
};

}  // namespace

HistoRequest buildHistoRequest(const HistoChoices& c, const HistoSettings& s) {
    Builder b;
    const QString code = QStringLiteral("{TMVTS.TMVTS_CODART}");

    // Article codes: trimmed in the selection, as typed in the criteria.
    const QString a = c.artiDeb.trimmed(), z = c.artiFin.trimmed();
    // Four cases: only an end, only a start, a range, or one article. The range test compares the
    // texts as typed, so "A1" and "A1 " go through the range branch; the trimmed bounds then
    // select A1 alone, and only the criteria words differ from the single article case.
    if (a.isEmpty() && !z.isEmpty()) {
        b.clause(code + QStringLiteral(" <= ") + formulaString(z));
        b.criteria = QStringLiteral("Articles jusqu'à ") + c.artiFin;
    } else if (!a.isEmpty() && z.isEmpty()) {
        b.clause(code + QStringLiteral(" >= ") + formulaString(a));
        b.criteria = QStringLiteral("Articles à partir de ") + c.artiDeb;
    } else if (!a.isEmpty() && c.artiDeb != c.artiFin) {
        // Both texts go in through one arg call, so a "%2" inside an article code is not taken for
        // a placeholder.
        b.clause(QStringLiteral("(%1 = %2 or %1 > %2)").arg(code, formulaString(a)));
        b.clause(QStringLiteral("(%1 = %2 or %1 < %2)").arg(code, formulaString(z)));
        b.criteria = QStringLiteral("Articles de ") + c.artiDeb + QStringLiteral(" à ") + c.artiFin;
    } else if (!a.isEmpty()) {
        b.clause(code + QStringLiteral(" = ") + formulaString(a));
        b.criteria = QStringLiteral("Article: ") + c.artiDeb;
    }
    // The period below is appended directly and not through part(), so the separator after the
    // articles has to be added here.
    if (!b.criteria.isEmpty()) b.criteria += QStringLiteral("; ");

    // Period: from 1 January 1990 when no start is given; no upper bound
    // without an end date, although the criteria end with today.
    const QDate from = c.dateDeb.isEmpty() ? QDate(1990, 1, 1) : dateOf(c.dateDeb, HistoInputError::Box::DateDeb);
    if (!c.dateDeb.isEmpty()) b.criteria += QStringLiteral("Du ") + c.dateDeb + QStringLiteral("   ");
    b.criteria += QStringLiteral("Jusqu au ") +
                  (c.dateFin.isEmpty() ? s.today.toString(QStringLiteral("dd/MM/yyyy")) : c.dateFin);
    // The lower bound is always present. With an end date of 31 March the next clause asks for
    // less than 1 April, which keeps a movement of 31 March at 17:30.
    b.clause(QStringLiteral("{TMVTS.TMVTS_DATE} >= ") + formulaDate(from));
    // Movements carry their time of day: the end day is taken whole.
    if (!c.dateFin.isEmpty())
        b.clause(QStringLiteral("{TMVTS.TMVTS_DATE} < ") +
                 formulaDate(dateOf(c.dateFin, HistoInputError::Box::DateFin).addDays(1)));

    // Tested before trimming: a box holding only blanks counts as filled, and lotNumber then
    // refuses it.
    if (!c.lot.isEmpty()) {
        b.clause(QStringLiteral("{TMVTS.TMVTS_LOT} = ") + lotNumber(c.lot));
        b.part(QStringLiteral(" Lot n° ") + c.lot);
    }
    if (!c.siteCode.isEmpty()) {
        b.clause(QStringLiteral("{TMVTS.TMVTS_Site1} = ") + formulaString(c.siteCode));
        b.part(QStringLiteral(" Site : : ") + c.siteLabel);
    }
    // A number outside 0 to 4, such as -1, is treated as 0: no type clause, no values and no
    // subtotals.
    const int type = c.type >= 0 && c.type <= 4 ? c.type : 0;
    if (type != 0) {
        b.clause(QStringLiteral("{TMVTS.TMVTS_CODMVT} = ") + formulaString(QString::fromLatin1(kTypeCodes[type])));
        b.part(QString::fromUtf8(kTypeWords[type]));
    }
    while (b.criteria.startsWith(QLatin1Char(' '))) b.criteria.remove(0, 1);

    if (!c.fourn.isEmpty()) {
        b.clause(QStringLiteral("{TARTI.TARTI_FOURN} = ") + formulaString(c.fourn));
        b.part(QStringLiteral("Fournisseur: ") + c.fourn);
    }
    const auto reference = [&b](const QString& field, const QString& text, const QString& label) {
        if (text.isEmpty()) return;
        // A prefix match: "CH12" gives left(field, 4) = 'CH12', which also finds CH1234. The typed
        // text is inserted by the last arg, so a percent sign in it is not replaced afterwards.
        b.clause(QStringLiteral("left(%1, %2) = %3").arg(field).arg(text.trimmed().size()).arg(formulaString(text)));
        b.part(label + QStringLiteral(": ") + text);
    };
    reference(QStringLiteral("{TMVTS.TMVTS_IMP1}"), c.imput1, s.labImp1);
    reference(QStringLiteral("{TMVTS.TMVTS_IMP2}"), c.imput2, s.labImp2);
    if (!c.natureCode.isEmpty()) {
        b.clause(QStringLiteral("{TMVTS.TMVTS_NATURE} = ") + formulaString(c.natureCode));
        b.part(c.natureLabel);
    }

    // Formula texts by position.
    const bool valued = type != 0 && c.valorisation;
    // Subtotals need the article order as well as one chosen type; with any other order the check
    // box has no effect. Subtotals of value need the valuation box too.
    const bool subtotals = c.classement == 0 && type != 0 && c.sousTotal;
    const bool valuedSubtotals = subtotals && c.valorisation;
    const QString dec = QString::number(s.nbrDec);
    HistoRequest r;
    r.selection = b.selection;
    r.criteria = b.criteria;
    // The index is the formula's position, so entry 0 stays unused. Entries not assigned below
    // stay empty and are left to the template.
    QString* f = r.formulas.data();
    f[1] = formulaString(b.criteria);
    f[2] = c.classementText.isEmpty() ? QStringLiteral("'Code article'") : formulaString(c.classementText);
    f[3] = valued ? QStringLiteral("{TMVTS.TMVTS_QTE} * {TMVTS.TMVTS_PU}") : QStringLiteral("0");
    // The number of decimals is written into the formula text: with nbrDec 3 it ends in ",3)". The
    // value total below always shows two decimals.
    f[7] = QStringLiteral("Totext({TMVTS.TMVTS_QTE},") + dec + QLatin1Char(')');
    f[11] = QString::fromLatin1(kGroupKeys[c.classement >= 0 && c.classement <= 3 ? c.classement : 0]);
    f[12] = formulaString(s.labImp1);
    f[13] = formulaString(s.labImp2);
    f[14] = valued ? QStringLiteral("'Valeur'") : QStringLiteral("''");
    // With subtotals the text stays empty, which leaves the template's own formula in place;
    // otherwise 0 replaces it. Position 20 follows the same rule.
    f[17] = subtotals ? QString() : QStringLiteral("0");
    f[18] = valuedSubtotals ? QStringLiteral("Totext(Sum ({@VALEUR}, {@CLE}),2) ") : QStringLiteral("''");
    f[19] = valuedSubtotals ? QStringLiteral("'Valeur totale'") : QStringLiteral("''");
    f[20] = subtotals ? QString() : QStringLiteral("0");
    f[23] = subtotals ? QStringLiteral("Totext(Sum ({TMVTS.TMVTS_QTE}, {@CLE}),") + dec + QLatin1Char(')')
                      : QStringLiteral("''");
    f[28] = formulaString(s.titreSoc);
    return r;
}

}  // namespace movements
