// The card's transfer between places: the questions asked first on the rows
// as read, then every origin, destination, "D" row and deletion as one whole;
// another workstation moving from the same place meanwhile.

#include "PanelsFixture.h"

#include "platform/db/Workspace.h"
#include "platform/ui/Grid.h"
#include "stockops/TransferPanel.h"

#include <QComboBox>
#include <QProcess>

using namespace panelstest;

namespace {

// The article's location rows as "site/aisle/position/lot=quantity", sorted.
QStringList places(const char* code) {
    // COALESCE makes a NULL site and an empty one read the same, so a row without a site starts
    // with "/".
    QStringList out;
    for (const auto& r : shell::DB_Stock.rows(
             QStringLiteral("SELECT COALESCE(TARTI_LOC_Site, ''), TARTI_LOC_Allee, TARTI_LOC_Poste, TARTI_LOC_lot, "
                            "TARTI_LOC_QTE FROM TARTI_LOC WHERE TARTI_LOC_Codart = ?"),
             {QString::fromLatin1(code)}))
        out << QStringLiteral("%1/%2/%3/%4=%5")
                   .arg(r[0].str(), r[1].str(), r[2].str())
                   .arg(r[3].toInt64())
                   .arg(r[4].toDouble());
    // The query has no ORDER BY; sorting gives the tests a fixed sequence to compare with.
    out.sort();
    return out;
}

// The "D" rows as "qty site1:mag1>site2:mag2 lot pu".
QStringList dRows() {
    // Ordered by TMVTS_NUM, so the list follows the numbering of the movements. A place is the
    // aisle padded to three characters, then the position padded to three: aisle A, position 1
    // reads "A  1  ", trailing blanks included.
    QStringList out;
    for (const auto& r : shell::DB_Stock.rows(QStringLiteral(
             "SELECT TMVTS_QTE, TMVTS_site1, TMVTS_MAG1, TMVTS_Site2, TMVTS_MAG2, TMVTS_LOT, TMVTS_PU, TMVTS_DATE, "
             "TMVTS_CODART FROM TMVTS WHERE TMVTS_CODMVT = 'D' ORDER BY TMVTS_NUM"))) {
        // Checked here so that each test that lists "D" rows also checks their date, today at
        // midnight. It has to be an EXPECT: gtest's ASSERT returns without a value and does not
        // compile in a function that returns a list.
        EXPECT_EQ(r[7].toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
        out << QStringLiteral("%1 %2:%3>%4:%5 %6 %7")
                   .arg(r[0].toDouble())
                   .arg(r[1].str(), r[2].str(), r[3].str(), r[4].str())
                   .arg(r[5].toInt64())
                   .arg(r[6].toDouble());
    }
    return out;
}

}  // namespace

// The tests act through the card's controls, then compare the grid, the location rows and the "D"
// rows. Answers to message boxes must be queued on the script before the call that raises them,
// because the click runs through the whole transfer.
class Transfer : public PanelsTest {
protected:
    ui::Grid* list() const { return ctl<ui::Grid>("DBG_Depl_Orig"); }

    void openTransfer() {
        card->click(QStringLiteral("Cmd_Deplacement"));
        settle();
    }
    // Quantities to move by line (nothing typed for a missing one), then the destination and OK.
    void move(const std::vector<std::optional<double>>& quantities, const char* site, const char* aisle,
              const char* position) {
        for (int row = 1; row <= static_cast<int>(quantities.size()); ++row)
            if (quantities[row - 1]) list()->setValue(6, row, *quantities[row - 1]);
        auto* sites = ctl<QComboBox>("DBC_SiteCible");
        // findData() searches by the site's code, not by the label shown. Without a match it gives
        // -1, which leaves the combo box with nothing selected.
        sites->setCurrentIndex(sites->findData(QString::fromLatin1(site)));
        box("CTX_AlleeCible")->setText(QString::fromLatin1(aisle));
        box("CTX_PosteCible")->setText(QString::fromLatin1(position));
        card->click(QStringLiteral("Cmd_Depl_OK"));
        settle();
    }
    // Same format as places(), so the grid can be compared with the table, but in the grid's own
    // order: the order that the quantities given to move() follow.
    QStringList lines() const {
        QStringList out;
        for (int row = 1; row <= list()->maxRows(); ++row)
            out << QStringLiteral("%1/%2/%3/%4=%5")
                       .arg(list()->text(1, row), list()->text(2, row), list()->text(3, row), list()->text(4, row))
                       .arg(list()->value(5, row).toDouble());
        return out;
    }
};

TEST_F(Transfer, lines_that_move_nothing_write_nothing_and_the_list_is_rebuilt) {
    start(suite::SuiteOptions::severalLocations());
    addStock("A1", 10);
    addPlaces(QStringLiteral("('A1', '', 'A', '1', 0, 6), ('A1', '', 'B', '2', 0, 4)"));
    showArticle("A1");
    openTransfer();
    ASSERT_TRUE(shown("Frm_Deplacement"));
    // Column 1 holds the site, which is hidden along with the destination site when the suite is
    // not multi-site.
    EXPECT_TRUE(list()->colHidden(1));
    EXPECT_FALSE(shown("DBC_SiteCible"));
    EXPECT_EQ(lines(), (QStringList{"/A/1/0=6", "/B/2/0=4"}));
    // empty, 0, and a line already at the destination
    move({std::nullopt, 3}, "", "B", "2");
    move({0}, "", "B", "2");
    EXPECT_TRUE(script->shown().empty());
    EXPECT_EQ(places("A1"), (QStringList{"/A/1/0=6", "/B/2/0=4"}));
    EXPECT_TRUE(dRows().isEmpty());
    // The rebuilt list must still show both places with the quantities held, whatever was typed in
    // column 6.
    EXPECT_EQ(lines(), (QStringList{"/A/1/0=6", "/B/2/0=4"}));
}

TEST_F(Transfer, a_row_emptied_outside_multi_site_is_offered_for_deletion) {
    for (const int answer : {ui::vbYes, ui::vbNo}) {
        SCOPED_TRACE(answer);
        // Each answer gets a fresh suite; otherwise the second pass would start from the places
        // left by the first.
        restart(suite::SuiteOptions::severalLocations());
        addStock("A1", 10, 0, {{"TARTI_PMP", 1234.567}});
        addPlaces(QStringLiteral("('A1', '', 'A', '1', 0, 6), ('A1', '', 'B', '2', 0, 4)"));
        showArticle("A1");
        openTransfer();
        script->answer(answer);
        move({6}, "", "B", "2");
        EXPECT_EQ(script->texts(), QStringList{"Supprimer l'emplacement d'origine?"});
        // Moving 6 of 6 brings A/1 to 0 and B/2 to 4 + 6 = 10. The answer decides just whether the
        // empty row stays; the quantity is moved in both cases.
        EXPECT_EQ(places("A1"), answer == ui::vbYes ? QStringList{"/B/2/0=10"}
                                                    : (QStringList{"/A/1/0=0", "/B/2/0=10"}));
        // Single site: no site on the "D" row; the cost as shown, 2 decimals.
        EXPECT_EQ(dRows(), QStringList{"6 :A  1  >:B  2   0 1234.57"});
        EXPECT_TRUE(shown("Frm_Deplacement"));
        // The destination typed stays in place after a transfer, so a further one to the same
        // place needs new quantities alone.
        EXPECT_EQ(box("CTX_AlleeCible")->text(), QStringLiteral("B"));
        EXPECT_EQ(lines().size(), answer == ui::vbYes ? 1 : 2);
    }
}

// The rule keeps at least one row for a site that had a single one: emptying it raises no
// question, and the row remains with 0.
TEST_F(Transfer, in_multi_site_only_a_row_with_another_line_of_its_site_is_offered) {
    start(suite::SuiteOptions::severalSites(3));
    addStock("A1", 20, 0, {{"TARTI_Site", QStringLiteral("01")}});
    addPlaces(QStringLiteral("('A1', '01', 'A', '1', 0, 5), ('A1', '02', 'A', '1', 0, 4), "
                             "('A1', '02', 'B', '1', 0, 3), ('A1', '03', 'C', '1', 0, 8)"));
    showArticle("A1");
    openTransfer();
    EXPECT_FALSE(list()->colHidden(1));
    EXPECT_TRUE(shown("DBC_SiteCible"));
    // Site 01's only row: kept with 0, no question; both rows of site 02: asked, both deleted;
    // the line already at the destination moves nothing.
    script->answer(ui::vbYes).answer(ui::vbYes);
    move({5, 4, 3, 9}, "03", "C", "1");
    EXPECT_EQ(script->texts(), (QStringList{"Supprimer l'emplacement d'origine?", "Supprimer l'emplacement d'origine?"}));
    // Both rows of site 02 go, although deleting the first leaves the second alone: the test is
    // made on the rows as read, not on what remains after each deletion.
    EXPECT_EQ(places("A1"), (QStringList{"01/A/1/0=0", "03/C/1/0=20"}));
    EXPECT_EQ(dRows().size(), 3);
    EXPECT_EQ(dRows().first(), QStringLiteral("5 01:A  1  >03:C  1   0 2.5"));
}

// Moving more than is held is accepted without a message: 6 - 8.25 = -2.25 and 4 + 8.25 = 12.25.
// No deletion is offered either, since the origin does not end at 0.
TEST_F(Transfer, more_than_held_leaves_the_origin_negative) {
    start(suite::SuiteOptions::severalLocations());
    addStock("A1", 10);
    addPlaces(QStringLiteral("('A1', '', 'A', '1', 0, 6), ('A1', '', 'B', '2', 0, 4)"));
    showArticle("A1");
    openTransfer();
    move({8.25}, "", "B", "2");
    EXPECT_TRUE(script->shown().empty());
    EXPECT_EQ(places("A1"), (QStringList{"/A/1/0=-2.25", "/B/2/0=12.25"}));
}

TEST_F(Transfer, a_new_place_is_refused_without_several_locations_and_created_with_them) {
    // Several sites without several locations: a destination that has no row yet is refused
    // outright, with no offer to create it.
    start(suite::SuiteOptions::severalSites(2));
    addStock("A1", 10, 0, {{"TARTI_Site", QStringLiteral("01")}});
    addPlaces(QStringLiteral("('A1', '01', 'A', '1', 0, 6)"));
    showArticle("A1");
    openTransfer();
    script->answer(ui::vbOK);
    move({2}, "02", "A", "1");
    EXPECT_EQ(script->texts(), QStringList{"Emplacement inconnu"});
    EXPECT_EQ(places("A1"), QStringList{"01/A/1/0=6"});
    EXPECT_TRUE(dRows().isEmpty());

    // Several locations, with lots: two lots at one place, the second line adds to the row the first made.
    restart({.lots = true, .multiLocation = true});
    addStock("L1", 10, 0, {{"TARTI_GestLots", true}});
    addPlaces(QStringLiteral("('L1', '', 'A', '1', 1, 3), ('L1', '', 'A', '1', 2, 4), ('L1', '', 'B', '1', 1, 3), "
                             "('L1', '', 'Z', '9', 2, 1)"));
    showArticle("L1");
    openTransfer();
    // No to the creation, then OK to the notice that the transfer is abandoned. Nothing may be
    // written at this point, as the empty "D" list shows.
    script->answer(ui::vbNo).answer(ui::vbOK);
    move({1, 1}, "", "N", "1");
    EXPECT_EQ(script->texts(), (QStringList{"L'emplacement de destination n'existe pas, souhaitez-vous le créer?",
                                            "Déplacement abandonné"}));
    EXPECT_TRUE(dRows().isEmpty());
    // A single Yes covers the three lines: the question is about the place, not about each lot or
    // each row to be made.
    script->answer(ui::vbYes);
    move({1, 1, 2}, "", "N", "1");
    // The lot is part of the place's key, so N/1 gets two rows: lot 1 with 1 + 2 = 3 from A/1 and
    // B/1, lot 2 with 1. Z/9 was not typed in and keeps its 1.
    EXPECT_EQ(places("L1"), (QStringList{"/A/1/1=2", "/A/1/2=3", "/B/1/1=1", "/N/1/1=3", "/N/1/2=1", "/Z/9/2=1"}));
    EXPECT_EQ(dRows().size(), 3);
}

TEST_F(Transfer, without_location_rows_the_default_place_is_proposed_and_made_the_origin) {
    start(suite::SuiteOptions::severalLocations());
    addStock("A1", 7, 3, {{"TARTI_ALLEE", QStringLiteral("D")}, {"TARTI_POSTE", QStringLiteral("4")}});
    // A2 has neither location rows nor a default aisle and position, so there is no origin to
    // propose and the panel stays closed.
    addStock("A2", 7);
    showArticle("A2");
    script->answer(ui::vbOK);
    openTransfer();
    EXPECT_EQ(script->texts(), QStringList{"la localisation principale (Alléé/poste) n'est pas informée"});
    EXPECT_FALSE(shown("Frm_Deplacement"));

    showArticle("A1");
    openTransfer();
    // The proposed line holds 10, the sum of the 7 and 3 given to addStock(), and no location row
    // exists for it yet.
    EXPECT_EQ(lines(), QStringList{"/D/4/0=10"});
    script->answer(ui::vbYes);
    move({4}, "", "E", "5");
    // The transfer makes the origin's row as well as the destination's: 10 - 4 = 6 stays at D/4.
    // Without that row the remainder would have no place.
    EXPECT_EQ(places("A1"), (QStringList{"/D/4/0=6", "/E/5/0=4"}));
    // A second validation to the same place, now in the list.
    move({1, std::nullopt}, "", "E", "5");
    // No answer is queued for this move: E/5 now exists, so the creation question must not come
    // back.
    EXPECT_EQ(places("A1"), (QStringList{"/D/4/0=5", "/E/5/0=5"}));
    EXPECT_EQ(dRows(), (QStringList{"4 :D  4  >:E  5   0 2.5", "1 :D  4  >:E  5   0 2.5"}));
    EXPECT_EQ(lines(), (QStringList{"/D/4/0=5", "/E/5/0=5"}));
}

TEST_F(Transfer, lots_of_the_default_place_and_lots_not_found) {
    start({.lots = true, .multiLocation = true});
    // The default place has an aisle and no position; the aisle alone is enough for the lots to be
    // proposed there.
    addStock("L1", 10, 0, {{"TARTI_GestLots", true}, {"TARTI_ALLEE", QStringLiteral("D")}});
    addStock("L2", 10, 0, {{"TARTI_GestLots", true}, {"TARTI_ALLEE", QStringLiteral("D")}});
    // L1's lots come from TARTIS, one proposed line for each. L2 gets none, which is what leads to
    // its "Lots introuvables" message.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES "
                                           "('L1', 1, 6), ('L1', 2, 4)"));
    showArticle("L2");
    script->answer(ui::vbOK);
    openTransfer();
    EXPECT_EQ(script->texts(), QStringList{"Lots introuvables"});
    EXPECT_FALSE(shown("Frm_Deplacement"));
    showArticle("L1");
    openTransfer();
    EXPECT_EQ(lines(), (QStringList{"/D//1=6", "/D//2=4"}));
    script->answer(ui::vbYes);
    move({2}, "", "E", "");
    // lot 2, of which nothing moved, gets no row
    EXPECT_EQ(places("L1"), (QStringList{"/D//1=4", "/E//1=2"}));
}

TEST_F(Transfer, the_checks_refuse_with_their_message) {
    start(suite::SuiteOptions::severalSites(2));
    addStock("A1", 10, 0, {{"TARTI_Site", QStringLiteral("01")}});
    // A2 has a location row but no default site, and in multi-site that is enough to keep the
    // panel from opening.
    addStock("A2", 10);
    addPlaces(QStringLiteral("('A1', '01', 'A', '1', 0, 6), ('A2', '01', 'A', '1', 0, 6)"));
    showArticle("A2");
    script->answer(ui::vbOK);
    openTransfer();
    EXPECT_EQ(script->texts().last(), QStringLiteral("En multi sites, le site par défaut doit être informé"));
    showArticle("A1");
    openTransfer();
    // One answer for each refusal below: first no destination at all, then an aisle and position
    // without a site.
    script->answer(ui::vbOK).answer(ui::vbOK);
    move({2}, "", "", "");
    move({2}, "", "A", "2");
    // mid(1) skips the message already checked for A2.
    EXPECT_EQ(script->texts().mid(1), (QStringList{"Saisir une destination", "Site de destination obligatoire"}));
    // Typed quantities count as unsaved edits until the panel is closed.
    list()->setChangeMade(true);
    script->answer(ui::vbOK);
    // The click is refused while the grid is marked as changed, even though the panel is already
    // open.
    openTransfer();
    EXPECT_EQ(script->texts().last(), QStringLiteral("Enregistrez ou annulez votre saisie"));
    // Closing drops the pending quantities and the change mark; otherwise the next opening would
    // be refused like the one above.
    card->click(QStringLiteral("Cmd_Fermer_Depl"));
    EXPECT_FALSE(shown("Frm_Deplacement"));
    EXPECT_TRUE(box("CTX_AlleeCible")->text().isEmpty());
    openTransfer();
    EXPECT_TRUE(shown("Frm_Deplacement"));
    EXPECT_TRUE(dRows().isEmpty());
    EXPECT_EQ(places("A1"), QStringList{"01/A/1/0=6"});
    // Another article shown closes the panel.
    showArticle("A2");
    EXPECT_FALSE(shown("Frm_Deplacement"));
}

TEST_F(Transfer, a_failure_on_the_third_line_writes_nothing) {
    start(suite::SuiteOptions::severalLocations());
    addStock("A1", 10);
    addPlaces(QStringLiteral("('A1', '', 'A', '1', 0, 3), ('A1', '', 'B', '1', 0, 3), ('A1', '', 'C', '1', 0, 4), "
                             "('A1', '', 'Z', '1', 0, 0)"));
    // Matches the third line by its origin, aisle and position padded to three characters each.
    // RAISE(ABORT) undoes the failing statement but leaves the transaction open, so the first two
    // lines disappear only if the transfer rolls back as a whole.
    shell::DB_Stock.execute(QStringLiteral(
        "CREATE TRIGGER refuse_third BEFORE INSERT ON TMVTS WHEN NEW.TMVTS_MAG1 = 'C  1  ' "
        "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
    showArticle("A1");
    openTransfer();
    // Three deletion questions, one for each origin brought to 0, then the error box. Z/1 has a
    // row, with 0, so no creation question comes.
    script->answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
    move({3, 3, 4}, "", "Z", "1");
    ASSERT_EQ(script->texts().size(), 4);
    EXPECT_TRUE(script->texts().last().contains(QStringLiteral("refused by the test")));
    // The places are exactly as at the start: neither the quantities of the first two lines nor
    // the deletions already confirmed may remain.
    EXPECT_EQ(places("A1"), (QStringList{"/A/1/0=3", "/B/1/0=3", "/C/1/0=4", "/Z/1/0=0"}));
    EXPECT_TRUE(dRows().isEmpty());
}

// ---- Two workstations ---------------------------------------------------------------------------

TEST_F(Transfer, another_workstation_moving_from_the_same_place_meanwhile_loses_and_doubles_nothing) {
    start(suite::SuiteOptions::severalLocations());
    addStock("A1", 1000);
    addPlaces(QStringLiteral("('A1', '', 'A', '1', 0, 1000)"));
    showArticle("A1");
    openTransfer();
    constexpr int kEach = 40;
    QProcess peer;
    // The other workstation is a separate process on the same database file, started before the
    // loop so that both take from A/1 at the same time.
    peer.start(QStringLiteral(PLACE_TRANSFER_PEER),
               {shell::DB_Stock.path(), QStringLiteral("2"), QString::number(kEach), QStringLiteral("moves")});
    ASSERT_TRUE(peer.waitForStarted());
    script->answer(ui::vbYes);  // the place B/1 is made by the first transfer
    for (int i = 0; i < kEach; ++i) {
        ASSERT_EQ(list()->text(2, 1), QStringLiteral("A"));
        move({1}, "", "B", "1");
    }
    // waitForFinished() returns false for a process that has already ended, so the state is tested
    // first.
    if (peer.state() != QProcess::NotRunning) ASSERT_TRUE(peer.waitForFinished(120000));
    EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit) << peer.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromLocal8Bit(peer.readAllStandardOutput()).trimmed(), QStringLiteral("%1 0").arg(kEach));
    EXPECT_EQ(script->texts(), QStringList{"L'emplacement de destination n'existe pas, souhaitez-vous le créer?"});
    // 1000 - 40 - 40 = 920 stays at A/1. A transfer that wrote back a quantity computed from an
    // earlier read would lose some of the other's moves and end above 920.
    EXPECT_EQ(places("A1"), (QStringList{"/A/1/0=920", "/B/1/0=40", "/P/2/0=40"}));
    EXPECT_EQ(dRows().size(), 2 * kEach);
    EXPECT_EQ(available("A1"), 1000);  // a transfer leaves the article's stock alone
}

TEST_F(Transfer, an_origin_deleted_by_another_workstation_is_a_conflict_that_writes_nothing) {
    start(suite::SuiteOptions::severalLocations());
    addStock("A1", 20);
    addPlaces(QStringLiteral("('A1', '', 'A', '1', 0, 10), ('A1', '', 'B', '1', 0, 5), ('A1', '', 'C', '1', 0, 5)"));
    const QString conflict = QStringLiteral("L'emplacement d'origine (allée « A », poste « 1 », lot 0) vient d'être "
                                            "supprimé par un autre utilisateur : aucun déplacement n'a été enregistré.");
    showArticle("A1");
    openTransfer();
    // Before the validation: the other workstation empties A/1 into its own place and deletes it.
    QProcess peer;
    // Runs to its end after the panel was opened, so the list on screen still shows A/1 although
    // its row is gone.
    peer.start(QStringLiteral(PLACE_TRANSFER_PEER),
               {shell::DB_Stock.path(), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("empty")});
    ASSERT_TRUE(peer.waitForFinished(120000));
    ASSERT_EQ(QString::fromLocal8Bit(peer.readAllStandardOutput()).trimmed(), QStringLiteral("1 0"))
        << peer.readAllStandardError().toStdString();
    script->answer(ui::vbOK);
    move({4, 1}, "", "C", "1");
    EXPECT_EQ(script->texts(), QStringList{conflict});
    EXPECT_EQ(places("A1"), (QStringList{"/B/1/0=5", "/C/1/0=5", "/P/3/0=10"}));
    EXPECT_EQ(dRows().size(), 1);  // the other workstation's
    EXPECT_EQ(lines(), (QStringList{"/B/1/0=5", "/C/1/0=5", "/P/3/0=10"}));  // the rows as they are now

    // While the deletion question is up: the place B/1 goes, and the first line's write is undone.
    script->answer(ui::vbYes, [] {
        // A second connection plays the other user. SQLite admits one writer at a time, so this
        // delete can pass only if the transfer holds no write lock while its question is up.
        db::Database other = db::Database::open(shell::DB_Stock.path());
        other.execute(QStringLiteral("DELETE FROM TARTI_LOC WHERE TARTI_LOC_Allee = 'P'"));
        other.close();
    });
    // Level 0 means that the transaction is over before the message appears; otherwise the lock
    // would last until the user closed the box.
    script->answer(ui::vbOK, [] { EXPECT_EQ(db::workspace().level(), 0); });
    move({5, std::nullopt, 2}, "", "C", "1");
    const QString gone = QStringLiteral("L'emplacement d'origine (allée « P », poste « 3 », lot 0) vient d'être "
                                        "supprimé par un autre utilisateur : aucun déplacement n'a été enregistré.");
    EXPECT_EQ(script->texts().mid(1), (QStringList{"Supprimer l'emplacement d'origine?", gone}));
    // B/1 is back at 5 and still there, although its deletion had been confirmed before the
    // conflict on P/3 was found.
    EXPECT_EQ(places("A1"), (QStringList{"/B/1/0=5", "/C/1/0=5"}));
    EXPECT_EQ(dRows().size(), 1);
    // The panel goes on: a transfer on the rows as they are now is written.
    move({2}, "", "C", "1");
    // 5 - 2 = 3 and 5 + 2 = 7: the conflict left no half-open transaction or stale list behind to
    // disturb the next transfer.
    EXPECT_EQ(places("A1"), (QStringList{"/B/1/0=3", "/C/1/0=7"}));
    EXPECT_EQ(dRows().size(), 2);
}
