// Lot helpers and entries on lot-managed articles.
#include "StockFixture.h"
#include "stock/EmptyLots.h"
#include "stock/Lots.h"

#include <functional>

using Mvts = std::vector<std::pair<double, int>>;

// Dernier_Lot() gives an article's highest lot, passing over 32000, and leaves the recordset on
// the row it found. An empty table gives 0 in silence, while a table with rows but none for the
// article gives -1 and a message box. Callers therefore have to tell 0 from -1.
TEST_F(StockTest, last_lot_of_an_article) {
    open(suite::SuiteOptions::lotsOn());
    db::Recordset& lots = *stock::RS_TARTIS;
    ui::Script script;
    EXPECT_EQ(stock::Dernier_Lot("A", lots), 0);  // empty table: 0, nothing shown
    for (int l : {0, 1, 2}) addLot("B", l, l * 10.0);
    addLot("B", 32000, 1);
    addLot("C", 5, 1);
    // Added last although A sorts first, so the result cannot rest on the order of insertion.
    addLot("A", 7, 1);
    struct Case { const char* code; int lot; } cases[] = {{"B", 2}, {"C", 5}, {"A", 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(stock::Dernier_Lot(c.code, lots), c.lot) << c.code;
        // The position matters as much as the number: the shared recordset must stand on the lot
        // returned.
        EXPECT_EQ(lots["TARTIS_LOT"].toInt(), c.lot);
        EXPECT_EQ(lots["TARTIS_CODART"].str(), c.code);
    }
    EXPECT_TRUE(script.shown().empty());
    script.answer(ui::vbOK).answer(ui::vbOK);
    EXPECT_EQ(stock::Dernier_Lot("AA", lots), -1);  // between A and B
    EXPECT_EQ(stock::Dernier_Lot("0", lots), -1);   // before the first row
    EXPECT_EQ(script.texts(), (QStringList{"ERREUR INTERNE : L'article AA n'a pas de lot",
                                           "ERREUR INTERNE : L'article 0 n'a pas de lot"}));
}

TEST_F(StockTest, removal_of_empty_lots_keeps_the_highest) {
    open(suite::SuiteOptions::lotsOn());
    // Lots holding exactly 0 go, except the highest one up to 32000; negative lots count as
    // filled. In the first case lots 0 and 2 are deleted and lot 3 stays. Here 32000 does count as
    // the highest, unlike in Dernier_Lot(), so lots 1 and 2 go before it. A lot 32001 is left
    // alone and does not protect lot 2's neighbour: 2 is kept as the highest and 1 is deleted.
    struct Case { const char* what; Lots before, after; } cases[] = {
        {"example", {{0, 0}, {1, 5}, {2, 0}, {3, 0}}, {{1, 5}, {3, 0}}},
        {"only the highest", {{4, 0}}, {{4, 0}}},
        {"nothing empty", {{1, 2}, {2, -1}}, {{1, 2}, {2, -1}}},
        {"lot 32000 is the highest kept", {{1, 0}, {2, 0}, {32000, 0}}, {{32000, 0}}},
        {"lots above 32000 stay", {{1, 0}, {2, 0}, {32001, 0}}, {{2, 0}, {32001, 0}}},
    };
    // The clean-up after an entry, and the removal inside an exit (which
    // compares codes without case).
    struct Way { const char* what; std::function<void(const QString&)> remove; } ways[] = {
        {"DELETE_LOT0", [](const QString& code) { stock::DELETE_LOT0(code); }},
        {"deleteEmptyLots", [](const QString& code) { stock::deleteEmptyLots(code.toLower()); }},
    };
    int n = 0;
    for (const Way& way : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way.what) + ": " + c.what);
            // The counter runs on across both ways of removal, so the second does not meet lots
            // left by the first.
            const QString code = QStringLiteral("D%1").arg(++n);
            addLot("C" + code, 1, 0);  // neighbours before and after stay untouched
            addLot("E" + code, 0, 0);
            for (auto& l : c.before) addLot(code, l.first, l.second);
            ui::Script script;
            way.remove(code);
            EXPECT_EQ(lots(code), c.after);
            EXPECT_EQ(lots("C" + code).size(), 1u);
            EXPECT_EQ(lots("E" + code).size(), 1u);
            EXPECT_TRUE(script.shown().empty());
        }
        ui::Script script;
        way.remove(QStringLiteral("ZZZ"));  // no lot at all
        EXPECT_TRUE(script.shown().empty());
    }
}

// Each case posts one entry and checks the lots, the movements it wrote and the physical stock. A
// receipt goes to the lot of an earlier receipt with the same references, else to a last lot that
// is negative, else to a new lot numbered one above the last. A negative quantity cancels: it
// draws on the lot of the matching receipt first, and what that lot cannot cover makes a negative
// lot or deepens the last one.
TEST_F(StockTest, lot_entries) {
    open(suite::SuiteOptions::lotsOn());
    // An earlier receipt recorded before the entry. Its lot need not exist any more: with lot 2
    // gone, a new receipt under BL9 makes lot 2 again instead of going on to lot 4.
    struct Receipt { int lot; QString imp1, imp2; };
    struct Case {
        const char* what;
        Lots before;
        std::vector<Receipt> receipts;
        Entry entry;
        // Concerns the article's total, not a single lot. Cancelling 8 from lots of 5 and 7 is
        // accepted without it, as 4 remain, although lot 3 ends at -3. Cancelling 5 from a stock
        // of 2 needs it.
        bool stkneg;
        Lots after;
        // Pairs of quantity and lot, one for each lot touched. Cancelling 8 when the receipt's lot
        // holds 5 gives -5 on lot 1 and -3 on the new lot 3.
        Mvts mvts;  // written by the entry
    } cases[] = {
        {"first receipt with references: a new lot", {{3, 10}}, {}, {5, 2, "BL1", "F1"}, false, {{3, 10}, {4, 5}}, {{5, 4}}},
        {"same references join the earlier lot", {{3, 10}, {4, 5}}, {{4, "BL1", "F1"}}, {2, 2, "BL1", "F1"}, false,
         {{3, 10}, {4, 7}}, {{2, 4}}},
        {"one reference differs: a new lot", {{3, 10}, {4, 5}}, {{4, "BL1", "F1"}}, {2, 2, "BL1", "F2"}, false,
         {{3, 10}, {4, 5}, {5, 2}}, {{2, 5}}},
        {"blank references never join", {{3, 10}}, {{3, "", ""}}, {2, 2, "", ""}, false, {{3, 10}, {4, 2}}, {{2, 4}}},
        {"earlier lot gone: made again", {{1, 5}, {3, 1}}, {{2, "BL9", ""}}, {4, 2, "BL9", ""}, false,
         {{1, 5}, {2, 4}, {3, 1}}, {{4, 2}}},
        {"empty last lot: new lot, empty ones removed", {{1, 5}, {2, 0}, {3, 0}}, {}, {4, 2}, false,
         {{1, 5}, {4, 4}}, {{4, 4}}},
        {"negative last lot absorbs the receipt", {{1, 6}, {2, -4}}, {}, {10, 2}, false, {{1, 6}, {2, 6}}, {{10, 2}}},
        {"cancel within the receipt's lot", {{1, 5}}, {{1, "BL1", "F1"}}, {-3, 2, "BL1", "F1"}, false, {{1, 2}},
         {{-3, 1}}},
        {"cancel beyond the receipt's lot: a negative lot", {{1, 5}, {2, 7}}, {{1, "BL1", "F1"}}, {-8, 2, "BL1", "F1"},
         false, {{2, 7}, {3, -3}}, {{-5, 1}, {-3, 3}}},
        {"cancel without receipt into a negative last lot", {{1, 4}, {2, -2}}, {}, {-3, 2}, true, {{1, 4}, {2, -5}},
         {{-3, 2}}},
        {"cancel without receipt: a new negative lot", {{1, 4}}, {}, {-3, 2}, false, {{1, 4}, {2, -3}}, {{-3, 2}}},
        {"cancel below zero with negative stock allowed", {{1, 2}}, {{1, "BL1", ""}}, {-5, 2, "BL1", ""}, true,
         {{2, -3}}, {{-2, 1}, {-3, 2}}},
        {"cancel emptying the receipt's lot exactly", {{1, 5}, {2, 1}}, {{1, "BL1", ""}}, {-5, 2, "BL1", ""}, false,
         {{2, 1}}, {{-5, 1}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString code = QStringLiteral("T%1").arg(++n, 2, 10, QLatin1Char('0'));
        double stock = 0;
        // The article's stock is derived from its lots, so both agree before the entry is posted.
        for (auto& l : c.before) stock += l.second;
        Article a{code, stock, 0, 1, c.stkneg, true};
        addArticle(a);
        for (auto& l : c.before) addLot(code, l.first, l.second);
        for (auto& r : c.receipts) addReceipt(code, 1, r.lot, r.imp1, r.imp2);
        // The receipts set up above are movements too; counting them first lets the comparison
        // below start at the entry's own rows.
        const auto earlier = movements(code).size();
        ui::Script script;
        EXPECT_TRUE(post(code, c.entry));
        EXPECT_TRUE(script.shown().empty()) << script.texts().join('|').toStdString();
        EXPECT_EQ(lots(code), c.after);
        auto m = movements(code);
        EXPECT_EQ(Mvts(m.begin() + earlier, m.end()), c.mvts);
        EXPECT_NEAR(physical(code), stock + c.entry.qte, 1e-9);
        checkInvariants(code, true);
    }
}

TEST_F(StockTest, lot_entry_refusals_write_nothing) {
    open(suite::SuiteOptions::lotsOn());
    addArticle({"N1", 10, 0, 1, false, true});
    // This lot also keeps the table from being empty, in which case Dernier_Lot() would return 0
    // for Z1 and not report a missing lot.
    addLot("N1", 1, 10);
    addArticle({"X1", 5, 0, 1, false, true});
    // 31999 is the last number the sequence gives out, so a receipt that needs a new lot has
    // nowhere to go.
    addLot("X1", 31999, 5);
    addArticle({"X2", -2, 0, 1, true, true});
    addLot("X2", 31999, -2);
    addArticle({"Z1", 0, 0, 1, false, true});  // lot-managed with no lot at all
    struct Case { const char* what; QString code; Entry entry; QStringList texts; } cases[] = {
        {"negative stock refused", "N1", {-11, 1}, {"Stock physique négatif non autorisé pour l'article N1"}},
        {"no lot to follow", "Z1", {3, 1},
         {"ERREUR INTERNE : L'article Z1 n'a pas de lot", "Erreur interne dans l'affectation des n° de lot"}},
        {"no lot to follow, cancellation", "Z1", {-3, 1}, {"ERREUR INTERNE : L'article Z1 n'a pas de lot"}},
        {"lot sequence exhausted", "X1", {3, 1}, {"Plus aucun n° de lot n'est disponible pour l'article X1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, 0 - 3 would be refused as negative stock before the search for a lot. It
        // is done ahead of the dump so that the change belongs to the state compared afterwards.
        if (c.code == "Z1" && c.entry.qte < 0) dbs.execute("UPDATE TARTI SET TARTI_STKNEG = ? WHERE TARTI_CODART = 'Z1'", {true});
        const QStringList before = dump();
        ui::Script script;
        for (int i = 0; i < c.texts.size(); ++i) script.answer(ui::vbOK);
        EXPECT_FALSE(post(c.code, c.entry));
        EXPECT_EQ(script.texts(), c.texts);
        EXPECT_EQ(dump(), before);
    }
    // The last lot of the sequence still takes a receipt while it is negative.
    ui::Script script;
    EXPECT_TRUE(post("X2", {5, 1}));
    // The 5 received go into the negative lot, -2 + 5 = 3, so no number beyond 31999 is needed.
    EXPECT_EQ(lots("X2"), (Lots{{31999, 3}}));
    checkInvariants("X2", true);
}

TEST_F(StockTest, dispatch_by_lot_management) {
    open(suite::SuiteOptions::lotsOn());
    addArticle({"S1", 0, 0, 1, false, false});
    addArticle({"G1", 0, 0, 1, false, true});
    addLot("G1", 0, 0);
    // A NULL in this column must count as not managed by lots: the entry on S1 goes through and
    // creates none.
    dbs.execute("UPDATE TARTI SET TARTI_GestLots = NULL WHERE TARTI_CODART = 'S1'");
    ui::Script script;
    EXPECT_TRUE(post("S1", {2, 1}));
    EXPECT_TRUE(lots("S1").empty());
    EXPECT_TRUE(post("G1", {2, 1}));
    EXPECT_EQ(lots("G1"), (Lots{{1, 2}}));  // lot 0 held nothing and was removed
    EXPECT_TRUE(script.shown().empty());

    // Stands last because lot-managed entries are refused from here on: the shared lot recordset
    // is gone.
    stock::RS_TARTIS.reset();
    script.answer(ui::vbOK);
    const QStringList before = dump();
    EXPECT_FALSE(post("G1", {2, 1}));
    EXPECT_EQ(script.texts(), QStringList{"La gestion par lots doit être initialisée !"});
    EXPECT_EQ(dump(), before);
}

TEST_F(StockTest, lot_entries_with_location_rows) {
    open(suite::SuiteOptions{.lots = true, .multiLocation = true, .sites = 2});
    Article a{"P1", 10, 0, 1, false, true};
    a.site = "S0", a.allee = "Z", a.poste = "9";
    addArticle(a);
    // The article's own place, its one location row and this lot all carry the same 10, so the
    // later checks start from figures that agree.
    addLot("P1", 3, 10);
    addPlace("P1", {"S0", "Z", "9", 3, 10});
    ui::Script script;
    EXPECT_TRUE(post("P1", {10, 1, "BL4", "", "S1", "A", "1"}));
    // The receipt opens lot 4 and gets a row of its own at S1/A/1; the row of lot 3 is not
    // touched.
    EXPECT_EQ(places("P1"), (std::vector<Place>{{"S0", "Z", "9", 3, 10}, {"S1", "A", "1", 4, 10}}));
    checkInvariants("P1", true);
    EXPECT_TRUE(post("P1", {-10, 1, "BL4", "", "S1", "A", "1"}));
    // The reference BL4 leads the cancellation back to lot 4. Its location row goes once it
    // reaches 0, while the lot itself stays at 0 as the highest.
    EXPECT_EQ(places("P1"), (std::vector<Place>{{"S0", "Z", "9", 3, 10}}));
    EXPECT_EQ(lots("P1"), (Lots{{3, 10}, {4, 0}}));
    checkInvariants("P1", true);
    // A cancellation at a place with no row of its lot: a negative row.
    EXPECT_TRUE(post("P1", {-2, 1, "", "", "S1", "B", "2"}));
    // Without references the cancellation finds the last lot at 0, not negative, so it opens lot 5
    // at -2; lot 4 is then no longer the highest and is removed.
    EXPECT_EQ(lots("P1"), (Lots{{3, 10}, {5, -2}}));
    EXPECT_EQ(places("P1").back(), (Place{"S1", "B", "2", 5, -2}));
    checkInvariants("P1", true);

    // No row yet: one row per lot, the entry's lot at the entry's place.
    Article b{"P2", 5, 0, 1, false, true};
    b.site = "S0", b.allee = "Z", b.poste = "9";
    addArticle(b);
    addLot("P2", 0, 5);
    EXPECT_TRUE(post("P2", {3, 1, "", "", "S1", "A", "1"}));
    // The 5 already in stock get a row at the article's own place under their lot 0, and the 3
    // received get one under lot 1.
    EXPECT_EQ(places("P2"), (std::vector<Place>{{"S0", "Z", "9", 0, 5}, {"S1", "A", "1", 1, 3}}));
    checkInvariants("P2", true);
    EXPECT_TRUE(script.shown().empty()) << script.texts().join('|').toStdString();
}

// A failure in the middle of an entry (the movement row cannot be written)
// leaves the database exactly as it was.
TEST_F(StockTest, failure_in_the_middle_of_an_entry_leaves_nothing) {
    open(suite::SuiteOptions{.lots = true, .multiLocation = true, .sites = 2});
    addArticle({"F1", 10, 0, 2, false, true});
    addLot("F1", 1, 4);
    addLot("F1", 2, 6);
    addPlace("F1", {"S1", "A", "1", 1, 10});
    addArticle({"F2", 10, 0, 2, false, false});
    addPlace("F2", {"S1", "A", "1", 0, 10});
    addArticle({"F3", 10, 0, 2, false, true});
    addLot("F3", 1, 10);
    addReceipt("F3", 10, 1, "BL1", "");
    // Raises an SQLite error on the movement insert, so that an entry fails once it is under way.
    // A quantity of 10 is let through, but no entry posted below writes one.
    dbs.execute("CREATE TRIGGER no_mvt BEFORE INSERT ON TMVTS WHEN NEW.TMVTS_QTE <> 10 "
                "BEGIN SELECT RAISE(ABORT, 'journal plein'); END");
    // The expected text shows how far the entry got. Taking 12 from a stock of 10 is stopped by
    // the stock check before the trigger can fire; the others fail on the movement itself,
    // reported by CREA_MVT with lots and by ST_IN0_SIMPLE without.
    struct Case { const char* what; QString code; Entry entry; QStringList prefixes; } cases[] = {
        {"lot-managed receipt", "F1", {5, 3, "", "", "S1", "B", "2"}, {"CREA_MVT, Err. n° "}},
        {"lot-managed cancellation over two lots", "F3", {-12, 3, "BL1", "", "S1", "A", "1"},
         {"Stock physique négatif"}},
        {"lot-managed cancellation", "F3", {-4, 3, "BL1", "", "S1", "A", "1"}, {"CREA_MVT, Err. n° "}},
        {"entry without lots", "F2", {5, 3, "", "", "S1", "A", "1"}, {"ST_IN0_SIMPLE, Err. n° "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = dump();
        ui::Script script;
        for (int i = 0; i < c.prefixes.size(); ++i) script.answer(ui::vbOK);
        EXPECT_FALSE(post(c.code, c.entry));
        // An assertion that ends the test, because the loop below reads texts by index and would
        // run past a shorter list.
        ASSERT_EQ(script.texts().size(), c.prefixes.size());
        for (int i = 0; i < c.prefixes.size(); ++i)
            EXPECT_TRUE(script.texts().at(i).startsWith(c.prefixes.at(i))) << script.texts().at(i).toStdString();
        EXPECT_EQ(dump(), before);
    }
    // Once the journal takes rows again the same entry goes through whole.
    dbs.execute("DROP TRIGGER no_mvt");
    ui::Script script;
    EXPECT_TRUE(post("F1", {5, 3, "", "", "S1", "B", "2"}));
    // Lot 3 follows directly after lot 2, which shows that the failed attempt did not use up a
    // number.
    EXPECT_EQ(lots("F1"), (Lots{{1, 4}, {2, 6}, {3, 5}}));
    checkInvariants("F1", true);

    // A location row that cannot be written ends the entry as well.
    dbs.execute("CREATE TRIGGER no_loc BEFORE INSERT ON TARTI_LOC BEGIN SELECT RAISE(ABORT, 'plein'); END");
    // It has stock but no location row, so an entry at another place has to insert into TARTI_LOC
    // and meets the trigger.
    addArticle({"F4", 5, 0, 2});
    const QStringList before = dump();
    script.answer(ui::vbOK);
    EXPECT_FALSE(post("F4", {5, 3, "", "", "S1", "B", "2"}));
    // The script is the one used for the successful entry above, so a count of one also confirms
    // that entry showed nothing.
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts().at(0).startsWith("ST_IN0_SIMPLE, Err. n° "));
    EXPECT_EQ(dump(), before);
}
