#pragma once
// What the two traceability windows share: their three print buttons and
// Enter moving on to the next box.

#include <QRect>
#include <functional>

class QEvent;
class QWidget;

namespace lots {

// The buttons Cmd_Imprimer(0 to 2), "Aperçu", "Impression par défaut" and
// "Impression avec choix" (also their tags), side by side from `first`
// (twips), each `step` twips right of the one before; a click gives its index.
void addPrintButtons(QWidget* window, const QRect& first, int step, const std::function<void(int)>& print);

// For a text box's event filter: an Enter key press is swallowed and a Tab
// sent in its place; true when the event was such a press.
bool enterSendsTab(QEvent* event);

}  // namespace lots
