// Reading the key notation: what each text gives as key strokes, and the
// message of each text that cannot be read.

#include "platform/ui/Keys.h"

#include <QKeySequence>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// "Shift+Backtab", "A'a'": modifiers, key, and in quotes what the key types.
QString describe(const std::vector<ui::KeyStroke>& strokes) {
    // Modifiers come out in a fixed order, Shift, Ctrl, Alt, Keypad, whatever order the text gave
    // them. That is why "^+{END}" is expected as "Shift+Ctrl+End".
    QStringList out;
    for (const ui::KeyStroke& s : strokes) {
        QString one;
        if (s.modifiers & Qt::ShiftModifier) one += QStringLiteral("Shift+");
        if (s.modifiers & Qt::ControlModifier) one += QStringLiteral("Ctrl+");
        if (s.modifiers & Qt::AltModifier) one += QStringLiteral("Alt+");
        if (s.modifiers & Qt::KeypadModifier) one += QStringLiteral("Keypad+");
        // toString() uses Qt's portable names by default, so the expected words (Del, PgDown,
        // Return) don't change with the language of the machine.
        one += s.key == Qt::Key_unknown ? QStringLiteral("?") : QKeySequence(s.key).toString();
        // Keys such as Tab or Return may carry a control character as their text. isPrint() leaves
        // those out, but a space counts as printable, hence "Space' '".
        if (!s.text.isEmpty() && s.text[0].isPrint()) one += QLatin1Char('\'') + s.text + QLatin1Char('\'');
        out.append(one);
    }
    // No strokes give an empty string, which is what "{TAB 0}" and the empty text are expected to
    // yield.
    return out.join(QLatin1Char(' '));
}

}  // namespace

TEST(Keys, texts_give_these_key_strokes) {
    // Shift before a group covers each key inside it and ends with it: in "+(ab)c" the c is plain.
    // Shift with Tab becomes the key Backtab and keeps its Shift modifier. Braces turn a notation
    // sign into an ordinary key, so "{+}" types a plus. "Keypad++'+'" reads as the Keypad
    // modifier, the key +, then the typed text '+'.
    const std::pair<const char*, const char*> cases[] = {
        {"{TAB}", "Tab"},
        {"+{TAB}", "Shift+Backtab"},
        {"{ENTER}", "Return"},
        {"~", "Return"},
        {"{ESC}", "Esc"},
        {"{F4}", "F4"},
        {"{F10}{F12}{f1}", "F10 F12 F1"},
        {"^{LEFT}", "Ctrl+Left"},
        {"%x", "Alt+X"},
        {"^+{END}", "Shift+Ctrl+End"},
        {"ab", "A'a' B'b'"},
        {"Ab", "Shift+A'A' B'b'"},
        {"+a", "Shift+A'A'"},
        {"+(ab)c", "Shift+A'A' Shift+B'B' C'c'"},
        {"^(+a)", "Shift+Ctrl+A"},
        {"(ab)", "A'a' B'b'"},
        {"{DOWN 3}", "Down Down Down"},
        {"{a 2}", "A'a' A'a'"},
        {"{TAB 0}", ""},
        {"+{TAB 2}", "Shift+Backtab Shift+Backtab"},
        {"{{}{}}", "{'{' }'}'"},
        {"{+}{^}{%}{~}{(}{)}", "+'+' ^'^' %'%' ~'~' ('(' )')'"},
        {"[x]", "['[' X'x' ]']'"},
        {"{ }", "Space' '"},
        {"é1,", "É'é' 1'1' ,','"},
        {"{BKSP}{BS}{DEL}{HOME}{PGDN}{CAPSLOCK}{PRTSC}", "Backspace Backspace Del Home PgDown CapsLock Print"},
        {"{ADD}", "Keypad++'+'"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(describe(ui::parseKeys(QString::fromUtf8(text))), QString::fromUtf8(expected));
    }
}

TEST(Keys, a_text_that_cannot_be_read_raises_a_clear_error) {
    // A brace right after "{" is taken as the key itself, so "{}" still lacks its closing brace
    // while "{}}" types one. A modifier needs a key before the group ends, which is why "(^)"
    // fails. Each message quotes the faulty piece, if there is one, then the whole text.
    const std::pair<const char*, const char*> cases[] = {
        {"{FOO}", "Nom de touche inconnu « FOO » dans « {FOO} »"},
        {"ab{ENTRER}", "Nom de touche inconnu « ENTRER » dans « ab{ENTRER} »"},
        {"{F0}", "Nom de touche inconnu « F0 » dans « {F0} »"},
        {"{F17}", "Nom de touche inconnu « F17 » dans « {F17} »"},
        {"{TAB", "Accolade fermante manquante dans « {TAB »"},
        {"{", "Accolade fermante manquante dans « { »"},
        {"{}", "Accolade fermante manquante dans « {} »"},
        {"a}", "Accolade fermante sans accolade ouvrante dans « a} »"},
        {"+(ab", "Parenthèse fermante manquante dans « +(ab »"},
        {"ab)", "Parenthèse fermante sans parenthèse ouvrante dans « ab) »"},
        {"a+", "Touche manquante après « + » dans « a+ »"},
        {"(^)", "Touche manquante après « ^ » dans « (^) »"},
        {"{DOWN x}", "Nombre de répétitions incorrect « x » dans « {DOWN x} »"},
        {"{DOWN 10000}", "Nombre de répétitions incorrect « 10000 » dans « {DOWN 10000} »"},
        {"{DOWN -1}", "Nombre de répétitions incorrect « -1 » dans « {DOWN -1} »"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            ui::parseKeys(QString::fromUtf8(text));
            // Reached only when parseKeys() returns normally; the failure is recorded and the loop
            // goes on to the next text.
            ADD_FAILURE() << "no error";
        } catch (const ui::KeyError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(message));
            // The same message must come through what() as UTF-8 bytes, accents and French quotes
            // included.
            EXPECT_STREQ(e.what(), message);
        }
    }
}

// A text made up or damaged neither runs out of stack nor fills the memory.
TEST(Keys, a_text_nested_too_deep_or_typing_too_many_keys_is_refused) {
    const QString deep = QString(6000, u'(') + u'a' + QString(6000, u')');
    // 11 times 9999 is 109989 strokes, above the limit of 100000, although each repeat count is
    // accepted on its own.
    const QString many = QStringLiteral("{A 9999}").repeated(11);
    const std::pair<QString, QString> cases[] = {
        {deep, QStringLiteral("Plus de 100 parenthèses imbriquées dans « %1 »").arg(deep)},
        {many, QStringLiteral("Plus de 100000 touches dans « %1 »").arg(many)},
    };
    for (const auto& [text, message] : cases) {
        try {
            ui::parseKeys(text);
            ADD_FAILURE() << "no error";
        } catch (const ui::KeyError& e) {
            EXPECT_EQ(e.message(), message);
        }
    }
    // The limits themselves must stay usable: exactly 100 nested parentheses still give the single
    // key a.
    EXPECT_EQ(ui::parseKeys(QString(100, u'(') + u'a' + QString(100, u')')).size(), 1u);
    // 10 times 9999 is 99990 strokes, just under the limit, so the text is read in full.
    EXPECT_EQ(ui::parseKeys(QStringLiteral("{A 9999}").repeated(10)).size(), 99990u);
}
