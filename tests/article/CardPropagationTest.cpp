// What a save carries into other tables: a new article code into the
// sibling programs' databases and this program's own tables, a new unit into
// every stored quantity and price; all of it or nothing, also with another
// workstation at work on the same article.

#include "SaveFixture.h"

#include "OtherConnection.h"
#include "WritingPeer.h"
#include "platform/os/NumberSettings.h"

#include <QProcess>

using namespace cardtest;

namespace {

// The second box of a successful code change: the first asks whether to go on, this one reports
// that it was done. Tests compare it by position, so an extra message before it would fail them.
const QString kYes = QStringLiteral("Répercussion effectuée");

// One row holding the code in each table a code change rewrites, and a receipt line that keeps it.
void fillSiblings(const QString& code) {
    // One parameter list serves every insert below, so each statement must hold exactly one
    // placeholder, for the code. The other values are literals that the unit tests compute with,
    // for example an order line of 6 at 30.
    const db::Params c{code};
    auto put = [&](db::Database& d, const char* sql) {
        // A sibling that is not open is skipped without a word, and its rows are then missing for
        // the checks that follow.
        if (d.isOpen()) d.execute(QString::fromUtf8(sql), c);
    };
    // Nothing delivered and TCMD_DETAIL_SOLDE at 0 make this an open order line. A purchase unit
    // change turns its 6 at 30 into 3 at 60; with part of it delivered, the change would be
    // refused instead.
    put(shell::DB_Achat, "INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, TCMD_DETAIL_RefFourn, "
                         "TCMD_DETAIL_QTE, TCMD_DETAIL_QTELIVR, TCMD_DETAIL_SOLDE, TCMD_DETAIL_PrixUnit) "
                         "VALUES (1, ?, 'R1', 6, 0, 0, 30)");
    put(shell::DB_Achat, "INSERT INTO TCMD_DETAIL_ECH (TCMD_DETAIL_ECH_NumCmde, TCMD_DETAIL_ECH_RefFourn, "
                         "TCMD_DETAIL_ECH_Codart, TCMD_DETAIL_ECH_QteCmde) VALUES (1, 'R1', ?, 6)");
    put(shell::DB_Achat, "INSERT INTO TDEM (TDEM_CODART, TDEM_QTE, TDEM_Pun) VALUES (?, 4, 10)");
    put(shell::DB_Achat, "INSERT INTO TTRF (TTRF_CODART, TTRF_CODFOURN, TTRF_Reffourn, TTRF_PUnit, TTRF_maxtranche1) "
                         "VALUES (?, 'F1', 'R1', 30, 100)");
    // The one row here that must keep the old code, which is why siblingHolders() does not list
    // this table.
    put(shell::DB_Achat, "INSERT INTO TCMD_DETAIL_BL (TCMD_DETAIL_BL_NumCmde, TCMD_DETAIL_BL_Codart) VALUES (1, ?)");
    // Delivered in full, 5 of 5, so that this job line does not make a stock unit change refused.
    // With 2 of 5 delivered it would.
    put(shell::DB_Com, "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CodArt, TAFS_DETAIL_QTE, "
                       "TAFS_DETAIL_QTELIVR) VALUES (1, ?, 5, 5)");
    put(shell::DB_Com, "INSERT INTO TBLI_DETAIL (TBLI_DETAIL_CodArt) VALUES (?)");
    put(shell::DB_Com, "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_CodArt) VALUES (?)");
    put(shell::DB_Com, "INSERT INTO TNOM (TNOM_NUMAFF, TNOM_CodArt, TNOM_QTE) VALUES (1, ?, 3)");
    put(shell::DB_Com, "INSERT INTO TPRIX (TPRIX_CodArt, TPRIX_MAXTRANCHE, TPRIX_PUV1, TPRIX_PUV2) VALUES (?, 10, 8, 6)");
    put(shell::DB_Prod, "INSERT INTO TGAM (TGAM_CODART, TGAM_VARGAM, TGAM_NUMOPE) VALUES (?, '00', 10)");
    // State 'T' is a closed manufacturing order. With 'N', the material line of the same order
    // just below would block a stock unit change.
    put(shell::DB_Prod, "INSERT INTO TOFA (TOFA_NUMOF, TOFA_CodArt, TOFA_EtatCloture) VALUES (1, ?, 'T')");
    put(shell::DB_Prod, "INSERT INTO TOFA_MAT (TOFA_MAT_NUMOF, TOFA_MAT_CodArt) VALUES (1, ?)");
    put(shell::DB_Prod, "INSERT INTO TPLA (TPLA_CodArt) VALUES (?)");
    put(shell::DB_Prod, "INSERT INTO TPLA_DETAIL (TPLA_DETAIL_CodArt) VALUES (?)");
    put(shell::DB_Prod, "INSERT INTO TPLA_DISP (TDISP_CodArt) VALUES (?)");
}

// The product database's rows of the article: movement, lot, location, links, history.
void fillOwn(const QString& code) {
    db::Database& s = shell::DB_Stock;
    s.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_PU) VALUES (?, 'E', 3, 8)"),
              {code});
    s.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES (?, 1, 5)"), {code});
    // Lot 1 at place A/1. The failure test adds lot 2 at the same place, which gives the location
    // merge two rows to bring together once lots are switched off.
    s.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, "
                             "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES (?, '', 'A', '1', 1, 7)"),
              {code});
    // The article is linked once as child and once as parent, because a unit change treats the two
    // differently: the quantity 4 as child is rescaled, the quantity 2 as parent stays.
    s.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_FILS, TLIEN_QTEUNI) VALUES ('PARENT', ?, 4)"), {code});
    s.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_FILS, TLIEN_QTEUNI) VALUES (?, 'COMPO', 2)"), {code});
    s.execute(QStringLiteral("INSERT INTO THISTNP (THISTNP_CODART, THISTNP_ANCIEN, THISTNP_NOUVEAU) VALUES (?, 'a', 'b')"),
              {code});
    // The same code goes into both columns, so this single row is counted twice by ownHolders(),
    // once for each column a code change must rewrite.
    s.execute(QStringLiteral("INSERT INTO TBESN (TBESN_CODART, TBESN_CODPERE, TBESN_QTE) VALUES (?, ?, 1)"), {code, code});
}

// Table and column names are pasted into the statement, since SQL cannot bind them, so they must
// come from the literals in the holder lists. The code is bound, which lets a code such as L'UN
// through without quoting.
long long rowsWith(db::Database& d, const char* table, const char* column, const QString& code) {
    return d.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(column)),
                    {code})
        .toInt64();
}

// A column that holds article codes, and the database it lives in. The pointer refers to one of
// the shared database objects and owns nothing; tests also compare it by address to tell which
// sibling a table belongs to.
struct Holder {
    db::Database* database;
    const char* table;
    const char* column;
};

// The fifteen sibling columns a code change must rewrite. fillSiblings() puts exactly one row in
// each, and the tests count on that 1, so a table added here needs its insert there too.
std::vector<Holder> siblingHolders() {
    return {{&shell::DB_Achat, "TCMD_DETAIL", "TCMD_DETAIL_CodArt"}, {&shell::DB_Achat, "TCMD_DETAIL_ECH", "TCMD_DETAIL_ECH_Codart"},
            {&shell::DB_Achat, "TDEM", "TDEM_CODART"},             {&shell::DB_Achat, "TTRF", "TTRF_CODART"},
            {&shell::DB_Com, "TAFS_DETAIL", "TAFS_DETAIL_CodArt"},   {&shell::DB_Com, "TBLI_DETAIL", "TBLI_DETAIL_CodArt"},
            {&shell::DB_Com, "TFAC_DETAIL", "TFAC_DETAIL_CodArt"},   {&shell::DB_Com, "TNOM", "TNOM_CodArt"},
            {&shell::DB_Com, "TPRIX", "TPRIX_CodArt"},               {&shell::DB_Prod, "TGAM", "TGAM_CODART"},
            {&shell::DB_Prod, "TOFA", "TOFA_CodArt"},                {&shell::DB_Prod, "TOFA_MAT", "TOFA_MAT_CodArt"},
            {&shell::DB_Prod, "TPLA", "TPLA_CodArt"},                {&shell::DB_Prod, "TPLA_DETAIL", "TPLA_DETAIL_CodArt"},
            {&shell::DB_Prod, "TPLA_DISP", "TDISP_CodArt"}};
}

// Eight columns in six tables: TLIEN and TBESN appear twice because each can hold the code in two
// columns. fillOwn() leaves one row per entry.
std::vector<Holder> ownHolders() {
    return {{&shell::DB_Stock, "TMVTS", "TMVTS_CODART"},    {&shell::DB_Stock, "TARTIS", "TARTIS_CODART"},
            {&shell::DB_Stock, "TARTI_LOC", "TARTI_LOC_Codart"}, {&shell::DB_Stock, "TLIEN", "TLIEN_FILS"},
            {&shell::DB_Stock, "TLIEN", "TLIEN_PERE"},      {&shell::DB_Stock, "THISTNP", "THISTNP_CODART"},
            {&shell::DB_Stock, "TBESN", "TBESN_CODART"},    {&shell::DB_Stock, "TBESN", "TBESN_CODPERE"}};
}

// Meant for a query that yields a single value. Several callers leave out the WHERE clause because
// their table holds just the one row put there by the fill; where a second row exists, the query
// must pick one.
double num(db::Database& d, const char* sql) { return d.scalar(QString::fromUtf8(sql)).num(); }

}  // namespace

// Shared by all tests below. Most follow the same order: start(), insert rows, openCard(), show()
// the article, type the edits, queue the answers to the coming boxes, save(), then read the tables
// back. Tests that loop over cases close each one with endCase().
class CardPropagation : public SaveTest {
protected:
    // A1 on the card, its code typed anew.
    void changeCode(const QString& oldCode, const QString& newCode) {
        // The article is shown before its code is overtyped, so the card knows the old code under
        // which the rows must be found. Nothing is written until save().
        show(oldCode);
        type("CTX_TARTI_CODART", newCode);
    }
};

// Each case counts, column by column, the rows under the old and the new code. A sibling that is
// not installed must keep its row under the old code, while the product database follows in every
// case.
TEST_F(CardPropagation, a_new_code_follows_into_every_table_that_holds_it) {
    struct Case {
        const char* name;
        bool purchasing, sales, production;
        const char* oldCode;
        const char* newCode;
        bool olderProduction = false;  // a production database without plans
    };
    const Case cases[] = {
        {"every sibling installed", true, true, true, "A1", "A2"},
        {"production only: its six tables", false, false, true, "A1", "A2"},
        {"no sibling", false, false, false, "A1", "A2"},
        {"apostrophes old and new", true, true, true, "L'UN", "L'AUTRE"},
        {"an older production database", true, true, true, "A1", "A2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        const QString oldCode = QString::fromUtf8(c.oldCode), newCode = QString::fromUtf8(c.newCode);
        addSaveable(c.oldCode, {{"TARTI_LIBART", QStringLiteral("Vis")}});
        fillSiblings(oldCode);
        fillOwn(oldCode);
        // The siblings are filled first and lose their path afterwards. The card then takes them
        // as not installed, but their database objects can still be queried, which lets the checks
        // prove that their rows stayed as they were.
        if (!c.purchasing) shell::Path_Achat.clear();
        if (!c.sales) shell::Path_Com.clear();
        if (!c.production) shell::Path_Prod.clear();
        if (c.olderProduction) {
            // Two of the six production tables can no longer take the new code: one is gone, the
            // other lacks the column. The save must still succeed and rewrite the remaining four.
            shell::DB_Prod.dropTable(QStringLiteral("TPLA"));
            shell::DB_Prod.execute(QStringLiteral("ALTER TABLE TPLA_DETAIL RENAME COLUMN TPLA_DETAIL_CodArt TO AUTRE"));
        }
        openCard();
        changeCode(oldCode, newCode);
        // Answers are queued before the save because the boxes come up while it runs: Yes to the
        // question, OK to the report.
        script->answer(ui::vbYes).answer(ui::vbOK);
        save();
        // Fatal on purpose, since the next line reads the second message by index.
        ASSERT_EQ(script->texts().size(), 2);
        EXPECT_EQ(script->texts()[1], kYes);
        EXPECT_EQ(field(newCode, "TARTI_LIBART").str(), QStringLiteral("Vis"));
        // A null field means there is no row under the old code any more: the article was renamed,
        // not copied.
        EXPECT_TRUE(field(oldCode, "TARTI_LIBART").isNull());
        EXPECT_EQ(currentCode(), newCode);
        for (const Holder& h : siblingHolders()) {
            SCOPED_TRACE(h.table);
            // TPLA no longer exists and TPLA_DETAIL has no such column, so counting there would be
            // meaningless. TPLA_DISP starts with the same letters but was left intact, so it must
            // still be checked.
            if (c.olderProduction && QByteArray(h.table).startsWith("TPLA") && QByteArray(h.table) != "TPLA_DISP") continue;
            const bool installed = h.database == &shell::DB_Achat ? c.purchasing
                                   : h.database == &shell::DB_Com ? c.sales
                                                                  : c.production;
            // Installed: 1 row under the new code and 0 under the old. Not installed: the reverse,
            // which also shows that the fill had put the row there.
            EXPECT_EQ(rowsWith(*h.database, h.table, h.column, newCode), installed ? 1 : 0);
            EXPECT_EQ(rowsWith(*h.database, h.table, h.column, oldCode), installed ? 0 : 1);
        }
        for (const Holder& h : ownHolders()) {
            SCOPED_TRACE(h.table);
            EXPECT_EQ(rowsWith(*h.database, h.table, h.column, newCode), 1);
            EXPECT_EQ(rowsWith(*h.database, h.table, h.column, oldCode), 0);
        }
        // Receipt lines keep the code they were received under.
        EXPECT_EQ(rowsWith(shell::DB_Achat, "TCMD_DETAIL_BL", "TCMD_DETAIL_BL_Codart", oldCode), 1);
        endCase();
    }
}

// The checks expect a ratio of 2: quantities double and unit prices halve, so that values stay the
// same. An average price of 12 on 6 available becomes 6 on 12, worth 72 both times.
TEST_F(CardPropagation, a_stock_unit_change_rescales_every_figure_by_the_ratio) {
    start();
    addInSacks("A1", {{"TARTI_PMP", 12.0},
                       {"TARTI_QTEDISP", 6.0},
                       {"TARTI_QTERES", 1.0},
                       {"TARTI_POIDS", 1.5},
                       {"TARTI_STKMIN", 3.0},
                       {"TARTI_PVU1", 20.0},
                       {"TARTI_COEFU1", 0.0},  // a price set by hand
                       {"TARTI_PVU2", 30.0},
                       {"TARTI_COEFU2", 50.0}});
    fillSiblings(QStringLiteral("A1"));
    fillOwn(QStringLiteral("A1"));
    openCard();
    show(QStringLiteral("A1"));
    // The new stock unit label together with the new coefficient makes this a stock unit change;
    // the next test types the purchase label instead and expects other tables to move.
    type("CTX_TARTI_UNST_LIB", QStringLiteral("G"));
    type("CTX_TARTI_UNACH_COEF", QStringLiteral("20"));
    type("CTX_TARTI_STKMAXI", QStringLiteral("99"));  // typed in the same edit: kept
    script->answer(ui::vbYes);
    save();
    // The question is the one box shown. Unlike a code change, a unit change ends without a
    // report.
    EXPECT_EQ(script->texts().size(), 1);
    const QString a1 = QStringLiteral("A1");
    db::Database& s = shell::DB_Stock;
    // The lot goes from 5 to 10, the movement from 3 at 8 to 6 at 4. The movement's value stays
    // 24.
    EXPECT_DOUBLE_EQ(num(s, "SELECT TARTIS_QTE FROM TARTIS WHERE TARTIS_CODART = 'A1'"), 10);
    EXPECT_DOUBLE_EQ(num(s, "SELECT TMVTS_QTE FROM TMVTS WHERE TMVTS_CODART = 'A1'"), 6);
    EXPECT_DOUBLE_EQ(num(s, "SELECT TMVTS_PU FROM TMVTS WHERE TMVTS_CODART = 'A1'"), 4);
    EXPECT_DOUBLE_EQ(num(s, "SELECT TLIEN_QTEUNI FROM TLIEN WHERE TLIEN_FILS = 'A1'"), 8);
    EXPECT_DOUBLE_EQ(num(s, "SELECT TLIEN_QTEUNI FROM TLIEN WHERE TLIEN_PERE = 'A1'"), 2);  // as parent: kept
    EXPECT_DOUBLE_EQ(num(s, "SELECT TARTI_LOC_QTE FROM TARTI_LOC WHERE TARTI_LOC_Codart = 'A1'"), 14);
    EXPECT_DOUBLE_EQ(field(a1, "TARTI_PMP").num(), 6);
    EXPECT_DOUBLE_EQ(field(a1, "TARTI_QTEDISP").num(), 12);
    EXPECT_DOUBLE_EQ(field(a1, "TARTI_QTERES").num(), 2);
    // A weight is held per stock unit, so it is divided like a price: 1.5 becomes 0.75.
    EXPECT_DOUBLE_EQ(field(a1, "TARTI_POIDS").num(), 0.75);
    EXPECT_DOUBLE_EQ(field(a1, "TARTI_STKMAXI").num(), 99);
    EXPECT_DOUBLE_EQ(field(a1, "TARTI_STKMIN").num(), 3);  // not rescaled
    // The two selling prices differ by their coefficient. With 0 the price was set by hand and
    // stays 20; with 50 it follows the unit, from 30 to 15.
    EXPECT_DOUBLE_EQ(field(a1, "TARTI_PVU1").num(), 20);
    EXPECT_DOUBLE_EQ(field(a1, "TARTI_PVU2").num(), 15);
    EXPECT_DOUBLE_EQ(field(a1, "TARTI_UNACH_COEF").num(), 20);
    EXPECT_EQ(field(a1, "TARTI_UNST_LIB").str(), QStringLiteral("G"));
    EXPECT_DOUBLE_EQ(num(shell::DB_Com, "SELECT TNOM_QTE FROM TNOM"), 6);
    // The bracket limit is a quantity and doubles from 10 to 20, while the price that goes with it
    // is halved from 8 to 4. Scaling both the same way would shift the tariff.
    EXPECT_DOUBLE_EQ(num(shell::DB_Com, "SELECT TPRIX_MAXTRANCHE FROM TPRIX"), 20);
    EXPECT_DOUBLE_EQ(num(shell::DB_Com, "SELECT TPRIX_PUV1 FROM TPRIX"), 4);
    EXPECT_DOUBLE_EQ(num(shell::DB_Achat, "SELECT TCMD_DETAIL_QTE FROM TCMD_DETAIL"), 6);  // purchase side untouched
    // After a successful save the card no longer counts as modified, although the save itself
    // changed boxes such as the average price.
    EXPECT_FALSE(services::Saisie_Modifiee(*card));
}

// A purchase unit that holds twice as much works the other way round from a stock unit change:
// ordered quantities halve and prices double. A line of 6 at 30 becomes 3 at 60, worth 180 both
// times. The stock side must not move.
TEST_F(CardPropagation, a_purchase_unit_change_rescales_open_orders_requests_and_tariffs) {
    for (bool purchasing : {true, false}) {
        SCOPED_TRACE(purchasing ? "with purchasing" : "without purchasing");
        start();
        addInSacks("A1", {{"TARTI_PMP", 12.0}});
        fillSiblings(QStringLiteral("A1"));
        // A settled line keeps its values.
        shell::DB_Achat.execute(QStringLiteral(
            "INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, TCMD_DETAIL_RefFourn, TCMD_DETAIL_QTE, "
            "TCMD_DETAIL_QTELIVR, TCMD_DETAIL_SOLDE, TCMD_DETAIL_PrixUnit) VALUES (2, 'A1', 'R2', 6, 2, 1, 30)"));
        fillOwn(QStringLiteral("A1"));
        // Taken once all rows are in and before the card opens, for the run without purchasing,
        // where it must match what is there after the save.
        const QStringList before = everything();
        if (!purchasing) shell::Path_Achat.clear();
        openCard();
        show(QStringLiteral("A1"));
        type("CTX_TARTI_UNACH_LIB", QStringLiteral("BAR"));
        type("CTX_TARTI_UNACH_COEF", QStringLiteral("20"));
        script->answer(ui::vbYes);
        save();
        EXPECT_EQ(script->texts().size(), 1);
        EXPECT_DOUBLE_EQ(field(QStringLiteral("A1"), "TARTI_PMP").num(), 12);
        EXPECT_EQ(field(QStringLiteral("A1"), "TARTI_UNACH_LIB").str(), QStringLiteral("BAR"));
        db::Database& a = shell::DB_Achat;
        if (purchasing) {
            EXPECT_DOUBLE_EQ(num(a, "SELECT TCMD_DETAIL_QTE FROM TCMD_DETAIL WHERE TCMD_DETAIL_NumCmde = 1"), 3);
            EXPECT_DOUBLE_EQ(num(a, "SELECT TCMD_DETAIL_PrixUnit FROM TCMD_DETAIL WHERE TCMD_DETAIL_NumCmde = 1"), 60);
            // The order line carries its own copy of the unit label, which must follow along with
            // the quantity; otherwise the 3 would be read in the old unit.
            EXPECT_EQ(a.scalar(QStringLiteral("SELECT TCMD_DETAIL_UNITE FROM TCMD_DETAIL WHERE TCMD_DETAIL_NumCmde = 1")).str(),
                      QStringLiteral("BAR"));
            EXPECT_DOUBLE_EQ(num(a, "SELECT TCMD_DETAIL_QTE FROM TCMD_DETAIL WHERE TCMD_DETAIL_NumCmde = 2"), 6);
            EXPECT_DOUBLE_EQ(num(a, "SELECT TCMD_DETAIL_PrixUnit FROM TCMD_DETAIL WHERE TCMD_DETAIL_NumCmde = 2"), 30);
            EXPECT_DOUBLE_EQ(num(a, "SELECT TCMD_DETAIL_ECH_QteCmde FROM TCMD_DETAIL_ECH"), 3);
            EXPECT_DOUBLE_EQ(num(a, "SELECT TDEM_QTE FROM TDEM"), 2);
            EXPECT_DOUBLE_EQ(num(a, "SELECT TDEM_Pun FROM TDEM"), 20);
            // The tariff's bracket limit is a quantity in purchase units and falls from 100 to 50,
            // while its price rises from 30 to 60.
            EXPECT_DOUBLE_EQ(num(a, "SELECT TTRF_maxtranche1 FROM TTRF"), 50);
            EXPECT_DOUBLE_EQ(num(a, "SELECT TTRF_PUnit FROM TTRF"), 60);
        } else {
            // Nothing outside the article.
            QStringList now = everything(), was = before;
            // The same entry is dropped from both lists, because the article itself is meant to
            // change. The index depends on the order in which everything() lists its content and
            // must follow if that order changes.
            now.removeAt(1);
            was.removeAt(1);
            EXPECT_EQ(now, was);
        }
        // Checked in both runs: movements are counted in stock units, so a purchase unit change
        // leaves the 3 alone.
        EXPECT_DOUBLE_EQ(num(shell::DB_Stock, "SELECT TMVTS_QTE FROM TMVTS"), 3);
        endCase();
    }
}

// A refused change shows one message, writes nothing and leaves the edit on the card. An allowed
// one shows one question and is then saved. Both give one text, so the size alone does not tell
// them apart.
TEST_F(CardPropagation, open_documents_refuse_a_unit_change_of_their_kind) {
    struct Case {
        const char* name;
        std::function<void()> fill;
        // 1 types a new stock unit label, any other value a new purchase unit label.
        int mode;
        QString refusal;  // "": the change is asked, then made
    };
    const QString jobs = QStringLiteral("Cet article est utilisé dans une ou plusieurs affaires de ventes produits en "
                                        "cours, \rle changement d'unité est impossible actuellement");
    const QString orders = QStringLiteral(
        "Cet article est utilisé dans un ou plusieurs OF non clôturés, \rle changement d'unité est impossible actuellement");
    const QString partly = QStringLiteral("Cet article est en reliquat de livraison fournisseur, \rle changement "
                                          "d'unité d'achat est impossible actuellement");
    // Returns the insert rather than running it, because the databases are set up by start()
    // inside the loop. The figure is captured by value since the parameter is gone by then. Of 5
    // ordered, 2 delivered leaves 3 and blocks the change; 5 delivered leaves nothing.
    auto job = [](double delivered) {
        return [delivered] {
            shell::DB_Com.execute(QStringLiteral("INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CodArt, "
                                                 "TAFS_DETAIL_QTE, TAFS_DETAIL_QTELIVR) VALUES (1, 'A1', 5, ?)"),
                                  {delivered});
        };
    };
    // A1 is a material of order 7, which makes another article, P. The state stands in TOFA and
    // the article in TOFA_MAT, so the check must go from one to the other by order number to find
    // that A1 is in use.
    auto of = [](const char* state) {
        return [state] {
            shell::DB_Prod.execute(QStringLiteral("INSERT INTO TOFA (TOFA_NUMOF, TOFA_CodArt, TOFA_EtatCloture) "
                                                  "VALUES (7, 'P', ?)"),
                                   {QString::fromLatin1(state)});
            shell::DB_Prod.execute(
                QStringLiteral("INSERT INTO TOFA_MAT (TOFA_MAT_NUMOF, TOFA_MAT_CodArt) VALUES (7, 'A1')"));
        };
    };
    // An open line with 2 of 6 received. It blocks a new purchase unit but not a new stock unit,
    // which is why two cases share it.
    auto partlyDelivered = [] {
        shell::DB_Achat.execute(QStringLiteral(
            "INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, TCMD_DETAIL_QTE, TCMD_DETAIL_QTELIVR, "
            "TCMD_DETAIL_SOLDE) VALUES (1, 'A1', 6, 2, 0)"));
    };
    const Case cases[] = {
        {"a job line still to deliver", job(2), 1, jobs},
        {"a job line delivered", job(5), 1, {}},
        {"an open manufacturing order", of("N"), 1, orders},
        {"a closed manufacturing order", of("T"), 1, {}},
        {"a partly delivered order line, purchase unit", partlyDelivered, 2, partly},
        {"a partly delivered order line, stock unit", partlyDelivered, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        addInSacks("A1", {{"TARTI_QTEDISP", 4.0}});
        c.fill();
        openCard();
        show(QStringLiteral("A1"));
        type(c.mode == 1 ? "CTX_TARTI_UNST_LIB" : "CTX_TARTI_UNACH_LIB", QStringLiteral("NEW"));
        type("CTX_TARTI_UNACH_COEF", QStringLiteral("20"));
        // Taken after the typing and just before the save, so that a difference can come from the
        // save alone.
        const QStringList before = everything();
        script->answer(c.refusal.isEmpty() ? ui::vbYes : ui::vbOK);
        save();
        ASSERT_EQ(script->texts().size(), 1);
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(script->texts()[0], c.refusal);
            EXPECT_EQ(everything(), before);
            EXPECT_EQ(text("CTX_TARTI_UNACH_COEF"), QStringLiteral("20"));  // the card keeps the edit
        } else {
            // The stored coefficient proves that the change was made, and not just asked about.
            EXPECT_DOUBLE_EQ(field(QStringLiteral("A1"), "TARTI_UNACH_COEF").num(), 20);
        }
        endCase();
    }
}

// Each obstacle strikes at a different write of one save that changes both code and stock unit.
// The test then asks three things: every database is as before, the card shows what was typed, and
// the same card saves once the obstacle is removed.
TEST_F(CardPropagation, a_failure_at_any_write_leaves_every_database_and_the_card_as_before) {
    struct Case {
        const char* name;
        std::function<void()> obstacle;
        bool lotsOff;  // the save also switches lots off (location merge)
        QString expected;  // what the message holds
    };
    // Declared outside the cases because the first obstacle creates it and the loop destroys it:
    // the lock must outlast the obstacle function and last through the save.
    std::unique_ptr<OtherConnection> other;
    const Case cases[] = {
        {"the purchasing file locked by another workstation",
         [&] {
             other = std::make_unique<OtherConnection>(shell::DB_Achat.path());
             // Setting a column to itself takes the write lock without altering a figure, so the
             // snapshots before and after can still be compared.
             ASSERT_EQ(other->lockAndChange("UPDATE TDEM SET TDEM_QTE = TDEM_QTE"), SQLITE_OK);
         },
         false, QStringLiteral("Cmd_Update (ERR. 3260)")},
        {"a duplicate link",
         [] {
             // PARENT already has B1 as a child. Once the next statement gives all links the same
             // variants, renaming A1 to B1 would produce a second row with the key PARENT, 00, B1,
             // 00, which is refused as a duplicate.
             shell::DB_Stock.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, "
                                                    "TLIEN_VARFILS, TLIEN_QTEUNI) VALUES ('PARENT', '00', 'B1', '00', 1)"));
             shell::DB_Stock.execute(QStringLiteral("UPDATE TLIEN SET TLIEN_VARPERE = '00', TLIEN_VARFILS = '00'"));
         },
         false, QStringLiteral("Cmd_Update (ERR. 3022)")},
        {"the location merge",
         [] {
             // Merging the places deletes rows of TARTI_LOC, and this trigger makes that deletion
             // fail. It needs the case's lotsOff flag, because switching lots off is what starts
             // the merge.
             shell::DB_Stock.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON TARTI_LOC "
                                                    "BEGIN SELECT RAISE(ABORT, 'suppression refusée'); END"));
         },
         true, QStringLiteral("suppression refusée")},
        {"the article row",
         [] {
             shell::DB_Stock.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON TARTI "
                                                    "BEGIN SELECT RAISE(ABORT, 'écriture refusée'); END"));
         },
         false, QStringLiteral("Cmd_Update (ERR.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(suite::SuiteOptions{.lots = true, .multiLocation = true});
        addInSacks("A1", {{"TARTI_PMP", 12.0},
                           {"TARTI_QTEDISP", 6.0},
                           {"TARTI_GestLots", true}});
        fillSiblings(QStringLiteral("A1"));
        fillOwn(QStringLiteral("A1"));
        // A second lot at the place where fillOwn() put lot 1: quantities 7 and 1, to be merged
        // when lots go off.
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, "
                                               "TARTI_LOC_Allee, TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) "
                                               "VALUES ('A1', '', 'A', '1', 2, 1)"));
        openCard();
        shell::DB_Stock.setBusyTimeout(300);
        c.obstacle();
        // Taken after the obstacle is in place, so the rows the obstacle itself added or changed
        // belong to the expected state.
        const QStringList before = everything();
        show(QStringLiteral("A1"));
        // Code and stock unit in one save.
        type("CTX_TARTI_CODART", QStringLiteral("B1"));
        type("CTX_TARTI_UNST_LIB", QStringLiteral("G"));
        type("CTX_TARTI_UNACH_COEF", QStringLiteral("20"));
        type("CTX_TARTI_LIBART", QStringLiteral("Typé"));
        if (c.lotsOff) tick("Chk_TARTI_GestLots", false);
        // Remembered before the save, which rescales these boxes on its way and must put them back
        // when it fails.
        const QString typedPmp = text("CTX_TARTI_PMP"), typedStock = text("CTX3_TARTI_QTEDISP");
        // One Yes for the new code, one for the new unit, then OK to the error message.
        script->answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
        save();
        const QStringList shown = script->texts();
        ASSERT_EQ(shown.size(), 3);
        EXPECT_TRUE(shown[2].contains(c.expected)) << shown[2].toStdString();
        // Ends the other workstation's lock, if this case had one, before the tables are compared
        // and the save is repeated.
        other.reset();
        EXPECT_EQ(everything(), before);
        // The card as typed: the boxes the unit change rescaled are put back.
        EXPECT_EQ(text("CTX_TARTI_CODART"), QStringLiteral("B1"));
        EXPECT_EQ(text("CTX_TARTI_LIBART"), QStringLiteral("Typé"));
        EXPECT_EQ(text("CTX_TARTI_PMP"), typedPmp);
        EXPECT_EQ(text("CTX3_TARTI_QTEDISP"), typedStock);
        // The card must still count as modified, or the second save would have nothing to write.
        EXPECT_TRUE(services::Saisie_Modifiee(*card));
        // Once the obstacle is gone, the same card saves.
        shell::DB_Stock.execute(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
        // Removes the row that stood in the way in the duplicate case. In the other cases nothing
        // matches: the failed save was undone, so PARENT is still linked to A1.
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TLIEN WHERE TLIEN_PERE = 'PARENT' AND TLIEN_FILS = 'B1'"));
        // The message list begins anew, so index 2 below is the third box of the second save.
        newScript();
        script->answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
        save();
        EXPECT_EQ(script->texts().value(2), kYes);
        // 12 becomes 6 and not 3: the failed attempt left no rescaling behind, in the table or on
        // the card, that the second save would apply again.
        EXPECT_DOUBLE_EQ(field(QStringLiteral("B1"), "TARTI_PMP").num(), 6);
        EXPECT_DOUBLE_EQ(field(QStringLiteral("B1"), "TARTI_QTEDISP").num(), 12);
        EXPECT_DOUBLE_EQ(num(shell::DB_Stock, "SELECT TMVTS_QTE FROM TMVTS WHERE TMVTS_CODART = 'B1'"), 6);
        endCase();
    }
}

// A new code carried into 100 000 rows of one sibling table, with no other
// workstation at work: more rows than SQLite's cache holds, and the save
// still goes through whole.
TEST_F(CardPropagation, a_new_code_reaches_a_hundred_thousand_rows_of_one_sibling_table) {
    const Holder tables[] = {{&shell::DB_Achat, "TDEM", "TDEM_CODART"}, {&shell::DB_Com, "TBLI_DETAIL", "TBLI_DETAIL_CodArt"}};
    constexpr int kRows = 100000;
    for (const Holder& h : tables) {
        SCOPED_TRACE(h.table);
        start();
        addSaveable("A1");
        // The recursion counts from 1 and adds a row while i is below the limit, so it stops at
        // exactly kRows rows, all holding A1. A failed fill is reported here rather than showing
        // up later as a wrong count.
        h.database->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                           "INSERT INTO %1 (%2) SELECT 'A1' FROM n")
                                .arg(QLatin1String(h.table), QLatin1String(h.column)),
                            {kRows}, db::Exec::FailOnError);
        openCard();
        changeCode(QStringLiteral("A1"), QStringLiteral("A2"));
        script->answer(ui::vbYes).answer(ui::vbOK);
        save();
        EXPECT_EQ(script->texts().value(1), kYes);
        // Both counts are needed: the full number under the new code and none left under the old
        // one.
        EXPECT_EQ(rowsWith(*h.database, h.table, h.column, QStringLiteral("A2")), kRows);
        EXPECT_EQ(rowsWith(*h.database, h.table, h.column, QStringLiteral("A1")), 0);
        EXPECT_EQ(field(QStringLiteral("A2"), "TARTI_LIBART").str(), QStringLiteral("Article"));
        endCase();
    }
}

// The card loads 4 available, then another process posts 1, so the table holds 5 when the card
// saves. Writing back the loaded figure would lose the entry, so the save must work from what is
// in the table by then.
TEST_F(CardPropagation, another_workstation_posting_between_load_and_save) {
    enum Change { Label, StockUnit, Code };
    for (Change change : {Label, StockUnit, Code}) {
        const bool unitChange = change == StockUnit;
        SCOPED_TRACE(change == Label ? "label changed" : unitChange ? "stock unit changed" : "code changed");
        start();
        addInSacks("C0", {{"TARTI_QTEDISP", 4.0},
                           {"TARTI_PMP", 2.0},
                           {"TARTI_STKNEG", true}});
        openCard();
        show(QStringLiteral("C0"));
        type("CTX_TARTI_LIBART", QStringLiteral("Changé ici"));
        if (unitChange) {
            type("CTX_TARTI_UNST_LIB", QStringLiteral("G"));
            type("CTX_TARTI_UNACH_COEF", QStringLiteral("20"));
        }
        if (change == Code) type("CTX_TARTI_CODART", QStringLiteral("C9"));
        // The code under which the article is to be found after the save.
        const QString saved = change == Code ? QStringLiteral("C9") : QStringLiteral("C0");
        // The other workstation posts an entry of 1 on C0.
        QProcess peer;
        // Runs to its end before the save starts, as a separate process with its own connection.
        peer.start(QStringLiteral(STOCK_PEER), {shell::DB_Stock.path(), QStringLiteral("0"), QStringLiteral("1")});
        ASSERT_TRUE(peer.waitForFinished(120000));
        ASSERT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
        // These checks make sure the entry really landed, 4 plus 1 being 5; without it the
        // comparisons after the save would prove nothing.
        ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_CODART = 'C0'")), 1);
        const double available = field(QStringLiteral("C0"), "TARTI_QTEDISP").num();
        ASSERT_DOUBLE_EQ(available, 5);
        if (unitChange) script->answer(ui::vbYes);
        if (change == Code) script->answer(ui::vbYes).answer(ui::vbOK);
        save();
        // A label change asks nothing, a unit change asks once, and a code change asks once and
        // then reports.
        EXPECT_EQ(script->texts().size(), change == Label ? 0 : change == StockUnit ? 1 : 2);
        // With a unit change, 5 becomes 10. A result of 8 would mean the loaded 4 was rescaled,
        // and 20 that the ratio was applied twice.
        const double r = unitChange ? 2 : 1;
        EXPECT_EQ(field(saved, "TARTI_LIBART").str(), QStringLiteral("Changé ici"));
        EXPECT_DOUBLE_EQ(field(saved, "TARTI_QTEDISP").num(), available * r);  // the entry kept, rescaled once
        EXPECT_DOUBLE_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT TMVTS_QTE FROM TMVTS WHERE TMVTS_CODART = ?"),
                                                {saved}).num(),
                         1 * r);
        // Still a single article: the new code replaced the old row instead of adding one beside
        // it.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI")), 1);
        endCase();
    }
}

// Another workstation holds the product database's write lock for longer
// than one try waits: the save waits and tries again, as a stock operation
// does, and goes through once the lock is free, with no message but its
// question. (A lock held for good ends with the message that says so: see
// a_failure_at_any_write_leaves_every_database_and_the_card_as_before.)
TEST_F(CardPropagation, a_save_meeting_another_workstations_lock_waits_and_tries_again) {
    start();
    addInSacks("A1", {{"TARTI_QTEDISP", 6.0}});
    // A separate article for the other workstation to change, so that both writes can be checked
    // afterwards without touching the same row.
    addSaveable("Z1");
    openCard();
    shell::DB_Stock.setBusyTimeout(300);  // one try's wait, shorter than the other's hold
    show(QStringLiteral("A1"));
    type("CTX_TARTI_UNST_LIB", QStringLiteral("G"));
    type("CTX_TARTI_UNACH_COEF", QStringLiteral("20"));
    testsupport::LaterCommit other;
    // The lock is held for 600 ms against a wait of 300 ms per try, so the first try must fail and
    // a later one succeed. Starting it before the save matters, or there would be no lock to meet.
    ASSERT_TRUE(other.start(shell::DB_Stock.path(), 600,
                            {QStringLiteral("UPDATE TARTI SET TARTI_LIBART = 'Autre poste' WHERE TARTI_CODART = 'Z1'")}));
    script->answer(ui::vbYes);
    save();
    // The other write must be finished before the tables are read, or the check on Z1 could come
    // too early.
    ASSERT_TRUE(other.finish());
    EXPECT_EQ(script->texts().size(), 1) << script->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(field(QStringLiteral("A1"), "TARTI_UNST_LIB").str(), QStringLiteral("G"));
    // 6 becomes 12 even though the save was tried more than once: a failed try must leave nothing
    // behind for the next one to rescale again.
    EXPECT_DOUBLE_EQ(field(QStringLiteral("A1"), "TARTI_QTEDISP").num(), 12);
    EXPECT_EQ(field(QStringLiteral("Z1"), "TARTI_LIBART").str(), QStringLiteral("Autre poste"));
}

// Another workstation's entry of 1 on C0 that read the article just before
// a save and writes just after it: it follows what the save wrote. After a
// new code it is refused as an entry on an article no longer there; after
// lots switched off or on it is posted the article's new way. Nothing of it
// lands half way: the article's stock, journal, places and lots agree.
TEST_F(CardPropagation, an_entry_read_before_a_save_and_written_after_it_follows_what_the_save_wrote) {
    enum Change { NewCode, LotsOff, LotsOn };
    struct Case {
        const char* name;
        Change change;
        bool lotsBefore;
    };
    // The lot-managed code change is its own case because the lot rows must be renamed along with
    // the article.
    const Case cases[] = {{"new code, without lots", NewCode, false},
                          {"new code, lot-managed", NewCode, true},
                          {"lots switched off", LotsOff, true},
                          {"lots switched on", LotsOn, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(suite::SuiteOptions{.lots = true, .multiLocation = true});
        addInSacks("C0", {{"TARTI_GESTLOTS", c.lotsBefore}});
        // A lot-managed article starts with lot 0 at quantity 0, so its lots add up to its stock
        // from the outset.
        if (c.lotsBefore)
            shell::DB_Stock.execute(
                QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES ('C0', 0, 0)"));
        openCard();
        show(QStringLiteral("C0"));
        if (c.change == NewCode) type("CTX_TARTI_CODART", QStringLiteral("C9"));
        if (c.change != NewCode) tick("Chk_TARTI_GestLots", c.change == LotsOn);
        QProcess peer;  // held once it has read the article
        peer.start(QStringLiteral(STOCK_PEER),
                   {shell::DB_Stock.path(), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("pause")});
        ASSERT_TRUE(peer.waitForStarted());
        // Waits for a whole line, since output may arrive in pieces. If the process ends or stays
        // silent too long, the assertion stops the test instead of looping on.
        while (!peer.canReadLine())
            ASSERT_TRUE(peer.waitForReadyRead(120000)) << peer.readAllStandardError().toStdString();
        ASSERT_EQ(peer.readLine().trimmed(), "read");
        if (c.change == NewCode) script->answer(ui::vbYes).answer(ui::vbOK);
        // The other process has read the article and not yet written; the newline sent next lets
        // it go on with what it read.
        save();
        peer.write("\n");
        peer.closeWriteChannel();
        ASSERT_TRUE(peer.waitForFinished(120000));
        // Zero even when the entry is refused; the refusal is told by the words on its output.
        ASSERT_EQ(peer.exitCode(), 0);
        const QStringList words =
            QString::fromLocal8Bit(peer.readAllStandardOutput()).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The first line was already read above, so the rest must split into exactly 12 words;
        // words 10 and 11 are read by index below.
        ASSERT_EQ(words.size(), 12);
        const QString told = QString::fromLocal8Bit(peer.readAllStandardError()).trimmed();
        const QString code = c.change == NewCode ? QStringLiteral("C9") : QStringLiteral("C0");
        if (c.change == NewCode) {
            EXPECT_EQ(words[10], "1");  // refused
            EXPECT_EQ(words[11], "1");  // messages shown, the last one on its error output
            // Comparing the end, with the line break in front, checks the last message in full
            // while allowing earlier output before it.
            EXPECT_TRUE(told.endsWith(QStringLiteral("\nL'article C0 n'existe plus"))) << told.toStdString();
            EXPECT_EQ(rowsWith(shell::DB_Stock, "TARTI", "TARTI_CODART", QStringLiteral("C0")), 0);
            // The refused entry must not have left a movement, place, lot or other row under the
            // code that no longer exists.
            for (const Holder& h : ownHolders()) {
                SCOPED_TRACE(h.table);
                EXPECT_EQ(rowsWith(*h.database, h.table, h.column, QStringLiteral("C0")), 0);
            }
        } else {
            EXPECT_EQ(words[10], "0") << told.toStdString();
            EXPECT_EQ(words[11], "0") << told.toStdString();
        }
        // Every statement passed here has one placeholder, filled with the code the article bears
        // after the save.
        auto sum = [&](const char* sql) { return shell::DB_Stock.scalar(QString::fromUtf8(sql), {code}).num(); };
        // Physical stock is what is available plus what is reserved, a null reservation counting
        // as 0. It serves as the reference for the three sums below.
        const double physical = sum("SELECT TARTI_QTEDISP + IFNULL(TARTI_QTERES, 0) FROM TARTI WHERE TARTI_CODART = ?");
        // 0 when the entry was refused, 1 when it was posted. Without this, the sums could agree
        // on a wrong figure.
        EXPECT_DOUBLE_EQ(physical, c.change == NewCode ? 0 : 1);
        EXPECT_DOUBLE_EQ(physical, sum("SELECT IFNULL(SUM(TMVTS_QTE), 0) FROM TMVTS WHERE TMVTS_CODART = ?"));
        EXPECT_DOUBLE_EQ(physical, sum("SELECT IFNULL(SUM(TARTI_LOC_QTE), 0) FROM TARTI_LOC WHERE TARTI_LOC_Codart = ?"));
        // Read from the article as saved, not from the case, so lots are compared exactly when the
        // article is lot-managed now.
        if (field(code, "TARTI_GESTLOTS").toBool())
            EXPECT_DOUBLE_EQ(physical, sum("SELECT IFNULL(SUM(TARTIS_QTE), 0) FROM TARTIS WHERE TARTIS_CODART = ?"));
        endCase();
    }
}

// The deletion happens in the middle of the save, after the card has loaded the article. The save
// must report it and must not insert the article again.
TEST_F(CardPropagation, an_article_deleted_by_another_workstation_is_not_written_again) {
    start();
    addSaveable("A1");
    openCard();
    show(QStringLiteral("A1"));
    type("CTX_TARTI_LIBART", QStringLiteral("Changé"));
    OtherConnection other(shell::DB_Stock.path());
    // The hook runs in the save just before an update, the moment at which the row has to vanish.
    // Should it run again, the delete finds nothing more.
    db::setBeforeUpdateHook([&](const QString&) { other.exec("DELETE FROM TARTI WHERE TARTI_CODART = 'A1'"); });
    script->answer(ui::vbOK);
    save();
    // The hook is shared by the whole process and refers to a local connection, so it must be
    // taken off before that connection goes out of scope.
    db::setBeforeUpdateHook(nullptr);
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("L'article vient d'être supprimé par un autre utilisateur")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI")), 0);
    // What was typed stays on the card even though there is no row left to write it to.
    EXPECT_EQ(text("CTX_TARTI_LIBART"), QStringLiteral("Changé"));
}

// The card loaded the old LIBART2 but did not change it. Writing all loaded fields back would undo
// the other workstation's text, so the save must write what was changed here and leave the rest.
TEST_F(CardPropagation, two_saves_of_one_article_keep_what_each_changed) {
    start();
    addSaveable("A1", {{"TARTI_LIBART2", QStringLiteral("Ancien commercial")}});
    openCard();
    show(QStringLiteral("A1"));
    type("CTX_TARTI_LIBART", QStringLiteral("Désignation d'ici"));
    // Another workstation saves its own change of the article first.
    OtherConnection other(shell::DB_Stock.path());
    ASSERT_EQ(other.exec("UPDATE TARTI SET TARTI_LIBART2 = 'Commercial d''ailleurs' WHERE TARTI_CODART = 'A1'"),
              SQLITE_OK);
    save();
    EXPECT_TRUE(script->texts().isEmpty());
    EXPECT_EQ(field(QStringLiteral("A1"), "TARTI_LIBART").str(), QStringLiteral("Désignation d'ici"));
    EXPECT_EQ(field(QStringLiteral("A1"), "TARTI_LIBART2").str(), QStringLiteral("Commercial d'ailleurs"));
}

// Rescaled prices also pass through the card's text boxes, where a thousands separator appears
// from 1000 up. A text such as 1.200 is 1200 under the German settings and 1.2 under the C ones,
// so writing and reading must follow the same settings.
TEST_F(CardPropagation, a_rescaled_price_of_a_thousand_or_more_saves_under_any_number_settings) {
    struct Case {
        const char* what;
        const char* decimal;
        const char* thousands;
    };
    const Case cases[] = {{"C locale", ".", ","}, {"German", ",", "."}, {"French", ",", "\u202F"}};
    // Puts the real number settings back however the test is left, including through a failed
    // assertion, since the override applies to the whole process and would reach later tests.
    struct Restore {
        ~Restore() { os::overrideNumberSettings(std::nullopt); }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before start() so that the card is built and filled under these settings.
        os::overrideNumberSettings(os::NumberSettings{QString::fromUtf8(c.decimal), QString::fromUtf8(c.thousands)});
        start();
        // 9600.5 halves to 4800.25, which needs both separators at once. 4000 has coefficient 0
        // and must come back unchanged, although it too is shown with a separator.
        addInSacks("A1", {{"TARTI_PMP", 2400.0}, {"TARTI_PVU1", 4000.0}, {"TARTI_COEFU1", 0.0}, {"TARTI_PVU2", 9600.5},
                          {"TARTI_COEFU2", 50.0}});
        openCard();
        show(QStringLiteral("A1"));
        type("CTX_TARTI_UNST_LIB", QStringLiteral("G"));
        type("CTX_TARTI_UNACH_COEF", QStringLiteral("20"));
        script->answer(ui::vbYes);
        save();
        EXPECT_EQ(script->texts().size(), 1) << script->texts().join('|').toStdString();
        const QString a1 = QStringLiteral("A1");
        EXPECT_DOUBLE_EQ(field(a1, "TARTI_PMP").num(), 1200);
        EXPECT_DOUBLE_EQ(field(a1, "TARTI_PVU1").num(), 4000);
        EXPECT_DOUBLE_EQ(field(a1, "TARTI_PVU2").num(), 4800.25);
        EXPECT_EQ(field(a1, "TARTI_UNST_LIB").str(), QStringLiteral("G"));
        endCase();
    }
}

// Lots switched on while another workstation's entry of 1 holds its write
// lock: lot 0 is made after that entry's commit and holds the stock the
// entry left, so that the lots still add up to it.
TEST_F(CardPropagation, lots_switched_on_while_another_workstation_commits_an_entry_hold_that_entry) {
    start(suite::SuiteOptions{.lots = true});
    // No lot row exists yet, so any lot found at the end was made by the save.
    addInSacks("C0", {{"TARTI_QTEDISP", 4.0}, {"TARTI_GESTLOTS", false}});
    openCard();
    show(QStringLiteral("C0"));
    tick("Chk_TARTI_GestLots", true);
    testsupport::LaterCommit entry;
    // The stock update and its movement are committed together, after the lock has been held for
    // 1500 ms. The card loaded 4 before that, and the save has to wait for the commit.
    ASSERT_TRUE(entry.start(
        shell::DB_Stock.path(), 1500,
        {QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = TARTI_QTEDISP + 1 WHERE TARTI_CODART = 'C0'"),
         QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_LOT) "
                        "VALUES ('C0', 'E', '2026-05-01 00:00:00', 1, 0)")}));
    save();
    ASSERT_TRUE(entry.finish());
    EXPECT_TRUE(script->texts().isEmpty()) << script->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(field(QStringLiteral("C0"), "TARTI_GESTLOTS").toBool());
    // 4 as loaded plus the entry of 1: switching lots on must not write the old stock back.
    EXPECT_DOUBLE_EQ(field(QStringLiteral("C0"), "TARTI_QTEDISP").num(), 5);
    const auto lots = shell::DB_Stock.rows(QStringLiteral("SELECT TARTIS_LOT, TARTIS_QTE FROM TARTIS WHERE TARTIS_CODART = 'C0'"));
    // Exactly one lot, numbered 0, holding 5. A quantity of 4 would mean the lot was filled from
    // the figure the card had loaded.
    ASSERT_EQ(lots.size(), 1u);
    EXPECT_EQ(lots[0][0].num(), 0);
    EXPECT_DOUBLE_EQ(lots[0][1].num(), 5);
}
