// The article card as a window: what loading sets up, the cleaning of the
// location rows, activation, the list-query stack, the tabs and their keys,
// closing.

#include "CardFixture.h"

#include "services/ListHelpers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"

#include "platform/ui/Hourglass.h"

#include <QApplication>
#include <QTableView>

using namespace cardtest;

namespace {

// isHidden() looks at the widget's own state. isVisible() would also be false for a control on a
// tab that is not in front, and most checks here concern the card tab while the list tab is
// showing.
bool shown(const QWidget* w) { return !w->isHidden(); }

}  // namespace

// The window title comes in two forms: Titre_Fenetre holds the bare title, while the caption adds
// twenty spaces and the name of the data folder. The test then follows the window from its
// opening, through a second call of the menu item, to its closing.
TEST_F(CardTest, opening_shows_the_card_with_its_bar_button_and_closing_removes_it) {
    start();
    addArticles({{"A1"}, {"B1"}});
    openCard();
    EXPECT_EQ(card->caption(), QStringLiteral("NOLURANK: Fichier des articles") + QString(20, QLatin1Char(' ')) +
                                   shell::Nom_Dossier_Donnees);
    EXPECT_EQ(card->Titre_Fenetre, QStringLiteral("NOLURANK: Fichier des articles"));
    EXPECT_EQ(card->onglets()->tabCaption(0), QStringLiteral("Liste des Articles (F8)"));
    EXPECT_EQ(card->onglets()->tabCaption(1), QStringLiteral("  Détail fiche article"));
    EXPECT_EQ(card->onglets()->tab(), 0);
    EXPECT_EQ(listCodes(), QStringList({"A1", "B1"}));
    auto* button = menu->control<QWidget>(QStringLiteral("CMD_M_ARTI"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    // Save/cancel and previous/next stand only on the card tab.
    EXPECT_FALSE(shown(ctl("Pic_boutons_2")));
    EXPECT_FALSE(shown(ctl("Pic_Boutons_7")));
    // The menu item again brings the same window to the front.
    menu->click(QStringLiteral("M_ARTI"), 1100);
    settle();
    // The same pointer means that the menu item reused the window and did not build a second one.
    EXPECT_EQ(ui::forms().existing<FARTI0>(), card);

    card->click(QStringLiteral("Cmd_Quitter"));
    settle();
    // The form is looked up by name, because card may no longer be used once the window is closed.
    // The button belongs to the menu and can still be asked.
    EXPECT_EQ(ui::forms().find(QStringLiteral("FARTI0")), nullptr);
    EXPECT_FALSE(button->isVisible());
    EXPECT_TRUE(script->shown().empty());
}

// Each case starts the program with its own options, changes parameters or tables in before, opens
// the card and inspects it in check. The order matters: the card reads these settings while it
// loads, so a change made after openCard() would not show.
TEST_F(CardTest, loading_follows_the_firm_and_its_parameters) {
    struct Case {
        const char* name;
        suite::SuiteOptions options;
        std::function<void()> before;  // with the program started, before the card opens
        std::function<void(CardTest&)> check;
    };
    const Case cases[] = {
        {"no purchasing database", suite::SuiteOptions::noSiblings(), [] {},
         [](CardTest& t) {
             EXPECT_FALSE(shown(t.ctl("Cmd_Tarifs")));
             EXPECT_TRUE(shown(t.ctl("CTX_TARTI_FOURN2")));
             EXPECT_TRUE(shown(t.ctl("CTL_TARTI_FOURN2")));
             EXPECT_FALSE(shown(t.ctl("CTX_TARTI_CODINDQ")));
             EXPECT_FALSE(shown(t.ctl("CTL_TARTI_CODINDQ")));
             EXPECT_FALSE(shown(t.ctl("Pic_IndQ")));
         }},
        {"purchasing database", {}, [] {},
         [](CardTest& t) {
             EXPECT_TRUE(shown(t.ctl("Cmd_Tarifs")));
             EXPECT_TRUE(shown(t.ctl("CTX_TARTI_CODINDQ")));
             EXPECT_EQ(t.ctl<ui::DataControl>("DBD_TFOU")->recordSource(),
                       QStringLiteral("select * from TFOU order by TFOU_CodFourn"));
         }},
        {"single site and location", {}, [] {},
         [](CardTest& t) {
             EXPECT_FALSE(shown(t.ctl("Cmd_Deplacement")));
             EXPECT_FALSE(shown(t.ctl("Pic_Entree")));
             EXPECT_FALSE(shown(t.ctl("DBC_TARTI_SITE")));
         }},
        {"several locations, one site", suite::SuiteOptions::severalLocations(), [] {},
         [](CardTest& t) {
             EXPECT_TRUE(shown(t.ctl("Cmd_Deplacement")));
             EXPECT_TRUE(shown(t.ctl("Pic_Entree")));
             auto* site = t.ctl<QComboBox>("DBC_Entree_Site");
             // With several locations but one site, the entry box is shown while its site list
             // stays empty and disabled, there being nothing to choose.
             EXPECT_EQ(site->count(), 0);
             EXPECT_FALSE(site->isEnabled());
         }},
        {"several sites", suite::SuiteOptions::severalSites(2), [] {},
         [](CardTest& t) {
             EXPECT_TRUE(shown(t.ctl("Pic_Entree")));
             EXPECT_TRUE(t.ctl("DBC_Entree_Site")->isEnabled());
             EXPECT_TRUE(shown(t.ctl("DBC_TARTI_SITE")));
         }},
        {"third free field without a caption",
         {},
         [] {
             // The captions are numbered from 1 and the controls from 0: Par_LABART1 gives control
             // 0 and list column 14, Par_LABART3 gives control 2 and column 16. An empty caption
             // hides the field and its column, while the label control remains shown with no text.
             shell::ParamG.Par_LABART1 = QStringLiteral("Couleur");
             shell::ParamG.Par_LABART3.clear();
         },
         [](CardTest& t) {
             EXPECT_EQ(t.ctl<QLabel>("CTL_TARTI_USER", 0)->text(), QStringLiteral("Couleur"));
             EXPECT_TRUE(shown(t.ctl("CTX_TARTI_USER", 0)));
             EXPECT_FALSE(shown(t.ctl("CTX_TARTI_USER", 2)));
             EXPECT_TRUE(shown(t.ctl("CTL_TARTI_USER", 2)));
             EXPECT_EQ(t.ctl<QLabel>("CTL_TARTI_USER", 2)->text(), QString());
             EXPECT_TRUE(t.card->list()->colHidden(16));
             EXPECT_EQ(t.card->list()->text(14, 0), QStringLiteral("Couleur"));
         }},
        {"no movement nature", {}, [] { shell::DB_Stock.execute(QStringLiteral("DELETE FROM TNAT")); },
         [](CardTest& t) {
             // The choice of a movement nature appears when TNAT has rows; the label and the box
             // go together.
             EXPECT_FALSE(shown(t.ctl("CTL_TARTI_NatureMvt")));
             EXPECT_FALSE(shown(t.ctl("DBC_TARTI_NatureMvt")));
         }},
        {"movement natures",
         {},
         [] {
             shell::DB_Stock.execute(QStringLiteral("INSERT INTO TNAT (TNAT_Code, TNAT_Libelle) VALUES ('CASSE', 'Casse')"));
         },
         [](CardTest& t) {
             EXPECT_TRUE(shown(t.ctl("CTL_TARTI_NatureMvt")));
             EXPECT_TRUE(shown(t.ctl("DBC_TARTI_NatureMvt")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.options);
        addArticles({{"A1"}});
        c.before();
        openCard();
        c.check(*this);
        EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
        // The script is let go after its boxes have been checked, and the next start() provides a
        // new one.
        script.reset();
        nextCase();
    }
}

// Dropping TNAT makes one loading step fail. The row with a NULL aisle, the caption, the initial
// query and the list are traces left by the steps after it, so they show that the loading went on.
// One box, hence one answer.
TEST_F(CardTest, a_failing_loading_step_shows_its_message_and_the_next_steps_run) {
    start();
    addArticles({{"A1"}});
    shell::DB_Stock.execute(QStringLiteral(
        "INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste) "
        "VALUES ('A1', '', NULL, 'P1')"));
    shell::DB_Stock.execute(QStringLiteral("DROP TABLE TNAT"));
    script->answer(ui::vbOK);
    openCard();
    ASSERT_EQ(script->shown().size(), 1u);
    EXPECT_TRUE(script->shown()[0].text.startsWith(QStringLiteral("FARTI0Form_Load (Err. ")))
        << script->shown()[0].text.toStdString();
    // The steps after the natures ran: cleaning, caption, query stack, list.
    EXPECT_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT TARTI_LOC_Allee FROM TARTI_LOC")).str(), QString());
    EXPECT_TRUE(card->caption().endsWith(shell::Nom_Dossier_Donnees));
    EXPECT_EQ(card->SQL_Initial, QStringLiteral("select * from TARTI order by TARTI_CODART"));
    EXPECT_EQ(listCodes(), QStringList({"A1"}));
}

// The rows cover NULL in either column, in both and in neither, plus empty strings, which must not
// be mistaken for NULL. Opening the card does the cleaning; the test then compares the values and
// the writes row by row.
TEST_F(CardTest, cleaning_writes_only_the_location_rows_with_a_null_aisle_or_position) {
    start();
    addArticles({{"A1"}});
    struct Row {
        const char* code;
        QVariant aisle, position;
        QString aisleAfter, positionAfter;
        bool written;
    };
    const Row rows[] = {
        {"NULL_AISLE", QVariant(), QStringLiteral("P1"), "", "P1", true},
        {"NULL_POSITION", QStringLiteral("A1"), QVariant(), "A1", "", true},
        {"BOTH_NULL", QVariant(), QVariant(), "", "", true},
        {"NONE_NULL", QStringLiteral("A2"), QStringLiteral("P2"), "A2", "P2", false},
        {"EMPTY", QStringLiteral(""), QStringLiteral(""), "", "", false},
    };
    // An invalid QVariant becomes a database NULL and a valid one its text, even when that text is
    // empty. This keeps the EMPTY row distinct from BOTH_NULL.
    auto value = [](const QVariant& v) { return v.isValid() ? db::Value(v.toString()) : db::Value(); };
    for (const Row& r : rows)
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Allee, "
                                               "TARTI_LOC_Poste) VALUES (?, ?, ?)"),
                                {QString::fromLatin1(r.code), value(r.aisle), value(r.position)});
    // Every row written leaves its code here.
    shell::DB_Stock.execute(QStringLiteral("CREATE TABLE ZWRITTEN (CODE TEXT)"));
    // The trigger fires on an UPDATE even when the values stay the same, so a needless write is
    // noticed although the row looks untouched. The inserts above do not count, as they are not
    // updates.
    shell::DB_Stock.execute(QStringLiteral("CREATE TRIGGER ZWRITE AFTER UPDATE ON TARTI_LOC BEGIN "
                                           "INSERT INTO ZWRITTEN VALUES (new.TARTI_LOC_Codart); END"));
    openCard();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        const auto got = shell::DB_Stock.rows(
            QStringLiteral("SELECT TARTI_LOC_Allee, TARTI_LOC_Poste FROM TARTI_LOC WHERE TARTI_LOC_Codart = ?"),
            {QString::fromLatin1(r.code)});
        ASSERT_EQ(got.size(), 1u);
        // NULL is tested apart from the text, so that the two are not confused when the expected
        // value is empty.
        EXPECT_FALSE(got[0][0].isNull());
        EXPECT_FALSE(got[0][1].isNull());
        EXPECT_EQ(got[0][0].str(), r.aisleAfter);
        EXPECT_EQ(got[0][1].str(), r.positionAfter);
        // The count must be exactly 1 for a cleaned row. BOTH_NULL therefore has its two columns
        // filled by a single update, not by one for each column.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZWRITTEN WHERE CODE = ?"), {QString::fromLatin1(r.code)}),
                  r.written ? 1 : 0);
    }
}

// An empty table alone does not start a creation: the window's tag must be empty too. A selection
// that finds nothing also leaves the list empty, and the tag is what tells the two situations
// apart.
TEST_F(CardTest, activation_starts_a_creation_only_on_an_empty_table_without_a_tag) {
    struct Case {
        const char* name;
        bool articles;
        QString tag;
        int tab;
        bool adding;
    };
    const Case cases[] = {
        {"empty table, no tag", false, {}, 1, true},
        {"empty table after a selection", false, QStringLiteral("TARTI_CODART = 'ZZZ'"), 0, false},
        {"articles", true, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        if (c.articles) addArticles({{"A1"}});
        // The list operations leave their condition in the tag of the window last loaded.
        if (!c.tag.isEmpty()) ui::form<FARTI0>().setTag(c.tag);
        openCard();
        EXPECT_EQ(card->onglets()->tab(), c.tab);
        // The data control's edit mode, the Nouvel_Article flag and the caption must agree on
        // whether a creation is running.
        EXPECT_EQ(card->data()->editMode() == db::EditMode::Adding, c.adding);
        EXPECT_EQ(card->Nouvel_Article, c.adding);
        EXPECT_EQ(card->caption().contains(QStringLiteral("  (Création)")), c.adding);
        EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
        script.reset();
        nextCase();
    }
}

// The stack holds four levels above the initial query. Selections from B, C, D and E take levels 1
// to 4 and the one from F is dropped, although the list shows it. A restore steps down one level
// and runs what it finds there: D, C, B, then the initial query.
TEST_F(CardTest, five_selections_then_five_restores_give_back_the_queries_in_turn) {
    start();
    addArticles({{"A1"}, {"B1"}, {"C1"}, {"D1"}, {"E1"}, {"F1"}});
    openCard();
    const QString initial = card->data()->recordSource();
    const QString select = QStringLiteral("select * from TARTI where TARTI_CODART >= ? order by TARTI_CODART");
    const char* from[] = {"B", "C", "D", "E", "F"};
    for (const char* code : from) {
        // The query is run first and pushed afterwards, so a level holds the query that was on
        // screen when it was pushed.
        services::rereadList(*card->list(), *card->data(), select, {QString::fromLatin1(code)});
        card->Empiler_SQL(*card->data());
    }
    EXPECT_EQ(card->Niveau_Pile, 4);  // the fifth push was dropped
    struct Step {
        QString sql;
        QStringList codes;
    };
    // The three selections share one SQL text and differ in their parameter alone. The codes
    // listed thus prove that the parameter is restored along with the text.
    const Step restores[] = {
        {select, {"D1", "E1", "F1"}},  // the third selection
        {select, {"C1", "D1", "E1", "F1"}},
        {select, {"B1", "C1", "D1", "E1", "F1"}},
        {initial, {"A1", "B1", "C1", "D1", "E1", "F1"}},
        {initial, {"A1", "B1", "C1", "D1", "E1", "F1"}},
    };
    for (const Step& s : restores) {
        card->click(QStringLiteral("Cmd_RestaureSQL"));
        settle();
        EXPECT_EQ(card->data()->recordSource(), s.sql);
        EXPECT_EQ(listCodes(), s.codes);
    }
    // The fifth restore finds the stack at its bottom: it gives the initial query again and the
    // level does not go below 0.
    EXPECT_EQ(card->Niveau_Pile, 0);
    EXPECT_TRUE(script->shown().empty());
}

// The cases share one window, so each begins by going to the card tab and ends by cancelling what
// it started. The ways of leaving differ: F8 with an edit shows the message with one beep, a tab
// click gives two beeps and no message, and F8 during a creation does nothing visible.
TEST_F(CardTest, leaving_the_card_is_refused_while_it_holds_edits_or_a_creation) {
    start();
    addArticles({{"A1", "Vis"}, {"B1", "Ecrou"}});
    openCard();
    auto* label = ctl<QLineEdit>("CTX_TARTI_LIBART");
    struct Case {
        const char* name;
        bool edit, adding;
        std::function<void(CardTest&)> leave;
        QStringList messages;
        int beeps;
        int tabAfter;
    };
    auto f8 = [](CardTest& t) { t.typeKeys(t.ctl("CTX_TARTI_LIBART"), QStringLiteral("{F8}")); };
    auto tabClick = [](CardTest& t) {
        // The index is changed on the tab bar itself, as a click would do, whereas setTab() is
        // used in the loop to put the card in place.
        t.card->onglets()->tabBar()->setCurrentIndex(0);
        settle();
    };
    const QString refused = QStringLiteral("Enregistrez ou Annulez d'abord votre saisie.");
    const Case cases[] = {
        {"F8, no edit", false, false, f8, {}, 0, 0},
        {"F8 with an edit", true, false, f8, {refused}, 1, 1},
        {"tab click with an edit", true, false, tabClick, {}, 2, 1},
        {"F8 while adding", false, true, f8, {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        card->onglets()->setTab(1);
        settle();
        if (c.adding) card->click(QStringLiteral("Cmd_ADD"));
        // {END} places the cursor after the text, so X is appended and the field differs from the
        // record.
        if (c.edit) typeKeys(label, QStringLiteral("{END}X"));
        const QString typed = label->text();
        for (int i = 0; i < c.messages.size(); ++i) script->answer(ui::vbOK);
        // The script lives through all the cases, so beeps and boxes are counted from where the
        // previous case left them.
        const int beepsBefore = script->beeps();
        const size_t shownBefore = script->shown().size();
        c.leave(*this);
        EXPECT_EQ(card->onglets()->tab(), c.tabAfter);
        EXPECT_EQ(script->beeps() - beepsBefore, c.beeps);
        QStringList messages;
        for (size_t i = shownBefore; i < script->shown().size(); ++i) messages << script->shown()[i].text;
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(label->text(), typed);  // the edit is kept
        // Without the cancel, the pending edit or creation would still be open in the next case
        // and change its result.
        if (c.adding || c.edit) card->click(QStringLiteral("Cmd_Annul"));
        settle();
    }
    // Read from the table and not from the field: none of the typed X characters may have been
    // saved.
    EXPECT_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT TARTI_LIBART FROM TARTI WHERE TARTI_CODART = 'A1'")).str(),
              QStringLiteral("Vis"));
}

// Entering page 4 resets its choices and hides the entry box. While a movement is open, leaving
// the page is refused, and the return to it goes through the same reset.
TEST_F(CardTest, the_movement_page_empties_its_choices_and_cannot_be_left_during_a_movement) {
    start(suite::SuiteOptions::severalLocations());
    addArticles({{"A1"}});
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TNAT (TNAT_Code, TNAT_Libelle) VALUES ('CASSE', 'Casse')"));
    openCard();
    card->onglets()->setTab(1);
    settle();
    auto* nature = ctl<QComboBox>("DBC_TARTI_NatureMvt");
    nature->addItems({QStringLiteral("CASSE"), QStringLiteral("VOL")});
    nature->setCurrentIndex(1);
    // The choice and the box are first put in the state that the page must undo; otherwise the
    // checks below would hold without anything having happened.
    ctl("Pic_Entree")->show();
    card->details()->setTab(4);
    EXPECT_EQ(nature->currentIndex(), -1);
    EXPECT_FALSE(shown(ctl("Pic_Entree")));
    EXPECT_TRUE(script->shown().empty());

    // A movement is open: page 4 comes back with its message, its choices emptied again.
    ctl<QLabel>("CTL2_MVTSEnCours")->setText(QStringLiteral("Entrée en cours"));
    // A choice is made again, so that finding -1 afterwards proves a second reset.
    nature->setCurrentIndex(0);
    script->answer(ui::vbOK);
    card->details()->tabBar()->setCurrentIndex(1);
    settle();
    EXPECT_EQ(card->details()->tab(), 4);
    EXPECT_EQ(script->texts(), QStringList({"Terminez ou annulez d'abord votre mouvement"}));
    EXPECT_EQ(nature->currentIndex(), -1);
}

// A creation whose code is still empty is dropped without a question. A typed code, or a record
// put in edit, keeps the window open with its own message. The table must still count one article
// in each case.
TEST_F(CardTest, closing_cancels_an_empty_creation_and_refuses_a_typed_one_or_an_edit) {
    struct Case {
        const char* name;
        bool adding;
        QString code;
        bool editing;
        QString message;
        bool closed;
    };
    const Case cases[] = {
        {"creation, empty code", true, {}, false, {}, true},
        {"creation, code typed", true, QStringLiteral("NEW"), false,
         QStringLiteral("Création d'un article en cours (pour l'abandonner, cliquer sur ANNULER)"), false},
        {"record in edit", false, {}, true, QStringLiteral("Enregistrez ou annulez d'abord votre saisie"), false},
        {"nothing pending", false, {}, false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        addArticles({{"A1"}});
        openCard();
        if (c.adding) card->click(QStringLiteral("Cmd_ADD"));
        if (!c.code.isEmpty()) ctl<QLineEdit>("CTX_TARTI_CODART")->setText(c.code);
        // The record is put in edit without changing a field: the edit mode alone is enough to
        // refuse the closing.
        if (c.editing) card->data()->edit();
        if (!c.message.isEmpty()) script->answer(ui::vbOK);
        card->click(QStringLiteral("Cmd_Quitter"));
        settle();
        EXPECT_EQ(ui::forms().find(QStringLiteral("FARTI0")) == nullptr, c.closed);
        EXPECT_EQ(script->texts(), c.message.isEmpty() ? QStringList() : QStringList({c.message}));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI")), 1);
        // card is used only when the window was kept, since after a closing it must not be
        // touched. The refused creation or edit must still be pending.
        if (!c.closed) EXPECT_EQ(card->data()->editMode() != db::EditMode::None, true);
        script.reset();
        nextCase();
    }
}

TEST_F(CardTest, focus_controle_passes_over_a_control_that_cannot_take_the_focus) {
    start();
    addArticles({{"A1"}});
    openCard();
    card->onglets()->setTab(1);
    settle();
    auto* code = ctl<QLineEdit>("CTX_TARTI_CODART");
    // The first call must succeed: it gives the focus a known place, from which the refused calls
    // below may not move it.
    FARTI0::Focus_Controle(code);
    settle();
    EXPECT_TRUE(code->hasFocus());
    // The two controls stand for the two obstacles: the field is hidden and the button is
    // disabled.
    for (const char* name : {"CTX_TARTI_FOURN2", "Cmd_Tarifs"}) {
        SCOPED_TRACE(name);
        QWidget* w = ctl(name);
        if (QString::fromLatin1(name) == QLatin1String("Cmd_Tarifs"))
            w->setEnabled(false);
        else
            w->hide();
        FARTI0::Focus_Controle(w);
        settle();
        EXPECT_FALSE(w->hasFocus());
        EXPECT_TRUE(code->hasFocus());
    }
    // A null control is accepted and ignored, as the absence of boxes at the end confirms.
    FARTI0::Focus_Controle(nullptr);
    // The list is reached with Tab only on its own tab.
    card->Focus_Onglet(1);
    // ClickFocus leaves a widget out of the Tab order and StrongFocus puts it back in.
    // Focus_Onglet switches the list between them according to the tab it is given.
    EXPECT_EQ(card->list()->focusPolicy(), Qt::ClickFocus);
    card->Focus_Onglet(0);
    EXPECT_EQ(card->list()->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(script->shown().empty());
}

// Parentage is checked and not visibility, so the pages need not be brought to the front in turn.
// No article is added, as the layout does not depend on data.
TEST_F(CardTest, each_box_sits_on_its_page) {
    start();
    openCard();
    // The value matches no page number, so for such a box the loop below expects all five detail
    // pages not to contain it.
    constexpr int kCard = -1;  // on the card itself, above the detail pages
    struct Case {
        const char* box;
        int index, page;
    };
    // The free fields are split: numbers 0 and 3 sit on the card itself, 4 and 7 on detail page 3.
    // An index of -1 is for a control that is not part of an array.
    const Case cases[] = {
        {"CTX_TARTI_CODART", -1, kCard},  {"CTX_TARTI_USER", 0, kCard}, {"CTX_TARTI_USER", 3, kCard},
        {"CTL_TARTI_USER", 0, kCard},     {"CTL_TARTI_USER", 3, kCard}, {"CTX_PDR", -1, kCard},
        {"CHK_Desactive", -1, kCard},     {"CTX_TARTI_USER", 4, 3},     {"CTX_TARTI_USER", 7, 3},
        {"CTL_TARTI_USER", 4, 3},         {"CTX_NUMPLAN", -1, 3},       {"CTX_TARTI_STKTAMP", -1, 4},
        {"CTX_TARTI_STKMAXI", -1, 1},     {"CTX_PVU1_COMMENT", -1, 0},  {"CTX_COND_COMMENT", -1, 0},
    };
    QWidget* cardPage = card->onglets()->page(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + std::to_string(c.index));
        QWidget* box = ctl(c.box, c.index);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(cardPage->isAncestorOf(box));
        for (int page = 0; page < 5; ++page)
            EXPECT_EQ(card->details()->page(page)->isAncestorOf(box), page == c.page) << "page " << page;
    }
}

// The catchers are given the focus directly, as the Tab key would do on reaching the end of a
// page, and must hand it on. FND1_DEB1 appears twice because its target depends on the tab in
// front: the list on tab 0, the article code on tab 1.
TEST_F(CardTest, focus_catchers_send_the_focus_to_the_first_field_of_their_page) {
    start();
    addArticles({{"A1"}});
    openCard();
    struct Case {
        const char* catcher;
        int tab, page;
        const char* target;
    };
    const Case cases[] = {
        {"FND1_DEB1", 0, 0, "DBG_Liste"},      {"FND1_FIN0", 0, 0, "DBG_Liste"},
        {"FND1_DEB1", 1, 0, "CTX_TARTI_CODART"}, {"FND1_FIN1", 1, 0, "CTX_TARTI_CODART"},
        {"SST1_FIN", 1, 1, "CTX_TARTI_ALLEE"}, {"SST2_FIN", 1, 2, "CTX_TARTI_COUT_LANC"},
        {"SST3_FIN", 1, 3, "CTX_TARTI_DESCR"}, {"SST4_FIN", 1, 4, "CTX2_TMVTS_DATE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catcher);
        card->onglets()->setTab(c.tab);
        card->details()->setTab(c.page);
        settle();
        ctl(c.catcher)->setFocus();
        settle();
        QWidget* target = ctl(c.target);
        QWidget* focus = QApplication::focusWidget();
        // A compound control such as the list may hold the focus in one of its children, so a
        // descendant of the target counts as well. The message allows for no widget having the
        // focus at all.
        EXPECT_TRUE(focus == target || target->isAncestorOf(focus)) << (focus ? focus->objectName().toStdString() : "");
    }
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(CardTest, the_hourglass_shows_from_creation_to_activation_and_F12_maximises) {
    start();
    addArticles({{"A1"}});
    // This creates the form without activating it, so the hourglass can be observed between the
    // two moments.
    ui::form<FARTI0>();
    EXPECT_TRUE(ui::hourglassShown());
    openCard();
    EXPECT_FALSE(ui::hourglassShown());
    typeKeys(card->list()->view(), QStringLiteral("{F12}"));
    EXPECT_EQ(card->state(), ui::vbMaximized);
    // The same key toggles: the second press takes the window back to its normal size.
    typeKeys(card->list()->view(), QStringLiteral("{F12}"));
    EXPECT_EQ(card->state(), ui::vbNormal);
}

TEST_F(CardTest, a_selection_from_the_tool_bar_is_pushed_and_the_restore_gives_the_list_back) {
    start();
    addArticles({{"A1", "Vis"}, {"B1", "Ecrou"}, {"B2", "Boulon"}});
    openCard();
    card->list()->setActiveCell(1, 1);
    // The signal is emitted by hand to play the user's click on the cell, after the active cell
    // has been set to match it.
    emit card->list()->click(1, 1);
    script->onModal(QStringLiteral("FSELECT"), [](ui::Form& f) {
        f.control<QComboBox>(QStringLiteral("DBC3_SELECTION"))->setCurrentIndex(0);  // begins with
        f.control<QLineEdit>(QStringLiteral("CTX3_SELECTION"))->setText(QStringLiteral("B"));
        f.click(QStringLiteral("Cmd_GoSelection"));
    });
    // Button 0 is the selection tool, the one that opens the FSELECT form handled above.
    card->click(QStringLiteral("Cmd_ToolBar"), 0);
    settle();
    EXPECT_EQ(listCodes(), QStringList({"B1", "B2"}));
    EXPECT_EQ(card->Niveau_Pile, 1);
    card->click(QStringLiteral("Cmd_RestaureSQL"));
    settle();
    EXPECT_EQ(listCodes(), QStringList({"A1", "B1", "B2"}));
    EXPECT_EQ(card->Niveau_Pile, 0);
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
}

// The refusal is tied here to the moment when the tab strip gets the focus, after the list tab has
// already been chosen. The card must come back to the front with the creation still open.
TEST_F(CardTest, the_tab_strip_taking_the_focus_keeps_a_creation_on_the_card) {
    start();
    addArticles({{"A1"}});
    openCard();
    card->onglets()->setTab(1);
    card->click(QStringLiteral("Cmd_ADD"));
    settle();
    ASSERT_EQ(card->data()->editMode(), db::EditMode::Adding);
    // The click on the list tab shows the list, then the tab strip takes the focus.
    card->onglets()->tabBar()->setCurrentIndex(0);
    // The answer can be queued after the tab change because the box does not come up until the
    // focus moves.
    script->answer(ui::vbOK);
    // A widget receives the focus only in an active window, so the window is activated before
    // setFocus().
    card->activateWindow();
    card->onglets()->tabBar()->setFocus();
    settle();
    EXPECT_EQ(card->onglets()->tab(), 1);
    EXPECT_EQ(script->texts(), QStringList({"Enregistrez ou Annulez d'abord votre saisie."}));
    EXPECT_EQ(script->beeps(), 1);
    EXPECT_EQ(card->data()->editMode(), db::EditMode::Adding);
}
