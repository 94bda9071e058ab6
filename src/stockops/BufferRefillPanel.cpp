/*
 * Runs the card's panel for adding to the buffer stock. A click on Cmd_Tampon shows the frame with
 * today's date and a zero quantity; OK or F9 checks the card's state, then the two boxes, and
 * hands the values to Remise_En_Tampon, whose outcome decides which message appears and whether
 * the frame closes. The event filter gives both boxes the same keyboard handling and calls the
 * click methods directly, so CMD_OKTamp_Click tests for a read-only card itself.
 */
#include "stockops/BufferRefillPanel.h"

#include "stockops/BufferRefill.h"
#include "stockops/PanelHelpers.h"

#include "article/FARTI0.h"
#include "platform/ui/Beep.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"
#include "services/DateBoxes.h"
#include "services/F_CALENDAR.h"
#include "services/InputHelpers.h"
#include "shell/M_WINDOWS.h"
#include "shell/Translation.h"

#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace stockops {

using shell::TRAD;

// The card is the QObject parent and owns the panel, so card_ stays valid for the panel's life.
// The frame is taken from the card by name, while the opening button is built on page 4 of the
// details.
BufferRefillPanel::BufferRefillPanel(article::FARTI0& card) : QObject(&card), card_(card) {
    FRM_Tampon = cardControl<QFrame>(card, "FRM_Tampon");
    ui::setTwipsGeometry(FRM_Tampon, QRect(120, 2750, 5000, 1450));
    QWidget* page = card.details()->page(4);
    Cmd_Tampon = panelButton(page, "Cmd_Tampon", QStringLiteral("Tampon"), QStringLiteral("Mise en libre service"),
                             10500, 60, 1000);
    panelLabel(FRM_Tampon, nullptr, QStringLiteral("Stock tampon"), 120, 60, 2000)->setStyleSheet(
        QStringLiteral("font-weight: bold"));
    panelLabel(FRM_Tampon, nullptr, QStringLiteral("Quantité à ajouter"), 120, 450, 1900);
    CTX_TampQte = panelBox(FRM_Tampon, "CTX_TampQte", 2100, 450, 1300);
    CTX_TampQte->setAlignment(Qt::AlignRight);
    panelLabel(FRM_Tampon, nullptr, QStringLiteral("Date du mouvement"), 120, 850, 1900);
    CTX_TampDate = panelBox(FRM_Tampon, "CTX_TampDate", 2100, 850, 1300);
    CMD_OKTamp = panelButton(FRM_Tampon, "CMD_OKTamp", QStringLiteral("OK"),
                             QStringLiteral("Transférer vers le tampon"), 3600, 430, 1250);
    Cmd_AnnuleTamp = panelButton(FRM_Tampon, "Cmd_AnnuleTamp", QStringLiteral("Abandon"),
                                 QStringLiteral("Abandonner la mise en tampon"), 3600, 850, 1250);

    card.declareWriteCommand(Cmd_Tampon);
    card.declareWriteCommand(CMD_OKTamp);
    connect(Cmd_Tampon, &QPushButton::clicked, this, [this] { Cmd_Tampon_Click(); });
    connect(CMD_OKTamp, &QPushButton::clicked, this, [this] { CMD_OKTamp_Click(); });
    connect(Cmd_AnnuleTamp, &QPushButton::clicked, this, [this] { Cmd_AnnuleTamp_Click(); });
    CTX_TampQte->installEventFilter(this);
    CTX_TampDate->installEventFilter(this);
}

void BufferRefillPanel::Cmd_Tampon_Click() {
    if (card_.readOnly() || card_.Lecture_Seule) return;
    FRM_Tampon->raise();
    // The boxes are reset only when the frame was hidden: a second click while it is open raises
    // it and keeps what was typed.
    if (FRM_Tampon->isHidden()) {
        CTX_TampDate->setText(shortDate(QDate::currentDate()));
        CTX_TampQte->setText(QStringLiteral("0"));
        FRM_Tampon->show();
    }
    article::FARTI0::Focus_Controle(CTX_TampQte);
}

void BufferRefillPanel::Cmd_AnnuleTamp_Click() { FRM_Tampon->hide(); }

void BufferRefillPanel::CMD_OKTamp_Click() {
    if (card_.readOnly() || card_.Lecture_Seule) return;
    // The article record is written below: never over a creation or edits not saved.
    if (card_.data()->editMode() == db::EditMode::Adding || card_.Nouvel_Article ||
        services::Saisie_Modifiee(card_)) {
        ui::Beep();
        ui::MsgBox(TRAD(QStringLiteral("Enregistrez ou annulez votre saisie")), ui::vbOKOnly);
        return;
    }
    const std::optional<double> quantity = typedNumber(CTX_TampQte->text());
    if (!quantity) {
        ui::MsgBox(TRAD(QStringLiteral("Quantité incorrecte.")), ui::vbOKOnly);
        article::FARTI0::Focus_Controle(CTX_TampQte);
        return;
    }
    const QDate date = services::boxDate(CTX_TampDate->text());
    if (!date.isValid()) {
        ui::MsgBox(TRAD(QStringLiteral("Date incorrecte")), ui::vbOKOnly);
        article::FARTI0::Focus_Controle(CTX_TampDate);
        return;
    }
    db::Recordset* rs = card_.data()->recordset();
    if (!rs || !rs->hasCurrent()) return;
    // The code comes from the current record, not from the card's text box, so the refill goes to
    // the article as loaded.
    const QString code = rs->value(QStringLiteral("TARTI_CODART")).str();
    // The day is posted at midnight, so an article's refills of one day share the same TMVTS_DATE
    // and only TMVTS_NUM orders them.
    const RefillResult r = Remise_En_Tampon(code, *quantity, QDateTime(date, QTime(0, 0)));
    switch (r.outcome) {
    case RefillResult::TooMuch:
        ui::Beep();
        ui::MsgBox(TRAD(QStringLiteral("Le stock physique est insuffisant.")), ui::vbOKOnly);
        // The largest quantity that fits replaces the typed one, and the frame stays open so that
        // OK can be pressed again.
        CTX_TampQte->setText(plainNumber(r.proposed));
        article::FARTI0::Focus_Controle(CTX_TampQte);
        return;
    case RefillResult::Deleted:
        ui::MsgBox(TRAD(QStringLiteral("L'article vient d'être supprimé par un autre utilisateur")), ui::vbOKOnly);
        return;
    case RefillResult::Failed:
        ui::MsgBox(QStringLiteral("CMD_OKTamp (ERR. ") + QString::number(r.errorNumber) + QStringLiteral("): ") +
                       r.errorText,
                   ui::vbOKOnly);
        return;
    case RefillResult::Done: break;
    }
    // Reached only after Done. The other outcomes return above and leave the frame open.
    relireArticle(card_);
    article::FARTI0::Focus_Controle(card_.control<QWidget>(QStringLiteral("CTX_TARTI_CODART")));
    FRM_Tampon->hide();
}

bool BufferRefillPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        services::Selection_Texte();
    } else if (event->type() == QEvent::FocusOut && watched == CTX_TampDate && !leavesWindow(event)) {
        // No message when the focus leaves the window, the calendar is active or the box is empty.
        // The event is passed on in every case, so the focus moves even if the date is wrong.
        if (!services::Calendrier_Actif && !CTX_TampDate->text().isEmpty() &&
            !services::boxDate(CTX_TampDate->text()).isValid())
            ui::MsgBox(TRAD(QStringLiteral("Date incorrecte")), ui::vbOKOnly);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_F9: CMD_OKTamp_Click(); return true;
        case Qt::Key_Escape: Cmd_AnnuleTamp_Click(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            article::FARTI0::Focus_Controle(watched == CTX_TampQte ? static_cast<QWidget*>(CTX_TampDate) : CMD_OKTamp);
            return true;
        case Qt::Key_F4:
            if (watched != CTX_TampDate) return false;
            // Set before the calendar opens, because opening it takes the focus from the date box
            // and the FocusOut branch above would otherwise complain about a half-typed date.
            services::Calendrier_Actif = true;
            ui::form<services::F_CALENDAR>().showModal();
            return true;
        default: break;
        }
        // Keys without text, such as the arrows, go through unfiltered.
        if (key->text().isEmpty()) return false;
        const short typed = static_cast<short>(key->text().at(0).unicode());
        // A filter result of 0 swallows the key: returning true keeps it from reaching the box.
        return (watched == CTX_TampQte ? services::Filtre_Numerique(typed, 1) : services::Filtre_Date(typed)) == 0;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace stockops
