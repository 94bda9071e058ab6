#include "services/InputHelpers.h"

#include "services/Numbers.h"
#include "shell/M_WINDOWS.h"
#include "shell/Translation.h"

#include "platform/os/NumberSettings.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TabStrip.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>

namespace services {

namespace {

constexpr short kEnter = 13;

// Backspace, Ctrl+A, Ctrl+F, Ctrl+G, Ctrl+V and Esc pass both filters.
const QString& editingKeys() {
    static const QString keys = QString(QChar(8)) + QChar(1) + QChar(6) + QChar(7) + QChar(22) + QChar(27);
    return keys;
}

bool inSet(short key, const QString& allowed) {
    return key > 0 && allowed.contains(QChar(char16_t(key)));
}

// The separators of digit groups a figure is shown with: the plain blank,
// the no-break spaces that thousands separators are, and the user's own
// whatever it is (the Swiss apostrophe, the Arabic separator), except a point
// or a comma, which the decimal separator's rule governs.
QString figureGroupSeparators() {
    QString separators = QStringLiteral(" ") + QChar(0x00A0) + QChar(0x202F);
    const QString& own = os::userNumberSettings().thousandsSeparator;
    if (own.size() == 1 && own != QLatin1String(".") && own != QLatin1String(",") && !separators.contains(own))
        separators += own;
    return separators;
}

// The digits a user may type: 0 to 9, and those of the user's setting when
// it has its own ("٠" to "٩", "०" to "९"…) and they are single characters.
QString figureDigits() {
    QString digits = QStringLiteral("0123456789");
    const QString& zero = os::userNumberSettings().zeroDigit;
    if (zero.size() == 1 && !zero.front().isSurrogate() && zero.front() != QLatin1Char('0'))
        for (char16_t d = 0; d < 10; ++d) digits += QChar(char16_t(zero.front().unicode() + d));
    return digits;
}

// Text, selection start and selection length of the focused text box; an
// empty box with the caret at 0 when the focus is on anything else.
struct Typing {
    QString text;
    int start = 0;
    int length = 0;
};

Typing focusedTyping() {
    QWidget* focused = QApplication::focusWidget();
    QLineEdit* line = qobject_cast<QLineEdit*>(focused);
    if (auto* combo = qobject_cast<QComboBox*>(focused)) line = combo->lineEdit();
    if (line) {
        if (line->hasSelectedText()) return {line->text(), line->selectionStart(), int(line->selectedText().size())};
        return {line->text(), line->cursorPosition(), 0};
    }
    if (auto* box = qobject_cast<QPlainTextEdit*>(focused)) {
        const QTextCursor c = box->textCursor();
        return {box->toPlainText(), c.selectionStart(), c.selectionEnd() - c.selectionStart()};
    }
    return {};
}

}  // namespace

short Filtre_Numerique(short key, double decimals) {
    if (key == kEnter) return 0;
    const QString separators = decimalSeparators();
    const Typing typing = focusedTyping();
    const bool signAllowed =
        typing.start == 0 &&
        (typing.length != 0 || typing.text.isEmpty() ||
         (typing.text.front() != QLatin1Char('+') && typing.text.front() != QLatin1Char('-')));
    QString allowed = figureDigits() + figureGroupSeparators();
    if (signAllowed) allowed += QStringLiteral("+-");
    const bool separated =
        std::any_of(separators.begin(), separators.end(), [&](QChar c) { return typing.text.contains(c); });
    if (decimals != 0 && !separated) allowed += separators;
    allowed += editingKeys();
    if (inSet(key, allowed)) return key;
    ui::Beep();
    return 0;
}

short Filtre_Date(short key) {
    if (inSet(key, QStringLiteral("0123456789/") + editingKeys())) return key;
    ui::Beep();
    return 0;
}

void Selection_Texte() {
    try {
        QWidget* focused = QApplication::focusWidget();
        if (auto* line = qobject_cast<QLineEdit*>(focused)) {
            line->setSelection(0, int(line->text().size()));
        } else if (auto* box = qobject_cast<QPlainTextEdit*>(focused)) {
            box->selectAll();
        }
    } catch (...) {
        // Selecting is a convenience: nothing that goes wrong here matters.
    }
}

bool Saisie_Modifiee(const ui::Form& form) {
    bool changed = false;
    // Asked at every move of the window's records: the controls are walked
    // without reading what only their listing needs.
    ui::forEachControl(&form, [&changed](QObject* control) {
        // Grid or box, told from one walk up the control's classes (all of
        // them widgets) rather than one for each class asked about.
        bool grid = false, editable = false;
        for (const QMetaObject* m = control->metaObject(); m && m != &QWidget::staticMetaObject && !grid && !editable;
             m = m->superClass()) {
            grid = m == &ui::Grid::staticMetaObject;
            editable = m == &QLineEdit::staticMetaObject || m == &QPlainTextEdit::staticMetaObject ||
                       m == &QComboBox::staticMetaObject || m == &QCheckBox::staticMetaObject;
        }
        if (grid) {
            changed = static_cast<ui::Grid*>(control)->changeMade();
            return !changed;
        }
        if (!editable) return true;
        // The line edit inside an editable combo is part of the combo, not a control.
        if (qobject_cast<QComboBox*>(control->parent())) return true;
        changed = !ui::dataFieldOf(control).isEmpty() && ui::dataChangedOf(control);
        return !changed;
    });
    return changed;
}

short Controle_Onglet(ui::Form& form, const db::Recordset* recordset, short& tab) {
    if (tab != 0) return tab;
    const bool adding = recordset && recordset->editMode() == db::EditMode::Adding;
    if (!adding && !Saisie_Modifiee(form)) return tab;
    ui::Beep();
    tab = 1;
    if (auto* strip = form.control<ui::TabStrip>(QStringLiteral("SST_Onglet"))) strip->setTab(1);
    ui::MsgBox(shell::TRAD(QStringLiteral("Enregistrez ou Annulez d'abord votre saisie.")), ui::vbOKOnly);
    return tab;
}

bool saveOnF10(QEvent* event, const std::function<void()>& save) {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F10) return false;
    event->accept();
    save();
    return true;
}

bool enterAsTab(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    shell::Envoi_Touches(QStringLiteral("{TAB}"));
    return true;
}

}  // namespace services
