// The article card opened by a profile whose right on its menu item is
// read-only: each of the window's own write paths is tried and nothing is
// written; reading stays on.

#include "CardFixture.h"

#include "access/MDP.h"
#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"
#include "platform/os/NumberSettings.h"
#include "services/InputHelpers.h"

#include <QCheckBox>
#include <tuple>

#include <QTableView>

using namespace cardtest;

namespace {

// A snapshot of a table, every column of every row as text in rowid order. Two equal snapshots
// mean that no row was added, removed or altered in between, whichever column a write might have
// touched.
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

// Fixture for a card opened under a given right. logIn belongs after start, which provides the
// database and the menu, and before openCard, so that the card opens with the right in place.
class CardRights : public CardTest {
protected:
    // The profile LECTEUR logged in with `right` on the article file.
    void logIn(int right) {
        // The order matters: the profile is created from the menu's entries first, since the
        // UPDATE that follows can only change rows that exist, and the rights are applied last so
        // that they take in the new value.
        accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"),
                                 accessctl::menuEntries(*menu));
        shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = ? WHERE TZMN_NOM = 'M_ARTI'"), {right});
        accessctl::Profil_Courant = QStringLiteral("LECTEUR");
        accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    }
};

// Each path runs twice. Under the read-only right both tables must come out identical and no
// message may appear. Under the full right the same actions on the history grid must change
// THISTNP, which shows that those keys and clicks do reach a write and that the read-only result
// is not empty proof.
TEST_F(CardRights, a_read_only_profile_writes_nothing_through_the_card) {
    struct Case {
        const char* name;
        // A number of articles: false and true in the table below stand for 0 and 1.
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
             // One letter is added to the label and F10 is pressed right away, so the new-article
             // button, typing and the shortcut are tried in one go before the card is left.
             t.typeKeys(t.ctl("CTX_TARTI_LIBART"), QStringLiteral("{END}X{F10}"));
             t.card->click(QStringLiteral("Cmd_Quitter"));
         }},
        {"history grid typed in", true,
         [&](CardTest& t) {
             ui::Grid* g = onHistory(t);
             g->setMaxRows(3);  // room for a new row
             // The click lands on the free row, the keys fill two cells, and {UP} moves off the
             // row just typed in.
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
            // The plan history row is there even when the article table is empty, so its snapshot
            // always has something to lose.
            shell::DB_Stock.execute(QStringLiteral("INSERT INTO THISTNP (THISTNP_CODART, THISTNP_ANCIEN, "
                                                   "THISTNP_NOUVEAU) VALUES ('A1', 'P0', 'P1')"));
            // Taken before the card opens, so a write made by the opening itself would show up
            // too. The case with an empty table relies on this, since it does nothing more.
            const QStringList articles = tableRows("TARTI"), history = tableRows("THISTNP");
            // Under the full right a deletion asks for confirmation and gets a yes. Under the
            // read-only right nothing is queued, because the question must not even come up.
            if (right == accessctl::kAccesComplet && QString::fromLatin1(c.name).contains(QLatin1String("Delete")))
                script->answer(ui::vbYes);
            openCard();
            const bool readOnly = right == accessctl::kAccesLecture;
            EXPECT_EQ(card->readOnly(), readOnly);
            EXPECT_EQ(card->Lecture_Seule, readOnly);
            // The mark is counted, not just looked for: it must appear exactly once in the
            // caption.
            EXPECT_EQ(card->caption().count(ui::kReadOnlyCaption), readOnly ? 1 : 0);
            EXPECT_EQ(ctl("Cmd_ADD")->isEnabled(), !readOnly);
            // An empty table puts a card that may write on a new article; a read-only card must
            // not start one.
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
                // Only the two cases on the history grid are bound to change a table under the
                // full right; the other cases are not compared here.
                EXPECT_NE(tableRows("THISTNP"), history);
            }
            script.reset();
            nextCase();
        }
    }
}

// Every box with a rule of its own entered and left, its look-ups and choice
// lists tried, on articles whose boxes each rule would write: a read-only
// card holds no edit afterwards. A box locked by a field right is not written
// by the rules of the boxes next to it either.
TEST_F(CardRights, the_box_rules_write_nothing_in_a_read_only_card_or_a_locked_box) {
    const char* const boxes[] = {
        "CTX_TARTI_LIBART", "CTX_TARTI_UNST_LIB", "CTX_TARTI_TYPE", "CTX_TARTI_SOUS_TYPE", "CTX_TARTI_REMPL",
        "CTX_TARTI_POIDS", "CTX_TARTI_IMPUT", "CTX_ClotOFAuto", "CTX_TARTI_INITOPER", "CTX_TARTI_FOURN",
        "CTX_TARTI_FOURN2", "CTX_DL_APPRO", "CTX_TARTI_DURUP", "CTX_TARTI_UNACH_LIB", "CTX_TARTI_UNACH_COEF",
        "CTX_TARTI_CODINDQ", "CTX_TARTI_COEFFRG", "CTX_TARTI_LIBART2", "CTX_TARTI_CONDI", "CTX_TARTI_CLRem",
        "CTX_TARTI_PVU1", "CTX_TARTI_COEFU1", "CTX_TARTI_PVU2", "CTX_TARTI_COEFU2", "CTX_TARTI_PVUMIN",
        "CTX_TauxTvaDef", "CTX_TARTI_STKMAXI", "CTX_PCPERTE", "CTX_TARTI_NRU", "CTX_TARTI_STKNEG",
        "Chk_Tarti_DestockManu", "CTX_TARTI_ALLEE", "CTX_TARTI_POSTE", "Chk_PasdOF", "Chk_ClotOFAuto",
        "Chk_EditOF", "CTX_DL_FAB", "CTX_TARTI_COUT_LANC", "CTX_TARTI_QTE_LANC", "CTX_NUMPLAN",
        "CTX_TARTI_FIC_IMAGE", "CTX_TARTI_DESCR", "CTX_TARTI_STKTAMP"};
    // The decimal comma and the space are forced so that typed figures and the expected 16,5 do
    // not depend on the machine. The override outlives the restart of the suite halfway and is
    // lifted at the end of the test.
    os::overrideNumberSettings(os::NumberSettings{QStringLiteral(","), QStringLiteral(" ")});
    start();
    logIn(accessctl::kAccesLecture);
    // Each article holds what some rule would change: a wrong type, lower-case
    // sub-types, empty figures, a margin whose price differs, an unknown
    // account, a rate with a point, negative stock not accepted.
    for (const char* code : {"A1", "F1"})
        addArticle(code, {{"TARTI_TYPE", QString::fromLatin1(code[0] == 'A' ? "x" : "F")},
                          {"TARTI_SOUS_TYPE", QStringLiteral("sem")}, {"TARTI_UNST_LIB", QStringLiteral("pce")},
                          {"TARTI_PMP", 10}, {"TARTI_COEFU1", 50}, {"TARTI_PVU1", 4}, {"TARTI_COEFFRG", 0},
                          {"TARTI_IMPUT", QStringLiteral("999999")}, {"TARTI_TauxTvaDef", QStringLiteral("5.5")},
                          {"TARTI_QTEDISP", -3}, {"TARTI_QTERES", 1}, {"TARTI_STKNEG", false},
                          {"TARTI_FOURN", QStringLiteral("four1")}});
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_STKMAXI = NULL, TARTI_PCPERTE = NULL, TARTI_NRU = "
                                           "NULL, TARTI_DURUP = NULL, TARTI_UNACH_COEF = NULL, TARTI_PVU2 = NULL"));
    shell::DB_Achat.execute(QStringLiteral("INSERT INTO TFOU (TFOU_CodFourn, TFOU_RSfourn) VALUES ('FOUR1', 'V')"));
    // The table is emptied first so that the choice list has a single known row, the one picked
    // below.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TINDQ"));
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TINDQ (TINDQ_CodIndq, TINDQ_Texte) VALUES ('A', 'Agréé')"));
    const QStringList articles = tableRows("TARTI");
    openCard();
    ASSERT_TRUE(card->readOnly());
    // The content of the card's line edits and check boxes as name=value pairs, sorted so that the
    // order of the controls does not count. Other kinds of control are passed over.
    auto texts = [this] {
        QStringList out;
        for (const ui::ControlInfo& c : card->controls())
            if (auto* line = qobject_cast<QLineEdit*>(c.object)) out << c.name + QLatin1Char('=') + line->text();
            else if (auto* check = qobject_cast<QCheckBox*>(c.object)) out << c.name + QLatin1Char('=') + QString::number(check->isChecked());
        out.sort();
        return out;
    };
    for (int article = 0; article < 2; ++article) {
        SCOPED_TRACE(article == 0 ? "A1" : "F1");
        card->onglets()->setTab(1);
        settle();
        // The first pass works on A1, whose type is wrong; the second moves on to F1, a made
        // article with a lower-case sub-type, so that rules depending on the type are met both
        // ways.
        if (article == 1) card->click(QStringLiteral("Cmd_Suiv"));
        // Taken once the article is displayed, so what the card itself fills in while showing a
        // record is part of the reference.
        const QStringList before = texts();
        for (const char* name : boxes) {
            SCOPED_TRACE(name);
            auto* box = ctl(name);
            enterBox(box);
            // The keys mix a lower-case letter, a digit and a point, and the box is then left, so
            // rules on typing, on Enter and on leaving all get their turn.
            typeKeys(box, QStringLiteral("a1.{ENTER}"));
            leaveBox();
        }
        // Clicks on the negative-stock box do nothing either.
        ctl<QCheckBox>("CTX_TARTI_STKNEG")->click();
        // The choice lists open, and their choice is refused.
        for (const auto& [name, list, grid] : {std::tuple{"CTX_TARTI_FOURN", "FRM_FOURN", "DBG_TFOU"},
                                               std::tuple{"CTX_TARTI_CODINDQ", "FRM_INDQ", "DBG_INDQ"}}) {
            // Opening a list is reading, so F4 still works on a read-only card. The choice is
            // tried twice, with Enter and with a double click, before the test hides the list and
            // goes on to the next one.
            enterBox(ctl(name));
            typeKeys(ctl(name), QStringLiteral("{F4}"));
            EXPECT_TRUE(ctl(list)->isVisible()) << list;
            ctl<ui::Grid>(grid)->setActiveCell(1, 1);
            typeKeys(ctl<ui::Grid>(grid)->view(), QStringLiteral("{ENTER}"));
            emit ctl<ui::Grid>(grid)->dblClick(1, 1);
            settle();
            ctl(list)->hide();
        }
        EXPECT_EQ(texts(), before);
        // Equal texts are not enough: the card must not consider itself edited either.
        EXPECT_FALSE(services::Saisie_Modifiee(*card));
    }
    EXPECT_EQ(tableRows("TARTI"), articles);
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
    script.reset();
    nextCase();

    // A profile that may write, whose field right locks the first sales price:
    // the margins still give the second price, never the first.
    start();
    logIn(accessctl::kAccesComplet);
    // The lock is in the database before the card opens. It names the form and the box, so the
    // second price stays open to writing.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TZCH (TZCH_PROFIL, TZCH_FRMNOM, TZCH_CHPNOM, TZCH_Acces, "
                                           "TZCH_CHPTAG) VALUES ('LECTEUR', 'FARTI0', 'CTX_TARTI_PVU1', 1, 'Prix')"));
    addArticle("A1", {{"TARTI_PMP", 10}, {"TARTI_PVU1", 4}, {"TARTI_PVU2", 5}});
    openCard();
    ASSERT_FALSE(card->readOnly());
    card->onglets()->setTab(1);
    settle();
    for (const char* margin : {"CTX_TARTI_COEFU1", "CTX_TARTI_COEFU2"}) {
        enterBox(ctl(margin));
        // The content is selected from its end to its start and deleted, so that 50 replaces what
        // the box held.
        typeKeys(ctl(margin), QStringLiteral("{END}+{HOME}{DEL}50"));
    }
    typeKeys(ctl("CTX_TARTI_COEFFRG"), QStringLiteral("{END}+{HOME}{DEL}10"));
    // Leaving the box ends the entry of the last rate, so the prices are read after its rule has
    // had its turn.
    leaveBox();
    EXPECT_EQ(ctl<QLineEdit>("CTX_TARTI_PVU1")->text(), QStringLiteral("4"));
    // The average price of 10 raised by 10 percent gives 11, and a margin of 50 percent on that
    // gives 16,5. The first price has the same margin and would reach the same figure, yet it
    // stays at 4 because its box is locked.
    EXPECT_EQ(ctl<QLineEdit>("CTX_TARTI_PVU2")->text(), QStringLiteral("16,5"));
    os::overrideNumberSettings(std::nullopt);
    // The second price is still an unsaved edit, so it is cancelled before the test ends.
    card->click(QStringLiteral("Cmd_Annul"));
}
