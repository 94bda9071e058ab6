#pragma once
// The key notation the program sends keys in:
//   plain characters type themselves; "~" is Enter;
//   "+", "^" and "%" hold Shift, Ctrl and Alt down for the next key, or for a
//   group in parentheses: "+(ab)" types "AB";
//   named keys stand in braces: {TAB} {ENTER} {ESC} {F1}..{F16} {LEFT} {DOWN} ...,
//   with a repeat count after a blank: {DOWN 3}, {a 5};
//   "{{}", "{}}", "{+}", "{^}", "{%}", "{~}", "{(}", "{)}" type the character itself.
// parseKeys turns a key text into key strokes; a text it cannot read raises a
// KeyError whose message says why, in French.

#include <QString>
#include <Qt>
#include <stdexcept>
#include <vector>

namespace ui {

struct KeyStroke {
    int key = 0;  // Qt::Key
    Qt::KeyboardModifiers modifiers;
    QString text;  // what the key types; empty for a command key or with Ctrl or Alt
    bool operator==(const KeyStroke&) const = default;
};

class KeyError : public std::runtime_error {
public:
    explicit KeyError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

std::vector<KeyStroke> parseKeys(const QString& keys);

}  // namespace ui
