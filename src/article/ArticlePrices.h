#pragma once
// The prices of an article that follow from its weighted average cost: the
// cost price by the overhead percentage, each sales price by its margin over
// the cost price, and the VAT of a price; every result rounded half up to two
// decimals.

#include "platform/db/Database.h"

#include <QString>
#include <optional>

namespace article {

// PMP × (1 + overhead / 100).
double Prix_Revient(double pmp, double overhead);
// PMP × (1 + margin / 100) × (1 + overhead / 100), multiplied in that order.
double Prix_Vente(double pmp, double margin, double overhead);

struct PrixTaxe {
    double tva = 0;  // the VAT, rounded
    double ttc = 0;  // the price plus the rounded VAT
};
PrixTaxe Prix_TTC(double price, double ratePercent);

// The default VAT rate of the sales database: the rate of TTVA whose code is
// the default code of the first TPAR row. Nothing when the database is not
// open, the code is not a number, or no rate carries it.
std::optional<double> Taux_Tva_Defaut(db::Database& sales);

// A number as the card writes it into a box: the user's decimal symbol, no
// grouping, only the decimals the value has.
QString Texte_Nombre(double x);

// A figure a rule reads from a box: Val_Num's reading, but an empty box is
// no figure either. Throws when the text is not a number.
double Lire_Nombre(const QString& text);

}  // namespace article
