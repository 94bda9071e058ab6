#pragma once
// A test's stand-in for the user. While a Script exists, every message box,
// input box and file dialog takes the next answer scripted in advance, every
// modal window is handed to the function the test gave for it, and everything
// shown is written down: the boxes, the file dialogs, the modal windows, the
// beeps and the keys sent.
//
// A box that no answer is scripted for, a modal window that no function drives
// or leaves open, fails: the failure is written down, handed to the function
// given to onFailure (a test may pass one that calls ADD_FAILURE), and thrown
// as a ScriptError, so that nothing waits for a user who is not there. With no
// Script and no display (QT_QPA_PLATFORM=offscreen) boxes and modal windows
// fail the same way.

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <exception>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace ui {

class Form;

// One box as it was shown.
struct ShownBox {
    enum class Kind { Message, Input, OpenFile, SaveFile };
    Kind kind = Kind::Message;
    QString text;   // message, prompt of an input box, or filter of a file dialog
    int style = 0;  // message box: buttons + icon + default button, as passed to MsgBox
    QString title;  // as passed; empty means the program's own title (or the dialog's own)
    QString value;  // input box: the value proposed; file dialog: the folder it opens in

    static ShownBox message(const QString& text, int style = 0, const QString& title = {});
    static ShownBox input(const QString& prompt, const QString& title = {}, const QString& value = {});
    static ShownBox openFile(const QString& filter, const QString& title = {}, const QString& folder = {});
    static ShownBox saveFile(const QString& filter, const QString& title = {}, const QString& folder = {});
    bool isFileDialog() const { return kind == Kind::OpenFile || kind == Kind::SaveFile; }
    bool operator==(const ShownBox&) const = default;
};
using Shown = std::vector<ShownBox>;
std::ostream& operator<<(std::ostream& out, const ShownBox& box);

class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class Script {
public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // Answers, used in this order by the boxes as they open.
    Script& answer(int vbAnswer);              // next message box: press this button (vbYes ...)
    // Next message box: run `whileShown` as if another user acted while the
    // box is up, then press the button.
    Script& answer(int vbAnswer, std::function<void()> whileShown);
    Script& answerInput(const QString& text);  // next input box: type this, then OK
    Script& cancelInput();                     // next input box: Cancel
    // Next file dialog (open or save): choose this file, as typed in the
    // dialog (a name without folder is taken in the dialog's folder), or Cancel.
    Script& answerFile(const QString& path);
    Script& cancelFile();

    // Drives the modal window of that name each time it opens; the function
    // must close or hide it.
    Script& onModal(const QString& formName, std::function<void(Form&)> drive);
    // Also told of answers left unused when the Script ends: what it writes
    // to must outlive the Script.
    Script& onFailure(std::function<void(const QString&)> report);

    const Shown& shown() const { return shown_; }
    QStringList texts() const;  // the text of every box shown
    const QStringList& modalForms() const { return modalForms_; }
    const QStringList& keysSent() const { return keysSent_; }
    int beeps() const { return beeps_; }
    const QStringList& failures() const { return failures_; }
    int unusedAnswers() const { return static_cast<int>(answers_.size()); }

    static Script* current();

    // Used by the layer itself.
    int answerMessage(const ShownBox& box, const QList<int>& buttons);
    std::optional<QString> answerInput(const ShownBox& box);  // nullopt: cancelled
    std::optional<QString> answerFile(const ShownBox& box);   // nullopt: cancelled
    std::exception_ptr drive(Form& form);
    void recordBeep() { ++beeps_; }
    void recordKeys(const QString& keys) { keysSent_.append(keys); }
    ScriptError failure(const QString& message);

    // The script that answers a box about to open; nullptr when a user on
    // screen answers it. Throws a ScriptError when there is neither.
    static Script* forBox(const ShownBox& box);
    // The same for a modal window, which must also have a driving function.
    static Script* forModal(const Form& form);

private:
    struct Answer {
        ShownBox::Kind kind;
        int button = 0;
        std::optional<QString> text;
        std::function<void()> whileShown;
    };

    Script* previous_;
    std::deque<Answer> answers_;
    std::map<QString, std::function<void(Form&)>> drivers_;  // by upper-case window name
    std::function<void(const QString&)> report_;
    Shown shown_;
    QStringList modalForms_;
    QStringList keysSent_;
    QStringList failures_;
    int beeps_ = 0;
};

}  // namespace ui
