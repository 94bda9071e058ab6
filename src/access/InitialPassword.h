#pragma once
// The password a new profile starts with. It is an installation setting,
// kept in the suite's shared settings file nolumurn.ini under the key
// MDPINIT (MDPINIT=QUOR), so that the administrator chooses it without any
// password being built into the program; without the key it is QUOR.

#include <QString>

namespace accessctl {

inline constexpr const char* kInitialPasswordKey = "MDPINIT";
inline constexpr const char* kDefaultInitialPassword = "QUOR";

// The initial password in capitals, read from the settings file at each
// call (the last MDPINIT line counts). Throws std::runtime_error, with a
// French description, when the file cannot be read or its value is not four
// letters: no profile is then created with a password nobody chose.
QString initialPassword();

}  // namespace accessctl
