/*
 * Searches window titles for a text, first among the program's own Qt windows and then among the
 * processes it started, to close the matches or return the first one. It also picks the help file
 * and forwards keystrokes. Init_Aide must run before helpFile and Aide_Contexte give a useful
 * answer, since both read what it stored.
 */
#include "shell/M_WINDOWS.h"

#include "platform/os/StartedProcesses.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeySender.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSysInfo>
#include <QWidget>

namespace shell {

bool Aide_CHM = false;

namespace {

QString Titre_A_Fermer;
QString helpFilePath;

// Windows of their own: not the drop-down menus and tool tips.
bool isTopLevelWindow(const QWidget* w) {
    if (!w->isWindow()) return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

// Our own top-level windows, from the front of the stacking order: the active
// one first, then the others in the order Qt keeps them.
QList<QWidget*> ownTopLevelWindows() {
    QList<QWidget*> out;
    // The active window goes first so that a search meets it before the others; the contains test
    // below keeps it from being listed twice.
    if (QWidget* active = QApplication::activeWindow(); active && isTopLevelWindow(active)) out.append(active);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (isTopLevelWindow(w) && !out.contains(w)) out.append(w);
    return out;
}

// One window of the enumeration: asked to close when its title holds the text.
void Enum_Fermeture(QWidget* window) {
    if (window->windowTitle().left(255).contains(Titre_A_Fermer, Qt::CaseSensitive)) window->close();
}

}  // namespace

void resetWindowsModule() {
    Aide_CHM = false;
    helpFilePath.clear();
    Titre_A_Fermer.clear();
}

void Fermer_Fenetres(const QString& text) {
    if (text.isEmpty()) return;
    Titre_A_Fermer = text;
    // Closing one window can delete others in the list. The guarded pointers turn null then, and
    // the loop skips them instead of using a dead address.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : ownTopLevelWindows()) windows.append(w);
    for (const QPointer<QWidget>& w : windows)
        if (w) Enum_Fermeture(w);
    for (const os::StartedProcess& p : os::runningProcesses())
        if (p.title.left(255).contains(Titre_A_Fermer, Qt::CaseSensitive)) os::closeProcess(p.id);
}

WindowHandle Chercher_Fenetre(const QString& text) {
    if (text.isEmpty()) return 0;
    try {
        for (QWidget* w : ownTopLevelWindows()) {
            const QString title = w->windowTitle().left(254);
            if (title.isEmpty() || !w->isVisible()) continue;
            // The handle is a widget's address here but a process id for a started program, and
            // its value does not tell which. Compare it with 0; do not convert it back without
            // knowing the source.
            if (title.contains(text, Qt::CaseInsensitive)) return reinterpret_cast<WindowHandle>(w);
        }
        for (const os::StartedProcess& p : os::runningProcesses()) {
            const QString title = p.title.left(254);
            if (!title.isEmpty() && title.contains(text, Qt::CaseInsensitive)) return static_cast<WindowHandle>(p.id);
        }
    } catch (...) {
    }
    return 0;
}

QString Version_OS() {
    const QStringList parts = QSysInfo::kernelVersion().split(QLatin1Char('.'));
    // Keeps the leading digits of one part and gives 0 when there are none or the part is absent:
    // "6.8.0-generic" becomes "6.8", and "5" becomes "5.0".
    auto number = [&](int i) {
        QString digits;
        if (i < parts.size())
            for (QChar c : parts[i]) {
                if (!c.isDigit()) break;
                digits += c;
            }
        return digits.isEmpty() ? QStringLiteral("0") : QString::number(digits.toInt());
    };
    return number(0) + QLatin1Char('.') + number(1);
}

void Init_Aide(const QString& name) {
    try {
        helpFilePath = name + QStringLiteral(".hlp");
        const QString folder = QCoreApplication::applicationDirPath();
        if (QFileInfo::exists(folder + QLatin1Char('/') + name + QStringLiteral(".chm"))) {
            // The test is on the first character of the version text, so "6.1" selects the .chm
            // and "10.0" the .hlp in the same folder. When no .chm exists, the name set above
            // stays, without a folder.
            Aide_CHM = Version_OS().startsWith(QLatin1Char('6'));
            helpFilePath = folder + QLatin1Char('/') + name + (Aide_CHM ? QStringLiteral(".chm") : QStringLiteral(".hlp"));
        }
    } catch (...) {
    }
}

QString helpFile() { return helpFilePath; }

void Aide_Contexte(ui::Form& window) {
    if (Aide_CHM) window.setProperty("HelpContextID", 0);
}

void Envoi_Touches(const QString& keys, bool /*wait*/) {
    try {
        ui::sendKeys(keys);
    } catch (...) {
        // keys that cannot be read or sent are dropped: the caller goes on
    }
}

}  // namespace shell
