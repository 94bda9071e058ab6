#pragma once
// Where the stock of an article lies before an exit: its candidate lots and
// locations, the list the lot-choice dialog shows and edits and the exit
// then reads.
#include "stock/LocationRows.h"
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace stock {

// One candidate. Lot_Qte holds what the candidate holds when listed, then
// the quantity to take from it once the choice is made.
struct LotChoix {
    int Lot_Num = -1;  // -1 ends the list
    double Lot_Qte = 0;
    QString Lot_Imp1, Lot_Imp2;  // references of the lot's first receipt
    QDateTime Lot_Date;          // invalid (null) when the article has no lots
    QString Lot_Site, Lot_Allee, Lot_Poste;
};

// The list: index 0 unused, candidates from index 1, then one end marker
// (Lot_Num -1). It holds as many candidates as the article has.
extern std::vector<LotChoix> Lots_Choix;

// The date given to a lot whose first receipt is not found.
QDateTime zeroDate();

// Fills Lots_Choix for the article on Mvt_RS_TARTI and returns the number of
// candidates. In multi-site or multi-location mode `locations` receives the
// article's location rows (all sites, by site). Shows its message and
// returns 0 on a database error.
int Init_Liste_Lots(const QString& codart, std::vector<LocationRow>& locations);

// References and date of the lot's first receipt (an "E" row of quantity 0
// or more); empty and the zero date when there is none, and for lot 0.
void Origine_Lot(const QString& codart, int lot, QString& imp1, QString& imp2, QDateTime& date);

// Number of candidates in Lots_Choix, up to the end marker.
int lotCount();

// The first-in first-out proposal for `total`, one quantity per candidate
// (index 0 unused): each candidate in list order gives what it holds (zero
// and negative quantities included) until the rest is smaller.
std::vector<double> firstInFirstOut(double total);

// How an exit gets the user's choice among two or more candidates: by
// default the lot-choice dialog is shown modally; a handler set here is
// called instead (a batch that takes the proposal as it stands). An empty
// handler brings the dialog back.
void setLotChoiceHandler(std::function<void()> handler);
const std::function<void()>& lotChoiceHandler();

}  // namespace stock
