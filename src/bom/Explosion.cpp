/*
 * Walks a bill of materials downwards and lists its components with accumulated quantities, prices
 * and weights. explode() checks that the root has a bill in the variant asked for, then keeps a
 * stack of open bills: billOf() loads one whole bill, the walk takes its next link, and a made
 * component with a bill of its own is pushed on top. rowOf() turns a link into a row and prices it
 * when it is a bought leaf, through the last-price recordsets that the caller keeps. A loop,
 * excess depth or a database error ends the walk early, and the rows gathered so far are still
 * totalled.
 */
#include "bom/Explosion.h"

#include "bom/BillLinks.h"
#include "services/Achats.h"
#include "services/ArticleCodes.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"

#include <algorithm>

namespace bom {

using shell::TRAD;

namespace {

// The links of one bill in position order, each with its component's
// article (Null columns when the article file does not hold it). Codes
// compare without regard to case, as everywhere.
const QString kBill = QStringLiteral(
    "SELECT L.TLIEN_PERE, L.TLIEN_VARPERE, L.TLIEN_FILS, L.TLIEN_VARFILS, L.TLIEN_QTEUNI, L.TLIEN_DebApplic, "
    "L.TLIEN_FinApplic, L.TLIEN_POSTE, A.TARTI_CODART, A.TARTI_TYPE, A.TARTI_LIBART, A.TARTI_UNST_LIB, A.TARTI_PMP, "
    "A.TARTI_COEFFRG, A.TARTI_POIDS "
    "FROM TLIEN L LEFT JOIN TARTI A ON A.TARTI_CODART = L.TLIEN_FILS "
    "WHERE L.TLIEN_PERE = ? AND L.TLIEN_VARPERE = ? ORDER BY L.TLIEN_PERE, L.TLIEN_VARPERE, L.TLIEN_NUMORD");
// Fetches all variants of the root, not just the one asked for, so that explode() can tell an
// article without any bill from one that lacks this variant.
const QString kVariants = QStringLiteral("SELECT DISTINCT TLIEN_PERE, TLIEN_VARPERE FROM TLIEN WHERE TLIEN_PERE = ?");

// One row of kBill. When found is false the article fields keep their empty texts and zeros.
struct Link {
    QString fils, varFils, poste;
    double qte = 0;
    db::Value deb, fin;
    bool found = false;  // the component is in the article file
    QString type, libelle, unite;
    double pmp = 0, coeff = 0, poids = 0;
};

// Brings a Null and an empty date to the same Null, so an open bound has one form for the date
// test and for the rows.
db::Value dateOrNull(const db::Value& v) { return v.isNull() || v.isEmpty() ? db::Value::null() : v; }

// Reads the bill whole into memory, so the walk can go down into other bills and come back to this
// one without querying it again.
std::vector<Link> billOf(db::Database& base, const QString& pere, const QString& varPere) {
    std::vector<Link> links;
    const auto rows = base.rows(kBill, {pere, varPere});
    db::idleFreeLocks();
    links.reserve(rows.size());
    for (const auto& r : rows) {
        Link l;
        l.fils = r[2].str();
        l.varFils = r[3].str();
        l.qte = r[4].num();
        l.deb = dateOrNull(r[5]);
        l.fin = dateOrNull(r[6]);
        l.poste = r[7].str();
        // Column 8 is the article code from the LEFT JOIN: it is Null when the article file has no
        // such code.
        l.found = !r[8].isNull();
        if (l.found) {
            l.type = r[9].str();
            l.libelle = r[10].str();
            l.unite = r[11].str();
            l.pmp = r[12].num();
            l.coeff = r[13].num();
            l.poids = r[14].num();
        }
        links.push_back(std::move(l));
    }
    return links;
}

// The price of a bought article before its overhead, by the valuation in use.
double basePrice(db::Database& base, const Link& l, PriceSources& prices) {
    // The price starts as TARTI_PMP, which is the answer when Par_TYPVALO is not "D" or when order
    // prices are wanted but the purchasing database is closed.
    double price = l.pmp;
    const shell::ParamGBlock& par = shell::ParamG;
    if (par.Par_TYPVALO != QLatin1String("D")) return price;
    if (par.Par_VALOCDE) {
        if (!shell::DB_Achat.isOpen()) return price;
        // Opened and indexed once, then left in prices for later components and later runs. The
        // index must be set before the lookup by article code.
        if (!prices.orderLines) {
            prices.orderLines = shell::DB_Achat.openRecordset(QStringLiteral("TCMD_DETAIL"), db::RecordsetType::Table);
            prices.orderLines->setIndex(QStringLiteral("NTX_CODART"));
        }
        services::Dernier_Prix_Commande(*prices.orderLines, l.fils, price);
    } else {
        if (!prices.entries) {
            prices.entries = base.openRecordset(QStringLiteral("TMVTS"), db::RecordsetType::Table);
            prices.entries->setIndex(QStringLiteral("NTX_CODART"));
        }
        services::Dernier_Prix_Entree(*prices.entries, l.fils, price);
    }
    return price;
}

ExplosionRow rowOf(db::Database& base, const Link& l, int level, double qte, bool leaf, PriceSources& prices) {
    ExplosionRow row;
    row.level = level;
    row.code = l.fils;
    row.libelle = l.libelle;
    row.variante = l.varFils;
    row.qte = qte;
    row.unite = l.unite;
    row.debApplic = l.deb;
    row.finApplic = l.fin;
    row.poste = l.poste;
    // Sub-assemblies get no price here, since their bought parts carry it further down and the
    // totals would count it twice. A type other than "A" leaves price, value and weight at 0.
    if (leaf && l.found && l.type == QLatin1String("A")) {
        // The coefficient is a percentage: a base price of 10 with a coefficient of 15 gives
        // 11.50.
        const double price = basePrice(base, l, prices) * (1 + l.coeff / 100);
        row.prix = services::Arrondi(price, 2);
        // Computed from the rounded unit price, so it agrees with the price shown: 1.234 becomes
        // 1.23, and 10 pieces make 12.30, not 12.34.
        row.valeur = services::Arrondi(row.prix * qte, 2);
        row.poids = services::Arrondi(l.poids * qte, shell::ParamG.Par_NBRDEC);
    }
    return row;
}

// One open bill on the walk's stack. next is the index of the link to take when the walk comes
// back to this level.
struct Level {
    std::vector<Link> links;
    size_t next = 0;
    QString parent;
    double qte = 1;  // accumulated quantity of the link in hand
};

}  // namespace

// Clearing the flag changes the shared parameters, so later explosions no longer look for order
// prices and a second call returns an empty text.
QString checkOrderPrices() {
    if (!shell::ParamG.Par_VALOCDE || services::Controle_Base_Achats()) return {};
    shell::ParamG.Par_VALOCDE = false;
    return TRAD(QStringLiteral("Valorisation au prix unitaire de la dernière commande fournisseur: Opération impossible sans NOLUSELD"));
}

Explosion explode(db::Database& base, const ExplosionRequest& request, PriceSources& prices) {
    Explosion e;
    const QString& root = request.code;
    try {
        db::ReadScope reads(base);
        bool any = false, variant = false;
        for (const auto& r : base.rows(kVariants, {root})) {
            any = true;
            variant = variant || db::equalNoCase(r[1].str(), request.variante);
        }
        db::idleFreeLocks();
        if (!any || !variant) {
            e.start = any ? Explosion::Start::NoVariant : Explosion::Start::NoBill;
            return e;
        }
        // The root row keeps zero quantity, value and weight, so it adds nothing to the totals.
        ExplosionRow top;
        top.code = root;
        top.libelle = request.libelle;
        top.variante = request.variante;
        top.unite = request.unite;
        e.rows.push_back(std::move(top));

        std::vector<Level> levels;
        levels.push_back({billOf(base, root, request.variante), 0, root, 1});
        while (!levels.empty()) {
            Level& level = levels.back();
            const int depth = int(levels.size());
            if (level.next >= level.links.size()) {
                levels.pop_back();
                continue;
            }
            // next moves on before any of the continues below, so a skipped link is not met again.
            const Link& link = level.links[level.next++];
            // A link outside its dates is dropped together with everything beneath it, as its bill
            // is never opened.
            if (!lienApplique(link.deb, link.fin, request.today)) continue;
            // The level below the top of the stack holds the quantity of the parent in hand. If
            // the root takes 2 B and B takes 3 C, then at depth 2 above is 2 and C gets 6.
            const double above = depth > 1 ? levels[size_t(depth) - 2].qte : 1.0;
            const double qte = link.qte * above;
            level.qte = qte;
            std::vector<Link> own;
            // A component missing from the article file has no bill of its own.
            if (link.found && link.type == QLatin1String("F")) own = billOf(base, link.fils, link.varFils);
            // A made article without links ends its branch like a bought one: it gets a row with
            // its quantity, but no price.
            if (own.empty()) {
                if (depth <= request.levelLimit) e.rows.push_back(rowOf(base, link, depth, qte, true, prices));
                continue;
            }
            // Compares with the parents now on the stack, so a sub-assembly used in two separate
            // branches is no loop. Variants are not compared: the same code met again below itself
            // in another variant stops the walk too.
            const auto again = std::find_if(levels.begin(), levels.end(), [&](const Level& l) { return services::sameCode(l.parent, link.fils); });
            if (again != levels.end()) {
                e.beep = true;
                e.stop = TRAD(QStringLiteral("Attention, nomenclature bouclante entre ")) + link.fils +
                         TRAD(QStringLiteral(" et ")) + level.parent;
                break;
            }
            // The limit hides rows but does not stop the descent, so loops and excess depth
            // further down are still reported. Hidden rows are also absent from the totals: with a
            // limit of 2, a bought part at level 3 is not counted.
            if (depth <= request.levelLimit) e.rows.push_back(rowOf(base, link, depth, qte, false, prices));
            // Reached only by a component that has a bill of its own; leaves at level 32 are
            // accepted.
            if (depth == kExplosionDepth) {
                e.stop = TRAD(QStringLiteral("Nomenclature de plus de 32 niveaux : ")) + link.fils;
                break;
            }
            // Copied before the push, because link and level refer into levels, whose storage
            // push_back may move.
            const QString parent = link.fils;
            levels.push_back({std::move(own), 0, parent, 1});
        }
    } catch (const db::Error& err) {
        // A database error becomes the stop text instead of leaving the function; rows already
        // built are kept.
        e.beep = false;
        e.stop = QStringLiteral("Cmd_Ok (Err. %1): %2").arg(err.number()).arg(err.description());
    }
    for (const ExplosionRow& r : e.rows) {
        e.totalValeur += r.valeur;
        e.totalPoids += r.poids;
    }
    return e;
}

QString noBillMessage(const Explosion& e, const ExplosionRequest& request) {
    if (e.start == Explosion::Start::NoBill) return request.code + TRAD(QStringLiteral(" sans décomposition!"));
    if (e.start == Explosion::Start::NoVariant)
        return request.code + TRAD(QStringLiteral(" sans décomposition pour la variante ")) + request.variante +
               TRAD(QStringLiteral("!"));
    return {};
}

QString formatTotalValue(double value) { return services::Format_Qte(value, 2).str().trimmed(); }
QString formatTotalWeight(double weight) { return services::Format_Qte(weight, 3).str().trimmed(); }

}  // namespace bom
