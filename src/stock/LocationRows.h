#pragma once
// The rows of TARTI_LOC of one article, as the entries read and write them.
#include "platform/db/Value.h"
#include <QString>
#include <vector>

namespace stock {

struct LocationRow {
    qint64 rowid = 0;
    QString site, allee, poste;  // Null read as ""
    bool siteNull = false;
    int lot = 0;
    double qte = 0;
};

// The article's rows in the order of their site, then of their writing.
std::vector<LocationRow> locationRows(const QString& codart);
void addLocationRow(const QString& codart, const QString& site, const QString& allee, const QString& poste, int lot,
                    double qte);
// Adds qte to the row's quantity as stored (not as read); when its aisle
// and position are both empty they take allee and poste (only when fillPlace).
void addToLocationRow(const LocationRow& row, double qte, bool fillPlace, const QString& allee, const QString& poste);
void deleteLocationRow(const LocationRow& row);

}  // namespace stock
