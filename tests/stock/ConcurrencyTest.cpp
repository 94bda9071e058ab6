// Four workstations posting entries on the same ten articles at once.
#include "StockFixture.h"

TEST_F(StockTest, four_workstations_post_on_the_same_articles) {
    open(suite::SuiteOptions{.lots = true, .multiLocation = true, .sites = 2});
    addSharedArticles();
    const auto printed = runWorkstations(QStringLiteral(STOCK_PEER), 60);
    ASSERT_EQ(printed.size(), 4u);
    double expected[10] = {};
    for (const auto& run : printed) {
        const QStringList& parts = run.words;
        ASSERT_EQ(parts.size(), 12);
        for (int a = 0; a < 10; ++a) expected[a] += parts[a].toDouble();
        EXPECT_EQ(parts[10], "0") << run.messages;  // the workstation's own count of failed entries
        EXPECT_EQ(parts[11], "0") << run.messages;  // messages shown
    }
    double total = 0;
    for (int a = 0; a < 10; ++a) {
        const QString code = QStringLiteral("C%1").arg(a);
        SCOPED_TRACE(code.toStdString());
        EXPECT_NEAR(physical(code), expected[a], 1e-9);
        double journal = 0;
        for (auto& m : movements(code)) journal += m.first;
        EXPECT_NEAR(journal, expected[a], 1e-9);  // no movement lost nor written twice
        checkInvariants(code, a < 5);
        total += expected[a];
    }
    EXPECT_GT(total, 0);
}
