// Another program archiving with deletion, then restoring, killed at a random
// moment again and again: each movement present at the start is once in the
// product database or in the finished archive (or both), never lost and
// never twice in the product database; the archive's path holds a finished
// archive or nothing; a restore run to its end brings every movement back.

#include "ArchiveFixture.h"
#include "platform/db/Workspace.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <set>

using namespace archivetest;

namespace {

constexpr int kMovements = 20000;
constexpr int kKills = 50;

class ArchiveKill : public ArchiveTest {
protected:
    Numbers all;

    void SetUp() override {
        ArchiveTest::SetUp();
        start();
        db::Database& d = shell::DB_Stock;
        for (const char* a : {"A1", "A2", "A3"}) article(d, a);
        db::Transaction tx;
        for (int i = 0; i < kMovements; ++i)
            d.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE) VALUES (?, 'E', ?, 1)"),
                      {QStringLiteral("A%1").arg(1 + i % 3), db::Value(QDateTime(QDate(2026, 1, 1).addDays(i % 200), QTime(i % 24, 0)))});
        tx.commit();
        all = numbers(d);
        // The program's own handle would keep the other program from holding the database alone.
        shell::DB_Stock.close();
    }

    // Runs the other program; killed after `killAfterMs` unless negative.
    // Returns how long it ran, in ms; fails the test when a full run fails.
    qint64 peer(const QStringList& args, int killAfterMs = -1) {
        QProcess p;
        QElapsedTimer clock;
        clock.start();
        p.start(QStringLiteral(ARCHIVE_PEER), args);
        EXPECT_TRUE(p.waitForStarted());
        if (killAfterMs >= 0) {
            if (!p.waitForFinished(killAfterMs)) {
                p.kill();
                p.waitForFinished();
            }
        } else {
            EXPECT_TRUE(p.waitForFinished(60000));
            EXPECT_EQ(p.exitCode(), 0) << args.join(QLatin1Char(' ')).toStdString() << ": " << p.readAllStandardError().toStdString();
        }
        return clock.elapsed();
    }

    // What the invariants need: every movement somewhere, none twice.
    void check(const QString& path, const char* stage, int round) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(stage)).arg(round).toStdString());
        db::Database d = product();
        const Numbers inProduct = numbers(d);
        d.close();
        ASSERT_EQ(std::set<long long>(inProduct.begin(), inProduct.end()).size(), std::size_t(inProduct.size()));
        Numbers inArchive;
        if (QFile::exists(path)) {
            // Whatever lies at the path is a finished archive.
            ASSERT_NO_THROW(inArchive = archived(path));
        }
        std::set<long long> found(inProduct.begin(), inProduct.end());
        found.insert(inArchive.begin(), inArchive.end());
        ASSERT_EQ(found, std::set<long long>(all.begin(), all.end()));
    }
};

}  // namespace

TEST_F(ArchiveKill, killed_archives_and_restores_lose_nothing_and_double_nothing) {
    const QString path = archiveAt();
    const QString prod = productPath();
    auto* random = QRandomGenerator::global();
    const auto archiveArgs = [&](int round) {
        return QStringList{QStringLiteral("archive"), prod, path, QDate(2026, 1, 1).addDays(20 + round * 3).toString(Qt::ISODate)};
    };
    const QStringList restoreArgs{QStringLiteral("restore"), prod, path};

    // A full run of each gives the span the kills fall in.
    const qint64 archiving = peer(archiveArgs(0));
    const qint64 span = std::max(archiving, peer(restoreArgs)) + 20;
    check(path, "full runs", 0);

    for (int round = 0; round < kKills; ++round) {
        peer(archiveArgs(round), int(random->bounded(span)));
        check(path, "archive killed", round);
        // Everything back before the next archive replaces this one.
        peer(restoreArgs);
        db::Database d = product();
        ASSERT_EQ(numbers(d), all);
    }

    peer(archiveArgs(kKills));
    for (int round = 0; round < kKills; ++round) {
        peer(restoreArgs, int(random->bounded(span)));
        check(path, "restore killed", round);
    }
    // A restore run to its end completes any that was killed.
    peer(restoreArgs);
    db::Database d = product();
    EXPECT_EQ(numbers(d), all);
}
