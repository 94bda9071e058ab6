#include "valuation/CostRollup.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Beep.h"
#include "platform/ui/MsgBox.h"
#include "services/Achats.h"
#include "shell/Globals.h"
#include "shell/Translation.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace valuation {

double round2(double x) {
    const double t = x * 100.0;
    if (!std::isfinite(t)) throw db::Error::make(db::err::Overflow, QStringLiteral("Arrondi"));
    return std::floor(t + 0.5) / 100.0;
}

double round3(double x) {
    const double t = x * 1000.0;
    if (!std::isfinite(t)) throw db::Error::make(db::err::Overflow, QStringLiteral("Arrondi"));
    return std::floor(t + 0.5) / 1000.0;
}

namespace {

[[noreturn]] void nullMet() { throw db::Error::make(db::err::InvalidUseOfNull); }

bool isBlank(const db::Value& v) { return v.isNull() || v.isEmpty(); }

}  // namespace

// One article code as the bills write it (letter case kept).
struct CostRun::Node {
    QString code;
    bool articleLoaded = false, linksLoaded = false, routingLoaded = false, priceLoaded = false;
    QChar type;                 // null: not in the article file
    db::Value pmp, coeffrg, poids;
    double price2 = 0, weight3 = 0;  // rounded unit price with overheads, rounded unit weight
    bool boughtNull = false;    // an empty field the valuation of a bought component reads
    bool anyLink = false;       // a standard link under this code, whatever its letter case
    bool sameCase = false;      // the first of them is written exactly as this code
    int linkBegin = 0, linkEnd = 0;
    int opBegin = 0, opEnd = 0;
    bool missingSection = false;
};

struct CostRun::Link {
    int child;
    double qty;
    bool qtyNull;
    bool valid;  // valid today
};

struct CostRun::Operation {
    double piece = 0, prepCost = 0, cost = 0;
    bool missing = false, null = false;
    QString section;
};

CostRun::CostRun(db::Database& stock, db::Database* prod, const CostSettings& settings)
    : stock_(stock), prod_(prod && prod->isOpen() ? prod : nullptr), settings_(settings) {
    if (!settings_.today.isValid()) settings_.today = QDate::currentDate();
}

CostRun::~CostRun() = default;

int CostRun::nodeOf(const QString& code) {
    const auto it = byCode_.constFind(code);
    if (it != byCode_.constEnd()) return it.value();
    const int n = int(nodes_.size());
    nodes_.push_back(Node{});
    nodes_.back().code = code;
    byCode_.insert(code, n);
    return n;
}

void CostRun::loadArticle(int n) {
    const auto rows = stock_.rows(
        QStringLiteral("SELECT TARTI_TYPE, TARTI_PMP, TARTI_COEFFRG, TARTI_POIDS FROM TARTI WHERE TARTI_CODART = ?"),
        {nodes_[n].code});
    db::idleFreeLocks();
    Node& node = nodes_[n];
    node.articleLoaded = true;
    if (rows.empty()) return;
    const QString type = rows[0][0].str();
    // A type other than "A" or "F" values nothing; an empty one is no type.
    node.type = type.size() == 1 ? type.at(0) : QChar(u'?');
    node.pmp = rows[0][1];
    node.coeffrg = rows[0][2];
    node.poids = rows[0][3];
}

void CostRun::loadLinks(int n) {
    // The standard links of the parent, the database's search ignoring letter case.
    const auto rows = stock_.rows(
        QStringLiteral("SELECT TLIEN_PERE, TLIEN_FILS, TLIEN_QTEUNI, TLIEN_DebApplic, TLIEN_FinApplic FROM TLIEN "
                       "WHERE TLIEN_PERE = ? AND TLIEN_VARPERE = '00' AND TLIEN_VARFILS = '00' "
                       "ORDER BY TLIEN_PERE, TLIEN_NUMORD"),
        {nodes_[n].code});
    db::idleFreeLocks();
    const QDateTime today = db::makeDateTime(settings_.today);
    const int begin = int(links_.size());
    bool anyLink = !rows.empty(), sameCase = false;
    if (anyLink) {
        const QString pere = rows[0][0].str();
        sameCase = pere == nodes_[n].code;
        // The walk reads a parent's links while they carry its code exactly.
        for (const auto& row : rows) {
            if (row[0].str() != pere) break;
            const db::Value& deb = row[3];
            const db::Value& fin = row[4];
            const bool valid = (isBlank(deb) || deb.toDateTime() <= today) && (isBlank(fin) || fin.toDateTime() >= today);
            const int child = nodeOf(row[1].str());
            links_.push_back(Link{child, row[2].isNull() ? 0.0 : row[2].toDouble(), row[2].isNull(), valid});
        }
    }
    Node& node = nodes_[n];
    node.linksLoaded = true;
    node.anyLink = anyLink;
    node.sameCase = sameCase;
    node.linkBegin = begin;
    node.linkEnd = int(links_.size());
}

void CostRun::loadRouting(int n) {
    Node& first = nodes_[n];
    first.routingLoaded = true;
    first.opBegin = first.opEnd = int(operations_.size());
    if (!prod_) return;
    const auto rows = prod_->rows(
        QStringLiteral("SELECT TGAM_CODSEC, TGAM_TmpPie, TGAM_TmpPrep FROM TGAM "
                       "WHERE TGAM_CODART = ? AND TGAM_VARGAM = '00' AND TGAM_NUMOPE >= 0 ORDER BY TGAM_NUMOPE"),
        {first.code});
    bool missing = false;
    for (const auto& row : rows) {
        Operation op;
        op.section = row[0].str();
        auto it = sections_.constFind(op.section);
        if (it == sections_.constEnd()) {
            const auto sec = prod_->rows(QStringLiteral("SELECT TSEC_CoutHRevient FROM TSEC WHERE TSEC_CodSec = ?"),
                                         {op.section});
            // Empty: no such section; Null: a section without a cost.
            sectionCosts_.push_back(sec.empty() ? db::Value() : sec[0][0]);
            sections_.insert(op.section, int(sectionCosts_.size()) - 1);
            it = sections_.constFind(op.section);
        }
        const db::Value& cost = sectionCosts_[it.value()];
        if (cost.isEmpty()) {
            op.missing = true;
            missing = true;
        } else if (cost.isNull() || row[1].isNull() || row[2].isNull()) {
            op.null = true;
        } else {
            op.piece = row[1].toDouble();
            op.cost = cost.toDouble();
            op.prepCost = row[2].toDouble() * op.cost;
        }
        operations_.push_back(op);
    }
    Node& node = nodes_[n];
    node.opEnd = int(operations_.size());
    node.missingSection = missing;
}

void CostRun::loadBoughtPrice(int n) {
    nodes_[n].priceLoaded = true;
    Node copy = nodes_[n];
    if (copy.pmp.isNull() || copy.coeffrg.isNull() || copy.poids.isNull()) {
        nodes_[n].boughtNull = true;
        return;
    }
    double price = copy.pmp.toDouble();
    if (settings_.lastPrice) {
        if (!lastPricesOpened_) {
            lastPricesOpened_ = true;
            db::Database* base = nullptr;
            QString table;
            if (settings_.orderPrice) {
                if (services::Controle_Base_Achats()) base = &shell::DB_Achat;
                table = QStringLiteral("TCMD_DETAIL");
            } else {
                base = &stock_;
                table = QStringLiteral("TMVTS");
            }
            if (base) {
                lastPrices_ = base->openRecordset(table, db::RecordsetType::Table);
                lastPrices_->setIndex(QStringLiteral("NTX_CODART"));
                // Consulted only while it holds rows.
                if (lastPrices_->recordCount() == 0) lastPrices_.reset();
            }
        }
        if (lastPrices_) {
            if (settings_.orderPrice)
                services::Dernier_Prix_Commande(*lastPrices_, copy.code, price);
            else
                services::Dernier_Prix_Entree(*lastPrices_, copy.code, price);
        }
    }
    price = price * (1 + copy.coeffrg.toDouble() / 100);
    nodes_[n].price2 = round2(price);
    nodes_[n].weight3 = round3(copy.poids.toDouble());
}

void CostRun::routingCost(int n, double quantity, double& run, double& setup) {
    run = 0;
    setup = 0;
    if (!nodes_[n].routingLoaded) loadRouting(n);
    const Node& node = nodes_[n];
    bool tellMissing = false;
    if (node.missingSection && std::find(toldRoutings_.begin(), toldRoutings_.end(), n) == toldRoutings_.end()) {
        toldRoutings_.push_back(n);
        tellMissing = true;
    }
    const QString code = node.code;
    for (int i = node.opBegin; i < node.opEnd; ++i) {
        const Operation& op = operations_[i];
        if (op.missing) {
            if (tellMissing)
                tell(shell::TRAD(QStringLiteral("La section inexistante ")) + op.section +
                         shell::TRAD(QStringLiteral(" est utilisée dans la gamme de l'article ")) + code,
                     false);
            continue;
        }
        if (op.null) nullMet();
        run = run + quantity * op.piece * op.cost;
        setup = setup + op.prepCost;
    }
}

void CostRun::Cout_Gamme_Article(const QString& code, double quantity, double& run, double& setup) {
    toldRoutings_.clear();
    routingCost(nodeOf(code), quantity, run, setup);
}

void CostRun::value(int n, double quantity, CostFigures& f) {
    const QChar type = nodes_[n].type;
    if (type == u'A') {
        if (!nodes_[n].priceLoaded) loadBoughtPrice(n);
        const Node& node = nodes_[n];
        if (node.boughtNull) nullMet();
        f.Cout_Matiere += round2(node.price2 * quantity);
        f.Poids_Total += round3(node.weight3 * quantity);
    } else if (type == u'F' && prod_) {
        double run = 0, setup = 0;
        routingCost(n, quantity, run, setup);
        f.Cout_MO += run;
        f.Cout_Lancement += setup;
    }
}

void CostRun::tell(const QString& message, bool beep) {
    if (beep) ui::Beep();
    ui::MsgBox(message, ui::vbOKOnly);
}

WalkResult CostRun::Calcul_Prix_Revient(const QString& code) {
    WalkResult result;
    const int top = nodeOf(code);
    if (!nodes_[top].linksLoaded) loadLinks(top);
    if (!nodes_[top].anyLink) return result;
    if (!nodes_[top].sameCase) {
        tell(code + shell::TRAD(QStringLiteral(" sans décomposition ou sans variante 00!")), false);
        result.end = WalkEnd::NotStandard;
        return result;
    }
    toldRoutings_.clear();
    CostFigures f;
    if (prod_) routingCost(top, 1, f.Cout_MO, f.Cout_Lancement);

    int parent[kMaxLevel + 1], pos[kMaxLevel + 1], end[kMaxLevel + 1];
    double qty[kMaxLevel + 1];
    int level = 1;
    parent[1] = top;
    pos[1] = nodes_[top].linkBegin;
    end[1] = nodes_[top].linkEnd;
    qty[0] = 1;
    for (;;) {
        if (pos[level] == end[level]) {
            if (--level == 0) break;
            ++pos[level];
            continue;
        }
        ++visits_;
        const Link link = links_[pos[level]];
        if (!link.valid) {
            ++pos[level];
            continue;
        }
        if (link.qtyNull) nullMet();
        const double q = link.qty * qty[level - 1];
        qty[level] = q;
        const int k = link.child;
        if (!nodes_[k].articleLoaded) loadArticle(k);
        bool assembly = false;
        if (nodes_[k].type == u'F') {
            if (!nodes_[k].linksLoaded) loadLinks(k);
            assembly = nodes_[k].anyLink && nodes_[k].sameCase;
        }
        if (!assembly) {
            value(k, q, f);
            ++pos[level];
            continue;
        }
        for (int i = 1; i <= level; ++i) {
            if (parent[i] != k) continue;
            // At the first level the article lists itself: it is named twice.
            const QString other = nodes_[parent[level > 1 ? level - 1 : 1]].code;
            ui::Beep();
            tell(shell::TRAD(QStringLiteral("Attention, nomenclature bouclante entre ")) + nodes_[parent[i]].code +
                     shell::TRAD(QStringLiteral(" et ")) + other,
                 false);
            result.end = WalkEnd::Loop;
            return result;
        }
        value(k, q, f);
        if (level == kMaxLevel) {
            tell(code + shell::TRAD(QStringLiteral(" : nomenclature de plus de 32 niveaux, article non calculé")), false);
            result.end = WalkEnd::TooDeep;
            return result;
        }
        ++level;
        parent[level] = k;
        pos[level] = nodes_[k].linkBegin;
        end[level] = nodes_[k].linkEnd;
    }
    result.end = WalkEnd::Complete;
    result.figures = f;
    return result;
}

}  // namespace valuation
