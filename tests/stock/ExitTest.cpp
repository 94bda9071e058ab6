// Exits of articles held in one place, returns, and reservations.
#include "ExitFixture.h"

// Posts exits and returns on articles held in one place, and moves stock between available and
// reserved, checking quantities, prices, movement rows and messages. Exits go through exitOf,
// which fills MvtParams and runs ST_OUTO; reservations call ST_res0 directly on the shared article
// record set, with the requested quantity passed as a variable that comes back as the quantity
// moved. Both work on the same two fields, TARTI_QTEDISP and TARTI_QTERES, whose sum is the
// physical stock. Refusals and failures must leave a dump of the database unchanged.
TEST_F(ExitTest, exit_is_valued_at_cost_plus_overhead_and_lowers_buffer_stock) {
    open();
    Article a{"W1", 20, 5, 2.5};
    a.coeffrg = 10;
    addArticle(a);
    setField("W1", "TARTI_STKTAMP", 3);
    ui::Script script;
    EXPECT_TRUE(exitOf("W1", {4, "BL1", "C1"}));
    // The engine writes the price it worked out back into MvtParams, over the 123 set by prepare:
    // 2.5 plus 10 % is 2.75.
    EXPECT_DOUBLE_EQ(stock::MvtParams.Mvt_PU, 2.75);
    EXPECT_EQ(field("W1", "TARTI_QTEDISP"), 16);
    EXPECT_EQ(field("W1", "TARTI_QTERES"), 5);
    // The buffer stock falls by the quantity taken but stops at 0: 3 - 4 gives 0, not -1.
    EXPECT_EQ(field("W1", "TARTI_STKTAMP"), 0);
    EXPECT_EQ(exitRows("W1"), (std::vector<Row>{{4, 0, 2.75, "", "      "}}));
    auto rs = dbs.openRecordset("SELECT * FROM TMVTS", db::RecordsetType::Snapshot);
    EXPECT_EQ(rs->value("TMVTS_IMP1").str(), "BL1");
    EXPECT_EQ(rs->value("TMVTS_IMP2").str(), "C1");
    EXPECT_EQ(rs->value("TMVTS_DATE").toDate(), QDate(2026, 3, 4));
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(ExitTest, quantity_and_negative_stock_rules) {
    open();
    // The limit is the physical stock, available plus reserved: with 20 and 5, an exit of 25
    // passes and leaves -5 available, while 26 is refused. A return is held to the same rule, so 3
    // returned onto -10 is refused because -7 is still below zero, unless the article allows
    // negative stock.
    struct Case {
        const char* what;
        double dispo, reserve;
        bool stkneg;
        double tampon, qte;
        bool ok;
        double dispoAfter, tamponAfter;
        QStringList messages;
    } cases[] = {
        {"exactly the physical stock", 20, 5, false, 3, 25, true, -5, 0, {}},
        {"one unit more", 20, 5, false, 3, 26, false, 20, 3, {"Quantité insuffisante pour l'article %1"}},
        {"negative stock allowed", 20, 5, true, 3, 30, true, -10, 0, {}},
        {"buffer stock lowered", 20, 0, false, 10, 4, true, 16, 6, {}},
        {"buffer stock never below 0", 20, 0, false, 3, 4, true, 16, 0, {}},
        {"a return leaves the buffer stock", 20, 0, false, 3, -2, true, 22, 3, {}},
        {"a return onto a stock that stays negative", -10, 0, false, 0, -3, false, -10, 0,
         {"Quantité insuffisante pour l'article %1"}},
        {"a return onto a negative stock, allowed", -10, 0, true, 0, -3, true, -7, 0, {}},
        {"rounded to the quantity decimals", 1, 0, false, 0, 0.00049, true, 1, 0, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString code = QStringLiteral("Q%1").arg(++n);
        Article a{code, c.dispo, c.reserve, 2};
        a.stkneg = c.stkneg;
        addArticle(a);
        setField(code, "TARTI_STKTAMP", c.tampon);
        ui::Script script;
        // Answers are queued just for the messages a case expects; the comparison of texts below
        // then catches a missing or an extra one.
        for (int i = 0; i < c.messages.size(); ++i) script.answer(ui::vbOK);
        EXPECT_EQ(exitOf(code, {c.qte}), c.ok);
        EXPECT_DOUBLE_EQ(field(code, "TARTI_QTEDISP"), c.dispoAfter);
        EXPECT_EQ(field(code, "TARTI_STKTAMP"), c.tamponAfter);
        // An accepted exit writes one row even when its quantity rounds to nothing: 0.00049 leaves
        // the stock at 1 and still adds a movement.
        EXPECT_EQ(exitRows(code).size(), c.ok ? 1u : 0u);
        QStringList expected;
        for (const QString& m : c.messages) expected << m.arg(code);
        EXPECT_EQ(script.texts(), expected);
    }
    ui::Script script;
    EXPECT_FALSE(exitOf("NOPE", {1}));  // no row: no message
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(ExitTest, refusals_before_anything_is_written) {
    open(suite::SuiteOptions{.lots = true, .multiLocation = true, .sites = 2});
    Article lotted{"R1", 10, 0, 1};
    lotted.gestLots = true;
    addArticle(lotted);
    // R0 and R2 sort right before and after R1, so a search that stops on a neighbouring code
    // would wrongly find a lot.
    addLot("R0", 1, 5);  // another article's lots do not count
    addLot("R2", 1, 5);
    addArticle({"R3", 10, 0, 1});
    // The last case breaks three rules at once, with 12 asked of 10, no site and no lot record
    // set, which fixes the order: the stock check comes before the others. R3 is not lot-managed,
    // yet it is refused when the lot record set is absent.
    struct Case {
        const char* what;
        QString code;
        Exit exit;
        bool noLotSet;
        QString message;
    } cases[] = {
        {"lot-managed article without lot row", "R1", {2, "", "", "S1"}, false,
         "Aucun lot trouvé pour l'article R1 !, déstockage impossible"},
        {"lot record set absent", "R3", {2, "", "", "S1"}, true, "La gestion par lots doit être initialisée !"},
        {"no site in multi-site mode", "R3", {2, "", "", ""}, false, "En multiSites, le site de sortie est obligatoire"},
        {"not enough stock comes first", "R1", {12, "", "", ""}, true, "Quantité insuffisante pour l'article R1"},
    };
    const QStringList before = dump();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::Script script;
        script.answer(ui::vbOK);
        prepare(c.code, c.exit);
        // This has to come after prepare, which starts by clearing MvtParams, and before ST_OUTO;
        // that is why exitOf is not used here.
        if (c.noLotSet) stock::MvtParams.Mvt_RS_TARTIS = nullptr;
        EXPECT_FALSE(stock::ST_OUTO());
        EXPECT_EQ(script.texts(), QStringList{c.message});
        EXPECT_EQ(dump(), before);
    }
}

TEST_F(ExitTest, return_is_priced_at_the_newest_matching_exit) {
    open();
    Article a{"P1", 10, 0, 2};
    // Cost 2 with 50 % overhead gives 3, the price when no exit matches. The matching exit at 4
    // cannot be mistaken for it.
    a.coeffrg = 50;
    addArticle(a);
    Article b = a;
    b.code = "P2";
    addArticle(b);
    addExitRow("P1", 3, 0, 3.0, "BL1", "C1", QDate(2026, 1, 1));
    addExitRow("P1", 3, 0, 4.0, "BL1", "C1", QDate(2026, 2, 1));   // the newest that matches
    addExitRow("P1", 3, 0, 9.0, "BL1", "C2", QDate(2026, 3, 1));   // other second reference
    addExitRow("P1", -1, 0, 8.0, "BL1", "C1", QDate(2026, 3, 1));  // a return itself
    addExitRow("P2", 3, 0, 4.0, "BL1'", "C1", QDate(2026, 1, 1));
    addExitRow("P9", 3, 0, 5.0, "BL1", "C1", QDate(2026, 3, 1));  // another article
    // An earlier exit sets the price when article and both references are the same and its
    // quantity is positive; of those the latest date wins. The rows at 9, 8 and 5 are newer than
    // the one at 4, but each fails one of these conditions.
    struct Case { const char* what; QString code, imp1, imp2; double pu; } cases[] = {
        {"newest of the same references", "P1", "BL1", "C1", 4.0},
        {"no matching exit: cost plus overhead", "P1", "BL2", "C1", 3.0},
        {"a quote in a reference", "P2", "BL1'", "C1", 4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::Script script;
        EXPECT_TRUE(exitOf(c.code, {-2, c.imp1, c.imp2}));
        EXPECT_EQ(exitRows(c.code).back(), (Row{-2, 0, c.pu, "", "      "}));
    }
    // Two of the three cases return 2 to P1: 10 + 2 + 2 = 14.
    EXPECT_EQ(field("P1", "TARTI_QTEDISP"), 14);
}

TEST_F(ExitTest, an_empty_cost_is_an_error_and_writes_nothing) {
    open();
    addArticle({"N1", 10, 0, 2});
    // A null cost is not read as 0: the exit fails instead of being booked at a price of nothing.
    setField("N1", "TARTI_PMP", db::Value::null());
    const QStringList before = dump();
    ui::Script script;
    script.answer(ui::vbOK);
    EXPECT_FALSE(exitOf("N1", {1}));
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts()[0].startsWith("ST_OUTO, Err. 94 ")) << script.texts()[0].toStdString();
    EXPECT_EQ(dump(), before);
}

TEST_F(ExitTest, reservation_and_release) {
    open();
    // A release is cut to what is reserved: asking for -6 with 4 reserved moves -4. A reservation
    // has no such limit, so 15 out of 10 leaves -5 available. The stored figures are rounded to
    // three decimals, 1 - 0.12345 giving 0.877, while the quantity moved comes back unrounded.
    struct Case {
        const char* what;
        double dispo, reserve, qte;
        double moved, dispoAfter, reserveAfter;
    } cases[] = {
        {"release more than reserved", 10, 4, -6, -4, 14, 0},
        {"reserve", 10, 4, 3, 3, 7, 7},
        {"release exactly the reserved", 10, 4, -4, -4, 14, 0},
        {"release with nothing reserved", 10, 0, -2, 0, 10, 0},
        {"reserve more than available", 10, 0, 15, 15, -5, 15},
        {"rounded to the quantity decimals", 1, 0, 0.12345, 0.12345, 0.877, 0.123},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString code = QStringLiteral("V%1").arg(++n);
        addArticle({code, c.dispo, c.reserve, 1});
        ui::Script script;
        db::Value q = c.qte;
        // Starting at -1, a value no case expects, shows that the call really fills both results.
        double dispo = -1, reserve = -1;
        EXPECT_TRUE(stock::ST_res0(*stock::RS_TARTI, code, q, dispo, reserve));
        EXPECT_DOUBLE_EQ(q.toDouble(), c.moved);
        EXPECT_DOUBLE_EQ(dispo, c.dispoAfter);
        EXPECT_DOUBLE_EQ(reserve, c.reserveAfter);
        EXPECT_DOUBLE_EQ(field(code, "TARTI_QTEDISP"), c.dispoAfter);
        EXPECT_DOUBLE_EQ(field(code, "TARTI_QTERES"), c.reserveAfter);
        EXPECT_TRUE(script.shown().empty());
    }
    ui::Script script;
    script.answer(ui::vbOK);
    db::Value q = 1.0;
    double dispo = -1, reserve = -1;
    EXPECT_FALSE(stock::ST_res0(*stock::RS_TARTI, "ZZ", q, dispo, reserve));
    EXPECT_EQ(script.texts(), QStringList{"Article ZZ inconnu !"});
}

TEST_F(ExitTest, exit_on_reservation_then_release_keeps_the_physical_stock_in_step) {
    open();
    addArticle({"E1", 20, 5, 1});
    ui::Script script;
    ASSERT_TRUE(exitOf("E1", {4}));
    db::Value q = -4.0;
    double dispo = 0, reserve = 0;
    ASSERT_TRUE(stock::ST_res0(*stock::RS_TARTI, "E1", q, dispo, reserve));
    EXPECT_EQ(field("E1", "TARTI_QTEDISP"), 20);
    EXPECT_EQ(field("E1", "TARTI_QTERES"), 1);
    // The exit brings the physical stock from 25 to 21, and the release moves 4 from reserved to
    // available without changing that sum: 20 + 1.
    EXPECT_EQ(physical("E1"), 21);
}

TEST_F(ExitTest, a_failing_reservation_leaves_the_row_as_it_was) {
    open();
    addArticle({"F1", 10, 4, 1});
    dbs.execute("CREATE TRIGGER fail_res BEFORE UPDATE OF TARTI_QTERES ON TARTI BEGIN SELECT RAISE(ABORT, 'refusé'); END");
    const QStringList before = dump();
    ui::Script script;
    script.answer(ui::vbOK);
    db::Value q = 2.0;
    double dispo = 0, reserve = 0;
    EXPECT_FALSE(stock::ST_res0(*stock::RS_TARTI, "F1", q, dispo, reserve));
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts()[0].startsWith("ST_res0, Err. n° ")) << script.texts()[0].toStdString();
    // Both variables started at 0, so even a failed call hands back the quantities the row still
    // holds, not those it tried to write.
    EXPECT_EQ(dispo, 10);
    EXPECT_EQ(reserve, 4);
    EXPECT_EQ(dump(), before);
}
