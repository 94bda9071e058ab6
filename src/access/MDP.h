#pragma once
// The access-control module: who is working (the profile chosen at login),
// the four-letter password code, the login gate run at start-up, and the
// rights a profile has on the windows that carry them.
//
// Access levels, for menu items and controls alike:
//   0 invisible, 1 read-only ("lecture seule"), 2 read and write ("lecture/écriture").

#include "platform/db/Database.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace ui { class Form; }

namespace accessctl {

inline constexpr std::int16_t kAccesInvisible = 0;
inline constexpr std::int16_t kAccesLecture = 1;
inline constexpr std::int16_t kAccesComplet = 2;

// The profile of this run: empty until the login ran, "*" when no profile
// is defined (every right granted), else the name given at login, in capitals.
extern QString Profil_Courant;
// Result of the login: true once it succeeded or when no profile is defined.
extern bool Login_OK;

// The code of a four-letter password: a positive 32-bit number for exactly
// four capital letters A to Z, -1 for any other text.
std::int32_t Code_MDP(const QString& text);
// The four letters of a code that Code_MDP gave; "" for any other number.
QString Decode_MDP(std::int32_t code);

// The login gate of the start-up: true when the program may go on (login
// accepted, or no profile defined). Shows the login dialog when profiles
// exist. Database failures reach the caller.
bool Controle_MDP(db::Database& base);

// Applies the profile's rights to a window that is loading: hides or locks
// its protected controls and tells whether the window opens with full access
// (2) or read-only (1). A read-only window is made so (ui::Form::makeReadOnly:
// " (Lecture seule)" once in its caption, no write to shared data); a window
// its opener made read-only already gets no second mark. `menuItem` is the name of the window's item in the
// main menu; without `profile` the current profile is used. Call it once per
// load, after the window has translated itself.
std::int16_t Droits_Champs(db::Database& base, ui::Form& window, const QString& menuItem,
                           const std::optional<QString>& profile = std::nullopt);

// Back to the state before the login; for test fixtures.
void resetAccess();

}  // namespace accessctl
