// Four workstations posting entries on the same ten articles at once.
#include "StockFixture.h"
#include <QProcess>

TEST_F(StockTest, four_workstations_post_on_the_same_articles) {
    open(suite::SuiteOptions{.lots = true, .multiLocation = true, .sites = 2});
    for (int a = 0; a < 10; ++a) {
        const QString code = QStringLiteral("C%1").arg(a);
        Article art{code, 0, 0, 1, true, a < 5};
        art.site = "S1", art.allee = "Z", art.poste = "0";
        addArticle(art);
        if (a < 5) addLot(code, 0, 0);
    }
    const int perPeer = 60;
    std::vector<std::unique_ptr<QProcess>> peers;
    for (int p = 0; p < 4; ++p) {
        auto proc = std::make_unique<QProcess>();
        proc->start(QStringLiteral(STOCK_PEER), {suite->pathOf(suite::DatabaseKind::Product), QString::number(p),
                                                 QString::number(perPeer)});
        peers.push_back(std::move(proc));
    }
    double expected[10] = {};
    for (auto& proc : peers) {
        ASSERT_TRUE(proc->waitForFinished(120000));
        ASSERT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().toStdString();
        const QStringList parts = QString::fromLocal8Bit(proc->readAllStandardOutput()).simplified().split(' ');
        ASSERT_EQ(parts.size(), 11);
        for (int a = 0; a < 10; ++a) expected[a] += parts[a].toDouble();
        EXPECT_EQ(parts[10], "0") << proc->readAllStandardError().toStdString();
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
