// The reservations list: the articles holding reserved stock with their
// quantities, and the reservations of the article chosen.

#include "PanelsFixture.h"

#include "access/MDP.h"
#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"
#include "platform/ui/Grid.h"
#include "stockops/FLSTRESERV2.h"

#include <QTableView>

using namespace panelstest;

// SetUp() does not start the program: each test calls start(), inserts its own rows and only then
// opens the list, so that the window finds them when it reads.
class ReservationsList : public PanelsTest {
protected:
    // Null until openList() has run; articles() and reservations() dereference it, so they may be
    // used only after that.
    stockops::FLSTRESERV2* list = nullptr;

    void SetUp() override {
        PanelsTest::SetUp();
        // Ties the window's name to its form, so that the menu entry clicked in openList() can
        // open it.
        shell::registerWindowOpener(QStringLiteral("FLSTRESERV2"),
                                    []() -> ui::Form& { return ui::form<stockops::FLSTRESERV2>(); });
    }

    void openList() {
        menu->click(QStringLiteral("M_LSTRESERV"));
        settle();
        // Only looks up a form that is already there, so a menu click that opened nothing shows up
        // as null instead of being covered by a new form.
        list = ui::forms().existing<stockops::FLSTRESERV2>();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible());
    }

    ui::Grid& articles() const { return *list->control<ui::Grid>(QStringLiteral("DBG_ARTICLES")); }
    ui::Grid& reservations() const { return *list->control<ui::Grid>(QStringLiteral("DBG_RESERVE")); }

    // Gives each row as its first `cols` cells joined by bars, starting at row 1. Empty cells keep
    // their bars, so a blank row read over 4 columns is "|||"; columns beyond `cols` are not
    // compared.
    QStringList rows(const ui::Grid& g, int cols) const {
        QStringList out;
        for (int r = 1; r <= g.maxRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= cols; ++c) cells << g.text(c, r);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Chooses the article of that row of the list, as a click does.
    void choose(int row) {
        // The grid's signal is emitted directly, with no mouse event; column 1 stands for the
        // whole row.
        emit articles().click(1, row);
        settle();
    }

    // Jobs and their bills live in the sales database and order lines in the purchasing one, while
    // the articles themselves are in the stock database.
    static void sales(const QString& sql) { shell::DB_Com.execute(sql, {}, db::Exec::FailOnError); }
    static void purchasing(const QString& sql) { shell::DB_Achat.execute(sql, {}, db::Exec::FailOnError); }
};

// A1 has stock but reserves 0, so it is not listed, and with no article to choose the second grid
// is empty too.
TEST_F(ReservationsList, without_reserved_articles_both_grids_stay_empty) {
    start();
    addArticles({{"A1", "Article", "A", 10, 0}});
    openList();
    EXPECT_EQ(articles().maxRows(), 0);
    EXPECT_EQ(reservations().maxRows(), 0);
    EXPECT_TRUE(script->shown().empty());
    EXPECT_EQ(list->caption(), QStringLiteral("Etat des réservations"));
}

TEST_F(ReservationsList, the_list_shows_the_quantities_and_the_reservations_of_the_article_chosen) {
    start();
    // Reserved quantities of 5, 0 and -2 show that the list keeps what differs from zero, not just
    // what is above it: C1 appears and B1 does not.
    addArticles({{"A1", "Premier", "A", 10, 5}, {"B1", "Sans réserve", "A", 3, 0}, {"C1", "Négatif", "A", 4, -2}});
    // Open lines count; a closed line, a delivered one and one without a delivered quantity do not.
    purchasing(QStringLiteral(
        "INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, TCMD_DETAIL_QTE, TCMD_DETAIL_QTELIVR, "
        "TCMD_DETAIL_SOLDE) VALUES ('C1', 'A1', 10, 4, 0), ('C2', 'A1', 3, 0, 0), ('C3', 'A1', 9, 0, 1), "
        "('C4', 'A1', 5, 5, 0), ('C5', 'A1', 8, NULL, 0)"));
    sales(QStringLiteral("INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CodArt, TAFS_DETAIL_QTERES) "
                         "VALUES ('AS1', 'A1', 5)"));
    // J2 is planned for March and J1 for May, so sorting by date gives the reverse of the order by
    // number.
    sales(QStringLiteral("INSERT INTO TAFF (TAFF_NUMAFF, TAFF_NomClient, TAFF_QTE, TAFF_DatDepotPrev) VALUES "
                         "('J1', 'Client 1', 1, '2025-05-01'), ('J2', 'Client 2', 1, '2025-03-01')"));
    // J1 uses A1 twice, which gives two rows to mark together further down, and C1 once for the
    // second article.
    sales(QStringLiteral("INSERT INTO TNOM (TNOM_NUMAFF, TNOM_CodArt, TNOM_QTE, TNOM_MULTR) VALUES "
                         "('J1', 'A1', 1, 1), ('J2', 'A1', 2, 1), ('J1', 'A1', 3, 1), ('J1', 'C1', 1, 1)"));
    openList();
    // The last column adds what is still to be delivered on the open lines: (10 - 4) + (3 - 0) = 9
    // for A1. C1 has no order line and shows 0.00.
    EXPECT_EQ(rows(articles(), 5), (QStringList{QStringLiteral("A1|Premier|10.000|5.000|9.00"),
                                                QStringLiteral("C1|Négatif|4.000|-2.000|0.00")}));
    // The first article's reservations: the sales job, one empty row, the job bills by planned deposit date.
    EXPECT_EQ(rows(reservations(), 4),
              (QStringList{QStringLiteral("AS1|5.000||"), QStringLiteral("|||"),
                           QStringLiteral("J2|2.000|Client 2|01/03/2025"), QStringLiteral("J1|1.000|Client 1|01/05/2025"),
                           QStringLiteral("J1|3.000|Client 1|01/05/2025")}));
    // The colours are read at the current cell, so row and column are set first; row 3 is job J2.
    reservations().setRow(3);
    reservations().setCol(1);
    EXPECT_EQ(reservations().foreColor(), QColor(Qt::blue));
    // A click on a job of several rows marks them all, a separator none.
    auto marked = [&] {
        QList<int> out;
        // This loop moves the grid's current cell and leaves it on the last row.
        for (int r = 1; r <= reservations().maxRows(); ++r) {
            reservations().setRow(r);
            reservations().setCol(1);
            if (reservations().backColor() == QColor(255, 255, 0)) out << r;
        }
        return out;
    };
    // Row 4 is the first of J1's two rows, so row 5 is marked with it. The click is on column 2,
    // so it need not hit the job number.
    emit reservations().click(2, 4);
    EXPECT_EQ(marked(), (QList<int>{4, 5}));
    // Row 2 is the blank separator; clicking it also clears the marks left by the previous click.
    emit reservations().click(2, 2);
    EXPECT_TRUE(marked().isEmpty());
    // Choosing the other article reads its reservations.
    choose(2);
    // Only C1's single row remains: the five rows of A1 have been replaced, not added to.
    EXPECT_EQ(rows(reservations(), 2), QStringList{QStringLiteral("J1|1.000")});
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(ReservationsList, a_right_click_opens_the_list_operations_on_columns_with_a_field) {
    start();
    addArticles({{"A1", "Premier", "A", 10, 5}});
    openList();
    for (int col : {3, 4, 5}) {
        SCOPED_TRACE(col);
        // The answer is queued before the click because the message appears while the click is
        // handled.
        script->answer(ui::vbOK);
        emit articles().rightClick(col, 1, articles().view()->mapToGlobal(QPoint(10, 10)));
        settle();
        EXPECT_EQ(script->texts().last(), QStringLiteral("Opération impossible sur cette colonne."));
    }
    QStringList opened;
    // Each hook notes the window's name and hides it, which lets the modal call return.
    script->onModal(QStringLiteral("FCHERCHE"), [&](ui::Form& f) { opened << f.name(); f.hide(); });
    script->onModal(QStringLiteral("FSELECT"), [&](ui::Form& f) { opened << f.name(); f.hide(); });
    emit articles().rightClick(1, 1, articles().view()->mapToGlobal(QPoint(10, 10)));
    settle();
    // Row 0 lies above the first article row. This click opens FSELECT, where the one on row 1
    // opened FCHERCHE.
    emit articles().rightClick(2, 0, articles().view()->mapToGlobal(QPoint(10, 10)));
    settle();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("FCHERCHE"), QStringLiteral("FSELECT")}));
}

TEST_F(ReservationsList, a_read_only_profile_sees_both_windows_whole) {
    start();
    addArticles({{"A1", "Premier", "A", 10, 5}});
    sales(QStringLiteral("INSERT INTO TNOM (TNOM_NUMAFF, TNOM_CodArt, TNOM_QTE, TNOM_MULTR) VALUES ('J1', 'A1', 2, 1)"));
    accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"),
                             accessctl::menuEntries(*menu));
    shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = 1 WHERE TZMN_NOM = 'M_ARTI'"));
    accessctl::Profil_Courant = QStringLiteral("LECTEUR");
    // The rights are in force before either window opens, so both are read under the restricted
    // profile.
    accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    openList();
    EXPECT_EQ(rows(articles(), 4), QStringList{QStringLiteral("A1|Premier|10.000|5.000")});
    EXPECT_EQ(rows(reservations(), 2), QStringList{QStringLiteral("J1|2.000")});
    list->click(QStringLiteral("Cmd_Close_Situation"));
    // The card's situation, opened from a read-only card.
    showArticle("A1");
    ASSERT_TRUE(card->readOnly());
    QStringList reserved;
    // Registered before the click on CMD_Situ: the grid can be read only while the modal window is
    // open, and the hook closes it once its rows are copied.
    script->onModal(QStringLiteral("FARTI0_SITU"), [&](ui::Form& f) {
        const auto& g = *f.control<ui::Grid>(QStringLiteral("DBG_RESERVE"));
        for (int r = 1; r <= g.maxRows(); ++r) reserved << g.text(1, r) + QLatin1Char('|') + g.text(2, r);
        f.click(QStringLiteral("Cmd_Close_Situation"));
    });
    card->click(QStringLiteral("CMD_Situ"));
    settle();
    EXPECT_EQ(reserved, QStringList{QStringLiteral("J1|2.000")});
    // The article still holds its 5 reserved after both windows were viewed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI WHERE TARTI_QTERES = 5")), 1);
    EXPECT_TRUE(script->shown().empty());
}
