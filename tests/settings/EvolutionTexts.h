#pragma once
// The release notes as the window writes them, for the demo notes of the
// suite creator.

#include <QString>

namespace evolutiontest {

inline const QString kBand = QString(72, QLatin1Char('-'));

// One revision's header as the window writes it.
inline QString header(int revision, const char* date) {
    return kBand + "\r\n" + QStringLiteral("Révision %1\t(%2)").arg(revision).arg(QString::fromLatin1(date)) + "\r\n" +
           kBand + "\r\n";
}
inline QString note(const char* text) { return QString::fromUtf8(text) + "\r\n\r\n"; }

// The demo notes of NOLURANK (product 1), as the window shows them.
inline QString demoStockNotes() {
    return header(18, "02/03/2026") + note("Fiche article : la composition s'affiche en arbre.") +
           note("Mouvements : les sorties sur lots proposent le lot le plus ancien.") +
           note("Inventaire : les écarts sont valorisés au prix moyen pondéré.") + header(17, "14/11/2025") +
           note("Archivage des mouvements jusqu'à une date choisie.");
}

// The demo notes of the suite (product 99).
inline QString demoSuiteNotes() {
    return header(5, "20/02/2026") + note("Les programmes de la suite partagent le fichier nolumurn.ini.") +
           header(4, "01/09/2025") + note("Nouvelle mire d'accueil pour chaque programme.");
}

}  // namespace evolutiontest
