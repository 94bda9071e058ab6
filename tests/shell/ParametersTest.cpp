/*
 * Runs the reading of the program's parameters on a real suite folder: SQL changes the tables,
 * Init_ParamG or Init_VarCoutPoss runs, then the globals it fills and the messages it shows are
 * compared. The suite has to be made and its databases opened first, because the changes go
 * through DB_Stock. A ui::Script records the messages and gives the answers queued in it, so a
 * test that expects none also checks that none came.
 */
#include "ShellFixture.h"

using namespace shell;

class Parameters : public ShellTest {
protected:
    void start(const suite::SuiteOptions& options = {}) {
        makeSuite(options);
        openDatabases();
    }
    // There is no WHERE, so every row is updated, and an empty table stays empty without an error.
    // The set text goes into the statement as it stands; values for its question marks come
    // through params.
    void tpara(const QString& set, const db::Params& params = {}) {
        DB_Stock.execute(QStringLiteral("UPDATE TPARA SET ") + set, params, db::Exec::FailOnError);
    }
};

TEST_F(Parameters, RowCopiedIntoTheBlock) {
    start();
    tpara(QStringLiteral("TPARA_NBRDEC = 2, TPARA_NBRDEC_MONTANT = 4, TPARA_LABART1 = 'Couleur', TPARA_LABART2 = NULL, "
                         "TPARA_TYPDEF = 'F', TPARA_MultiEmpl = 1, TPARA_TitreSoc = 'ACME'"));
    // The UPDATE above sets nothing about sites; this row goes with the true expected of
    // Par_MultiSite.
    DB_Stock.execute(QStringLiteral("INSERT INTO TSITE (TSITE_Code) VALUES ('S1')"));
    ui::Script script;
    Init_ParamG();
    EXPECT_TRUE(script.shown().empty()) << script.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ParamG.Par_NBRDEC, 2);
    EXPECT_EQ(ParamG.Par_NBRDEC_MONTANT, 4);
    EXPECT_EQ(ParamG.Par_LABART1, QStringLiteral("Couleur"));
    EXPECT_EQ(ParamG.Par_LABART2, QString());
    EXPECT_EQ(ParamG.Par_TYPDEF, QStringLiteral("F"));
    EXPECT_TRUE(ParamG.Par_MultiEmpl);
    EXPECT_TRUE(ParamG.Par_MultiSite);
    EXPECT_EQ(ParamG.Par_TitreSoc, QStringLiteral("ACME"));
}

TEST_F(Parameters, VersionOfTheDatabase) {
    struct Case { db::Value version; bool ends; };
    // A null or empty version is accepted like 9.5; only a different one, here 9.4, shows the
    // message and ends the program.
    const Case cases[] = {{db::Value("9.5"), false}, {db::Null, false}, {db::Value(""), false}, {db::Value("9.4"), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.str().toStdString());
        start();
        tpara(QStringLiteral("TPARA_Ver = ?"), {c.version});
        ui::Script script;
        if (c.ends) script.answer(ui::vbOK);
        EXPECT_EQ(ends(Init_ParamG), c.ends);
        if (c.ends) {
            EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Ce programme est en version 9.5 et la base de données en version 9.4")});
        }
        // Each round builds its own suite, so the previous one is put back here by hand; TearDown
        // then runs once more after the last round.
        TearDown();
    }
}

TEST_F(Parameters, EmptyTableGetsItsRowAndEmptyFieldsTakeDefaults) {
    start();
    DB_Stock.execute(QStringLiteral("DELETE FROM TPARA"));
    {
        ui::Script script;
        Init_ParamG();
        EXPECT_TRUE(script.shown().empty());
    }
    EXPECT_EQ(DB_Stock.scalar(QStringLiteral("SELECT count(*) FROM TPARA")).toInt64(), 1);
    // The new row holds one space in this label, not an empty text.
    EXPECT_EQ(DB_Stock.scalar(QStringLiteral("SELECT TPARA_LABIMP1 FROM TPARA")).toString(), QStringLiteral(" "));
    EXPECT_EQ(ParamG.Par_NBRDEC, 3);
    EXPECT_EQ(ParamG.Par_NBRDEC_MONTANT, 2);

    // A field without value no longer stops the copy: it takes the column's
    // default and the later parameters are read.
    tpara(QStringLiteral("TPARA_TYPDEF = NULL, TPARA_NBRDEC_MONTANT = NULL, TPARA_MultiEmpl = 1, TPARA_TitreSoc = 'ACME'"));
    ui::Script script;
    Init_ParamG();
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(ParamG.Par_TYPDEF, QStringLiteral("A"));
    EXPECT_EQ(ParamG.Par_NBRDEC_MONTANT, 2);
    EXPECT_TRUE(ParamG.Par_MultiEmpl);
    EXPECT_EQ(ParamG.Par_TitreSoc, QStringLiteral("ACME"));
}

TEST_F(Parameters, OrderValuationWithoutPurchasing) {
    start(suite::SuiteOptions::noSiblings());
    tpara(QStringLiteral("TPARA_VALOCDE = 1"));
    ui::Script script;
    script.answer(ui::vbOK);
    Init_ParamG();
    // The table says 1, but in a suite without siblings the option is turned off in memory after
    // one warning.
    EXPECT_FALSE(ParamG.Par_VALOCDE);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Attention, vous n'avez pas NOLUSELD. \rRevoyez vos options d'inventaire \r"
                                                         "dans les paramètres de gestion")});
}

TEST_F(Parameters, Worksheets) {
    start();
    DB_Stock.execute(QStringLiteral("DELETE FROM TPASS"));
    DB_Stock.execute(QStringLiteral("DELETE FROM TTPEN"));
    DB_Stock.execute(QStringLiteral("INSERT INTO TTPEN (TTPEN_I) VALUES (0.25)"));
    {
        ui::Script script;
        Init_VarCoutPoss();
        EXPECT_TRUE(script.shown().empty());
    }
    EXPECT_EQ(Cout_Passation, 0.0);
    EXPECT_EQ(Taux_Possession, 0.25);
    EXPECT_EQ(DB_Stock.scalar(QStringLiteral("SELECT count(*) FROM TPASS")).toInt64(), 1);  // the empty table got its row

    // That row has no value yet: one message, the cost stays 0.
    ui::Script script;
    script.answer(ui::vbOK);
    Init_VarCoutPoss();
    // Stops the test here if no message came, since the next line reads the first one.
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts()[0].startsWith(QStringLiteral("ERR. Init_VarCoutPoss 94: ")));
    EXPECT_EQ(Cout_Passation, 0.0);
}
