// Location code, opening of the shared record sets and the movement writer.
#include "StockFixture.h"
#include "stock/Emplacement.h"

using stock::Code_Emplacement;
using stock::Decode_Emplacement;

// A location code is six characters wide: allee and poste take three each, padded with spaces on
// the right or cut to their first three, so ABCDE loses DE.
TEST(Emplacement, code_and_decode) {
    struct Case { QString allee, poste, code; } cases[] = {
        {"A", "12", "A  12 "}, {"", "", "      "}, {"ABCDE", "X", "ABCX  "}, {"ABC", "DEF", "ABCDEF"}};
    for (const auto& c : cases) EXPECT_EQ(Code_Emplacement(c.allee, c.poste), c.code) << c.code.toStdString();

    // Decoding takes the first three and the last three characters and trims them. On a code
    // shorter than six the two parts overlap, so AB comes back as both; on a longer one the middle
    // is dropped, DE in ABCDEFGH.
    struct Dec { QString code, allee, poste; } decs[] = {
        {"A  12 ", "A", "12"}, {"AB", "AB", "AB"}, {"      ", "", ""}, {"", "", ""}, {"ABCDEFGH", "ABC", "FGH"}};
    for (const auto& d : decs) {
        // Filled beforehand, so that an empty result proves both outputs are overwritten and not
        // just left alone.
        QString a = "x", p = "y";
        Decode_Emplacement(d.code, a, p);
        EXPECT_EQ(a, d.allee) << d.code.toStdString();
        EXPECT_EQ(p, d.poste) << d.code.toStdString();
    }
}

TEST_F(StockTest, opening_reads_parameters_once_and_lots_only_when_managed) {
    open();
    EXPECT_TRUE(stock::RS_TARTI && stock::RS_TFAM && stock::RS_TFAM_DETAIL && stock::RS_TMVTS);
    EXPECT_EQ(stock::RS_TARTIS, nullptr);
    EXPECT_FALSE(shell::ParamG.Par_GestLots);
    EXPECT_FALSE(shell::ParamG.Par_MultiSite);
    // A second call changes nothing even when the parameters changed.
    dbs.execute("UPDATE TPARA SET TPARA_NBRDEC = 1, TPARA_GestLots = ?", {true});
    ui::Script script;
    EXPECT_TRUE(stock::Ouvre_Tables_Stock());
    // The table now says 1, so 3 shows that the parameters were not read again.
    EXPECT_EQ(shell::ParamG.Par_NBRDEC, 3);
    EXPECT_EQ(stock::RS_TARTIS, nullptr);
    // Released and reopened: read again; a Null decimals field gives 3.
    stock::RS_TARTI.reset();
    // Emptying RS_TARTI alone is enough to have the parameters read again, with the movement
    // record set still open.
    EXPECT_TRUE(stock::Ouvre_Tables_Stock());
    EXPECT_EQ(shell::ParamG.Par_NBRDEC, 1);
    EXPECT_TRUE(shell::ParamG.Par_GestLots);
    EXPECT_NE(stock::RS_TARTIS, nullptr);
    dbs.execute("UPDATE TPARA SET TPARA_NBRDEC = NULL");
    stock::RS_TARTI.reset();
    EXPECT_TRUE(stock::Ouvre_Tables_Stock());
    EXPECT_EQ(shell::ParamG.Par_NBRDEC, 3);
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(StockTest, opening_with_sites_and_without_the_lot_table) {
    open(suite::SuiteOptions{.lots = true, .sites = 2});
    EXPECT_TRUE(shell::ParamG.Par_MultiSite);
    EXPECT_NE(stock::RS_TARTIS, nullptr);
    dbs.execute("DELETE FROM TSITE");
    dbs.dropTable("TARTIS");
    // RS_TARTI is emptied so that the opening runs again, RS_TARTIS so that the lot table has to
    // be opened anew and is found missing.
    stock::RS_TARTI.reset();
    stock::RS_TARTIS.reset();
    ui::Script script;
    script.answer(ui::vbOK).answer(ui::vbOK);
    EXPECT_FALSE(stock::Ouvre_Tables_Stock());
    // Ends the test on any other count, as at(1) below needs two messages.
    ASSERT_EQ(script.texts().size(), 2);
    EXPECT_EQ(script.texts().at(1), "La gestion du stock par lots est demandée,\rmais la table des lots est inaccessible !");
    // A false return does not mean that nothing was opened: these two are set even though the lots
    // are not.
    EXPECT_TRUE(stock::RS_TARTI && stock::RS_TMVTS);
}

TEST_F(StockTest, opening_without_product_folder) {
    ui::Script script;
    script.answer(ui::vbOK);
    EXPECT_FALSE(stock::Ouvre_Tables_Stock());
    EXPECT_EQ(script.texts(), QStringList{"Cette fonction ne peut pas fonctionner sans NOLURANK"});
}

TEST_F(StockTest, movement_writer_fills_the_row_or_tells_its_failure) {
    open();
    const QDateTime when(QDate(2026, 1, 2), QTime(0, 0));
    EXPECT_TRUE(stock::CREA_MVT(*stock::RS_TMVTS, "A1", "E", 4.5, 2.25, when, "BL1", "F1", 3, "N1"));
    auto rs = dbs.openRecordset("SELECT * FROM TMVTS", db::RecordsetType::Snapshot);
    EXPECT_EQ(rs->value("TMVTS_CODART").str(), "A1");
    EXPECT_EQ(rs->value("TMVTS_QTE").num(), 4.5);
    EXPECT_EQ(rs->value("TMVTS_PU").num(), 2.25);
    EXPECT_EQ(rs->value("TMVTS_LOT").toInt(), 3);
    EXPECT_EQ(rs->value("TMVTS_IMP2").str(), "F1");
    EXPECT_EQ(rs->value("TMVTS_Nature").str(), "N1");
    // CREA_MVT is given no site here, and the field stays Null.
    EXPECT_TRUE(rs->value("TMVTS_site1").isNull());
    EXPECT_EQ(rs->value("TMVTS_DATE").toDate(), QDate(2026, 1, 2));

    // RAISE(ABORT) makes SQLite refuse the insert and undo that statement, which gives the writer
    // a failure to report. The trigger comes after the first movement, so the final count is still
    // 1.
    dbs.execute("CREATE TRIGGER no_mvt BEFORE INSERT ON TMVTS BEGIN SELECT RAISE(ABORT, 'refusé'); END");
    ui::Script script;
    script.answer(ui::vbOK);
    EXPECT_FALSE(stock::CREA_MVT(*stock::RS_TMVTS, "A1", "E", 1, 1, when, "", "", 0, ""));
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts().at(0).startsWith("CREA_MVT, Err. n° "));
    EXPECT_TRUE(script.texts().at(0).endsWith("\r\nVous devrez refaire ce mouvement manuellement"));
    EXPECT_EQ(num("SELECT COUNT(*) FROM TMVTS"), 1);
}
