// The lot and location switches of the general parameters on a real product
// database: the questions and their cancels, the refusal of the location
// switch-off (computed with lot 0 when the lots go in the same save), the
// rewrites, and a failing rewrite that leaves every table as it was.

#include "SettingsWindowFixture.h"
#include "platform/db/Workspace.h"
#include "settings/ModeSwitches.h"
#include "WritingPeer.h"

namespace {

using settings::SwitchPlan;
using settings::SwitchRequest;

// Switching lots or locations takes two steps: askSwitches looks at the stock, asks the user and
// returns a plan, and applySwitches rewrites the tables from that plan. The tests fill a small
// stock, answer the boxes through the script and run the plan with apply. Row lists taken before
// and after show that asking writes nothing and what a rewrite leaves. A location row is written
// and read as article, site, Allee, Poste, lot and quantity with colons between them. start comes
// before stock.
class ModeSwitchesTest : public SettingsWindowTest {
protected:
    // L and K lot-managed (L with lots 1 and 2 at one place), M not, O'K with a quote.
    void stock() {
        // The quantities agree across the tables. L has 5, which is its lots 2 + 3, and M has
        // TARTI_QTEDISP 3 plus TARTI_QTERES 1, which is its two location rows of 2.
        shell::DB_Stock.execute(QStringLiteral(
            "INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP, TARTI_QTERES, TARTI_GESTLOTS, TARTI_Allee, TARTI_Poste) VALUES "
            "('L', 5, 0, 1, 'A', '1'), ('K', 0, 0, 1, NULL, NULL), ('M', 3, 1, 0, 'B', NULL), ('O''K', 0, NULL, 0, NULL, NULL)"));
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES "
                                               "('L', 1, 2), ('L', 2, 3)"));
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_LOT) VALUES "
                                               "('L', 'E', 2, 1), ('L', 'E', 3, 2)"));
        // L's rows differ by lot only, and M's two rows are the same in every field. K and O'K
        // have no location row at all.
        locations({"L::A:1:1:2", "L::A:1:2:3", "M::B::0:2", "M::B::0:2"});
    }
    static void locations(std::initializer_list<const char*> rows) {
        for (const char* r : rows) {
            // Empty fields are kept by the split, so "M::B::0:2" still gives six parts, with the
            // site and the Poste empty.
            const QStringList f = QString::fromLatin1(r).split(QLatin1Char(':'));
            shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, "
                                                   "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES (?, ?, ?, ?, ?, ?)"),
                                    {f[0], f[1], f[2], f[3], f[4].toInt(), f[5].toDouble()});
        }
    }
    // Rows of one article come in the order they were inserted, so the lists can be compared as
    // they are.
    static QStringList locationRows() {
        return rowsOf(shell::DB_Stock, QStringLiteral("SELECT TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, "
                                                      "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE FROM TARTI_LOC "
                                                      "ORDER BY TARTI_LOC_Codart, rowid"));
    }
    // Joins the location rows, the lots and the lot numbers of the movements into one list, the
    // state that the switches may change.
    static QStringList everything() {
        return locationRows() + rowsOf(shell::DB_Stock, QStringLiteral("SELECT * FROM TARTIS")) +
               rowsOf(shell::DB_Stock, QStringLiteral("SELECT TMVTS_LOT FROM TMVTS ORDER BY TMVTS_NUM"));
    }
    // The commit comes last. If applySwitches throws, it is not reached and the transaction ends
    // without it, so the rewrite is undone as a whole.
    static void apply(const SwitchPlan& plan) {
        db::Transaction tx;
        settings::applySwitches(plan);
        tx.commit();
    }
};

const QString kLotsOff = QStringLiteral(
    "ATTENTION !!!\r\nVous demandez de désactiver la gestion par lots.\r\nLe détail par lots va être détruit pour tous "
    "les articles (quantité en stock inchangée).");
// Compared character by character, so the lone \r and the run of spaces are part of the expected
// text.
const QString kOthers = QStringLiteral(
    "ATTENTION : Si d'autre postes en réseau utilisent actuellemnt NOLURANK, \r            ils doivent le quitter "
    "immédiatement.");

TEST_F(ModeSwitchesTest, lots_off_asks_three_times_then_empties_the_lots_and_merges_the_places) {
    start();
    stock();
    const QStringList before = everything();
    // The user gives up at the first box or at the last one; for 3, two OK answers come before the
    // cancel.
    for (int cancelAt : {1, 3}) {
        SCOPED_TRACE(cancelAt);
        restartScript();
        script->answer(cancelAt == 1 ? ui::vbCancel : ui::vbOK);
        if (cancelAt == 3) script->answer(ui::vbOK).answer(ui::vbCancel);
        const SwitchPlan plan = settings::askSwitches({.lotsInForce = true, .lotsWanted = false});
        EXPECT_FALSE(plan.go);
        // The plan names the check box whose switch was cancelled.
        EXPECT_EQ(plan.cancelledBox, QStringLiteral("BXK_TPARA_GestLots"));
        // No further box follows a cancel: one text when cancelling at 1, three when cancelling at
        // 3.
        EXPECT_EQ(script->texts().size(), cancelAt);
        EXPECT_EQ(everything(), before);
    }
    // The record starts empty again, so the texts and beeps below belong to this run only.
    restartScript();
    script->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
    const SwitchPlan plan = settings::askSwitches({.lotsInForce = true, .lotsWanted = false});
    EXPECT_EQ(script->texts(), (QStringList{kLotsOff, kOthers, "Confirmation"}));
    EXPECT_EQ(script->beeps(), 1);
    EXPECT_EQ(script->shown().front().title, QStringLiteral("NOLURANK: Désactivation de la gestion par lots"));
    ASSERT_TRUE(plan.go && plan.lotsOff && plan.anySwitch());
    apply(plan);
    // L's two lots at one place become one row; M's rows (not lot-managed) stay apart.
    EXPECT_EQ(locationRows(), (QStringList{"L::A:1:0:5", "M::B::0:2", "M::B::0:2"}));
    EXPECT_EQ(rowsOf(shell::DB_Stock, QStringLiteral("SELECT * FROM TARTIS")), QStringList{});
    // Both movements of L, once on lots 1 and 2, now carry lot 0.
    EXPECT_EQ(rowsOf(shell::DB_Stock, QStringLiteral("SELECT TMVTS_LOT FROM TMVTS")), (QStringList{"0", "0"}));
}

TEST_F(ModeSwitchesTest, lots_on_asks_only_when_lots_are_left_over) {
    start();
    stock();
    const QStringList before = everything();
    // The rows in TARTIS are lots left over while lots are off, which is what raises the question.
    script->answer(ui::vbCancel);
    EXPECT_FALSE(settings::askSwitches({.lotsInForce = false, .lotsWanted = true}).go);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(script->shown().front().title, QStringLiteral("NOLURANK: Activation de la gestion par lots"));
    script->answer(ui::vbOK);
    apply(settings::askSwitches({.lotsInForce = false, .lotsWanted = true}));
    EXPECT_EQ(rowsOf(shell::DB_Stock, QStringLiteral("SELECT * FROM TARTIS")), QStringList{});
    // The lots are gone after the rewrite, so the same request now goes through with no box. The
    // new script makes the empty record count for this request alone.
    restartScript();
    const SwitchPlan again = settings::askSwitches({.lotsInForce = false, .lotsWanted = true});
    EXPECT_TRUE(again.go && again.lotsOn);
    EXPECT_TRUE(script->shown().empty());
    // The same box ticked and cleared again runs nothing.
    EXPECT_FALSE(settings::askSwitches({.lotsInForce = true, .lotsWanted = true, .locationsInForce = true,
                                        .locationsWanted = true})
                     .anySwitch());
}

TEST_F(ModeSwitchesTest, locations_on_rebuild_one_row_per_article_without_sites_or_with_one) {
    struct Case {
        QStringList sites;
        QStringList after;
    };
    // With no site or one, each article ends with a single row of lot 0: L gets 2 + 3 = 5, M gets
    // 2 + 2 = 4, and K and O'K gain a row of 0. One site is written into every row. With two sites
    // nothing is rebuilt, as the rows can't be put down to one of them.
    for (const Case& c :
         {Case{{}, {"K:::::0:0", "L::A:1:0:5", "M::B::0:4", "O'K::::0:0"}},
          Case{{"S1"}, {"K:S1:::0:0", "L:S1:A:1:0:5", "M:S1:B::0:4", "O'K:S1:::0:0"}},
          Case{{"S1", "S2"}, {"L::A:1:1:2", "L::A:1:2:3", "M::B::0:2", "M::B::0:2"}}}) {
        SCOPED_TRACE(c.sites.join(QLatin1Char(',')).toStdString());
        start();
        stock();
        for (const QString& s : c.sites) shell::DB_Stock.execute(QStringLiteral("INSERT INTO TSITE (TSITE_Code) VALUES (?)"), {s});
        const SwitchPlan plan = settings::askSwitches({.locationsInForce = false, .locationsWanted = true});
        ASSERT_TRUE(plan.go && plan.locationsOn);
        apply(plan);
        QStringList expected = c.after;
        // Three empty fields between the article and the lot give four colons in a row, so
        // K:::::0:0 becomes K::::0:0 before the comparison.
        for (QString& e : expected) e.replace(QStringLiteral(":::::"), QStringLiteral("::::"));
        EXPECT_EQ(locationRows(), expected);
        EXPECT_TRUE(script->shown().empty());
        // Prepares the fixture for the next round, which starts the program and fills the stock
        // anew.
        nextCase();
    }
}

// Another workstation adds a second site and keeps its write lock a moment
// before it commits: the rewrite reads the sites after that commit and, with
// two sites, leaves the rows per site as they are.
TEST_F(ModeSwitchesTest, locations_on_reads_the_sites_another_workstation_is_committing) {
    start();
    stock();
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TSITE (TSITE_Code) VALUES ('S1')"));
    const QStringList before = locationRows();
    // Asked while S1 is the only site, so the count of sites has to be read again during the
    // rewrite and not taken from this moment.
    const SwitchPlan plan = settings::askSwitches({.locationsInForce = false, .locationsWanted = true});
    ASSERT_TRUE(plan.go && plan.locationsOn);
    testsupport::LaterCommit other;
    ASSERT_TRUE(other.start(shell::DB_Stock.path(), 1500, {QStringLiteral("INSERT INTO TSITE (TSITE_Code) VALUES ('S2')")}));
    apply(plan);
    ASSERT_TRUE(other.finish());
    // With S1 alone, L would have become L:S1:A:1:0:5. Unchanged rows therefore prove that S2 was
    // seen.
    EXPECT_EQ(locationRows(), before);
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(ModeSwitchesTest, locations_off_is_refused_while_an_article_holds_two_places_and_keeps_each_sites_stock) {
    start();
    stock();
    // K now has three rows, one of them with quantity 0.
    locations({"K::X:1:0:1", "K::X:2:0:1", "K::X:3:0:0"});
    const QStringList before = everything();
    script->answer(ui::vbOK);
    EXPECT_FALSE(settings::askSwitches({.locationsInForce = true, .locationsWanted = false}).go);
    // M counts although both its rows name the same place. L does not, because its two rows belong
    // to different lots.
    EXPECT_EQ(script->texts(),
              QStringList{"Il existe encore 2 articles multi emplacements  : Décochage impossible\r\nK\r\nM\r\n"});
    EXPECT_EQ(everything(), before);
    // L's two rows differ by their lot only: they block the switch-off when the lots go in the same save.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI_LOC WHERE TARTI_LOC_Codart IN ('K', 'M')"));
    restartScript();
    // Only L is left, and its rows still differ by lot, so the switch-off goes through without a
    // box.
    EXPECT_TRUE(settings::askSwitches({.locationsInForce = true, .locationsWanted = false}).go);
    // Three answers are for the questions on the lots, and the fourth is for the refusal that
    // follows them.
    script->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
    EXPECT_FALSE(settings::askSwitches({.lotsInForce = true, .lotsWanted = false, .locationsInForce = true,
                                        .locationsWanted = false})
                     .go);
    EXPECT_EQ(script->texts().last(),
              QStringLiteral("Il existe encore 1 articles multi emplacements  : Décochage impossible\r\nL\r\n"));
    // With sites, only the empty rows go.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TSITE (TSITE_Code) VALUES ('S1')"));
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI_LOC"));
    locations({"K:S1:X:1:0:1", "K:S1:X:2:0:0", "M:S1:::0:4"});
    // The plan is written by hand, past the questions and the refusal, to test the rewrite alone.
    // K's row of quantity 0 goes; the rows of 1 and 4 stay.
    apply({.locationsOff = true});
    EXPECT_EQ(locationRows(), (QStringList{"K:S1:X:1:0:1", "M:S1:::0:4"}));
    // Without sites, every row goes.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TSITE"));
    apply({.locationsOff = true});
    EXPECT_EQ(locationRows(), QStringList{});
}

TEST_F(ModeSwitchesTest, a_failing_rewrite_leaves_every_table_as_it_was) {
    start();
    stock();
    const QStringList before = everything();
    // Created after stock, which inserts into the same table. From here on, any new location row
    // makes the rewrite fail.
    shell::DB_Stock.execute(QStringLiteral(
        "CREATE TRIGGER refuse_place BEFORE INSERT ON TARTI_LOC BEGIN SELECT RAISE(ABORT, 'refusé'); END"));
    // Both switches are on, so changes to the lots have to be undone along with those to the
    // locations.
    EXPECT_THROW(apply({.lotsOff = true, .locationsOn = true}), db::Error);
    EXPECT_EQ(everything(), before);
}

}  // namespace
