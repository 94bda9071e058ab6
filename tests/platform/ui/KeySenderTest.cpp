// Keys sent to our focused widget: queued behind the event being handled, each
// going to whatever has the focus when its turn comes.

#include "UiTest.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Script.h"

#include <QLineEdit>

namespace {

// Three fields; Enter in the first one moves on with a Tab, as the windows do.
class FSAISIE : public ui::Form {
public:
    FSAISIE() : ui::Form(QStringLiteral("FSAISIE")) {
        for (const char* name : {"CTX_A", "CTX_B", "CTX_C"}) {
            auto* field = new QLineEdit(this);
            field->setObjectName(QString::fromLatin1(name));
            fields.append(field);
        }
        QObject::connect(fields[0], &QLineEdit::returnPressed, this, [this] {
            ui::sendKeys(QStringLiteral("{TAB}"));
            focusAfterSending = focusName();
        });
    }
    QString focusName() const { return focusWidget() ? focusWidget()->objectName() : QString(); }
    QString text(int i) const { return fields[i]->text(); }

    QList<QLineEdit*> fields;
    QString focusAfterSending;
};

}  // namespace

using KeySenderTest = UiTest;

TEST_F(KeySenderTest, a_sent_tab_moves_the_focus_only_after_the_current_handler_returns) {
    FSAISIE f;
    f.show();
    f.fields[0]->setFocus();

    ui::sendKeys(QStringLiteral("{ENTER}"));
    EXPECT_TRUE(ui::keysPending());
    EXPECT_EQ(f.focusName(), QStringLiteral("CTX_A"));  // nothing happens before the event loop runs
    settle();

    EXPECT_EQ(f.focusAfterSending, QStringLiteral("CTX_A"));  // still there when the handler ended
    EXPECT_EQ(f.focusName(), QStringLiteral("CTX_B"));        // moved afterwards
    EXPECT_FALSE(ui::keysPending());
}

TEST_F(KeySenderTest, each_key_goes_to_the_widget_that_has_the_focus_when_its_turn_comes) {
    struct Case {
        const char* keys;
        QStringList texts;  // of CTX_A, CTX_B, CTX_C
        const char* focus;
    };
    const Case cases[] = {
        {"ab{TAB}cd+{TAB}{END}e", {"abe", "cd", ""}, "CTX_A"},
        {"+(ab)c{TAB}{x 3}{TAB}{{}1{}}", {"ABc", "xxx", "{1}"}, "CTX_C"},
        {"été{TAB 2}Œuvre", {"été", "", "Œuvre"}, "CTX_C"},
        {"abc{BKSP}{HOME}{DEL}", {"b", "", ""}, "CTX_A"},
        {"~x", {"x", "", ""}, "CTX_B"},  // Enter in CTX_A sends a Tab, which comes after the x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        FSAISIE f;
        f.show();
        f.fields[0]->setFocus();
        settle();  // the window system has made it the active window
        ui::sendKeys(QString::fromUtf8(c.keys));
        settle();
        EXPECT_EQ(QStringList({f.text(0), f.text(1), f.text(2)}), c.texts);
        EXPECT_EQ(f.focusName(), QString::fromLatin1(c.focus));
        f.unload();
    }
}

TEST_F(KeySenderTest, keys_typed_while_a_modal_window_is_open_go_to_it) {
    FSAISIE behind;
    behind.show();
    behind.fields[0]->setFocus();

    ui::Script script;
    QString typed;
    script.onModal(QStringLiteral("FQTE"), [&](ui::Form& f) {
        ui::sendKeys(QStringLiteral("42"));
        while (ui::keysPending()) ui::DoEvents();
        typed = f.control<QLineEdit>(QStringLiteral("CTX_Qte"))->text();
        f.click(QStringLiteral("Cmd_Abandon"));
    });
    uitest::FQTE dialog;
    dialog.showModal();
    EXPECT_EQ(typed, QStringLiteral("42"));
    EXPECT_EQ(behind.text(0), QString());
    EXPECT_EQ(script.keysSent(), QStringList({"42"}));
}

TEST_F(KeySenderTest, an_unknown_key_name_raises_an_error_and_sends_nothing) {
    FSAISIE f;
    f.show();
    f.fields[0]->setFocus();
    ui::Script script;
    EXPECT_THROW(ui::sendKeys(QStringLiteral("ab{FOO}")), ui::KeyError);
    EXPECT_FALSE(ui::keysPending());
    settle();
    EXPECT_EQ(f.text(0), QString());
    EXPECT_TRUE(script.keysSent().isEmpty());
}

TEST_F(KeySenderTest, keys_with_no_window_to_receive_them_are_dropped) {
    ui::sendKeys(QStringLiteral("abc{TAB}{ENTER}"));
    settle();
    EXPECT_FALSE(ui::keysPending());
}
