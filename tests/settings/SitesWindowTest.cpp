// The sites window on a real suite with its sibling databases: the first
// passage to multi-site and the sites added later, with their questions and
// refusals; the deletion of a site with its checks, and of the last one back
// to a single site; each save and deletion written whole or not at all, a
// sibling locked by another workstation or a failing statement included; and
// a read-only profile that writes nothing.

#include "SettingsWindowFixture.h"
#include "WritingPeer.h"
#include "settings/FSITE.h"
#include "shell/ParamG.h"

#include <QProcess>
#include <QPushButton>

namespace {

using settings::FSITE;

// A sibling table that carries a site, with the refusal that names it.
struct SiblingTable {
    // Points to one of the program's global databases and does not own it. Whether it is open
    // depends on the suite the test started, so users that run on reduced suites ask isOpen()
    // first.
    db::Database* database;
    const char* table;
    // The one column firm() fills when it inserts a document, which leaves the site column at its
    // default.
    const char* key;
    const char* site;
    // Compared whole with the message displayed, so it must match the window's text letter for
    // letter.
    const char* refusal;
};

// Four sales tables, two purchasing tables and one manufacturing table. The first-passage test
// counts on these numbers: 7 documents stamped with all siblings, 2 with purchasing only. A table
// added here changes those totals and also joins the loop of deletion refusals.
std::vector<SiblingTable> siblingTables() {
    return {
        {&shell::DB_Com, "TAFF", "TAFF_NUMAFF", "TAFF_SITE",
         "Ce site existe dans la table des affaires sur mesure : Suppression impossible"},
        {&shell::DB_Com, "TAFS", "TAFS_NUMAFF", "TAFS_SITE",
         "Ce site existe dans la table des affaires ventes produits : Suppression impossible"},
        {&shell::DB_Com, "TBLI", "TBLI_NUMBL", "TBLI_SITE",
         "Ce site existe dans la table des bons de livraison produits : Suppression impossible"},
        {&shell::DB_Com, "TFAC", "TFAC_NUMFACT", "TFAC_SITE",
         "Ce site existe dans la table des fatures : Suppression impossible"},
        {&shell::DB_Achat, "TCMD", "TCMD_NumCmde", "TCMD_SITE",
         "Ce site existe dans la table des commandes fournisseurs : Suppression impossible"},
        {&shell::DB_Achat, "TDEM", "TDEM_CODART", "TDEM_Site",
         "Ce site existe dans la table des demandes d'achat : Suppression impossible"},
        {&shell::DB_Prod, "TOFA", "TOFA_NUMOF", "TOFA_SITE", "Ce site existe dans la table des OF : Suppression impossible"},
    };
}

// Replaces each marker by name because a pattern may skip one. QString::arg fills the lowest
// marker left, so in "UPDATE %1 SET %3 = 'S2'" the key column would land in %3. For TAFF this
// gives "UPDATE TAFF SET TAFF_SITE = 'S2'".
QString sql(const char* pattern, const SiblingTable& t) {
    return QString::fromLatin1(pattern)
        .replace(QStringLiteral("%1"), QString::fromLatin1(t.table))
        .replace(QStringLiteral("%2"), QString::fromLatin1(t.key))
        .replace(QStringLiteral("%3"), QString::fromLatin1(t.site));
}

// Tests prepare the tables with start(), firm() and sites(), then call open(), as the grid shows
// the sites present when it is read. Answers are queued in the script before the click or key that
// raises the questions. The outcome is judged from the texts displayed and from the tables; where
// nothing may be written, everything() is taken before and compared after.
class SitesWindowTest : public SettingsWindowTest {
protected:
    // Both pointers are set by open() and borrowed from the form, so a test that loops over cases
    // must call open() again in each one, and must not use them once the window has closed.
    FSITE* w = nullptr;
    ui::Grid* g = nullptr;

    void SetUp() override {
        SettingsWindowTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FSITE"), []() -> ui::Form& { return ui::form<FSITE>(); });
    }

    // Two articles with stock (A: 3 available and 2 reserved, B: none) and
    // three movements, one with a destination location; one document with
    // no site in each sibling table present.
    void firm() {
        // The physical stock is available plus reserved, a Null counting as 0: 3 + 2 = 5 for A and
        // 0 for B. These are the quantities expected later in the location rows.
        shell::DB_Stock.execute(QStringLiteral(
            "INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP, TARTI_QTERES, TARTI_Allee, TARTI_Poste) VALUES "
            "('A', 3, 2, '12', NULL), ('B', 0, NULL, NULL, NULL)"));
        // The three values of TMVTS_MAG2 separate the cases for the second site: Null and blanks
        // alone mean no destination, while '12 X  ' is one in spite of its trailing blanks.
        shell::DB_Stock.execute(QStringLiteral(
            "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_MAG2) VALUES "
            "('A', 'E', 5, NULL), ('A', 'D', 1, '12 X  '), ('B', 'S', 1, '   ')"));
        for (const SiblingTable& t : siblingTables()) {
            // Some suites come without certain siblings, and a statement on a closed database must
            // not be tried.
            if (!t.database->isOpen()) continue;
            // Emptied first so that each table holds exactly one document, which makes the count
            // of stamped rows predictable.
            t.database->execute(sql("DELETE FROM %1", t));
            t.database->execute(sql("INSERT INTO %1 (%2) VALUES ('1')", t));
        }
    }
    // Writes straight to the table, without the window's questions and without touching
    // Par_MultiSite, which the caller sets when it needs it. TSITE_Inactif is left to its default,
    // read back as "Faux".
    void sites(const QStringList& codes) {
        for (const QString& c : codes)
            shell::DB_Stock.execute(QStringLiteral("INSERT INTO TSITE (TSITE_Code, TSITE_Libelle) VALUES (?, ?)"),
                                    {c, QStringLiteral("Site ") + c});
    }
    // Shown without going through the menu, so control returns to the test, which clicks and types
    // itself. A failed assertion here leaves this helper only, not the calling test.
    void open() {
        w = &ui::form<FSITE>();
        w->show();
        settle();
        g = w->control<ui::Grid>(QStringLiteral("DBG_SITE"));
        ASSERT_NE(g, nullptr);
    }
    // Types the new sites in the rows after the existing ones.
    void typeSites(const QStringList& codes) {
        // An empty table is displayed as one blank row, which takes the first code directly. When
        // the last row already has a code, Enter in its third column adds the row to type in.
        int row = g->maxRows();
        if (!g->text(1, row).isEmpty()) {
            typeIn(g, 3, row, QStringLiteral("{ENTER}"));
            ++row;
        }
        for (int i = 0; i < codes.size(); ++i, ++row) {
            typeIn(g, 1, row, codes[i] + QStringLiteral("{TAB}Site ") + codes[i] + QStringLiteral("{TAB}"));
            // Enter is sent between two codes but not after the last, so no blank row is left
            // behind: S1 and S2 on an empty table give exactly two rows.
            if (i + 1 < codes.size()) typeIn(g, 3, row, QStringLiteral("{ENTER}"));
        }
    }
    // Each row reads article:site:aisle:position:lot:quantity. rowsOf prints a Null as "<null>",
    // so the empty parts in the expected lists also prove that empty text was written, not Null:
    // in "A:S1:12::0:5" the position is '' although the article's own is Null. The final rowid
    // keeps rows that are otherwise equal in a fixed order.
    static QStringList locations() {
        return rowsOf(shell::DB_Stock, QStringLiteral("SELECT TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, "
                                                      "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE FROM TARTI_LOC "
                                                      "ORDER BY TARTI_LOC_Site, TARTI_LOC_Codart, TARTI_LOC_lot, rowid"));
    }
    // Source site, then destination site, in the order in which firm() inserted the movements:
    // 'E', 'D', 'S'.
    static QStringList movementSites() {
        return rowsOf(shell::DB_Stock,
                      QStringLiteral("SELECT TMVTS_SITE1, TMVTS_SITE2 FROM TMVTS ORDER BY TMVTS_NUM"));
    }
    static QStringList tsite() {
        return rowsOf(shell::DB_Stock,
                      QStringLiteral("SELECT TSITE_Code, TSITE_Libelle, TSITE_Inactif FROM TSITE ORDER BY TSITE_Code"));
    }
    // Every site field of every table present, as one list.
    static QStringList siteFields() {
        // The articles are sorted by site because their codes are not part of the list.
        QStringList out = rowsOf(shell::DB_Stock, QStringLiteral("SELECT 'TARTI', TARTI_SITE FROM TARTI ORDER BY 2"));
        out << movementSites();
        for (const SiblingTable& t : siblingTables())
            if (t.database->isOpen()) out << rowsOf(*t.database, sql("SELECT '%1', %3 FROM %1", t));
        return out;
    }
    // What the save and the deletion may change, everywhere.
    static QStringList everything() { return locations() + siteFields() + tsite(); }
};

// The same passage is run with all siblings, none, and purchasing only, since the stamping must
// cover the databases present and do without the others. With a single new site there is no
// question about which one holds the stock.
TEST_F(SitesWindowTest, first_passage_with_one_site_puts_the_stock_movements_articles_and_documents_on_it) {
    struct Case {
        const char* name;
        suite::SuiteOptions options;
        // One document per table of the siblings that are present, as firm() leaves them.
        int documents;  // sibling documents stamped
    };
    for (const Case& c : {Case{"siblings present", {}, 7}, Case{"siblings absent", suite::SuiteOptions::noSiblings(), 0},
                          Case{"purchasing only", suite::SuiteOptions::purchasingOnly(), 2}}) {
        SCOPED_TRACE(c.name);
        start(c.options);
        firm();
        open();
        EXPECT_EQ(w->caption(), QStringLiteral("Table des sites") + QString(17, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
        typeSites({QStringLiteral("S1")});
        // Queued before the click, which does not return until its message boxes have been
        // answered. They are used in order: Yes to the passage, OK to the final message.
        script->answer(ui::vbYes).answer(ui::vbOK);
        w->click(QStringLiteral("Cmd_Update"));
        EXPECT_EQ(script->texts(),
                  (QStringList{"Confirmez-vous le passage en gestion multi-sites ?", "Opération effectuée"}));
        // The physical stock, 0 included, with the article's aisle and position.
        EXPECT_EQ(locations(), (QStringList{"A:S1:12::0:5", "B:S1:::0:0"}));
        // Every movement gets the site as its source, but only 'D', the one with a real
        // destination location, gets it as its second site too.
        EXPECT_EQ(movementSites(), (QStringList{"S1:", "S1:S1", "S1:"}));
        // Two articles, three movements and the documents, so 12, 5 or 7 rows. The row "S1:S1"
        // counts once, because the filter keeps rows, not occurrences.
        EXPECT_EQ(siteFields().filter(QStringLiteral("S1")).size(), 2 + 3 + c.documents);
        EXPECT_EQ(tsite(), QStringList{"S1:Site S1:Faux"});
        EXPECT_TRUE(shell::ParamG.Par_MultiSite);
        // Saved, the site is an existing one: its code is locked, nothing is pending.
        EXPECT_TRUE(g->isLocked(1, 1));
        EXPECT_FALSE(g->changeMade());
        // The script is emptied so that the second save can be judged alone: it must ask nothing
        // and add no location row to the two already there.
        restartScript();
        w->click(QStringLiteral("Cmd_Update"));
        EXPECT_EQ(locations().size(), 2);
        EXPECT_TRUE(script->shown().empty());
        nextCase();
    }
}

// With several new codes, the window has to learn where the existing stock is. An answer that is
// not exactly one of the typed codes brings the same question back, so S9, s2 and S2 make it
// appear three times before the last confirmation.
TEST_F(SitesWindowTest, first_passage_with_three_sites_asks_which_one_holds_the_stock) {
    start();
    firm();
    open();
    typeSites({QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")});
    // Not a new code, one differing in case only, then the code itself.
    script->answer(ui::vbYes).answerInput(QStringLiteral("S9")).answerInput(QStringLiteral("s2"))
        .answerInput(QStringLiteral("S2")).answer(ui::vbYes).answer(ui::vbOK);
    w->click(QStringLiteral("Cmd_Update"));
    EXPECT_EQ(script->texts(),
              (QStringList{"Confirmez-vous le passage en gestion multi-sites ?",
                           "Tapez le code du site correspondant au stock existant",
                           "Tapez le code du site correspondant au stock existant",
                           "Tapez le code du site correspondant au stock existant",
                           "Confirmez l'initialisation des sites", "Opération effectuée"}));
    // Three sites by two articles make six rows. The quantity 5 and aisle 12 go to S2 alone, while
    // the other sites get 0 and no aisle, so A's rows still add up to its stock of 5.
    EXPECT_EQ(locations(), (QStringList{"A:S1:::0:0", "B:S1:::0:0", "A:S2:12::0:5", "B:S2:::0:0", "A:S3:::0:0",
                                        "B:S3:::0:0"}));
    EXPECT_EQ(movementSites(), (QStringList{"S2:", "S2:S2", "S2:"}));
    EXPECT_EQ(tsite().size(), 3);
    // A fourth site later gets an empty row per article, after its own question.
    typeSites({QStringLiteral("S4")});
    // Drops the texts of the first save, so that the list below holds the new question alone.
    restartScript();
    script->answer(ui::vbYes);
    w->click(QStringLiteral("Cmd_Update"));
    // Multi-site is already in force, so there is no passage to confirm, no site to choose for the
    // stock and no final message.
    EXPECT_EQ(script->texts(), QStringList{"Confirmez l'initialisation des sites"});
    EXPECT_EQ(locations().filter(QStringLiteral(":S4:")), (QStringList{"A:S4:::0:0", "B:S4:::0:0"}));
    EXPECT_EQ(tsite().size(), 4);
    // The movements keep the site given at the passage; a site added later does not touch them.
    EXPECT_EQ(movementSites(), (QStringList{"S2:", "S2:S2", "S2:"}));
    // No to that question cancels: the typed row goes.
    typeSites({QStringLiteral("S5")});
    restartScript();
    // This No discards the typed row and shows the four saved sites again, unlike a No to the
    // passage, which keeps what was typed.
    script->answer(ui::vbNo);
    w->click(QStringLiteral("Cmd_Update"));
    EXPECT_EQ(tsite().size(), 4);
    EXPECT_EQ(column(g, 1), (QStringList{"S1", "S2", "S3", "S4"}));
}

// The blocks share one window and build on each other: the row typed in the second is made
// inactive in the third, gains a row without a code in the fourth and is finally saved in the
// fifth. Moving or removing a block changes what the next ones start from.
TEST_F(SitesWindowTest, refusals_and_cancelled_questions_write_nothing) {
    start();
    firm();
    const QStringList before = everything();
    open();
    {
        SCOPED_TRACE("a blank answer abandons and reads the table again");
        typeSites({QStringLiteral("S1"), QStringLiteral("S2")});
        // The blank input ends the question instead of repeating it, as an unknown code would; the
        // OK is for the message that says the save was abandoned.
        script->answer(ui::vbYes).answerInput(QStringLiteral("  ")).answer(ui::vbOK);
        w->click(QStringLiteral("Cmd_Update"));
        EXPECT_EQ(script->texts().last(), QStringLiteral("Enregistrement abandonné"));
        EXPECT_EQ(everything(), before);
        // One blank row is how the grid shows an empty table, so both typed sites are gone.
        EXPECT_EQ(column(g, 1), QStringList{""});
        EXPECT_FALSE(g->changeMade());
    }
    {
        SCOPED_TRACE("No to the passage keeps the typed rows, and Quitter asks to save or cancel");
        restartScript();
        typeSites({QStringLiteral("S1")});
        // The No answers the passage and the OK answers Quitter, which refuses to close while the
        // row is pending. The window must still exist afterwards.
        script->answer(ui::vbNo).answer(ui::vbOK);
        w->click(QStringLiteral("Cmd_Update"));
        w->click(QStringLiteral("Cmd_Quitter"));
        EXPECT_EQ(script->texts(), (QStringList{"Confirmez-vous le passage en gestion multi-sites ?",
                                                "Enregistrez ou annulez votre saisie"}));
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(column(g, 1), QStringList{"S1"});
        EXPECT_NE(ui::forms().existing<FSITE>(), nullptr);
    }
    {
        SCOPED_TRACE("a single site cannot be inactive");
        restartScript();
        // A space toggles the box of the third column, which makes the only site inactive.
        typeIn(g, 3, 1, QStringLiteral(" "));
        ASSERT_EQ(g->value(3, 1).toInt(), 1);
        script->answer(ui::vbOK);
        w->click(QStringLiteral("Cmd_Update"));
        EXPECT_EQ(script->texts(), QStringList{"Un site unique ne peut pas être inactif"});
        EXPECT_EQ(everything(), before);
    }
    {
        SCOPED_TRACE("a label without a code");
        restartScript();
        // Opens a second row, in which a label is then typed and the code left out. The refusal
        // must also put the cursor on the missing code, column 1 of row 2.
        typeIn(g, 3, 1, QStringLiteral("{ENTER}"));
        typeIn(g, 2, 2, QStringLiteral("Sans code{TAB}"));
        script->answer(ui::vbOK);
        w->click(QStringLiteral("Cmd_Update"));
        EXPECT_EQ(script->texts(), QStringList{"Code du site obligatoire"});
        EXPECT_EQ(g->activeCol(), 1);
        EXPECT_EQ(g->activeRow(), 2);
        EXPECT_EQ(everything(), before);
    }
    {
        SCOPED_TRACE("two sites, one of them inactive, pass");
        restartScript();
        // The missing code completes row 2, whose label "Sans code" was kept after the refusal. S1
        // is still inactive, but with a second, active site beside it the save goes through.
        typeIn(g, 1, 2, QStringLiteral("S2{TAB}"));
        script->answer(ui::vbYes).answerInput(QStringLiteral("S2")).answer(ui::vbYes).answer(ui::vbOK);
        w->click(QStringLiteral("Cmd_Update"));
        EXPECT_EQ(tsite(), (QStringList{"S1:Site S1:Vrai", "S2:Sans code:Faux"}));
    }
}

TEST_F(SitesWindowTest, a_code_typed_twice_is_emptied_when_left_and_a_case_variant_is_refused_by_the_table) {
    start();
    firm();
    sites({QStringLiteral("S1")});
    open();
    typeIn(g, 3, 1, QStringLiteral("{ENTER}"));
    // The answer has to be ready before the keys are sent, because the duplicate is reported as
    // soon as Tab leaves the cell, not at the save.
    script->answer(ui::vbOK);
    typeIn(g, 1, 2, QStringLiteral("S1{TAB}"));
    EXPECT_EQ(script->texts(), QStringList{"Code déjà existant"});
    EXPECT_EQ(g->text(1, 2), QString());
    EXPECT_EQ(g->activeCol(), 1);
    EXPECT_EQ(g->activeRow(), 2);
    // Differing in case only, the code passes the window's check; the table's key refuses it, and nothing is written.
    restartScript();
    typeIn(g, 1, 2, QStringLiteral("s1{TAB}"));
    EXPECT_TRUE(script->shown().empty());
    // Taken after the typing, which writes nothing by itself, so the comparison below covers the
    // save alone.
    const QStringList before = everything();
    script->answer(ui::vbYes).answer(ui::vbOK);
    w->click(QStringLiteral("Cmd_Update"));
    // Checked with ASSERT because last() on an empty list is not allowed. The texts are the
    // question about the new site and then the error, of which only the beginning is compared.
    ASSERT_EQ(script->texts().size(), 2);
    EXPECT_TRUE(script->texts().last().startsWith(QStringLiteral("Cmd_Update Err. 3022 : "))) << script->texts().last().toStdString();
    EXPECT_EQ(everything(), before);
}

// Each article stands for one rule. L has lots 0 and 1 with 2 and 3, and gets one row for each, at
// its own aisle and position. M already has rows of 1 and 3 without a site, which take S1 and keep
// their places. N has neither lots nor rows and gets a single row with its whole stock of 2. V is
// lot-managed but has no lot.
TEST_F(SitesWindowTest, with_lots_and_several_locations_lots_get_a_row_each_and_existing_rows_take_the_site) {
    start();
    // Both modes are set in memory before the window is opened and the save is run, since they
    // decide how the rows are made.
    shell::ParamG.Par_GestLots = true;
    shell::ParamG.Par_MultiEmpl = true;
    shell::DB_Stock.execute(QStringLiteral(
        "INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP, TARTI_GESTLOTS, TARTI_Allee, TARTI_Poste) VALUES "
        "('L', 5, 1, 'AL', 'P1'), ('M', 4, 0, NULL, NULL), ('N', 2, 0, NULL, NULL), ('V', 0, 1, NULL, NULL)"));
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES "
                                           "('L', 0, 2), ('L', 1, 3)"));
    // The empty site marks rows made before multi-site. Their quantities add up to M's stock of 4,
    // so a further row for M would count it twice.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, "
                                           "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES "
                                           "('M', '', 'X', '1', 0, 1), ('M', '', 'Y', '2', 0, 3)"));
    open();
    typeSites({QStringLiteral("S1")});
    script->answer(ui::vbYes).answer(ui::vbOK);
    w->click(QStringLiteral("Cmd_Update"));
    // A lot-managed article without lots gets no row.
    EXPECT_EQ(locations(), (QStringList{"L:S1:AL:P1:0:2", "L:S1:AL:P1:1:3", "M:S1:X:1:0:1", "M:S1:Y:2:0:3",
                                        "N:S1:::0:2"}));
}

// Two saves fail for different reasons and a third succeeds, all on the same typed row. The rows
// span several database files, so the comparison with `before` proves that a failure in one undoes
// the work in the others.
TEST_F(SitesWindowTest, a_failing_statement_or_a_locked_sibling_leaves_every_database_as_it_was) {
    start();
    firm();
    const QStringList before = everything();
    open();
    typeSites({QStringLiteral("S1")});
    {
        SCOPED_TRACE("a trigger refuses the stamping of the manufacturing orders");
        // In SQLite, ABORT undoes the failing statement but leaves the earlier ones of the
        // transaction in place, so what was already written elsewhere goes away only if the save
        // rolls back.
        shell::DB_Prod.execute(QStringLiteral(
            "CREATE TRIGGER refuse_site BEFORE UPDATE OF TOFA_SITE ON TOFA BEGIN SELECT RAISE(ABORT, 'refusé'); END"));
        script->answer(ui::vbYes).answer(ui::vbOK);
        w->click(QStringLiteral("Cmd_Update"));
        ASSERT_EQ(script->texts().size(), 2);
        EXPECT_TRUE(script->texts().last().startsWith(QStringLiteral("Cmd_Update Err. "))) << script->texts().last().toStdString();
        EXPECT_EQ(everything(), before);
        // The mode in memory must not run ahead of the tables: it stays single-site, and the typed
        // row stays pending so that the save can be tried again.
        EXPECT_FALSE(shell::ParamG.Par_MultiSite);
        EXPECT_TRUE(g->changeMade());
        // Removed so that the saves that follow are not stopped by it.
        shell::DB_Prod.execute(QStringLiteral("DROP TRIGGER refuse_site"));
    }
    {
        SCOPED_TRACE("another workstation holds the sales database");
        restartScript();
        QProcess peer;
        // Without a --commit option the peer runs its statement in a transaction it keeps open.
        // Setting TAFF_SITE to itself changes no value but still takes the write lock on the sales
        // file.
        peer.start(QStringLiteral(SITE_PEER),
                   {suite->pathOf(suite::DatabaseKind::Sales), QStringLiteral("UPDATE TAFF SET TAFF_SITE = TAFF_SITE")});
        // The save may be clicked only once the peer has said "held"; before that the lock might
        // not exist yet and the save could succeed.
        ASSERT_TRUE(peer.waitForReadyRead(10000));
        ASSERT_EQ(peer.readLine().trimmed(), QByteArray("held"));
        // Limits the wait for the lock to 300 ms during this save, and the normal wait is put back
        // once the peer has finished.
        shell::DB_Stock.setBusyTimeout(300);
        script->answer(ui::vbYes).answer(ui::vbOK);
        w->click(QStringLiteral("Cmd_Update"));
        // The line ends the peer's wait on its input; it then rolls back and frees the file for
        // the next save.
        peer.write("\n");
        peer.waitForFinished(10000);
        shell::DB_Stock.setBusyTimeout(shell::kBusyWaitMs);
        ASSERT_EQ(script->texts().size(), 2);
        EXPECT_TRUE(script->texts().last().startsWith(QStringLiteral("Cmd_Update Err. 3260"))) << script->texts().last().toStdString();
        EXPECT_EQ(everything(), before);
    }
    {
        SCOPED_TRACE("the second save gives one row per article");
        restartScript();
        script->answer(ui::vbYes).answer(ui::vbOK);
        w->click(QStringLiteral("Cmd_Update"));
        EXPECT_EQ(script->texts().last(), QStringLiteral("Opération effectuée"));
        // One row per article also shows that neither failed attempt left rows behind.
        EXPECT_EQ(locations(), (QStringList{"A:S1:12::0:5", "B:S1:::0:0"}));
    }
}

// The obstacles are raised one at a time and each is removed before the next, so every refusal can
// come from one cause only. The last block then shows that the deletion passes.
TEST_F(SitesWindowTest, deleting_a_site_is_refused_while_anything_refers_to_it) {
    start();
    firm();
    sites({QStringLiteral("S1"), QStringLiteral("S2")});
    shell::ParamG.Par_MultiSite = true;
    // All movements go from S1 to S2. Being a destination does not protect a site, so S2 stays
    // deletable until a movement has it as its source.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TMVTS SET TMVTS_SITE1 = 'S1', TMVTS_SITE2 = 'S2'"));
    open();
    // The sites are listed by code, so S2 is in row 2. The header click selects the row before
    // Delete is pressed.
    auto deleteS2 = [&] {
        clickRowHeader(g, 2);
        pressDelete(g);
    };
    {
        SCOPED_TRACE("a movement from the site");
        shell::DB_Stock.execute(QStringLiteral("UPDATE TMVTS SET TMVTS_SITE1 = 'S2' WHERE TMVTS_CODMVT = 'D'"));
        script->answer(ui::vbOK);
        deleteS2();
        EXPECT_EQ(script->texts(), QStringList{"Ce site existe dans la table des mouvements de stock : Suppression impossible"});
        shell::DB_Stock.execute(QStringLiteral("UPDATE TMVTS SET TMVTS_SITE1 = 'S1'"));  // to S2 only from now on
    }
    for (const SiblingTable& t : siblingTables()) {
        SCOPED_TRACE(t.table);
        restartScript();
        t.database->execute(sql("UPDATE %1 SET %3 = 'S2'", t));
        script->answer(ui::vbOK);
        deleteS2();
        EXPECT_EQ(script->texts(), QStringList{QString::fromUtf8(t.refusal)});
        // Back on S1, so the next table's refusal is not hidden by this one.
        t.database->execute(sql("UPDATE %1 SET %3 = 'S1'", t));
    }
    {
        SCOPED_TRACE("stock on the site");
        restartScript();
        // A row with quantity 0 is no obstacle, but the 0.5 of B is, so a fraction must not be
        // rounded away.
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_QTE) "
                                               "VALUES ('A', 'S2', 0), ('B', 'S2', 0.5)"));
        script->answer(ui::vbOK);
        deleteS2();
        EXPECT_EQ(script->texts(), QStringList{"Certains articles ont un stock non nul sur ce site : suppression impossible"});
        // The rows stay but hold no stock; the accepted deletion below has to remove them.
        shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = 0"));
    }
    {
        SCOPED_TRACE("the sales program absent: its four checks are skipped");
        restartScript();
        // This order would be refused if the sales tables were looked at, so reaching the
        // questions proves that they are not.
        shell::DB_Com.execute(QStringLiteral("UPDATE TAFF SET TAFF_SITE = 'S2'"));
        // The empty path makes the program count as absent, even though the database was open a
        // moment ago.
        shell::Path_Com.clear();
        // Yes, then No: the second question can still stop everything, and both sites remain.
        script->answer(ui::vbYes).answer(ui::vbNo);
        deleteS2();
        EXPECT_EQ(script->texts(), (QStringList{"Confirmez-vous la suppression du site ?",
                                                "Confirmez encore (l'enregistrement va être effectué)"}));
        EXPECT_EQ(tsite().size(), 2);
        restartScript();
        script->answer(ui::vbYes).answer(ui::vbYes);
        deleteS2();
        EXPECT_EQ(tsite(), QStringList{"S1:Site S1:Faux"});
        EXPECT_EQ(locations(), QStringList{});
        EXPECT_EQ(column(g, 1), QStringList{"S1"});
        EXPECT_EQ(g->activeRow(), 1);
        EXPECT_EQ(movementSites().first(), QStringLiteral("S1:S2"));  // a movement to it does not stop the deletion
        // One site is left, so multi-site stays in force; it ends with the last site, not the last
        // but one.
        EXPECT_TRUE(shell::ParamG.Par_MultiSite);
    }
}

// The obstacle does not exist when Delete is pressed, so both questions are asked. It is committed
// while the first one stands, and the deletion must look again after the second Yes, which is why
// the refusal comes third.
TEST_F(SitesWindowTest, what_another_workstation_writes_on_the_site_while_the_questions_stand_refuses_the_deletion) {
    struct Case {
        const char* name;
        db::Database* file;
        const char* statement;  // committed by the other workstation while the first question stands
        const char* refusal;
    };
    // One case for each place looked at again: the movements in the stock file, a sibling database
    // and the location rows.
    const Case cases[] = {
        {"a movement from the site", &shell::DB_Stock, "UPDATE TMVTS SET TMVTS_SITE1 = 'S2' WHERE TMVTS_CODMVT = 'D'",
         "Ce site existe dans la table des mouvements de stock : Suppression impossible"},
        {"a supplier order of the site", &shell::DB_Achat, "UPDATE TCMD SET TCMD_SITE = 'S2'",
         "Ce site existe dans la table des commandes fournisseurs : Suppression impossible"},
        {"stock put on the site", &shell::DB_Stock,
         "INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_QTE) VALUES ('A', 'S2', 2)",
         "Certains articles ont un stock non nul sur ce site : suppression impossible"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        firm();
        sites({QStringLiteral("S1"), QStringLiteral("S2")});
        shell::ParamG.Par_MultiSite = true;
        open();
        // The other workstation opens the database by its path, not through this program's
        // connection.
        const QString file = c.file->path();
        const QString statement = QString::fromUtf8(c.statement);
        // The action runs with the first answer, before the second question. The other workstation
        // can commit only if the window holds no write lock on that file while it waits for the
        // user.
        script->answer(ui::vbYes, [&] { testsupport::otherWorkstationCommits(file, {statement}); })
            .answer(ui::vbYes)
            .answer(ui::vbOK);
        clickRowHeader(g, 2);
        pressDelete(g);
        EXPECT_EQ(script->texts(), (QStringList{"Confirmez-vous la suppression du site ?",
                                                "Confirmez encore (l'enregistrement va être effectué)",
                                                QString::fromUtf8(c.refusal)}));
        EXPECT_EQ(tsite().size(), 2);
        nextCase();
    }
}

// Everything refers to S1 here and both articles have stock on it, which would refuse the deletion
// of one site among several. For the last site these references do not stop it: they are cleared,
// and the program returns to a single site.
TEST_F(SitesWindowTest, deleting_the_last_site_goes_back_to_a_single_site) {
    struct Case {
        const char* name;
        // Decides what becomes of the location rows: kept with an empty site when several
        // locations are in use, removed otherwise.
        bool multiEmpl;
        QStringList locationsAfter;
    };
    // With several locations every row stays, the single one of A too: the
    // locations still hold the stock.
    for (const Case& c :
         {Case{"several locations", true, {"A::::0:5", "B::X:1:0:1", "B::Y:2:0:3"}}, Case{"one location", false, {}}}) {
        SCOPED_TRACE(c.name);
        start();
        firm();
        sites({QStringLiteral("S1")});
        shell::ParamG.Par_MultiSite = true;
        shell::ParamG.Par_MultiEmpl = c.multiEmpl;
        shell::DB_Stock.execute(QStringLiteral(
            "INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, TARTI_LOC_QTE) "
            "VALUES ('A', 'S1', '', '', 5), ('B', 'S1', 'X', '1', 1), ('B', 'S1', 'Y', '2', 3)"));
        shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_SITE = 'S1'"));
        shell::DB_Stock.execute(QStringLiteral("UPDATE TMVTS SET TMVTS_SITE1 = 'S1', TMVTS_SITE2 = 'S1'"));
        // The suite is started without options, so all seven tables are there and isOpen() is not
        // asked.
        for (const SiblingTable& t : siblingTables()) t.database->execute(sql("UPDATE %1 SET %3 = 'S1'", t));
        open();
        clickRowHeader(g, 1);
        // The notice about leaving multi-site comes first and takes an OK; the two usual
        // confirmations follow.
        script->answer(ui::vbOK).answer(ui::vbYes).answer(ui::vbYes);
        pressDelete(g);
        EXPECT_EQ(script->texts(), (QStringList{"Vous allez quitter la gestion multi-sites",
                                                "Confirmez-vous la suppression du site ?",
                                                "Confirmez encore (l'enregistrement va être effectué)"}));
        EXPECT_EQ(locations(), c.locationsAfter);
        // No article, movement or document names S1 any longer, in the stock file or in the
        // siblings.
        EXPECT_EQ(siteFields().filter(QStringLiteral("S1")), QStringList{});
        EXPECT_EQ(tsite(), QStringList{});
        // Back to the display of an empty table, a single blank row ready for a new first site.
        EXPECT_EQ(g->maxRows(), 1);
        EXPECT_EQ(column(g, 1), QStringList{""});
        EXPECT_FALSE(shell::ParamG.Par_MultiSite);
        nextCase();
    }
}

TEST_F(SitesWindowTest, delete_removes_an_empty_row_only_and_waits_for_pending_edits) {
    start();
    sites({QStringLiteral("S1"), QStringLiteral("S2")});
    open();
    // Enter in the last row's third column adds the blank third row that is deleted next. Nothing
    // of it is in the table, so it goes without a question and TSITE keeps its two sites.
    typeIn(g, 3, 2, QStringLiteral("{ENTER}"));
    ASSERT_EQ(g->maxRows(), 3);
    clickRowHeader(g, 3);
    pressDelete(g);
    EXPECT_EQ(g->maxRows(), 2);
    EXPECT_EQ(tsite().size(), 2);
    EXPECT_TRUE(script->shown().empty());
    // A label changed: the deletion waits for Enregistrer or Annuler.
    typeIn(g, 2, 1, QStringLiteral("Autre{TAB}"));
    clickRowHeader(g, 2);
    // A single OK is queued: the pending label must stop the deletion before its confirmations are
    // asked.
    script->answer(ui::vbOK);
    pressDelete(g);
    EXPECT_EQ(script->texts(), QStringList{"Avant d'effectuer une suppression de site, vous devez d'abord enregistrer "
                                           "ou annuler votre saisie"});
    EXPECT_EQ(g->maxRows(), 2);
    EXPECT_EQ(tsite().size(), 2);
    // Annuler reads the table again.
    w->click(QStringLiteral("Cmd_Annul"));
    EXPECT_EQ(g->text(2, 1), QStringLiteral("Site S1"));
    EXPECT_FALSE(g->changeMade());
    // A label saved alone writes that row only.
    typeIn(g, 2, 1, QStringLiteral("Autre{TAB}"));
    w->click(QStringLiteral("Cmd_Update"));
    EXPECT_EQ(tsite(), (QStringList{"S1:Autre:Faux", "S2:Site S2:Faux"}));
    // Nothing is pending after the save, so the window closes at once.
    w->click(QStringLiteral("Cmd_Quitter"));
    EXPECT_EQ(ui::forms().existing<FSITE>(), nullptr);
}

// Goes through the menu, because the right under test belongs to the menu item. Every way to
// change something is tried in turn, and neither the tables nor the script may show a trace of it.
TEST_F(SitesWindowTest, a_read_only_profile_neither_saves_nor_adds_nor_deletes) {
    start();
    firm();
    sites({QStringLiteral("S1"), QStringLiteral("S2")});
    readOnlyOn("M_SITES");
    // Taken after the profile is made, so that the comparison covers what is done in the window.
    const QStringList before = everything();
    QString caption;
    // The starting values are the opposite of what is expected, so a handler that never ran cannot
    // pass for a read-only window.
    bool updateEnabled = true;
    int rows = 0;
    // Set before the menu click, since the window opened from the menu is modal and is worked from
    // this handler. The caption, the button's state and the number of rows are copied out because
    // the form is closed by the time they are checked.
    script->onModal(QStringLiteral("FSITE"), [&](ui::Form& f) {
        caption = f.caption();
        auto* grid = f.control<ui::Grid>(QStringLiteral("DBG_SITE"));
        updateEnabled = f.control<QPushButton>(QStringLiteral("Cmd_Update"))->isEnabled();
        typeIn(grid, 3, 2, QStringLiteral("{ENTER}"));      // no new row
        typeIn(grid, 2, 1, QStringLiteral("Changé{TAB}"));  // no typing
        f.click(QStringLiteral("Cmd_Update"));              // no save
        clickRowHeader(grid, 2);
        pressDelete(grid);  // no deletion
        rows = grid->maxRows();
        f.click(QStringLiteral("Cmd_Quitter"));
    });
    menu->click(QStringLiteral("M_SITES"), 4350);
    settle();
    EXPECT_TRUE(caption.contains(QStringLiteral("(Lecture seule)")));
    EXPECT_FALSE(updateEnabled);
    // The two sites and no third row: Enter added nothing and Delete removed nothing.
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(script->shown().empty());
    EXPECT_EQ(ui::forms().existing<FSITE>(), nullptr);
}

}  // namespace
