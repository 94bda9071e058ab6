/*
 * Builds the boxes and handles the code entry shared by the bill windows. In a code box,
 * codeBoxEvent sends Enter to the caller's lookup, for which lookUpArticleCode tries the families
 * first and the article list next. A composed code comes back through the global
 * services::Code_Compose; whichever of takeComposedCode and codeBoxEvent sees it first clears it,
 * so it fills one box only.
 */
#include "bom/BomControls.h"

#include "bom/ArticlePickList.h"

#include "services/FCOMPART.h"
#include "services/Macros.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"

#include "platform/db/Error.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Placement.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace bom {

QLineEdit* textBox(QWidget* parent, const char* name, const QRect& twips, int maxLength, bool locked) {
    auto* b = ui::placed(new QLineEdit(parent), name, twips);
    // With 0 the box keeps Qt's own default length limit.
    if (maxLength > 0) b->setMaxLength(maxLength);
    b->setReadOnly(locked);
    if (locked) b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QToolButton* macroButton(QWidget* window, const QRect& twips) {
    auto* box = ui::placed(new QFrame(window), "Pic_Boutons_Macro", twips);
    auto* b = ui::placed(new QToolButton(box), "TLB_MACRO", QRect(QPoint(0, 0), twips.size()));
    b->setText(QStringLiteral("Macro"));
    QObject::connect(b, &QToolButton::clicked, b, [] { services::Lancer_Macro(); });
    box->hide();
    return b;
}

bool isFamilyCode(const QString& code) {
    return !shell::DB_Stock.scalar(QStringLiteral("SELECT 1 FROM TFAM WHERE TFAM_CODE = ?"), {code}).isNull();
}

bool openComposerOnFamily(const QString& code) {
    if (!isFamilyCode(code)) return false;
    services::Code_Compose = code;
    ui::form<services::FCOMPART>().showModal();
    return true;
}

bool maximizeOnF12(ui::Form& window, QObject* watched, QEvent* event) {
    // The event type is tested first, as the cast holds only for key events.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F12) return false;
    // isAncestorOf stays within one window, so F12 pressed in a dialog opened from this one does
    // not resize it.
    if (watched != &window && !window.isAncestorOf(qobject_cast<QWidget*>(watched))) return false;
    window.setState(window.state() == ui::vbMaximized ? ui::vbNormal : ui::vbMaximized);
    return true;
}

void takeComposedCode(QLineEdit* box) {
    if (services::Code_Compose.isEmpty()) return;
    box->setText(services::Code_Compose);
    // Cleared before setFocus, whose FocusIn event may reach codeBoxEvent and would otherwise fill
    // the box a second time.
    services::Code_Compose.clear();
    box->setFocus();
}

bool codeBoxEvent(QLineEdit* box, QEvent* event, const std::function<void()>& openList,
                  const std::function<void()>& lookUp) {
    // This branch still returns false, so that the box goes on with its normal focus handling.
    if (event->type() == QEvent::FocusIn && !services::Code_Compose.isEmpty()) {
        box->setText(services::Code_Compose);
        services::Code_Compose.clear();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F4) {
            openList();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            lookUp();
            return true;
        }
    }
    return false;
}

void lookUpArticleCode(ArticlePickList& articles, QLineEdit* code, QLineEdit* label, QLineEdit* unit,
                       const std::function<void()>& openList, const QString& errorPrefix) {
    const QString typed = code->text();
    if (typed.isEmpty()) return;
    try {
        if (openComposerOnFamily(typed)) return;
        // Emptied before the search, so that an unknown code or a database error does not leave
        // the label and unit of the previous article beside it.
        label->clear();
        unit->clear();
        if (db::Recordset* rs = articles.findCode(typed)) {
            label->setText(rs->value(QStringLiteral("TARTI_LIBART")).str());
            unit->setText(rs->value(QStringLiteral("TARTI_UNST_LIB")).str());
            shell::Envoi_Touches(QStringLiteral("{TAB}"));
            return;
        }
        ui::Beep();
        // findCode has already moved the list, so it opens on the nearest following code, or on
        // the last article.
        openList();
    } catch (const db::Error& e) {
        ui::MsgBox(errorPrefix + e.description(), ui::vbOKOnly);
    }
}

}  // namespace bom
