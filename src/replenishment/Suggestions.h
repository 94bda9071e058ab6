#pragma once
// The reorder suggestions: the bought articles whose stock has fallen under a
// trigger threshold, with the quantity that brings them back to a target
// level (a component's need raised into its kit's row), less what is on
// order or requested when asked. Calcul_Suggestions refills the local work
// table TMP_REAPP0 and the list RREAPLST that the report and the transfer
// read, both in one transaction of the local work database; a computation
// that stops leaves TMP_REAPP0 empty and RREAPLST as it was.

#include "platform/db/Database.h"

#include <QString>
#include <array>

namespace replenishment {

// What the suggestions window holds when a computation starts.
struct SuggestionChoices {
    QString initOper, fourn, artiDeb, artiFin;
    std::array<QString, 3> user;         // free fields 1 to 3; empty: no criterion
    std::array<QString, 3> userCaption;  // their captions, ending with ":"
    int seuil = -1;   // trigger threshold 0 to 3; -1: none selected
    int result = -1;  // target level 0 to 2; -1: none selected
    bool pecCdes = false, pecDa = false;
};

// The selection the criteria make: conditions on TARTI with their bound
// values, and the same as readable text.
struct SuggestionSelection {
    QString critere;  // joined by " AND ", never empty
    db::Params params;
    QString libelle;
};
SuggestionSelection Critere_Selection(const SuggestionChoices& choices);

// The list RREAPLST of the local work database.
db::TableDef rreaplstTable();

// Computes the list, telling the user why when it stops (false). `libelle`
// receives the readable selection.
bool Calcul_Suggestions(const SuggestionChoices& choices, QString& libelle);

}  // namespace replenishment
