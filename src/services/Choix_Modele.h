#pragma once
// Choice of a report template by the name prefix of the report: the
// template files of a folder are the prefix alone (the standard variant)
// and the prefix followed by a variant, each ending in ".rpt".

#include <QString>
#include <QStringList>

namespace services {

// The template file to put into RPT_Fichier (without folder), or "" when
// there is none ("Aucun modèle d'impression trouvé" is shown) or the user
// cancels the choice. `folder` ends with a separator.
QString Choix_Modele(const QString& folder, const QString& prefix);

// The files of the folder whose names begin with the prefix and end with
// the extension pattern (".rpt", ".dot*"), without regard to case, in name order.
QStringList templateFiles(const QString& folder, const QString& prefix, const QString& extensionPattern);

}  // namespace services
