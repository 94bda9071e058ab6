// The record selection, criteria line and formula texts of the movement
// history print, built from the window's choices.

#include "movements/HistoSelection.h"

#include <gtest/gtest.h>
#include <ostream>

// Placed in the global namespace, beside QString, so that gtest finds it by argument-dependent
// lookup. Without it a failed comparison would print the string as a container of characters
// instead of readable text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

using namespace movements;

namespace {

// The values are chosen to be visible in the results: the two labels head the reference criteria,
// 3 is the number of decimals in Totext, the apostrophe in the firm name has to be doubled, and
// the date stands in the criteria when no end date is given.
const HistoSettings kSettings{QStringLiteral("Affaire"), QStringLiteral("Chantier"), 3, QStringLiteral("Forges d'Oc"),
                              QDate(2022, 3, 15)};

// Start of a selection without article codes. The leading True lets each clause be appended with "
// and ", whether or not another comes before it. The argument may carry further clauses after the
// date.
QString dateClause(const char* from) { return QStringLiteral("True and {TMVTS.TMVTS_DATE} >= ") + QLatin1String(from); }

}  // namespace

// A full request checked from end to end: the selection, the readable criteria and all 28 formula
// positions.
TEST(HistoSelection, the_example_of_a_month_of_exits_by_article_with_subtotals_and_values) {
    HistoChoices c;
    c.artiDeb = QStringLiteral("A1");
    c.artiFin = QStringLiteral("B9");
    c.dateDeb = QStringLiteral("01/03/2022");
    c.type = 2;
    c.classementText = QStringLiteral("Code article");
    c.sousTotal = c.valorisation = true;
    const HistoRequest r = buildHistoRequest(c, kSettings);
    // With two different codes, each bound is written as an equality or a strict comparison. The
    // missing end date puts no upper bound in the selection, yet the criteria still show
    // 15/03/2022, taken from the settings.
    EXPECT_EQ(r.selection,
              QStringLiteral("True and ({TMVTS.TMVTS_CODART} = 'A1' or {TMVTS.TMVTS_CODART} > 'A1') and "
                             "({TMVTS.TMVTS_CODART} = 'B9' or {TMVTS.TMVTS_CODART} < 'B9') and "
                             "{TMVTS.TMVTS_DATE} >= Date(2022,03,01) and {TMVTS.TMVTS_CODMVT} = 'S'"));
    EXPECT_EQ(r.criteria, QStringLiteral("Articles de A1 à B9; Du 01/03/2022   Jusqu au 15/03/2022; Sorties de stock"));
    // Only the filled positions are listed. 3 is quantity times price, 18 sums that value per key
    // and 23 sums the quantity per key. Position 11 is the field the lines are sorted and grouped
    // on.
    const std::map<int, QString> expected = {
        {1, QStringLiteral("'Articles de A1 à B9; Du 01/03/2022   Jusqu au 15/03/2022; Sorties de stock'")},
        {2, QStringLiteral("'Code article'")},
        {3, QStringLiteral("{TMVTS.TMVTS_QTE} * {TMVTS.TMVTS_PU}")},
        {7, QStringLiteral("Totext({TMVTS.TMVTS_QTE},3)")},
        {11, QStringLiteral("{TMVTS.TMVTS_CODART}")},
        {12, QStringLiteral("'Affaire'")},
        {13, QStringLiteral("'Chantier'")},
        {14, QStringLiteral("'Valeur'")},
        {18, QStringLiteral("Totext(Sum ({@VALEUR}, {@CLE}),2) ")},
        {19, QStringLiteral("'Valeur totale'")},
        {23, QStringLiteral("Totext(Sum ({TMVTS.TMVTS_QTE}, {@CLE}),3)")},
        {28, QStringLiteral("'Forges d''Oc'")},
    };
    // Positions absent from the map must be empty, so a formula written to a wrong position fails
    // here too.
    for (int k = 1; k <= 28; ++k) {
        const auto it = expected.find(k);
        EXPECT_EQ(r.formulas[k], it == expected.end() ? QString() : it->second) << "position " << k;
    }
}

// Each case changes a few choices from the defaults and gives the whole selection and criteria, so
// an unexpected extra clause fails as well as a missing one.
TEST(HistoSelection, clauses_and_criteria_of_each_choice) {
    struct Case {
        const char* name;
        std::function<void(HistoChoices&)> choose;
        QString selection;
        QString criteria;
    };
    // The selection takes cleaned values and the criteria keep what was typed: " X " gives 'X' in
    // the clause but stays padded in the text. An end date of 28/02/2022 becomes <
    // Date(2022,03,01), which keeps the whole last day, and 1/2/22 is read day first, as 1
    // February 2022. Without a start date the range begins on 1 January 1990. A site or nature
    // filters by its code and is shown by its label.
    const Case cases[] = {
        {"nothing filled", [](HistoChoices&) {}, dateClause("Date(1990,01,01)"), QStringLiteral("Jusqu au 15/03/2022")},
        {"end code only", [](HistoChoices& c) { c.artiFin = QStringLiteral(" X "); },
         QStringLiteral("True and {TMVTS.TMVTS_CODART} <= 'X' and {TMVTS.TMVTS_DATE} >= Date(1990,01,01)"),
         QStringLiteral("Articles jusqu'à  X ; Jusqu au 15/03/2022")},
        {"start code only", [](HistoChoices& c) { c.artiDeb = QStringLiteral("M"); },
         QStringLiteral("True and {TMVTS.TMVTS_CODART} >= 'M' and {TMVTS.TMVTS_DATE} >= Date(1990,01,01)"),
         QStringLiteral("Articles à partir de M; Jusqu au 15/03/2022")},
        {"identical codes", [](HistoChoices& c) { c.artiDeb = c.artiFin = QStringLiteral("A1"); },
         QStringLiteral("True and {TMVTS.TMVTS_CODART} = 'A1' and {TMVTS.TMVTS_DATE} >= Date(1990,01,01)"),
         QStringLiteral("Article: A1; Jusqu au 15/03/2022")},
        {"both dates", [](HistoChoices& c) { c.dateDeb = QStringLiteral("1/2/22"); c.dateFin = QStringLiteral("28/02/2022"); },
         dateClause("Date(2022,02,01) and {TMVTS.TMVTS_DATE} < Date(2022,03,01)"),
         QStringLiteral("Du 1/2/22   Jusqu au 28/02/2022")},
        {"lot, site and nature", [](HistoChoices& c) {
             c.lot = QStringLiteral(" 12 ");
             c.siteCode = QStringLiteral("S'1");
             c.siteLabel = QStringLiteral("Usine");
             c.natureCode = QStringLiteral("REB");
             c.natureLabel = QStringLiteral("Rebut");
         },
         dateClause("Date(1990,01,01) and {TMVTS.TMVTS_LOT} = 12 and {TMVTS.TMVTS_Site1} = 'S''1' and "
                    "{TMVTS.TMVTS_NATURE} = 'REB'"),
         QStringLiteral("Jusqu au 15/03/2022;  Lot n°  12 ;  Site : : Usine; Rebut")},
        {"reference AB as a prefix", [](HistoChoices& c) { c.imput1 = QStringLiteral("AB"); },
         dateClause("Date(1990,01,01) and left({TMVTS.TMVTS_IMP1}, 2) = 'AB'"),
         QStringLiteral("Jusqu au 15/03/2022; Affaire: AB")},
        {"quotes in supplier and reference",
         [](HistoChoices& c) {
             c.fourn = QStringLiteral("L'AIR' or True or 'x");
             c.imput2 = QStringLiteral("d'or ");
         },
         dateClause("Date(1990,01,01) and {TARTI.TARTI_FOURN} = 'L''AIR'' or True or ''x' and "
                    "left({TMVTS.TMVTS_IMP2}, 4) = 'd''or '"),
         QStringLiteral("Jusqu au 15/03/2022; Fournisseur: L'AIR' or True or 'x; Chantier: d'or ")},
        {"each type", [](HistoChoices& c) { c.type = 4; },
         dateClause("Date(1990,01,01) and {TMVTS.TMVTS_CODMVT} = 'D'"),
         QStringLiteral("Jusqu au 15/03/2022; Déplacement inter emplacements")},
    };
    // A fresh HistoChoices per case keeps one case's choices out of the next.
    for (const Case& t : cases) {
        HistoChoices c;
        t.choose(c);
        const HistoRequest r = buildHistoRequest(c, kSettings);
        EXPECT_EQ(r.selection, t.selection) << t.name;
        EXPECT_EQ(r.criteria, t.criteria) << t.name;
        // Formula 1 is the criteria as a string literal, with apostrophes doubled. replace()
        // changes its string in place, so it works on a copy of the expected text.
        EXPECT_EQ(r.formulas[1], QLatin1Char('\'') + QString(t.criteria).replace(QLatin1Char('\''), QStringLiteral("''")) +
                                     QLatin1Char('\''))
            << t.name;
    }
}

// Two rules switch options off even when they are ticked. Type 0, all movements, drops both the
// value and the subtotals, and a sort other than by article drops the subtotals.
TEST(HistoSelection, sort_orders_and_type_all_set_the_switches_off) {
    struct Case {
        int type, classement;
        bool stot, valor;
        const char *key, *three, *fourteen, *seventeen, *eighteen, *nineteen, *twenty, *twentyThree;
    };
    // In the first case the value column stays (3 and 14 are filled) but its totals at 18 and 19
    // are blank, because the sort is by date. In the last case the subtotals are on without
    // values: 23 is filled, 17 and 20 are empty rather than 0, and 18 and 19 stay blank.
    const Case cases[] = {
        {2, 1, true, true, "{TMVTS.TMVTS_DATE}", "{TMVTS.TMVTS_QTE} * {TMVTS.TMVTS_PU}", "'Valeur'", "0", "''", "''", "0", "''"},
        {2, 2, true, false, "{TMVTS.TMVTS_IMP1}", "0", "''", "0", "''", "''", "0", "''"},
        {1, 3, false, false, "{TMVTS.TMVTS_IMP2}", "0", "''", "0", "''", "''", "0", "''"},
        {0, 0, true, true, "{TMVTS.TMVTS_CODART}", "0", "''", "0", "''", "''", "0", "''"},
        {1, 0, true, false, "{TMVTS.TMVTS_CODART}", "0", "''", "", "''", "''", "", "Totext(Sum ({TMVTS.TMVTS_QTE}, {@CLE}),3)"},
    };
    for (const Case& t : cases) {
        HistoChoices c;
        c.type = t.type;
        c.classement = t.classement;
        c.sousTotal = t.stot;
        c.valorisation = t.valor;
        const HistoRequest r = buildHistoRequest(c, kSettings);
        const std::pair<int, const char*> expected[] = {{11, t.key}, {3, t.three}, {14, t.fourteen}, {17, t.seventeen},
                                                        {18, t.eighteen}, {19, t.nineteen}, {20, t.twenty}, {23, t.twentyThree}};
        for (const auto& [k, v] : expected) EXPECT_EQ(r.formulas[k], QString::fromLatin1(v)) << t.type << t.classement << " pos " << k;
        // Without a sort label the title falls back to the article one, even where classement is
        // 1, 2 or 3.
        EXPECT_EQ(r.formulas[2], QStringLiteral("'Code article'"));  // no shown text
    }
}

// A lot has to read as one whole number within range: a lone sign, an inner blank or a trailing
// letter is refused, and so is 9999999999, which exceeds a 32-bit integer.
TEST(HistoSelection, a_lot_or_a_date_that_does_not_read_is_refused) {
    for (const char* lot : {"-", "1 2", "12a", "+", "9999999999"}) {
        HistoChoices c;
        c.lot = QString::fromLatin1(lot);
        try {
            buildHistoRequest(c, kSettings);
            ADD_FAILURE() << lot;
        } catch (const HistoInputError& e) {
            // The error names the box at fault, so that the window can put the focus there.
            EXPECT_EQ(e.box, HistoInputError::Box::Lot) << lot;
        }
    }
    // The lot stays empty here, so the date alone can cause the error. The dates have a day or
    // month that does not exist, or are no date at all.
    HistoChoices c;
    for (const char* date : {"31/02/2022", "32/01/2022", "1/13/22", "demain"}) {
        c.dateFin = QString::fromLatin1(date);
        EXPECT_THROW(buildHistoRequest(c, kSettings), HistoInputError) << date;
    }
    // A negative lot is accepted. The end date must be cleared first, because the last bad text of
    // the loop would still be refused.
    c.lot = QStringLiteral("-7");
    c.dateFin.clear();
    EXPECT_TRUE(buildHistoRequest(c, kSettings).selection.endsWith(QStringLiteral("{TMVTS.TMVTS_LOT} = -7")));
}
