#pragma once
// What the traceability searches read of the product database: the
// movements of one document (first reference, index NTX_IMP1) and of one lot
// (article and lot, index NTX_LOT), and the articles. A key is looked up
// without regard to letter case, as the indexes find it, and the movements
// that follow are taken while their key is exactly the same, letter case
// included; equal keys come in the order they were written.
//
// Reads run in bursts under one read lock of the product database, let go
// every few hundred look-ups so that other workstations can post meanwhile.

#include "platform/db/Database.h"
#include "platform/db/Value.h"
#include "platform/db/Workspace.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace lots {

struct Movement {
    QString codart, codmvt;
    db::Value date, qte, imp1, imp2, lot;
};

struct ArticleInfo {
    QString type;
    db::Value libart;
};

class TraceMovements {
public:
    explicit TraceMovements(db::Database& product);

    // The movements whose first reference is the key.
    std::vector<Movement> byDocument(const QString& key);
    // Whether any movement carries the key, in any letter case.
    bool documentKnown(const QString& key);
    // The movements of the article and lot.
    std::vector<Movement> byLot(const QString& codart, const db::Value& lot);
    // The first entry of the article and lot, of any kind.
    std::optional<Movement> firstEntry(const QString& codart, const db::Value& lot);
    // The first entry of the article and lot that came from outside: first
    // reference filled and not the inventory mark, quantity above 0.
    std::optional<Movement> origin(const QString& codart, const db::Value& lot, const QString& inventoryMark);
    // The article (found without regard to letter case), nullopt when none.
    std::optional<ArticleInfo> article(const QString& codart);

private:
    void counted();

    db::Database& product_;
    std::unique_ptr<db::ReadScope> burst_;
    int reads_ = 0;
    QHash<QString, std::optional<ArticleInfo>> articles_;
};

}  // namespace lots
