// The formula language: what formulas give on a row, the message that names
// a formula that does not parse or does not fit, and the translation of the
// texts between double quotes.

#include "ReportFixture.h"
#include "platform/os/NumberSettings.h"
#include "platform/report/Formula.h"
#include "platform/report/Program.h"
#include "platform/report/ReportError.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>

using namespace report;

namespace {

// A template with the formula F (given by the caller, so at no line of the
// file) and G = 3, over a table T of every field type.
class FormulaTest : public ::testing::Test {
protected:
    void SetUp() override { os::overrideNumberSettings(os::NumberSettings{QStringLiteral(","), QStringLiteral(" ")}); }
    void TearDown() override { os::overrideNumberSettings(std::nullopt); }

    static std::vector<TableSchema> tables() {
        TableSchema t;
        t.name = QStringLiteral("T");
        t.location = QStringLiteral("/data/NOLURANK.MDB");
        t.fields = {{QStringLiteral("TXT"), db::FieldType::Text},   {QStringLiteral("NUM"), db::FieldType::Double},
                    {QStringLiteral("LOT"), db::FieldType::Integer}, {QStringLiteral("DAT"), db::FieldType::DateTime},
                    {QStringLiteral("FLG"), db::FieldType::Boolean}, {QStringLiteral("NUL"), db::FieldType::Text}};
        return {t};
    }

    static Template withFormula(const QString& f) {
        Template t = parseTemplate(QStringLiteral("table T\nformula F =\nformula G = 3\n"), QStringLiteral("ESSAI.rpt"));
        t.formulas[0].text = FormulaText{f, 0, 0};
        return t;
    }

    // What F shows on the row TXT "Bonjour", NUM 12.5, LOT 7, DAT 01/03/2022, FLG True, NUL Null.
    static QString shown(const QString& formula) {
        const Template t = withFormula(formula);
        const std::vector<TableSchema> schema = tables();
        const Program p(t, schema);
        const std::map<QString, db::Value> values = {
            {QStringLiteral("TXT"), db::Value(QStringLiteral("Bonjour"))}, {QStringLiteral("NUM"), db::Value(12.5)},
            {QStringLiteral("LOT"), db::Value(7)}, {QStringLiteral("DAT"), db::Value(QDate(2022, 3, 1))},
            {QStringLiteral("FLG"), db::Value(true)}, {QStringLiteral("NUL"), db::Value::null()}};
        Row row;
        for (const FieldSlot& s : p.fieldSlots()) row.fields.push_back(values.at(s.column));
        return Program::display(p.eval(p.formula(0), &row, -1));
    }

    static QString error(const QString& formula) {
        const Template t = withFormula(formula);
        const std::vector<TableSchema> schema = tables();
        try {
            Program p(t, schema);
        } catch (const ReportError& e) {
            return e.message();
        }
        return QStringLiteral("(no error)");
    }
};

}  // namespace

TEST_F(FormulaTest, gives_the_values_of_the_language) {
    struct Case { const char* formula; const char* shown; };
    const Case cases[] = {
        {"'abc' & \"def\"", "abcdef"},
        {"\"double \"\"quoted\"\"\" & 'it''s'", "double \"quoted\"it's"},
        {"1 + 2 * 3 - 4 / 2", "5,00"},
        {"-{T.NUM} + 1", "-11,50"},
        {"{@G} * 2", "6,00"},
        {"{T.LOT} + 0.25", "7,25"},
        {"Totext(1234567.891, 2)", "1 234 567,89"},
        {"Totext(2.5, 0) & ' ' & Totext(-2.5, 0) & ' ' & Totext(-0.004)", "3 -3 0,00"},
        {"Totext({T.NUM}, {@G})", "12,500"},
        {"Totext({T.DAT}) & ' ' & Totext('x')", "01/03/2022 x"},
        {"'Total : ' & {T.NUM}", "Total : 12,50"},
        {"left({T.TXT}, 3) & '|' & left({T.TXT}, -1) & '|' & left({T.TXT}, 99)", "Bon||Bonjour"},
        {"{T.TXT} = 'BONJOUR  '", "Vrai"},               // case and trailing blanks do not count
        {"{T.TXT} > 'bonjoue' and {T.TXT} < 'BONJOUZ'", "Vrai"},
        {"{T.DAT} >= Date(2022,03,01) and {T.DAT} < Date(2022,3,2)", "Vrai"},
        {"Date(2022,02,30)", ""},                        // no such day: no value
        {"{T.NUL} = 'x'", ""},                           // unknown
        {"not ({T.NUL} = 'x')", ""},
        {"{T.NUL} = 'x' or True", "Vrai"},
        {"{T.NUL} = 'x' and False", "Faux"},
        {"if {T.NUL} = 'x' then 'oui' else 'non'", "non"},
        {"if {T.FLG} then 'oui'", "oui"},
        {"if {T.FLG} = False then 'oui'", ""},           // no else: the empty text
        {"{T.NUM} / 0", ""},
        {"{T.NUL} + 'a'", ""},
        {"{t.txt} & {T.Num}", "Bonjour12,50"},           // table and field names in any case
        {"   ", ""},
        {"True", "Vrai"},
        {"Sum({T.NUM})", "0,00"},                        // no rows counted outside a report run
    };
    for (const Case& c : cases) EXPECT_EQ(shown(QString::fromUtf8(c.formula)), QString::fromUtf8(c.shown)) << c.formula;
}

TEST_F(FormulaTest, names_the_place_of_a_formula_that_does_not_parse_or_does_not_fit) {
    struct Case { const char* formula; const char* message; };
    const Case cases[] = {
        {"1 +", "caractère 4 : il faut une valeur ici, la formule s'arrête avant"},
        {"(1 + 2", "caractère 7 : il faut « ) » ici, la formule s'arrête avant"},
        {"1 2", "caractère 3 : texte en trop après la formule : « 2 »"},
        {"'abc", "caractère 1 : texte non terminé : la citation ' n'est pas fermée"},
        {"{T.TXT", "caractère 1 : accolade fermante « } » attendue"},
        {"{TXT} = 1", "caractère 1 : champ incorrect : {TXT} (la forme attendue est {TABLE.CHAMP})"},
        {"foo(1)", "caractère 1 : mot inconnu « foo » (fonctions connues : Date, left, Totext, Sum)"},
        {"Totext(1, 2, 3)", "caractère 1 : Totext demande 1 ou 2 argument(s), la formule en donne 3"},
        {"1 = {T.XYZ}", "caractère 5 : le champ {T.XYZ} n'existe pas dans la table T de la base /data/NOLURANK.MDB"},
        {"{U.TXT}", "caractère 1 : le champ {U.TXT} n'existe pas : U n'est pas une table du modèle (tables : T)"},
        {"{@NOPE} & 'x'", "caractère 1 : la formule {@NOPE} n'existe pas dans le modèle"},
        {"{@g}", "caractère 1 : la formule {@g} n'existe pas dans le modèle"},  // formula names keep their case
        {"{@F} + 1", "caractère 1 : la formule {@F} dépend d'elle-même"},
        {"{T.TXT} = 1", "caractère 11 : comparaison impossible entre un texte et un nombre"},
        {"left(1, 2)", "caractère 6 : left attend un texte, pas un nombre"},
        {"{T.FLG} and 1", "caractère 13 : « and » attend un booléen, pas un nombre"},
        {"if 1 then 2", "caractère 4 : « if » attend un booléen, pas un nombre"},
        {"if True then 'a' else 2", "caractère 23 : les deux branches de « if » doivent avoir le même type (texte et nombre)"},
        {"Sum({T.NUM}, {@G})", "caractère 14 : Sum : aucun groupe du modèle n'a pour clé {@G}"},
        {"Sum(Sum({T.NUM}))", "caractère 5 : un total (Sum) ne peut pas contenir un autre total"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error(QString::fromUtf8(c.formula)),
                  QStringLiteral("Modèle ESSAI.rpt, formule {@F}, ") + QString::fromUtf8(c.message))
            << c.formula;
}

// Numbers no integer holds (the largest, the infinities, NaN) where a
// formula needs an integer: no value, or the nearest sensible one.
TEST_F(FormulaTest, numbers_out_of_any_integer_range_give_no_value_or_the_nearest) {
    const QString huge = QStringLiteral("(100000000000000000000 * 100000000000000000000)");  // 1e40
    const QString infinite = QStringLiteral("(%1 * %1 * %1 * %1 * %1 * %1 * %1 * %1)").arg(huge);
    const QString nan = QStringLiteral("(%1 - %1)").arg(infinite);
    struct Case { QString formula; const char* shown; };
    const Case cases[] = {
        {QStringLiteral("Date(%1, 1, 1)").arg(huge), ""},
        {QStringLiteral("Date(2024, %1, 1)").arg(infinite), ""},
        {QStringLiteral("Date(2024, 1, %1)").arg(nan), ""},
        {QStringLiteral("Date(-%1, 1, 1)").arg(huge), ""},
        {QStringLiteral("left({T.TXT}, %1)").arg(huge), "Bonjour"},
        {QStringLiteral("left({T.TXT}, -%1)").arg(infinite), ""},
        {QStringLiteral("left({T.TXT}, %1) & '|'").arg(nan), "|"},
        {QStringLiteral("Totext(1, %1)").arg(huge), "1,000000000000000"},
        {QStringLiteral("Totext(1, -%1)").arg(huge), "1,00"},
        {QStringLiteral("Totext(1, %1)").arg(nan), "1,00"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(c.formula), QString::fromUtf8(c.shown)) << c.formula.toStdString();
}

// A formula nested deeper than MaxFormulaDepth is refused as a syntax error,
// before reading or evaluating it runs out of stack; one just inside reads.
TEST_F(FormulaTest, a_formula_nested_too_deep_is_refused) {
    const int deep = 6000;
    const QString depth = QStringLiteral("formule trop imbriquée (%1 niveaux au plus)").arg(MaxFormulaDepth);
    struct Case { QString formula; int character; };
    const Case cases[] = {
        {QString(deep, u'(') + u'1' + QString(deep, u')'), 201},
        {QString(deep, u'-') + u'1', 201},
        {QStringLiteral("not ").repeated(deep) + QStringLiteral("True"), 801},
        {QStringLiteral("1").append(QStringLiteral("+1").repeated(deep)), 1},
        {QStringLiteral("if True then ").repeated(1000) + u'1', 2591},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error(c.formula), QStringLiteral("Modèle ESSAI.rpt, formule {@F}, caractère %1 : %2").arg(c.character).arg(depth))
            << c.formula.left(40).toStdString();
        try {
            (void)parseFormula(c.formula);
            ADD_FAILURE() << "no syntax error";
        } catch (const FormulaSyntaxError& e) {
            EXPECT_EQ(e.message(), depth);
        }
    }
    EXPECT_EQ(shown(QString(150, u'(') + QStringLiteral("{T.NUM}") + QString(150, u')')), QStringLiteral("12,50"));
    EXPECT_EQ(shown(QStringLiteral("1").append(QStringLiteral("+1").repeated(150))), QStringLiteral("151,00"));
}

// Formulas naming formulas count with their whole depth.
TEST_F(FormulaTest, formulas_naming_formulas_too_deep_are_refused) {
    QString text = QStringLiteral("table T\n");
    const int chain = 3000;
    for (int i = 0; i < chain; ++i) text += QStringLiteral("formula F%1 = {@F%2} + 1\n").arg(i).arg(i + 1);
    text += QStringLiteral("formula F%1 = 1\n").arg(chain);
    const Template t = parseTemplate(text, QStringLiteral("ESSAI.rpt"));
    const std::vector<TableSchema> schema = tables();
    try {
        Program p(t, schema);
        ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("formule trop imbriquée (200 niveaux au plus, formules nommées comprises)")))
            << e.message().toStdString();
    }
}

// The formulas the fuzz target starts from (fuzz/seeds/fuzz_formula), among
// them those that once overflowed the stack, give a value or a message.
TEST_F(FormulaTest, every_fuzz_seed_gives_a_value_or_a_message) {
    const QDir dir(QStringLiteral(NOLU_FUZZ_SEEDS "/fuzz_formula"));
    const QStringList names = dir.entryList(QDir::Files);
    EXPECT_GE(names.size(), 9);
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QString formula = QString::fromUtf8(file.readAll()).replace(QStringLiteral("{T.N}"), QStringLiteral("{T.NUM}"))
                                    .replace(QStringLiteral("{T.S}"), QStringLiteral("{T.TXT}"))
                                    .replace(QStringLiteral("{T.D}"), QStringLiteral("{T.DAT}"))
                                    .replace(QStringLiteral("{T.B}"), QStringLiteral("{T.FLG}"));
        try {
            (void)shown(formula);
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Modèle ESSAI.rpt, formule {@F}, "))) << name.toStdString();
        }
    }
}

// The user's decimal symbol, and the blank the windows put between
// thousands whatever the system's thousands separator: a point or a comma
// there would read as a decimal mark.
TEST_F(FormulaTest, shows_numbers_with_the_users_decimal_symbol_and_the_programs_blank_between_thousands) {
    struct Case {
        const char* decimal;
        const char* thousands;
        double x;
        int decimals;
        const char* shown;
    };
    const Case cases[] = {
        {",", " ", -1234567.5, 2, "-1 234 567,50"},
        {".", ",", -1234567.5, 2, "-1 234 567.50"},
        {".", ",", 999.996, 2, "1 000.00"},
        {".", ",", 12, 0, "12"},
        {",", ".", 2785.8, 3, "2 785,800"},
        {",", ".", 1000, 0, "1 000"},
        {",", "\u00a0", -999.5, 0, "-1 000"},
    };
    for (const Case& c : cases) {
        os::overrideNumberSettings(os::NumberSettings{QString::fromUtf8(c.decimal), QString::fromUtf8(c.thousands)});
        EXPECT_EQ(numberText(c.x, c.decimals), QString::fromUtf8(c.shown)) << c.decimal << c.thousands << ' ' << c.x;
    }
}

TEST(QuotedLiterals, are_translated_inside_double_quotes_only) {
    const std::map<QString, QString> dictionary = {
        {QStringLiteral("Total"), QStringLiteral("Sum")},
        {QStringLiteral("Total général"), QStringLiteral("Grand total")},
        {QStringLiteral("Article"), QStringLiteral("Item \"x\"")},
        {QStringLiteral("Qté"), QStringLiteral("Qty")},
    };
    int calls = 0;
    // As the program's translation: the text without its outer blanks, which come back around it.
    const auto translate = [&](const QString& s) {
        ++calls;
        const QString trimmed = s.trimmed();
        const auto it = dictionary.find(trimmed);
        return it == dictionary.end() ? s : QString(s).replace(trimmed, it->second);
    };
    struct Case { const char* formula; const char* translated; };
    const Case cases[] = {
        {"\"Total\"", "\"Sum\""},
        // Single quotes are not translated; field names outside the quotes stay as they are.
        {"'Total' & \"Total\"", "'Total' & \"Sum\""},
        {"{TMP_NOM.Total} & \"Total\" & {@Total}", "{TMP_NOM.Total} & \"Sum\" & {@Total}"},
        // A literal that occurs twice is replaced everywhere inside quotes.
        {"if {T.X} = 1 then \"Total\" else \"Total\"", "if {T.X} = 1 then \"Sum\" else \"Sum\""},
        {"\" Total \" & \"Qté\"", "\" Sum \" & \"Qty\""},
        // An earlier translation that changes a later literal: the later one is not found again.
        {"\"Total\" & \"Total général\"", "\"Sum\" & \"Sum général\""},
        // A translation holding a double quote stays one literal.
        {"\"Article\"", "\"Item \"\"x\"\"\""},
        // A quote left open ends the scan; what follows it stays.
        {"\"Total\" & \"Article", "\"Sum\" & \"Article"},
        {"{T.Total} + 1", "{T.Total} + 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(translateQuotedLiterals(QString::fromUtf8(c.formula), translate), QString::fromUtf8(c.translated))
            << c.formula;
    // The translation is asked once per literal found, in order.
    calls = 0;
    translateQuotedLiterals(QStringLiteral("\"Total\" & \"\" & \"Qté\""), translate);
    EXPECT_EQ(calls, 2);
}
