/*
 * Asks for a line of text in a modal Qt dialog. A script in force is asked for its reply before
 * the dialog is built, so a missing answer throws with nothing on screen. The reply is then played
 * into the dialog, so scripted and typed answers leave by the same path.
 */
#include "InputBox.h"

#include "Script.h"

#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QTimer>
#include <optional>

namespace ui {

QString InputBox(const QString& prompt, const QString& title, const QString& defaultValue) {
    return InputBoxAnswer(prompt, title, defaultValue).value_or(QString());
}

std::optional<QString> InputBoxAnswer(const QString& prompt, const QString& title, const QString& defaultValue) {
    const ShownBox shown = ShownBox::input(prompt, title, defaultValue);
    Script* script = Script::forBox(shown);
    const std::optional<QString> scripted = script ? script->answerInput(shown) : std::nullopt;

    QInputDialog dialog;
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title.isEmpty() ? QGuiApplication::applicationDisplayName() : title);
    dialog.setLabelText(QString(prompt).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // Plain text keeps a prompt containing "<b>" from being read as markup.
    if (auto* label = dialog.findChild<QLabel*>()) label->setTextFormat(Qt::PlainText);
    dialog.setTextValue(defaultValue);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Annuler"));

    // exec() blocks, so the reply is queued before it; the zero timer fires once the dialog's
    // event loop runs.
    if (script)
        QTimer::singleShot(0, &dialog, [&dialog, scripted] {
            if (!scripted) {
                dialog.reject();
                return;
            }
            dialog.setTextValue(*scripted);
            dialog.accept();
        });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

}  // namespace ui
