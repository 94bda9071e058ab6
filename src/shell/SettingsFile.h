#pragma once
// The suite's shared settings file nolumurn.ini, one folder above the current
// directory: lines "KEY=value" or "KEY =value", keys in any case, read from
// the start up to the first empty line.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace shell {

// Settings of the welcome window, the date picker and two values kept unused.
extern bool Mire_Active;
extern QString Mire_Produit;                 // MIRERANK: picture of this program's welcome window
extern std::array<QString, 8> Mire_Autres;   // MIRESELD, MIRELAX, MIRERANK, MIREBERG, MIRECANE, MIREHELD, MIREGORV, MIRETALB
extern QString Dev_Cal;
extern QString Site_Poste;
extern short Calendrier_Param;               // 0: date fields open the date picker

// The file's path and its lines as read (trimmed, up to the first empty one);
// nullopt when there is no file.
QString settingsFilePath();
std::optional<QStringList> readSettingsLines();

// The value of a setting line for a key: the line starts with KEY= or KEY =
// (any case); the value is the rest, trimmed. nullopt for another line.
std::optional<QString> settingValue(const QString& line, const QString& key);

// Reads the settings above, once, at the start.
void Init_Params_Locaux();

void resetSettings();

}  // namespace shell
