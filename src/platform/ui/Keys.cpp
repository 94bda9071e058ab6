/*
 * Turns a key text into a flat list of strokes in one pass from left to right. parseKeys() makes
 * one Parser per text; sequence() and unit() call each other for nested groups and pass the held
 * modifiers down, while the position, the depth and the strokes so far are shared members. Every
 * key ends in add(), which makes the last adjustments and enforces the total. An error throws, so
 * the caller gets the whole list or nothing.
 */
#include "Keys.h"

#include <QStringList>

namespace ui {

namespace {

constexpr int MaxRepeat = 9999;
// Bounds that no written key text comes near, so that a text made up or
// damaged neither runs out of stack nor fills the memory.
constexpr int MaxGroupDepth = 100;
constexpr size_t MaxStrokes = 100000;

// An empty text marks a key that types nothing. The modifiers are added to the written ones: the
// keypad flag tells {ADD} from a plain plus.
struct NamedKey {
    const char* name;
    int key;
    const char* text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

const NamedKey namedKeys[] = {
    {"BACKSPACE", Qt::Key_Backspace, "\b"},
    {"BS", Qt::Key_Backspace, "\b"},
    {"BKSP", Qt::Key_Backspace, "\b"},
    {"BREAK", Qt::Key_Pause, ""},
    {"CAPSLOCK", Qt::Key_CapsLock, ""},
    {"DELETE", Qt::Key_Delete, "\x7f"},
    {"DEL", Qt::Key_Delete, "\x7f"},
    {"DOWN", Qt::Key_Down, ""},
    {"END", Qt::Key_End, ""},
    {"ENTER", Qt::Key_Return, "\r"},
    {"ESC", Qt::Key_Escape, "\x1b"},
    {"HELP", Qt::Key_Help, ""},
    {"HOME", Qt::Key_Home, ""},
    {"INSERT", Qt::Key_Insert, ""},
    {"INS", Qt::Key_Insert, ""},
    {"LEFT", Qt::Key_Left, ""},
    {"NUMLOCK", Qt::Key_NumLock, ""},
    {"PGDN", Qt::Key_PageDown, ""},
    {"PGUP", Qt::Key_PageUp, ""},
    {"PRTSC", Qt::Key_Print, ""},
    {"RIGHT", Qt::Key_Right, ""},
    {"SCROLLLOCK", Qt::Key_ScrollLock, ""},
    {"TAB", Qt::Key_Tab, "\t"},
    {"UP", Qt::Key_Up, ""},
    {"ADD", Qt::Key_Plus, "+", Qt::KeypadModifier},
    {"SUBTRACT", Qt::Key_Minus, "-", Qt::KeypadModifier},
    {"MULTIPLY", Qt::Key_Asterisk, "*", Qt::KeypadModifier},
    {"DIVIDE", Qt::Key_Slash, "/", Qt::KeypadModifier},
};

bool isModifier(QChar c) { return c == u'+' || c == u'^' || c == u'%'; }

Qt::KeyboardModifier modifierOf(QChar c) {
    if (c == u'+') return Qt::ShiftModifier;
    if (c == u'^') return Qt::ControlModifier;
    return Qt::AltModifier;
}

// Qt numbers the keys of the Latin-1 characters by their upper-case code.
int keyOfCharacter(QChar c) {
    // The upper case of "ÿ" is U+0178, beyond 0xff, so its stroke has Key_unknown and only the
    // text tells which character it is.
    const QChar upper = c.toUpper();
    return upper.unicode() <= 0xff ? upper.unicode() : int(Qt::Key_unknown);
}

class Parser {
public:
    explicit Parser(const QString& keys) : keys_(keys) {}

    std::vector<KeyStroke> run() {
        sequence(Qt::NoModifier, false);
        return strokes_;
    }

private:
    [[noreturn]] void fail(const QString& why) const {
        // One arg() call fills both places, so a key text such as "%2", which is Alt and 2 in this
        // notation, is not itself taken for a placeholder.
        throw KeyError(QStringLiteral("%1 dans « %2 »").arg(why, keys_));
    }

    bool atEnd() const { return pos_ >= keys_.size(); }

    void sequence(Qt::KeyboardModifiers held, bool inGroup) {
        while (!atEnd()) {
            if (keys_[pos_] == u')') {
                if (!inGroup) fail(QStringLiteral("Parenthèse fermante sans parenthèse ouvrante"));
                ++pos_;
                return;
            }
            unit(held);
        }
        if (inGroup) fail(QStringLiteral("Parenthèse fermante manquante"));
    }

    // One key or one group, with the modifiers written before it.
    void unit(Qt::KeyboardModifiers held) {
        // Modifiers add up through nesting: in "+(a^b)" the a gets Shift, the b Shift and Ctrl.
        Qt::KeyboardModifiers modifiers = held;
        QChar lastModifier;
        while (!atEnd() && isModifier(keys_[pos_])) {
            lastModifier = keys_[pos_];
            modifiers |= modifierOf(keys_[pos_++]);
        }
        // This also guards the read below: sequence() calls unit() only before the end, but the
        // modifiers just read may have been the last characters.
        if (!lastModifier.isNull() && (atEnd() || keys_[pos_] == u')'))
            fail(QStringLiteral("Touche manquante après « %1 »").arg(lastModifier));

        const QChar c = keys_[pos_];
        if (c == u'(') {
            ++pos_;
            if (++depth_ > MaxGroupDepth)
                fail(QStringLiteral("Plus de %1 parenthèses imbriquées").arg(MaxGroupDepth));
            sequence(modifiers, true);
            --depth_;
        } else if (c == u'{') {
            braced(modifiers);
        } else if (c == u'}') {
            fail(QStringLiteral("Accolade fermante sans accolade ouvrante"));
        } else if (c == u'~') {
            ++pos_;
            add({Qt::Key_Return, modifiers, QStringLiteral("\r")}, 1);
        } else {
            ++pos_;
            character(c, modifiers, 1);
        }
    }

    // "{NAME}" or "{NAME count}". The first character inside the braces always
    // belongs to the name, so that "{}}" and "{{}" name the braces themselves.
    void braced(Qt::KeyboardModifiers modifiers) {
        const qsizetype open = pos_;
        // Searching from two past the opening brace skips the first character of the name: in
        // "{}}" the search finds index 2 and the name is "}", while "{}" finds nothing and fails.
        const qsizetype close = open + 2 <= keys_.size() ? keys_.indexOf(u'}', open + 2) : -1;
        if (close < 0) fail(QStringLiteral("Accolade fermante manquante"));
        const QString inside = keys_.mid(open + 1, close - open - 1);
        pos_ = close + 1;

        QString name = inside;
        int count = 1;
        // A blank at index 0 is the name itself, so "{ }" is one space. "{DOWN 3}" has its blank
        // at index 4 and splits into "DOWN" and 3.
        if (const qsizetype blank = inside.lastIndexOf(u' '); blank > 0) {
            name = inside.left(blank);
            const QString digits = inside.mid(blank + 1);
            bool ok = !digits.isEmpty();
            for (QChar d : digits) ok = ok && d.isDigit() && d.unicode() < 128;
            // At most four digits, so toInt() cannot overflow and "00003" is refused; 0 is
            // accepted and adds no stroke.
            count = ok && digits.size() <= 4 ? digits.toInt() : -1;
            if (count < 0 || count > MaxRepeat)
                fail(QStringLiteral("Nombre de répétitions incorrect « %1 »").arg(digits));
        }

        if (name.size() == 1) {
            character(name[0], modifiers, count);
            return;
        }
        const QString upper = name.toUpper();
        for (const NamedKey& named : namedKeys) {
            if (upper == QLatin1String(named.name)) {
                add({named.key, modifiers | named.modifiers, QString::fromLatin1(named.text)}, count);
                return;
            }
        }
        if (upper.startsWith(u'F')) {
            bool ok = false;
            const int number = upper.mid(1).toInt(&ok);
            // Comparing with the number written back refuses "F01" and "F+1", which toInt()
            // accepts. F5 gives Key_F1 + 4, as Qt numbers these keys in a row.
            if (ok && number >= 1 && number <= 16 && upper.mid(1) == QString::number(number)) {
                add({Qt::Key_F1 + number - 1, modifiers, QString()}, count);
                return;
            }
        }
        fail(QStringLiteral("Nom de touche inconnu « %1 »").arg(name));
    }

    void character(QChar c, Qt::KeyboardModifiers modifiers, int count) {
        if (c.isLetter() && c.isUpper()) modifiers |= Qt::ShiftModifier;  // typed with Shift
        // Shift changes the text of letters only: "+a" types "A", but "+1" keeps "1" and just
        // carries the Shift flag.
        const QChar typed = modifiers.testFlag(Qt::ShiftModifier) ? c.toUpper() : c;
        add({keyOfCharacter(c), modifiers, QString(typed)}, count);
    }

    void add(KeyStroke stroke, int count) {
        // Shift+Tab comes as Backtab, as from a keyboard.
        if (stroke.key == Qt::Key_Tab && stroke.modifiers.testFlag(Qt::ShiftModifier)) {
            stroke.key = Qt::Key_Backtab;
            stroke.text.clear();
        }
        // With Ctrl or Alt held a key gives a command, not a character.
        if (stroke.modifiers & (Qt::ControlModifier | Qt::AltModifier)) stroke.text.clear();
        // Checked before the copies are made, over the whole text: ten "{a 9999}" give 99990
        // strokes and pass, an eleventh throws.
        if (strokes_.size() + size_t(count) > MaxStrokes) fail(QStringLiteral("Plus de %1 touches").arg(MaxStrokes));
        for (int i = 0; i < count; ++i) strokes_.push_back(stroke);
    }

    // A reference, so the text must outlive the parser.
    const QString& keys_;
    qsizetype pos_ = 0;
    int depth_ = 0;
    std::vector<KeyStroke> strokes_;
};

}  // namespace

std::vector<KeyStroke> parseKeys(const QString& keys) { return Parser(keys).run(); }

}  // namespace ui
