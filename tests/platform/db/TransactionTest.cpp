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
    Workspace& ws = workspace();
    ws.beginTrans();
    addArticle(a, QStringLiteral("OUTER"), 1);
    ws.beginTrans();
    addArticle(a, QStringLiteral("INNER"), 1);
    addArticle(b, QStringLiteral("INNER-B"), 1);  // b joins at the inner level only
    ws.rollback();
    addArticle(b, QStringLiteral("OUTER-B"), 1);
    ws.commitTrans();
    EXPECT_EQ(ws.level(), 0);
    EXPECT_EQ(count(a), 1);
    EXPECT_EQ(count(b), 1);
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT TARTI_CODART FROM TARTI")).toString(), QStringLiteral("OUTER-B"));
}

TEST_F(Transactions, InnerCommitIsUndoneByOuterRollback) {
    Workspace& ws = workspace();
    ws.beginTrans();
    ws.beginTrans();
    addArticle(a, QStringLiteral("X"), 1);  // a's first write is at level 2
    ws.commitTrans();
    auto rs = b.openRecordset(QStringLiteral("TARTI"));
    rs->addNew();
    (*rs)[QStringLiteral("TARTI_CODART")] = QStringLiteral("Y");
    rs->update();
    ws.rollback();
    EXPECT_EQ(count(a), 0);
    EXPECT_EQ(count(b), 0);
    EXPECT_EQ(errorOf([&] { ws.commitTrans(); }), err::NoTransaction);
    EXPECT_EQ(errorOf([&] { ws.rollback(); }), err::NoTransaction);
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
