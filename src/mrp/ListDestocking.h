#pragma once
// The stock exits of a gross requirement list: one exit per row of the list
// with the quantity shown, all or none. A first pass, with nothing held
// open, makes each exit's checks and lets the user spread an exit over its
// lots or locations; a second pass posts every exit with its kept choice in
// one transaction, showing nothing until it has ended.

#include <QString>
#include <vector>

namespace mrp {

struct ListExit {
    QString code;
    double quantity = 0;
};

// Posts the exits dated today with `reference` as first reference and one
// blank as second, at `site` (empty: none). True when every exit was
// posted; otherwise nothing is posted and the user has been told (the
// engine's message for the row, then "Aucun article de la liste n'a été
// déstocké", or a technical failure's description).
bool destockList(const std::vector<ListExit>& rows, const QString& reference, const QString& site);

// The most characters of an exit's reference.
inline constexpr int kReferenceLength = 30;

}  // namespace mrp
