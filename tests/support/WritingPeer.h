#pragma once
// Another workstation writing one database file: the site_peer program of
// the settings tests, started as a second process. A test target that
// includes this defines SITE_PEER as that program's path.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport {

// Runs the statements in one transaction of another process and waits for
// its commit; false (with the peer's error added to the test) when it failed.
inline bool otherWorkstationCommits(const QString& file, const QStringList& statements) {
    QProcess peer;
    peer.start(QStringLiteral(SITE_PEER), QStringList{file, QStringLiteral("--commit")} + statements);
    if (!peer.waitForFinished(30000)) return false;
    const QByteArray out = peer.readAllStandardOutput().trimmed();
    EXPECT_EQ(out, QByteArray("done")) << peer.readAllStandardError().toStdString();
    return out == "done";
}

// Another process that writes the statements in one transaction, keeps the
// file's write lock `holdMs` milliseconds and then commits: a change that
// lands while this workstation waits for the lock. start() returns once the
// peer holds the lock; finish() waits for its commit.
class LaterCommit {
public:
    bool start(const QString& file, int holdMs, const QStringList& statements) {
        peer_.start(QStringLiteral(SITE_PEER),
                    QStringList{file, QStringLiteral("--commit-after"), QString::number(holdMs)} + statements);
        if (!peer_.waitForReadyRead(30000)) return false;
        return peer_.readLine().trimmed() == "held";
    }
    bool finish() {
        // The events this workstation let run may have seen the peer end already.
        if (peer_.state() != QProcess::NotRunning && !peer_.waitForFinished(30000)) return false;
        const QByteArray out = peer_.readAllStandardOutput().trimmed();
        EXPECT_EQ(out, QByteArray("done")) << peer_.readAllStandardError().toStdString();
        return out == "done";
    }
    ~LaterCommit() {
        if (peer_.state() != QProcess::NotRunning) peer_.waitForFinished(30000);
    }

private:
    QProcess peer_;
};

}  // namespace testsupport
