// Moving through the article file from the card, re-reading it, and the
// rule that a move never writes the card's row.

#include "CardFixture.h"

#include <QApplication>

using namespace cardtest;

namespace {

// Compared with the whole text of the message, so a change of wording in the card has to be made
// here too.
const QString kSaisie = QStringLiteral("Enregistrez ou annulez d'abord votre saisie");

// Reads the label straight from the table, past the card's boxes, so a test can tell what is
// stored from what is only typed.
QString label(const char* code) {
    return shell::DB_Stock.scalar(QStringLiteral("SELECT TARTI_LIBART FROM TARTI WHERE TARTI_CODART = ?"),
                                  {QString::fromLatin1(code)})
        .str();
}

}  // namespace

class CardNavigation : public CardTest {
public:
    // Needs a started program and an existing article. It returns void because ASSERT_TRUE does; a
    // failure ends this helper only, not the test that called it.
    void openOn(const char* code) {
        openCard();
        card->onglets()->setTab(1);
        card->activateWindow();
        settle();
        ASSERT_TRUE(card->data()->findFirst(QStringLiteral("TARTI_CODART = ?"), {QString::fromLatin1(code)}));
    }
    void click(const char* button) {
        card->click(QString::fromLatin1(button));
        settle();
    }
};

TEST_F(CardNavigation, previous_and_next_stop_at_the_ends_of_the_list) {
    struct Case {
        const char* from;
        const char* button;
        const char* to;
    };
    // The cases form one walk, each starting where the last one ended: A1, B1, C1, C1 again, then
    // back to B1, A1 and A1 again. Their order therefore matters.
    const Case cases[] = {{"A1", "Cmd_Suiv", "B1"}, {"B1", "Cmd_Suiv", "C1"}, {"C1", "Cmd_Suiv", "C1"},
                          {"C1", "Cmd_Prec", "B1"}, {"B1", "Cmd_Prec", "A1"}, {"A1", "Cmd_Prec", "A1"}};
    start();
    addArticles({{"A1", "Vis"}, {"B1", "Écrou"}, {"C1", "Rondelle"}});
    openOn("A1");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.button);
        // Fatal, because one wrong step would make every later case start from the wrong article.
        ASSERT_EQ(currentCode(), QString::fromLatin1(c.from));
        click(c.button);
        EXPECT_EQ(currentCode(), QString::fromLatin1(c.to));
        EXPECT_EQ(ctl<QLineEdit>("CTX_TARTI_CODART")->text(), QString::fromLatin1(c.to));
    }
    EXPECT_TRUE(script->shown().empty());
    EXPECT_EQ(script->beeps(), 0);
}

TEST_F(CardNavigation, at_an_end_an_edit_is_not_even_looked_at) {
    start();
    addArticles({{"A1", "Vis"}, {"B1", "Écrou"}});
    openOn("A1");
    typeKeys(ctl("CTX_TARTI_LIBART"), QStringLiteral("{END}X"));
    // A1 is the first article, so there is nowhere to go and the end is noticed before the edit.
    // No answer is scripted: the message about a pending edit would fail the test here.
    click("Cmd_Prec");
    EXPECT_EQ(currentCode(), QStringLiteral("A1"));
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(CardNavigation, a_pending_edit_stops_the_move_and_stays_as_typed) {
    for (const char* button : {"Cmd_Suiv", "Cmd_Prec"}) {
        SCOPED_TRACE(button);
        start();
        addArticles({{"A1", "Vis"}, {"B1", "Écrou"}, {"C1", "Rondelle"}});
        // B1 has a neighbour on each side, so both buttons have a move to refuse. From an end the
        // edit would not be looked at.
        openOn("B1");
        typeKeys(ctl("CTX_TARTI_LIBART"), QStringLiteral("{END} longue"));
        script->answer(ui::vbOK);
        click(button);
        EXPECT_EQ(script->texts(), QStringList{kSaisie});
        EXPECT_EQ(currentCode(), QStringLiteral("B1"));
        EXPECT_EQ(ctl<QLineEdit>("CTX_TARTI_LIBART")->text(), QStringLiteral("Écrou longue"));
        // The box keeps "Écrou longue" while the table still holds "Écrou": the refused move
        // neither saved nor dropped the typing.
        EXPECT_EQ(label("B1"), QStringLiteral("Écrou"));
        script.reset();
        nextCase();
    }
}

TEST_F(CardNavigation, a_move_of_the_data_control_never_writes_the_card_row) {
    start();
    addArticles({{"A1", "Vis"}, {"B1", "Écrou"}});
    openOn("A1");
    // Typed by the user: the move is cancelled, the card keeps the text.
    typeKeys(ctl("CTX_TARTI_LIBART"), QStringLiteral("{END}X"));
    EXPECT_FALSE(card->data()->moveNext());
    EXPECT_EQ(currentCode(), QStringLiteral("A1"));
    EXPECT_EQ(ctl<QLineEdit>("CTX_TARTI_LIBART")->text(), QStringLiteral("VisX"));
    // Cancelling ends the typed edit, so the next part starts with nothing pending.
    card->click(QStringLiteral("Cmd_Annul"));
    settle();
    // Left in a box by code only: the move goes on and drops it.
    ctl<QLineEdit>("CTX_TARTI_LIBART")->setText(QStringLiteral("Changé"));
    // QLineEdit::setText does not emit textEdited, so this text does not count as typing and does
    // not hold the move back.
    EXPECT_TRUE(card->data()->moveNext());
    EXPECT_EQ(currentCode(), QStringLiteral("B1"));
    // A new article is not written by a move either.
    click("Cmd_ADD");
    typeKeys(ctl("CTX_TARTI_CODART"), QStringLiteral("N1"));
    // The typed code N1 makes the move fail like any other typing. The count stays at 2, so no row
    // was added, and the label of A1 shows that it was not overwritten.
    EXPECT_FALSE(card->data()->moveFirst());
    EXPECT_EQ(label("A1"), QStringLiteral("Vis"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI")), 2);
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(CardNavigation, refresh_reads_the_file_again_on_the_article_of_the_list) {
    struct Case {
        const char* name;
        std::function<void(CardNavigation&)> before;
        const char* shows;
        int beeps;
        QStringList messages;
    };
    // The number of beeps tells the outcomes apart: 0 when the file was read again, 1 when a new
    // or duplicated article blocks it, 2 when an edit is pending. With B1 deleted the next code,
    // C1, is shown; with C1 gone as well, the first article, A1.
    const Case cases[] = {
        {"the list's article read again", [](CardNavigation&) {}, "B1", 0, {}},
        {"the list's article gone, one follows",
         [](CardNavigation&) { shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = 'B1'")); },
         "C1", 0, {}},
        {"no article follows: the first one",
         [](CardNavigation&) {
             shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART IN ('B1', 'C1')"));
         },
         "A1", 0, {}},
        {"a pending edit",
         [](CardNavigation& t) {
             t.typeKeys(t.ctl("CTX_TARTI_LIBART"), QStringLiteral("{END}X"));
             t.script->answer(ui::vbOK);
         },
         "A1", 2, {kSaisie}},
        {"a new article",
         [](CardNavigation& t) { t.click("Cmd_ADD"); },
         nullptr, 1, {}},
        {"a duplicate not yet saved",
         [](CardNavigation&) {
             addArticles({{"###", "Copie"}});
         },
         "###", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        addArticles({{"A1", "Vis"}, {"B1", "Écrou"}, {"C1", "Rondelle"}});
        openOn("A1");
        // The list points at B1 while the card is on A1, so a refresh that kept the card's own
        // article would be noticed.
        card->list()->setActiveCell(1, 2);  // B1
        // The duplicate must be the card's current article when the button is clicked, so its new
        // row is read in and then searched for. The other cases only need their preparation run.
        if (c.shows && QByteArray(c.shows) == "###") {
            c.before(*this);
            card->data()->refresh();
            ASSERT_TRUE(card->data()->findFirst(QStringLiteral("TARTI_CODART = '###'")));
        } else {
            c.before(*this);
        }
        // Changes every label behind the card's back, after it has read them. The suffix can reach
        // the box only through a new read.
        shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIBART = TARTI_LIBART || ' (relu)'"));
        // Raised on purpose: a refresh that goes through must lower it, and a refused one must
        // leave it alone.
        card->Article_Duplique = true;
        click("CMD_REFRESH");
        if (c.shows) EXPECT_EQ(currentCode(), QString::fromLatin1(c.shows));
        EXPECT_EQ(script->beeps(), c.beeps);
        EXPECT_EQ(script->texts(), c.messages);
        EXPECT_TRUE(ctl("CMD_REFRESH")->isEnabled());
        const bool reread = c.beeps == 0;
        EXPECT_EQ(card->Article_Duplique, !reread);
        if (reread)
            EXPECT_TRUE(ctl<QLineEdit>("CTX_TARTI_LIBART")->text().endsWith(QStringLiteral(" (relu)")));
        // A refusal also moves the focus to where the user can act: the cancel button for a
        // pending edit, the code box for an article not yet saved.
        if (c.beeps == 2) EXPECT_EQ(card->focusWidget(), ctl("Cmd_Annul"));
        if (c.beeps == 1) EXPECT_EQ(card->focusWidget(), ctl("CTX_TARTI_CODART"));
        script.reset();
        nextCase();
    }
}

TEST_F(CardNavigation, a_failing_refresh_reports_and_gives_the_button_back) {
    start();
    addArticles({{"A1", "Vis"}});
    openOn("A1");
    // With the table under another name, the refresh has nothing to read and must fail.
    shell::DB_Stock.execute(QStringLiteral("ALTER TABLE TARTI RENAME TO TARTI_AILLEURS"), {}, db::Exec::FailOnError);
    script->answer(ui::vbOK);
    click("CMD_REFRESH");
    ASSERT_EQ(script->texts().size(), 1);
    // Only the start is compared, as the rest depends on the error the database reports.
    EXPECT_TRUE(script->texts()[0].startsWith(QStringLiteral("Cmd_Refresh (ERR. "))) << script->texts()[0].toStdString();
    EXPECT_TRUE(ctl("CMD_REFRESH")->isEnabled());
    // Qt returns null only when no override cursor is left, so a wait cursor forgotten on the
    // error path would show here.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    shell::DB_Stock.execute(QStringLiteral("ALTER TABLE TARTI_AILLEURS RENAME TO TARTI"), {}, db::Exec::FailOnError);
}

TEST_F(CardNavigation, with_an_empty_list_previous_and_next_do_nothing) {
    start();
    openCard();  // an empty file opens a new article on the card
    ASSERT_EQ(card->list()->maxRows(), 0);
    for (const char* button : {"Cmd_Suiv", "Cmd_Prec"}) click(button);
    // Still adding: neither button left the new article or asked about it.
    EXPECT_EQ(card->data()->editMode(), db::EditMode::Adding);
    EXPECT_TRUE(script->shown().empty());
    EXPECT_EQ(script->beeps(), 0);
}
