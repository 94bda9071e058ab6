/*
 * Plays prepared answers into boxes and drives modal windows by code. A new Script becomes the
 * current one and its destructor brings back the one before, so scripts must end in reverse order.
 * Boxes find it through forBox() and take replies from one queue shared by all kinds, so replies
 * must be queued in the order the boxes appear. Modal windows are matched by name instead, through
 * forModal() and drive(). A current script's failures are recorded as well as raised, so they stay
 * known if a caller swallows the exception.
 */
#include "Script.h"

#include "Display.h"
#include "Form.h"
#include "MsgBox.h"

#include <QPointer>
#include <ostream>

namespace ui {

namespace {

Script* currentScript = nullptr;

// The strings go to arg() in one call, so a "%2" inside a box's text is not taken for a
// placeholder.
QString describe(const ShownBox& box) {
    if (box.kind == ShownBox::Kind::Input)
        return QStringLiteral("InputBox(\"%1\", \"%2\", \"%3\")").arg(box.text, box.title, box.value);
    if (box.isFileDialog())
        return QStringLiteral("%1(\"%2\", \"%3\", \"%4\")")
            .arg(box.kind == ShownBox::Kind::OpenFile ? QStringLiteral("ShowOpen") : QStringLiteral("ShowSave"),
                 box.text, box.title, box.value);
    return QStringLiteral("MsgBox(\"%1\", %2, \"%3\")").arg(box.text, msgBoxStyleName(box.style), box.title);
}

}  // namespace

ShownBox ShownBox::message(const QString& text, int style, const QString& title) {
    return {Kind::Message, text, style, title, {}};
}

ShownBox ShownBox::input(const QString& prompt, const QString& title, const QString& value) {
    return {Kind::Input, prompt, 0, title, value};
}

// A file box keeps its filter in the text field, so texts() lists filters beside prompts.
ShownBox ShownBox::openFile(const QString& filter, const QString& title, const QString& folder) {
    return {Kind::OpenFile, filter, 0, title, folder};
}

ShownBox ShownBox::saveFile(const QString& filter, const QString& title, const QString& folder) {
    return {Kind::SaveFile, filter, 0, title, folder};
}

std::ostream& operator<<(std::ostream& out, const ShownBox& box) {
    return out << describe(box).toStdString();
}

Script::Script() : previous_(currentScript) { currentScript = this; }

Script::~Script() {
    currentScript = previous_;
    // A destructor must not throw, so leftovers are only reported, and pass in silence when
    // onFailure() set no handler.
    if (!answers_.empty() && report_)
        report_(QStringLiteral("%1 scripted answer(s) never used").arg(answers_.size()));
}

Script* Script::current() { return currentScript; }

Script& Script::answer(int vbAnswer) {
    answers_.push_back({ShownBox::Kind::Message, vbAnswer, std::nullopt});
    return *this;
}

Script& Script::answer(int vbAnswer, std::function<void()> whileShown) {
    answers_.push_back({ShownBox::Kind::Message, vbAnswer, std::nullopt, std::move(whileShown)});
    return *this;
}

Script& Script::answerInput(const QString& text) {
    answers_.push_back({ShownBox::Kind::Input, 0, text});
    return *this;
}

Script& Script::cancelInput() {
    // No text means Cancel, while answerInput("") presses OK on an empty line.
    answers_.push_back({ShownBox::Kind::Input, 0, std::nullopt});
    return *this;
}

// File answers are stored as OpenFile; they answer a save dialog as well.
Script& Script::answerFile(const QString& path) {
    answers_.push_back({ShownBox::Kind::OpenFile, 0, path});
    return *this;
}

Script& Script::cancelFile() {
    answers_.push_back({ShownBox::Kind::OpenFile, 0, std::nullopt});
    return *this;
}

Script& Script::onModal(const QString& formName, std::function<void(Form&)> drive) {
    // Upper-cased here and at each lookup, so names match in any case; a second driver for a name
    // replaces the first.
    drivers_[formName.toUpper()] = std::move(drive);
    return *this;
}

Script& Script::onFailure(std::function<void(const QString&)> report) {
    report_ = std::move(report);
    return *this;
}

QStringList Script::texts() const {
    QStringList out;
    for (const ShownBox& box : shown_) out.append(box.text);
    return out;
}

// Returns the error instead of throwing it, so that drive() can wrap it in an exception_ptr.
ScriptError Script::failure(const QString& message) {
    failures_.append(message);
    if (report_) report_(message);
    return ScriptError(message);
}

int Script::answerMessage(const ShownBox& box, const QList<int>& buttons) {
    shown_.push_back(box);
    // Only the front of the queue counts: with an input reply first and vbYes second, a message
    // box throws and both replies stay queued.
    if (answers_.empty() || answers_.front().kind != ShownBox::Kind::Message)
        throw failure(QStringLiteral("no scripted answer for %1").arg(describe(box)));
    const int button = answers_.front().button;
    const std::function<void()> whileShown = std::move(answers_.front().whileShown);
    answers_.pop_front();
    if (!buttons.contains(button))
        throw failure(QStringLiteral("scripted answer %1 is not a button of %2")
                          .arg(msgBoxAnswerName(button), describe(box)));
    // The answer has left the queue by now, so a box opened by the callback takes the next one.
    if (whileShown) whileShown();
    return button;
}

std::optional<QString> Script::answerInput(const ShownBox& box) {
    shown_.push_back(box);
    if (answers_.empty() || answers_.front().kind != ShownBox::Kind::Input)
        throw failure(QStringLiteral("no scripted answer for %1").arg(describe(box)));
    const std::optional<QString> text = answers_.front().text;
    answers_.pop_front();
    return text;
}

std::optional<QString> Script::answerFile(const ShownBox& box) {
    shown_.push_back(box);
    if (answers_.empty() || answers_.front().kind != ShownBox::Kind::OpenFile)
        throw failure(QStringLiteral("no scripted answer for %1").arg(describe(box)));
    const std::optional<QString> path = answers_.front().text;
    answers_.pop_front();
    return path;
}

std::exception_ptr Script::drive(Form& form) {
    QPointer<Form> window(&form);
    std::exception_ptr error;
    try {
        const auto drive = drivers_.at(form.name().toUpper());  // a copy: it may script itself anew
        drive(form);
    } catch (...) {
        error = std::current_exception();
    }
    // The driver may have deleted the form, which the QPointer shows. A form still visible is
    // hidden even after an error, and the driver's own error wins over the one for leaving it
    // open.
    if (window && window->isVisible()) {
        if (!error)
            error = std::make_exception_ptr(
                failure(QStringLiteral("the script left the modal window %1 open").arg(window->name())));
        window->hide();  // ends its modal loop
    }
    return error;
}

Script* Script::forBox(const ShownBox& box) {
    // Null tells the caller that a user will answer; without a display nobody could, and the box
    // would wait forever.
    if (currentScript || hasDisplay()) return currentScript;
    throw ScriptError(QStringLiteral("no script answers %1 and there is no display").arg(describe(box)));
}

Script* Script::forModal(const Form& form) {
    if (!currentScript) {
        if (hasDisplay()) return nullptr;
        throw ScriptError(QStringLiteral("no script drives the modal window %1 and there is no display")
                              .arg(form.name()));
    }
    // Noted before the driver is looked up, so a window without one is on record too.
    currentScript->modalForms_.append(form.name());
    if (!currentScript->drivers_.count(form.name().toUpper()))
        throw currentScript->failure(QStringLiteral("no script drives the modal window %1").arg(form.name()));
    return currentScript;
}

}  // namespace ui
