#pragma once
// The text of a printed report's PDF file, as pdftotext lays it out.

#include <QFile>
#include <QProcess>
#include <QString>

namespace testsupport {

inline QString pdfText(const QString& path) {
    if (!QFile::exists(path)) return QStringLiteral("(no file)");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("(pdftotext failed)");
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace testsupport
