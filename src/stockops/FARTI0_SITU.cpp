/*
 * Shows, in a modal window opened from the article card, what is on order for the article and what
 * is reserved. CMD_Situ_Click gives the window its card before showing it; loading then takes the
 * article from the card and fills two read-only grids. Nothing is written to the database here,
 * and closing returns the focus to the card.
 */
#include "stockops/FARTI0_SITU.h"

#include "stockops/ReadOnlyGrids.h"
#include "stockops/Reservations.h"

#include "article/FARTI0.h"
#include "platform/db/Error.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "services/Numbers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace stockops {

FARTI0_SITU::FARTI0_SITU() : ui::Form(QStringLiteral("FARTI0_SITU")) {
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for, so
    // the window offers its own close button at the bottom.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Situation"));
    resizeTwips(9600, 6600);
    auto* incoming = new QLabel(QStringLiteral("En commande"), this);
    ui::setTwipsGeometry(incoming, QRect(120, 60, 3000, 285));
    DBG_ENCOURS = readOnlyGrid(this, "DBG_ENCOURS", QRect(120, 360, 9300, 2200),
                               {{"N° commande", 14},
                                {"Quantité", 12, ui::CellType::Float, 3},
                                {"Fournisseur", 16},
                                {"Attendu le", 13, ui::CellType::Date}});
    auto* reserved = new QLabel(QStringLiteral("Réservations"), this);
    ui::setTwipsGeometry(reserved, QRect(120, 2660, 3000, 285));
    DBG_RESERVE = readOnlyGrid(this, "DBG_RESERVE", QRect(120, 2960, 9300, 2600),
                               {{"Affaire", 12},
                                {"Quantité", 11, ui::CellType::Float, 3},
                                {"Client / OF", 20},
                                {"Besoin au", 12, ui::CellType::Date},
                                {"Dépot le", 12, ui::CellType::Date},
                                {"Affecté", 7, ui::CellType::CheckBox}});
    Cmd_Close_Situation = closeStrip(this, 5700, 9420);
    connect(Cmd_Close_Situation, &QPushButton::clicked, this, [this] { Cmd_Close_Situation_Click(); });
}

void FARTI0_SITU::onLoad() {
    if (!card_) return;
    // Not translated: the window shows its French texts as they stand.
    setCaption(ownCaption() + QStringLiteral(": Article ") +
               card_->control<QLineEdit>(QStringLiteral("CTX_TARTI_CODART"))->text());
    // Placed at half the card's offsets: a card at 3000, 2000 twips puts this window at 1500,
    // 1000.
    moveTwips(card_->leftTwips() / 2, card_->topTwips() / 2);
    Charge_Situation();
}

// The article code and the purchase coefficient come from the card's fields as displayed, the
// article type from its current record. Without a card or a current record the grids are left
// untouched.
void FARTI0_SITU::Charge_Situation() {
    if (!card_) return;
    db::Recordset* rs = card_->data()->recordset();
    if (!rs || !rs->hasCurrent()) return;
    ui::Hourglass hourglass;
    const QString code = card_->control<QLineEdit>(QStringLiteral("CTX_TARTI_CODART"))->text();
    const bool made = rs->value(QStringLiteral("TARTI_TYPE")).str() == QLatin1String("F");
    double coefficient = 0;
    try {
        coefficient = services::Val_Num(card_->control<QLineEdit>(QStringLiteral("CTX_TARTI_UNACH_COEF"))->text());
    } catch (const std::exception&) {
        // a coefficient that does not read counts 0
    }
    // Shared by both reads, so that a database error in either is reported in the same way.
    auto failed = [](const db::Error& e) { ui::MsgBox(accessFailureText(e), ui::vbOKOnly); };

    // Emptied before the read, so loading again does not add to the rows already there.
    DBG_ENCOURS->setMaxRows(0);
    for (const IncomingRow& r : lireEncours(code, made, coefficient, failed)) {
        const int row = appendRow(*DBG_ENCOURS);
        setCell(*DBG_ENCOURS, 1, row, r.order);
        DBG_ENCOURS->setValue(2, row, r.quantity);
        setCell(*DBG_ENCOURS, 3, row, r.supplierOrJob);
        setCell(*DBG_ENCOURS, 4, row, r.expectedOn);
    }
    DBG_RESERVE->setMaxRows(0);
    showReservations(*DBG_RESERVE, lireReservations(code, false, failed), false);
}

void FARTI0_SITU::Cmd_Close_Situation_Click() {
    // Copied before unload(), so that nothing of this window is used once it has been unloaded.
    article::FARTI0* card = card_;
    unload();
    if (card) article::FARTI0::Focus_Controle(card->control<QWidget>(QStringLiteral("FND1_DEB1")));
}

void CMD_Situ_Click(article::FARTI0& card) {
    card.Masquer_Panneaux();
    article::FARTI0::Focus_Controle(card.control<QWidget>(QStringLiteral("CTX_TARTI_CODART")));
    // The window comes from the form registry, so the card is set at each opening, and before
    // showModal, because onLoad does nothing without it.
    auto& situation = ui::form<FARTI0_SITU>();
    situation.setCard(&card);
    situation.showModal();
}

}  // namespace stockops
