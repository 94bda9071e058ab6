#pragma once
// The report request block: filled by the window that asks for a report,
// read by the report viewer F_RPT, which clears it when it closes. One
// request at a time: the viewer is modal.
//
// Entries are numbered as the windows number them: RPT_Loc[1] to [6],
// RPT_Formule_Val[1] to [60]; entry 0 is not used. An empty text means the
// member is not given.

#include <QString>
#include <array>

namespace services {

struct RptParams {
    QString RPT_Fichier;                      // template file, without folder
    std::array<QString, 7> RPT_Loc;           // database file of a table of the report
    std::array<QString, 7> RPT_Table;         // table that the location of the same entry is for; empty: by position
    QString RPT_Selection;                    // record selection in place of the template's
    std::array<QString, 7> RPT_Tri;           // database fields to sort on
    std::array<QString, 61> RPT_Formule_Val;  // new text of a formula field
    short RPT_Mode = 0;                       // 0 preview, 1 print, 2 print after the printer choice
    std::array<QString, 61> RPT_Formule_Nom;  // formula field that the text of the same entry is for ("{@TITRE}"); empty: by position

    // What the viewer does as it closes: every member cleared but the mode,
    // which every request sets.
    void clearRequest();
};

extern RptParams RPT_Params;

// Back to the start-up state, the mode included; for test fixtures.
void resetRptParams();

}  // namespace services
