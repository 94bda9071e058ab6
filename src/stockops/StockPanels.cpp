#include "stockops/StockPanels.h"

#include "stockops/BufferRefillPanel.h"
#include "stockops/ManualMovementPanel.h"

#include "article/FARTI0.h"

namespace stockops {

void installStockPanels() {
    article::FARTI0::buildStockPanels = [](article::FARTI0& card) {
        new ManualMovementPanel(card);
        new BufferRefillPanel(card);
    };
}

}  // namespace stockops
