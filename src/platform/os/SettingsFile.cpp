/*
 * Works out where the settings file lies from the current directory and reads it again on every
 * call, with nothing kept in between. A lookup by key passes every line through settingValue and
 * keeps the latest match.
 */
#include "platform/os/SettingsFile.h"

#include "platform/db/Error.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace os {

namespace {

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'); }

}  // namespace

QString parentFolder(const QString& path) {
    // The separator stays, so a file name can be appended directly: "/opt/suite/bin" gives
    // "/opt/suite/".
    for (int i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path.at(i))) return path.left(i + 1);
    return QString();
}

QString settingsFolder() { return parentFolder(QDir::currentPath()); }

QString settingsFilePath() { return settingsFolder() + QStringLiteral("nolumurn.ini"); }

std::optional<QStringList> readSettingsLines() {
    QFile file(settingsFilePath());
    if (!file.exists()) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) throw db::Error::make(db::err::CannotOpenFile, file.fileName());
    QTextStream in(&file);
    QStringList lines;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Trimming comes first, so a line of blanks alone ends the settings too.
        if (line.isEmpty()) break;
        lines << line;
    }
    return lines;
}

bool isSettingOf(const QString& line, const QString& key) {
    // The "=" belongs to the prefix, so key DB does not match "DBNAME=x"; nor does "DB  =x", with
    // two blanks.
    return line.startsWith(key + QLatin1Char('='), Qt::CaseInsensitive) ||
           line.startsWith(key + QStringLiteral(" ="), Qt::CaseInsensitive);
}

std::optional<QString> settingValue(const QString& line, const QString& key) {
    if (!isSettingOf(line, key)) return std::nullopt;
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

std::optional<QString> readSetting(const QString& key) {
    const auto lines = readSettingsLines();
    if (!lines) return std::nullopt;
    std::optional<QString> value;
    // No early exit: a later line overrides an earlier one, even with an empty value.
    for (const QString& line : *lines)
        if (auto v = settingValue(line, key)) value = v;
    return value;
}

}  // namespace os
