// Another workstation changing or locking the article between the read and
// the write of an entry, a reservation and an exit: each is tried again and
// ends with exact figures, without a message.
#include "ExitFixture.h"
#include "OtherConnection.h"
#include "platform/db/Recordset.h"

#include <QProcess>

namespace {

enum class Conflict { Changed, Locked };

// Meets each write of an article row with the other workstation's move:
// Changed adds 5 to the available quantity before the first write; Locked
// holds the write lock with that change made before the first write, and
// commits it before the second.
class ConflictOnWrite {
public:
    ConflictOnWrite(OtherConnection& other, Conflict kind) {
        db::setBeforeUpdateHook([&other, kind, this](const QString& table) {
            if (table.compare(QStringLiteral("TARTI"), Qt::CaseInsensitive) != 0) return;
            const std::string change = "UPDATE TARTI SET TARTI_QTEDISP = TARTI_QTEDISP + 5 WHERE TARTI_CODART = 'K1'";
            ++writes;
            if (kind == Conflict::Changed && writes == 1) results.push_back(other.exec(change));
            if (kind == Conflict::Locked && writes == 1) results.push_back(other.lockAndChange(change));
            if (kind == Conflict::Locked && writes == 2) results.push_back(other.commit());
        });
    }
    ~ConflictOnWrite() { db::setBeforeUpdateHook({}); }
    int writes = 0;
    std::vector<int> results;  // of the other workstation's statements
};

}  // namespace

class ArticleConflict : public ExitTest {
protected:
    // K1 alone: available 10, reserved 2, no movement.
    void onlyK1() {
        dbs.execute("DELETE FROM TARTI");
        dbs.execute("DELETE FROM TMVTS");
        addArticle({"K1", 10, 2, 1});
    }
};

TEST_F(ArticleConflict, a_row_changed_or_locked_between_read_and_write_is_tried_again) {
    open();
    shell::DB_Stock.setBusyTimeout(100);  // a lock held on purpose fails fast
    OtherConnection other(suite->pathOf(suite::DatabaseKind::Product));
    struct Case {
        const char* what;
        Conflict kind;
        std::function<bool()> operation;
        double dispo, reserve;
        int movements;
    };
    auto entry = [&] { return post("K1", {3, 1}); };
    auto reservation = [&] {
        db::Value q = 4.0;
        double dispo = 0, res = 0;
        return stock::ST_res0(*stock::RS_TARTI, "K1", q, dispo, res) && q.toDouble() == 4 && dispo == 11 && res == 6;
    };
    auto exit = [&] { return exitOf("K1", {3}); };
    const Case cases[] = {
        {"entry, changed", Conflict::Changed, entry, 18, 2, 1},
        {"entry, locked", Conflict::Locked, entry, 18, 2, 1},
        {"reservation, changed", Conflict::Changed, reservation, 11, 6, 0},
        {"reservation, locked", Conflict::Locked, reservation, 11, 6, 0},
        {"exit, changed", Conflict::Changed, exit, 12, 2, 1},
        {"exit, locked", Conflict::Locked, exit, 12, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onlyK1();
        ui::Script script;
        ConflictOnWrite conflict(other, c.kind);
        EXPECT_TRUE(c.operation());
        EXPECT_EQ(conflict.results, (c.kind == Conflict::Changed ? std::vector<int>{SQLITE_OK}
                                                                 : std::vector<int>{SQLITE_OK, SQLITE_OK}));
        // Changed: the first write fails and the second goes. Locked: the
        // first finds the lock, the second the changed row, the third goes.
        EXPECT_EQ(conflict.writes, c.kind == Conflict::Changed ? 2 : 3);
        EXPECT_EQ(field("K1", "TARTI_QTEDISP"), c.dispo);
        EXPECT_EQ(field("K1", "TARTI_QTERES"), c.reserve);
        EXPECT_EQ(num("SELECT COUNT(*) FROM TMVTS"), c.movements);
        EXPECT_TRUE(script.shown().empty()) << script.texts().join('|').toStdString();
    }
}

// Another workstation, a second process, gives the article a new code
// between the read and the first write of an entry or a reservation: the
// row read again carries another code, so the move is refused as on an
// article no longer there, and the renamed article keeps its figures.
TEST_F(ArticleConflict, an_article_renamed_between_read_and_write_is_refused_as_no_longer_there) {
    open();
    const QString file = suite->pathOf(suite::DatabaseKind::Product);
    struct Case {
        const char* what;
        std::function<bool()> operation;
        QString told;
    };
    const Case cases[] = {
        {"entry", [&] { return post("K1", {3, 1}); }, QStringLiteral("L'article K1 n'existe plus")},
        {"reservation",
         [&] {
             db::Value q = 4.0;
             double dispo = 0, res = 0;
             return stock::ST_res0(*stock::RS_TARTI, "K1", q, dispo, res);
         },
         QStringLiteral("Article K1 inconnu !")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onlyK1();
        ui::Script script;
        script.answer(ui::vbOK);
        int renamed = 0;
        db::setBeforeUpdateHook([&](const QString& table) {
            if (table.compare(QStringLiteral("TARTI"), Qt::CaseInsensitive) != 0 || renamed++) return;
            QProcess other;
            other.start(QStringLiteral(DB_PEER),
                        {QStringLiteral("exec"), file,
                         QStringLiteral("UPDATE TARTI SET TARTI_CODART = 'K9' WHERE TARTI_CODART = 'K1'")});
            ASSERT_TRUE(other.waitForFinished(60000));
            ASSERT_EQ(other.readAllStandardOutput().trimmed(), "done");
        });
        EXPECT_FALSE(c.operation());
        db::setBeforeUpdateHook({});
        EXPECT_EQ(renamed, 1);
        EXPECT_EQ(script.texts(), QStringList{c.told});
        EXPECT_EQ(field("K9", "TARTI_QTEDISP"), 10);
        EXPECT_EQ(field("K9", "TARTI_QTERES"), 2);
        EXPECT_EQ(num("SELECT COUNT(*) FROM TMVTS"), 0);
    }
}
