/*
 * Gives both trace windows the same three print buttons and the same Enter key handling.
 */
#include "lots/TraceWindow.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Placement.h"
#include "shell/M_WINDOWS.h"

#include <QKeyEvent>
#include <QPushButton>

namespace lots {

// Each button passes its index, 0 to 2, to print as the output mode, so the order of the tags
// matters.
void addPrintButtons(QWidget* window, const QRect& first, int step, const std::function<void(int)>& print) {
    const char* const tags[] = {"Aperçu", "Impression par défaut", "Impression avec choix"};
    for (int i = 0; i < 3; ++i) {
        auto* b = ui::placed(new QPushButton(QString::fromUtf8(tags[i]), window), "Cmd_Imprimer",
                             first.translated(i * step, 0), i);
        ui::setTag(b, QString::fromUtf8(tags[i]));
        QObject::connect(b, &QPushButton::clicked, window, [print, i] { print(i); });
    }
}

bool enterSendsTab(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Returning true afterwards consumes the key, so the text box itself never receives Enter.
    shell::Envoi_Touches(QStringLiteral("{TAB}"));
    return true;
}

}  // namespace lots
