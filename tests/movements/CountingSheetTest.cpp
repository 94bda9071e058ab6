// The counting sheet built on a real suite folder: which lines each article
// gets, the type filter and the lines already inventoried, and the book
// quantity carried back over the movements dated after the inventory day.

#include "InventoryFixture.h"

#include <vector>

namespace inventorytest {
namespace {

using CountingSheetTest = InventoryTest;

// Pins which stock level supplies the lines: location rows win over lots, and lots win over the
// article, so one stock is not listed twice. Each expected text reads code, allee, poste, lot,
// kind, book quantity, entered quantity, where kind is 1 for a location, 2 for a lot and 0 for the
// article itself.
TEST_F(CountingSheetTest, an_article_gets_location_lot_or_article_lines_never_two_kinds) {
    shell::ParamG.Par_GestLots = true;
    article({.code = QStringLiteral("LOC"), .qte = 9, .gestLots = true, .allee = QStringLiteral("Z"), .poste = QStringLiteral("9")});
    // LOC has two location rows and a lot as well. The rows come back as two lines of kind 1 with
    // 4 and 5, and the lot of 9 adds nothing.
    location(QStringLiteral("LOC"), QString(), QStringLiteral("A1"), QStringLiteral("P1"), 0, 4);
    location(QStringLiteral("LOC"), QString(), QStringLiteral("A2"), QStringLiteral("P2"), 3, 5);
    lot(QStringLiteral("LOC"), 0, 9);
    article({.code = QStringLiteral("LOTS"), .qte = 7, .gestLots = true, .allee = QStringLiteral("B"), .poste = QStringLiteral("2")});
    // Lots below zero give no line: LOTS keeps lots 0 and 4 with 2 and 5. NEG, whose one lot is
    // -2, gets an article line with its own 3.
    lot(QStringLiteral("LOTS"), -1, 1);
    lot(QStringLiteral("LOTS"), 0, 2);
    lot(QStringLiteral("LOTS"), 4, 5);
    article({.code = QStringLiteral("NEG"), .qte = 3});
    lot(QStringLiteral("NEG"), -2, 3);
    // The book quantity of an article line adds res to qte: 6 + 1 gives the 7 expected below.
    article({.code = QStringLiteral("PLAIN"), .qte = 6, .allee = QStringLiteral("C"), .res = 1});

    // The return value counts the articles examined, not the lines written: four articles here,
    // six lines.
    EXPECT_EQ(build(), 4);
    EXPECT_EQ(sheet(), (QStringList{"LOC|A1|P1|0|1|4|", "LOC|A2|P2|3|1|5|", "LOTS|B|2|0|2|2|", "LOTS|B|2|4|2|5|",
                                    "NEG|||0|0|3|", "PLAIN|C||0|0|7|"}));
    // Without the force argument no counted quantity is proposed, so QTENEW stays NULL on all the
    // lines.
    EXPECT_EQ(shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM TMP_SAIINV WHERE QTENEW IS NOT NULL")).num(), 0);
    // In SQL a single NULL part makes the whole concatenation NULL, so the match also shows that
    // User2 holds an empty text and not NULL.
    EXPECT_EQ(shell::DB_Local.scalar(QStringLiteral("SELECT User1 || '/' || User2 || '/' || codfourn || '/' || UNITE "
                                                    "FROM TMP_SAIINV WHERE Codart = 'PLAIN'")).str(),
              QStringLiteral("u1//F1/U"));

    // Without lot management, lots give no line.
    shell::ParamG.Par_GestLots = false;
    // A second build replaces the first sheet. LOTS shrinks to one article line whose 7 is the
    // article's own qte, not the sum of its lots, while the location lines of LOC don't depend on
    // the setting.
    build();
    EXPECT_EQ(sheet(), (QStringList{"LOC|A1|P1|0|1|4|", "LOC|A2|P2|3|1|5|", "LOTS|B|2|0|0|7|", "NEG|||0|0|3|",
                                    "PLAIN|C||0|0|7|"}));
}

// An article without a type passes whichever type filter is set, which is why N1 is expected in
// all four cases.
TEST_F(CountingSheetTest, type_filter_and_lines_already_inventoried) {
    shell::ParamG.Par_GestLots = true;
    const QDate after = kDate.addDays(3);
    article({.code = QStringLiteral("A1"), .qte = 1});
    article({.code = QStringLiteral("F1"), .qte = 2, .type = QStringLiteral("F")});
    article({.code = QStringLiteral("N1"), .qte = 3, .type = Value::null()});
    // The last inventory is compared by day with kDate. FDONE (three days later) and FSAME
    // (midnight of the day itself) count as done, while FOLD, at 23h the day before, is still to
    // do although it lies one hour from FSAME.
    article({.code = QStringLiteral("FDONE"), .qte = 1234, .type = QStringLiteral("F"), .datDernInv = Value(at(after))});
    article({.code = QStringLiteral("FSAME"), .qte = 5, .type = QStringLiteral("F"), .datDernInv = Value(at(kDate, 0))});
    article({.code = QStringLiteral("FOLD"), .qte = 6, .type = QStringLiteral("F"), .datDernInv = Value(at(kDate.addDays(-1), 23))});
    // Lots inventoried after the date: counted, yet no line at all.
    article({.code = QStringLiteral("FLOT"), .qte = 4, .type = QStringLiteral("F"), .datDernInv = Value(at(after)), .gestLots = true});
    lot(QStringLiteral("FLOT"), 1, 4);
    article({.code = QStringLiteral("FLOC"), .qte = 8, .type = QStringLiteral("F")});
    // For an article with locations the date is judged row by row: X, dated kDate, is done, and Y,
    // thirty days older, still gets its line.
    location(QStringLiteral("FLOC"), QString(), QStringLiteral("X"), QStringLiteral("1"), 0, 5, Value(at(kDate)));
    location(QStringLiteral("FLOC"), QString(), QStringLiteral("Y"), QStringLiteral("1"), 0, 3, Value(at(kDate.addDays(-30))));

    struct Case {
        QString type;
        bool force;
        long long examined;
        QStringList lines;
    };
    // Examined counts include articles that end up without a line: type F looks at six F articles
    // plus N1, so 7, but lists four lines. With force the done ones return too, their last field
    // filled with the book quantity as text, such as 1 234,000 with a blank between thousands and
    // three decimals.
    const std::vector<Case> cases = {
        {QStringLiteral("F"), false, 7, {"F1|||0|0|2|", "FLOC|Y|1|0|1|3|", "FOLD|||0|0|6|", "N1|||0|0|3|"}},
        {QStringLiteral("F"), true, 7,
         {"F1|||0|0|2|", "FDONE|||0|0|1234|1 234,000", "FLOC|X|1|0|1|5|5,000", "FLOC|Y|1|0|1|3|",
          "FLOT|||1|2|4|4,000", "FOLD|||0|0|6|", "FSAME|||0|0|5|5,000", "N1|||0|0|3|"}},
        {QStringLiteral("A"), false, 2, {"A1|||0|0|1|", "N1|||0|0|3|"}},
        {QString(), false, 8, {"A1|||0|0|1|", "F1|||0|0|2|", "FLOC|Y|1|0|1|3|", "FOLD|||0|0|6|", "N1|||0|0|3|"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(build(c.type, QString(), c.force), c.examined) << c.type.toStdString() << c.force;
        EXPECT_EQ(sheet(), c.lines) << c.type.toStdString() << c.force;
    }
    // An installation without any article of the type: nothing examined.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_TYPE = 'A' OR TARTI_TYPE IS NULL"));
    EXPECT_EQ(build(QStringLiteral("A")), 0);
    EXPECT_TRUE(sheet().isEmpty());
}

// The book quantity is today's stock with later movements undone: entries after the day are
// subtracted and exits are added back.
TEST_F(CountingSheetTest, book_quantity_takes_back_what_moved_after_the_inventory_day) {
    shell::ParamG.Par_GestLots = true;
    const QDate next = kDate.addDays(1);
    // Article lines: every entry and exit after the day, not transfers nor refills.
    article({.code = QStringLiteral("ART"), .qte = 20});
    movement({QStringLiteral("ART"), QStringLiteral("E"), at(next), 5});
    movement({QStringLiteral("ART"), QStringLiteral("S"), at(next.addDays(20)), 2});
    movement({QStringLiteral("ART"), QStringLiteral("S"), at(kDate, 10), 4});           // the day itself stays
    movement({QStringLiteral("ART"), QStringLiteral("E"), at(kDate, 23), 1});
    movement({QStringLiteral("ART"), QStringLiteral("E"), at(kDate.addDays(-9)), 100});
    movement({QStringLiteral("ART"), QStringLiteral("D"), at(next), 7, 0, QString(), QString(), QString(), QString()});
    movement({QStringLiteral("ART"), QStringLiteral("T"), at(next), 8});
    movement({QStringLiteral("ART"), QStringLiteral("S"), at(next), -1});                // a return counts with its sign
    // Lot lines: only their own lot.
    article({.code = QStringLiteral("LOT"), .qte = 10, .gestLots = true});
    // Lot 1 gives 6 + 2 = 8 and lot 2 gives 4 - 3 = 1. A lot ignored in the match would mix the
    // two results.
    lot(QStringLiteral("LOT"), 1, 6);
    lot(QStringLiteral("LOT"), 2, 4);
    movement({QStringLiteral("LOT"), QStringLiteral("S"), at(next), 2, 1});
    movement({QStringLiteral("LOT"), QStringLiteral("E"), at(next), 3, 2});
    // Location lines: their own site, place and lot, transfers too.
    const QString here = QStringLiteral("A1 P1 "), there = QStringLiteral("A2 P2 ");
    article({.code = QStringLiteral("LOC"), .qte = 30});
    location(QStringLiteral("LOC"), QString(), QStringLiteral("A1"), QStringLiteral("P1"), 0, 10);
    location(QStringLiteral("LOC"), QString(), QStringLiteral("A2"), QStringLiteral("P2"), 0, 20);
    movement({QStringLiteral("LOC"), QStringLiteral("S"), at(next), 1, 0, QString(), here});
    movement({QStringLiteral("LOC"), QStringLiteral("E"), at(next), 4, 0, QString(), there});
    movement({QStringLiteral("LOC"), QStringLiteral("E"), at(next), 50, 9, QString(), here});    // another lot
    movement({QStringLiteral("LOC"), QStringLiteral("S"), at(next), 60, 0, QStringLiteral("S9"), here});  // another site
    // A transfer counts as an exit at its first place and an entry at its second. A1 gives 10 + 1
    // + 3 = 14 and A2 gives 20 - 4 - 3 = 13.
    movement({QStringLiteral("LOC"), QStringLiteral("D"), at(next), 3, 0, QString(), here, QString(), there});
    movement({QStringLiteral("LOC"), QStringLiteral("S"), at(kDate, 10), 70, 0, QString(), here});  // the day itself

    build();
    EXPECT_EQ(sheet(), (QStringList{"ART|||0|0|16|", "LOC|A1|P1|0|1|14|", "LOC|A2|P2|0|1|13|", "LOT|||1|2|8|",
                                    "LOT|||2|2|1|"}));
}

// With a site chosen, location rows of other sites are dropped. An article that has rows only
// elsewhere gives no line, not even an article line, while articles without location rows are
// listed whatever the site.
TEST_F(CountingSheetTest, a_chosen_site_lists_its_own_location_rows) {
    shell::ParamG.Par_GestLots = true;
    const QDate next = kDate.addDays(1);
    article({.code = QStringLiteral("BOTH"), .qte = 9});
    location(QStringLiteral("BOTH"), QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("1"), 0, 4);
    location(QStringLiteral("BOTH"), QStringLiteral("S2"), QStringLiteral("A"), QStringLiteral("1"), 0, 5);
    movement({QStringLiteral("BOTH"), QStringLiteral("S"), at(next), 1, 0, QStringLiteral("S1"), QStringLiteral("A  1  ")});
    movement({QStringLiteral("BOTH"), QStringLiteral("S"), at(next), 2, 0, QStringLiteral("S2"), QStringLiteral("A  1  ")});
    // Transferred from S1 to S2 after the day.
    movement({QStringLiteral("BOTH"), QStringLiteral("D"), at(next), 3, 0, QStringLiteral("S1"), QStringLiteral("A  1  "),
              QStringLiteral("S2"), QStringLiteral("A  1  ")});
    article({.code = QStringLiteral("ELSEWHERE"), .qte = 5});
    location(QStringLiteral("ELSEWHERE"), QStringLiteral("S2"), QStringLiteral("B"), QStringLiteral("2"), 0, 5);
    article({.code = QStringLiteral("LOTS"), .qte = 2, .gestLots = true});
    lot(QStringLiteral("LOTS"), 1, 2);
    article({.code = QStringLiteral("NONE"), .qte = 1});

    // ELSEWHERE is missing here and appears under S2 with its 5. LOTS and NONE come out the same
    // for both sites.
    build(QString(), QStringLiteral("S1"));
    EXPECT_EQ(sheet(), (QStringList{"BOTH|A|1|0|1|8|", "LOTS|||1|2|2|", "NONE|||0|0|1|"}));
    build(QString(), QStringLiteral("S2"));
    EXPECT_EQ(sheet(), (QStringList{"BOTH|A|1|0|1|4|", "ELSEWHERE|B|2|0|1|5|", "LOTS|||1|2|2|", "NONE|||0|0|1|"}));
}

// The first check runs before any row is inserted. The row is then dated midnight of kDate, the
// edge of the day, so a range one day too wide on either side would show in the last two checks.
TEST_F(CountingSheetTest, saved_entry_is_found_by_its_day) {
    EXPECT_FALSE(movements::savedEntryExists(kDate));
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TSAVEINV (Codart, QTENEW, DATINV) VALUES ('X', '1', ?)"),
                            {Value(at(kDate, 0))});
    EXPECT_TRUE(movements::savedEntryExists(kDate));
    EXPECT_FALSE(movements::savedEntryExists(kDate.addDays(1)));
    EXPECT_FALSE(movements::savedEntryExists(kDate.addDays(-1)));
}

}  // namespace
}  // namespace inventorytest
