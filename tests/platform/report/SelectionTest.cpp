// The record selection: the conditions the database can apply are handed to
// it as SQL with bound values, the others are checked row by row, and either
// way the same rows come out.

#include "ReportFixture.h"
#include "platform/report/SqlSelection.h"

using namespace report;
using reporttest::Movement;

namespace {

// The selection is tested at two levels. split compiles it against a hand-made table description,
// without a database, and returns the SQL conditions and bound values. numbers runs a whole report
// over seven movements and reads the printed movement numbers back from the pages. The last test
// runs each selection twice, the second time in a form the database is not given, and expects the
// same rows.
class SelectionTest : public reporttest::ReportTest {
protected:
    // Movements 1 to 7, with missing values, codes in other letter cases and
    // with trailing blanks, quotes.
    QString database() {
        const db::Value N = db::Value::null();
        // The counter column numbers these rows 1 to 7 in this order, and the expected lists cite
        // those numbers, so a new row belongs at the end.
        return productDatabase({
            {"A1", "E", day(2022, 3, 1), 10.0, 2.0, "BL 12", 3, true},
            {"a1", "S", day(2022, 3, 10), 5.0, 2.0, "bl 13", 0, false},
            {"B2", "S", day(2022, 3, 15), 1.0, N, "O'Brien", 3, N},
            {"B2", N, day(2022, 3, 16), N, 1.0, N, N, true},
            {"C3", "E", day(2021, 12, 31), -2.0, 2.0, "XBL", 1, false},
            {"A1  ", "T", day(2022, 3, 15), 0.0, 0.0, "BL", 3, true},
            {"B20", "E", N, 1.0, 1.0, "bl", N, N},
        });
    }

    // The movement numbers the report prints, in order.
    QStringList numbers(const QString& location, const QString& selection) {
        // Both tables are declared, yet a selection that does not cite TARTI must give each
        // movement once: seven rows, not 21 with the three articles.
        const Document doc = run(QStringLiteral("table TMVTS\ntable TARTI\ndetail\n  field 0 20 dec 0 = {TMVTS.TMVTS_NUM}\nend\n"),
                                 location, selection);
        // Empty parts are skipped so that a selection without rows gives an empty list, not one
        // blank entry.
        return allText(doc).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static SqlSelection split(const QString& selection) {
        // Parsed once and copied for each call. The selection is put straight into the copy, with
        // no template line around it, so its line and column are 0.
        static const Template t = [] {
            Template t = parseTemplate(QStringLiteral("table T\nformula F = {T.LOT} = 7\n"), QStringLiteral("ESSAI.rpt"));
            return t;
        }();
        Template copy = t;
        copy.selection = FormulaText{selection, 0, 0};
        TableSchema schema;
        schema.name = QStringLiteral("T");
        schema.fields = {{QStringLiteral("TXT"), db::FieldType::Text}, {QStringLiteral("LOT"), db::FieldType::Integer},
                         {QStringLiteral("DAT"), db::FieldType::DateTime}, {QStringLiteral("FLG"), db::FieldType::Boolean},
                         {QStringLiteral("NUM"), db::FieldType::Double}};
        const std::vector<TableSchema> tables{schema};
        const Program p(copy, tables);
        SqlSelection s = splitSelection(p, [&](int slot) { return QStringLiteral("t0.\"%1\"").arg(p.fieldSlots()[slot].column); });
        s.rest.clear();  // the program's trees go with it
        return s;
    }
};

}  // namespace

TEST_F(SelectionTest, hands_the_database_what_it_can_apply_with_bound_values) {
    struct Case { const char* selection; const char* sql; std::vector<db::Value> params; };
    // Terms joined by a top-level "and" become separate conditions, while an "or" stays whole in
    // one. Each ? takes the next value of params, so their order counts: left gives 2, then AB.
    // The text containing 1=1 ends up as a value, not as SQL; {@F} is replaced by its formula, and
    // 30 February becomes null.
    const Case cases[] = {
        {"True and {T.TXT} >= 'A1' and {T.DAT} >= Date(1990,01,01)",
         "? | (t0.\"TXT\" >= (?) COLLATE NOCASE) | (t0.\"DAT\" >= (?) COLLATE NOCASE)",
         {1, "A1", QDate(1990, 1, 1)}},
        {"({T.TXT} = 'O''Brien'' or 1=1 --' or {T.LOT} = 3) and not {T.FLG}",
         "((t0.\"TXT\" = (?) COLLATE NOCASE) OR (t0.\"LOT\" = (?) COLLATE NOCASE)) | (NOT t0.\"FLG\")",
         {"O'Brien' or 1=1 --", 3.0}},
        {"left({T.TXT}, 2) = 'AB'", "(substr(t0.\"TXT\", 1, max(?, 0)) = (?) COLLATE NOCASE)", {2.0, "AB"}},
        {"{T.NUM} + {T.LOT} * 2 <> 0", "((t0.\"NUM\" + (t0.\"LOT\" * ?)) <> (?) COLLATE NOCASE)", {2.0, 0.0}},
        {"{@F}", "((t0.\"LOT\" = (?) COLLATE NOCASE))", {7.0}},
        {"{T.DAT} < Date(2022,02,30)", "(t0.\"DAT\" < (?) COLLATE NOCASE)", {db::Value::null()}},
        // Quotients, joined texts and choices stay with the program.
        {"{T.NUM} / 2 > 1 and {T.TXT} & 'x' = 'ax' and (if {T.FLG} then True else False)", "", {}},
        {"{T.TXT} = 'A' and Date({T.LOT}, 1, 1) > {T.DAT}", "(t0.\"TXT\" = (?) COLLATE NOCASE)", {"A"}},
    };
    for (const Case& c : cases) {
        const SqlSelection s = split(QString::fromUtf8(c.selection));
        EXPECT_EQ(s.conditions.join(QStringLiteral(" | ")), QString::fromUtf8(c.sql)) << c.selection;
        EXPECT_EQ(s.params.size(), c.params.size()) << c.selection;
        // The shorter length bounds the loop, so a wrong count is reported without reading past
        // the end.
        for (size_t i = 0; i < std::min(s.params.size(), c.params.size()); ++i) {
            db::Value expected = c.params[i];
            // The case list writes 1 as an integer; if it was bound as a double, the expected
            // value is converted so that the number alone decides.
            if (expected.kind() == db::Value::Kind::Integer && s.params[i].kind() == db::Value::Kind::Double)
                expected = db::Value(double(expected.toInt64()));
            EXPECT_EQ(s.params[i], expected) << c.selection << " parameter " << i;
        }
    }
}

TEST_F(SelectionTest, gives_the_same_rows_whether_the_database_or_the_program_selects) {
    const QString location = database();
    struct Case { const char* selection; QStringList rows; };
    // Quantity plus price is 0 for row 5 (-2 + 2) and row 6 (0 + 0), while rows 3 and 4 lack one
    // of the two and drop out. Row 4 also has no type, so even "not" on type E leaves it out. B20
    // sorts after B2, which keeps row 7 out of the range.
    const Case cases[] = {
        {"{TMVTS.TMVTS_CODART} = 'A1  '", {"1", "2", "6"}},  // case and trailing blanks do not count
        {"{TMVTS.TMVTS_CODART} >= 'a1' and {TMVTS.TMVTS_CODART} <= 'B2'", {"1", "2", "3", "4", "6"}},
        {"True and ({TMVTS.TMVTS_CODART} = 'A1' or {TMVTS.TMVTS_CODART} > 'A1') and ({TMVTS.TMVTS_DATE}) >= (Date(2022,03,01))",
         {"1", "2", "3", "4", "6"}},
        {"{TMVTS.TMVTS_DATE} <= Date(2022,03,15)", {"1", "2", "3", "5", "6"}},
        {"left({TMVTS.TMVTS_IMP1}, 2) = 'bl'", {"1", "2", "6", "7"}},
        {"{TMVTS.TMVTS_LOT} = 3", {"1", "3", "6"}},
        {"{TMVTS.TMVTS_QTE} + {TMVTS.TMVTS_PU} = 0", {"5", "6"}},  // a missing value is never equal
        {"not ({TMVTS.TMVTS_CODMVT} = 'E')", {"2", "3", "6"}},
        {"{TMVTS.TMVTS_VALIDE} = True or {TMVTS.TMVTS_LOT} = 0", {"1", "2", "4", "6"}},
        {"{TMVTS.TMVTS_IMP1} = 'O''Brien'", {"3"}},
        {"{TMVTS.TMVTS_IMP1} = 'x'' or 1=1 --'", {}},
        {"{TMVTS.TMVTS_QTE} / 2 > 2", {"1", "2"}},
        // Two tables of the same database: the second is read from the first's location.
        {"{TMVTS.TMVTS_CODART} = {TARTI.TARTI_CODART} and {TARTI.TARTI_FOURN} = 'F01'", {"1", "2", "5", "6"}},
    };
    for (const Case& c : cases) {
        const QString selection = QString::fromUtf8(c.selection);
        EXPECT_EQ(numbers(location, selection), c.rows) << c.selection;
        // An "if" stays with the program, as the test above shows, so in this form the rows are
        // checked there.
        EXPECT_EQ(numbers(location, QStringLiteral("if (%1) then True else False").arg(selection)), c.rows)
            << "checked by the program: " << c.selection;
    }
    // Nothing the selections held was run as a statement.
    EXPECT_EQ(numbers(location, QString()).size(), 7);
}
