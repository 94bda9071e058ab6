#pragma once
// The product context and the open databases, program-wide: this program's
// product number, the products whose databases it uses, and for each product
// the folder, file name and handle of its database.

#include "platform/db/Database.h"

#include <QString>
#include <array>

namespace shell {

// Version of the program: 9.5, revision 18.
inline constexpr int kVersionMajor = 9;
inline constexpr int kVersionMinor = 5;
inline constexpr int kRevision = 18;

// How long a statement waits for another workstation's lock before it
// fails (3260): long enough for the commits of several workstations posting
// at once, each of which holds the shared files only for its own commit.
inline constexpr int kBusyWaitMs = 15000;

extern short Num_Appli;                      // 1: this program
extern std::array<short, 5> Liste_Applis;    // 1, 2, 3, 5, then 0 ending the list

// Product slots: folder (ending with the separator; empty: product absent),
// file name and open handle of each product's database.
extern QString Path_Stock, Nom_Base_Stock;   // 1: the product database
extern QString Path_Com, Nom_Base_Com;       // 2: sales
extern QString Path_Prod, Nom_Base_Prod;     // 3 and 6: production planning
extern QString Path_Appli4, Nom_Base_Appli4; // 4
extern QString Path_Achat, Nom_Base_Achat;   // 5: purchasing
extern QString Path_Appli7, Nom_Base_Appli7; // 7
extern db::Database DB_Stock, DB_Com, DB_Prod, DB_Appli4, DB_Achat, DB_Appli7;
extern db::Database DB_Local;                // BDLOC.MDB in the current directory
extern db::Database DB_Path;                 // DBPATH.MDB, open only while the paths are read

extern QString Nom_Dossier_Donnees;          // last folder of the product database's folder
extern QString Path_Trad, Nom_Base_Trad;     // translation database
// The manufactured article whose bill of materials the link window FLIEN
// opens on; set by the article card, emptied by FLIEN once taken.
extern QString Lien_Pere;

struct ProductSlot {
    QString* folder;
    QString* file;
    db::Database* handle;
};
// The slot of a product number; nullptr for a number without one.
const ProductSlot* slotOf(int product);

// Back to the state before start-up (closes the handles); for test fixtures.
void resetGlobals();

}  // namespace shell
