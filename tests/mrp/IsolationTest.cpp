// Requirement runs of several workstations and windows at once: each keeps
// its own list, a net run leaves the gross rows, and no lock of the product
// database is held while a run's message waits.

#include "MrpFixture.h"

#include <QElapsedTimer>
#include <QProcess>

using namespace mrptest;

namespace {

// A small firm: T1 and T2 made, each over three levels of bought leaves.
void firm() {
    for (const char* code : {"T1", "T2", "S1", "S2"}) MrpTest::made(QString::fromLatin1(code));
    for (int i = 0; i < 20; ++i) MrpTest::bought(QStringLiteral("B%1").arg(i));
    MrpTest::link(QStringLiteral("T1"), QStringLiteral("S1"), 2.0);
    MrpTest::link(QStringLiteral("T2"), QStringLiteral("S2"), 3.0);
    for (int i = 0; i < 20; ++i) {
        MrpTest::link(QStringLiteral("S1"), QStringLiteral("B%1").arg(i), 1.0 + i);
        if (i % 2) MrpTest::link(QStringLiteral("S2"), QStringLiteral("B%1").arg(i), 1.0);
    }
}

QString commitFromPeer(const QString& product, qint64* ms) {
    QElapsedTimer t;
    t.start();
    QProcess peer;
    peer.start(QStringLiteral(MRP_PEER), {QStringLiteral("commit"), product, QStringLiteral("B1")});
    peer.waitForFinished(30000);
    *ms = t.elapsed();
    return QString::fromLocal8Bit(peer.readAllStandardOutput()).trimmed();
}

}  // namespace

TEST_F(MrpTest, two_workstations_and_two_windows_run_at_once_and_each_keeps_its_list) {
    start();
    firm();
    const QString product = shell::DB_Stock.path();
    const QString folder = QFileInfo(shell::DB_Local.path()).absolutePath();
    std::vector<std::unique_ptr<QProcess>> peers;
    const QStringList runs[] = {
        {"run", product, folder + "/PEER1.MDB", "FBESB", "T1", "1", "40"},
        {"run", product, folder + "/PEER2.MDB", "FBESN", "T2", "2", "40"},
    };
    for (const QStringList& args : runs) {
        peers.push_back(std::make_unique<QProcess>());
        peers.back()->start(QStringLiteral(MRP_PEER), args);
    }
    // Meanwhile this workstation runs both windows over and over.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(gross({{QStringLiteral("T2"), 1}}).end, mrp::RunEnd::Complete);
        ASSERT_EQ(net({{QStringLiteral("T1"), 1}}).end, mrp::RunEnd::Complete);
    }
    QStringList outputs;
    for (auto& p : peers) {
        ASSERT_TRUE(p->waitForFinished(120000));
        outputs << QString::fromLocal8Bit(p->readAllStandardOutput()).trimmed();
        EXPECT_EQ(p->exitCode(), 0) << outputs.last().toStdString();
    }
    // T1 1: S1 2, leaves 2 * (1 + ... + 20) = 420 over 20 rows; T2 2 netted: T2, S2 and ten leaves of 6.
    EXPECT_EQ(outputs, (QStringList{QStringLiteral("ok 20/420"), QStringLiteral("ok 12/68")}));
    // Here: the gross list of T2 and the net list of T1, each in its window's rows.
    EXPECT_EQ(rowCount(QStringLiteral("FBESB")), 10);
    EXPECT_EQ(grossRows()[QStringLiteral("B1")], 3);
    EXPECT_EQ(rowCount(QStringLiteral("FBESN")), 22);
    EXPECT_EQ(productBesn(), 0);
}

TEST_F(MrpTest, another_workstation_commits_without_waiting_while_a_run_message_is_shown) {
    start();
    firm();
    made(QStringLiteral("LOOP"));
    link(QStringLiteral("LOOP"), QStringLiteral("LOOP"), 1.0);
    const QString product = shell::DB_Stock.path();
    mrp::FBESB& f = openGross();
    ctl<QLineEdit>(f, "CTX_DateRef")->setText(kDate);
    demand(f, {{QStringLiteral("T1"), 1}, {QStringLiteral("LOOP"), 1}});

    QString answer;
    qint64 ms = 0;
    script->answer(ui::vbOK, [&] { answer = commitFromPeer(product, &ms); });
    f.click(QStringLiteral("Cmd_OK"));
    settle();
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Attention, nomenclature bouclante entre LOOP et ")});
    EXPECT_EQ(answer, QStringLiteral("ok"));
    EXPECT_LT(ms, 10000);
    EXPECT_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT TARTI_LIBART FROM TARTI WHERE TARTI_CODART = 'B1'")).str(),
              QStringLiteral("Renommé"));
    // The rows of T1 were written before the loop and stay.
    EXPECT_EQ(rowCount(QStringLiteral("FBESB")), 20);

    // The same while the net window tells its loop.
    mrp::FBESN& n = openNet();
    ctl<QLineEdit>(n, "CTX_DateRef")->setText(kDate);
    demand(n, {{QStringLiteral("LOOP"), 1}});
    answer.clear();
    script->answer(ui::vbOK, [&] { answer = commitFromPeer(product, &ms); });
    n.click(QStringLiteral("Cmd_OK"));
    settle();
    EXPECT_EQ(answer, QStringLiteral("ok"));
    EXPECT_EQ(rowCount(QStringLiteral("FBESB")), 20);
}
