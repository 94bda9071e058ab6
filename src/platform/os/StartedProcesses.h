#pragma once
// The programs this program started and that may show windows of their own
// (the suite's document-link program): each is kept with the title its
// window carries, so that such windows can be found and closed by title.
// Only programs started here are known; windows of any other program are
// never looked at.
//
// A program is started with an argument list, never through a shell, and is
// not waited for; it outlives this program unless it is closed.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace os {

struct StartedProcess {
    qint64 id = 0;  // the system's process id
    QString title;  // the title of its window
};

// Starts the program with its arguments in `workingFolder` (the current
// directory when empty) and keeps it under `title`. nullopt when it could
// not be started.
std::optional<qint64> startProcess(const QString& program, const QStringList& arguments, const QString& title,
                                   const QString& workingFolder = QString());

// The started programs still running, oldest first.
QList<StartedProcess> runningProcesses();

// Asks a started program to close (the close request of the system) and
// waits until it has ended, at most `waitMs` milliseconds. True when it has
// ended; a program that is not one of ours is left alone (false).
bool closeProcess(qint64 id, int waitMs = 5000);

// Forgets every started program without touching it; for test fixtures.
void forgetProcesses();

}  // namespace os
