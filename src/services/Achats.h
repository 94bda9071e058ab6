#pragma once
// Look-ups of purchasing figures: the quantity of an article still on order
// and the last order price in the purchasing database, a supplier's tariff
// for a quantity, and the last receipt price in the movement journal.
//
// Quantities and prices of order lines and tariffs are in the article's
// purchase unit; TARTI_UNACH_COEF stock units make one purchase unit (0 or
// empty counts as 1). The price look-ups are called once per row of a list:
// they work on table record sets the calling window opens once and keeps.

#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace services {

// True when the purchasing database is open, opening it first when needed.
// Without a purchasing folder: false, silently. When the opening fails the
// user is told "La base NOLUSELD n'est pas accessible !" and the next call
// tries again.
bool Controle_Base_Achats();

// Quantity of the article on open order lines (not settled), in stock units,
// rounded to the quantity decimals; a line delivered beyond its order counts
// 0. Gives 0 when the code is empty or the purchasing database unreachable.
double Qte_En_Commande(const QString& code);

// The supplier's tariff for the quantity: `tariffs` is a table record set of
// TTRF on PrimaryKey (article, supplier, ...). A quantity above a break's
// maximum (0: no break) takes the next price. Without a tariff for the pair,
// the article's weighted average cost and lead time, reference unchanged.
// An empty article changes nothing.
void Tarif_Fournisseur(db::Recordset& tariffs, const QString& supplier, const QString& article, double quantity,
                       QString& reference, double& price, std::int16_t& delay);

// Net price per stock unit of the article's last order line (last in the
// order of NTX_CODART): `orderLines` is a table record set of TCMD_DETAIL on
// NTX_CODART. A price found that is not 0 replaces `price`; returns the
// price found, or 0.
double Dernier_Prix_Commande(db::Recordset& orderLines, const QString& code, double& price);
// The same walk bounded by a date: walking back from the article's last
// line, the first line created on or before `upTo` (a line without a
// creation date never is); nullopt when there is none.
std::optional<double> Dernier_Prix_Commande(db::Recordset& orderLines, const QString& code, const QDate& upTo);

// Unit price of the article's newest entry ("E") whose first reference is
// filled and is not the inventory label: `movements` is a table record set
// of TMVTS on NTX_CODART (article, newest first). A price found that is not
// 0 replaces `price`; returns the price found, or 0.
double Dernier_Prix_Entree(db::Recordset& movements, const QString& code, double& price);
// The same walk bounded by a date: the newest such entry dated on or before
// `upTo`; nullopt when there is none.
std::optional<double> Dernier_Prix_Entree(db::Recordset& movements, const QString& code, const QDate& upTo);

// Closes the article table the look-ups keep open on the product database;
// used by test fixtures.
void resetAchats();

}  // namespace services
