#pragma once
// The article list at a date, built in the local work table TMP_INVENT: the
// rows chosen by the criteria (one per location row when stock is kept by
// lot, location or site, else one per article), their aisle and position
// written on 3 characters filled with ".", their last price when the
// installation values stock that way, then their quantities carried back to
// the inventory date and the stock filter applied.
//
// Typed values reach SQL only as bound parameters; the product database is
// attached to the local work database under its file name, bound too. Each
// step that writes the work tables is one transaction; a failure rolls it
// back, then shows its message, and nothing is to be printed.

#include "platform/db/Database.h"

#include <QDate>
#include <QString>

namespace movements {

// The criteria and options of the list, box texts as typed.
struct InventoryChoices {
    QString artiDeb, artiFin;
    QString siteCode;          // empty: no site chosen
    QString allee;
    bool stkNull = false, stkNonNull = false, stkNeg = false, stkPos = false;
    QString type, sousType, abc;
    QString fourn;
    QString user1, user2, user3;
    QString datDernInv;        // last inventory date, as typed
    QString datInvent;         // inventory date, as typed; blank: today
    int classement = 0;        // position in the sort list
    bool sansDetail = false;   // "Sans détail des localisations"
};

// What the build hands to the report: the criteria text and the sort
// expression, and the two conditions with their bound values.
struct InventoryList {
    QString conditionArticles, conditionEmplacements;
    db::Params paramsArticles, paramsEmplacements;
    QString texteCriteres;
    QString cleClassement;
};

// The two conditions, the criteria text and the sort expression of the
// choices. Throws std::runtime_error (its text in French) for a last
// inventory date that is no date.
InventoryList criteriaOf(const InventoryChoices& c);

// Fills TMP_INVENT and asks the user to confirm the number of rows. False:
// nothing is to be printed (refused, nothing selected, the user declined,
// or a failure, whose message was shown).
bool Prepare_Liste_Inventaire(const InventoryChoices& c, InventoryList& list);

// Carries the quantities of TMP_INVENT back to the date by undoing the
// movements dated after it, and deletes the rows the stock filter refuses.
// False after a failure, whose message was shown; the table is then as it
// was.
bool Traiter_Inven(const InventoryChoices& c, const QDate& date);

}  // namespace movements
