#include "MsgBox.h"

#include "Script.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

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

    QMessageBox box;
    box.setWindowTitle(title.isEmpty() ? QGuiApplication::applicationDisplayName() : title);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString(prompt).replace(QLatin1String("\r\n"), QLatin1String("\n")));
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
