// The stock by article, place and lot at a date, as the article list at a
// date and the counting sheet each carry it back over the later movements:
// on built histories (entries, exits, transfers across places and sites,
// lots) both give the stock worked out by hand.

#include "InventoryFixture.h"

#include "movements/InventoryList.h"
#include "stock/Emplacement.h"

#include <functional>
#include <map>
#include <vector>

namespace inventorytest {
namespace {

using Stock = std::map<QString, double>;  // "code|aisle|position|lot" → quantity

// Both readers return the same kind of map, keyed by code, aisle, position and lot, so one
// expected map can be held against either of them. Rows at zero are kept, and map equality needs
// every key, so a place emptied by the carrying back must still be listed with 0.
class StockAtDate : public InventoryTest {
protected:
    // ParamG is global, and the last case below leaves all three switches on; without this reset a
    // later test would start with lots, places and sites managed.
    void TearDown() override {
        shell::ParamG.Par_GestLots = shell::ParamG.Par_MultiEmpl = shell::ParamG.Par_MultiSite = false;
        InventoryTest::TearDown();
    }

    // The list at the date, its aisle and position without their filling dots.
    Stock list(const QString& site) {
        movements::InventoryChoices c;
        c.siteCode = site;
        movements::InventoryList built;
        script->answer(ui::vbYes);
        EXPECT_TRUE(movements::Prepare_Liste_Inventaire(c, built));
        EXPECT_TRUE(movements::Traiter_Inven(c, kDate));
        Stock out;
        // Quantities under one key are added, not overwritten, so a stocked place listed twice
        // comes out too high instead of passing unnoticed. A null lot reads as 0, which gives keys
        // such as T|X|1|0.
        for (const auto& r : shell::DB_Local.rows(QStringLiteral(
                 "SELECT TARTI_CODART, replace(TARTI_ALLEE, '.', ''), replace(TARTI_POSTE, '.', ''), "
                 "IFNULL(TARTI_LOC_lot, 0), TARTI_QTEDISP FROM TMP_INVENT")))
            out[QStringLiteral("%1|%2|%3|%4").arg(r[0].str(), r[1].str(), r[2].str()).arg(r[3].num())] += r[4].num();
        return out;
    }

    static Stock sheetAt(const QString& site) {
        build(QString(), site);
        Stock out;
        // QTEOLD is the stock the sheet shows; QTENEW, where a typed count goes, plays no part
        // here.
        for (const auto& r : shell::DB_Local.rows(QStringLiteral("SELECT Codart, Allee, Poste, LOT, QTEOLD FROM TMP_SAIINV")))
            out[QStringLiteral("%1|%2|%3|%4").arg(r[0].str(), r[1].str(), r[2].str()).arg(r[3].num())] += r[4].num();
        return out;
    }
};

// Movements name a place by this single code, while location rows take aisle and position apart;
// both must come from the same two texts for a movement to meet its place.
QString place(const char* allee, const char* poste) {
    return stock::Code_Emplacement(QString::fromLatin1(allee), QString::fromLatin1(poste));
}

TEST_F(StockAtDate, the_list_and_the_counting_sheet_carry_each_later_movement_back_to_its_own_place_and_lot) {
    // Only what comes after the day is undone. The movement at 18 h on the day itself shows that
    // the whole day belongs to the stock at the date.
    const QDateTime later = at(kDate.addDays(1)), before = at(kDate.addDays(-1)), onTheDay = at(kDate, 18);
    struct Case {
        const char* what;
        bool lots, places, sites;
        QString site;  // the site chosen
        // Called from the loop, not while the table is built, so the rows go in after the tables
        // are emptied and the switches set.
        std::function<void()> history;
        Stock expected;
    };
    // The quantities given to article and location are the present stock, with every movement
    // already in it. Going back, an exit is added again, an entry taken off, and a transfer does
    // both, one at each end.
    const std::vector<Case> cases = {
        {"one site, two places, a transfer between them", false, true, false, QString(),
         [&] {
             article({.code = QStringLiteral("T"), .qte = 10});
             location(QStringLiteral("T"), QString(), QStringLiteral("X"), QStringLiteral("1"), 0, 6);
             location(QStringLiteral("T"), QString(), QStringLiteral("Y"), QStringLiteral("1"), 0, 4);
             // X gets its 4 back, 6 + 4 = 10, and Y loses them, 4 - 4 = 0.
             movement({.code = QStringLiteral("T"), .kind = QStringLiteral("D"), .date = later, .qte = 4,
                       .mag1 = place("X", "1"), .mag2 = place("Y", "1")});
             article({.code = QStringLiteral("U"), .qte = 7});  // no location row: one line at its own place
             movement({.code = QStringLiteral("U"), .kind = QStringLiteral("E"), .date = later, .qte = 2});
             // Not undone, being on the day: U is 7 - 2 = 5, where undoing this exit as well would
             // give 10.
             movement({.code = QStringLiteral("U"), .kind = QStringLiteral("S"), .date = onTheDay, .qte = 5});
         },
         {{"T|X|1|0", 10}, {"T|Y|1|0", 0}, {"U|||0", 5}}},
        {"two lots at one place, an exit from the first", true, false, false, QString(),
         [&] {
             article({.code = QStringLiteral("L"), .qte = 7, .gestLots = true});
             location(QStringLiteral("L"), QString(), QStringLiteral("X"), QStringLiteral("1"), 1, 3);
             location(QStringLiteral("L"), QString(), QStringLiteral("X"), QStringLiteral("1"), 2, 4);
             // Only lot 1 gets the exit back, 3 + 2 = 5; lot 2 at the same place stays at 4.
             movement({.code = QStringLiteral("L"), .kind = QStringLiteral("S"), .date = later, .qte = 2, .lot = 1,
                       .mag1 = place("X", "1")});
         },
         {{"L|X|1|1", 5}, {"L|X|1|2", 4}}},
        {"lots moved between places, an entry into one of them", true, true, false, QString(),
         [&] {
             article({.code = QStringLiteral("M"), .qte = 8, .gestLots = true});
             location(QStringLiteral("M"), QString(), QStringLiteral("X"), QStringLiteral("1"), 1, 2);
             location(QStringLiteral("M"), QString(), QStringLiteral("Y"), QStringLiteral("1"), 1, 5);
             location(QStringLiteral("M"), QString(), QStringLiteral("Y"), QStringLiteral("1"), 2, 1);
             movement({.code = QStringLiteral("M"), .kind = QStringLiteral("D"), .date = later, .qte = 3, .lot = 1,
                       .mag1 = place("X", "1"), .mag2 = place("Y", "1")});
             movement({.code = QStringLiteral("M"), .kind = QStringLiteral("E"), .date = later, .qte = 1, .lot = 2,
                       .mag1 = place("Y", "1")});
             // Earlier than the date, so left alone: X lot 1 is 2 + 3 = 5, and undoing this exit
             // too would give 14.
             movement({.code = QStringLiteral("M"), .kind = QStringLiteral("S"), .date = before, .qte = 9, .lot = 1,
                       .mag1 = place("X", "1")});
         },
         {{"M|X|1|1", 5}, {"M|Y|1|1", 2}, {"M|Y|1|2", 0}}},
        {"two sites, transfers both ways, the first site chosen", true, true, true, QStringLiteral("S1"),
         [&] {
             article({.code = QStringLiteral("S"), .qte = 15, .gestLots = true});
             location(QStringLiteral("S"), QStringLiteral("S1"), QStringLiteral("X"), QStringLiteral("1"), 0, 10);
             location(QStringLiteral("S"), QStringLiteral("S1"), QStringLiteral("X"), QStringLiteral("1"), 3, 1);
             location(QStringLiteral("S"), QStringLiteral("S2"), QStringLiteral("X"), QStringLiteral("1"), 0, 5);
             const QString x = place("X", "1");
             // For S1, lot 0 is 10 - 3 + 4 = 11 and lot 3 is 1 - 1 = 0. Both sites use place X/1,
             // so the exit of 2 at S2 would make it 13 if the site were ignored.
             movement({.code = QStringLiteral("S"), .kind = QStringLiteral("E"), .date = later, .qte = 3,
                       .site1 = QStringLiteral("S1"), .mag1 = x});
             movement({.code = QStringLiteral("S"), .kind = QStringLiteral("S"), .date = later, .qte = 2,
                       .site1 = QStringLiteral("S2"), .mag1 = x});
             movement({.code = QStringLiteral("S"), .kind = QStringLiteral("D"), .date = later, .qte = 4,
                       .site1 = QStringLiteral("S1"), .mag1 = x, .site2 = QStringLiteral("S2"), .mag2 = x});
             movement({.code = QStringLiteral("S"), .kind = QStringLiteral("D"), .date = later, .qte = 1, .lot = 3,
                       .site1 = QStringLiteral("S2"), .mag1 = x, .site2 = QStringLiteral("S1"), .mag2 = x});
         },
         {{"S|X|1|0", 11}, {"S|X|1|3", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, and the comparison is with the whole result, so an article
        // left from the case before would show up as an extra key.
        for (const char* table : {"TARTI", "TARTI_LOC", "TARTIS", "TMVTS"})
            shell::DB_Stock.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        shell::ParamG.Par_GestLots = c.lots;
        shell::ParamG.Par_MultiEmpl = c.places;
        shell::ParamG.Par_MultiSite = c.sites;
        c.history();
        // The sheet and the list work on the same rows in turn, so the list would also go wrong if
        // building the sheet had changed the stock or the journal.
        EXPECT_EQ(sheetAt(c.site), c.expected);
        EXPECT_EQ(list(c.site), c.expected);
    }
}

}  // namespace
}  // namespace inventorytest
