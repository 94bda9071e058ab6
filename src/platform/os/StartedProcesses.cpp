#include "StartedProcesses.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <QElapsedTimer>

#include <csignal>
#include <sys/types.h>

namespace os {

namespace {

struct Entry {
    StartedProcess process;
    QByteArray startTime;  // the system's start time of the process: tells it from a later one with the same id
};

QList<Entry>& entries() {
    static QList<Entry> list;
    return list;
}

// The fields of /proc/<id>/stat after the command name: state first.
std::optional<QList<QByteArray>> statFields(qint64 id) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(id));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray line = f.readAll();
    const int close = line.lastIndexOf(')');  // the command name may hold blanks and parentheses
    if (close < 0) return std::nullopt;
    return line.mid(close + 2).split(' ');
}

// Start time (field 22 of the stat line, the 20th after the name), empty when gone.
QByteArray startTimeOf(qint64 id) {
    const auto fields = statFields(id);
    if (!fields || fields->size() < 20) return {};
    return fields->at(19);
}

bool running(const Entry& e) {
    const auto fields = statFields(e.process.id);
    if (!fields || fields->size() < 20) return false;
    if (fields->at(0) == "Z" || fields->at(0) == "X") return false;  // ended, not yet reaped
    return fields->at(19) == e.startTime;
}

void dropEnded() {
    entries().removeIf([](const Entry& e) { return !running(e); });
}

}  // namespace

std::optional<qint64> startProcess(const QString& program, const QStringList& arguments, const QString& title,
                                   const QString& workingFolder) {
    qint64 id = 0;
    if (!QProcess::startDetached(program, arguments, workingFolder, &id) || id <= 0) return std::nullopt;
    dropEnded();
    entries().append({{id, title}, startTimeOf(id)});
    return id;
}

QList<StartedProcess> runningProcesses() {
    dropEnded();
    QList<StartedProcess> out;
    for (const Entry& e : entries()) out.append(e.process);
    return out;
}

bool closeProcess(qint64 id, int waitMs) {
    dropEnded();
    const auto it = std::find_if(entries().begin(), entries().end(), [id](const Entry& e) { return e.process.id == id; });
    if (it == entries().end()) return false;
    const Entry entry = *it;
    ::kill(static_cast<pid_t>(id), SIGTERM);
    QElapsedTimer timer;
    timer.start();
    while (running(entry)) {
        if (timer.elapsed() >= waitMs) return false;
        QThread::msleep(10);
    }
    dropEnded();
    return true;
}

void forgetProcesses() { entries().clear(); }

}  // namespace os
