// Entries without lots: the location rows and the movement row.
#include "StockFixture.h"
#include "stock/Emplacement.h"

// Posts single entries on articles that have no lots, then reads back what the database holds. The
// tests open the database, create the article and any location rows, set the switches in
// shell::ParamG where locations matter, and call post(). Rows, physical stock and movement are
// compared with worked-out values or, after a refusal, with a dump taken beforehand. A Script
// stands by for message boxes, so an unexpected one shows up in script.shown().
TEST_F(StockTest, entry_without_locations_writes_article_and_one_movement) {
    open();
    addArticle({"A1", 2, 0, 1});
    ui::Script script;
    EXPECT_TRUE(post("A1", {3, 1.5, "BL7", "F2", "", "", ""}));
    EXPECT_TRUE(places("A1").empty());
    auto rs = dbs.openRecordset("SELECT * FROM TMVTS", db::RecordsetType::Snapshot);
    EXPECT_EQ(rs->value("TMVTS_CODMVT").str(), "E");
    EXPECT_EQ(rs->value("TMVTS_QTE").num(), 3);
    EXPECT_EQ(rs->value("TMVTS_PU").num(), 1.5);
    EXPECT_EQ(rs->value("TMVTS_IMP1").str(), "BL7");
    EXPECT_EQ(rs->value("TMVTS_IMP2").str(), "F2");
    EXPECT_EQ(rs->value("TMVTS_LOT").toInt(), 0);
    // An entry without aisle and position stores six blanks here, not an empty string.
    EXPECT_EQ(rs->value("TMVTS_MAG1").str(), "      ");
    EXPECT_EQ(rs->value("TMVTS_DATE").toDate(), QDate(2026, 3, 4));
    EXPECT_EQ(field("A1", "TARTI_QTEDISP"), 5);
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(StockTest, entry_places_its_quantity_among_location_rows) {
    open();
    // With no row yet, the stock already held must get a row of its own as soon as an entry goes
    // elsewhere: stock 5 at S1/A/1 plus 3 at S2/B/2 gives two rows, 5 and 3. With stock 0 there is
    // nothing to place, so one row of 3 is enough.
    struct Case {
        const char* what;
        // With multiSite alone a row is matched by its site: an entry at S1/B/2 raises the S1/A/1
        // row from 5 to 8 and leaves its place alone, while a row with a blank place takes over
        // B/2.
        bool multiSite, multiEmpl;
        // Must equal the sum of the rows in before, when there are any, or the total checked after
        // the entry would not agree with the rows.
        double stock;
        std::vector<Place> before;
        Entry entry;
        std::vector<Place> after;
    } cases[] = {
        {"no row, entry at the default place", true, true, 5, {}, {3, 1, "", "", "S1", "A", "1"}, {}},
        {"no row, stock 5, entry elsewhere", true, true, 5, {}, {3, 1, "", "", "S2", "B", "2"},
         {{"S1", "A", "1", 0, 5}, {"S2", "B", "2", 0, 3}}},
        {"no row, stock 0, entry elsewhere", true, true, 0, {}, {3, 1, "", "", "S2", "B", "2"}, {{"S2", "B", "2", 0, 3}}},
        {"rows but none for the site", true, true, 5, {{"S1", "A", "1", 0, 5}}, {3, 1, "", "", "S3", "C", "3"},
         {{"S1", "A", "1", 0, 5}, {"S3", "C", "3", 0, 3}}},
        {"multi-site only: the site's row takes it and the place", true, false, 5, {{"S1", "", "", 0, 5}},
         {3, 1, "", "", "S1", "B", "2"}, {{"S1", "B", "2", 0, 8}}},
        {"multi-site only: place of a used row kept", true, false, 5, {{"S1", "A", "1", 0, 5}},
         {3, 1, "", "", "S1", "B", "2"}, {{"S1", "A", "1", 0, 8}}},
        {"single empty row of 0 reused", true, true, 0, {{"S1", "", "", 0, 0}}, {3, 1, "", "", "S1", "B", "2"},
         {{"S1", "B", "2", 0, 3}}},
        {"single row elsewhere: a second row", true, true, 5, {{"S1", "A", "1", 0, 5}}, {3, 1, "", "", "S1", "B", "2"},
         {{"S1", "A", "1", 0, 5}, {"S1", "B", "2", 0, 3}}},
        {"single row at the place receives it", true, true, 5, {{"S1", "A", "1", 0, 5}}, {3, 1, "", "", "S1", "a", "1"},
         {{"S1", "A", "1", 0, 8}}},
        {"several rows: the one at the place", true, true, 7,
         {{"S1", "A", "1", 0, 5}, {"S1", "B", "2", 0, 2}}, {-1, 1, "", "", "S1", "B", "2"},
         {{"S1", "A", "1", 0, 5}, {"S1", "B", "2", 0, 1}}},
        {"several rows, none at the place", true, true, 7,
         {{"S1", "A", "1", 0, 5}, {"S1", "B", "2", 0, 2}}, {3, 1, "", "", "S1", "C", "3"},
         {{"S1", "A", "1", 0, 5}, {"S1", "B", "2", 0, 2}, {"S1", "C", "3", 0, 3}}},
        {"multi-location without sites", false, true, 5, {}, {3, 1, "", "", "", "B", "2"},
         {{"S1", "A", "1", 0, 5}, {"", "B", "2", 0, 3}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so a code per case keeps their rows and movements apart.
        const QString code = QStringLiteral("L%1").arg(++n);
        Article a{code, c.stock, 0, 1};
        a.site = "S1", a.allee = "A", a.poste = "1";
        addArticle(a);
        for (const auto& p : c.before) addPlace(code, p);
        // These switches are global and keep the previous case's values, so both are set on every
        // turn.
        shell::ParamG.Par_MultiSite = c.multiSite;
        shell::ParamG.Par_MultiEmpl = c.multiEmpl;
        ui::Script script;
        EXPECT_TRUE(post(code, c.entry));
        EXPECT_EQ(places(code), c.after);
        EXPECT_EQ(physical(code), c.stock + c.entry.qte);
        checkInvariants(code, false);
        auto rs = dbs.openRecordset("SELECT TMVTS_site1, TMVTS_MAG1 FROM TMVTS WHERE TMVTS_CODART = ?",
                                    db::RecordsetType::Snapshot, {code});
        EXPECT_EQ(rs->value(0).str(), c.entry.site);
        // The movement names the place typed on the entry, even where the location row keeps
        // another: B/2 here against a row left at A/1.
        EXPECT_EQ(rs->value(1).str(), stock::Code_Emplacement(c.entry.allee, c.entry.poste));
        EXPECT_TRUE(script.shown().empty());
    }
}

// A refused entry leaves no location row behind.
TEST_F(StockTest, refused_entry_keeps_location_rows_as_they_were) {
    open();
    Article a{"R1", 5, 0, 1};
    a.site = "S1";
    addArticle(a);
    addArticle({"R2", 5, 0, 1});
    addPlace("R2", {"S1", "A", "1", 0, 5});
    shell::ParamG.Par_MultiSite = shell::ParamG.Par_MultiEmpl = true;
    const QStringList before = dump();
    ui::Script script;
    // One answer for each of the two refusals: 5 - 8 = -3 for both articles, R1 having no location
    // row and R2 having one at the entry's place.
    script.answer(ui::vbOK).answer(ui::vbOK);
    EXPECT_FALSE(post("R1", {-8, 1, "", "", "S2", "B", "2"}));
    EXPECT_FALSE(post("R2", {-8, 1, "", "", "S1", "A", "1"}));
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(script.texts(), (QStringList{"Stock physique négatif non autorisé pour l'article R1",
                                           "Stock physique négatif non autorisé pour l'article R2"}));
}
