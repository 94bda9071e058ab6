/*
 * Builds the exceptions thrown by the database layer, each carrying an error number and a French
 * message. Callers use Error::make, which takes the standard text for the number, works the
 * caller's detail into it, and hands both to the constructor. The number and the description are
 * kept apart from the combined what() text, so code can test the number without parsing a message.
 */
#include "Error.h"

namespace db {

// what() joins both parts in UTF-8, as in "3265 : Élément 'Clients' introuvable dans cette
// collection." The number is filled in first, so a percent marker inside the description is not
// replaced.
Error::Error(int number, const QString& description)
    : std::runtime_error(QStringLiteral("%1 : %2").arg(number).arg(description).toStdString()),
      number_(number),
      description_(description) {}

namespace {

// A text holds at most one marker, %1, and make() relies on its presence to decide where the
// detail goes. A new text may leave it out.
QString standardText(int number) {
    switch (number) {
    case err::InvalidCall: return QStringLiteral("Appel de procédure ou argument incorrect");
    case err::Overflow: return QStringLiteral("Dépassement de capacité");
    case err::TypeMismatch: return QStringLiteral("Type incompatible");
    case err::ObjectNotSet: return QStringLiteral("Variable objet ou variable de bloc With non définie");
    case err::InvalidUseOfNull: return QStringLiteral("Utilisation incorrecte de Null");
    case err::TableExists: return QStringLiteral("La table '%1' existe déjà.");
    case err::NoCurrentRecord: return QStringLiteral("Aucun enregistrement en cours.");
    case err::DuplicateKey:
        return QStringLiteral("Les modifications apportées à la table n'ont pas été effectuées "
                              "car elles créeraient des doublons dans l'index ou la clé principale.");
    case err::FileNotFound: return QStringLiteral("Fichier '%1' introuvable.");
    case err::ReadOnly:
        return QStringLiteral("Mise à jour impossible. Base de données ou objet en lecture seule.");
    case err::UpdateWithoutEdit:
        return QStringLiteral("Mise à jour ou annulation sans ajout ni modification en cours.");
    case err::NoTransaction:
        return QStringLiteral("Validation ou annulation sans qu'une transaction ait été commencée.");
    case err::DatabaseExists: return QStringLiteral("La base de données '%1' existe déjà.");
    case err::FileInUse: return QStringLiteral("Impossible d'utiliser '%1' ; fichier déjà utilisé.");
    case err::CannotOpenFile:
        return QStringLiteral("Impossible d'ouvrir le fichier '%1'. Il est ouvert en mode exclusif "
                              "par un autre utilisateur, ou vous n'avez pas les droits nécessaires.");
    case err::TooFewParameters: return QStringLiteral("Nom inconnu dans l'instruction : %1");
    case err::SyntaxError: return QStringLiteral("Erreur de syntaxe dans l'instruction : %1");
    case err::TableNotFound: return QStringLiteral("La table ou la requête '%1' est introuvable.");
    case err::FieldTooSmall:
        return QStringLiteral("Le champ '%1' est trop petit pour accepter la quantité de données "
                              "que vous voulez ajouter.");
    case err::RecordDeleted: return QStringLiteral("L'enregistrement a été supprimé.");
    case err::FieldDefinedTwice: return QStringLiteral("Le champ '%1' est défini plusieurs fois.");
    case err::ChangedByOther:
        return QStringLiteral("L'opération a été arrêtée car vous et un autre utilisateur "
                              "modifiez les mêmes données en même temps.");
    case err::NotSupported: return QStringLiteral("Opération non autorisée pour ce type d'objet.");
    case err::InTransaction: return QStringLiteral("Opération non autorisée dans une transaction : %1");
    case err::Locked:
        return QStringLiteral("Mise à jour impossible ; les données sont verrouillées par un autre "
                              "utilisateur.");
    case err::ItemNotFound: return QStringLiteral("Élément '%1' introuvable dans cette collection.");
    case err::IndexExists: return QStringLiteral("L'index '%1' existe déjà.");
    case err::FieldRequired: return QStringLiteral("Le champ '%1' ne peut pas contenir une valeur Null.");
    case err::NotADatabase: return QStringLiteral("Format de base de données '%1' non reconnu.");
    case err::ObjectClosed: return QStringLiteral("Objet incorrect ou qui n'est plus défini.");
    case err::InvalidArgument: return QStringLiteral("Argument incorrect : %1");
    // Numbers without a text of their own end here, so the detail is the only part of the message
    // that tells what happened.
    default: return QStringLiteral("Erreur du moteur de base de données : %1");
    }
}

}  // namespace

// Returns the error rather than throwing it, so the throw stays visible at the call.
Error Error::make(int number, const QString& detail) {
    QString text = standardText(number);
    // With a marker the detail replaces it, even when empty: InvalidArgument with "nom vide" gives
    // "Argument incorrect : nom vide", while FileNotFound without detail gives "Fichier ''
    // introuvable." Without a marker, a non-empty detail is added in parentheses and an empty one
    // leaves the text as it is.
    if (text.contains(QLatin1String("%1")))
        text = text.arg(detail);
    else if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return Error(number, text);
}

}  // namespace db
