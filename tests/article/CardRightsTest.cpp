// The article card opened by a profile whose right on its menu item is
// read-only: each of the window's own write paths is tried and nothing is
// written; reading stays on.

#include "CardFixture.h"

#include "access/MDP.h"
#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"

#include <QTableView>

using namespace cardtest;

namespace {

QStringList tableRows(const char* table) {
    QStringList out;
    for (const auto& row : shell::DB_Stock.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)))) {
        QStringList cells;
        for (const db::Value& v : row) cells << v.str();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace

class CardRights : public CardTest {
protected:
    // The profile LECTEUR logged in with `right` on the article file.
    void logIn(int right) {
        accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"),
                                 accessctl::menuEntries(*menu));
        shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = ? WHERE TZMN_NOM = 'M_ARTI'"), {right});
        accessctl::Profil_Courant = QStringLiteral("LECTEUR");
        accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    }
};

TEST_F(CardRights, a_read_only_profile_writes_nothing_through_the_card) {
    struct Case {
        const char* name;
        int articles;  // A1, then B1
        std::function<void(CardTest&)> run;
    };
    auto onHistory = [](CardTest& t) { return t.openPlanHistory(QStringLiteral("A1")); };
    const Case cases[] = {
        {"activation on an empty table", false, [](CardTest&) {}},
        {"new article button and F10", true,
         [](CardTest& t) {
             t.card->onglets()->setTab(1);
             t.card->click(QStringLiteral("Cmd_ADD"));
             t.typeKeys(t.ctl("CTX_TARTI_LIBART"), QStringLiteral("{END}X{F10}"));
             t.card->click(QStringLiteral("Cmd_Quitter"));
         }},
        {"history grid typed in", true,
         [&](CardTest& t) {
             ui::Grid* g = onHistory(t);
             g->setMaxRows(3);  // room for a new row
             emit g->click(1, 2);
             t.typeKeys(g->view(), QStringLiteral("01/02/2025{TAB}P-1{UP}"));
         }},
        {"moves and refresh over a typed label", 2,
         [](CardTest& t) {
             t.card->onglets()->setTab(1);
             // The label box is locked when read-only; typing in it then changes nothing.
             if (t.card->readOnly()) t.typeKeys(t.ctl("CTX_TARTI_LIBART"), QStringLiteral("{END}X"));
             for (const char* button : {"Cmd_Suiv", "Cmd_Prec", "CMD_REFRESH", "Cmd_Suiv"}) {
                 t.card->click(QString::fromLatin1(button));
                 t.settle();
             }
             t.card->data()->moveFirst();
         }},
        {"history grid Delete", true,
         [&](CardTest& t) {
             ui::Grid* g = onHistory(t);
             emit g->click(0, 1);
             t.typeKeys(g->view(), QStringLiteral("{DEL}"));
         }},
    };
    for (int right : {accessctl::kAccesLecture, accessctl::kAccesComplet}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (right == accessctl::kAccesLecture ? ", read-only" : ", read and write"));
            start();
            logIn(right);
            if (c.articles > 0) addArticles({{"A1", "Vis"}});
            if (c.articles > 1) addArticles({{"B1", "Écrou"}});
            shell::DB_Stock.execute(QStringLiteral("INSERT INTO THISTNP (THISTNP_CODART, THISTNP_ANCIEN, "
                                                   "THISTNP_NOUVEAU) VALUES ('A1', 'P0', 'P1')"));
            const QStringList articles = tableRows("TARTI"), history = tableRows("THISTNP");
            if (right == accessctl::kAccesComplet && QString::fromLatin1(c.name).contains(QLatin1String("Delete")))
                script->answer(ui::vbYes);
            openCard();
            const bool readOnly = right == accessctl::kAccesLecture;
            EXPECT_EQ(card->readOnly(), readOnly);
            EXPECT_EQ(card->Lecture_Seule, readOnly);
            EXPECT_EQ(card->caption().count(ui::kReadOnlyCaption), readOnly ? 1 : 0);
            EXPECT_EQ(ctl("Cmd_ADD")->isEnabled(), !readOnly);
            if (!c.articles) EXPECT_EQ(card->Nouvel_Article, !readOnly);
            c.run(*this);
            settle();
            if (readOnly) {
                EXPECT_EQ(tableRows("TARTI"), articles);
                EXPECT_EQ(tableRows("THISTNP"), history);
                EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
                // reading stays on
                EXPECT_EQ(listCodes(), QStringList({"A1", "B1"}).mid(0, c.articles));
            } else if (QString::fromLatin1(c.name).startsWith(QLatin1String("history"))) {
                EXPECT_NE(tableRows("THISTNP"), history);
            }
            script.reset();
            nextCase();
        }
    }
}
