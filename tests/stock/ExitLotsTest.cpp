// Exits and returns spread over lots and locations, and their candidates.
#include "ExitFixture.h"
#include "stock/Emplacement.h"
#include "platform/db/Error.h"
#include <functional>


namespace {
// Posts exits and returns on articles whose stock is split over lots and locations, then compares
// the remaining lots, location rows and exit movements with worked tables. A case builds its own
// article, switches the site and location modes, and goes through exitOf, which fills MvtParams
// and runs ST_OUTO. Candidates sit in the 1-based array Lots_Choix; the lot choice handler writes
// into it the quantity to take from each one. That array, MvtParams and the ParamG modes are
// shared state, so a test sets them before the call that reads them. Refused exits are checked by
// comparing a dump taken before and after.
struct Candidate {
    int lot;
    double qte;
    QString site, allee, poste, imp1;
    bool operator==(const Candidate&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Candidate; without it a failed comparison would print raw bytes.
std::ostream& operator<<(std::ostream& o, const Candidate& c) {
    return o << "(lot " << c.lot << ", " << c.qte << ", " << c.site.toStdString() << "/" << c.allee.toStdString()
             << "/" << c.poste.toStdString() << ", " << c.imp1.toStdString() << ")";
}
// Copies the list out of the shared array so that it can be compared as a whole. The second
// reference and the date are left out, and are checked directly on Lots_Choix further down.
std::vector<Candidate> candidates() {
    std::vector<Candidate> out;
    for (int i = 1; i <= stock::lotCount(); ++i) {
        const auto& c = stock::Lots_Choix[i];
        out.push_back({c.Lot_Num, c.Lot_Qte, c.Lot_Site, c.Lot_Allee, c.Lot_Poste, c.Lot_Imp1});
    }
    return out;
}
}  // namespace

TEST_F(ExitTest, candidate_lots_and_locations) {
    open(suite::SuiteOptions{.lots = true, .multiLocation = true, .sites = 2});
    // The default place S1/A/1 matters: a candidate that comes from a lot and not from a location
    // row borrows its aisle and place from the article.
    auto lotted = [&](const QString& code) {
        Article a{code, 10, 0, 1};
        a.gestLots = true;
        a.site = "S1", a.allee = "A", a.poste = "1";
        addArticle(a);
    };
    lotted("K1");  // location rows on two sites
    // The S2 row goes in first, yet lot 0 of S1 is expected first in the list, so the candidates
    // do not simply follow insertion order.
    addPlace("K1", {"S2", "B", "2", 3, 4});
    addPlace("K1", {"S1", "A", "1", 0, 6});
    lotted("K2");  // lots only
    for (int l : {0, 3, 7}) addLot("K2", l, l);
    // Three movements of lot 3, of which one is a receipt: the first is an entry of negative
    // quantity and the second an exit. The lot must take its references and date from the third,
    // the entry of 5, even though the negative entry has an earlier date.
    dbs.execute("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_LOT, TMVTS_IMP1, TMVTS_IMP2, "
                "TMVTS_DATE) VALUES ('K2', 'E', -2, 3, 'X', 'Y', '2026-01-01'), ('K2', 'S', 1, 3, 'Z', '', NULL), "
                "('K2', 'E', 5, 3, 'BL3', 'F3', '2026-02-03')");
    addArticle({"K3", 10, 0, 1});  // no lots; one location row
    addPlace("K3", {"S1", "A", "1", 0, 10});
    lotted("K4");                  // lot-managed, no lot record

    // Location rows keep their own place. Lines made from lots, and the single line of an article
    // that has neither, combine the exit's site with the article's aisle and place: K2 asked for
    // S9 gives S9/A/1 although its default site is S1. That single line has lot 0 and quantity 0,
    // not the article's stock of 10.
    struct Case {
        const char* what;
        QString code, site;
        bool multi;
        std::vector<Candidate> expected;
    } cases[] = {
        {"every site when none is given", "K1", "", true,
         {{0, 6, "S1", "A", "1", ""}, {3, 4, "S2", "B", "2", ""}}},
        {"the exit's site only", "K1", "S2", true, {{3, 4, "S2", "B", "2", ""}}},
        {"rows but none at the site: nothing, lots not consulted", "K2", "S9", true,
         {{0, 0, "S9", "A", "1", ""}, {3, 3, "S9", "A", "1", "BL3"}, {7, 7, "S9", "A", "1", ""}}},
        {"no row yet: the lots in ascending order", "K2", "S2", true,
         {{0, 0, "S2", "A", "1", ""}, {3, 3, "S2", "A", "1", "BL3"}, {7, 7, "S2", "A", "1", ""}}},
        {"neither lots nor locations: one line", "K3", "", false, {{0, 0, "", "", "", ""}}},
        {"lot-managed without lots: one line", "K4", "S1", false, {{0, 0, "S1", "A", "1", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shell::ParamG.Par_MultiSite = shell::ParamG.Par_MultiEmpl = c.multi;
        prepare(c.code, {1, "", "", c.site});
        std::vector<stock::LocationRow> rows;
        ui::Script script;
        EXPECT_EQ(stock::Init_Liste_Lots(c.code, rows), int(c.expected.size()));
        EXPECT_EQ(candidates(), c.expected);
        // The list ends with an entry whose lot number is -1, just after the last candidate: with
        // two candidates, index 3 holds it.
        EXPECT_EQ(stock::Lots_Choix[c.expected.size() + 1].Lot_Num, -1);
        EXPECT_TRUE(script.shown().empty());
    }
    // The lot's first receipt: its references and date; none for lot 0.
    shell::ParamG.Par_MultiSite = shell::ParamG.Par_MultiEmpl = false;
    // With both modes off the list comes from the lot records 0, 3 and 7, so index 2 is lot 3, the
    // one that has a receipt.
    prepare("K2", {1});
    std::vector<stock::LocationRow> rows;
    stock::Init_Liste_Lots("K2", rows);
    EXPECT_EQ(stock::Lots_Choix[2].Lot_Imp2, "F3");
    EXPECT_EQ(stock::Lots_Choix[2].Lot_Date.date(), QDate(2026, 2, 3));
    // Lots 0 and 7 have no receipt and get the zero date, which is not the same as the invalid
    // date expected for a location row below.
    EXPECT_EQ(stock::Lots_Choix[1].Lot_Date, stock::zeroDate());
    EXPECT_EQ(stock::Lots_Choix[3].Lot_Date, stock::zeroDate());
    // Listing the lots leaves the shared movement record set on this index, so code that uses the
    // set afterwards cannot count on another order.
    EXPECT_EQ(stock::RS_TMVTS->index(), "NTX_LOT");
    EXPECT_EQ(stock::Lots_Choix[2].Lot_Imp1, "BL3");
    // Multi-site mode alone is enough for location rows to be read, as the location mode stays off
    // here.
    shell::ParamG.Par_MultiSite = true;
    prepare("K3", {1});
    EXPECT_EQ(stock::Init_Liste_Lots("K3", rows), 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(stock::Lots_Choix[1].Lot_Date.isValid());  // a location without lots: no date at all
}

TEST_F(ExitTest, an_article_with_many_lots_lists_them_all_and_spreads_the_exit) {
    open(suite::SuiteOptions::lotsOn());
    Article a{"M1", 150, 0, 1};
    a.gestLots = true;
    addArticle(a);
    // One unit per lot makes the exit of 110 touch 110 lots, which needs a long candidate list and
    // one movement row per lot.
    for (int l = 1; l <= 150; ++l) addLot("M1", l, 1);
    prepare("M1", {110});
    std::vector<stock::LocationRow> rows;
    ui::Script script;
    EXPECT_EQ(stock::Init_Liste_Lots("M1", rows), 150);
    takeProposal();
    // exitOf fills MvtParams afresh, and the handler reads the quantity from there when it is
    // called, so the proposal is worked out for 110.
    EXPECT_TRUE(exitOf("M1", {110}));
    EXPECT_EQ(exitRows("M1").size(), 110u);
    // A lot emptied by an exit is deleted: lots 1 to 110 are gone, and 150 - 110 = 40 remain.
    EXPECT_EQ(lots("M1").size(), 40u);  // lots 111 .. 150 left
    EXPECT_EQ(lots("M1").front(), (std::pair<int, double>{111, 1}));
    checkInvariants("M1", true);
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(ExitTest, exit_spread_over_lots_and_locations) {
    open(suite::SuiteOptions{.lots = true, .multiLocation = true, .sites = 2});
    // In the first case 10 is taken as 4 + 3 + 3, which leaves 5 in lot 3 and deletes lots 1 and
    // 2. A negative lot counts against the exit: with lots of -2 and 17, an exit of 4 takes -2 and
    // 6, leaving 0 and 11. An emptied location row, unlike an emptied lot, stays with quantity 0.
    struct Case {
        const char* what;
        bool lotManaged, multi;
        Lots lotsBefore;
        std::vector<Place> placesBefore;
        Exit exit;
        Lots lotsAfter;
        // When a first exit leaves a site other than the default one, the stock held so far gets
        // its own row: 15 at S1/A/1 and -4 at S2 add up to the 11 left. Leaving from the default
        // site creates no row.
        std::vector<Place> placesAfter;
        // The last field is the location code, aisle and place padded to three characters each: A
        // and 1 give "A  1  ", and an empty place gives six spaces.
        std::vector<Row> rows;
    } cases[] = {
        {"first in first out over lots of 4, 3 and 8", true, false, {{1, 4}, {2, 3}, {3, 8}}, {}, {10},
         {{3, 5}}, {}, {{4, 1, 2, "", "A  1  "}, {3, 2, 2, "", "A  1  "}, {3, 3, 2, "", "A  1  "}}},
        {"a lone lot takes it all", true, false, {{5, 15}}, {}, {4}, {{5, 11}}, {}, {{4, 5, 2, "", "A  1  "}}},
        {"a negative lot gives back, then empties and goes", true, false, {{1, -2}, {2, 17}}, {}, {4}, {{2, 11}}, {},
         {{-2, 1, 2, "", "A  1  "}, {6, 2, 2, "", "A  1  "}}},
        {"locations of one site, in their order", false, true, {},
         {{"S1", "A", "1", 0, 5}, {"S2", "B", "2", 0, 3}, {"S1", "C", "3", 0, 7}}, {8, "", "", "S1"}, {},
         {{"S1", "A", "1", 0, 0}, {"S2", "B", "2", 0, 3}, {"S1", "C", "3", 0, 4}},
         {{5, 0, 2, "S1", "A  1  "}, {3, 0, 2, "S1", "C  3  "}}},
        {"rows but none at the site, no lot 0: a new lot", true, true, {{2, 15}}, {{"S1", "A", "1", 2, 15}},
         {4, "", "", "S2"}, {{2, 15}, {3, -4}},
         {{"S1", "A", "1", 2, 15}, {"S2", "", "", 3, -4}}, {{4, 0, 2, "S2", "      "}}},
        {"first exit from another site: the default place opens", false, true, {}, {}, {4, "", "", "S2"}, {},
         {{"S1", "A", "1", 0, 15}, {"S2", "", "", 0, -4}}, {{4, 0, 2, "S2", "A  1  "}}},
        {"first exit from the default site: no row", false, true, {}, {}, {4, "", "", "S1"}, {}, {},
         {{4, 0, 2, "S1", "A  1  "}}},
    };
    // One handler serves all the cases because it reads the exit's quantity when it runs, not when
    // it is installed. TearDown removes it.
    takeProposal();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh article code per case lets the cases share one database without seeing each
        // other's lots, places or movements.
        const QString code = QStringLiteral("X%1").arg(++n);
        Article a{code, 15, 0, 2};
        a.gestLots = c.lotManaged;
        a.site = "S1", a.allee = "A", a.poste = "1";
        addArticle(a);
        for (const auto& l : c.lotsBefore) addLot(code, l.first, l.second);
        for (const auto& p : c.placesBefore) addPlace(code, p);
        shell::ParamG.Par_MultiSite = shell::ParamG.Par_MultiEmpl = c.multi;
        ui::Script script;
        EXPECT_TRUE(exitOf(code, c.exit));
        EXPECT_EQ(lots(code), c.lotsAfter);
        EXPECT_EQ(places(code), c.placesAfter);
        EXPECT_EQ(exitRows(code), c.rows);
        EXPECT_EQ(field(code, "TARTI_QTEDISP"), 15 - c.exit.qte);
        // The last case ends with neither lots nor location rows, so there is nothing to balance
        // against the stock of 11.
        if (c.lotManaged || !c.placesAfter.empty()) checkInvariants(code, c.lotManaged);
        EXPECT_TRUE(script.shown().empty());
    }
}

TEST_F(ExitTest, returns_go_back_where_the_exits_took_them) {
    open(suite::SuiteOptions{.lots = true, .multiLocation = true, .sites = 2});
    // A return follows the earlier exits with the same first reference, from the highest lot down,
    // up to what each lot gave out. Returning 5 puts 3 into lot 2 and the other 2 into lot 1, at
    // the price and place of those exits. A lot deleted since then is created again. The part for
    // lot 1 goes back to S2 even when the return names S1.
    struct Case {
        const char* what;
        bool multi;
        Lots lotsBefore;
        std::vector<Place> placesBefore;
        // BL1 covers 4 + 3 = 7. A return of 9 is not split into a covered and an uncovered part:
        // all 9 go into a new lot, numbered after the highest existing one.
        Exit ret;
        bool ok;
        Lots lotsAfter;
        std::vector<Place> placesAfter;
        std::vector<Row> rows;  // written by the return
    } cases[] = {
        {"return of 5 over two lots, highest first", false, {{1, 0}, {2, 0}}, {}, {-5, "BL1"}, true,
         {{1, 2}, {2, 3}}, {}, {{-3, 2, 2.5, "S1", "A  1  "}, {-2, 1, 1.5, "S2", "B  2  "}}},
        {"a lot gone is made again", false, {{1, 0}}, {}, {-5, "BL1"}, true, {{1, 2}, {2, 3}}, {},
         {{-3, 2, 2.5, "S1", "A  1  "}, {-2, 1, 1.5, "S2", "B  2  "}}},
        {"back into the exit's location", true, {{1, 0}, {2, 0}},
         {{"S1", "A", "1", 2, 0}, {"S2", "B", "2", 1, 0}}, {-5, "BL1", "", "S1"}, true, {{1, 2}, {2, 3}},
         {{"S1", "A", "1", 2, 3}, {"S2", "B", "2", 1, 2}}, {{-3, 2, 2.5, "S1", "A  1  "}, {-2, 1, 1.5, "S2", "B  2  "}}},
        {"more than the exits: a new lot at cost plus overhead", false, {{1, 0}, {2, 0}}, {}, {-9, "BL1"}, true,
         {{1, 0}, {2, 0}, {3, 9}}, {}, {{-9, 3, 4, "", "      "}}},
        {"no earlier exit: a new lot", false, {{1, 0}, {2, 0}}, {}, {-2, "BL7"}, true, {{1, 0}, {2, 0}, {3, 2}}, {},
         {{-2, 3, 4, "", "      "}}},
        {"uncovered, multi-location: the site's row without place", true, {{1, 0}, {2, 0}},
         {{"S1", "A", "1", 2, 0}, {"S1", "", "", 3, 0}}, {-9, "BL1", "", "S1"}, true, {{1, 0}, {2, 0}, {3, 9}},
         {{"S1", "A", "1", 2, 0}, {"S1", "", "", 3, 9}}, {{-9, 3, 4, "S1", "      "}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString code = QStringLiteral("T%1").arg(++n);
        Article a{code, 0, 0, 2};
        // Cost 2 with 100 % overhead gives 4, the price of an uncovered return. It differs from
        // the prices 1.5, 2.5 and 9.9 of the earlier exits, so a row's price tells where it came
        // from.
        a.coeffrg = 100;
        a.gestLots = true;
        a.site = "S1", a.allee = "A", a.poste = "1";
        addArticle(a);
        for (const auto& l : c.lotsBefore) addLot(code, l.first, l.second);
        for (const auto& p : c.placesBefore) addPlace(code, p);
        // The return's second reference is empty while these exits carry X and Y, and they still
        // match: here the first reference decides.
        addExitRow(code, 4, 1, 1.5, "BL1", "X", QDate(2026, 1, 1), "S2", "B  2  ");
        addExitRow(code, 3, 2, 2.5, "BL1", "Y", QDate(2026, 1, 2), "S1", "A  1  ");
        // Another first reference on the same lot. If it counted, the exits would total 13 and
        // would cover the return of 9.
        addExitRow(code, 6, 1, 9.9, "BL2", "X", QDate(2026, 1, 3));
        // The three exits set up above are skipped in the comparison below, so that the expected
        // rows are just those the return writes.
        const std::size_t earlier = exitRows(code).size();
        shell::ParamG.Par_MultiSite = shell::ParamG.Par_MultiEmpl = c.multi;
        ui::Script script;
        EXPECT_EQ(exitOf(code, c.ret), c.ok);
        EXPECT_EQ(lots(code), c.lotsAfter);
        EXPECT_EQ(places(code), c.placesAfter);
        const auto rows = exitRows(code);
        EXPECT_EQ(std::vector<Row>(rows.begin() + earlier, rows.end()), c.rows);
        EXPECT_EQ(field(code, "TARTI_QTEDISP"), -c.ret.qte);
        checkInvariants(code, true);
        EXPECT_TRUE(script.shown().empty());
    }
}

// The exits with BL1 add up to 6 + 1 - 3 = 4, enough for a return of 2, and lot 1 alone could take
// it. Lots are met from the highest down, though, so lot 2 with its total of -2 stops the return
// first.
TEST_F(ExitTest, return_meeting_a_lot_below_zero_writes_nothing) {
    open(suite::SuiteOptions::lotsOn());
    Article a{"U1", 0, 0, 2};
    a.gestLots = true;
    addArticle(a);
    addLot("U1", 1, 0);
    addLot("U1", 2, 0);
    addExitRow("U1", 6, 1, 1, "BL1", "");
    addExitRow("U1", 1, 2, 1, "BL1", "");
    addExitRow("U1", -3, 2, 1, "BL1", "");  // lot 2: 1 - 3 < 0
    const QStringList before = dump();
    ui::Script script;
    script.answer(ui::vbOK);
    EXPECT_FALSE(exitOf("U1", {-2, "BL1"}));
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(script.texts(), QStringList{"Retour impossible pour l'article U1 : les sorties du lot 2 portant la "
                                          "référence BL1 font un total négatif. Rien n'a été enregistré."});
}

// A return that no earlier exit covers, on an article whose stock is not
// held by location yet: the stock it had stays at its default place in a
// row of its own, so that the rows add up to the physical stock.
TEST_F(ExitTest, an_uncovered_return_keeps_the_location_rows_whole) {
    open(suite::SuiteOptions{.lots = true, .multiLocation = true, .sites = 2});
    // The stock of 10 goes to the default place and the 3 returned to a row without aisle or
    // place. With no default place both rows would have the same key, so they become one row of
    // 13. With no default site, the stock is placed at the return's site.
    struct Case {
        const char* what;
        QString site, allee, poste;  // the article's default place
        bool lotManaged;
        std::vector<Place> after;
    } cases[] = {
        {"at the default site", "S1", "A", "1", false, {{"S1", "A", "1", 0, 10}, {"S1", "", "", 0, 3}}},
        {"no default place: one row", "", "", "", false, {{"S1", "", "", 0, 13}}},
        {"no default site, a default aisle", "", "B", "2", false, {{"S1", "B", "2", 0, 10}, {"S1", "", "", 0, 3}}},
        {"another default site", "S2", "A", "1", false, {{"S2", "A", "1", 0, 10}, {"S1", "", "", 0, 3}}},
        {"lot-managed, at the default site", "S1", "A", "1", true, {{"S1", "A", "1", 0, 10}, {"S1", "", "", 2, 3}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString code = QStringLiteral("W%1").arg(++n);
        Article a{code, 10, 0, 2};
        a.gestLots = c.lotManaged;
        a.site = c.site, a.allee = c.allee, a.poste = c.poste;
        addArticle(a);
        // With lot 1 present the return opens lot 2. The earlier stock is placed under lot 0 all
        // the same, not under lot 1.
        if (c.lotManaged) addLot(code, 1, 10);
        ui::Script script;
        EXPECT_TRUE(exitOf(code, {-3, "BL9", "", "S1"}));
        EXPECT_EQ(physical(code), 13);
        EXPECT_EQ(places(code), c.after);
        checkInvariants(code, c.lotManaged);
        EXPECT_TRUE(script.shown().empty());
    }
}

TEST_F(ExitTest, an_injected_failure_rolls_the_whole_exit_back) {
    open(suite::SuiteOptions{.lots = true, .multiLocation = true, .sites = 2});
    Article a{"J1", 15, 0, 2};
    a.gestLots = true;
    a.site = "S1";
    addArticle(a);
    addLot("J1", 1, 4);
    addLot("J1", 2, 11);
    addArticle({"J2", 15, 0, 2});
    shell::ParamG.Par_MultiSite = shell::ParamG.Par_MultiEmpl = true;
    takeProposal();
    // The last write of the exit fails: a location row of the exit's site.
    dbs.execute("CREATE TRIGGER fail_loc BEFORE INSERT ON TARTI_LOC WHEN NEW.TARTI_LOC_Site = 'S2' "
                "BEGIN SELECT RAISE(ABORT, 'disque plein'); END");
    // Taken after the trigger is created, and used for both failures: the second check also relies
    // on the first exit having left nothing.
    const QStringList before = dump();
    ui::Script script;
    script.answer(ui::vbOK);
    EXPECT_FALSE(exitOf("J1", {10, "", "", "S2"}));
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts()[0].startsWith("Procedure ST_OUT0_MvtLots : err. ")) << script.texts()[0].toStdString();
    EXPECT_EQ(dump(), before);

    // A plain exit whose movement row fails keeps its article as it was.
    shell::ParamG.Par_MultiSite = shell::ParamG.Par_MultiEmpl = false;
    dbs.execute("CREATE TRIGGER fail_mvt BEFORE INSERT ON TMVTS BEGIN SELECT RAISE(ABORT, 'disque plein'); END");
    script.answer(ui::vbOK);
    EXPECT_FALSE(exitOf("J2", {3}));
    // The same script records both boxes, so the second message is at index 1.
    ASSERT_EQ(script.texts().size(), 2);
    EXPECT_TRUE(script.texts()[1].startsWith("ST_OUTO, Err. ")) << script.texts()[1].toStdString();
    EXPECT_EQ(dump(), before);
}

TEST_F(ExitTest, a_choice_that_does_not_take_the_whole_exit_writes_nothing) {
    open(suite::SuiteOptions::lotsOn());
    Article a{"H1", 15, 0, 2};
    a.gestLots = true;
    addArticle(a);
    addLot("H1", 1, 4);
    addLot("H1", 2, 11);
    const QStringList before = dump();
    // The exit is 10. The first choice adds up to 4 + 1 = 5 and the second to 0, and the third
    // throws. All three make ST_OUTO return false without a box, unlike a failed write, which is
    // reported.
    struct Case { const char* what; std::function<void()> choose; } cases[] = {
        {"part of the exit", [] { stock::Lots_Choix[1].Lot_Qte = 4; stock::Lots_Choix[2].Lot_Qte = 1; }},
        {"nothing", [] { stock::Lots_Choix[1].Lot_Qte = 0; stock::Lots_Choix[2].Lot_Qte = 0; }},
        {"a failing choice", [] { throw db::Error::make(db::err::InvalidCall); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stock::setLotChoiceHandler(c.choose);
        ui::Script script;
        EXPECT_FALSE(exitOf("H1", {10}));
        EXPECT_EQ(dump(), before);
        EXPECT_TRUE(script.shown().empty());
    }
}
