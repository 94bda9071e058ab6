/*
 * Holds the product context and the database handles that the start-up fills and other code
 * shares, and maps a product number to its folder, file name and handle.
 */
#include "shell/Globals.h"

namespace shell {

short Num_Appli = 0;
std::array<short, 5> Liste_Applis{};

QString Path_Stock, Nom_Base_Stock;
QString Path_Com, Nom_Base_Com;
QString Path_Prod, Nom_Base_Prod;
QString Path_Appli4, Nom_Base_Appli4;
QString Path_Achat, Nom_Base_Achat;
QString Path_Appli7, Nom_Base_Appli7;
db::Database DB_Stock, DB_Com, DB_Prod, DB_Appli4, DB_Achat, DB_Appli7;
db::Database DB_Local;
db::Database DB_Path;

QString Nom_Dossier_Donnees;
QString Path_Trad, Nom_Base_Trad;
QString Lien_Pere;

// Products 3 and 6 share one slot: slotOf(6) returns table[5], which points to the same variables
// as table[2]. The table is static, so the returned pointer stays valid.
const ProductSlot* slotOf(int product) {
    static const ProductSlot table[] = {
        {&Path_Stock, &Nom_Base_Stock, &DB_Stock},    {&Path_Com, &Nom_Base_Com, &DB_Com},
        {&Path_Prod, &Nom_Base_Prod, &DB_Prod},       {&Path_Appli4, &Nom_Base_Appli4, &DB_Appli4},
        {&Path_Achat, &Nom_Base_Achat, &DB_Achat},    {&Path_Prod, &Nom_Base_Prod, &DB_Prod},
        {&Path_Appli7, &Nom_Base_Appli7, &DB_Appli7},
    };
    if (product < 1 || product > 7) return nullptr;
    return &table[product - 1];
}

// The loop meets the slot shared by 3 and 6 twice, so clearing and closing must bear repetition.
void resetGlobals() {
    Num_Appli = 0;
    Liste_Applis = {};
    for (int p = 1; p <= 7; ++p) {
        const ProductSlot* s = slotOf(p);
        s->folder->clear();
        s->file->clear();
        s->handle->close();
        *s->handle = db::Database();
    }
    DB_Local.close();
    DB_Local = db::Database();
    DB_Path.close();
    DB_Path = db::Database();
    Nom_Dossier_Donnees.clear();
    Path_Trad.clear();
    Nom_Base_Trad.clear();
    Lien_Pere.clear();
}

}  // namespace shell
