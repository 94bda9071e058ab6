#include "MsgBox.h"

#include "Script.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>

namespace ui {

namespace {

struct Button {
    int answer;
    QMessageBox::StandardButton standard;
    const char* text;
};

constexpr Button buttons[] = {
    {vbOK, QMessageBox::Ok, "OK"},
    {vbCancel, QMessageBox::Cancel, "Annuler"},
    {vbAbort, QMessageBox::Abort, "Abandonner"},
    {vbRetry, QMessageBox::Retry, "Réessayer"},
    {vbIgnore, QMessageBox::Ignore, "Ignorer"},
    {vbYes, QMessageBox::Yes, "Oui"},
    {vbNo, QMessageBox::No, "Non"},
};

const Button& buttonFor(int answer) {
    for (const Button& button : buttons)
        if (button.answer == answer) return button;
    return buttons[0];
}

int answerFor(QMessageBox::StandardButton standard) {
    for (const Button& button : buttons)
        if (button.standard == standard) return button.answer;
    return vbCancel;
}

QMessageBox::Icon iconFor(int style) {
    switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Qt's box measures its label a dozen times while it is shown, and a label
// whose text can be selected measures through a text document, laid out anew
// each time. Measured as plain text, the label takes the same size and the
// same pixels; its selection comes back once the box has its size, before
// anything is painted or clicked. A word too wide for the box makes Qt wrap
// inside it through a text document of its own: such texts are measured the
// ordinary way.
class MessageBox final : public QMessageBox {
public:
    void setMessage(const QString& text) {
        if (label_ && !hasWideWord(text)) {
            selectable_ = label_->textInteractionFlags();
            label_->setTextInteractionFlags(Qt::NoTextInteraction);
        }
        setText(text);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        // Qt sizes the box by its text and buttons; a box is never narrower
        // than its title, which the window system would cut short.
        const int room = std::min(titleRoom(), screen()->availableGeometry().width());
        if (width() < room) setFixedWidth(room);
        if (selectable_) label_->setTextInteractionFlags(*std::exchange(selectable_, std::nullopt));
    }

private:
    // The width the window system needs to show the whole title in the
    // box's frame, beside its icon and buttons: the title in bold, and room
    // for those. Pixels.
    int titleRoom() const {
        QFont bold = font();
        bold.setBold(true);
        constexpr int kFrameButtons = 160;
        return QFontMetrics(bold).horizontalAdvance(windowTitle()) + kFrameButtons;
    }

    bool hasWideWord(const QString& text) const {
        // Qt wraps inside words only for a box wider than the screen or than
        // 545 pixels at the least; a word of 300 with the icon and margins stays below.
        constexpr int kWidest = 300;
        const QFontMetrics metrics = label_->fontMetrics();
        // Shorter words fit, with room left below Qt's limit for a wider
        // fallback font.
        const qsizetype narrowEnough = kWidest / std::max(1, metrics.maxWidth());
        qsizetype start = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && !text.at(i).isSpace()) continue;
            if (i - start > narrowEnough && metrics.horizontalAdvance(text.mid(start, i - start)) > kWidest) return true;
            start = i + 1;
        }
        return false;
    }

    QLabel* label_ = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    std::optional<Qt::TextInteractionFlags> selectable_;
};

}  // namespace

QList<int> msgBoxButtons(int style) {
    switch (style & 0x7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

QString msgBoxAnswerName(int answer) {
    static const char* names[] = {"vbOK", "vbCancel", "vbAbort", "vbRetry", "vbIgnore", "vbYes", "vbNo"};
    if (answer >= vbOK && answer <= vbNo) return QString::fromLatin1(names[answer - 1]);
    return QString::number(answer);
}

QString msgBoxStyleName(int style) {
    static const char* sets[] = {"vbOKOnly", "vbOKCancel", "vbAbortRetryIgnore",
                                 "vbYesNoCancel", "vbYesNo", "vbRetryCancel"};
    static const char* icons[] = {"", " + vbCritical", " + vbQuestion", " + vbExclamation", " + vbInformation"};
    static const char* defaults[] = {"", " + vbDefaultButton2", " + vbDefaultButton3", " + vbDefaultButton4"};
    const int set = style & 0x7;
    const int icon = (style & 0x70) >> 4;
    QString name = set < 6 ? QString::fromLatin1(sets[set]) : QString::number(set);
    if (icon > 0 && icon < 5) name += QString::fromLatin1(icons[icon]);
    name += QString::fromLatin1(defaults[(style >> 8) & 0x3]);
    return name;
}

int MsgBox(const QString& prompt, int style, const QString& title) {
    const ShownBox shown = ShownBox::message(prompt, style, title);
    Script* script = Script::forBox(shown);
    const QList<int> offered = msgBoxButtons(style);
    const int scripted = script ? script->answerMessage(shown, offered) : 0;

    MessageBox box;
    box.setWindowTitle(title.isEmpty() ? QGuiApplication::applicationDisplayName() : title);
    box.setTextFormat(Qt::PlainText);
    box.setMessage(QString(prompt).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    box.setIcon(iconFor(style));
    for (int answer : offered) {
        const Button& button = buttonFor(answer);
        box.addButton(button.standard);
        box.button(button.standard)->setText(QString::fromUtf8(button.text));
    }
    // The default button is the first one when the style names one the box lacks.
    const int defaultIndex = (style >> 8) & 0x3;
    box.setDefaultButton(buttonFor(offered.value(defaultIndex, offered.first())).standard);
    // Esc answers Cancel where there is one, OK on a box that has only OK.
    if (offered.contains(vbCancel))
        box.setEscapeButton(QMessageBox::Cancel);
    else if (offered == QList<int>{vbOK})
        box.setEscapeButton(QMessageBox::Ok);

    if (script)
        QTimer::singleShot(0, &box, [&box, scripted] { box.button(buttonFor(scripted).standard)->click(); });
    box.exec();
    return answerFor(box.standardButton(box.clickedButton()));
}

}  // namespace ui
