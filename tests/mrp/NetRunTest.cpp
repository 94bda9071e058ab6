// The net run on small bills: netting of the demanded article and of each
// component against its whole available stock, the rows added up per
// article, launches walked also at need 0, kits, loops, negatives, the two
// result views and the failures that stop a run.

#include "MrpFixture.h"

using namespace mrptest;

namespace {

const QString P = QStringLiteral("P"), Q = QStringLiteral("Q"), M = QStringLiteral("M"), K = QStringLiteral("K"),
              R = QStringLiteral("R"), S = QStringLiteral("S");

QStringList view(const QString& sql) {
    QStringList out;
    for (const auto& r : shell::DB_Local.rows(sql))
        out << QStringLiteral("%1 %2 [%3]").arg(r[0].str()).arg(r[1].num()).arg(r[2].str());
    return out;
}

}  // namespace

TEST_F(MrpTest, net_run_nets_the_demand_and_each_component_against_the_whole_stock) {
    start();
    made(P), bought(M);
    link(P, M, 2.0);

    struct Case {
        const char* what;
        double stockP, stockM, demand;
        QStringList rows;
    };
    const Case cases[] = {
        {"stock 4 of 10: 6 to launch, components from 6", 4, 0, 10, {"P 6 [*] P 6", "M 12 [ ] M 12"}},
        {"stock 12 of 10: nothing written below", 12, 0, 10, {}},
        {"stock -5: the full demand", -5, 0, 10, {"P 10 [*] P 10", "M 20 [ ] M 20"}},
        {"a component with negative stock keeps its gross need", 0, -3, 1, {"P 1 [*] P 1", "M 2 [ ] M 2"}},
        {"a component partly in stock", 0, 5, 4, {"P 4 [*] P 4", "M 3 [ ] M 3"}},
        {"a negative demand with stock: nothing", 1, 0, -2, {}},
        {"a negative demand against negative stock", -1, 0, -2, {"P -2 [*] P -2", "M -4 [ ] M -4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = ? WHERE TARTI_CODART = 'P'"), {c.stockP});
        shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = ? WHERE TARTI_CODART = 'M'"), {c.stockM});
        const mrp::RunOutcome o = net({{P, c.demand}});
        EXPECT_EQ(o.end, mrp::RunEnd::Complete);
        EXPECT_TRUE(o.messages.empty()) << texts(o).join('|').toStdString();
        EXPECT_EQ(netRows(), c.rows);
    }
    EXPECT_EQ(productBesn(), 0);
}

TEST_F(MrpTest, net_run_adds_the_occurrences_of_an_article_each_netted_against_its_whole_stock) {
    start();
    made(P), made(Q), made(R), bought(M, 10);
    link(P, Q, 1.0), link(P, R, 1.0);
    link(Q, M, 8.0);
    link(R, M, 8.0);
    ASSERT_EQ(net({{P, 1}}).end, mrp::RunEnd::Complete);
    EXPECT_EQ(netRows(), (QStringList{"P 1 [*] P 1", "Q 1 [*] Q 1", "R 1 [*] R 1"}));  // 8 and 8 against 10: nothing

    shell::DB_Stock.execute(QStringLiteral("UPDATE TLIEN SET TLIEN_QTEUNI = 15 WHERE TLIEN_PERE = 'R'"));
    ASSERT_EQ(net({{P, 1}}).end, mrp::RunEnd::Complete);
    EXPECT_EQ(netRows(), (QStringList{"P 1 [*] P 1", "Q 1 [*] Q 1", "R 1 [*] R 1", "M 5 [ ] M 5"}));

    // One article on two demand rows: two rows of its code; the components add into the first.
    ASSERT_EQ(net({{Q, 2}, {Q, 3}}).end, mrp::RunEnd::Complete);
    EXPECT_EQ(netRows(), (QStringList{"Q 2 [*] Q 2", "M 20 [ ] M 20", "Q 3 [*] Q 3"}));
    EXPECT_EQ(view(mrp::netMainView(QStringLiteral("FBESN"))), (QStringList{"M 20 [ ]", "Q 2 [*]", "Q 3 [*]"}));
    // The kit view adds one article's rows up before taking the largest of a group.
    EXPECT_EQ(view(mrp::netKitView(QStringLiteral("FBESN"))), (QStringList{"M 20 [ ]", "Q 5 [*]"}));
}

TEST_F(MrpTest, net_run_walks_a_launch_whose_need_is_zero_and_reports_what_lies_below) {
    start();
    made(P), made(Q, 100), made(R);
    link(P, Q, 1.0);
    link(Q, QStringLiteral("GHOST"), 1.0);
    mrp::RunOutcome o = net({{P, 1}});
    EXPECT_EQ(o.end, mrp::RunEnd::Stopped);
    EXPECT_EQ(texts(o), QStringList{QStringLiteral("Nomenclature erronée, article GHOST inconnu !")});
    EXPECT_EQ(netRows(), QStringList{"P 1 [*] P 1"});  // written before the stop, kept

    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TLIEN WHERE TLIEN_FILS = 'GHOST'"));
    link(Q, R, 1.0), link(R, Q, 1.0);
    o = net({{P, 1}, {R, 1}});
    EXPECT_EQ(o.end, mrp::RunEnd::Loop);
    EXPECT_EQ(texts(o), (QStringList{QStringLiteral("Attention, nomenclature bouclante entre Q et Q"),
                                     QStringLiteral("Attention, nomenclature bouclante entre Q et Q")}));
    EXPECT_TRUE(o.messages.front().beep);

    // A made article without links is written as a launch, not exploded.
    made(S);
    link(R, S, 2.0);
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TLIEN WHERE TLIEN_PERE = 'R' AND TLIEN_FILS = 'Q'"));
    o = net({{R, 1}});
    EXPECT_EQ(o.end, mrp::RunEnd::Complete);
    EXPECT_EQ(netRows(), (QStringList{"R 1 [*] R 1", "S 2 [*] S 2"}));
}

TEST_F(MrpTest, net_run_records_kit_components_under_their_kit) {
    start();
    made(P), made(QStringLiteral("PX"));
    article({K, QStringLiteral("F"), 0, QStringLiteral("KIT")});
    article({M, QStringLiteral("A"), 0, QStringLiteral("KIT")});
    article({QStringLiteral("V"), QStringLiteral("A"), 0, QStringLiteral("KIT")});
    bought(S);
    link(K, M, 4.0);                      // the kit holds 4 M
    link(QStringLiteral("PX"), M, 1.0);   // M's other parent, no kit
    link(QStringLiteral("PX"), QStringLiteral("V"), 1.0, "00", "01");  // V only under variant 01
    link(P, M, 30.0);
    link(P, S, 1.0);
    mrp::RunOutcome o = net({{P, 1}});
    EXPECT_EQ(o.end, mrp::RunEnd::Complete);
    EXPECT_EQ(o.kitComponents, 1);
    EXPECT_EQ(netRows(), (QStringList{"P 1 [*] P 1", "M 30 [ ] K 7.5", "S 1 [ ] S 1"}));
    EXPECT_EQ(view(mrp::netKitView(QStringLiteral("FBESN"))), (QStringList{"K 7.5 [ ]", "S 1 [ ]", "P 1 [*]"}));

    // A second occurrence adds into the row: 40 in all, 10 kits.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TLIEN SET TLIEN_QTEUNI = 10 WHERE TLIEN_PERE = 'PX' AND TLIEN_FILS = 'M'"));
    link(P, QStringLiteral("PX"), 1.0);
    o = net({{P, 1}});
    EXPECT_EQ(o.end, mrp::RunEnd::Complete);
    EXPECT_EQ(netRows(), (QStringList{"P 1 [*] P 1", "M 40 [ ] K 10", "PX 1 [*] PX 1", "V 1 [ ] V 1", "S 1 [ ] S 1"}));
    EXPECT_EQ(o.kitComponents, 3);  // M twice, V once (no link of variant 00: under its own code)

    // A kit link of 0 per kit stops the run naming the link, nothing kept.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TLIEN SET TLIEN_QTEUNI = 0 WHERE TLIEN_PERE = 'K'"));
    o = net({{P, 1}});
    EXPECT_EQ(o.end, mrp::RunEnd::Failed);
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_TRUE(o.messages.front().text.startsWith(QStringLiteral("Cmd_Ok (Err. 11): "))) << o.messages.front().text.toStdString();
    EXPECT_TRUE(o.messages.front().text.contains(QStringLiteral("K → M")));
    EXPECT_EQ(netRows().size(), 5);
}

TEST_F(MrpTest, net_run_bad_input_stops_with_the_message_of_its_cause) {
    start();
    made(P), bought(M);
    link(P, M, 1.0);
    ASSERT_EQ(net({{P, 2}}).end, mrp::RunEnd::Complete);

    struct Case {
        const char* what;
        std::vector<mrp::DemandRow> demand;
        QString date;
        QString message;
        mrp::RunEnd end;
    };
    const Case cases[] = {
        {"a date that is not one", {{P, 1}}, QStringLiteral("demain"), QStringLiteral("Cmd_Ok (Err. 13): "), mrp::RunEnd::Failed},
        {"an unknown demanded article", {{QStringLiteral("NOPE"), 1}}, kDate,
         QStringLiteral("Nomenclature erronée, article NOPE inconnu !"), mrp::RunEnd::Stopped},
        {"a demand without bill", {{M, 1}}, kDate, QStringLiteral("M sans décomposition!"), mrp::RunEnd::Stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const mrp::RunOutcome o = net(c.demand, c.date);
        EXPECT_EQ(o.end, c.end);
        ASSERT_EQ(o.messages.size(), 1u);
        EXPECT_TRUE(o.messages.front().text.startsWith(c.message)) << o.messages.front().text.toStdString();
    }
    EXPECT_EQ(productBesn(), 0);
}
