#include "platform/os/OpenWith.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace os {

namespace {

std::function<bool(const QString&)>& opener() {
    static std::function<bool(const QString&)> f;
    return f;
}

// The desktop's own opener, given the file as one argument, never through a shell.
bool desktopOpen(const QString& path) {
    return QProcess::startDetached(QStringLiteral("xdg-open"), {QFileInfo(path).absoluteFilePath()});
}

}  // namespace

bool openWithAssociatedProgram(const QString& path) {
    if (opener()) return opener()(path);
    return desktopOpen(path);
}

void setAssociatedProgramOpener(std::function<bool(const QString&)> f) { opener() = std::move(f); }

}  // namespace os
