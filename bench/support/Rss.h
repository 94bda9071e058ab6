#pragma once
// The memory the benchmark process holds now, to tell how much a run kept.

#include <QByteArray>
#include <QFile>

namespace benchsupport {

// Resident set size in kB, 0 when it cannot be read.
inline long rssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

}  // namespace benchsupport
