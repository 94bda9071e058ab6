/*
 * Converts four-letter passwords to numbers and back, and decides at start-up whether the program
 * may go on. The gate reports through two globals, the current profile and the login flag: it
 * fills them itself when TZPR is empty, and otherwise runs the login dialog modally and returns
 * the flag as it then stands.
 */
#include "access/MDP.h"

#include "access/F_MDP.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MsgBox.h"
#include "shell/Translation.h"

#include <array>

namespace accessctl {

QString Profil_Courant;
bool Login_OK = false;

namespace {

// Which power of 27 each letter position takes, and the offset added to the
// sum. Every database written by this program depends on this choice.
constexpr std::array<std::int32_t, 4> kWeights = {27 * 27, 1, 27 * 27 * 27, 27};
constexpr std::int32_t kOffset = 1000;

}  // namespace

// A base-27 sum whose digits run from 1 to 26. ABCD gives 1*729 + 2*1 + 3*19683 + 4*27 = 59888,
// plus 1000 = 60888.
std::int32_t Code_MDP(const QString& text) {
    if (text.size() != 4) return -1;
    std::int32_t code = kOffset;
    for (int i = 0; i < 4; ++i) {
        const int value = text.at(i).unicode() - 64;
        if (value < 1 || value > 26) return -1;
        code += value * kWeights[i];
    }
    return code;
}

QString Decode_MDP(std::int32_t code) {
    std::int32_t rest = code - kOffset;
    if (rest <= 0) return {};
    // Digits from the highest power down, each put back at its position.
    QString word(4, QLatin1Char(' '));
    // The powers must fall for the remainders to work: 59888 yields digits 3, 1, 4, 2, which
    // kWeights places at positions 2, 0, 3, 1, giving ABCD.
    for (std::int32_t weight : {27 * 27 * 27, 27 * 27, 27, 1}) {
        const int digit = rest / weight;
        rest %= weight;
        if (digit < 1 || digit > 26) return {};
        int position = 0;
        while (kWeights[position] != weight) ++position;
        word[position] = QChar(64 + digit);
    }
    return word;
}

bool Controle_MDP(db::Database& base) {
    Login_OK = false;
    if (!base.isOpen()) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Controle du mot de passe impossible : Base de données inaccessible")),
                   ui::vbOKOnly);
        return false;
    }
    if (Profil_Courant.isEmpty()) {
        bool hasProfiles = false;
        {
            auto tzpr = base.openRecordset(QStringLiteral("TZPR"), db::RecordsetType::Dynaset);
            hasProfiles = !tzpr->eof();
        }
        if (hasProfiles) {
            F_MDP dialog(base);
            dialog.showModal();
        } else {
            Profil_Courant = QStringLiteral("*");
            Login_OK = true;
        }
    }
    return Login_OK;
}

void resetAccess() {
    Profil_Courant.clear();
    Login_OK = false;
}

}  // namespace accessctl
