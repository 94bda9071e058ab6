// The gross run on small bills: the leaves summed per article, variants,
// validity around the reference date, leaves, loops, the depth limit,
// zero and negative demands, and the failures that stop a run.

#include "MrpFixture.h"

#include "platform/db/Value.h"

using namespace mrptest;

namespace {

const QString A = QStringLiteral("A"), B = QStringLiteral("B"), C = QStringLiteral("C"), D = QStringLiteral("D"),
              X = QStringLiteral("X");

}  // namespace

TEST_F(MrpTest, gross_run_sums_the_leaves_of_each_bill_through_its_levels) {
    start();
    // One A takes 2 B of 3 C each, that is 6 C. One D takes 3 C through B and 5 directly, that is
    // 8 C.
    made(A), made(B), bought(C), made(D);
    link(A, B, 2.0);
    link(B, C, 3.0);
    link(D, B, 1.0);
    link(D, C, 5.0);

    // rows holds the needs summed by article, rowCount the rows really stored: C reached by two
    // paths gives one entry in the first and two in the second.
    struct Case {
        const char* what;
        std::vector<mrp::DemandRow> demand;
        std::map<QString, double> rows;
        long long rowCount;
    };
    // For the two rows of A, 1 x 6 + 2 x 6 gives 18. In the case with a blank code, D would bring
    // C to 6 + 8 = 14 if it were read, so 6 shows that reading ended at the blank.
    const Case cases[] = {
        {"A 10: 2 B per A, 3 C per B", {{A, 10}}, {{C, 60}}, 1},
        {"D 10: C 30 through B and C 50 direct", {{D, 10}}, {{C, 80}}, 2},
        {"one article on two rows", {{A, 1}, {A, 2}}, {{C, 18}}, 2},
        {"demand 0 writes its leaves at 0", {{A, 0}}, {{C, 0}}, 1},
        {"a negative demand gives negative needs", {{A, -1}}, {{C, -6}}, 1},
        {"rows after the first blank code are not read", {{A, 1}, {QStringLiteral("  "), 5}, {D, 1}}, {{C, 6}}, 1},
        {"a code in another case is exploded", {{QStringLiteral("a"), 1}}, {{C, 6}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, and each run replaces the rows of the one before: after
        // the 80 of the second case, the third expects 18 and not 98.
        const mrp::RunOutcome o = gross(c.demand);
        EXPECT_EQ(o.end, mrp::RunEnd::Complete);
        EXPECT_TRUE(o.messages.empty()) << texts(o).join('|').toStdString();
        EXPECT_EQ(grossRows(), c.rows);
        EXPECT_EQ(rowCount(QStringLiteral("FBESB")), c.rowCount);
    }
    EXPECT_EQ(productBesn(), 0);
}

TEST_F(MrpTest, gross_run_walks_every_parent_variant_and_only_links_valid_at_the_date) {
    start();
    made(A), bought(B), bought(C), made(D), made(X), bought(QStringLiteral("Y"));
    // The same component is linked under two variants of the parent. Both links are followed and
    // add up: 4 x 1 + 4 x 1 = 8 B.
    link(A, B, 1.0, QStringLiteral("00"));
    link(A, B, 1.0, QStringLiteral("01"));
    EXPECT_EQ(gross({{A, 4}}).end, mrp::RunEnd::Complete);
    EXPECT_EQ(grossRows(), (std::map<QString, double>{{B, 8}}));

    // Validity: bounds inclusive, Null open.
    const db::Value before(kRef.addDays(-1)), on(kRef), after(kRef.addDays(1)), none = db::Value::null();
    link(D, QStringLiteral("Y"), 1.0, "00", "00", after, none);   // starts tomorrow: skipped
    link(D, C, 1.0, "00", "00", none, before);                    // ended yesterday: skipped
    // A validity of a single day tests both bounds at once: excluding either the start or the end
    // would lose this link.
    link(D, B, 2.0, "00", "00", on, on);                          // starts and ends today
    link(D, X, 1.0, "00", "00", none, none);                      // X made, every link out of date
    // X has a link, but not one valid at the date. It is then neither exploded nor written as a
    // leaf, unlike a made article that has no links at all. Neither X nor C may appear below.
    link(X, C, 7.0, "00", "00", after, none);
    EXPECT_EQ(gross({{D, 1}}).end, mrp::RunEnd::Complete);
    EXPECT_EQ(grossRows(), (std::map<QString, double>{{B, 2}}));

    // A demanded article whose links are all out of date writes nothing, silently.
    const mrp::RunOutcome o = gross({{X, 3}});
    // Links that exist but are out of date let the run complete, whereas a demanded article with
    // no links at all stops it. The empty list also shows that the B row of the previous run was
    // cleared.
    EXPECT_EQ(o.end, mrp::RunEnd::Complete);
    EXPECT_TRUE(o.messages.empty());
    EXPECT_TRUE(grossRows().empty());
}

TEST_F(MrpTest, gross_run_leaves_are_bought_articles_and_made_articles_without_links) {
    start();
    made(A), made(QStringLiteral("F1")), bought(QStringLiteral("A1")), bought(C);
    link(A, QStringLiteral("F1"), 2.0);  // made, no links: a leaf
    link(A, QStringLiteral("A1"), 3.0);  // bought with links: a leaf, not exploded
    // Would add 3 x 10 = 30 C if the walk went through A1; C must be absent from the result.
    link(QStringLiteral("A1"), C, 10.0);
    EXPECT_EQ(gross({{A, 1}}).end, mrp::RunEnd::Complete);
    EXPECT_EQ(grossRows(), (std::map<QString, double>{{QStringLiteral("A1"), 3}, {QStringLiteral("F1"), 2}}));
}

TEST_F(MrpTest, gross_run_stops_on_a_demand_without_bill_and_keeps_the_rows_written_before) {
    start();
    made(A), bought(C), bought(B);
    link(A, C, 2.0);
    // The first row writes 1 x 2 C, the second has no bill and ends the run. The third is not
    // reached, otherwise C would be 2 + 10 = 12. Unlike a failed run, a stopped one is not rolled
    // back.
    const mrp::RunOutcome o = gross({{A, 1}, {B, 1}, {A, 5}});
    EXPECT_EQ(o.end, mrp::RunEnd::Stopped);
    EXPECT_EQ(texts(o), QStringList{QStringLiteral("B sans décomposition!")});
    EXPECT_EQ(grossRows(), (std::map<QString, double>{{C, 2}}));
}

TEST_F(MrpTest, gross_run_tells_each_loop_names_its_codes_and_goes_on_with_the_next_rows) {
    start();
    for (const char* code : {"D", "A", "B", "X", "E"}) made(QString::fromLatin1(code));
    bought(C);
    link(D, A, 1.0), link(A, B, 1.0), link(B, A, 1.0);  // D -> A -> B -> A
    link(X, X, 1.0);                                     // X -> X
    link(QStringLiteral("E"), X, 1.0);
    link(QStringLiteral("E"), C, 1.0);
    made(QStringLiteral("G"));
    link(QStringLiteral("G"), C, 4.0);

    // The last field is the quantity of C expected once both demanded rows have been treated. G 2
    // always brings 2 x 4 = 8 of it; E adds the 1 written before its loop is met, hence 9.
    struct Case {
        const char* what;
        QString demanded;
        QString message;
        double c;
    };
    // The demanded article does not count as already met; the loop is told at the first component
    // found again below itself. From D the path is A, B, A and names A; from A it is B, A, B and
    // names B. For X -> X the second name stays empty, so the expected text ends with a space.
    const Case cases[] = {
        {"D -> A -> B -> A", D, QStringLiteral("Attention, nomenclature bouclante entre A et A"), 8},
        {"A -> B -> A demanded as A", A, QStringLiteral("Attention, nomenclature bouclante entre B et B"), 8},
        {"E -> C, X -> X: C written before the loop stays", QStringLiteral("E"),
         QStringLiteral("Attention, nomenclature bouclante entre X et "), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const mrp::RunOutcome o = gross({{c.demanded, 1}, {QStringLiteral("G"), 2}});
        // The outcome remains Loop although the following row was computed, so a caller can't take
        // this end as a sign that nothing was written.
        EXPECT_EQ(o.end, mrp::RunEnd::Loop);
        EXPECT_EQ(texts(o), QStringList{c.message});
        EXPECT_TRUE(o.messages.front().beep);
        // The later row is still computed.
        EXPECT_EQ(grossRows()[C], c.c);
    }
    // X demanded: its child X is walked once, then met again below itself.
    const mrp::RunOutcome o = gross({{X, 1}});
    EXPECT_EQ(o.end, mrp::RunEnd::Loop);
    EXPECT_EQ(texts(o), QStringList{QStringLiteral("Attention, nomenclature bouclante entre X et ")});
}

TEST_F(MrpTest, gross_run_walks_32_levels_and_stops_at_a_33rd_with_the_technical_message) {
    start();
    // L0 -> L1 -> ... -> L32 (bought): 32 levels of links.
    for (int i = 0; i < 33; ++i) made(QStringLiteral("L%1").arg(i));
    // Created now but linked later: the first run must end at L32, at exactly the permitted depth.
    bought(QStringLiteral("L33"));
    // i runs from 0 to 31, so the last link is L31 -> L32 and the chain has 32 links.
    for (int i = 0; i < 32; ++i) link(QStringLiteral("L%1").arg(i), QStringLiteral("L%1").arg(i + 1), 1.0);
    // L32 is made without links: a leaf at level 32.
    mrp::RunOutcome o = gross({{QStringLiteral("L0"), 2}});
    EXPECT_EQ(o.end, mrp::RunEnd::Complete);
    EXPECT_EQ(grossRows(), (std::map<QString, double>{{QStringLiteral("L32"), 2}}));

    // L32 stops being a leaf and has to be exploded in its turn, one level too deep. The message
    // is expected to name it.
    link(QStringLiteral("L32"), QStringLiteral("L33"), 1.0);  // a 33rd level
    o = gross({{QStringLiteral("L0"), 2}});
    EXPECT_EQ(o.end, mrp::RunEnd::Failed);
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_TRUE(o.messages.front().text.startsWith(QStringLiteral("CMD_Exec (Erreur 9): "))) << o.messages.front().text.toStdString();
    EXPECT_TRUE(o.messages.front().text.contains(QStringLiteral("L32")));
    // Rolled back: the rows of the previous run stay.
    EXPECT_EQ(grossRows(), (std::map<QString, double>{{QStringLiteral("L32"), 2}}));
}

TEST_F(MrpTest, gross_run_bad_input_stops_before_any_change_with_a_message_naming_the_cause) {
    start();
    made(A), bought(C), made(B);
    link(A, C, 1.0);
    // A good run comes first so that there is a row, C 3, to lose. Without it, an empty list after
    // a failure would prove nothing.
    ASSERT_EQ(gross({{A, 3}}).end, mrp::RunEnd::Complete);
    // GHOST is never created as an article, and the next link has a Null quantity. Neither
    // disturbs the run above, nor the date case, whose demand is A.
    link(B, QStringLiteral("GHOST"), 1.0);
    link(QStringLiteral("N"), C, db::Value::null());
    made(QStringLiteral("N"));

    struct Case {
        const char* what;
        std::vector<mrp::DemandRow> demand;
        QString date;
        QString prefix;
        QString names;
    };
    // Each cause has its own error number and a detail that lets the user find the faulty data:
    // the date as typed, the unknown code, or the two ends of the link. The date case demands a
    // valid article, so C would change from 3 to 1 if the run went ahead.
    const Case cases[] = {
        {"a date that is not one", {{A, 1}}, QStringLiteral("32/13/2022"), QStringLiteral("CMD_Exec (Erreur 13): "), QStringLiteral("32/13/2022")},
        {"an unknown component", {{B, 1}}, kDate, QStringLiteral("CMD_Exec (Erreur 3021): "), QStringLiteral("GHOST")},
        {"a link without quantity", {{QStringLiteral("N"), 1}}, kDate, QStringLiteral("CMD_Exec (Erreur 94): "), QStringLiteral("N → C")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const mrp::RunOutcome o = gross(c.demand, c.date);
        EXPECT_EQ(o.end, mrp::RunEnd::Failed);
        ASSERT_EQ(o.messages.size(), 1u);
        EXPECT_TRUE(o.messages.front().text.startsWith(c.prefix)) << o.messages.front().text.toStdString();
        EXPECT_TRUE(o.messages.front().text.contains(c.names)) << o.messages.front().text.toStdString();
        // The row of the good run must survive each failure, which also lets the cases follow one
        // another in any order.
        EXPECT_EQ(grossRows(), (std::map<QString, double>{{C, 3}}));
    }
    EXPECT_EQ(productBesn(), 0);
}
