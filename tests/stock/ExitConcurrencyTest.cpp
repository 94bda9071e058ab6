// Four workstations moving stock in and out of the same ten articles at once.
#include "StockFixture.h"

TEST_F(StockTest, four_workstations_post_exits_reservations_and_entries) {
    open(suite::SuiteOptions{.lots = true, .multiLocation = true, .sites = 2});
    addSharedArticles();
    const auto printed = runWorkstations(QStringLiteral(STOCK_EXIT_PEER), 60);
    ASSERT_EQ(printed.size(), 4u);
    double physicalChange[10] = {}, reservedChange[10] = {};
    for (const auto& run : printed) {
        const QStringList& parts = run.words;
        ASSERT_EQ(parts.size(), 21);
        for (int a = 0; a < 10; ++a) {
            physicalChange[a] += parts[2 * a].toDouble();
            reservedChange[a] += parts[2 * a + 1].toDouble();
        }
        EXPECT_EQ(parts[20], "0") << run.messages;  // the workstation's own count of failed moves
    }
    for (int a = 0; a < 10; ++a) {
        const QString code = QStringLiteral("C%1").arg(a);
        SCOPED_TRACE(code.toStdString());
        EXPECT_NEAR(physical(code), physicalChange[a], 1e-9);
        EXPECT_NEAR(field(code, "TARTI_QTERES"), reservedChange[a], 1e-9);
        // Every movement journalled once: entries in, exits out.
        const double journal = num("SELECT SUM(CASE TMVTS_CODMVT WHEN 'E' THEN TMVTS_QTE ELSE -TMVTS_QTE END) "
                                   "FROM TMVTS WHERE TMVTS_CODART = ?",
                                   {code});
        EXPECT_NEAR(journal, physicalChange[a], 1e-9);
        checkInvariants(code, a < 5);
    }
    EXPECT_GT(num("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_CODMVT = 'S' AND TMVTS_QTE > 0"), 0);
    EXPECT_GT(num("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_CODMVT = 'S' AND TMVTS_QTE < 0"), 0);  // returns
    EXPECT_GT(num("SELECT SUM(TARTI_QTERES) FROM TARTI"), 0);
}
