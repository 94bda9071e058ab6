// Four workstations moving stock in and out of the same ten articles at once.
#include "StockFixture.h"
#include <cstdio>

TEST_F(StockTest, four_workstations_post_exits_reservations_and_entries) {
    open(suite::SuiteOptions{.lots = true, .multiLocation = true, .sites = 2});
    addSharedArticles();
    const auto printed = runWorkstations(QStringLiteral(STOCK_EXIT_PEER), 60);
    ASSERT_EQ(printed.size(), 4u);
    double physicalChange[10] = {}, reservedChange[10] = {};
    for (const auto& run : printed) {
        const QStringList& parts = run.words;
        ASSERT_EQ(parts.size(), 22);
        for (int a = 0; a < 10; ++a) {
            physicalChange[a] += parts[2 * a].toDouble();
            reservedChange[a] += parts[2 * a + 1].toDouble();
        }
        EXPECT_EQ(parts[20], "0") << run.messages;  // the workstation's own count of failed moves
        EXPECT_EQ(parts[21], "0") << run.messages;  // messages shown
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

// Four workstations moving the same five articles at the same place, three
// rounds one after the other: entries, exits, exits on reservation,
// reservations and returns. Each round, the articles hold exactly what the
// workstations say they posted, their lots and location rows add up to
// their stock, and no workstation was shown a message. Each workstation
// makes 50 moves a round; NOLU_SAME_PLACE_MOVES sets another number (500
// for the full run).
TEST_F(StockTest, four_workstations_at_the_same_place_three_rounds) {
    open(suite::SuiteOptions{.lots = true, .multiLocation = true, .sites = 2});
    constexpr int kArticles = 5;
    for (int a = 0; a < kArticles; ++a) {
        const QString code = QStringLiteral("C%1").arg(a);
        Article art{code, 10, 0, 1, true, a % 2 == 0};
        art.site = "S1", art.allee = "Z", art.poste = "0";
        addArticle(art);
        if (art.gestLots) addLot(code, 0, 10);
    }
    const int moves = qEnvironmentVariableIntValue("NOLU_SAME_PLACE_MOVES") > 0
                          ? qEnvironmentVariableIntValue("NOLU_SAME_PLACE_MOVES")
                          : 50;
    double physicalSum[kArticles] = {10, 10, 10, 10, 10}, reservedSum[kArticles] = {};
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const auto printed = runWorkstations(QStringLiteral(STOCK_EXIT_PEER), moves, QStringLiteral("same-place"));
        ASSERT_EQ(printed.size(), 4u);
        for (const auto& run : printed) {
            const QStringList& parts = run.words;
            ASSERT_EQ(parts.size(), 2 * kArticles + 2);
            for (int a = 0; a < kArticles; ++a) {
                physicalSum[a] += parts[2 * a].toDouble();
                reservedSum[a] += parts[2 * a + 1].toDouble();
            }
            EXPECT_EQ(parts[2 * kArticles], "0") << run.messages;      // refused moves
            EXPECT_EQ(parts[2 * kArticles + 1], "0") << run.messages;  // messages shown
        }
        for (int a = 0; a < kArticles; ++a) {
            const QString code = QStringLiteral("C%1").arg(a);
            SCOPED_TRACE(code.toStdString());
            EXPECT_NEAR(field(code, "TARTI_QTEDISP"), physicalSum[a] - reservedSum[a], 1e-9);
            EXPECT_NEAR(field(code, "TARTI_QTERES"), reservedSum[a], 1e-9);
            const double journal = num("SELECT SUM(CASE TMVTS_CODMVT WHEN 'E' THEN TMVTS_QTE ELSE -TMVTS_QTE END) "
                                       "FROM TMVTS WHERE TMVTS_CODART = ?",
                                       {code});
            EXPECT_NEAR(10 + journal, physicalSum[a], 1e-9);
            EXPECT_FALSE(places(code).empty());
            checkInvariants(code, a % 2 == 0);  // lots and location rows add up to the stock
            // The stock held at the default place before the first move
            // elsewhere got one row, never two.
            EXPECT_EQ(num("SELECT COUNT(*) FROM TARTI_LOC WHERE TARTI_LOC_Codart = ? AND TARTI_LOC_Site = 'S1' "
                          "AND TARTI_LOC_Allee = 'Z' AND TARTI_LOC_Poste = '0' AND TARTI_LOC_lot = 0",
                          {code}),
                      1);
        }
        std::printf("round %d: 4 x %d moves; %g movement, %g lot and %g location rows\n", round, moves,
                    num("SELECT COUNT(*) FROM TMVTS"), num("SELECT COUNT(*) FROM TARTIS"),
                    num("SELECT COUNT(*) FROM TARTI_LOC"));
    }
}
