/*
 * Finds the report templates of a folder by name prefix and settles on one. No match gives a
 * message and an empty name, a single match is returned without asking, and several open the
 * FCHXRPT dialog, whose CTX_NOMRPT box holds the answer.
 */
#include "services/Choix_Modele.h"

#include "services/FCHXRPT.h"
#include "shell/Translation.h"

#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>

namespace services {

QStringList templateFiles(const QString& folder, const QString& prefix, const QString& extensionPattern) {
    QString path = folder;
    if (path.endsWith(QLatin1Char('\\'))) path.chop(1);  // written for another system: the separator at the end
    // The pattern is anchored at both ends and tested on what follows the prefix: for prefix "BL"
    // and ".rpt", "BL.rpt" and "BL_2.rpt" match, while "BL.rpt.bak" does not.
    const QRegularExpression rest = QRegularExpression::fromWildcard(QLatin1Char('*') + extensionPattern, Qt::CaseInsensitive);
    QStringList out;
    const QStringList names = QDir(path.isEmpty() ? QStringLiteral(".") : path)
                                  .entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names)
        if (name.startsWith(prefix, Qt::CaseInsensitive) && rest.match(name.mid(prefix.size())).hasMatch()) out << name;
    return out;
}

QString Choix_Modele(const QString& folder, const QString& prefix) {
    const QStringList files = templateFiles(folder, prefix, QStringLiteral(".rpt"));
    if (files.isEmpty()) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Aucun modèle d'impression trouvé")), ui::vbOKOnly);
        return QString();
    }
    if (files.size() == 1) return files.first();
    FCHXRPT dialog;
    dialog.load();
    dialog.control<QLineEdit>(QStringLiteral("CTX_PATH"))->setText(folder);
    dialog.control<QLineEdit>(QStringLiteral("CTX_PREFRPT"))->setText(prefix);
    dialog.showModal();
    const QString chosen = dialog.control<QLineEdit>(QStringLiteral("CTX_NOMRPT"))->text();
    dialog.unload();
    return chosen;
}

}  // namespace services
