// Password rows of TZPR: older rows holding the code, rows in the one-way
// form, writing a password, and the structure upgrade that adds the column.

#include "AccessFixture.h"
#include "access/AccessStructure.h"
#include "access/PasswordHash.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "shell/M_PATCH_STK.h"
#include "WritingPeer.h"

using namespace accessctl;
using accesstest::AccessTest;

class PasswordRows : public AccessTest {
protected:
    struct Row {
        std::int32_t key;
        QString hash;
        QString note;
    };
    static std::vector<Row> rowsOf(const QString& profile) {
        auto rs = shell::DB_Stock.openRecordset(
            QStringLiteral("SELECT TZPR_MDP, TZPR_HASH, TZPR_NOTE FROM TZPR WHERE TZPR_PROFIL = ? ORDER BY TZPR_MDP"),
            db::RecordsetType::Snapshot, {profile});
        std::vector<Row> rows;
        for (; !rs->eof(); rs->moveNext())
            rows.push_back({rs->value(0).toLong(), rs->value(1).str(), rs->value(2).str()});
        return rows;
    }
    static bool holds(const QString& profile, const char* word) {
        return profileHoldsPassword(shell::DB_Stock, profile, QString::fromLatin1(word));
    }
};

TEST_F(PasswordRows, older_rows_and_one_way_rows_are_each_checked_their_own_way) {
    addLegacyPassword(QStringLiteral("DUPONT"), QStringLiteral("ABCD"));
    addHashedPassword(QStringLiteral("dupont"), QStringLiteral("QUOR"));
    addHashedPassword(QStringLiteral("MARTIN"), QStringLiteral("ABCD"));
    // A row whose hash was damaged by hand lets nobody in, whatever its key says.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TZPR VALUES ('DURAND', ?, ' ', '$scrypt$damaged')"),
                            {Code_MDP(QStringLiteral("ZZZZ"))}, db::Exec::FailOnError);

    struct Case {
        const char* profile;
        const char* word;
        bool held;
    };
    const Case cases[] = {
        {"DUPONT", "ABCD", true},  {"Dupont", "ABCD", true},  {"DUPONT", "QUOR", true},
        {"DUPONT", "ABCE", false}, {"DUPONT", "DCBA", false}, {"DUPONT", "abcd", false},
        {"MARTIN", "ABCD", true},  {"MARTIN", "QUOR", false}, {"DURAND", "ZZZZ", false},
        {"NOBODY", "ABCD", false}, {"DUPON", "ABCD", false},  {"DUPONTS", "ABCD", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(holds(QString::fromLatin1(c.profile), c.word), c.held) << c.profile << " " << c.word;

    // What a one-way row keeps: no code, no word, a key no code can take.
    const std::vector<Row> martin = rowsOf(QStringLiteral("MARTIN"));
    ASSERT_EQ(martin.size(), 1u);
    EXPECT_LT(martin[0].key, -1);
    EXPECT_EQ(Decode_MDP(martin[0].key), QString());
    EXPECT_TRUE(isHashedForm(martin[0].hash));
    EXPECT_EQ(martin[0].note, QStringLiteral(" "));
}

TEST_F(PasswordRows, writing_passwords_keeps_one_password_once_per_profile) {
    addLegacyPassword(QStringLiteral("DUPONT"), QStringLiteral("ABCD"));
    const QString p = QStringLiteral("DUPONT");
    EXPECT_EQ(writePassword(shell::DB_Stock, p, QStringLiteral("QUOR"), QStringLiteral("bureau")), PasswordWrite::Written);
    EXPECT_EQ(writePassword(shell::DB_Stock, p, QStringLiteral("WXYZ")), PasswordWrite::Written);
    // Already held, as an older row or a one-way row, whatever the name's case.
    EXPECT_EQ(writePassword(shell::DB_Stock, p, QStringLiteral("ABCD")), PasswordWrite::AlreadyHeld);
    EXPECT_EQ(writePassword(shell::DB_Stock, QStringLiteral("dupont"), QStringLiteral("QUOR")), PasswordWrite::AlreadyHeld);
    for (const char* bad : {"quor", "QUO", "QU0R", ""})
        EXPECT_EQ(writePassword(shell::DB_Stock, p, QString::fromLatin1(bad)), PasswordWrite::NotFourLetters) << bad;
    // Another profile may hold the same password.
    EXPECT_EQ(writePassword(shell::DB_Stock, QStringLiteral("MARTIN"), QStringLiteral("QUOR")), PasswordWrite::Written);

    const std::vector<Row> rows = rowsOf(p);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].key, -3);  // two one-way rows, each with its own key
    EXPECT_EQ(rows[1].key, -2);
    EXPECT_EQ(rows[1].note, QStringLiteral("bureau"));
    EXPECT_EQ(rows[2].key, Code_MDP(QStringLiteral("ABCD")));
    for (const char* word : {"ABCD", "QUOR", "WXYZ"}) EXPECT_TRUE(holds(p, word)) << word;
}

// Another workstation gives the profile a password and keeps its write lock
// a moment before it commits: this workstation's write waits for that commit
// before it looks for the password and picks its key, and takes the next key.
TEST_F(PasswordRows, a_password_another_workstation_is_committing_keeps_its_key) {
    testsupport::LaterCommit other;
    ASSERT_TRUE(other.start(shell::DB_Stock.path(), 1500,
                            {QStringLiteral("INSERT INTO TZPR (TZPR_PROFIL, TZPR_MDP, TZPR_NOTE, TZPR_HASH) "
                                            "VALUES ('DUPONT', -2, 'autre poste', '$scrypt$autre')")}));
    EXPECT_EQ(writePassword(shell::DB_Stock, QStringLiteral("DUPONT"), QStringLiteral("ABCD"), QStringLiteral("ici")),
              PasswordWrite::Written);
    ASSERT_TRUE(other.finish());
    const std::vector<Row> rows = rowsOf(QStringLiteral("DUPONT"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].key, -3);
    EXPECT_EQ(rows[0].note, QStringLiteral("ici"));
    EXPECT_EQ(rows[1].key, -2);
    EXPECT_EQ(rows[1].note, QStringLiteral("autre poste"));
    EXPECT_TRUE(holds(QStringLiteral("DUPONT"), "ABCD"));
}

TEST_F(PasswordRows, changing_an_older_password_rewrites_its_row_in_the_one_way_form) {
    addLegacyPassword(QStringLiteral("DUPONT"), QStringLiteral("ABCD"), QStringLiteral("atelier"));
    addLegacyPassword(QStringLiteral("DUPONT"), QStringLiteral("EFGH"));
    const std::int32_t old = Code_MDP(QStringLiteral("ABCD"));
    const QString p = QStringLiteral("DUPONT");

    // Not to a password that another row of the profile holds.
    EXPECT_EQ(writePassword(shell::DB_Stock, p, QStringLiteral("EFGH"), {}, old), PasswordWrite::AlreadyHeld);
    // To a new one: the row keeps its note and loses its code.
    EXPECT_EQ(writePassword(shell::DB_Stock, p, QStringLiteral("IJKL"), {}, old), PasswordWrite::Written);
    const std::vector<Row> rows = rowsOf(p);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_LT(rows[0].key, -1);
    EXPECT_TRUE(isHashedForm(rows[0].hash));
    EXPECT_EQ(rows[0].note, QStringLiteral("atelier"));
    EXPECT_EQ(rows[1].key, Code_MDP(QStringLiteral("EFGH")));
    EXPECT_TRUE(holds(p, "IJKL"));
    EXPECT_FALSE(holds(p, "ABCD"));
    EXPECT_TRUE(holds(p, "EFGH"));

    // The same word typed again over its own row: rewritten, never refused.
    const std::int32_t efgh = Code_MDP(QStringLiteral("EFGH"));
    EXPECT_EQ(writePassword(shell::DB_Stock, p, QStringLiteral("EFGH"), {}, efgh), PasswordWrite::Written);
    for (const Row& r : rowsOf(p)) EXPECT_TRUE(isHashedForm(r.hash));
    EXPECT_TRUE(holds(p, "EFGH"));
    // A row that is gone.
    EXPECT_EQ(writePassword(shell::DB_Stock, p, QStringLiteral("MNOP"), {}, efgh), PasswordWrite::NoSuchRow);
}

TEST_F(PasswordRows, the_structure_upgrade_gives_an_older_database_the_hash_column) {
    registerStructure();
    registerStructure();  // once is enough
    int listed = 0;
    for (const shell::PatchField& f : shell::patchFields())
        if (f.table == QLatin1String("TZPR") && f.field.name == QLatin1String("TZPR_HASH")) {
            ++listed;
            EXPECT_EQ(f.field.type, db::FieldType::Text);
        }
    EXPECT_EQ(listed, 1);

    // A database of the version before: TZPR without the column, older rows.
    shell::DB_Stock.execute(QStringLiteral("ALTER TABLE TZPR DROP COLUMN TZPR_HASH"), {}, db::Exec::FailOnError);
    shell::DB_Stock.close();
    shell::DB_Stock = suite->open(suite::DatabaseKind::Product);
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TZPR VALUES ('DUPONT', ?, ' ')"), {Code_MDP(QStringLiteral("ABCD"))},
                            db::Exec::FailOnError);
    EXPECT_TRUE(holds(QStringLiteral("DUPONT"), "ABCD"));  // the login still works on it

    ui::Script script;
    script.answer(ui::vbOK);
    EXPECT_TRUE(shell::Patch_Structure());
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts()[0].contains(QStringLiteral("- Ajout champ TZPR_HASH - Table : TZPR")));
    EXPECT_NE(shell::DB_Stock.tableDef(QStringLiteral("TZPR")).field(QStringLiteral("TZPR_HASH")), nullptr);
    EXPECT_TRUE(holds(QStringLiteral("DUPONT"), "ABCD"));
    EXPECT_EQ(writePassword(shell::DB_Stock, QStringLiteral("DUPONT"), QStringLiteral("QUOR")), PasswordWrite::Written);
    EXPECT_FALSE(shell::Patch_Structure());  // complete now
}
