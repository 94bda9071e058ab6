#pragma once
// The list operations of the list windows: select, search and sort through
// the three dialogs FSELECT, FCHERCHE and FCLASSE, print the grid, export it
// to a spreadsheet file, and the quick operations of the four-button bars.
//
// The C++ name of the operation of the list bars is written without accent:
// Operation_liste, Operation_liste_Pos.

#include <QtGlobal>

namespace ui { class DataControl; class Grid; }

namespace services {

// The operations of the five-button list bar, by button index.
enum ListOperation : qint16 {
    OpSelect = 0,
    OpSearch = 1,
    OpSort = 2,
    OpPrint = 3,
    OpExport = 4,
};

// Runs one operation on the list shown by the grid and read through the data
// control (data may be null for the export only). False only when the user
// declines the export; true in every other case, a failure included (shown
// as "Opération_liste: " and its description).
bool Operation_liste(qint16 op, ui::Grid& grid, ui::DataControl* data);

// Select, search or sort (op 0 to 2) asked by a right click: the search
// dialog opens at left, top (twips) with "Début de champ" chosen. Always true.
bool Operation_liste_Pos(qint16 op, ui::Grid& grid, ui::DataControl* data, qint32 left, qint32 top);

// The quick operations on the grid's active column: 0 selection, 1 search,
// 2 sort, 3 back to the query the list had before the first of them.
void Recherche_Rapide(ui::DataControl& data, ui::Grid& grid, qint16 mode);

}  // namespace services
