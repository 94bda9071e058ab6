#pragma once
// A transfer of an article's stock between its places: each moved line
// leaves its origin row, arrives on the destination row of the same lot and
// is journalled as a movement "D". The questions are worked out first on
// the rows as read; the writes then go as one whole.
#include <QString>
#include <vector>

namespace stockops {

struct TransferPlace {
    QString site, allee, poste;
    bool operator==(const TransferPlace&) const = default;
};

// One line of the origin list.
struct TransferLine {
    TransferPlace place;
    int lot = 0;
    double held = 0;    // the quantity the line showed
    double toMove = 0;  // as typed, sign kept; 0 passes the line over
    bool fromRow = false;  // listed from a location row (not proposed from the default place)
};

// What the validation will do with each line.
struct TransferStep {
    int line = 0;             // index in the list
    bool askDelete = false;   // the origin row reaches exactly 0 and may be deleted
    bool deleteOrigin = false;  // the user's answer to that question
};

// The lines that move something, with the deletion question each raises,
// worked out on the article's location rows as stored now. `lines` is the
// list as shown: in multi-site mode an emptied row is offered for deletion
// only when the list holds another line of its site. A line listed from a
// location row that another workstation has deleted since is a conflict:
// throws db::Error (3167) with a message naming the place.
std::vector<TransferStep> planTransfer(const QString& codart, const std::vector<TransferLine>& lines,
                                       const TransferPlace& destination, bool multiSite);

struct TransferWrite {
    QString codart;
    TransferPlace destination;
    TransferPlace defaultPlace;  // where a line proposed without location row has its origin created
    double pu = 0;               // the average cost as shown, 2 decimals
};

// Writes every origin, destination, "D" row and deletion of the plan in one
// transaction; a row marked for deletion goes only if it still holds 0.
// The rows are read once, under the write lock, so that another workstation's
// change in between is neither lost nor counted twice: quantities are added to
// the rows as stored, and a listed origin deleted meanwhile is the conflict of
// planTransfer. Throws the error after rolling everything back.
void writeTransfer(const TransferWrite& w, const std::vector<TransferLine>& lines,
                   const std::vector<TransferStep>& steps);

}  // namespace stockops
