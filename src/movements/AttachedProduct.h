#pragma once
// The product database attached to the local work database, so that one
// statement or one transaction of the local work database reaches the tables
// of both. The file name is bound, never put into a statement's text.

#include "shell/Globals.h"

#include <QString>
#include <exception>

namespace movements {

// The product database's alias while attached to the local work database.
inline const QString kProduct = QStringLiteral("NOLUPROD");

// Attached while alive. Read-only unless work is written into it: the local
// work written meanwhile then keeps no write lock on the product database.
class AttachedProduct {
public:
    explicit AttachedProduct(db::AttachMode how = db::AttachMode::ReadOnly) {
        shell::DB_Local.attach(shell::Path_Stock + shell::Nom_Base_Stock, kProduct, how);
    }
    ~AttachedProduct() {
        try {
            shell::DB_Local.detach(kProduct);
        } catch (const std::exception&) {
        }
    }
    AttachedProduct(const AttachedProduct&) = delete;
    AttachedProduct& operator=(const AttachedProduct&) = delete;
};

}  // namespace movements
