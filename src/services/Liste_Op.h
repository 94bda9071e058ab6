#pragma once
// The list-operation state: what a list operation hands over to the select,
// search and sort dialogs just before it opens one of them. The two object
// references are emptied when the dialog closes; the other members keep
// their last values between operations.
//
// The three parts of the data control's query come with the values bound to
// the ? placeholders of each part, so that a value typed by the user stays a
// bound parameter however many times the query is split and rebuilt.

#include "platform/db/Database.h"

#include <QPointer>
#include <QString>

namespace ui { class DataControl; class Grid; }

namespace services {

struct ListCell {
    qint32 Col = 0;
    qint32 Row = 0;
};

struct ListeOp {
    QPointer<ui::Grid> Liste_Grille;
    QPointer<ui::DataControl> Liste_Data;
    ListCell Liste_Cellule;  // active column and row when the operation was asked for
    QString Liste_Champ;         // data field of the active column
    QString Liste_Titre;         // header text of the active column
    qint16 Liste_TypeCellule = 0;
    QString Liste_SQL_Select;    // upper case
    QString Liste_SQL_Where;     // upper case; "" when the query has no condition
    QString Liste_SQL_OrderBy;   // upper case; "" when the query has no order
    db::Params Liste_Params_Select, Liste_Params_Where, Liste_Params_OrderBy;
};

extern ListeOp Liste_Op;

// Back to the start-up state; for test fixtures.
void resetListeOp();

}  // namespace services
