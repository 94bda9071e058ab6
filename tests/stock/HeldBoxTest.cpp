// The engine's refusals and errors are shown once its transaction is over:
// while their box is up, another workstation writes.
#include "ExitFixture.h"
#include "OtherConnection.h"

// Drives entries and exits into each message they can show here, and has a second connection write
// to the same database while the box is open. The script answers a box through a callback that
// runs this write and keeps its result code, so a transaction still open at that moment shows up
// as a result other than SQLITE_OK. Each case also checks the return value, the start of each
// message and, where nothing should be written, a dump of the database.
TEST_F(ExitTest, another_workstation_writes_while_an_entry_or_exit_shows_its_message) {
    open(suite::SuiteOptions{.lots = true});
    // The callback runs inside the engine's own call, so a lock held there could not be released
    // while the other connection waits. Short timeouts turn that situation into a failed write
    // instead of a long wait.
    shell::DB_Stock.setBusyTimeout(100);
    OtherConnection other(suite->pathOf(suite::DatabaseKind::Product), 300);
    addArticle({"A0", 0, 0, 1, false, true});
    addLot("A0", 1, 0);
    addArticle({"N1", 5, 0, 1});
    addArticle({"L1", 5, 0, 1, false, true});
    addLot("L1", 1, 5);
    addArticle({"L2", 0, 0, 1, false, true});
    addLot("L2", 0, 0);
    addArticle({"L3", 0, 0, 1, true, true});
    addLot("L3", 32001, 0);  // no lot below the last number: Dernier_Lot finds none
    addArticle({"L4", 5, 0, 1, false, true});
    addLot("L4", 1, 5);
    addExitRow("L4", -1, 2, 1, "R", "");  // the exits of lot 2 with R add up to -1
    // Brings the exits with R to 4 - 1 = 3, enough for the return of 2, so the negative lot 2 is
    // what stops it.
    addExitRow("L4", 4, 1, 1, "R", "");
    addArticle({"Z9", 0, 0, 1});
    // Z9 takes part in none of the operations, so this write cannot change their outcome.
    const std::string otherWrite = "UPDATE TARTI SET TARTI_QTERES = TARTI_QTERES + 1 WHERE TARTI_CODART = 'Z9'";
    const QString tooLong(31, QLatin1Char('X'));  // longer than a movement reference

    struct Case {
        const char* what;
        std::function<bool()> operation;
        bool result;
        QStringList boxes;  // each box's start
        bool unchanged;     // nothing written
    };
    // A failure need not undo the operation. When removing empty lots fails, the entry stands and
    // returns true. L3 without a usable last lot makes an entry fail with two boxes, while a
    // return shows one and succeeds.
    const Case cases[] = {
        {"entry without lots refused", [&] { return post("N1", {-20, 1}); }, false,
         {"Stock physique négatif non autorisé pour l'article N1"}, true},
        {"lot entry refused", [&] { return post("L1", {-20, 1}); }, false,
         {"Stock physique négatif non autorisé pour l'article L1"}, true},
        {"entry without lots failing", [&] { return post("N1", {1, 1, tooLong}); }, false,
         {"ST_IN0_SIMPLE, Err. n° 3163 lors de l'enregistrement du mouvement"}, true},
        {"movement row of a lot entry failing", [&] { return post("L1", {1, 1, tooLong}); }, false,
         {"CREA_MVT, Err. n° 3163 lors de la création du mouvement"}, true},
        {"last lot not found by an entry", [&] { return post("L3", {1, 1}); }, false,
         {"ERREUR INTERNE : L'article L3 n'a pas de lot", "Erreur interne dans l'affectation des n° de lot"}, true},
        {"empty lots not removed by an entry",
         [&] {
             // The trigger lives just for this call; left in place, it would block lot deletions
             // in the cases that follow.
             dbs.execute("CREATE TRIGGER keep_lots BEFORE DELETE ON TARTIS BEGIN SELECT RAISE(ABORT, 'gardé'); END");
             const bool ok = post("L2", {1, 1});
             dbs.execute("DROP TRIGGER keep_lots");
             return ok;
         },
         true, {"Procedure DELETE_LOT0    Err. "}, false},
        {"last lot not found by a return", [&] { return exitOf("L3", {-2, "R"}); }, true,
         {"ERREUR INTERNE : L'article L3 n'a pas de lot"}, false},
        {"return meeting a lot below zero", [&] { return exitOf("L4", {-2, "R"}); }, false,
         {"Retour impossible pour l'article L4 : les sorties du lot 2 portant la référence R font un total négatif. "
          "Rien n'a été enregistré."},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken per case, since some of the earlier ones do write.
        const QStringList before = dump();
        std::vector<int> writes;
        ui::Script script;
        for (int i = 0; i < c.boxes.size(); ++i)
            script.answer(ui::vbOK, [&] { writes.push_back(other.exec(otherWrite)); });
        EXPECT_EQ(c.operation(), c.result);
        const QStringList shown = script.texts();
        // Stops the test here on a wrong count, because the next loop uses one index for both
        // lists.
        ASSERT_EQ(shown.size(), c.boxes.size()) << shown.join('|').toStdString();
        for (int i = 0; i < shown.size(); ++i) EXPECT_TRUE(shown[i].startsWith(c.boxes[i])) << shown[i].toStdString();
        EXPECT_EQ(writes, std::vector<int>(c.boxes.size(), SQLITE_OK));  // nothing held the database
        QStringList after = dump();
        // The other connection raises Z9's reserved quantity at each box, so its row is dropped
        // from both dumps before they are compared.
        after.removeIf([](const QString& row) { return row.startsWith("TARTI|Z9|"); });
        QStringList expected = before;
        expected.removeIf([](const QString& row) { return row.startsWith("TARTI|Z9|"); });
        if (c.unchanged) {
            EXPECT_EQ(after, expected);
        }
    }
}
