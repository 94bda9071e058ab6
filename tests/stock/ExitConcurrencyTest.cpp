// Four workstations moving stock in and out of the same ten articles at once.
#include "StockFixture.h"
#include <QProcess>

TEST_F(StockTest, four_workstations_post_exits_reservations_and_entries) {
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
        proc->start(QStringLiteral(STOCK_EXIT_PEER), {suite->pathOf(suite::DatabaseKind::Product), QString::number(p),
                                                      QString::number(perPeer)});
        peers.push_back(std::move(proc));
    }
    double physicalChange[10] = {}, reservedChange[10] = {};
    for (auto& proc : peers) {
        ASSERT_TRUE(proc->waitForFinished(120000));
        ASSERT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().toStdString();
        const QStringList parts = QString::fromLocal8Bit(proc->readAllStandardOutput()).simplified().split(' ');
        ASSERT_EQ(parts.size(), 21);
        for (int a = 0; a < 10; ++a) {
            physicalChange[a] += parts[2 * a].toDouble();
            reservedChange[a] += parts[2 * a + 1].toDouble();
        }
        EXPECT_EQ(parts[20], "0") << proc->readAllStandardError().toStdString();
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
