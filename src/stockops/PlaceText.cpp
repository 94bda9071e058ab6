/*
 * Formats a location for messages, putting the site in front only when it is not empty.
 */
#include "stockops/PlaceText.h"

namespace stockops {

QString placeText(const QString& site, const QString& allee, const QString& poste, int lot) {
    QString place = QStringLiteral("allée « %1 », poste « %2 », lot %3").arg(allee, poste).arg(lot);
    if (!site.isEmpty()) place = QStringLiteral("site « %1 », ").arg(site) + place;
    return place;
}

}  // namespace stockops
