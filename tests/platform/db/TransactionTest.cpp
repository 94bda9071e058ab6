#include "DbFixture.h"

using namespace db;
using dbtest::errorOf;

class Transactions : public dbtest::DbTest {
protected:
    Database a, b;
    void SetUp() override {
        a = createWith({dbtest::articleTable()}, QStringLiteral("A.MDB"));
        b = createWith({dbtest::articleTable()}, QStringLiteral("B.MDB"));
    }
    long long count(Database& d) { return d.scalar(QStringLiteral("SELECT count(*) FROM TARTI")).toInt64(); }
};

TEST_F(Transactions, NestedRollbackUndoesOnlyTheInnerLevel) {
    a.attach(file(QStringLiteral("B.MDB")), QStringLiteral("B"));
    const auto addToB = [&](const char* code) {
        a.execute(QStringLiteral("INSERT INTO B.TARTI (TARTI_CODART) VALUES (?)"), {QString::fromLatin1(code)},
                  Exec::FailOnError);
    };
    Workspace& ws = workspace();
    ws.beginTrans();
    addArticle(a, QStringLiteral("OUTER"), 1);
    ws.beginTrans();
    addArticle(a, QStringLiteral("INNER"), 1);
    addToB("INNER-B");
    ws.rollback();
    addToB("OUTER-B");
    ws.commitTrans();
    EXPECT_EQ(ws.level(), 0);
    EXPECT_EQ(count(a), 1);
    EXPECT_EQ(count(b), 1);
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT TARTI_CODART FROM TARTI")).toString(), QStringLiteral("OUTER-B"));
}

TEST_F(Transactions, InnerCommitIsUndoneByOuterRollback) {
    a.attach(file(QStringLiteral("B.MDB")), QStringLiteral("B"));
    Workspace& ws = workspace();
    ws.beginTrans();
    ws.beginTrans();
    addArticle(a, QStringLiteral("X"), 1);  // a's first write is at level 2
    ws.commitTrans();
    auto rs = a.openRecordset(QStringLiteral("TARTI"));
    rs->addNew();
    (*rs)[QStringLiteral("TARTI_CODART")] = QStringLiteral("Y");
    rs->update();
    a.execute(QStringLiteral("INSERT INTO B.TARTI (TARTI_CODART) VALUES ('Z')"));
    ws.rollback();
    EXPECT_EQ(count(a), 0);
    EXPECT_EQ(count(b), 0);
    EXPECT_EQ(errorOf([&] { ws.commitTrans(); }), err::NoTransaction);
    EXPECT_EQ(errorOf([&] { ws.rollback(); }), err::NoTransaction);
}

// A transaction writes through one database: every write path of a second
// one is refused before it writes, reading it stays free, and the rollback
// leaves both files as they were.
TEST_F(Transactions, SecondDatabaseWritingInOneTransactionIsRefused) {
    addArticle(b, QStringLiteral("B1"), 1);
    auto rs = b.openRecordset(QStringLiteral("TARTI"));
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"execute", [&] { addArticle(b, QStringLiteral("B2"), 1); }},
        {"addNew", [&] { rs->addNew(); (*rs)[QStringLiteral("TARTI_CODART")] = QStringLiteral("B3"); rs->update(); }},
        {"edit", [&] { rs->moveFirst(); rs->edit(); (*rs)[QStringLiteral("TARTI_QTEDISP")] = 9.0; rs->update(); }},
        {"delete", [&] { rs->moveFirst(); rs->remove(); }},
        {"createTable", [&] { b.createTable(dbtest::movementTable()); }},
    };
    for (const auto& [name, write] : writes) {
        if (rs->editMode() != EditMode::None) rs->cancelUpdate();
        Transaction tx;
        addArticle(a, QStringLiteral("A1"), 1);
        try {
            write();
            ADD_FAILURE() << name << ": written";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), err::InTransaction) << name;
            EXPECT_TRUE(e.description().contains(QStringLiteral("A.MDB")) && e.description().contains(QStringLiteral("B.MDB")))
                << name << ": " << qPrintable(e.description());
        }
        EXPECT_EQ(count(b), 1) << name;  // read inside the transaction
    }
    // A second connection to the written file is another workstation: it
    // waits for the lock, in vain.
    {
        Database again = Database::open(file(QStringLiteral("A.MDB")));
        again.setBusyTimeout(50);
        Transaction tx;
        addArticle(a, QStringLiteral("A1"), 1);
        EXPECT_EQ(errorOf([&] { addArticle(again, QStringLiteral("A2"), 1); }), err::Locked);
    }
    EXPECT_EQ(workspace().level(), 0);
    EXPECT_EQ(count(a), 0);
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI")).toDouble(), 1.0);
    EXPECT_FALSE(b.hasTable(QStringLiteral("TMVTS")));
    // Out of the transaction, and in one of its own, b writes as before.
    addArticle(b, QStringLiteral("B2"), 1);
    {
        Transaction tx;
        addArticle(b, QStringLiteral("B3"), 1);
        tx.commit();
    }
    EXPECT_EQ(count(b), 3);
}

// A file that the transaction holds as an attached file, once SQLite has
// taken it whole for rows that no longer fit its cache: the program's own
// connection reading that file meanwhile waits for no one and
// blames no other workstation. Before the spill it reads as before, and the
// transaction commits.
TEST_F(Transactions, AnAttachedFileTakenWholeIsNotWaitedForByTheProgramsOwnConnection) {
    a.attach(file(QStringLiteral("B.MDB")), QStringLiteral("B"));
    b.setBusyTimeout(2000);
    a.execute(QStringLiteral("PRAGMA B.cache_size = 10"));  // a few pages: the rows below spill
    Transaction tx;
    addArticle(a, QStringLiteral("A1"), 1);
    a.execute(QStringLiteral("INSERT INTO B.TARTI (TARTI_CODART) VALUES ('B0')"), {}, Exec::FailOnError);
    EXPECT_EQ(count(b), 0);  // not spilled yet: read as committed
    a.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                             "INSERT INTO B.TARTI (TARTI_CODART, TARTI_LIB) SELECT 'B' || i, printf('%040d', i) FROM n"),
              {}, Exec::FailOnError);
    for (const auto& [name, use] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"read", [&] { count(b); }}, {"table read", [&] { b.tableDef(QStringLiteral("TARTI")); }}}) {
        QString description;
        const int number = errorOf([&description, &use = use] {
            try {
                use();
            } catch (const Error& e) {
                description = e.description();
                throw;
            }
        });
        EXPECT_EQ(number, err::InTransaction) << name;
        EXPECT_TRUE(description.contains(QStringLiteral("B.MDB"))) << name << ": " << qPrintable(description);
    }
    tx.commit();
    EXPECT_EQ(count(b), 3001);
    EXPECT_EQ(count(a), 1);
}

TEST_F(Transactions, AttachingKeepsItsRules) {
    // Not inside a transaction that has written: SQLite could not take the file in.
    {
        Transaction tx;
        addArticle(a, QStringLiteral("A1"), 1);
        EXPECT_EQ(errorOf([&] { a.attach(file(QStringLiteral("B.MDB")), QStringLiteral("B")); }), err::InTransaction);
    }
    // Not a file opened exclusively elsewhere, nor an alias that could change the statement.
    b.close();
    Database only = Database::open(file(QStringLiteral("B.MDB")), OpenMode::Exclusive);
    EXPECT_EQ(errorOf([&] { a.attach(file(QStringLiteral("B.MDB")), QStringLiteral("B")); }), err::FileInUse);
    only.close();
    EXPECT_EQ(errorOf([&] { a.attach(file(QStringLiteral("B.MDB")), QStringLiteral("B; DROP TABLE TARTI")); }),
              err::InvalidArgument);
    a.attach(file(QStringLiteral("B.MDB")), QStringLiteral("B"));
    // While attached, the file cannot be opened exclusively; once detached it can.
    EXPECT_EQ(errorOf([&] { Database::open(file(QStringLiteral("B.MDB")), OpenMode::Exclusive); }), err::FileInUse);
    a.detach(QStringLiteral("B"));
    Database::open(file(QStringLiteral("B.MDB")), OpenMode::Exclusive).close();
}

TEST_F(Transactions, ScopeRollsBackOnFailure) {
    addArticle(a, QStringLiteral("A1"), 1);
    const int e = errorOf([&] {
        Transaction tx;
        a.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = 99"));
        addArticle(a, QStringLiteral("a1"), 1);  // duplicate: the whole change goes
        tx.commit();
    });
    EXPECT_EQ(e, err::DuplicateKey);
    EXPECT_EQ(workspace().level(), 0);
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI")).toDouble(), 1.0);
    {
        Transaction tx;
        addArticle(a, QStringLiteral("A2"), 1);
        tx.commit();
    }
    EXPECT_EQ(count(a), 2);
}

// Record sets reach an attached file's tables as alias.TABLE: table and
// dynaset, seek, edit, addition and deletion, in the transaction of the
// database they are attached to, with conflicts still found.
TEST_F(Transactions, RecordSetsOverAnAttachedFile) {
    addArticle(b, QStringLiteral("B1"), 1);
    addArticle(b, QStringLiteral("B2"), 2);
    a.attach(file(QStringLiteral("B.MDB")), QStringLiteral("B"));
    auto table = a.openRecordset(QStringLiteral("B.TARTI"), RecordsetType::Table);
    table->setIndex(QStringLiteral("PrimaryKey"));
    auto dynaset = a.openRecordset(QStringLiteral("SELECT * FROM B.TARTI WHERE TARTI_CODART = ?"), RecordsetType::Dynaset,
                                   {QStringLiteral("B2")});
    const auto writeAll = [&] {
        Transaction tx;
        addArticle(a, QStringLiteral("A1"), 1);
        table->seek(QStringLiteral("="), {QStringLiteral("b1")});
        ASSERT_FALSE(table->noMatch());
        table->edit();
        (*table)[QStringLiteral("TARTI_QTEDISP")] = 10.0;
        table->update();
        table->addNew();
        (*table)[QStringLiteral("TARTI_CODART")] = QStringLiteral("B3");
        table->update();
        dynaset->moveFirst();
        dynaset->remove();
        tx.commit();
    };
    // Changed by another connection since read: refused, nothing written.
    table->seek(QStringLiteral("="), {QStringLiteral("B1")});
    b.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIB = 'autre' WHERE TARTI_CODART = 'B1'"));
    table->edit();
    (*table)[QStringLiteral("TARTI_QTEDISP")] = 5.0;
    EXPECT_EQ(errorOf([&] { table->update(); }), err::ChangedByOther);
    table->cancelUpdate();
    {
        Transaction tx;
        table->seek(QStringLiteral("="), {QStringLiteral("B2")});
        table->edit();
        (*table)[QStringLiteral("TARTI_QTEDISP")] = 20.0;
        table->update();
    }  // rolled back
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = 'B2'")).toDouble(), 2.0);

    writeAll();
    EXPECT_EQ(count(a), 1);
    EXPECT_EQ(b.rows(QStringLiteral("SELECT TARTI_CODART, TARTI_QTEDISP FROM TARTI ORDER BY TARTI_CODART")),
              (std::vector<std::vector<Value>>{{QStringLiteral("B1"), 10.0}, {QStringLiteral("B3"), 0.0}}));
    EXPECT_EQ(a.tableDef(QStringLiteral("B.TARTI")).fields.size(), dbtest::articleTable().fields.size());
}
