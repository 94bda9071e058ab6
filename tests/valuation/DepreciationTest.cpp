// The depreciation calculation: the last qualifying movement of an article,
// the rate of the staircase it falls on, and the run over a selection
// written as one transaction.

#include "CostFixture.h"

#include "platform/db/Error.h"
#include "valuation/Depreciation.h"

using namespace costtest;
using valuation::DeprecRate;
using valuation::DeprecSettings;

namespace {

// Hour and minute default to midnight, so a case that names only a day is stored at 00:00.
db::Value at(int y, int m, int d, int h = 0, int min = 0) { return db::Value(db::makeDateTime(QDate(y, m, d), QTime(h, min))); }

// Rows run in ascending date order, each date being the last day its rate covers: up to 31/12/2019
// gives 50, from 01/01/2020 to 31/12/2021 gives 20, and later days give 0.
const std::vector<DeprecRate> kStairs = {{QDate(2019, 12, 31), 50}, {QDate(2021, 12, 31), 20}};

}  // namespace

class Depreciation : public CostTest {
protected:
    // The reference is passed as a db::Value so that a case can store Null, which a plain string
    // could not express.
    static void movement(const QString& code, const char* kind, const db::Value& date, const db::Value& imp1) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, "
                                               "TMVTS_PU, TMVTS_IMP1) VALUES (?, ?, ?, 1, 1, ?)"),
                                {code, QString::fromLatin1(kind), date, imp1}, db::Exec::FailOnError);
    }
    static double pcPerte(const QString& code) {
        return shell::DB_Stock.scalar(QStringLiteral("SELECT TARTI_PCPERTE FROM TARTI WHERE TARTI_CODART = ?"), {code}).num();
    }
};

TEST_F(Depreciation, the_last_qualifying_movement_falls_on_the_first_rate_dated_on_or_after_it) {
    // Skipped movements are dated so that counting them would change the rate. In the inventory
    // and transfer case, the INV exit of 02/03/2022 and the D movement of 01/03/2022 are passed
    // over, leaving 15/06/2020 and 20; either one counted would give 0. The lower-case "inv" exit
    // does count, hence 0.
    struct Case {
        const char* name;
        std::vector<std::tuple<const char*, db::Value, db::Value>> moves;  // newest last
        DeprecSettings settings;
        float pc;
    } cases[] = {
        {"exit inside the second step", {{"S", at(2020, 6, 15), "BL"}}, {}, 20},
        {"exit on the first date", {{"S", at(2019, 12, 31), "BL"}}, {}, 50},
        {"exit at 14:30 on the first date", {{"S", at(2019, 12, 31, 14, 30), "BL"}}, {}, 50},
        {"exit after the last date", {{"S", at(2022, 1, 2), "BL"}}, {}, 0},
        {"no movement", {}, {}, 50},
        {"inventory, transfer, then exit", {{"S", at(2020, 6, 15), "BL"}, {"D", at(2022, 3, 1), "T"}, {"S", at(2022, 3, 2), "INV"}},
         {false, "INV"}, 20},
        {"entry counted", {{"S", at(2019, 1, 1), "BL"}, {"E", at(2020, 6, 15), "REC"}}, {true, "INV"}, 20},
        {"entry not counted", {{"S", at(2019, 1, 1), "BL"}, {"E", at(2022, 6, 15), "REC"}}, {false, "INV"}, 50},
        {"empty inventory mark, empty reference", {{"S", at(2020, 6, 15), "BL"}, {"S", at(2022, 6, 15), ""}}, {false, ""}, 20},
        {"a Null reference never counts", {{"S", at(2020, 6, 15), "BL"}, {"S", at(2022, 6, 15), db::Null}}, {}, 20},
        {"the inventory mark compared exactly", {{"S", at(2022, 6, 15), "inv"}}, {false, "INV"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied for each case, otherwise a later movement left by an earlier
        // case could become the last one.
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TMVTS"));
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI"));
        bought(QStringLiteral("P1"), 1);
        // An exact match on the code would find no movement for P1, and the cases expecting 20 or
        // 0 would get the 50 of an article without movement.
        for (const auto& [kind, date, imp1] : c.moves) movement(QStringLiteral("p1"), kind, date, imp1);  // other case
        const QDate last = valuation::lastMovementDay(shell::DB_Stock, QStringLiteral("P1"), c.settings);
        EXPECT_EQ(valuation::Taux_Depreciation(kStairs, last), c.pc);
    }
    EXPECT_EQ(valuation::Taux_Depreciation({}, QDate(1900, 1, 1)), 0.0f);
    // A row without a date takes no part.
    EXPECT_EQ(valuation::Taux_Depreciation({{QDate(), 99}, {QDate(2021, 12, 31), 20}}, QDate(2020, 1, 1)), 20.0f);
}

TEST_F(Depreciation, a_run_writes_every_selected_article_in_single_precision_or_nothing) {
    for (const char* c : {"A1", "A2", "A3", "A4"}) bought(QString::fromLatin1(c), 1);
    movement(QStringLiteral("A2"), "S", at(2022, 1, 2), "BL");
    const std::vector<DeprecRate> rates = {{QDate(2019, 12, 31), 33.33}, {QDate(2021, 12, 31), 20}};
    // With no bounds given, the selection takes in all four articles. The run's count of 4
    // includes A2, whose rate comes out as 0.
    valuation::ArticleSelection all = valuation::Selection_Articles(valuation::SelectionVariant::FCALDEPREC, {}, {});
    EXPECT_EQ(valuation::calculerDepreciations(shell::DB_Stock, all, rates, {}), 4);
    // 33.33 has no exact binary form: rounded to single precision and widened again it is about
    // 33.3300018, which differs from the double 33.33.
    EXPECT_EQ(pcPerte(QStringLiteral("A1")), double(33.33f));
    EXPECT_EQ(pcPerte(QStringLiteral("A2")), 0);

    // The refusal hits A3 only. A1 and A4 sort on either side of it, so checking both shows that
    // the new rate of 7 is undone whichever is updated first.
    shell::DB_Stock.execute(QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE ON TARTI WHEN OLD.TARTI_CODART = 'A3' "
                                           "BEGIN SELECT RAISE(ABORT, 'refus'); END"));
    EXPECT_THROW(valuation::calculerDepreciations(shell::DB_Stock, all, {{QDate(2021, 12, 31), 7}}, {}), db::Error);
    EXPECT_EQ(pcPerte(QStringLiteral("A1")), double(33.33f));  // nothing written
    EXPECT_EQ(pcPerte(QStringLiteral("A4")), double(33.33f));
}
