#pragma once
// What a save of the article card carries into other tables: a new article
// code into the sibling programs' databases and into this program's own
// tables, and a change of unit into every stored quantity and price of the
// article. The statements run through the product database, the sibling
// files attached to it (SiblingFiles), so that the caller's one transaction
// covers every file; a failure throws and the caller rolls everything back.

#include "platform/db/Database.h"

#include <QString>

namespace article {

// The sibling programs whose database is installed (its folder is known).
struct Siblings {
    bool purchasing = false, sales = false, production = false;
    static Siblings installed();
};

// The installed sibling files attached to the product database for the
// life of the object, as ACHAT, COM and PROD.
class SiblingFiles {
public:
    SiblingFiles(db::Database& stock, const Siblings& present);
    ~SiblingFiles();
    SiblingFiles(const SiblingFiles&) = delete;
    SiblingFiles& operator=(const SiblingFiles&) = delete;

private:
    db::Database& stock_;
    QStringList aliases_;
};

// The new code on every row that carries the old one: order lines, schedules,
// requests, tariffs (purchasing); job lines, delivery and invoice lines, job
// bills, price breaks (sales); routings, manufacturing orders and their
// materials, plans (production); then movements, lots, locations, links (as
// parent and as component), plan-number history and requirement lines of the
// product database. Receipt lines keep the old code. A table or column a
// database does not have is passed over. Needs SiblingFiles.
void propagateCode(db::Database& stock, const Siblings& present, const QString& oldCode, const QString& newCode);

// The kinds of unit change.
enum class UnitChange { StockUnit = 1, PurchaseUnit = 2 };

// Why the sibling programs' open documents forbid the change ("" when they
// do not), read from their own databases.
QString unitChangeRefusal(UnitChange kind, const Siblings& present, const QString& code);

// The stored quantities and prices of the article in the new unit, r being
// new coefficient / old coefficient. Stock unit: job bills, price breaks,
// lots, movements, component quantities of links and locations; purchase
// unit: the open undelivered order lines (with the new unit label) and their
// schedules, the requests and the tariffs. `step` receives the number of the
// step running, for the error message. Needs SiblingFiles.
void rescaleUnits(db::Database& stock, const Siblings& present, UnitChange kind, const QString& code, double r,
                  const QString& purchaseUnit, int& step);

}  // namespace article
