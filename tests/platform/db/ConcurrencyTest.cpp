#include "DbFixture.h"
#include "platform/db/FileWait.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

using namespace db;
using dbtest::errorOf;

namespace {

// Another workstation: the peer program on the same file.
class Peer {
public:
    explicit Peer(const QStringList& args) {
        p_.setProgram(QStringLiteral(DB_PEER));
        p_.setArguments(args);
        p_.start();
        p_.waitForStarted();
    }
    ~Peer() {
        if (p_.state() != QProcess::NotRunning) {
            p_.write("\n");
            p_.closeWriteChannel();
            p_.waitForFinished(10000);
        }
    }
    QString line() {
        while (!p_.canReadLine())
            if (!p_.waitForReadyRead(10000)) return QStringLiteral("(no answer)");
        return QString::fromUtf8(p_.readLine()).trimmed();
    }
    void release() {
        p_.write("go\n");
        p_.waitForBytesWritten();
        p_.waitForFinished(10000);
    }
    // kill -9, as a workstation switched off or a program killed.
    void kill() {
        p_.kill();
        p_.waitForFinished(10000);
    }

private:
    QProcess p_;
};

QString run(const QStringList& args) {
    Peer p(args);
    return p.line();
}

}  // namespace

class Concurrency : public dbtest::DbTest {
protected:
    Database d;
    std::unique_ptr<Recordset> rs;
    void SetUp() override {
        d = createWith({dbtest::articleTable()});
        for (const char* c : {"A1", "A2", "A3"}) addArticle(d, QString::fromLatin1(c), 10);
        rs = d.openRecordset(QStringLiteral("TARTI"));
        rs->setIndex(QStringLiteral("PrimaryKey"));
    }
    void editQte(const char* code, double q) {
        rs->seek(QStringLiteral("="), {QString::fromLatin1(code)});
        rs->edit();
        (*rs)[QStringLiteral("TARTI_QTEDISP")] = q;
    }
    double qte(const char* code) {
        return d.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = ?"),
                        {QString::fromLatin1(code)}).toDouble();
    }
};

TEST_F(Concurrency, TwoConnectionsInOneProcess) {
    Database other = Database::open(file());
    // Changed since read: refused, the other writer's value stays; read again, it goes.
    editQte("A1", 5);
    other.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTERES = 1 WHERE TARTI_CODART = 'A1'"));
    EXPECT_EQ(errorOf([&] { rs->update(); }), err::ChangedByOther);
    EXPECT_EQ(qte("A1"), 10.0);
    rs->cancelUpdate();
    rs->setBookmark(rs->bookmark());
    rs->edit();
    (*rs)[QStringLiteral("TARTI_QTEDISP")] = rs->value(QStringLiteral("TARTI_QTEDISP")).toDouble() - 5;
    rs->update();
    EXPECT_EQ(qte("A1"), 5.0);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT TARTI_QTERES FROM TARTI WHERE TARTI_CODART='A1'")).toDouble(), 1.0);

    // Deleted since read.
    editQte("A2", 1);
    other.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = 'A2'"));
    EXPECT_EQ(errorOf([&] { rs->update(); }), err::RecordDeleted);
    rs->cancelUpdate();

    // Locked by a writer that does not finish in time.
    d.setBusyTimeout(100);
    other.execute(QStringLiteral("BEGIN IMMEDIATE"));
    other.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIB = 'x'"));
    editQte("A3", 2);
    EXPECT_EQ(errorOf([&] { rs->update(); }), err::Locked);
    EXPECT_EQ(errorOf([&] { d.execute(QStringLiteral("DELETE FROM TARTI")); }), err::Locked);
    other.execute(QStringLiteral("ROLLBACK"));
    rs->update();
    EXPECT_EQ(qte("A3"), 2.0);
}

TEST_F(Concurrency, TwoProcesses) {
    editQte("A1", 5);
    EXPECT_EQ(run({QStringLiteral("update"), file(), QStringLiteral("A1"), QStringLiteral("7")}), QStringLiteral("done"));
    EXPECT_EQ(errorOf([&] { rs->update(); }), err::ChangedByOther);
    rs->cancelUpdate();
    EXPECT_EQ(qte("A1"), 7.0);

    editQte("A2", 5);
    EXPECT_EQ(run({QStringLiteral("delete"), file(), QStringLiteral("A2")}), QStringLiteral("done"));
    EXPECT_EQ(errorOf([&] { rs->update(); }), err::RecordDeleted);
    rs->cancelUpdate();

    d.setBusyTimeout(200);
    {
        Peer holder({QStringLiteral("hold"), file()});
        ASSERT_EQ(holder.line(), QStringLiteral("held"));
        editQte("A3", 3);
        EXPECT_EQ(errorOf([&] { rs->update(); }), err::Locked);
        holder.release();
    }
    rs->update();  // the edit was kept: it goes once the lock is gone
    EXPECT_EQ(qte("A3"), 3.0);
}

namespace {

// The fields a new connection's list of the articles reads, and those its
// description of the table holds.
QStringList fieldsSeenAfresh(const QString& path) {
    Database fresh = Database::open(path);
    QStringList listed, described;
    auto list = fresh.openRecordset(QStringLiteral("SELECT * FROM TARTI ORDER BY TARTI_CODART"));
    for (int i = 0; i < list->fieldCount(); ++i) listed << list->fieldName(i);
    for (const FieldDef& f : fresh.tableDef(QStringLiteral("TARTI")).fields) described << f.name;
    EXPECT_EQ(listed, described);
    return listed;
}

}  // namespace

// What one connection described is taken by the next one to the same file
// only while the structure is the one it was described under: a change
// rolled back here leaves nothing behind, and a change another workstation
// commits afterwards, at the same schema version, is the one seen.
TEST_F(Concurrency, ANewConnectionSeesTheStructureAsItIsCommitted) {
    const QStringList before = fieldsSeenAfresh(file());
    ASSERT_EQ(before.size(), 8);
    EXPECT_EQ(fieldsSeenAfresh(file()), before);  // described once, taken again

    Workspace& ws = workspace();
    ws.beginTrans();
    d.execute(QStringLiteral("ALTER TABLE TARTI ADD COLUMN X_ROLLED TEXT"));
    auto inside = d.openRecordset(QStringLiteral("SELECT * FROM TARTI ORDER BY TARTI_CODART"));
    EXPECT_EQ(inside->fieldCount(), 9);
    inside.reset();
    rs.reset();
    ws.rollback();
    EXPECT_EQ(fieldsSeenAfresh(file()), before);

    EXPECT_EQ(run({QStringLiteral("exec"), file(), QStringLiteral("ALTER TABLE TARTI ADD COLUMN X_OTHER REAL")}),
              QStringLiteral("done"));
    EXPECT_EQ(fieldsSeenAfresh(file()), before + QStringList{QStringLiteral("X_OTHER")});
    auto here = d.openRecordset(QStringLiteral("SELECT * FROM TARTI ORDER BY TARTI_CODART"));
    EXPECT_EQ(here->fieldName(8), QStringLiteral("X_OTHER"));
}

// A file deleted while this process holds it, and another made under its
// name with another structure at the same schema version: a new connection
// describes the new file.
TEST_F(Concurrency, AFileMadeAgainUnderTheSameNameIsDescribedAfresh) {
    const QString path = file(QStringLiteral("AGAIN.MDB"));
    const auto made = [&](const char* third) {
        Database f = Database::create(path);
        TableDef t = dbtest::articleTable();
        t.fields[2].name = QString::fromLatin1(third);
        f.createTable(t);
        f.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART) VALUES ('A1')"));
        return f;
    };
    Database old = made("TARTI_OLD");
    EXPECT_EQ(fieldsSeenAfresh(path).at(2), QStringLiteral("TARTI_OLD"));
    ASSERT_TRUE(QFile::remove(path));
    Database again = made("TARTI_NEW");
    EXPECT_EQ(again.scalar(QStringLiteral("PRAGMA schema_version")).toLong(),
              old.scalar(QStringLiteral("PRAGMA schema_version")).toLong());
    EXPECT_EQ(fieldsSeenAfresh(path).at(2), QStringLiteral("TARTI_NEW"));
}

TEST_F(Concurrency, ExclusiveOpenAcrossProcesses) {
    {
        Peer shared({QStringLiteral("open"), file(), QStringLiteral("shared")});
        ASSERT_EQ(shared.line(), QStringLiteral("ok"));
        d.close();
        EXPECT_EQ(errorOf([&] { Database::open(file(), OpenMode::Exclusive); }), err::FileInUse);
        shared.release();
    }
    Database ex = Database::open(file(), OpenMode::Exclusive);
    for (const char* mode : {"shared", "readonly", "exclusive"})
        EXPECT_EQ(run({QStringLiteral("open"), file(), QString::fromLatin1(mode)}),
                  QStringLiteral("error %1").arg(err::FileInUse)) << mode;
    ex.close();
    EXPECT_EQ(run({QStringLiteral("open"), file(), QStringLiteral("exclusive")}), QStringLiteral("ok"));
}

TEST_F(Concurrency, ExclusiveOpenNeedsNoOtherFile) {
    d.close();
    Database ex = Database::open(file(), OpenMode::Exclusive);
    // Whatever else lies in the folder may go: the opening stays exclusive.
    QDir folder(QFileInfo(file()).path());
    for (const QString& name : folder.entryList(QDir::Files)) {
        if (folder.filePath(name) != file()) {
            ASSERT_TRUE(folder.remove(name)) << name.toStdString();
        }
    }
    for (const char* mode : {"shared", "readonly", "exclusive"})
        EXPECT_EQ(run({QStringLiteral("open"), file(), QString::fromLatin1(mode)}),
                  QStringLiteral("error %1").arg(err::FileInUse)) << mode;
    ex.close();

    // Shared openings by several workstations at once go on as before.
    {
        Peer first({QStringLiteral("open"), file(), QStringLiteral("shared")});
        Peer second({QStringLiteral("open"), file(), QStringLiteral("readonly")});
        ASSERT_EQ(first.line(), QStringLiteral("ok"));
        ASSERT_EQ(second.line(), QStringLiteral("ok"));
        Database mine = Database::open(file());
        EXPECT_EQ(run({QStringLiteral("update"), file(), QStringLiteral("A1"), QStringLiteral("4")}), QStringLiteral("done"));
        EXPECT_EQ(mine.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = 'A1'")).toDouble(), 4.0);
        EXPECT_EQ(errorOf([&] { Database::open(file(), OpenMode::Exclusive); }), err::FileInUse);
        first.release();
        second.release();
    }
    EXPECT_EQ(run({QStringLiteral("open"), file(), QStringLiteral("exclusive")}), QStringLiteral("ok"));
}

TEST_F(Concurrency, ClosingOneConnectionKeepsTheLocksOfAnother) {
    // A writer in this process holds the file; other openings of the same file
    // come and go, refused or closed, in this process.
    d.execute(QStringLiteral("BEGIN IMMEDIATE"));
    d.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIB = 'en cours'"));
    Database::open(file()).close();
    EXPECT_EQ(errorOf([&] { Database::open(file(), OpenMode::Exclusive); }), err::FileInUse);
    // Another workstation still waits for the writer, and finds its file whole.
    EXPECT_EQ(run({QStringLiteral("update"), file(), QStringLiteral("A1"), QStringLiteral("7")}),
              QStringLiteral("error %1").arg(err::Locked));
    d.execute(QStringLiteral("COMMIT"));
    EXPECT_EQ(run({QStringLiteral("update"), file(), QStringLiteral("A1"), QStringLiteral("7")}), QStringLiteral("done"));
    EXPECT_EQ(qte("A1"), 7.0);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM TARTI WHERE TARTI_LIB = 'en cours'")).toInt(), 3);
}

TEST_F(Concurrency, DatabaseOpenAtExitClosesCleanly) {
    // The peer ends with a program-wide database still open: it closes after
    // every ordinary static, and the file is free again.
    QProcess p;
    p.start(QStringLiteral(DB_PEER), {QStringLiteral("keep"), file()});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("kept"));
    d.close();
    Database::open(file(), OpenMode::Exclusive).close();
}

TEST_F(Concurrency, ReadScopeHoldsOneLockUntilItEndsOrWrites) {
    Database other = Database::open(file());
    other.setBusyTimeout(50);
    {
        ReadScope scope(d);
        EXPECT_EQ(qte("A1"), 10.0);
        rs->seek(QStringLiteral("="), {QStringLiteral("A2")});
        // The other workstation cannot commit while the reads go on...
        EXPECT_EQ(errorOf([&] { other.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = 1"), {}, Exec::FailOnError); }),
                  err::Locked);
    }
    // ...and can once the scope is over.
    other.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = 2 WHERE TARTI_CODART = 'A2'"), {}, Exec::FailOnError);
    {
        ReadScope scope(d);
        EXPECT_EQ(qte("A2"), 2.0);
        // A write through the scope's database ends it and is committed at once.
        d.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = 3 WHERE TARTI_CODART = 'A3'"), {}, Exec::FailOnError);
        EXPECT_EQ(other.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = 'A3'")).toDouble(), 3.0);
        other.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = 4 WHERE TARTI_CODART = 'A3'"), {}, Exec::FailOnError);
    }
    // Inside a workspace transaction a scope adds nothing and changes nothing.
    {
        Transaction tx;
        d.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = 5 WHERE TARTI_CODART = 'A1'"));
        ReadScope scope(d);
        EXPECT_EQ(qte("A1"), 5.0);
        tx.commit();
    }
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = 'A1'")).toDouble(), 5.0);
}

// Two files written in one transaction through one database, the second
// attached: while another workstation reads either file the commit fails
// and neither file changes; without the reader both change.
TEST_F(Concurrency, TwoFilesCommitAllOrNoneAcrossProcesses) {
    {
        Database second = createWith({dbtest::articleTable()}, QStringLiteral("B.MDB"));
        addArticle(second, QStringLiteral("B1"), 10);
    }
    d.attach(file(QStringLiteral("B.MDB")), QStringLiteral("B"));
    d.setBusyTimeout(200);
    const auto writeBoth = [&](double q) {
        Transaction tx;
        d.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = ? WHERE TARTI_CODART = 'A1'"), {q}, Exec::FailOnError);
        d.execute(QStringLiteral("UPDATE B.TARTI SET TARTI_QTEDISP = ? WHERE TARTI_CODART = 'B1'"), {q}, Exec::FailOnError);
        tx.commit();
    };
    // Each file as another process's workstation sees it.
    const auto readBack = [&](const QString& name, const char* code) {
        Database seen = Database::open(file(name));
        return seen.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = ?"),
                           {QString::fromLatin1(code)}).toDouble();
    };
    for (const QString& locked : {file(QStringLiteral("B.MDB")), file()}) {
        Peer reader({QStringLiteral("read"), locked});
        ASSERT_EQ(reader.line(), QStringLiteral("reading"));
        EXPECT_EQ(errorOf([&] { writeBoth(5); }), err::Locked) << qPrintable(locked);
        EXPECT_EQ(workspace().level(), 0);
        reader.release();
        EXPECT_EQ(readBack(QStringLiteral("TEST.MDB"), "A1"), 10.0) << qPrintable(locked);
        EXPECT_EQ(readBack(QStringLiteral("B.MDB"), "B1"), 10.0) << qPrintable(locked);
    }
    writeBoth(5);
    EXPECT_EQ(readBack(QStringLiteral("TEST.MDB"), "A1"), 5.0);
    EXPECT_EQ(readBack(QStringLiteral("B.MDB"), "B1"), 5.0);
    // No journal of either file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*-journal"), QStringLiteral("*-mj*")}, QDir::Files),
              QStringList());
}

// Inside a write transaction no other workstation can commit, so a row read
// there is written by its row id alone unless this workstation changed rows
// or rolled a level back since: such changes between read and write are
// still refused, and another connection cannot change the row at all.
TEST_F(Concurrency, ConflictsInsideOneTransaction) {
    auto other = d.openRecordset(QStringLiteral("TARTI"));
    other->setIndex(QStringLiteral("PrimaryKey"));
    const auto otherSets = [&](double reserved) {
        other->seek(QStringLiteral("="), {QStringLiteral("A1")});
        other->edit();
        (*other)[QStringLiteral("TARTI_QTERES")] = reserved;
        other->update();
    };
    const auto beginWriting = [&] {
        // The transaction holds its lock from its first write on.
        d.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIB = 'debut' WHERE TARTI_CODART = 'A3'"));
    };
    struct Case {
        const char* name;
        bool readInInnerLevel;  // the row read holds a change of an inner level
        std::function<void()> between;
        int error;
    };
    Workspace& ws = workspace();
    const std::vector<Case> cases = {
        {"nothing", false, [] {}, 0},
        {"nothing, inner level", true, [] {}, 0},
        {"another record set", false, [&] { otherSets(1); }, err::ChangedByOther},
        {"a statement", false,
         [&] { d.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIB = 'x' WHERE TARTI_CODART = 'A1'")); },
         err::ChangedByOther},
        {"a deletion", false, [&] { d.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = 'A1'")); },
         err::RecordDeleted},
        {"the inner level rolled back", true, [&] { ws.rollback(); }, err::ChangedByOther},
    };
    for (const Case& c : cases) {
        Transaction tx;
        beginWriting();
        if (c.readInInnerLevel) {
            ws.beginTrans();
            otherSets(7);
        }
        editQte("A1", 5);
        c.between();
        EXPECT_EQ(errorOf([&] { rs->update(); }), c.error) << c.name;
        if (rs->editMode() != EditMode::None) rs->cancelUpdate();
        if (ws.level() == 2) ws.rollback();
    }
    EXPECT_EQ(ws.level(), 0);
    EXPECT_EQ(qte("A1"), 10.0);

    // The row read is known unchanged exactly when its update needs no comparison.
    for (const Case& c : cases) {
        Transaction tx;
        beginWriting();
        if (c.readInInnerLevel) {
            ws.beginTrans();
            otherSets(7);
        }
        rs->seek(QStringLiteral("="), {QStringLiteral("A1")});
        c.between();
        EXPECT_EQ(rs->currentUnchanged(), c.error == 0) << c.name;
        if (ws.level() == 2) ws.rollback();
    }
    rs->seek(QStringLiteral("="), {QStringLiteral("A1")});
    EXPECT_FALSE(rs->currentUnchanged());  // read outside a write transaction

    // Another workstation waits for the transaction's end and fails.
    {
        Transaction tx;
        beginWriting();
        editQte("A1", 5);
        EXPECT_EQ(run({QStringLiteral("update"), file(), QStringLiteral("A1"), QStringLiteral("1")}),
                  QStringLiteral("error %1").arg(err::Locked));
        rs->update();
        tx.commit();
    }
    EXPECT_EQ(qte("A1"), 5.0);
}

TEST_F(Concurrency, ChangeMarkMovesWithEveryChangeOfARow) {
    Database other = Database::open(file());
    struct Case {
        const char* name;
        std::function<void()> between;
        bool moves;
    };
    const std::vector<Case> cases = {
        {"reads", [&] { (void)qte("A1"); }, false},
        {"a write that changes no row",
         [&] { d.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIB = 'x' WHERE TARTI_CODART = 'none'")); }, false},
        {"a transaction that writes nothing", [] { Transaction tx; }, false},
        {"a write of its own", [&] { d.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIB = 'x'")); }, true},
        {"a write rolled back",
         [&] {
             Transaction tx;
             d.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIB = 'y'"));
         },
         true},
        {"another open of the file", [&] { other.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIB = 'z'")); }, true},
        {"another workstation",
         [&] {
             ASSERT_EQ(run({QStringLiteral("update"), file(), QStringLiteral("A2"), QStringLiteral("4")}),
                       QStringLiteral("done"));
         },
         true},
    };
    for (const Case& c : cases) {
        const ChangeMark before = d.changeMark();
        c.between();
        EXPECT_EQ(d.changeMark() == before, !c.moves) << c.name;
    }
    ChangeMark written;
    {
        Transaction tx;
        d.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIB = 'v'"));
        written = d.changeMark();
    }
    EXPECT_NE(d.changeMark(), written);  // the rows written are undone

    // Inside a write transaction, after its first write, the mark has seen
    // the commit another workstation made before it took its lock.
    const ChangeMark loaded = d.changeMark();
    other.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIB = 'w' WHERE TARTI_CODART = 'A3'"));
    Transaction tx;
    d.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTERES = 1 WHERE TARTI_CODART = 'A1'"));
    const ChangeMark inside = d.changeMark();
    EXPECT_NE(inside.others, loaded.others);
    tx.commit();
    EXPECT_EQ(d.changeMark(), inside);  // its own commit moves nothing more
}

// A file attached read-only is only read: while another workstation holds a
// write transaction on it, a transaction writing the first file still runs
// (attached for writing, it waits for the lock); it cannot write the attached
// file. Its name may hold what a URI gives a meaning to.
TEST_F(Concurrency, ReadOnlyAttachmentIsNotHeldBackByTheOtherFilesWriters) {
    const QString name = QStringLiteral("B #1?%20 é.MDB");
    {
        Database second = createWith({dbtest::articleTable()}, name);
        addArticle(second, QStringLiteral("B1"), 10);
    }
    d.setBusyTimeout(200);
    for (const AttachMode how : {AttachMode::ReadOnly, AttachMode::ReadWrite}) {
        const bool readOnly = how == AttachMode::ReadOnly;
        d.attach(file(name), QStringLiteral("B"), how);
        Peer holder({QStringLiteral("hold"), file(name)});
        ASSERT_EQ(holder.line(), QStringLiteral("held"));
        const int failure = errorOf([&] {
            Transaction tx;
            d.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = ? WHERE TARTI_CODART = 'A1'"),
                      {readOnly ? 7 : 8}, Exec::FailOnError);
            EXPECT_EQ(d.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM B.TARTI WHERE TARTI_CODART = 'B1'")).toDouble(),
                      10.0);
            EXPECT_NE(errorOf([&] {
                          d.execute(QStringLiteral("UPDATE B.TARTI SET TARTI_QTEDISP = 1"), {}, Exec::FailOnError);
                      }),
                      0);
            tx.commit();
        });
        EXPECT_EQ(failure, readOnly ? 0 : err::Locked);
        holder.release();
        d.detach(QStringLiteral("B"));
    }
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = 'A1'")).toDouble(), 7.0);
    Database seen = Database::open(file(name));
    EXPECT_EQ(seen.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = 'B1'")).toDouble(), 10.0);
}

// Another workstation posts back to back, each change its own transaction,
// taking the lock again within a moment of its commit: the writes and reads
// of this workstation still get their turn, none refused for a lock waited
// for in vain (3260), and nothing of the other's is lost.
TEST_F(Concurrency, WritesAndReadsGetTheirTurnWhileAnotherPostsBackToBack) {
    rs.reset();
    Peer poster({QStringLiteral("post"), file()});
    ASSERT_EQ(poster.line(), QStringLiteral("posting"));
    QStringList refused;
    for (int i = 0; i < 20; ++i) {
        const int written = errorOf([&] {
            Transaction tx;
            d.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTERES = TARTI_QTERES + 1 WHERE TARTI_CODART = 'A2'"), {},
                      Exec::FailOnError);
            tx.commit();
        });
        const int read = errorOf([&] { qte("A1"); });
        if (written) refused << QStringLiteral("write %1: %2").arg(i).arg(written);
        if (read) refused << QStringLiteral("read %1: %2").arg(i).arg(read);
    }
    poster.release();
    const QStringList done = poster.line().split(QLatin1Char(' '));
    ASSERT_EQ(done.size(), 3);
    EXPECT_TRUE(refused.isEmpty()) << refused.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(done[2], QStringLiteral("0")) << "refused to the poster";
    EXPECT_EQ(qte("A1"), 10.0 + done[1].toInt());
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT TARTI_QTERES FROM TARTI WHERE TARTI_CODART = 'A2'")).toDouble(), 20.0);
}

// A kill -9 leaves nothing that holds anyone back: the word of a workstation
// killed while it waits dies with it, and a workstation killed in the middle
// of posting leaves the file whole and free at once.
TEST_F(Concurrency, AKilledWaiterOrPosterLeavesNothingStuck) {
    d.execute(QStringLiteral("BEGIN IMMEDIATE"));
    d.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIB = 'tenu'"));
    EXPECT_FALSE(detail::othersWaiting(file()));
    {
        Peer waiter({QStringLiteral("update"), file(), QStringLiteral("A1"), QStringLiteral("7"), QStringLiteral("60000")});
        bool announced = false;
        for (int i = 0; i < 4000 && !announced; ++i) {
            announced = detail::othersWaiting(file());
            if (!announced) QThread::msleep(5);
        }
        EXPECT_TRUE(announced);
        waiter.kill();
        EXPECT_FALSE(detail::othersWaiting(file()));
    }
    d.execute(QStringLiteral("COMMIT"));

    for (const int after : {0, 3, 11, 29}) {
        SCOPED_TRACE(after);
        Peer poster({QStringLiteral("post"), file()});
        ASSERT_EQ(poster.line(), QStringLiteral("posting"));
        QThread::msleep(after);
        poster.kill();
        const double before = qte("A1");
        EXPECT_EQ(errorOf([&] {
                      Transaction tx;
                      d.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = TARTI_QTEDISP + 1000 "
                                               "WHERE TARTI_CODART = 'A1'"),
                                {}, Exec::FailOnError);
                      tx.commit();
                  }),
                  0);
        EXPECT_EQ(qte("A1"), before + 1000);
        EXPECT_EQ(d.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_FALSE(detail::othersWaiting(file()));
    }
}

// The write lock taken at a transaction's start, before it writes anything:
// from the call on, another workstation can commit nothing to the file nor
// to a file attached for writing, so what the transaction reads stays as
// read; once it ends the other one writes. The call waits for another
// workstation's lock as a write does, fails alike (3260) leaving nothing
// open, and is refused outside a transaction.
TEST_F(Concurrency, LockForWriteHoldsTheFilesFromTheCallOn) {
    {
        Database second = createWith({dbtest::articleTable()}, QStringLiteral("B.MDB"));
        addArticle(second, QStringLiteral("B1"), 10);
    }
    d.attach(file(QStringLiteral("B.MDB")), QStringLiteral("B"));
    EXPECT_EQ(errorOf([&] { d.lockForWrite(); }), err::NoTransaction);
    const QStringList otherWrites[] = {{QStringLiteral("update"), file(), QStringLiteral("A1"), QStringLiteral("7")},
                                       {QStringLiteral("update"), file(QStringLiteral("B.MDB")), QStringLiteral("B1"),
                                        QStringLiteral("7")}};
    {
        Transaction tx;
        d.lockForWrite();
        for (const QStringList& write : otherWrites)
            EXPECT_EQ(run(write), QStringLiteral("error %1").arg(err::Locked)) << qPrintable(write[1]);
        EXPECT_EQ(qte("A1"), 10.0);
        EXPECT_EQ(d.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM B.TARTI WHERE TARTI_CODART = 'B1'")).toDouble(), 10.0);
        tx.commit();
    }
    for (const QStringList& write : otherWrites) EXPECT_EQ(run(write), QStringLiteral("done")) << qPrintable(write[1]);
    EXPECT_EQ(qte("A1"), 7.0);

    d.setBusyTimeout(200);
    {
        Peer holder({QStringLiteral("hold"), file()});
        ASSERT_EQ(holder.line(), QStringLiteral("held"));
        EXPECT_EQ(errorOf([&] {
                      Transaction tx;
                      d.lockForWrite();
                  }),
                  err::Locked);
        EXPECT_EQ(workspace().level(), 0);
        EXPECT_EQ(workspace().writer(), nullptr);
        holder.release();
    }
    Transaction tx;
    d.lockForWrite();
    d.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = 8 WHERE TARTI_CODART = 'A1'"), {}, Exec::FailOnError);
    tx.commit();
    EXPECT_EQ(qte("A1"), 8.0);
    d.detach(QStringLiteral("B"));
}
