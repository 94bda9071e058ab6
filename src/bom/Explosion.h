#pragma once
// The explosion of a bill over every level: each component with its
// quantity for one root article, the link that brings it in, and for bought
// components a unit price, a value and a weight, with the totals. The walk
// goes depth first, one bill at a time, components in their position order;
// it writes nothing and shows no box: it hands back its rows and, when it
// stopped early, the text to tell the user.

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

namespace bom {

// One row of the explosion. The root row has level 0 and no quantity.
struct ExplosionRow {
    int level = 0;
    QString code, libelle, variante, unite, poste;
    double qte = 0;
    double prix = 0, valeur = 0, poids = 0;
    db::Value debApplic = db::Value::null();
    db::Value finApplic = db::Value::null();
};

// The last-price sources a window keeps from run to run, each opened at its first use.
struct PriceSources {
    std::unique_ptr<db::Recordset> orderLines;  // TCMD_DETAIL of the purchasing database
    std::unique_ptr<db::Recordset> entries;     // TMVTS of the product database
};

struct ExplosionRequest {
    QString code, variante = QStringLiteral("00"), libelle, unite;
    int levelLimit = 32;  // deepest level shown
    QDate today = QDate::currentDate();
};

struct Explosion {
    enum class Start { Built, NoBill, NoVariant };
    Start start = Start::Built;
    std::vector<ExplosionRow> rows;  // the root first
    double totalValeur = 0, totalPoids = 0;
    QString stop;       // why the walk stopped early (loop, depth, failure); empty when it went through
    bool beep = false;  // the stop is a loop
};

// The deepest level a walk follows.
constexpr int kExplosionDepth = 32;

// When the last purchase-order prices are asked for and the purchasing
// database is out of reach, clears that choice for the rest of the session
// and returns the message to show; otherwise an empty text.
QString checkOrderPrices();

// Explodes the bill of `request.code` in its variant from `base`.
Explosion explode(db::Database& base, const ExplosionRequest& request, PriceSources& prices);

// The message of a start that found no bill.
QString noBillMessage(const Explosion& e, const ExplosionRequest& request);

// The total value and the total weight as the window shows them ("1 234,50", "12,346").
QString formatTotalValue(double value);
QString formatTotalWeight(double weight);

}  // namespace bom
