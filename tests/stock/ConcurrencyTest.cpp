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

// Four workstations receiving 1 at a time into the same place of an article
// without lots that held 10 at its default place: every entry lands in the
// place's one row, and the stock held before gets one row at the default
// place, not one per workstation.
TEST_F(StockTest, four_workstations_receive_at_one_place) {
    open(suite::SuiteOptions{.lots = true, .multiLocation = true, .sites = 2});
    addSharedArticles();
    dbs.execute("UPDATE TARTI SET TARTI_QTEDISP = 10 WHERE TARTI_CODART = 'C5'");
    constexpr int kEntries = 60;
    const auto printed = runWorkstations(QStringLiteral(STOCK_PEER), kEntries, QStringLiteral("one-place"));
    ASSERT_EQ(printed.size(), 4u);
    for (const auto& run : printed) {
        ASSERT_EQ(run.words.size(), 12);
        EXPECT_EQ(run.words[5], QString::number(kEntries));
        EXPECT_EQ(run.words[10], "0") << run.messages;  // refused
        EXPECT_EQ(run.words[11], "0") << run.messages;  // messages shown
    }
    EXPECT_EQ(physical("C5"), 10 + 4 * kEntries);
    EXPECT_EQ(places("C5"), (std::vector<Place>{{"S1", "Z", "0", 0, 10}, {"S2", "A", "1", 0, 4 * kEntries}}));
}
