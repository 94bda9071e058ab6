// The validation of a counting sheet on a real suite folder: the counters of
// articles, location rows and lots, the inventory movements, the skipped
// lines and their messages, the two questions, and a failure part-way that
// leaves the stock as it was.

#include "InventoryFixture.h"
#include "movements/InventoryValidation.h"
#include "WritingPeer.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <vector>

namespace inventorytest {
namespace {

using movements::ValidationResult;

// Runs the validation of a counting sheet against real databases and compares everything it leaves
// behind. Each test puts articles, places and lots in the shared stock (DB_Stock), builds the
// sheet TMP_SAIINV in the local database (DB_Local), types counts on it, queues the answers to the
// boxes on script, and then calls validate(). The answers have to be queued first, since the boxes
// come up while validate() runs. Afterwards the tests read the counters, dates, movements, saved
// entries and box texts. Other workstations are played by separate processes, or by statements
// committed while a box stands.
class InventoryValidationTest : public InventoryTest {
protected:
    // Takes the place of %1 in the expected movements and follows the @ in the expected place
    // rows, so both are compared as ISO text.
    const QString day = kDate.toString(Qt::ISODate);

    // The date is fixed to kDate, so a test varies only the site. The default empty code goes with
    // a sheet built without a site; a sheet built for S1 is validated with S1.
    ValidationResult validate(const QString& siteCode = QString()) {
        return movements::validateCountingSheet(kDate, siteCode);
    }
    // Queues Yes for q1 and then for q2. A test that expects further boxes has to queue their
    // answers after this call, as they are used in order.
    void confirm() { script->answer(ui::vbYes).answer(ui::vbYes); }
    // Another workstation, with its own local work database, builds its
    // sheet now, types the counts (see ValidationPeer.cpp) and validates it;
    // true when its validation was done.
    bool otherWorkstationValidates(bool force, const QStringList& counts) {
        // The peer works on a copy of this workstation's local database, placed in the same
        // folder, so its sheet does not overwrite the one under test. The copy is made on the
        // first call and reused by later ones; a failed copy returns false before any process is
        // started.
        const QString local = QFileInfo(shell::DB_Local.path()).absolutePath() + QStringLiteral("/PEERLOC.MDB");
        if (!QFile::exists(local) && !QFile::copy(shell::DB_Local.path(), local)) return false;
        QProcess peer;
        // The arguments are the shared database, the peer's local one, the force flag, the lots
        // flag, then the counts. The lots flag has to travel this way because the peer is another
        // process and does not see what the test set in ParamG. A count reads
        // code/aisle/lot=quantity: "K1//1=4" is lot 1 of K1, without an aisle, counted 4.
        peer.start(QStringLiteral(VALIDATION_PEER),
                   QStringList{suite->pathOf(suite::DatabaseKind::Product), local, force ? "1" : "0",
                               shell::ParamG.Par_GestLots ? "1" : "0"} +
                       counts);
        // Gives the peer one minute. On a timeout the function returns false, and the QProcess
        // destructor kills the process as it goes out of scope.
        if (!peer.waitForFinished(60000)) return false;
        const QByteArray out = peer.readAllStandardOutput().trimmed();
        // The expectation puts the peer's error output in the test report, while the returned
        // value lets the caller's ASSERT_TRUE stop the test before it checks a stock the peer
        // never wrote.
        EXPECT_EQ(out, QByteArray("done 1")) << peer.readAllStandardError().toStdString();
        return out == "done 1";
    }
    const QString q1 = QStringLiteral("Confirmez vous votre saisie");
    const QString q2 = QStringLiteral("Les compteurs de stock et les mouvements d'inventaire vont être traités. Confirmez encore");
};

// Takes one article through counts below, above and equal to its book quantity. The stock has to
// end at the count, and the journal has to hold only the difference between the two.
TEST_F(InventoryValidationTest, article_lines_adjust_the_stock_and_journal_the_difference) {
    // counted is the text as typed on the sheet, book the quantity the sheet remembers, stock the
    // counter expected afterwards, and moves the expected journal, with %1 standing for the day.
    struct Case {
        const char* counted;
        double book;
        double stock;
        QStringList moves;
    };
    // A count under the book gives an exit (7 against 10: S 3), one above it an entry (12 against
    // 10: E 2). "0" is a real count and takes out all 10, unlike a blank. An equal count writes no
    // movement, yet the article is still dated as inventoried. Spaces around and inside a number
    // are accepted along with the decimal comma: " 1 234,5 " is 1234.5, an entry of 1224.5.
    const std::vector<Case> cases = {
        {"7", 10, 7, {"X S 3 lot0 [] [ZZ 9  ] 12.35 INVENTAIRE/INV2 %1 [][][]"}},
        {"12,000", 10, 12, {"X E 2 lot0 [] [ZZ 9  ] 12.35 INVENTAIRE/INV2 %1 [][][]"}},
        {"0", 10, 0, {"X S 10 lot0 [] [ZZ 9  ] 12.35 INVENTAIRE/INV2 %1 [][][]"}},
        {"10", 10, 10, {}},
        {" 1 234,5 ", 10, 1234.5, {"X E 1224.5 lot0 [] [ZZ 9  ] 12.35 INVENTAIRE/INV2 %1 [][][]"}},
    };
    for (const Case& c : cases) {
        // The cases share one database, so the article and the movements of the previous case are
        // removed before X is inserted again.
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI"));
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TMVTS"));
        // 11,2275 × 1,1 = 12,35025: the price is 12,35.
        article({.code = QStringLiteral("X"), .qte = 10, .allee = QStringLiteral("ZZ"), .poste = QStringLiteral("9"),
                 .pmp = 11.2275, .coeffrg = 10, .res = 2});
        build();
        // Sets the sheet's remembered quantity directly from the case. It is 10 throughout, the
        // same as the article's own stock.
        shell::DB_Local.execute(QStringLiteral("UPDATE TMP_SAIINV SET QTEOLD = ?"), {c.book});
        count(QStringLiteral("X"), QString::fromUtf8(c.counted));
        // A saved entry for another article, dated 40 days earlier. A validation that is done has
        // to empty TSAVEINV altogether, not just the rows of its own date or articles.
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TSAVEINV (Codart, QTENEW, DATINV) VALUES ('OTHER', '1', ?)"),
                                {Value(at(kDate.addDays(-40), 0))});
        confirm();
        EXPECT_EQ(validate(), ValidationResult::Done) << c.counted;
        EXPECT_EQ(stockOf(QStringLiteral("X")), c.stock) << c.counted;
        EXPECT_EQ(inventoried(QStringLiteral("X")).toDate(), kDate) << c.counted;
        QStringList moves;
        for (const QString& m : c.moves) moves << m.arg(day);
        EXPECT_EQ(movementsWritten(), moves) << c.counted;
        EXPECT_EQ(rowsOf(QStringLiteral("TSAVEINV")), 0) << c.counted;
        EXPECT_EQ(script->texts(), (QStringList{q1, q2})) << c.counted;
        // A fresh script per case, because texts() gathers every box since the script was made and
        // is compared whole.
        newScript();
    }
}

// Checks which rows a line touches. L has places and lots, T has lots but no place, and EQ has one
// place counted at its book quantity. Each difference goes to the line's place or lot and also to
// the article's total.
TEST_F(InventoryValidationTest, location_and_lot_lines_adjust_their_row_the_article_and_the_lot) {
    // Lots need this general setting as well as the article's own gestLots flag, so the tests that
    // count by lot set both.
    shell::ParamG.Par_GestLots = true;
    article({.code = QStringLiteral("L"), .qte = 10, .gestLots = true, .pmp = 2});
    location(QStringLiteral("L"), QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("1"), 1, 6);
    location(QStringLiteral("L"), QStringLiteral("S1"), QStringLiteral("B"), QStringLiteral("2"), 2, 4);
    lot(QStringLiteral("L"), 1, 6);  // the lot of B 2 is missing
    article({.code = QStringLiteral("T"), .qte = 9, .gestLots = true, .pmp = 1});
    lot(QStringLiteral("T"), 0, 5);
    lot(QStringLiteral("T"), 3, 4);
    article({.code = QStringLiteral("EQ"), .qte = 3});
    location(QStringLiteral("EQ"), QStringLiteral("S1"), QStringLiteral("C"), QStringLiteral("3"), 0, 3);
    // The sheet is built for site S1. T has no place row, yet its movements below carry S1 as
    // well.
    build(QString(), QStringLiteral("S1"));
    count(QStringLiteral("L"), QStringLiteral("8"), 1);   // +2
    count(QStringLiteral("L"), QStringLiteral("1"), 2);   // -3
    count(QStringLiteral("T"), QStringLiteral("6"), 0);   // +1
    count(QStringLiteral("T"), QStringLiteral("2"), 3);   // -2
    count(QStringLiteral("EQ"), QStringLiteral("3"));     // equal
    confirm();
    EXPECT_EQ(validate(QStringLiteral("S1")), ValidationResult::Done);

    // 10 + 2 - 3 = 9: both lines of L add up on the article, while lot 1 takes only its own +2 (6
    // to 8).
    EXPECT_EQ(stockOf(QStringLiteral("L")), 9);
    EXPECT_EQ(lotOf(QStringLiteral("L"), 1), 8);
    EXPECT_EQ(lotOf(QStringLiteral("L"), 2), -3);  // made with the difference
    // An article counted by place has the inventory date on its place rows, and its own date stays
    // null. T, which has no place, gets the date on the article itself.
    EXPECT_TRUE(inventoried(QStringLiteral("L")).isNull());
    EXPECT_EQ(stockOf(QStringLiteral("T")), 8);
    EXPECT_EQ(lotOf(QStringLiteral("T"), 0), 6);
    EXPECT_EQ(lotOf(QStringLiteral("T"), 3), 2);
    EXPECT_EQ(inventoried(QStringLiteral("T")).toDate(), kDate);
    EXPECT_EQ(stockOf(QStringLiteral("EQ")), 3);
    EXPECT_TRUE(inventoried(QStringLiteral("EQ")).isNull());
    // EQ keeps its quantity of 3 but its place is dated too, so an equal count still marks the
    // place as inventoried.
    EXPECT_EQ(locations(), (QStringList{"L|A|1|1=8@2024-06-30", "L|B|2|2=1@2024-06-30", "EQ|C|3|0=3@2024-06-30"}));
    // One movement for each line that differs, four in all; the equal line of EQ adds none. Each
    // carries its lot, its place if there is one, and the article's price.
    EXPECT_EQ(movementsWritten(),
              (QStringList{QStringLiteral("L E 2 lot1 [S1] [A  1  ] 2 INVENTAIRE/INV2 %1 [][][]").arg(day),
                           QStringLiteral("L S 3 lot2 [S1] [B  2  ] 2 INVENTAIRE/INV2 %1 [][][]").arg(day),
                           QStringLiteral("T E 1 lot0 [S1] [      ] 1 INVENTAIRE/INV2 %1 [][][]").arg(day),
                           QStringLiteral("T S 2 lot3 [S1] [      ] 1 INVENTAIRE/INV2 %1 [][][]").arg(day)}));
}

// A sheet without any count, or a No to either question, has to end as NotDone with stock, journal
// and inventory date unchanged.
TEST_F(InventoryValidationTest, nothing_counted_or_refused_writes_nothing) {
    article({.code = QStringLiteral("X"), .qte = 10});
    build();
    // Spaces alone do not make a count: the sheet is taken as empty and the validation ends
    // without showing even the first question.
    shell::DB_Local.execute(QStringLiteral("UPDATE TMP_SAIINV SET QTENEW = '  '"));
    EXPECT_EQ(validate(), ValidationResult::NotDone);
    EXPECT_TRUE(script->shown().empty());

    count(QStringLiteral("X"), QStringLiteral("4"));
    // The first round says No to the first question, the second says Yes and then No. The count of
    // 4 stays on the sheet between rounds, so the second round really has something to validate.
    for (int refused = 0; refused < 2; ++refused) {
        if (refused == 0) script->answer(ui::vbNo);
        else script->answer(ui::vbYes).answer(ui::vbNo);
        EXPECT_EQ(validate(), ValidationResult::NotDone);
        EXPECT_EQ(stockOf(QStringLiteral("X")), 10);
        EXPECT_EQ(rowsOf(QStringLiteral("TMVTS")), 0);
        EXPECT_TRUE(inventoried(QStringLiteral("X")).isNull());
    }
}

// Changes the stock after the sheet is built so that three of its four lines no longer match a
// row. Each of these gets its own box and is left out, while the remaining line is still applied
// and the result is Done.
TEST_F(InventoryValidationTest, lines_that_cannot_be_applied_are_told_first_and_skipped) {
    shell::ParamG.Par_GestLots = true;
    article({.code = QStringLiteral("GONE"), .qte = 1});
    article({.code = QStringLiteral("MOVED"), .qte = 2});
    location(QStringLiteral("MOVED"), QString(), QStringLiteral("A"), QStringLiteral("1"), 0, 2);
    article({.code = QStringLiteral("NOLOT"), .qte = 3, .gestLots = true});
    lot(QStringLiteral("NOLOT"), 1, 3);
    article({.code = QStringLiteral("OK"), .qte = 5});
    build();
    for (const char* code : {"GONE", "MOVED", "NOLOT", "OK"}) count(QString::fromLatin1(code), QStringLiteral("9"));
    // Meanwhile, another workstation...
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = 'GONE'"));
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_Allee = 'B'"));
    // NOLOT has no place, so its lot row is the row its line stands for, and losing it makes the
    // line inapplicable. This differs from article L above, whose line still had its place and
    // whose missing lot was created.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTIS"));
    confirm();
    // One OK for each skipped line, queued behind the two Yes answers.
    script->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
    EXPECT_EQ(validate(), ValidationResult::Done);
    EXPECT_EQ(script->texts(), (QStringList{q1, q2, "GONE n'existe plus",
                                            "Emplacement modifé pour l'articleMOVEDInventaire non pris en compte ",
                                            "Emplacement modifé pour l'articleNOLOTInventaire non pris en compte "}));
    EXPECT_EQ(stockOf(QStringLiteral("MOVED")), 2);
    EXPECT_EQ(stockOf(QStringLiteral("NOLOT")), 3);
    EXPECT_EQ(stockOf(QStringLiteral("OK")), 9);
    // The single movement belongs to OK, counted 9 against 5; the skipped lines leave no trace in
    // the journal.
    EXPECT_EQ(movementsWritten().size(), 1);
}

// Makes the database refuse a write after the first line has been handled, to show that a
// validation is applied whole or not at all.
TEST_F(InventoryValidationTest, a_failure_part_way_leaves_stock_and_counts_as_they_were) {
    article({.code = QStringLiteral("A"), .qte = 1});
    article({.code = QStringLiteral("B"), .qte = 2});
    build();
    count(QStringLiteral("A"), QStringLiteral("5"));
    count(QStringLiteral("B"), QStringLiteral("6"));
    // A saved entry for the same day. A completed validation would clear it, so it has to survive
    // one that fails.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TSAVEINV (Codart, QTENEW, DATINV) VALUES ('A', '5', ?)"),
                            {Value(at(kDate, 0))});
    // The disk refuses the second movement.
    shell::DB_Stock.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TMVTS WHEN NEW.TMVTS_CODART = 'B' "
                                           "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"));
    confirm();
    script->answer(ui::vbOK);
    EXPECT_EQ(validate(), ValidationResult::Failed);
    // An ASSERT rather than an EXPECT, because the next line reads texts()[2] and must not run
    // with fewer than three boxes.
    ASSERT_EQ(script->texts().size(), 3);
    // Only the start of the message is compared, as the rest comes from the database engine.
    EXPECT_TRUE(script->texts()[2].startsWith(QStringLiteral("Validation de l'inventaire : "))) << script->texts()[2].toStdString();
    // A was counted 5 but is back at 1: its counter, its date and its movement are undone along
    // with the refused line of B.
    EXPECT_EQ(stockOf(QStringLiteral("A")), 1);
    EXPECT_EQ(stockOf(QStringLiteral("B")), 2);
    EXPECT_TRUE(inventoried(QStringLiteral("A")).isNull());
    EXPECT_EQ(rowsOf(QStringLiteral("TMVTS")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("TSAVEINV")), 1);
    // The counts typed stay on the local sheet, so the user can validate again without retyping
    // them.
    EXPECT_EQ(counts(), (QStringList{"A|||0=5", "B|||0=6"}));
}

// The text of each count is checked before the questions are put. Only one OK is queued, and the
// single box expected is the error, which names both the faulty text and its article.
TEST_F(InventoryValidationTest, a_count_that_is_no_number_is_refused_before_anything) {
    article({.code = QStringLiteral("A"), .qte = 1});
    build();
    count(QStringLiteral("A"), QStringLiteral("douze"));
    script->answer(ui::vbOK);
    EXPECT_EQ(validate(), ValidationResult::Failed);
    EXPECT_EQ(script->texts(), (QStringList{"Validation de l'inventaire : la quantité comptée douze (A) n'est pas un "
                                            "nombre ; rien n'a été enregistré."}));
    EXPECT_EQ(stockOf(QStringLiteral("A")), 1);
}

// Another process holds a write transaction on the shared database during the first attempt, which
// has to fail without a trace. The second attempt, on the same sheet, has to succeed once the lock
// is gone.
TEST_F(InventoryValidationTest, another_workstation_writing_the_stock_meanwhile_makes_it_fail_whole_then_pass) {
    article({.code = QStringLiteral("A"), .qte = 1});
    article({.code = QStringLiteral("B"), .qte = 2});
    build();
    count(QStringLiteral("A"), QStringLiteral("5"));
    count(QStringLiteral("B"), QStringLiteral("6"));
    // Shortens the wait for a locked database to 300 ms, so the expected failure comes quickly.
    shell::DB_Stock.setBusyTimeout(300);
    QProcess peer;
    peer.start(QStringLiteral(INVENTORY_PEER), {suite->pathOf(suite::DatabaseKind::Product)});
    ASSERT_TRUE(peer.waitForReadyRead(30000));
    // The peer prints "held" only after its update has run inside the open transaction. Waiting
    // for that line makes sure the lock is taken before validate() starts; otherwise the two would
    // race.
    ASSERT_EQ(peer.readLine().trimmed(), "held");
    confirm();
    script->answer(ui::vbOK);
    EXPECT_EQ(validate(), ValidationResult::Failed);
    EXPECT_TRUE(script->texts().last().startsWith(QStringLiteral("Validation de l'inventaire : ")));
    // The line sent ends the peer's wait. It rolls back its +1000 and exits with 0, so the stock
    // checked next is the original one.
    peer.write("fin\n");
    ASSERT_TRUE(peer.waitForFinished(30000));
    EXPECT_EQ(peer.exitCode(), 0);
    EXPECT_EQ(stockOf(QStringLiteral("A")), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("TMVTS")), 0);
    EXPECT_EQ(counts(), (QStringList{"A|||0=5", "B|||0=6"}));
    // The counts kept are validated once the other workstation is done.
    confirm();
    EXPECT_EQ(validate(), ValidationResult::Done);
    EXPECT_EQ(stockOf(QStringLiteral("A")), 5);
    EXPECT_EQ(stockOf(QStringLiteral("B")), 6);
    // One movement each for A and B, from the second attempt alone.
    EXPECT_EQ(rowsOf(QStringLiteral("TMVTS")), 2);
}

// B's place vanishes while a box stands, and a place of C then takes over its row number. A write
// that relied on the number alone would change C's quantity, so C's place has to keep its 5 and
// stay undated whatever happens to B's line.
TEST_F(InventoryValidationTest, a_place_deleted_and_its_row_reused_by_another_workstation_is_never_written_for_the_line) {
    struct Case {
        const char* name;
        bool duringSecondQuestion;  // else while the box of the deleted article stands
        // Every box expected, in order, including the two questions.
        QStringList texts;
        // B's article counter at the end: 7 when its line is applied, 10 when it is skipped.
        double stockB;
    };
    const QString placeMoved = QStringLiteral("Emplacement modifé pour l'articleBInventaire non pris en compte ");
    const QString gone = QStringLiteral("Z n'existe plus");
    // In the first case the change comes while the box about Z stands. B's line is not refused and
    // the article goes from 10 to 7. In the second the place is gone before the questions are
    // over, so B's line is told and skipped, and its stock stays at 10.
    const Case cases[] = {
        {"while a box of the validation stands", false, {q1, q2, gone}, 7},
        {"while the second question stands", true, {q1, q2, placeMoved, gone}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying TARTI_LOC also makes B's place its only row, which is what lets SQLite give the
        // same number to the next row inserted.
        for (const char* table : {"TARTI", "TARTI_LOC", "TMVTS"})
            shell::DB_Stock.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        newScript();
        article({.code = QStringLiteral("B"), .qte = 10});
        article({.code = QStringLiteral("C")});
        article({.code = QStringLiteral("Z"), .qte = 1});
        location(QStringLiteral("B"), QString(), QStringLiteral("AL"), QStringLiteral("P1"), 0, 10);
        build();
        count(QStringLiteral("B"), QStringLiteral("7"));
        count(QStringLiteral("Z"), QStringLiteral("4"));
        // Z is removed after the sheet is built solely to bring up a box during the validation,
        // which gives the other workstation its moment to act.
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = 'Z'"));
        // The other workstation deletes B's place and gives C one: SQLite
        // hands the new row the number B's row had.
        const QString file = suite->pathOf(suite::DatabaseKind::Product);
        auto otherWorkstation = [file] {
            testsupport::otherWorkstationCommits(
                file, {QStringLiteral("DELETE FROM TARTI_LOC WHERE TARTI_LOC_Codart = 'B'"),
                       QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, "
                                      "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES ('C', '', 'AL', 'P1', 0, 5)")});
        };
        script->answer(ui::vbYes);
        // The number of OKs follows the boxes expected: two when both B and Z are refused, one
        // when only Z is.
        if (c.duringSecondQuestion) {
            script->answer(ui::vbYes, otherWorkstation).answer(ui::vbOK).answer(ui::vbOK);
        } else {
            script->answer(ui::vbYes).answer(ui::vbOK, otherWorkstation);
        }
        EXPECT_EQ(validate(), ValidationResult::Done);
        EXPECT_EQ(script->texts(), c.texts);
        EXPECT_EQ(locations(), QStringList{"C|AL|P1|0=5@"});
        EXPECT_EQ(stockOf(QStringLiteral("B")), c.stockB);
        EXPECT_EQ(stockOf(QStringLiteral("C")), 0);
    }
}

// Checks that the same difference is never taken off twice. X is counted on the article, Y on a
// place, both at 7 against 10, so in each case both have to end at 7, whoever validated.
TEST_F(InventoryValidationTest, a_sheet_another_workstation_validated_meanwhile_is_not_applied_twice) {
    struct Case {
        const char* name;
        bool force;            // the sheet built with the lines already inventoried
        bool otherValidates;   // the other workstation validates the same counts while the second question stands
        QStringList refused;   // the lines told as already validated
    };
    const QString refusedX = QStringLiteral("L'inventaire de l'article X a déjà été validé pour cette date : ligne non prise en compte");
    const QString refusedY = QStringLiteral("L'inventaire de l'article Y a déjà été validé pour cette date : ligne non prise en compte");
    // In the first case the inventory date appears after the sheet was built, so both lines are
    // refused. In the recounts the date was already there and proves nothing. The line is applied
    // against the stock as it now stands: 7 - 10 gives an exit of 3, and 7 - 7 gives nothing once
    // the other workstation has been through.
    const Case cases[] = {
        {"validated by the other workstation", false, true, {refusedX, refusedY}},
        {"a recount of lines inventoried before the sheet was built", true, false, {}},
        {"a recount the other workstation validated too", true, true, {}},
    };
    const QString onDay = kDate.toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"TARTI", "TARTI_LOC", "TMVTS"})
            shell::DB_Stock.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        newScript();
        // Puts the date in place before a forced sheet is built. X carries it on the article and Y
        // on its place, where each kind of line keeps it.
        const Value before = c.force ? Value(at(kDate, 0)) : Value::null();
        article({.code = QStringLiteral("X"), .qte = 10, .datDernInv = before});
        article({.code = QStringLiteral("Y"), .qte = 10});
        location(QStringLiteral("Y"), QString(), QStringLiteral("AL"), QStringLiteral("P1"), 0, 10, before);
        build(QString(), QString(), c.force);
        count(QStringLiteral("X"), QStringLiteral("7"));
        count(QStringLiteral("Y"), QStringLiteral("7"));
        // What the other workstation's validation of the same counts writes.
        const QString file = suite->pathOf(suite::DatabaseKind::Product);
        // Plain updates of the counters and dates, without any row in TMVTS, so the movements
        // counted at the end are only those of the validation under test.
        const QStringList otherValidation{
            QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = TARTI_QTEDISP - 3, TARTI_DatDernInv = '%1' "
                           "WHERE TARTI_CODART = 'X'").arg(onDay),
            QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = TARTI_LOC_QTE - 3, TARTI_LOC_DatDernInv = '%1' "
                           "WHERE TARTI_LOC_Codart = 'Y'").arg(onDay),
            QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = TARTI_QTEDISP - 3 WHERE TARTI_CODART = 'Y'")};
        // The second Yes is given in every case; its action commits the other workstation's work
        // only where the case asks for it. Capturing by reference holds because validate() runs
        // while these locals are still alive.
        script->answer(ui::vbYes).answer(ui::vbYes, [&] {
            if (c.otherValidates) testsupport::otherWorkstationCommits(file, otherValidation);
        });
        for (int i = 0; i < c.refused.size(); ++i) script->answer(ui::vbOK);
        EXPECT_EQ(validate(), ValidationResult::Done);
        EXPECT_EQ(script->texts(), QStringList({q1, q2}) + c.refused);
        EXPECT_EQ(stockOf(QStringLiteral("X")), 7);
        EXPECT_EQ(stockOf(QStringLiteral("Y")), 7);
        EXPECT_EQ(locations(), QStringList{"Y|AL|P1|0=7@" + kDate.toString(Qt::ISODate)});
        // Two exits of 3 when this workstation does the work, none when the other one came first:
        // its lines are then either refused or have no difference left.
        EXPECT_EQ(movementsWritten().size(), c.otherValidates ? 0 : 2);
    }
}

// Two workstations recount place L2 (book 50) for a day already
// inventoried, each on a sheet built before either validates, both at 40:
// the place ends at 40, with one exit of 10, whichever validates first.
TEST_F(InventoryValidationTest, a_recount_validated_on_two_workstations_ends_at_the_count) {
    const Value before(at(kDate, 0));
    article({.code = QStringLiteral("R"), .qte = 60, .datDernInv = before});
    location(QStringLiteral("R"), QString(), QStringLiteral("L1"), QStringLiteral("1"), 0, 10, before);
    location(QStringLiteral("R"), QString(), QStringLiteral("L2"), QStringLiteral("1"), 0, 50, before);
    // Forced, because the places already carry the day's date and the recount is meant to include
    // them.
    build(QString(), QString(), true);
    // R has two places, so the aisle L2 picks the line to count; L1 is left blank and must not
    // move.
    count(QStringLiteral("R"), QStringLiteral("40"), -1, QStringLiteral("L2"));
    ASSERT_TRUE(otherWorkstationValidates(true, {QStringLiteral("R/L2/=40")}));
    // Confirms that the peer has already brought L2 from 50 to 40, while this sheet was built when
    // the place still held 50.
    ASSERT_EQ(locations(), (QStringList{"R|L1|1|0=10@" + day, "R|L2|1|0=40@" + day}));
    confirm();
    EXPECT_EQ(validate(), ValidationResult::Done);
    EXPECT_EQ(script->texts(), (QStringList{q1, q2}));
    EXPECT_EQ(locations(), (QStringList{"R|L1|1|0=10@" + day, "R|L2|1|0=40@" + day}));
    // 60 - 10 = 50. Taking the sheet's old 50 as the base a second time would have removed another
    // 10 and left 40.
    EXPECT_EQ(stockOf(QStringLiteral("R")), 50);
    EXPECT_EQ(movementsWritten(), QStringList{QStringLiteral("R S 10 lot0 [] [L2 1  ] 0 INVENTAIRE/INV2 %1 [][][]").arg(day)});
}

// An article with lots and no location row, counted lot by lot on two
// sheets built before either is validated: the other workstation's
// validation of lot 1 leaves lot 2 to this one, which is judged by its own
// row and applied from it as it stands.
TEST_F(InventoryValidationTest, a_lot_line_is_not_refused_for_the_validation_of_another_lot) {
    shell::ParamG.Par_GestLots = true;
    article({.code = QStringLiteral("K1"), .qte = 12, .gestLots = true});
    lot(QStringLiteral("K1"), 1, 5);
    lot(QStringLiteral("K1"), 2, 7);
    // Built before the peer runs, so this sheet still remembers both lots as they were, 5 and 7.
    build();
    count(QStringLiteral("K1"), QStringLiteral("6"), 2);
    // The peer counts lot 1 at 4 and leaves lot 2 blank, without forcing lines already
    // inventoried.
    ASSERT_TRUE(otherWorkstationValidates(false, {QStringLiteral("K1//1=4")}));
    ASSERT_EQ(lotOf(QStringLiteral("K1"), 1), 4);
    confirm();
    EXPECT_EQ(validate(), ValidationResult::Done);
    EXPECT_EQ(script->texts(), (QStringList{q1, q2}));
    EXPECT_EQ(lotOf(QStringLiteral("K1"), 1), 4);
    EXPECT_EQ(lotOf(QStringLiteral("K1"), 2), 6);
    // 12 - 1 - 1 = 10: one unit from each workstation's lot, both taken off the article's total.
    EXPECT_EQ(stockOf(QStringLiteral("K1")), 10);
    EXPECT_EQ(inventoried(QStringLiteral("K1")).toDate(), kDate);
    // The exit of lot 1 was written by the peer and the one of lot 2 by this workstation. With no
    // place to name, the aisle and position stay blank.
    EXPECT_EQ(movementsWritten(), (QStringList{QStringLiteral("K1 S 1 lot1 [] [      ] 0 INVENTAIRE/INV2 %1 [][][]").arg(day),
                                               QStringLiteral("K1 S 1 lot2 [] [      ] 0 INVENTAIRE/INV2 %1 [][][]").arg(day)}));
}

}  // namespace
}  // namespace inventorytest
