// Another workstation validating a recount of many places, killed at a
// random moment again and again: the product database then holds the recount
// whole or not at all (every article's stock equals its places and what its
// journal explains), and a validation run to its end leaves every place at
// its count, once, however many were killed before it.

#include "InventoryFixture.h"
#include "platform/db/Workspace.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>

namespace inventorytest {
namespace {

constexpr int kArticles = 150;
constexpr int kKills = 20;

class ValidationKill : public InventoryTest {
protected:
    QString local;

    void SetUp() override {
        InventoryTest::SetUp();
        const Value before(at(kDate, 0));
        db::Transaction tx;
        for (int i = 0; i < kArticles; ++i) {
            const QString code = QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0'));
            article({.code = code, .qte = 60, .datDernInv = before});
            location(code, QString(), QStringLiteral("L1"), QStringLiteral("1"), 0, 10, before);
            location(code, QString(), QStringLiteral("L2"), QStringLiteral("1"), 0, 50, before);
        }
        tx.commit();
        local = QFileInfo(shell::DB_Local.path()).absolutePath() + QStringLiteral("/PEERLOC.MDB");
        ASSERT_TRUE(QFile::copy(shell::DB_Local.path(), local));
    }

    // The other workstation recounting every L2 at `count`; killed after
    // `killAfterMs` unless negative. Returns how long it ran, in ms.
    qint64 recount(int count, int killAfterMs = -1) {
        QProcess p;
        QElapsedTimer clock;
        clock.start();
        p.start(QStringLiteral(VALIDATION_PEER), {suite->pathOf(suite::DatabaseKind::Product), local, QStringLiteral("1"),
                                                   QStringLiteral("0"), QStringLiteral("*/L2/=%1").arg(count)});
        EXPECT_TRUE(p.waitForStarted());
        if (killAfterMs >= 0) {
            if (!p.waitForFinished(killAfterMs)) {
                p.kill();
                p.waitForFinished();
            }
        } else {
            EXPECT_TRUE(p.waitForFinished(60000));
            EXPECT_EQ(p.readAllStandardOutput().trimmed(), QByteArray("done 1")) << p.readAllStandardError().toStdString();
        }
        return clock.elapsed();
    }

    // Every article's stock is its places' and its journal's; every L2 holds
    // one of `counts` — all the same one; returns it.
    double check(const std::vector<double>& counts, const char* stage, int round) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(stage)).arg(round).toStdString());
        const auto rows = shell::DB_Stock.rows(QStringLiteral(
            "SELECT A.TARTI_QTEDISP, "
            "(SELECT SUM(TARTI_LOC_QTE) FROM TARTI_LOC WHERE TARTI_LOC_Codart = A.TARTI_CODART), "
            "60 + IFNULL((SELECT SUM(CASE TMVTS_CODMVT WHEN 'E' THEN TMVTS_QTE ELSE -TMVTS_QTE END) FROM TMVTS "
            "WHERE TMVTS_CODART = A.TARTI_CODART), 0), "
            "(SELECT TARTI_LOC_QTE FROM TARTI_LOC WHERE TARTI_LOC_Codart = A.TARTI_CODART AND TARTI_LOC_Allee = 'L2') "
            "FROM TARTI AS A ORDER BY A.TARTI_CODART"));
        EXPECT_EQ(rows.size(), std::size_t(kArticles));
        if (rows.empty()) return -1;
        const double place = rows[0][3].num();
        EXPECT_NE(std::find(counts.begin(), counts.end(), place), counts.end()) << place;
        for (const auto& r : rows) {
            EXPECT_EQ(r[0].num(), r[1].num());
            EXPECT_EQ(r[0].num(), r[2].num());
            EXPECT_EQ(r[3].num(), place);
        }
        return place;
    }
};

}  // namespace

TEST_F(ValidationKill, a_killed_recount_is_whole_or_absent_and_a_finished_one_applies_once) {
    auto* random = QRandomGenerator::global();
    // A full run gives the span the kills fall in.
    const qint64 span = recount(45) + 20;
    double place = check({45}, "full run", 0);
    for (int round = 0; round < kKills; ++round) {
        const double count = round % 2 ? 45 : 40;
        recount(int(count), int(random->bounded(span)));
        place = check({place, count}, "killed", round);
        recount(int(count));
        place = check({count}, "finished", round);
    }
}

}  // namespace inventorytest
