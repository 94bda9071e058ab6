// The roll-up of one article over its standard bill and the routings of the
// production database: figures, roundings, validity, variants, last prices,
// routings, missing sections, loops, depth, empty fields.

#include "CostFixture.h"

#include "platform/db/Error.h"
#include "platform/ui/MsgBox.h"
#include "shell/ParamG.h"
#include "valuation/CostRollup.h"

using namespace costtest;
using valuation::CostRun;
using valuation::WalkEnd;
using valuation::WalkResult;

namespace {

// The two flags ask for last prices and for order lines; with both false the bought components are
// valued at their PMP. The date is the day on which links must be valid.
valuation::CostSettings atPmp() { return {false, false, QDate::currentDate()}; }

}  // namespace

// Builds small bills and routings with the helpers of CostTest and costs them. The script turns an
// unexpected message box into a test failure, so a test that queues no answer also checks that the
// walk stays silent.
class Rollup : public CostTest {
protected:
    std::unique_ptr<ui::Script> script;
    void SetUp() override {
        CostTest::SetUp();
        script = std::make_unique<ui::Script>();
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }
    void TearDown() override {
        script.reset();
        CostTest::TearDown();
    }
    // Makes a new CostRun for each call, so nothing read for one article is carried over to the
    // next. Tests about what a run remembers create their own. Without production the run gets a
    // null pointer in place of the production database.
    WalkResult cost(const QString& code, const valuation::CostSettings& s = atPmp(), bool production = true) {
        CostRun run(shell::DB_Stock, production ? &shell::DB_Prod : nullptr, s);
        return run.Calcul_Prix_Revient(code);
    }
};

// The order of rounding and multiplying shows in the result: 1.005 with 10 % overhead is 1.1055,
// and multiplied by 6 before rounding it would give 6.63 instead of 6.66. The weight is first cut
// to three decimals in the same way: 0.7404 would be the unrounded result, 0.738 is expected.
TEST_F(Rollup, a_component_two_levels_down_is_priced_rounded_then_multiplied_by_its_cumulated_quantity) {
    made(QStringLiteral("A"));
    made(QStringLiteral("B"));
    bought(QStringLiteral("C"), 1.005, 10, 0.1234);
    link(QStringLiteral("A"), QStringLiteral("B"), 2);
    link(QStringLiteral("B"), QStringLiteral("C"), 3);
    const WalkResult r = cost(QStringLiteral("A"));
    ASSERT_EQ(r.end, WalkEnd::Complete);
    EXPECT_DOUBLE_EQ(r.figures.Cout_Matiere, 6.66);  // 1.1055 -> 1.11, x 6
    EXPECT_DOUBLE_EQ(r.figures.Poids_Total, 0.738);  // 0.123 x 6
    EXPECT_DOUBLE_EQ(r.figures.Cout_MO, 0);
    EXPECT_TRUE(script->shown().empty());
}

// The components cost 1 each and their quantities are powers of two, so the total tells exactly
// which links were counted: 3 can only be K1 and K2.
TEST_F(Rollup, only_standard_links_valid_today_count_with_everything_below_them) {
    const QDate today = QDate::currentDate();
    made(QStringLiteral("A"));
    made(QStringLiteral("S"));
    for (const char* c : {"K1", "K2", "K3", "K4", "K5", "K6", "K7", "K8"}) bought(QString::fromLatin1(c), 1);
    link(Lien{QStringLiteral("A"), QStringLiteral("K1"), 1.0, 1});                                   // no dates
    // Start and end are both today, so the link counts only if both bounds are included.
    link(Lien{QStringLiteral("A"), QStringLiteral("K2"), 2.0, 2, day(today), day(today)});            // today only
    link(Lien{QStringLiteral("A"), QStringLiteral("K3"), 4.0, 3, db::Null, day(today.addDays(-1))});  // ended yesterday
    link(Lien{QStringLiteral("A"), QStringLiteral("K4"), 8.0, 4, day(today.addDays(1))});             // from tomorrow
    // S has a bill that is valid in itself, but the link leading to it has ended. K5 below would
    // add 16 if the walk still went down.
    link(Lien{QStringLiteral("A"), QStringLiteral("S"), 1.0, 5, db::Null, day(today.addDays(-1))});   // its bill ignored
    link(QStringLiteral("S"), QStringLiteral("K5"), 16);
    link(Lien{QStringLiteral("A"), QStringLiteral("K6"), 32.0, 6, db::Null, db::Null, QStringLiteral("00"),
              QStringLiteral("01")});  // to another variant
    link(Lien{QStringLiteral("A"), QStringLiteral("K7"), 64.0, 7, db::Null, db::Null, QStringLiteral("01")});
    const WalkResult r = cost(QStringLiteral("A"));
    ASSERT_EQ(r.end, WalkEnd::Complete);
    EXPECT_DOUBLE_EQ(r.figures.Cout_Matiere, 3);

    // Links of another variant only: no standard link at all.
    made(QStringLiteral("V"));
    // An article whose links all belong to another variant ends as NoLinks, the same as K8, which
    // has no link at all.
    link(Lien{QStringLiteral("V"), QStringLiteral("K8"), 1.0, 1, db::Null, db::Null, QStringLiteral("01")});
    EXPECT_EQ(cost(QStringLiteral("V")).end, WalkEnd::NoLinks);
    EXPECT_EQ(cost(QStringLiteral("K8")).end, WalkEnd::NoLinks);
}

// Going down into B would bring in X and give 2000. B is bought, so its own price of 5 counts
// twice and its bill is left alone.
TEST_F(Rollup, a_bought_component_with_a_bill_of_its_own_is_valued_as_bought) {
    made(QStringLiteral("A"));
    bought(QStringLiteral("B"), 5);
    bought(QStringLiteral("X"), 1000);
    link(QStringLiteral("A"), QStringLiteral("B"), 2);
    link(QStringLiteral("B"), QStringLiteral("X"), 1);
    // A component missing from the article file adds nothing.
    link(QStringLiteral("A"), QStringLiteral("GHOST"), 1, 20);
    const WalkResult r = cost(QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(r.figures.Cout_Matiere, 10);
}

// The run time is multiplied by the cumulated quantity, the setup time is not. A counts for 1, B
// for 3, and L for 3 × 2 = 6.
TEST_F(Rollup, routings_count_once_for_the_article_and_for_the_cumulated_quantity_of_a_component_setup_once) {
    made(QStringLiteral("A"));
    made(QStringLiteral("B"));  // an assembly
    // L has no links, yet as a component it is still costed: it brings its routing and no
    // material.
    made(QStringLiteral("L"));  // made, no links: its routing only
    bought(QStringLiteral("C"), 2);
    link(QStringLiteral("A"), QStringLiteral("B"), 3);
    link(QStringLiteral("B"), QStringLiteral("C"), 1);
    link(QStringLiteral("B"), QStringLiteral("L"), 2, 20);
    section(QStringLiteral("S1"), 60.0);
    section(QStringLiteral("S2"), 30.0);
    // The two figures are the time per piece and the setup time, both multiplied by the hourly
    // cost of the section.
    operation(QStringLiteral("A"), 10, QStringLiteral("S1"), 0.1, 0.5);
    operation(QStringLiteral("B"), 10, QStringLiteral("S1"), 0.2, 1.0);
    operation(QStringLiteral("B"), 20, QStringLiteral("S2"), 0.5, 0.0);
    // The large times would stand out in the totals if this second routing of B were counted.
    operation(QStringLiteral("B"), 30, QStringLiteral("S2"), 9.0, 9.0, QStringLiteral("01"));  // another routing
    operation(QStringLiteral("L"), 10, QStringLiteral("S2"), 1.0, 2.0);
    const WalkResult r = cost(QStringLiteral("A"));
    ASSERT_EQ(r.end, WalkEnd::Complete);
    // 6 + 36 + 45 + 180 = 267. The setup comes to 30 + 60 + 60 = 150, without any quantity.
    EXPECT_DOUBLE_EQ(r.figures.Cout_MO, 1 * 0.1 * 60 + 3 * 0.2 * 60 + 3 * 0.5 * 30 + 6 * 1.0 * 30);
    EXPECT_DOUBLE_EQ(r.figures.Cout_Lancement, 0.5 * 60 + 1.0 * 60 + 2.0 * 30);
    EXPECT_DOUBLE_EQ(r.figures.Cout_Matiere, 6);

    // Without the production database the routings count for nothing.
    const WalkResult alone = cost(QStringLiteral("A"), atPmp(), false);
    EXPECT_DOUBLE_EQ(alone.figures.Cout_MO, 0);
    EXPECT_DOUBLE_EQ(alone.figures.Cout_Lancement, 0);
    EXPECT_DOUBLE_EQ(alone.figures.Cout_Matiere, 6);

    CostRun run(shell::DB_Stock, &shell::DB_Prod, atPmp());
    // The starting values of -1 are no possible result, so they show that the call sets both
    // outputs.
    double runCost = -1, setup = -1;
    run.Cout_Gamme_Article(QStringLiteral("B"), 2, runCost, setup);
    // For 2 pieces 24 + 30 = 54. The setup stays at 60, as it does not depend on the quantity.
    EXPECT_DOUBLE_EQ(runCost, 2 * 0.2 * 60 + 2 * 0.5 * 30);
    EXPECT_DOUBLE_EQ(setup, 60);
}

// B is reached directly with quantity 1 and through M with quantity 2. Its missing section could
// thus be reported twice for one article, and one message is expected.
TEST_F(Rollup, a_missing_section_is_told_once_per_operation_and_costed_article_and_counts_nothing) {
    made(QStringLiteral("A"));
    made(QStringLiteral("B"));
    made(QStringLiteral("M"));
    link(QStringLiteral("A"), QStringLiteral("B"), 1, 10);
    link(QStringLiteral("A"), QStringLiteral("M"), 1, 20);
    link(QStringLiteral("M"), QStringLiteral("B"), 2);  // B met twice
    section(QStringLiteral("S1"), 10.0);
    operation(QStringLiteral("B"), 10, QStringLiteral("S1"), 1.0, 1.0);
    operation(QStringLiteral("B"), 20, QStringLiteral("NOPE"), 1.0, 1.0);
    CostRun run(shell::DB_Stock, &shell::DB_Prod, atPmp());
    const QString told = QStringLiteral("La section inexistante NOPE est utilisée dans la gamme de l'article B");
    // The same run costs A twice. The second pass reports the section again, so what has been told
    // is remembered per costed article and not for the whole run.
    for (int article = 0; article < 2; ++article) {
        script->answer(ui::vbOK);
        const WalkResult r = run.Calcul_Prix_Revient(QStringLiteral("A"));
        // The valid operation counts for 1 + 2 = 3 pieces. Its setup is counted at both places
        // where B is met, hence 2 × 10, while the operation on NOPE adds nothing.
        EXPECT_DOUBLE_EQ(r.figures.Cout_MO, 3 * 10.0);
        EXPECT_DOUBLE_EQ(r.figures.Cout_Lancement, 2 * 10.0);
    }
    EXPECT_EQ(script->texts(), QStringList({told, told}));
}

// C1 has a PMP, an order line and a stock entry, each giving a different price, while C2 has only
// its PMP. The overhead of 10 % is applied whichever price is chosen.
TEST_F(Rollup, last_prices_replace_the_pmp_of_bought_components_when_there_is_one) {
    made(QStringLiteral("A"));
    bought(QStringLiteral("C1"), 1.0, 10);
    bought(QStringLiteral("C2"), 2.0);
    link(QStringLiteral("A"), QStringLiteral("C1"), 1, 10);
    link(QStringLiteral("A"), QStringLiteral("C2"), 1, 20);
    shell::DB_Achat.execute(QStringLiteral("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, "
                                           "TCMD_DETAIL_PrixUnit, TCMD_DETAIL_PCRemise, TCMD_DETAIL_datcre) "
                                           "VALUES (1, 'C1', 10, 50, ?)"),
                            {day(QDate::currentDate())});
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, "
                                           "TMVTS_PU, TMVTS_IMP1) VALUES ('C1', 'E', ?, 1, 7, 'BL1')"),
                            {day(QDate::currentDate())});
    // For C1 the cases give 1 × 1.1, then 10 less 50 % = 5 × 1.1 = 5.5, then 7 × 1.1 = 7.7. C2
    // stays at 2 in the three cases, since it has no last price to replace its PMP.
    struct Case {
        bool last, order;
        double matiere;
    } cases[] = {
        {false, false, 1.1 + 2},  // PMP
        {true, true, 5.5 + 2},    // order line 10 less 50 %, with overheads; C2 has none: PMP
        {true, false, 7.7 + 2},   // last entry
    };
    for (const Case& c : cases) {
        const WalkResult r = cost(QStringLiteral("A"), {c.last, c.order, QDate::currentDate()});
        EXPECT_DOUBLE_EQ(r.figures.Cout_Matiere, c.matiere) << c.last << c.order;
    }
}

// A and B contain each other, so costing either of them finds the loop from its own side, and the
// message names the article that comes back, here the costed one. S is the shortest loop, a link
// to itself.
TEST_F(Rollup, loops_are_named_and_give_no_figures) {
    made(QStringLiteral("A"));
    made(QStringLiteral("B"));
    made(QStringLiteral("S"));
    bought(QStringLiteral("C"), 1);
    link(QStringLiteral("A"), QStringLiteral("C"), 1, 10);
    link(QStringLiteral("A"), QStringLiteral("B"), 1, 20);
    link(QStringLiteral("B"), QStringLiteral("A"), 1);
    link(QStringLiteral("S"), QStringLiteral("S"), 1);  // lists itself at its first level
    // One answer for each of the three boxes; each loop also beeps once.
    script->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
    EXPECT_EQ(cost(QStringLiteral("A")).end, WalkEnd::Loop);
    EXPECT_EQ(cost(QStringLiteral("B")).end, WalkEnd::Loop);
    EXPECT_EQ(cost(QStringLiteral("S")).end, WalkEnd::Loop);
    EXPECT_EQ(script->texts(), QStringList({QStringLiteral("Attention, nomenclature bouclante entre A et A"),
                                            QStringLiteral("Attention, nomenclature bouclante entre B et B"),
                                            QStringLiteral("Attention, nomenclature bouclante entre S et S")}));
    EXPECT_EQ(script->beeps(), 3);
}

// Tests both sides of the limit. The two chains differ by one assembly and the codes carry a
// prefix, so both can stand in the same article file.
TEST_F(Rollup, thirty_two_nested_assemblies_are_walked_and_one_more_is_refused) {
    // L0 -> L1 -> ... -> Ln, Ln made with a bought component.
    auto chain = [this](const QString& prefix, int depth) {
        // The loop includes depth, so a chain has depth + 1 assemblies, numbered from 0.
        for (int i = 0; i <= depth; ++i) made(prefix + QString::number(i));
        for (int i = 0; i < depth; ++i) link(prefix + QString::number(i), prefix + QString::number(i + 1), 1);
        bought(prefix + QStringLiteral("C"), 1);
        link(prefix + QString::number(depth), prefix + QStringLiteral("C"), 1);
    };
    // With a limit of 32 this makes OK0 to OK31, that is 32 assemblies, and the bought component
    // sits at level 32. The other chain goes on to KO32, whose own component would be one level
    // too deep.
    chain(QStringLiteral("OK"), CostRun::kMaxLevel - 1);  // the component at level 32
    chain(QStringLiteral("KO"), CostRun::kMaxLevel);      // an assembly at level 32
    const WalkResult ok = cost(QStringLiteral("OK0"));
    EXPECT_EQ(ok.end, WalkEnd::Complete);
    EXPECT_DOUBLE_EQ(ok.figures.Cout_Matiere, 1);
    script->answer(ui::vbOK);
    EXPECT_EQ(cost(QStringLiteral("KO0")).end, WalkEnd::TooDeep);
    EXPECT_EQ(script->texts(),
              QStringList({QStringLiteral("KO0 : nomenclature de plus de 32 niveaux, article non calculé")}));
}

// Each case empties one field that the walk reads, and the error has to come out of the
// calculation instead of the field being taken as 0.
TEST_F(Rollup, an_empty_numeric_field_met_by_the_walk_fails_with_error_94) {
    section(QStringLiteral("S1"), 10.0);
    section(QStringLiteral("S0"), db::Null);
    struct Case {
        const char* name;
        // Adds to A the one link or operation with the empty field, next to a bill that is
        // otherwise complete. It therefore has to be called after A has been created.
        std::function<void()> make;
    } cases[] = {
        {"quantity", [&] { bought(QStringLiteral("Q"), 1); link(Lien{QStringLiteral("A"), QStringLiteral("Q"), db::Null, 20}); }},
        {"pmp", [&] { article({QStringLiteral("C2"), QStringLiteral("A"), db::Null}); link(QStringLiteral("A"), QStringLiteral("C2"), 1, 20); }},
        {"overheads", [&] { article({QStringLiteral("C2"), QStringLiteral("A"), 1.0, db::Null}); link(QStringLiteral("A"), QStringLiteral("C2"), 1, 20); }},
        {"weight", [&] { article({QStringLiteral("C2"), QStringLiteral("A"), 1.0, 0.0, db::Null}); link(QStringLiteral("A"), QStringLiteral("C2"), 1, 20); }},
        {"time per piece", [&] { operation(QStringLiteral("A"), 10, QStringLiteral("S1"), db::Null, 1.0); }},
        {"setup time", [&] { operation(QStringLiteral("A"), 10, QStringLiteral("S1"), 1.0, db::Null); }},
        {"hourly cost", [&] { operation(QStringLiteral("A"), 10, QStringLiteral("S0"), 1.0, 1.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the links, articles and routings of the previous one
        // are removed first. The two sections stay, as they were set up once before the loop.
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TLIEN"));
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI"));
        shell::DB_Prod.execute(QStringLiteral("DELETE FROM TGAM"));
        made(QStringLiteral("A"));
        bought(QStringLiteral("C"), 1);
        link(QStringLiteral("A"), QStringLiteral("C"), 1, 5);
        c.make();
        try {
            cost(QStringLiteral("A"));
            // Reached only when the calculation went through. It records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.number(), db::err::InvalidUseOfNull);
        }
    }
}

// Codes compare without regard to letter case: links written under "ab" are
// the bill of "AB", their components found whatever their spelling.
TEST_F(Rollup, links_written_under_another_letter_case_are_the_articles_bill) {
    made(QStringLiteral("AB"));
    bought(QStringLiteral("C"), 1);
    made(QStringLiteral("M"));
    // Both links of AB are written under "ab", and each component is also spelled in another case
    // than its article somewhere, so the parent and the component side are both tested.
    link(QStringLiteral("ab"), QStringLiteral("C"), 1);
    link(QStringLiteral("ab"), QStringLiteral("m"), 2, 20);
    link(QStringLiteral("M"), QStringLiteral("c"), 3);
    const WalkResult r = cost(QStringLiteral("AB"));
    EXPECT_EQ(r.end, WalkEnd::Complete);
    // One C directly, plus 2 M with 3 C each: 1 + 6 = 7.
    EXPECT_DOUBLE_EQ(r.figures.Cout_Matiere, 7);
    EXPECT_EQ(script->texts(), QStringList());
}

// The three articles share the bill of B. What was read for one may be used again, but each
// article still walks its links in full, which the number of visits shows.
TEST_F(Rollup, a_run_keeps_what_it_read_and_walks_the_same_paths_for_each_article) {
    made(QStringLiteral("A"));
    made(QStringLiteral("A2"));
    made(QStringLiteral("B"));
    bought(QStringLiteral("C"), 1.5);
    link(QStringLiteral("A"), QStringLiteral("B"), 2);
    link(QStringLiteral("A2"), QStringLiteral("B"), 3);
    link(QStringLiteral("B"), QStringLiteral("C"), 1);
    CostRun run(shell::DB_Stock, &shell::DB_Prod, atPmp());
    EXPECT_DOUBLE_EQ(run.Calcul_Prix_Revient(QStringLiteral("A")).figures.Cout_Matiere, 3);
    // A to B and B to C make 2 visits. A2 adds 2 and B alone adds 1, and the count runs on over
    // the life of the run, hence 5 at the end.
    EXPECT_EQ(run.linkVisits(), 2);
    EXPECT_DOUBLE_EQ(run.Calcul_Prix_Revient(QStringLiteral("A2")).figures.Cout_Matiere, 4.5);
    EXPECT_DOUBLE_EQ(run.Calcul_Prix_Revient(QStringLiteral("B")).figures.Cout_Matiere, 1.5);
    EXPECT_EQ(run.linkVisits(), 5);
}

// preload() may change how the data is read but not what comes out. The bill mixes the cases where
// the two ways could differ: letter case, validity dates, a loop and a missing section.
TEST_F(Rollup, a_run_that_reads_the_file_at_once_gives_the_same_figures_and_messages) {
    const QDate today = QDate::currentDate();
    made(QStringLiteral("A"));
    made(QStringLiteral("B"));
    made(QStringLiteral("L"));
    made(QStringLiteral("AB"));
    made(QStringLiteral("X"));
    made(QStringLiteral("Y"));
    bought(QStringLiteral("C"), 1.005, 10, 0.1234);
    bought(QStringLiteral("D"), 2.5, 0, 1);
    link(QStringLiteral("A"), QStringLiteral("B"), 2, 10);
    link(QStringLiteral("A"), QStringLiteral("l"), 3, 20);  // the article L under another letter case
    // Valid from tomorrow only. If the link were counted, it would add 4 × 2.5 = 10 to the
    // material of A.
    link(Lien{QStringLiteral("A"), QStringLiteral("D"), 4.0, 30, day(today.addDays(1))});
    link(QStringLiteral("B"), QStringLiteral("C"), 3, 10);
    link(QStringLiteral("B"), QStringLiteral("D"), 1, 20);
    link(QStringLiteral("ab"), QStringLiteral("C"), 1);  // AB's bill, letter case aside
    link(QStringLiteral("X"), QStringLiteral("Y"), 1);
    link(QStringLiteral("Y"), QStringLiteral("X"), 1);
    section(QStringLiteral("S1"), 60.0);
    operation(QStringLiteral("A"), 10, QStringLiteral("S1"), 0.1, 0.5);
    operation(QStringLiteral("b"), 10, QStringLiteral("S1"), 0.2, 1.0);  // B's routing, letter case aside
    operation(QStringLiteral("L"), 10, QStringLiteral("NOPE"), 1.0, 1.0);
    operation(QStringLiteral("L"), 20, QStringLiteral("S1"), 1.0, 2.0);

    const QStringList codes = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("AB"), QStringLiteral("X"),
                               QStringLiteral("L"), QStringLiteral("C")};
    // Costs the same list with a new run and a script of its own, which takes the boxes raised
    // meanwhile, and returns both the results and the texts. Preloading has to come before the
    // first article is costed.
    auto runAll = [&](bool atOnce) {
        std::vector<WalkResult> out;
        ui::Script s;
        for (int i = 0; i < 2; ++i) s.answer(ui::vbOK);
        CostRun run(shell::DB_Stock, &shell::DB_Prod, atPmp());
        if (atOnce) run.preload();
        for (const QString& c : codes) out.push_back(run.Calcul_Prix_Revient(c));
        // Exactly two boxes are expected: the missing section while costing A and the loop of X.
        // An answer left over would mean that one was not raised.
        EXPECT_EQ(s.unusedAnswers(), 0);
        return std::make_pair(out, s.texts());
    };
    const auto [asNeeded, toldAsNeeded] = runAll(false);
    const auto [atOnce, toldAtOnce] = runAll(true);
    EXPECT_EQ(toldAtOnce, toldAsNeeded);
    // The message spells the article as the link does, "l", and not as the article file does. L
    // costed by itself has no links and adds no second message.
    EXPECT_EQ(toldAsNeeded, QStringList({QStringLiteral("La section inexistante NOPE est utilisée dans la gamme de l'article l"),
                                         QStringLiteral("Attention, nomenclature bouclante entre X et X")}));
    ASSERT_EQ(atOnce.size(), asNeeded.size());
    for (size_t i = 0; i < atOnce.size(); ++i) {
        SCOPED_TRACE(codes[int(i)].toStdString());
        // The figures are compared for exact equality and not within a tolerance, as both ways
        // must do the same calculation in the same order. This also covers the articles that did
        // not end as Complete.
        EXPECT_EQ(atOnce[i].end, asNeeded[i].end);
        EXPECT_EQ(atOnce[i].figures.Cout_Matiere, asNeeded[i].figures.Cout_Matiere);
        EXPECT_EQ(atOnce[i].figures.Cout_MO, asNeeded[i].figures.Cout_MO);
        EXPECT_EQ(atOnce[i].figures.Cout_Lancement, asNeeded[i].figures.Cout_Lancement);
        EXPECT_EQ(atOnce[i].figures.Poids_Total, asNeeded[i].figures.Poids_Total);
    }
    // First two B with 3 C each, 6 × 1.11 = 6.66, then one D in each B, 2 × 2.5 = 5. The link from
    // tomorrow is absent.
    EXPECT_DOUBLE_EQ(atOnce[0].figures.Cout_Matiere, 6.66 + 2 * 2.5);
    // 6 + 24 + 180 = 210: A once, B twice, and L three times for its valid operation only. The
    // setup is 30 + 60 + 120, also 210, with no quantity in it.
    EXPECT_DOUBLE_EQ(atOnce[0].figures.Cout_MO, 0.1 * 60 + 2 * 0.2 * 60 + 3 * 1.0 * 60);
    EXPECT_DOUBLE_EQ(atOnce[0].figures.Cout_Lancement, 0.5 * 60 + 1.0 * 60 + 2.0 * 60);
}
