/*
 * Fills the shell's global settings from the lines of the suite's settings file.
 * Init_Params_Locaux puts each global back to its default, then tests every line against the known
 * keys, so a missing file or key leaves the default and a later usable value replaces an earlier
 * one. The globals are plain shared state: code that reads them has to run after that call.
 */
#include "shell/SettingsFile.h"

#include "platform/db/Error.h"
#include "platform/db/Value.h"
#include "platform/os/SettingsFile.h"
#include "platform/ui/MsgBox.h"
#include "shell/Failures.h"

namespace shell {

bool Mire_Active = true;
QString Mire_Produit;
std::array<QString, 8> Mire_Autres;
QString Dev_Cal;
QString Site_Poste;
short Calendrier_Param = 0;

namespace {

const char* const kPictureKeys[] = {"MIRESELD", "MIRELAX", "MIRERANK", "MIREBERG",
                                    "MIRECANE", "MIREHELD", "MIREGORV", "MIRETALB"};

// The text after the first "=", when there is one and it is not the last character.
std::optional<QString> afterEquals(const QString& line) {
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0 || eq == line.size() - 1) return std::nullopt;
    return line.mid(eq + 1);
}

}  // namespace

void resetSettings() {
    Mire_Active = true;
    Mire_Produit.clear();
    Mire_Autres = {};
    Dev_Cal.clear();
    Site_Poste.clear();
    Calendrier_Param = 0;
}

void Init_Params_Locaux() {
    resetSettings();
    try {
        const auto lines = os::readSettingsLines();
        if (!lines) return;
        for (QString line : *lines) {
            if (os::isSettingOf(line, QStringLiteral("MIRE")) && line.right(3).toUpper() == QLatin1String("OFF"))
                Mire_Active = false;
            for (int k = 0; k < 8; ++k) {
                const QString key = QString::fromLatin1(kPictureKeys[k]);
                if (!os::isSettingOf(line, key) || !line.endsWith(QLatin1Char('"'))) continue;
                // Takes what stands between the first quote and the closing one: MIRERANK="a.bmp"
                // has 16 characters and its first quote at 9, so 5 characters are taken from
                // position 10. A line whose only quote is its last character is skipped.
                const int quote = line.indexOf(QLatin1Char('"'));
                if (quote == line.size() - 1) continue;
                Mire_Autres[k] = line.mid(quote + 1, line.size() - quote - 2);
                if (key == QLatin1String("MIRERANK")) Mire_Produit = Mire_Autres[k];
            }
            if (os::isSettingOf(line, QStringLiteral("DEVCAL")))
                if (const auto v = afterEquals(line)) Dev_Cal = v->trimmed();
            // Blanks go only now, because the picture names and DEVCAL above may contain them;
            // from here on "SITE = 3" reads like "SITE=3".
            line.remove(QLatin1Char(' '));
            if (line.startsWith(QLatin1String("SITE="), Qt::CaseInsensitive))
                if (const auto v = afterEquals(line)) Site_Poste = *v;
            if (line.left(10).toUpper() == QLatin1String("CALENDRIER"))
                if (const auto v = afterEquals(line)) Calendrier_Param = db::Value(*v).toInt();
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Procedure Init_Params_Locaux : ") + errorDescription(e));
    }
}

}  // namespace shell
