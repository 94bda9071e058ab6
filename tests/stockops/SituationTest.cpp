// The situation of the card's article: incoming orders and reservations
// read from the sibling databases.

#include "PanelsFixture.h"

#include "platform/ui/Grid.h"
#include "stockops/FARTI0_SITU.h"

using namespace panelstest;

namespace {

using Rows = QStringList;

// The rows of a grid, cells joined by "|", in the grid's order.
Rows gridRows(const ui::Grid& g) {
    // Columns and rows count from 1, and text() takes the column first. Empty cells still count:
    // an order with its last two cells empty reads "OF2|0.000||", so an added or dropped column
    // changes the number of bars and fails the comparison.
    Rows out;
    for (int r = 1; r <= g.maxRows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= g.maxCols(); ++c) cells << g.text(c, r);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Takes the list by value, so the caller's list keeps the grid's order. Used where a test fixes
// which rows appear but not their sequence.
Rows sorted(Rows rows) {
    rows.sort();
    return rows;
}

}  // namespace

// One handler reads the window and closes it, so the tests work on the copies kept in these
// fields. The SQL helpers write straight to the sibling databases and must run before
// openSituation(), which takes the grids' rows once.
class Situation : public PanelsTest {
protected:
    Rows incoming, reserved;
    QString caption;

    // Opens the situation from the card's button and reads its grids.
    void openSituation(const char* code) {
        showArticle(code);
        // The handler has to be registered before the click below: the window is modal, so it is
        // read and closed from inside the call that opens it.
        script->onModal(QStringLiteral("FARTI0_SITU"), [this](ui::Form& f) {
            incoming = gridRows(*f.control<ui::Grid>(QStringLiteral("DBG_ENCOURS")));
            reserved = gridRows(*f.control<ui::Grid>(QStringLiteral("DBG_RESERVE")));
            caption = f.caption();
            // Closing comes last because the grids and the caption belong to the form; it also
            // ends the modal run so that the click can return.
            f.click(QStringLiteral("Cmd_Close_Situation"));
        });
        card->click(QStringLiteral("CMD_Situ"));
        settle();
    }

    // FailOnError keeps a rejected insert from passing unnoticed, which would leave a table empty
    // and a grid short for the wrong reason.
    static void prod(const QString& sql) { shell::DB_Prod.execute(sql, {}, db::Exec::FailOnError); }
    static void sales(const QString& sql) { shell::DB_Com.execute(sql, {}, db::Exec::FailOnError); }
    static void purchasing(const QString& sql) { shell::DB_Achat.execute(sql, {}, db::Exec::FailOnError); }
};

// OF1 leaves 100 - 30 = 70. OF2 has made more than was ordered, 50 - 60, and shows 0.000 rather
// than -10. OF3, with no closing state, and OF4, with 'T', are left out: of the states tried here,
// 'N' alone counts as open.
TEST_F(Situation, a_made_article_shows_its_open_manufacturing_orders_only) {
    start();
    addArticles({{"F1", "Fabriqué", "F"}});
    prod(QStringLiteral("INSERT INTO TOFA (TOFA_NUMOF, TOFA_CodArt, TOFA_QTE, TOFA_QTEREEL, TOFA_EtatCloture, "
                        "TOFA_IMPUT, TOFA_FINPREV) VALUES ('OF1', 'F1', 100, 30, 'N', 'AF9', '2025-03-04'), "
                        "('OF2', 'F1', 50, 60, 'N', NULL, NULL), ('OF3', 'F1', 10, 0, NULL, NULL, NULL), "
                        "('OF4', 'F1', 10, 0, 'T', NULL, NULL)"));
    // An open purchase line for the same article. It must not appear, because an article added
    // with "F" takes its incoming rows from the manufacturing orders.
    purchasing(QStringLiteral("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, TCMD_DETAIL_QTE, "
                              "TCMD_DETAIL_QTELIVR) VALUES ('C1', 'F1', 10, 0)"));
    openSituation("F1");
    EXPECT_EQ(caption, QStringLiteral("Situation: Article F1"));
    EXPECT_EQ(sorted(incoming), (Rows{QStringLiteral("OF1|70.000|AF9|04/03/2025"), QStringLiteral("OF2|0.000||")}));
    EXPECT_TRUE(reserved.isEmpty());
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(Situation, a_bought_article_shows_open_lines_without_schedule_then_open_schedule_lines) {
    start();
    addArticles({{"A1"}});
    set("A1", "TARTI_UNACH_COEF", 12.0);
    // C3 has no delivery date here, so the date in its expected row can come from its schedule
    // line alone.
    purchasing(QStringLiteral(
        "INSERT INTO TCMD (TCMD_NumCmde, TCMD_CODFOURN, TCMD_DATLIVRSOUH) VALUES ('C1', 'FOUR1', '2025-05-01'), "
        "('C2', 'FOUR2', '2025-06-01'), ('C3', 'FOUR3', NULL)"));
    // R9 is fully delivered, 10 of 10, and drops out. C2 has a confirmed date in July, yet its row
    // shows August, the date of its schedule line. The B1 line checks the filter on the article.
    purchasing(QStringLiteral(
        "INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, TCMD_DETAIL_RefFourn, TCMD_DETAIL_QTE, "
        "TCMD_DETAIL_QTELIVR, TCMD_DETAIL_SOLDE, TCMD_DETAIL_DATCONFIRM) VALUES "
        "('C1', 'A1', 'R1', 10, 4, 0, NULL), ('C1', 'A1', 'R9', 10, 10, 0, NULL), "
        "('C2', 'A1', 'R2', 8, 0, 0, '2025-07-01'), ('C3', 'A1', 'R3', 6, 0, 1, NULL), ('C3', 'B1', 'R3', 6, 0, 0, NULL)"));
    // Open quantities use the same coefficient: (5 - 1) x 12 = 48 for C2 and 2 x 12 = 24 for C3.
    // The second C2 line, 3 - 3 = 0, gives no row.
    purchasing(QStringLiteral(
        "INSERT INTO TCMD_DETAIL_ECH (TCMD_DETAIL_ECH_NumCmde, TCMD_DETAIL_ECH_RefFourn, TCMD_DETAIL_ECH_Codart, "
        "TCMD_DETAIL_ECH_QteCmde, TCMD_DETAIL_ECH_QteLivr, TCMD_DETAIL_ECH_DATECH) VALUES "
        "('C2', 'R2', 'A1', 5, 1, '2025-08-01'), ('C2', 'R2', 'A1', 3, 3, '2025-09-01'), "
        "('C3', 'R3', 'A1', 2, 0, '2025-10-01')"));
    openSituation("A1");
    // 10 units, 4 delivered, coefficient 12: 72; the scheduled line shows only its open schedule line;
    // the settled line still shows its open schedule line.
    EXPECT_EQ(incoming, (Rows{QStringLiteral("C1|72.000|FOUR1|01/05/2025"), QStringLiteral("C2|48.000|FOUR2|01/08/2025"),
                              QStringLiteral("C3|24.000|FOUR3|01/10/2025")}));
}

TEST_F(Situation, reservations_come_source_by_source_with_one_empty_row_between) {
    start();
    addArticles({{"A1"}, {"A2"}});
    sales(QStringLiteral("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_NomClient) VALUES ('AS1', 'Client S')"));
    // The second line reserves 0 and must give no row.
    sales(QStringLiteral("INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CodArt, TAFS_DETAIL_QTERES, "
                         "TAFS_DETAIL_DATLIVR) VALUES ('AS1', 'A1', 5, '2025-02-01'), ('AS1', 'A1', 0, NULL)"));
    sales(QStringLiteral("INSERT INTO TAFF (TAFF_NUMAFF, TAFF_NomClient, TAFF_QTE, TAFF_DatDepotPrev, TAFF_DatDepot) "
                         "VALUES ('J1', 'Client J', 1, '2025-04-01', '2025-04-02'), ('J2', 'Client K', 2, NULL, NULL)"));
    sales(QStringLiteral(
        "INSERT INTO TNOM (TNOM_NUMAFF, TNOM_CodArt, TNOM_QTE, TNOM_MULTR, TNOM_Destocke, TNOM_Affecte) VALUES "
        "('J2', 'A1', 2, 3, 'X', 1), "    // 3 x 2
        "('J1', 'A1', 4, 0, 'R', 0), "    // job of quantity 1, reserved: 4
        "('J1', 'A1', 4, 0, 'D', 0), "    // another state: not listed
        "('J2', 'A1', 4, 0, 'R', 0), "    // job of quantity 2: not listed
        "('J2', 'A1', 4, 2.5, 'D', 0), "  // 2.5 x 4
        "('J9', 'A1', 1, 2, 'R', 0), "    // job missing: listed for its multiplier
        "('J9', 'A1', 1, 0, 'R', 0), "    // job missing, no multiplier: not listed
        "('J1', 'A2', 7, 1, 'R', 0)"));
    // Belongs to A2, so it must stay out of A1's grid; the second opening below is the one that
    // lists it.
    prod(QStringLiteral("INSERT INTO TOFA_MAT (TOFA_MAT_NUMOF, TOFA_MAT_CodArt, TOFA_MAT_QTERES) VALUES ('OF7', 'A2', 3)"));
    openSituation("A1");
    // ASSERT, because the indexes below would run past a shorter list. Six is one sales row, one
    // separator and four bill rows.
    ASSERT_EQ(reserved.size(), 6);
    EXPECT_EQ(reserved[0], QStringLiteral("AS1|5.000|Client S|01/02/2025||0"));
    EXPECT_EQ(reserved[1], QStringLiteral("|||||0"));  // one empty row; none for the empty manufacturing source
    // The sequence within the bill rows is not fixed, so they are sorted first. The last cell
    // follows TNOM_Affecte: 1 for the 3 x 2 line, 0 for the others.
    EXPECT_EQ(sorted(reserved.mid(2)),
              (Rows{QStringLiteral("J1|4.000|Client J|01/04/2025|02/04/2025|0"), QStringLiteral("J2|10.000|Client K|||0"),
                    QStringLiteral("J2|6.000|Client K|||1"), QStringLiteral("J9|2.000||||0")}));
    // Without the sales database: the manufacturing rows only, first.
    shell::Path_Com.clear();
    // With the path empty neither sales source is read, so A2's bill line of J1 is absent too. No
    // separator precedes the first source that has rows, and the order number stands in the
    // client's column.
    openSituation("A2");
    EXPECT_EQ(reserved, (Rows{QStringLiteral("|3.000|OF7|||0")}));
}

TEST_F(Situation, a_missing_table_is_told_once_and_the_next_source_is_read) {
    start();
    addArticles({{"A1"}});
    // AS1 has no row in TAFS and J1 none in TAFF, yet both reservations are listed: a missing
    // header must not hide the quantity reserved.
    sales(QStringLiteral("INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CodArt, TAFS_DETAIL_QTERES) "
                         "VALUES ('AS1', 'A1', 5)"));
    sales(QStringLiteral("INSERT INTO TNOM (TNOM_NUMAFF, TNOM_CodArt, TNOM_QTE, TNOM_MULTR) VALUES ('J1', 'A1', 2, 1)"));
    prod(QStringLiteral("DROP TABLE TOFA_MAT"));
    // Queued before the window opens, since the message comes up during the click that fills the
    // grids.
    script->answer(ui::vbOK);
    openSituation("A1");
    ASSERT_EQ(script->texts().size(), 1);
    EXPECT_TRUE(script->texts()[0].startsWith(QStringLiteral("Accès aux encours ou au réservé impossible (ERR. ")))
        << script->texts()[0].toStdString();
    EXPECT_EQ(reserved.size(), 3);  // sales job, separator, job bill
}

TEST_F(Situation, without_the_purchasing_database_nothing_comes_in_and_nothing_is_said) {
    start();
    addArticles({{"A1"}});
    purchasing(QStringLiteral("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, TCMD_DETAIL_QTE, "
                              "TCMD_DETAIL_QTELIVR) VALUES ('C1', 'A1', 10, 0)"));
    sales(QStringLiteral("INSERT INTO TNOM (TNOM_NUMAFF, TNOM_CodArt, TNOM_QTE, TNOM_MULTR) VALUES ('J1', 'A1', 2, 1)"));
    // C1 has 10 units open, so the empty path is what keeps the incoming grid empty. An absent
    // database is a normal case, unlike the dropped table above, which raises a message.
    shell::Path_Achat.clear();
    openSituation("A1");
    EXPECT_TRUE(incoming.isEmpty());
    // The reservations do not depend on purchasing: J1's 2 x 1 still comes, alone and so without a
    // separator.
    EXPECT_EQ(reserved.size(), 1);
    EXPECT_TRUE(script->shown().empty());
}
