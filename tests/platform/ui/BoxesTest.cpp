// Message and input boxes answered by a test script, with the transcript of
// what was shown; a box nobody answers fails instead of hanging.

#include "UiTest.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QTimer>

using ui::ShownBox;

using BoxesTest = UiTest;

// Each case queues one answer, opens one box and expects that answer back as the result. The style
// is a sum of a button set, an icon and a default button, and the answer has to be one of the
// buttons in that set.
TEST_F(BoxesTest, a_message_box_returns_the_scripted_button) {
    struct Case {
        int style;
        int answer;
    };
    const Case cases[] = {
        {ui::vbOKOnly, ui::vbOK},
        {ui::vbOKCancel + ui::vbExclamation, ui::vbCancel},
        {ui::vbYesNo + ui::vbQuestion, ui::vbYes},
        {ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, ui::vbNo},
        {ui::vbYesNoCancel, ui::vbCancel},
        {ui::vbAbortRetryIgnore + ui::vbCritical, ui::vbIgnore},
        {ui::vbRetryCancel, ui::vbRetry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ui::msgBoxStyleName(c.style).toStdString());
        // A new script for each case keeps the transcript to one box and the count of unused
        // answers to that case.
        ui::Script script;
        script.answer(c.answer);
        EXPECT_EQ(ui::MsgBox(QStringLiteral("Continuer ?"), c.style, QStringLiteral("Stock")), c.answer);
        EXPECT_EQ(script.shown(), ui::Shown({ShownBox::message("Continuer ?", c.style, "Stock")}));
        EXPECT_EQ(script.unusedAnswers(), 0);
    }
}

TEST_F(BoxesTest, the_transcript_lists_every_box_in_order) {
    ui::Script script;
    // The answers are queued before any box opens, in the order of the four calls below, because
    // MsgBox and InputBox return only once they are answered.
    script.answer(ui::vbYes).answerInput(QStringLiteral("A12")).cancelInput().answer(ui::vbOK);

    EXPECT_EQ(ui::MsgBox(QStringLiteral("Supprimer l'article ?"), ui::vbYesNo + ui::vbDefaultButton2), ui::vbYes);
    EXPECT_EQ(ui::InputBox(QStringLiteral("Code article :"), QStringLiteral("Recherche"), QStringLiteral("A")),
              QStringLiteral("A12"));
    EXPECT_EQ(ui::InputBox(QStringLiteral("Quantité :")), QString());  // cancelled
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Fin du traitement")), ui::vbOK);

    // The entries leave out the same arguments as the calls did, so the default style and the
    // empty title are compared as well.
    const ui::Shown expected = {
        ShownBox::message("Supprimer l'article ?", ui::vbYesNo + ui::vbDefaultButton2),
        ShownBox::input("Code article :", "Recherche", "A"),
        ShownBox::input("Quantité :"),
        ShownBox::message("Fin du traitement"),
    };
    EXPECT_EQ(script.shown(), expected);
    EXPECT_EQ(script.texts(), QStringList({"Supprimer l'article ?", "Code article :", "Quantité :",
                                           "Fin du traitement"}));
    // A box that found no fitting answer would have left a message here.
    EXPECT_TRUE(script.failures().isEmpty());
}

TEST_F(BoxesTest, an_input_box_gives_what_was_typed_or_empty_on_cancel) {
    ui::Script script;
    // The three answers are a typed text, an empty text confirmed, and a cancel. The proposed
    // value X must not come back in any of them.
    script.answerInput(QStringLiteral("Réf. été 2024")).answerInput(QString()).cancelInput();
    EXPECT_EQ(ui::InputBox(QStringLiteral("Référence :"), QString(), QStringLiteral("X")),
              QStringLiteral("Réf. été 2024"));
    // An empty text and a cancel both compare equal to QString(), so a caller cannot tell them
    // apart by comparing the result with an empty string.
    EXPECT_EQ(ui::InputBox(QStringLiteral("Référence :"), QString(), QStringLiteral("X")), QString());
    EXPECT_EQ(ui::InputBox(QStringLiteral("Référence :"), QString(), QStringLiteral("X")), QString());
}

TEST_F(BoxesTest, a_box_the_script_does_not_answer_fails) {
    struct Case {
        const char* what;
        // prepare queues the answers on the case's script, and show then opens the box that cannot
        // use them.
        std::function<void(ui::Script&)> prepare;
        std::function<void()> show;
        QString failure;
    };
    // An answer serves only its own kind of box, and a message box takes only a button it offers:
    // vbYes is refused by a box with OK and Cancel. The failure text repeats the call with its
    // style spelled out by name, so the box can be found from the message alone.
    const Case cases[] = {
        {"no answer left", [](ui::Script&) {}, [] { ui::MsgBox(QStringLiteral("Erreur 3021")); },
         "no scripted answer for MsgBox(\"Erreur 3021\", vbOKOnly, \"\")"},
        {"an answer the box does not offer", [](ui::Script& s) { s.answer(ui::vbYes); },
         [] { ui::MsgBox(QStringLiteral("Terminé"), ui::vbOKCancel); },
         "scripted answer vbYes is not a button of MsgBox(\"Terminé\", vbOKCancel, \"\")"},
        {"an input answer for a message box", [](ui::Script& s) { s.answerInput(QStringLiteral("x")); },
         [] { ui::MsgBox(QStringLiteral("Continuer ?"), ui::vbYesNo + ui::vbQuestion, QStringLiteral("T")); },
         "no scripted answer for MsgBox(\"Continuer ?\", vbYesNo + vbQuestion, \"T\")"},
        {"a message answer for an input box", [](ui::Script& s) { s.answer(ui::vbOK); },
         [] { ui::InputBox(QStringLiteral("Code :"), QStringLiteral("T"), QStringLiteral("A")); },
         "no scripted answer for InputBox(\"Code :\", \"T\", \"A\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList reported;  // outlives the script, which reports unused answers as it ends
        ui::Script script;
        // The handler must be set before the box opens, or the failure would not reach the list.
        script.onFailure([&](const QString& message) { reported.append(message); });
        c.prepare(script);
        EXPECT_THROW(c.show(), ui::ScriptError);
        // Both lists are checked while the script is still alive. What it reports about unused
        // answers as it ends cannot be among them yet, so one message is expected.
        EXPECT_EQ(script.failures(), QStringList({c.failure}));
        EXPECT_EQ(reported, QStringList({c.failure}));
        EXPECT_EQ(script.shown().size(), 1u);  // the box is in the transcript all the same
    }
}

TEST_F(BoxesTest, unused_answers_are_reported_when_the_script_ends) {
    // Declared outside the inner block because the handler writes to it while the script is being
    // destroyed.
    QStringList reported;
    {
        ui::Script script;
        script.onFailure([&](const QString& message) { reported.append(message); });
        script.answer(ui::vbYes).answer(ui::vbNo);
        // This box takes the first answer, vbYes, and leaves vbNo in the queue, hence the count of
        // 1.
        ui::MsgBox(QStringLiteral("Un"), ui::vbYesNo);
        EXPECT_EQ(script.unusedAnswers(), 1);
    }
    // The report is made by the end of the block above, so it can only be checked from here on.
    EXPECT_EQ(reported, QStringList({"1 scripted answer(s) never used"}));
}

TEST_F(BoxesTest, without_script_and_without_display_a_box_fails_at_once) {
    // Both conditions are needed for the check to mean anything, so the test stops if one does not
    // hold: on a real display a box could wait for a person, and a script still in force could
    // answer it.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    ASSERT_EQ(ui::Script::current(), nullptr);
    EXPECT_THROW(ui::MsgBox(QStringLiteral("Personne ne répond")), ui::ScriptError);
    EXPECT_THROW(ui::InputBox(QStringLiteral("Personne ne répond")), ui::ScriptError);
}

TEST_F(BoxesTest, the_offscreen_box_is_a_real_french_box_with_its_default_button) {
    ui::Script script;
    script.answer(ui::vbNo);
    // The callback copies what it sees into these variables, since the box can be looked at only
    // while MsgBox is running.
    QString title;
    QStringList buttons;
    QString defaultButton;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Queued before the box opens, so it runs inside the box's own loop, before the script's click.
    QTimer::singleShot(0, [&] {
        // MsgBox does not hand out its box, so the callback finds it as the active modal widget.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda. The variables then keep their first values and
        // the checks after the call fail too.
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton* b : box->buttons()) buttons.append(b->text());
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
    });
    // This call runs the event loop in which the callback above fires, and returns after the
    // script has answered.
    const int answer = ui::MsgBox(QStringLiteral("Etes-vous sur de vouloir supprimer cette macro ?"),
                                  ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, QStringLiteral("Macros"));
    EXPECT_EQ(answer, ui::vbNo);
    EXPECT_EQ(title, QStringLiteral("Macros"));
    EXPECT_EQ(text, QStringLiteral("Etes-vous sur de vouloir supprimer cette macro ?"));
    EXPECT_EQ(icon, QMessageBox::Question);
    // Sorting makes the check independent of the order in which Qt lists the buttons.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Non", "Oui"}));
    // vbDefaultButton2 picks the second button of Yes and No, which is Non.
    EXPECT_EQ(defaultButton, QStringLiteral("Non"));
}

// The box as shown, while it is up: its picture and its label's behaviour.
struct BoxLook {
    QImage picture;
    // The flags start out empty by themselves, while the plain enum below needs its own first
    // value.
    Qt::TextInteractionFlags textFlags;
    Qt::FocusPolicy textFocus = Qt::NoFocus;
};

// Qt gives the text label of a QMessageBox the object name used here. grab() draws the box without
// its window frame, so pictures of two boxes can be compared whatever their titles.
BoxLook lookOf(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    return {box.grab().toImage(), label->textInteractionFlags(), label->focusPolicy()};
}

// For each text the box of MsgBox is pictured while it is up, then a plain QMessageBox with the
// same settings is shown and pictured, and the two must match pixel for pixel.
TEST_F(BoxesTest, a_message_box_looks_and_selects_as_qts_own_box) {
    // The texts cover the ways a label can be laid out: a single line, no text at all, line breaks
    // of the \r\n kind, folding at spaces, a long path, and one word of 300 letters.
    const QString texts[] = {
        QStringLiteral("Voulez vous enregistrer les changements d'emplacements ?"),
        QStringLiteral("Ok"),
        QString(),
        QStringLiteral("Erreur\r\n\r\nLa base est verrouillée par un autre poste.\r\nRéessayez."),
        QStringLiteral("Une phrase assez longue pour que la boîte la replie sur plusieurs lignes, ").repeated(4),
        QStringLiteral("Fichier introuvable : /srv/nolurank/societes/essai/stock/archives/2026/stock.db"),
        QString(QLatin1Char('x')).repeated(300),  // a word wider than the box: Qt wraps inside it
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        ui::Script script;
        script.answer(ui::vbYes);
        BoxLook shown;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = lookOf(*box);
        });
        // The test stops here on a wrong answer, before a reference box is built for comparison.
        ASSERT_EQ(ui::MsgBox(text, ui::vbYesNo + ui::vbQuestion, QStringLiteral("Stock")), ui::vbYes);

        QMessageBox qt;  // built as the program builds its boxes, by Qt alone
        qt.setWindowTitle(QStringLiteral("Stock"));
        // Without this Qt would guess the format and could take a text with tags for rich text.
        qt.setTextFormat(Qt::PlainText);
        // The reference gets plain \n breaks, so the comparison holds only if MsgBox shows \r\n as
        // a single break.
        qt.setText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        qt.setIcon(QMessageBox::Question);
        qt.addButton(QMessageBox::Yes)->setText(QStringLiteral("Oui"));
        qt.addButton(QMessageBox::No)->setText(QStringLiteral("Non"));
        // The style names no default button, which means the first one. It has to be set here as
        // well because a default button may be drawn differently.
        qt.setDefaultButton(QMessageBox::Yes);
        qt.show();
        // Ours is never narrower than Qt's, and wider only for room for its title.
        EXPECT_GE(shown.picture.width(), qt.width());
        // A wider box can fold its text elsewhere, so the reference takes the same width before it
        // is pictured. Activating the layout places the label and buttons at once, without waiting
        // for the event loop.
        if (qt.width() < shown.picture.width()) {
            qt.setFixedWidth(shown.picture.width());
            qt.layout()->activate();
        }
        const BoxLook expected = lookOf(qt);
        qt.hide();

        // Comparing the sizes first tells a box of the wrong size from one that is drawn
        // differently.
        EXPECT_EQ(shown.picture.size(), expected.picture.size());
        EXPECT_TRUE(shown.picture == expected.picture);
        EXPECT_EQ(shown.textFlags, expected.textFlags);
        EXPECT_EQ(shown.textFocus, expected.textFocus);
        // Equal flags would also pass if neither box let its text be selected, so selection by
        // mouse is required by itself.
        EXPECT_NE(shown.textFlags & Qt::TextSelectableByMouse, 0);
    }
}

// The window system shows a box's title in its frame, beside its icon and
// buttons, and cuts a title that does not fit: a box is at least as wide as
// its title in bold with room for those, however short its text.
TEST_F(BoxesTest, a_message_box_is_wide_enough_for_its_whole_title) {
    // One title is short and one is long with a run of spaces inside, which counts in the width
    // like other characters.
    for (const char* title : {"NOLURANK", "NOLURANK: Gestion des liens                    DEMO"}) {
        SCOPED_TRACE(title);
        ui::Script script;
        script.answer(ui::vbOK);
        int width = 0, needed = 0;
        QTimer::singleShot(0, [&] {  // once the box is shown, before the script answers it
            const auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QFont bold = box->font();
            bold.setBold(true);
            width = box->width();
            // The 120 pixels are the room for the icon and buttons of the frame: a title 300
            // pixels wide in bold asks for a box of at least 420.
            needed = QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 120;
        });
        EXPECT_EQ(ui::MsgBox(QStringLiteral("Fin"), ui::vbOKOnly, QString::fromLatin1(title)), ui::vbOK);
        // With needed still at 0 because the callback never got that far, or at 120 because the
        // title was empty, the width check below would prove nothing.
        EXPECT_GT(needed, 120);
        EXPECT_GE(width, needed);
    }
}
