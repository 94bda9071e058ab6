#pragma once
// The general parameters: the one row of TPARA copied into the program-wide
// block ParamG at start, which every subsystem reads instead of the table,
// and the two economic values of the replenishment worksheets.

#include <QString>

namespace shell {

struct ParamGBlock {
    QString Par_TYPDEF;
    bool Par_STNEG = false;
    short Par_NBRDEC = 3;
    short Par_NBRDEC_MONTANT = 2;
    QString Par_LABART1, Par_LABART2, Par_LABART3, Par_LABART4, Par_LABART5, Par_LABART6, Par_LABART7, Par_LABART8;
    QString Par_LABIMP1, Par_LABIMP2;
    QString Par_LIBIMPINV1, Par_LIBIMPINV2;
    bool Par_GestLots = false;
    QString Par_TYPVALO;
    bool Par_VALOCDE = false;
    bool Par_EenDEPREC = false;
    QString Par_PATH_IMAGE;
    QString Par_TitreSoc;
    bool Par_MultiEmpl = false;
    bool Par_MultiSite = false;

    // Par_LABART1 .. Par_LABART8 by number.
    QString& labart(int i);
};

extern ParamGBlock ParamG;
extern double Cout_Passation;   // cost of placing one purchase order
extern double Taux_Possession;  // yearly holding rate of stock, a fraction

// Reads the ordering cost (TPASS) and the holding rate (TTPEN); an empty
// table gets its row.
void Init_VarCoutPoss();

// Checks the database's version (ends the program when it differs), creates
// the TPARA row when there is none, and fills ParamG.
void Init_ParamG();

void resetParameters();

}  // namespace shell
