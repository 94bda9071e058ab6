/*
 * Takes the built-in default, lets a settings line replace it, and holds the result to the rule of
 * Code_MDP.
 */
#include "access/InitialPassword.h"

#include "access/MDP.h"
#include "platform/os/SettingsFile.h"

#include <stdexcept>

namespace accessctl {

QString initialPassword() {
    QString word = QString::fromLatin1(kDefaultInitialPassword);
    std::optional<QStringList> lines;
    try {
        lines = os::readSettingsLines();
    } catch (const std::exception&) {
        throw std::runtime_error("le fichier nolumurn.ini ne peut pas être lu");
    }
    if (lines)
        for (const QString& line : *lines)
            if (const auto value = os::settingValue(line, QString::fromLatin1(kInitialPasswordKey))) word = *value;
    // Capitals come before the check because Code_MDP refuses lower case: abcd becomes ABCD and
    // passes, while abc is refused.
    word = word.toUpper();
    if (Code_MDP(word) == -1)
        throw std::runtime_error("le mot de passe initial (MDPINIT de nolumurn.ini) doit être fait de 4 lettres");
    return word;
}

}  // namespace accessctl
