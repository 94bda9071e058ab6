/*
 * Sets the hook through which a card receives its stock panels and its situation button. The hook
 * captures nothing and works on the card it is given, so one installation serves them all.
 */
#include "stockops/StockPanels.h"

#include "stockops/BufferRefillPanel.h"
#include "stockops/DetailedStockPanel.h"
#include "stockops/FARTI0_SITU.h"
#include "stockops/ManualMovementPanel.h"
#include "stockops/TransferPanel.h"

#include "article/FARTI0.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"

#include <QPushButton>

namespace stockops {

void installStockPanels() {
    article::FARTI0::buildStockPanels = [](article::FARTI0& card) {
        // The pointers are not kept here; each panel attaches itself to the card from its
        // constructor.
        new ManualMovementPanel(card);
        new BufferRefillPanel(card);
        new TransferPanel(card);
        new DetailedStockPanel(card);
        // The situation of the article, beside the detailed stock.
        auto* situation = new QPushButton(QStringLiteral("Situation"), card.onglets()->page(1));
        ui::setControlName(situation, QStringLiteral("CMD_Situ"));
        situation->setToolTip(QStringLiteral("Réservations et commandes en cours"));
        ui::setTwipsGeometry(situation, QRect(10180, 1680, 1600, 360));
        // The card is also the connection's context object, so Qt drops the connection when the
        // card is destroyed and the captured reference is not used afterwards.
        QObject::connect(situation, &QPushButton::clicked, &card, [&card] { CMD_Situ_Click(card); });
    };
}

}  // namespace stockops
