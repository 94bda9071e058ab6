// Field rights of a window that carries rights: its menu item may make it
// read-only for the current profile, and TZCH may hide or lock single
// controls of it. Nothing here ever unlocks, enables or shows a control.

#include "access/ControlKinds.h"
#include "access/MDP.h"
#include "access/MenuRights.h"
#include "platform/db/Recordset.h"
#include "platform/db/TextCompare.h"
#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "shell/Failures.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>
#include <vector>

namespace accessctl {

namespace {

struct FieldRight {
    QString control;
    db::Value level;
};

std::vector<FieldRight> fieldRights(db::Database& base, const QString& profile, const QString& window) {
    auto rows = base.openRecordset(
        QStringLiteral("SELECT TZCH_CHPNOM, TZCH_Acces FROM TZCH WHERE TZCH_PROFIL = ? AND TZCH_FRMNOM = ?"),
        db::RecordsetType::Snapshot, {profile, window});
    std::vector<FieldRight> rights;
    for (; !rows->eof(); rows->moveNext())
        rights.push_back({rows->value(QStringLiteral("TZCH_CHPNOM")).str(), rows->value(QStringLiteral("TZCH_Acces"))});
    return rights;
}

void disable(QWidget* w) {
    // Only the control's own state counts: one disabled through its frame is
    // disabled on its own too, so that enabling the frame leaves it so.
    if (!w->testAttribute(Qt::WA_ForceDisabled)) w->setEnabled(false);
}

void hide(QObject* control) {
    if (auto* action = qobject_cast<QAction*>(control)) {
        if (action->isVisible()) action->setVisible(false);
    } else if (auto* menu = qobject_cast<QMenu*>(control)) {
        if (menu->menuAction()->isVisible()) menu->menuAction()->setVisible(false);
    } else if (auto* w = qobject_cast<QWidget*>(control)) {
        if (!w->isHidden()) w->setVisible(false);
    }
}

// A text box's caption label: the first label still shown whose caption is
// the text box's Tag, letter case aside.
void hideCaptionLabel(const QList<ui::ControlInfo>& controls, const QString& tag) {
    const QString wanted = tag.toUpper();
    for (const ui::ControlInfo& c : controls) {
        auto* label = qobject_cast<QLabel*>(c.object);
        if (!label || controlKind(label) != ControlKind::Label || label->isHidden()) continue;
        if (label->text().toUpper() != wanted) continue;
        label->setVisible(false);
        return;
    }
}

void lockTextBox(QObject* control) {
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        if (!line->isReadOnly()) line->setReadOnly(true);
    } else if (auto* text = qobject_cast<QTextEdit*>(control)) {
        if (!text->isReadOnly()) text->setReadOnly(true);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        if (!plain->isReadOnly()) plain->setReadOnly(true);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        if (!spin->isReadOnly()) spin->setReadOnly(true);
    }
}

// The whole sheet of a grid locked, and no cell left in edit mode.
void lockGrid(QObject* control) {
    if (auto* grid = qobject_cast<ui::Grid*>(control)) {
        grid->setEditModePermanent(false);
        grid->setEditMode(false);
        grid->setRow(-1);
        grid->setCol(-1);
        grid->setLock(true);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
        // A table view that is not our grid: it offers no editing at all.
        if (view->editTriggers() != QAbstractItemView::NoEditTriggers)
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
}

void makeControlReadOnly(const ui::ControlInfo& c) {
    auto* w = qobject_cast<QWidget*>(c.object);
    switch (controlKind(c.object)) {
    case ControlKind::TextBox: lockTextBox(c.object); break;
    case ControlKind::Combo:
    case ControlKind::CheckBox:
    case ControlKind::OptionButton: disable(w); break;
    case ControlKind::CommandButton:
    case ControlKind::OtherButton:
        if (!c.tag.isEmpty()) disable(w);
        break;
    case ControlKind::Grid:
        if (!c.tag.isEmpty()) lockGrid(c.object);
        break;
    case ControlKind::ToolBar:
        if (c.name.compare(QLatin1String("Toolbar_Liste"), Qt::CaseInsensitive) == 0) {
            const QList<QAction*> buttons = static_cast<QToolBar*>(w)->actions();
            if (buttons.size() >= 4 && buttons[3]->isEnabled()) buttons[3]->setEnabled(false);
        }
        break;
    default: break;  // labels, frames, pictures, bar buttons, tabs, data controls, menu items
    }
}

}  // namespace

std::int16_t Droits_Champs(db::Database& base, ui::Form& window, const QString& menuItem,
                           const std::optional<QString>& profile) {
    if (Profil_Courant == QLatin1String("*")) return kAccesComplet;
    const QString who = profile.value_or(Profil_Courant);

    const std::int16_t menu = menuItemAccess(menuItem);
    // The window's caption then carries " (Lecture seule)" once, and its
    // bound controls, data controls and write commands refuse writes.
    if (menu == kAccesLecture) window.makeReadOnly();

    const std::vector<FieldRight> rights = fieldRights(base, who, window.name());

    const QList<ui::ControlInfo> controls = window.controls();
    for (const ui::ControlInfo& c : controls) {
        try {
            std::int16_t access = menu;
            const auto row = std::find_if(rights.begin(), rights.end(),
                                          [&](const FieldRight& r) { return db::equalNoCase(r.control, c.name); });
            if (row != rights.end()) access = std::min<std::int16_t>(row->level.toInt(), menu);
            if (access <= kAccesInvisible) {
                if (!c.tag.isEmpty()) {
                    hide(c.object);
                    if (controlKind(c.object) == ControlKind::TextBox) hideCaptionLabel(controls, c.tag);
                }
            } else if (access == kAccesLecture && (row != rights.end() || !ui::isLocalWork(c.object))) {
                // What works on local data only stays usable under a read-only menu right.
                makeControlReadOnly(c);
            }
        } catch (const std::exception& e) {
            ui::MsgBox(shell::errorDescription(e), ui::vbOKOnly);
        }
    }
    return menu;
}

}  // namespace accessctl
