// The card's detailed stock: lots with their newest entry, the comparison
// with the locations and the adjustment, the deletion of ticked places, the
// renaming of a place with its movements, a database refusing each write, and
// the lot-management box.

#include "PanelsFixture.h"
#include "WritingPeer.h"

#include "platform/db/Workspace.h"
#include "platform/ui/Grid.h"
#include "stockops/DetailedStockPanel.h"

#include <QApplication>
#include <QFocusEvent>

using namespace panelstest;

namespace {

// The question raised when stock and locations differ. The tests compare it whole, line break
// included.
const QString kQuestion = QStringLiteral(
    "Le stock physique diffère du cumul des quantités des emplacements !!\nAjuster le disponible de la fiche ??");

}  // namespace

// Drives the detailed stock through the card. Grid rows count from 1. In the places grid, columns
// 1 to 5 are site, aisle, position, quantity and lot, column 8 is the deletion box and column 9
// the place code.
class DetailedStock : public PanelsTest {
protected:
    ui::Grid* placesGrid() const { return ctl<ui::Grid>("DBG_DetailLOC"); }
    ui::Grid* lotsGrid() const { return ctl<ui::Grid>("DBG_DetLots"); }
    // Gives access to the panel so that a test can call its focus handler directly instead of
    // moving the focus out of the grid.
    stockops::DetailedStockPanel* panel() const { return card->findChild<stockops::DetailedStockPanel*>(); }
    // The question about a difference comes up during this click, so its answer must be queued
    // before the call.
    void openDetail() {
        card->click(QStringLiteral("Cmd_DetStk"));
        settle();
    }
    // One text per lot: number, quantity, then the two texts and the date of its newest entry. A
    // lot without such details reads "2=4 //".
    QStringList lotRows() const {
        QStringList out;
        for (int r = 1; r <= lotsGrid()->maxRows(); ++r)
            out << QStringLiteral("%1=%2 %3/%4/%5")
                       .arg(lotsGrid()->text(1, r))
                       .arg(lotsGrid()->value(2, r).toDouble())
                       .arg(lotsGrid()->text(3, r), lotsGrid()->text(4, r), lotsGrid()->text(5, r));
        return out;
    }
};

TEST_F(DetailedStock, the_comparison_asks_only_when_the_locations_differ) {
    // The suite options belong to the case because they decide whether locations are compared at
    // all.
    struct Case {
        const char* name;
        suite::SuiteOptions options;
        double available, reserved;
        const char* places;  // nullptr: none
        bool asked;
        double availableAfter;
    };
    // The first two cases compare nothing: one has a single site and location, the other no
    // location rows, which does not count as a total of 0. 10.0004 rounds to 10.000 at three
    // decimals and so equals the 10 of the places. In the last case 3 + 2 = 5 differs from 10, and
    // Yes sets the available stock to 10 - 2 = 8, leaving the reserved 2 alone.
    const Case cases[] = {
        {"single site and location: lots only", {.lots = true}, 10, 0, nullptr, false, 10},
        {"no location row", suite::SuiteOptions::severalSites(2), 10, 0, nullptr, false, 10},
        {"10.0004 against 10 at 3 decimals", suite::SuiteOptions::severalLocations(), 10.0004, 0,
         "('A1', '', 'A', '1', 0, 10)", false, 10.0004},
        {"reserved 2, locations 10", suite::SuiteOptions::severalLocations(), 3, 2, "('A1', '', 'A', '1', 0, 10)",
         true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart(c.options);
        addStock("A1", c.available, c.reserved, {{"TARTI_GestLots", true}});
        if (c.places) addPlaces(QString::fromLatin1(c.places));
        showArticle("A1");
        if (c.asked) script->answer(ui::vbYes);
        openDetail();
        // The whole list is compared, so a question that should not have been asked fails the case
        // too.
        EXPECT_EQ(script->texts(), c.asked ? QStringList{kQuestion} : QStringList{});
        // Where nothing is asked the stored figure stays as it was: 10.0004 is rounded for the
        // comparison only.
        EXPECT_DOUBLE_EQ(available("A1"), c.availableAfter);
        EXPECT_FALSE(card->Ajustement_En_Cours);
        // Looked at only where nothing was asked, since a confirmed adjustment can leave the panel
        // hidden, as the test of the edits below expects.
        if (!c.asked) EXPECT_TRUE(shown("Frm_DetailLoc"));
    }
}

// Another workstation's exit of 5 from the place, still holding its write
// lock when the adjustment is confirmed: the adjustment reads the stock and
// the places after that exit's commit, and keeps it.
TEST_F(DetailedStock, the_adjustment_keeps_an_exit_another_workstation_commits_meanwhile) {
    start(suite::SuiteOptions::severalLocations());
    // The physical stock is 3 + 2 = 5 against 10 in the places, which is what raises the question.
    addStock("A1", 3, 2, {{"TARTI_GestLots", true}});
    addPlaces(QStringLiteral("('A1', '', 'A', '1', 0, 10)"));
    showArticle("A1");
    testsupport::LaterCommit exit;
    // Started before the panel is opened, so that the other writer is already at work when Yes is
    // given. The statements take 5 from both the article and its place and add the exit's movement
    // row, as one exit would.
    ASSERT_TRUE(exit.start(
        shell::DB_Stock.path(), 1500,
        {QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = TARTI_QTEDISP - 5 WHERE TARTI_CODART = 'A1'"),
         QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = TARTI_LOC_QTE - 5 WHERE TARTI_LOC_Codart = 'A1'"),
         QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_MAG1) "
                        "VALUES ('A1', 'S', '2026-05-01 00:00:00', 5, 'A  1  ')")}));
    script->answer(ui::vbYes);
    openDetail();
    // Checked before the figures are read, so they include the other workstation's commit.
    ASSERT_TRUE(exit.finish());
    EXPECT_EQ(script->texts(), QStringList{kQuestion});
    // The places hold 5 after the exit: the physical stock is 5, 2 of it reserved.
    EXPECT_DOUBLE_EQ(available("A1"), 3);
    // An adjustment computed from the places as they were before the exit would have left 10 - 2 =
    // 8 available instead of 3.
    EXPECT_DOUBLE_EQ(reserved("A1"), 2);
}

// Three rounds on one article: the message about unsaved edits is cancelled, then accepted with a
// save that fails, then accepted with a save that succeeds. Only the last may change the stock,
// since the adjustment has to wait for the card's edits to be stored.
TEST_F(DetailedStock, edits_whose_save_fails_adjust_nothing_and_cancel_changes_nothing) {
    start(suite::SuiteOptions::severalLocations());
    // With these columns filled, the label is the one thing the save objects to below, and the
    // last round goes through once a label is typed.
    addStock("A1", 3, 0, {{"TARTI_SOUS_TYPE", QStringLiteral("   ")}, {"TARTI_UNST_LIB", QStringLiteral("U")},
                          {"TARTI_UNACH_LIB", QStringLiteral("U")}, {"TARTI_UNACH_COEF", 1.0}});
    addPlaces(QStringLiteral("('A1', '', 'A', '1', 0, 10)"));
    showArticle("A1");
    // A label emptied: the card's save refuses it.
    box("CTX_TARTI_LIBART")->setText(QString());
    ctl<ui::BoundTextBox>("CTX_TARTI_LIBART")->setDataChanged(true);
    // Yes agrees to the adjustment; Cancel then declines to save the edits, which gives up the
    // adjustment as well.
    script->answer(ui::vbYes).answer(ui::vbCancel);
    openDetail();
    EXPECT_EQ(script->texts(), (QStringList{kQuestion, "Enregistrez ou Annulez d'abord vos modifications."}));
    EXPECT_EQ(available("A1"), 3);
    EXPECT_EQ(stored("A1", "TARTI_LIBART").str(), QStringLiteral("Article"));
    // The script keeps the messages of the whole test, so the next round's are taken from this
    // position on.
    const auto before = script->texts().size();
    // The answers are used in the order the messages come: the question, the offer to save, the
    // refusal of the empty label, and the notice that nothing was saved.
    script->answer(ui::vbYes).answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
    openDetail();
    EXPECT_EQ(script->texts().mid(int(before)),
              (QStringList{kQuestion, "Enregistrez ou Annulez d'abord vos modifications.",
                           "Saisir le libellé de l'article.", "Saisie incorrecte - données non enregistrées"}));
    EXPECT_EQ(available("A1"), 3);
    EXPECT_EQ(stored("A1", "TARTI_LIBART").str(), QStringLiteral("Article"));
    // Edits that the save accepts: saved, then adjusted.
    box("CTX_TARTI_LIBART")->setText(QStringLiteral("Nouveau"));
    ctl<ui::BoundTextBox>("CTX_TARTI_LIBART")->setDataChanged(true);
    script->answer(ui::vbYes).answer(ui::vbOK);
    openDetail();
    EXPECT_EQ(stored("A1", "TARTI_LIBART").str(), QStringLiteral("Nouveau"));
    // The places hold 10 and nothing is reserved, so all 10 become available.
    EXPECT_EQ(available("A1"), 10);
    EXPECT_FALSE(shown("Frm_DetailLoc"));
}

// The details shown for a lot come from its latest entry, while the quantity comes from the lot's
// own row.
TEST_F(DetailedStock, lots_show_their_newest_entry) {
    start(suite::SuiteOptions::lotsOn());
    addStock("L1", 10, 0, {{"TARTI_GestLots", true}});
    // Lot 2 is inserted first, yet the grid is expected to list lot 1 before it.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES "
                                           "('L1', 2, 4), ('L1', 1, 6)"));
    // Lot 1 has two entries, of 2 January and 4 March; lot 2 has only an exit, which must not be
    // shown as an entry although it is the latest movement.
    shell::DB_Stock.execute(
        QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_LOT, TMVTS_QTE, TMVTS_IMP1, "
                       "TMVTS_IMP2) VALUES (?, 'E', ?, 1, 6, 'old', 'x'), (?, 'E', ?, 1, 1, 'new', 'y'), "
                       "(?, 'S', ?, 2, 1, 'exit', 'z')"),
        {QStringLiteral("L1"), QDateTime(QDate(2025, 1, 2), QTime()), QStringLiteral("L1"),
         QDateTime(QDate(2025, 3, 4), QTime()), QStringLiteral("L1"), QDateTime(QDate(2025, 5, 6), QTime())});
    showArticle("L1");
    openDetail();
    // Lot 1 shows the 6 of its row, not the 1 of its newest entry. Lot 2 has no entry, so its
    // three details are blank.
    EXPECT_EQ(lotRows(), (QStringList{"1=6 new/y/04/03/2025", "2=4 //"}));
}

TEST_F(DetailedStock, ticked_places_are_deleted_after_confirmation) {
    start(suite::SuiteOptions::severalSites(2));
    // 10.001 is exactly the sum of the places below (10 + 0.001), so opening the panel raises no
    // question.
    addStock("A1", 10.001, 0, {{"TARTI_Site", QStringLiteral("01")}});
    addPlaces(QStringLiteral("('A1', '01', 'A', '1', 0, 0), ('A1', '01', 'B', '1', 0, 10), "
                             "('A1', '01', 'C', '1', 0, 0), ('A1', '01', 'D', '1', 0, 0.001), ('A1', '02', 'E', '1', 0, 0)"));
    showArticle("A1");
    openDetail();
    EXPECT_TRUE(script->shown().empty());
    ui::Grid& g = *placesGrid();
    ASSERT_EQ(g.maxRows(), 5);
    // 0.001, 10 and the only row of site 02 cannot be ticked.
    EXPECT_EQ((std::vector<bool>{g.isLocked(8, 1), g.isLocked(8, 2), g.isLocked(8, 3), g.isLocked(8, 4),
                                 g.isLocked(8, 5)}),
              (std::vector<bool>{false, true, false, true, true}));
    // The place code is the aisle and the position, each padded with blanks to three characters.
    EXPECT_EQ(g.text(9, 1), QStringLiteral("A  1  "));
    g.setValue(8, 1, true);
    g.setValue(8, 3, true);
    // One click on the close button raises two messages here. The No does not settle the matter:
    // another message follows, and the Yes to it deletes the ticked places.
    script->answer(ui::vbNo).answer(ui::vbYes);
    card->click(QStringLiteral("Cmd_Fermer_DetailLoc"));
    settle();
    EXPECT_EQ(script->texts().size(), 2);
    // The two ticked places are gone and the three others remain, including the empty one of site
    // 02.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI_LOC WHERE TARTI_LOC_Codart = 'A1'")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI_LOC WHERE TARTI_LOC_Allee IN ('A', 'C')")), 0);
    EXPECT_FALSE(shown("Frm_DetailLoc"));
}

TEST_F(DetailedStock, a_ticked_place_that_holds_stock_again_is_kept) {
    start(suite::SuiteOptions::severalSites(2));
    // Stock and places are all 0, so opening asks nothing and both places can be ticked.
    addStock("A1", 0, 0, {{"TARTI_Site", QStringLiteral("01")}});
    addPlaces(QStringLiteral("('A1', '01', 'A', '1', 0, 0), ('A1', '01', 'B', '1', 0, 0)"));
    showArticle("A1");
    openDetail();
    placesGrid()->setValue(8, 1, true);
    placesGrid()->setValue(8, 2, true);
    // Made after the ticking, so the grid still shows 0 for aisle A while the stored row holds 2.
    // The deletion has to look at the stored quantity.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = 2 WHERE TARTI_LOC_Allee = 'A'"));
    script->answer(ui::vbYes).answer(ui::vbOK);
    card->click(QStringLiteral("Cmd_Fermer_DetailLoc"));
    EXPECT_EQ(script->texts().last(), QStringLiteral("L'emplacement (site « 01 », allée « A », poste « 1 », lot 0) vient "
                                                     "d'être modifié ou supprimé par un autre utilisateur : aucun "
                                                     "emplacement n'a été supprimé."));
    // Place B was still empty, but it stays too: one refused place calls off the whole deletion.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI_LOC")), 2);
}

// Another workstation deletes the article's place and gives another article
// one while the question stands: SQLite hands the new row the number of the
// deleted one, which the deletion or the rename must not take for the place.
TEST_F(DetailedStock, a_place_deleted_and_its_row_reused_by_another_workstation_is_refused_and_left_alone) {
    // Both ways of writing to a place go through the same interference, so the refusals differ
    // only in their ending.
    struct Case {
        const char* name;
        bool rename;  // else the deletion of the ticked place
        const char* refusal;
    };
    const Case cases[] = {
        {"the deletion", false, "aucun emplacement n'a été supprimé."},
        {"the rename", true, "aucun changement d'emplacement n'a été enregistré."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart({.sites = 2});
        addStock("A1", 5, 0, {{"TARTI_Site", QStringLiteral("01")}});
        addStock("B1", 0, 0, {{"TARTI_Site", QStringLiteral("01")}});
        // Aisle A is inserted last and so has the highest row number. SQLite normally numbers a
        // new row one above the highest in the table, so once A is deleted the next insertion
        // takes its number. Z holds the article's 5, which keeps the comparison quiet.
        addPlaces(QStringLiteral("('A1', '01', 'Z', '9', 0, 5), ('A1', '01', 'A', '1', 0, 0)"));
        showArticle("A1");
        openDetail();
        ui::Grid& g = *placesGrid();
        ASSERT_EQ(g.maxRows(), 2);
        const QString file = shell::DB_Stock.path();
        auto otherWorkstation = [file] {
            testsupport::otherWorkstationCommits(
                file, {QStringLiteral("DELETE FROM TARTI_LOC WHERE TARTI_LOC_Codart = 'A1' AND TARTI_LOC_Allee = 'A'"),
                       QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, "
                                      "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES ('B1', '01', 'A', '1', 0, 0)")});
        };
        // The other workstation acts while the Yes is being given, that is after the grid was read
        // and before the panel writes. The OK is for the refusal that follows.
        script->answer(ui::vbYes, otherWorkstation).answer(ui::vbOK);
        if (c.rename) {
            g.setText(2, 2, QStringLiteral("K"));
            // Called directly, as if the focus had left the grid: this is where a typed aisle or
            // position is noticed and the question asked.
            panel()->DBG_DetailLOC_LostFocus();
        } else {
            g.setValue(8, 2, true);
            card->click(QStringLiteral("Cmd_Fermer_DetailLoc"));
            settle();
        }
        ASSERT_EQ(script->texts().size(), 2);
        EXPECT_EQ(script->texts().last(),
                  QStringLiteral("L'emplacement (site « 01 », allée « A », poste « 1 », lot 0) vient d'être modifié ou "
                                 "supprimé par un autre utilisateur : ") + QString::fromUtf8(c.refusal));
        // The row of B1 now bears the number the grid remembered for A1's place. A write that
        // trusted the number alone would have deleted it or moved it to aisle K.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI_LOC WHERE TARTI_LOC_Codart = 'B1' AND "
                                       "TARTI_LOC_Allee = 'A' AND TARTI_LOC_Poste = '1'")),
                  1);
        // Only Z is left to A1: its other place was deleted by the other workstation, and nothing
        // brought it back.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI_LOC WHERE TARTI_LOC_Codart = 'A1'")), 1);
    }
}

TEST_F(DetailedStock, renaming_a_place_rewrites_only_that_article_site_and_lot) {
    start(suite::SuiteOptions::severalSites(2));
    addStock("A1", 10, 0, {{"TARTI_Site", QStringLiteral("01")}});
    addStock("B1", 0);
    addPlaces(QStringLiteral("('A1', '01', 'A', '12', 0, 10)"));
    // Aisle "A" and position "12", each padded to three characters, as the movements store the
    // place.
    const QString old = QStringLiteral("A  12 ");
    // The first movement is the one to rewrite. The next three each differ from it in one point:
    // site 02, lot 3 or article B1. The last, of kind "D", has the old code in TMVTS_MAG2 instead
    // of TMVTS_MAG1.
    shell::DB_Stock.execute(
        QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_MAG1, TMVTS_MAG2, TMVTS_Site1, TMVTS_LOT, "
                       "TMVTS_QTE) VALUES ('A1', 'E', ?1, '', '01', 0, 1), ('A1', 'E', ?1, '', '02', 0, 1), "
                       "('A1', 'E', ?1, '', '01', 3, 1), ('B1', 'E', ?1, '', '01', 0, 1), ('A1', 'D', 'Z  1  ', ?1, "
                       "'01', 0, 1)"),
        {old});
    showArticle("A1");
    openDetail();
    ui::Grid& g = *placesGrid();
    // The place holds 10, which does not prevent its aisle from being edited.
    EXPECT_FALSE(g.isLocked(2, 1));
    g.setText(2, 1, QStringLiteral("B"));
    script->answer(ui::vbNo);
    panel()->DBG_DetailLOC_LostFocus();
    // No puts the stored aisle back in the grid, so the new one has to be typed again before the
    // second attempt.
    EXPECT_EQ(g.text(2, 1), QStringLiteral("A"));
    g.setText(2, 1, QStringLiteral("B"));
    script->answer(ui::vbYes);
    panel()->DBG_DetailLOC_LostFocus();
    EXPECT_EQ(script->texts(), (QStringList{"Voulez vous enregistrer les changements d'emplacements ?",
                                            "Voulez vous enregistrer les changements d'emplacements ?"}));
    // Only the movement matching in article, site and lot follows the place to its new code. The
    // three near matches keep the old one, and so does the "D" row in TMVTS_MAG2.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_MAG1 = 'B  12 '")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_MAG1 = ?"), {old}), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_MAG2 = ?"), {old}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI_LOC WHERE TARTI_LOC_Allee = 'B'")), 1);
    // The code column is rebuilt from the new aisle without the panel being opened again.
    EXPECT_EQ(g.text(9, 1), QStringLiteral("B  12 "));
}

// After a rename the grid shows the rows as stored, another workstation's
// changes made while the question was up included. A place with a blank
// aisle and position is not taken for a renamed one, and renaming it
// rewrites the movements written at it (blank or empty code).
TEST_F(DetailedStock, after_a_rename_the_grid_shows_the_rows_as_stored) {
    start(suite::SuiteOptions::severalSites(2));
    addStock("R1", 20, 0, {{"TARTI_Site", QStringLiteral("01")}});
    // The quantities add up to the stock of 20, so no question about a difference gets in the way.
    // The second place has neither aisle nor position.
    addPlaces(QStringLiteral("('R1', '01', 'A', '1', 0, 5), ('R1', '01', '', '', 0, 5), ('R1', '02', 'C', '3', 4, 10)"));
    // A place without aisle and position can appear in a movement as an empty code or as six
    // blanks; the rename has to find both forms.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_MAG1, TMVTS_Site1, "
                                           "TMVTS_LOT, TMVTS_QTE) VALUES ('R1', 'E', '', '01', 0, 1), ('R1', 'E', '      ', '01', 0, 1)"));
    showArticle("R1");
    openDetail();
    ui::Grid& g = *placesGrid();
    ASSERT_EQ(g.maxRows(), 3);
    // What the grid shows for one place, with the lock of its deletion box. The defaulted
    // comparison lets whole grids be compared at once.
    struct Row {
        QString site, allee, poste;
        double qte;
        QString lot, counted, code;
        bool boxLocked;
        bool operator==(const Row&) const = default;
    };
    auto rows = [&g] {
        std::vector<Row> out;
        for (int r = 1; r <= g.maxRows(); ++r)
            out.push_back({g.text(1, r), g.text(2, r), g.text(3, r), g.value(4, r).toDouble(), g.text(5, r),
                           g.text(6, r), g.text(9, r), g.isLocked(8, r)});
        return out;
    };
    // Turns the rows into readable text for the failure messages.
    auto printed = [](const std::vector<Row>& rs) {
        QStringList out;
        for (const Row& r : rs)
            out << QStringLiteral("%1/%2/%3=%4 lot %5 [%6] <%7> %8")
                       .arg(r.site, r.allee, r.poste)
                       .arg(r.qte)
                       .arg(r.lot, r.counted, r.code, r.boxLocked ? QStringLiteral("locked") : QStringLiteral("open"));
        return out.join(QLatin1Char('\n')).toStdString();
    };

    // Leaving the grid unchanged asks nothing, the blank place included.
    panel()->DBG_DetailLOC_LostFocus();
    EXPECT_TRUE(script->texts().isEmpty());

    g.setText(2, 1, QStringLiteral("B"));
    // This gives the blank place an aisle. Its box is ticked as well, to see what becomes of a
    // tick when the grid is read again.
    g.setText(2, 2, QStringLiteral("D"));
    g.setValue(8, 2, true);
    // Runs while the question is being answered. Over its own connection it empties the blank
    // place and dates its inventory, then changes the quantity and position of the place in aisle
    // C, which this user did not touch.
    script->answer(ui::vbYes, [] {
        db::Database other = db::Database::open(shell::DB_Stock.path());
        other.execute(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = 0, TARTI_LOC_DatDernInv = '2026-03-04 "
                                     "00:00:00' WHERE TARTI_LOC_Allee = ''"));
        other.execute(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = 15, TARTI_LOC_Poste = '9' "
                                     "WHERE TARTI_LOC_Allee = 'C'"));
        other.close();
    });
    panel()->DBG_DetailLOC_LostFocus();
    EXPECT_EQ(script->texts(), QStringList{"Voulez vous enregistrer les changements d'emplacements ?"});
    // The user's renames and the other workstation's changes appear together. Row 2 now holds 0,
    // so its box is open; rows 1 and 3 hold stock and stay locked. "D" with an empty position
    // gives a code of "D" and five blanks.
    const std::vector<Row> expected{
        {"01", "B", "1", 5, "0", "", "B  1  ", true},
        {"01", "D", "", 0, "0", "04/03/2026", "D     ", false},
        {"02", "C", "9", 15, "4", "", "C  9  ", true},
    };
    EXPECT_EQ(rows(), expected) << printed(rows());
    // The tick does not survive the reading, so closing the panel later does not delete the place
    // because of it.
    EXPECT_EQ(g.value(8, 2).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI_LOC WHERE TARTI_LOC_Allee = 'B'")), 1);
    // Both the empty code and the six blanks have become the new code.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_MAG1 = 'D     '")), 2);

    // Unchanged again: nothing asked, the grid as it was.
    panel()->DBG_DetailLOC_LostFocus();
    EXPECT_EQ(script->texts().size(), 1);
    EXPECT_EQ(rows(), expected) << printed(rows());

    // Renamed with nothing else changed: the grid a new opening shows, the
    // aisle typed with blanks after it (the same place) shown as stored.
    g.setText(3, 3, QStringLiteral("8"));
    // Blanks after the aisle do not make it another place. The grid shows it without them, which
    // the comparison with a new opening below confirms.
    g.setText(2, 1, QStringLiteral("B  "));
    script->answer(ui::vbYes);
    panel()->DBG_DetailLOC_LostFocus();
    // Kept to be compared with the panel closed and opened again: the grid left by a rename must
    // equal one read from scratch.
    const std::vector<Row> renamed = rows();
    EXPECT_EQ(renamed[2].poste, QStringLiteral("8"));
    EXPECT_EQ(renamed[2].code, QStringLiteral("C  8  "));
    card->click(QStringLiteral("Cmd_Fermer_DetailLoc"));
    settle();
    openDetail();
    EXPECT_EQ(rows(), renamed) << printed(rows());
    // Two questions in all, one for each rename; neither the closing nor the second opening added
    // one.
    EXPECT_EQ(script->texts().size(), 2);
}

TEST_F(DetailedStock, the_lot_box_refuses_a_negative_stock) {
    start(suite::SuiteOptions::lotsOn());
    // -1 must be refused. Z1 marks the limit: a stock of exactly 0 may still go over to lots.
    addStock("N1", -1);
    addStock("Z1", 0);
    for (const char* code : {"N1", "Z1"}) {
        SCOPED_TRACE(code);
        showArticle(code);
        const bool negative = QLatin1String(code) == QLatin1String("N1");
        if (negative) script->answer(ui::vbOK);
        ctl<QCheckBox>("Chk_TARTI_GestLots")->click();
        // After the refusal the box is unticked again, so it does not show a setting that was
        // turned down.
        EXPECT_EQ(ctl<QCheckBox>("Chk_TARTI_GestLots")->isChecked(), !negative);
        if (negative)
            EXPECT_EQ(script->texts().last(), QStringLiteral("Le passage en gestion par lot n'est pas possible pour "
                                                             "un article ayant un stock négatif."));
        // Drops the change the click may have started, so the next article is shown on a card
        // without pending edits.
        card->click(QStringLiteral("Cmd_Annul"));
        settle();
    }
}

TEST_F(DetailedStock, the_lot_box_hands_over_to_an_open_movement_and_enter_moves_on) {
    start(suite::SuiteOptions::lotsOn());
    addStock("A1", 5);
    showArticle("A1");
    auto* lots = ctl<QCheckBox>("Chk_TARTI_GestLots");
    // Enter: the next box, the box as it was.
    enterBox(lots);
    // Makes sure the box really has the focus; otherwise the check after Enter would pass without
    // proving anything.
    ASSERT_EQ(QApplication::focusWidget(), lots);
    typeKeys(lots, QStringLiteral("{ENTER}"));
    EXPECT_NE(QApplication::focusWidget(), lots);
    EXPECT_FALSE(lots->isChecked());
    // Entered while an entry is open on the movement page: the focus goes to its date.
    card->details()->setTab(4);
    settle();
    card->click(QStringLiteral("Cmd_Entree"));
    settle();
    // Without an open movement, the redirection checked below would have no reason to take place.
    ASSERT_TRUE(card->Mvt_En_Cours);
    typeKeys(box("CTX2_TMVTS_QTE"), QString());
    // The event is sent straight to the box, so its focus handling runs without the focus really
    // moving there. The focus can then reach the date box only if that handling puts it there.
    QFocusEvent got(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(lots, &got);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), box("CTX2_TMVTS_DATE"));
    // Closes the entry opened above, so the test ends without a movement in progress.
    card->click(QStringLiteral("Cmd_MvtsAnnuler"));
    settle();
    EXPECT_TRUE(script->shown().empty());
}

// Each action runs twice on the same card and database, first with the database refusing and then
// with it restored. The first turn must leave the tables as they were and the second must succeed,
// which shows that the failure left nothing behind that blocks the panel.
TEST_F(DetailedStock, a_database_error_writes_nothing_speaks_after_the_rollback_and_leaves_the_panel_usable) {
    struct Case {
        const char* name;
        const char* breaking;  // the statement that makes the write fail
        const char* mending;   // the statement that puts things right again
        const char* message;   // the start of the message shown
    };
    // The triggers abort with a text of their own that the message must contain. The deletion's
    // trigger lets aisle B go and refuses C, so a row already deleted has to come back. For the
    // lots, the table is renamed so that reading it fails. An empty message start matches any
    // text, leaving only the contents to check.
    const Case cases[] = {
        {"the adjustment", "CREATE TRIGGER t BEFORE UPDATE ON TARTI BEGIN SELECT RAISE(ABORT, 'refusé'); END",
         "DROP TRIGGER t", "Détail stock: (3) "},
        {"the renaming, its second write",
         "CREATE TRIGGER t BEFORE UPDATE ON TARTI_LOC BEGIN SELECT RAISE(ABORT, 'refusé'); END", "DROP TRIGGER t",
         ""},
        {"the deletion, its second row",
         "CREATE TRIGGER t BEFORE DELETE ON TARTI_LOC WHEN OLD.TARTI_LOC_Allee = 'C' "
         "BEGIN SELECT RAISE(ABORT, 'refusé'); END",
         "DROP TRIGGER t", ""},
        {"the lots, their table missing", "ALTER TABLE TARTIS RENAME TO TARTIS_OLD",
         "ALTER TABLE TARTIS_OLD RENAME TO TARTIS", "Détail stock: (0) "},
    };
    const QString old = QStringLiteral("A  1  ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart({.lots = true, .sites = 2});
        // 8 available against 10 in the places, so the question about the difference comes up
        // whenever the panel manages to compare them.
        addStock("A1", 8, 0, {{"TARTI_Site", QStringLiteral("01")}, {"TARTI_GestLots", true}});
        addPlaces(QStringLiteral("('A1', '01', 'A', '1', 0, 10), ('A1', '01', 'B', '1', 0, 0), "
                                 "('A1', '01', 'C', '1', 0, 0)"));
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES "
                                               "('A1', 0, 10)"));
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_MAG1, TMVTS_Site1, "
                                               "TMVTS_LOT, TMVTS_QTE) VALUES ('A1', 'E', ?, '01', 0, 10)"),
                                {old});
        showArticle("A1");
        const QString name = QString::fromLatin1(c.name);
        // A picture of what the actions write: available stock, places with their quantities, and
        // the movements' place codes. One text per table makes a partial write show up as a
        // difference.
        auto tables = [] {
            QStringList out;
            for (const char* sql : {"SELECT group_concat(TARTI_QTEDISP) FROM TARTI",
                                    "SELECT group_concat(TARTI_LOC_Allee || '=' || TARTI_LOC_QTE) FROM TARTI_LOC",
                                    "SELECT group_concat(TMVTS_MAG1) FROM TMVTS"})
                out << shell::DB_Stock.scalar(QString::fromLatin1(sql)).str();
            return out;
        };
        // Each path once with the database refusing, once as it should be.
        for (const bool broken : {true, false}) {
            SCOPED_TRACE(broken);
            if (broken) shell::DB_Stock.execute(QString::fromUtf8(c.breaking));
            const QStringList before = tables();
            const auto shownBefore = script->texts().size();
            // Runs while the message is on screen. Level 0 means that no transaction is open: one
            // still open could keep other workstations from writing until the user answered. The
            // tables must be back to their former state by then.
            auto failed = [&] {
                EXPECT_EQ(db::workspace().level(), 0);  // spoken after the rollback
                EXPECT_EQ(tables(), before);
            };
            if (name.startsWith(QLatin1String("the adjustment"))) {
                script->answer(ui::vbYes);
                if (broken) script->answer(ui::vbOK, failed);
                openDetail();
            } else if (name.startsWith(QLatin1String("the lots"))) {
                // With the table renamed, the error is the only message. Once it is restored, the
                // usual question comes instead and No leaves the stock alone. The check runs in
                // both turns, since neither may write anything.
                script->answer(broken ? ui::vbOK : ui::vbNo, failed);  // the message, or No to the question
                openDetail();
            } else {
                // Declining keeps the stock at 8 and lets the panel open with its places, which
                // the rename and the deletion need.
                script->answer(ui::vbNo);  // the question of the comparison
                openDetail();
                ui::Grid& g = *placesGrid();
                ASSERT_EQ(g.maxRows(), 3);
                if (name.startsWith(QLatin1String("the renaming"))) {
                    g.setText(2, 1, QStringLiteral("Z"));
                    script->answer(ui::vbYes);
                    if (broken) script->answer(ui::vbOK, failed);
                    panel()->DBG_DetailLOC_LostFocus();
                    // A refused rename puts the stored aisle back, so the grid does not show a
                    // place that does not exist.
                    EXPECT_EQ(g.text(2, 1), broken ? QStringLiteral("A") : QStringLiteral("Z"));
                } else {
                    // Aisles B and C, the two empty places; A holds 10 and is left alone.
                    g.setValue(8, 2, true);
                    g.setValue(8, 3, true);
                    script->answer(ui::vbYes);
                    if (broken) script->answer(ui::vbOK, failed);
                    card->click(QStringLiteral("Cmd_Fermer_DetailLoc"));
                    settle();
                }
            }
            const QStringList said = script->texts().mid(int(shownBefore));
            if (broken) {
                // An ASSERT, because said.last() needs at least one message.
                ASSERT_FALSE(said.isEmpty());
                EXPECT_TRUE(said.last().startsWith(QString::fromUtf8(c.message))) << said.last().toStdString();
                // The database's own explanation has to reach the user: the trigger's text, or the
                // name of the table that could not be read.
                EXPECT_TRUE(said.last().contains(QStringLiteral("refusé")) ||
                            said.last().contains(QStringLiteral("TARTIS")))
                    << said.last().toStdString();
                EXPECT_EQ(tables(), before);
                // The flag must be lowered on the failing path too, not only after a successful
                // adjustment.
                EXPECT_FALSE(card->Ajustement_En_Cours);
                // Only the database is restored. The card is neither rebuilt nor reloaded, so the
                // second turn starts from whatever the failure left.
                shell::DB_Stock.execute(QString::fromUtf8(c.mending));
            } else if (name.startsWith(QLatin1String("the lots"))) {
                // Lot 0 does have an entry, but it was inserted without texts or date, so its
                // details are blank.
                EXPECT_EQ(lotRows(), QStringList{"0=10 //"});
                EXPECT_TRUE(shown("Frm_DetailLoc"));
            } else {
                // The same action now goes through; the adjustment, for example, takes the
                // available stock from 8 to 10.
                EXPECT_NE(tables(), before);
            }
        }
    }
}
