#pragma once
// The settings this program reads from the suite's shared settings file
// nolumurn.ini (read through platform/os/SettingsFile.h).

#include <QString>
#include <array>

namespace shell {

// Settings of the welcome window, the date picker and two values kept unused.
extern bool Mire_Active;
extern QString Mire_Produit;                 // MIRERANK: picture of this program's welcome window
extern std::array<QString, 8> Mire_Autres;   // MIRESELD, MIRELAX, MIRERANK, MIREBERG, MIRECANE, MIREHELD, MIREGORV, MIRETALB
extern QString Dev_Cal;
extern QString Site_Poste;
extern short Calendrier_Param;               // 0: date fields open the date picker

// Reads the settings above, once, at the start.
void Init_Params_Locaux();

void resetSettings();

}  // namespace shell
