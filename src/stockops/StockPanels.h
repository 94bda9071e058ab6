#pragma once
// The stock panels of the article card, built on every card the program makes.
namespace stockops {

// Has every article card built with its stock panels and its situation
// button from now on.
void installStockPanels();

}  // namespace stockops
