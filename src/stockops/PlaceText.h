#pragma once
// How a message names a location row: "site « S », allée « A », poste « P »,
// lot N", the site left out when the row has none.
#include <QString>

namespace stockops {

QString placeText(const QString& site, const QString& allee, const QString& poste, int lot);

}  // namespace stockops
