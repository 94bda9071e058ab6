#include "shell/SettingsFile.h"

#include "platform/db/Error.h"
#include "platform/db/Value.h"
#include "shell/Failures.h"
#include "shell/INIPATH.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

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

bool startsWithKey(const QString& line, const QString& key) {
    return line.startsWith(key + QLatin1Char('='), Qt::CaseInsensitive) ||
           line.startsWith(key + QStringLiteral(" ="), Qt::CaseInsensitive);
}

// The text after the first "=", when there is one and it is not the last character.
std::optional<QString> afterEquals(const QString& line) {
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0 || eq == line.size() - 1) return std::nullopt;
    return line.mid(eq + 1);
}

}  // namespace

QString settingsFilePath() { return Repert_Pere(QDir::currentPath()) + QStringLiteral("nolumurn.ini"); }

std::optional<QStringList> readSettingsLines() {
    QFile file(settingsFilePath());
    if (!file.exists()) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) throw db::Error::make(db::err::CannotOpenFile, file.fileName());
    QTextStream in(&file);
    QStringList lines;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty()) break;
        lines << line;
    }
    return lines;
}

std::optional<QString> settingValue(const QString& line, const QString& key) {
    if (!startsWithKey(line, key)) return std::nullopt;
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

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
        const auto lines = readSettingsLines();
        if (!lines) return;
        for (QString line : *lines) {
            if (startsWithKey(line, QStringLiteral("MIRE")) && line.right(3).toUpper() == QLatin1String("OFF"))
                Mire_Active = false;
            for (int k = 0; k < 8; ++k) {
                const QString key = QString::fromLatin1(kPictureKeys[k]);
                if (!startsWithKey(line, key) || !line.endsWith(QLatin1Char('"'))) continue;
                const int quote = line.indexOf(QLatin1Char('"'));
                if (quote == line.size() - 1) continue;
                Mire_Autres[k] = line.mid(quote + 1, line.size() - quote - 2);
                if (key == QLatin1String("MIRERANK")) Mire_Produit = Mire_Autres[k];
            }
            if (startsWithKey(line, QStringLiteral("DEVCAL")))
                if (const auto v = afterEquals(line)) Dev_Cal = v->trimmed();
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
