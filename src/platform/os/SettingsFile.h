#pragma once
// The suite's shared settings file nolumurn.ini, one folder above the current
// directory, read by every program of the suite: lines "KEY=value" or
// "KEY =value", keys in any case, read from the start up to the first empty
// line.

#include <QString>
#include <QStringList>
#include <optional>

namespace os {

// The beginning of a path up to and including its last separator ("/", "\" or
// ":"); "" when it holds none.
QString parentFolder(const QString& path);

// The folder of the settings file (the current directory's parent, ending
// with its separator) and the file's path.
QString settingsFolder();
QString settingsFilePath();

// The file's lines as read (trimmed, up to the first empty one); nullopt when
// there is no file. Throws db::Error when the file is there but unreadable.
std::optional<QStringList> readSettingsLines();

// Whether a line is a setting line of that key: it starts with KEY= or KEY =
// (any case).
bool isSettingOf(const QString& line, const QString& key);

// The value of a setting line for a key: the rest of the line after its
// "=", trimmed. nullopt for another line.
std::optional<QString> settingValue(const QString& line, const QString& key);

// The value of the last line of that key in the file; nullopt when the file
// or the key is missing. Throws db::Error when the file cannot be read.
std::optional<QString> readSetting(const QString& key);

}  // namespace os
