// The end-of-period window opened from its menu item: its boxes and options,
// the checks of the period before anything is read, the question when the
// period has no movement, the closing messages, and a failure told without
// any article changed.

#include "ReplenishmentFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace repltest;
using ui::ShownBox;

namespace {

// Drives the end-of-period window as a user would, from its menu item to its closing messages. A
// test prepares the database and parameters, calls open(), fills the boxes, and lets runWith()
// click the button with scripted answers to the message boxes. It then checks the texts shown, the
// box that has the focus and the articles stored. start() has to come before open(), and settle()
// after each action, so that queued events have run before anything is checked.
class PeriodWindow : public ReplenishmentTest {
protected:
    // Goes through the menu, then looks the form up in the registry. The window is made active
    // before the second settle() because the tests go on to check focus and send keys.
    replenishment::FCALPER& open() {
        menu->click(QStringLiteral("M_CALPER"), 3300);
        settle();
        auto* f = ui::forms().existing<replenishment::FCALPER>();
        EXPECT_NE(f, nullptr);
        f->activateWindow();
        QApplication::setActiveWindow(f);
        settle();
        return *f;
    }

    // Sets the texts without moving the focus, so the dates are judged when the button is clicked
    // and not on leaving a box.
    void period(ui::Form& f, const QString& first, const QString& last) {
        ctl(f, "CTX_DateDeb")->setText(first);
        ctl(f, "CTX_DateFin")->setText(last);
    }

    // Clicks Exécuter with the answers given; returns the texts shown.
    QStringList runWith(ui::Form& f, std::initializer_list<int> answers = {ui::vbOK}) {
        // A new script drops the texts of earlier runs, so the list returned holds those of this
        // click alone.
        newScript();
        // Answers are queued in the order the boxes will appear: a run that asks a question and
        // then closes with a message needs two.
        for (int a : answers) script->answer(a);
        f.click(QStringLiteral("Cmd_OK"));
        settle();
        return script->texts();
    }
};

}  // namespace

TEST_F(PeriodWindow, opens_with_every_option_ticked_and_the_free_fields_named_by_the_parameters) {
    start();
    // Set before open(), as the window takes the labels of its free fields from these parameters.
    // A name made of spaces counts as none, and its box is hidden.
    shell::ParamG.Par_LABART1 = QStringLiteral("Couleur");
    shell::ParamG.Par_LABART2 = QStringLiteral("  ");
    replenishment::FCALPER& f = open();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.caption().startsWith(QStringLiteral("NOLURANK: Calculs de fin de période                    ")));
    EXPECT_TRUE(f.caption().endsWith(shell::Nom_Dossier_Donnees));
    for (const char* name : {"Chk_ABC", "Chk_U", "Chk_S", "Chk_T", "Chk_STKMIN", "Chk_QTEECO"})
        EXPECT_TRUE(ctl<QCheckBox>(f, name)->isChecked()) << name;
    EXPECT_EQ(ctl<QLabel>(f, "CTL_User1")->text(), QStringLiteral("Couleur"));
    EXPECT_TRUE(ctl(f, "CTX_USER1")->isVisible());
    EXPECT_FALSE(ctl(f, "CTX_USER2")->isVisible());
    EXPECT_EQ(ctl<QPushButton>(f, "Cmd_OK")->text(), QStringLiteral("Exécuter"));
    EXPECT_EQ(ctl(f, "CTX_ArtiDeb")->maxLength(), 20);
    EXPECT_EQ(ctl(f, "CTX_Type")->maxLength(), 1);
    // Opening the window shows no message box.
    EXPECT_TRUE(script->texts().isEmpty());
    // Non-modal: the program goes on with the window open, and choosing the item again keeps one window.
    menu->click(QStringLiteral("M_CALPER"), 3300);
    settle();
    EXPECT_EQ(&f, ui::forms().existing<replenishment::FCALPER>());

    // Enter moves on in the criteria boxes.
    focusOn(f, ctl(f, "CTX_ArtiDeb"));
    // The keys go to the focused box: AB is typed there, and Enter moves to the next criterion.
    ui::sendKeys(QStringLiteral("AB{ENTER}"));
    settle();
    EXPECT_EQ(f.focusWidget(), ctl(f, "CTX_ArtiFin"));
    EXPECT_EQ(text(f, "CTX_ArtiDeb"), QStringLiteral("AB"));
}

// The article and its movement are there so that a run wrongly let through would change the file
// and fail the last comparison.
TEST_F(PeriodWindow, a_period_missing_unreadable_or_not_forward_is_refused_before_anything_is_read) {
    start();
    article({.code = QStringLiteral("A1")});
    movement(QStringLiteral("A1"), "S", QDate(2024, 2, 1), 5);
    replenishment::FCALPER& f = open();
    const QStringList before = articles();
    struct Case {
        const char *first, *last, *message, *focus;
    };
    // The checks go in order, start before end: with both boxes empty, just the start is asked
    // for. Equal dates are refused like reversed ones, and the focus lands on the box to correct.
    const Case cases[] = {
        {"", "", "Saisir le début de période.", "CTX_DateDeb"},
        {"", "31/12/2024", "Saisir le début de période.", "CTX_DateDeb"},
        {"01/01/2024", "", "Saisir la fin de période.", "CTX_DateFin"},
        {"01/01/2024", "01/01/2024", "La fin de période doit être postérieure à son début.", "CTX_DateFin"},
        {"31/12/2024", "01/01/2024", "La fin de période doit être postérieure à son début.", "CTX_DateFin"},
        {"01/01/2024", "32/13/2024", "Saisie d'une date attendue (JJ/MM/AA).", "CTX_DateFin"},
    };
    for (const Case& c : cases) {
        period(f, QString::fromUtf8(c.first), QString::fromUtf8(c.last));
        EXPECT_EQ(runWith(f), QStringList{QString::fromUtf8(c.message)}) << c.first << " " << c.last;
        EXPECT_EQ(f.focusWidget(), ctl(f, c.focus)) << c.first << " " << c.last;
        // A refusal must not leave the wait cursor on.
        EXPECT_FALSE(ui::hourglassShown());
    }
    // A creation date that is no date.
    period(f, QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"));
    ctl(f, "CTX_DateCrea")->setText(QStringLiteral("hier"));
    // The period is valid this time, so the message can come from the creation date alone.
    EXPECT_EQ(runWith(f), QStringList{QStringLiteral("Saisie d'une date attendue (JJ/MM/AA).")});
    EXPECT_EQ(articles(), before);

    // Leaving a date box that holds no date.
    ctl(f, "CTX_DateCrea")->clear();
    // The creation date has just been emptied, which leaves "abc" below as the one unreadable
    // date.
    newScript();
    script->answer(ui::vbOK);
    focusOn(f, ctl(f, "CTX_DateDeb"));
    ctl(f, "CTX_DateDeb")->setText(QStringLiteral("abc"));
    // Tab leaves the box, which sets off its own check without the button; the focus then comes
    // back to it.
    ui::sendKeys(QStringLiteral("{TAB}"));
    settle();
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Saisie d'une date attendue (JJ/MM/AA).")});
    EXPECT_EQ(f.focusWidget(), ctl(f, "CTX_DateDeb"));
}

TEST_F(PeriodWindow, the_run_ends_with_the_count_of_articles_processed) {
    start();
    setWorksheets(45, 0.18);
    article({.code = QStringLiteral("A1"), .qte = 2, .pmp = 3});
    article({.code = QStringLiteral("F1"), .type = QStringLiteral("F"), .qte = 1, .pmp = 1});
    movement(QStringLiteral("A1"), "S", QDate(2024, 2, 1), 5);
    replenishment::FCALPER& f = open();
    period(f, QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"));

    // With the whole file processed, the closing message gives no count; a partial selection gets
    // "1 article(s) sur 2" below.
    EXPECT_EQ(runWith(f), QStringList{QStringLiteral("Traitement terminé.")});
    EXPECT_EQ(field(QStringLiteral("A1"), "TARTI_S").num(), 5);
    // After a finished run the focus moves to the quit button.
    EXPECT_EQ(f.focusWidget(), ctl<QWidget>(f, "Cmd_Quitter"));

    // A lower-case type letter is upper-cased in its box.
    ctl(f, "CTX_Type")->setText(QStringLiteral("f"));
    EXPECT_EQ(runWith(f), QStringList{QStringLiteral("Traitement de 1 article(s) sur 2 terminé.")});
    EXPECT_EQ(text(f, "CTX_Type"), QStringLiteral("F"));
    ctl(f, "CTX_Type")->setText(QStringLiteral("Q"));
    EXPECT_EQ(runWith(f), QStringList{QStringLiteral("Aucun article trouvé pour la selection.")});
    // Left at Q, the type would select no article and the question about movements could not be
    // tested.
    ctl(f, "CTX_Type")->clear();

    // No movement in the period: Cancel changes nothing, OK gives zero statistics.
    period(f, QStringLiteral("01/01/2023"), QStringLiteral("31/12/2023"));
    const QStringList before = articles();
    EXPECT_EQ(runWith(f, {ui::vbCancel}), QStringList{QStringLiteral("Aucun mouvement trouvé pour la période.")});
    // The question offers Cancel, which the closing messages do not need.
    EXPECT_EQ(script->shown().front().style, ui::vbOKCancel | ui::vbExclamation);
    EXPECT_EQ(articles(), before);
    // The first OK accepts the empty period, the second closes the final message.
    EXPECT_EQ(runWith(f, {ui::vbOK, ui::vbOK}),
              QStringList({QStringLiteral("Aucun mouvement trouvé pour la période."), QStringLiteral("Traitement terminé.")}));
    // The 5 of the 2024 run is replaced by 0, not kept.
    EXPECT_EQ(field(QStringLiteral("A1"), "TARTI_S").num(), 0);
    EXPECT_EQ(field(QStringLiteral("A1"), "TARTI_Calcul_Datfin").toDate(), QDate(2023, 12, 31));
}

TEST_F(PeriodWindow, a_failure_is_told_and_no_article_is_changed) {
    start();
    for (const char* c : {"A1", "A2", "A3", "A4", "A5"}) {
        article({.code = QString::fromLatin1(c)});
        movement(QString::fromLatin1(c), "S", QDate(2024, 2, 1), 5);
    }
    // Makes the update of A3 fail in the middle of five articles, so any partial write would show
    // in the comparison below.
    shell::DB_Stock.execute(QStringLiteral(
        "CREATE TRIGGER refus BEFORE UPDATE ON TARTI WHEN old.TARTI_CODART = 'A3' "
        "BEGIN SELECT RAISE(ABORT, 'ligne verrouillée'); END"));
    const QStringList before = articles();
    replenishment::FCALPER& f = open();
    period(f, QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"));
    // Two answers, as a failure shows two boxes: the error, then the notice that nothing was
    // modified.
    const QStringList shown = runWith(f, {ui::vbOK, ui::vbOK});
    // ASSERT stops the test here on a wrong count, before shown[0] and shown[1] are read.
    ASSERT_EQ(shown.size(), 2);
    // Just the prefix is compared, since an error number and text follow it.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Cmd_Ok (Err. "))) << shown[0].toStdString();
    EXPECT_EQ(shown[1], QStringLiteral("Traitement interrompu : aucun article n'a été modifié."));
    EXPECT_EQ(articles(), before);
    // The wait cursor is taken off on the failure path too.
    EXPECT_FALSE(ui::hourglassShown());
}
