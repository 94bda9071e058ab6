/*
 * Flattens the main window's controls into a list of menu entries and derives from an entry's code
 * how far its line is indented.
 */
#include "access/MenuTree.h"

#include "access/ControlKinds.h"
#include "platform/ui/Form.h"

#include <QAction>
#include <QMenu>

#include <optional>

namespace accessctl {

namespace {

// The caption of a menu item; nullopt for a separator line.
std::optional<QString> captionOf(QObject* item) {
    if (auto* action = qobject_cast<QAction*>(item)) {
        if (action->isSeparator()) return std::nullopt;
        return action->text();
    }
    if (auto* menu = qobject_cast<QMenu*>(item)) return menu->title();
    return std::nullopt;
}

}  // namespace

QList<MenuEntry> menuEntries(const ui::Form& main) {
    QList<MenuEntry> out;
    for (const ui::ControlInfo& c : main.controls()) {
        if (!c.name.startsWith(QLatin1String("M_"), Qt::CaseInsensitive)) continue;
        if (controlKind(c.object) != ControlKind::MenuItem) continue;
        const std::optional<QString> caption = captionOf(c.object);
        if (!caption || *caption == QLatin1String("-")) continue;
        // Names compare without case, so M_Arti after M_ARTI is dropped and the first one's
        // caption and code stand.
        if (findEntry(out, c.name)) continue;
        out.append({c.name, *caption, c.index});
    }
    return out;
}

const MenuEntry* findEntry(const QList<MenuEntry>& entries, const QString& name) {
    for (const MenuEntry& e : entries)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

int menuLevel(int code) {
    // Tested first, because -1 passes none of the modulo tests and would end at 3. The widest
    // multiple then wins: 2000 gives 0, 2300 gives 1, 2340 gives 2, 2345 gives 3.
    if (code < 0) return 1;
    if (code % 1000 == 0) return 0;
    if (code % 100 == 0) return 1;
    if (code % 10 == 0) return 2;
    return 3;
}

QString treeLine(const QString& caption, int level) {
    QString text = caption.trimmed();
    const int amp = text.indexOf(QLatin1Char('&'));
    if (amp >= 0) text.remove(amp, 1);
    // The cut comes after the indent, so blanks count: at level 2, 8 blanks leave room for 52
    // characters of caption.
    return (QString(4 * level, QLatin1Char(' ')) + text).left(60);
}

}  // namespace accessctl
