/*
 * Rolls up material cost, labour cost, launch cost and weight of an article by walking down its
 * bill of materials. Each article code gets one number, which indexes both nodes_ (what was read)
 * and hot_ (what the walk needs at each meeting); links and operations lie in two shared vectors
 * and are referred to by index ranges. Calcul_Prix_Revient goes depth first and has classify load
 * a component when it is first met, from the databases or from the rows read by preload. What was
 * read is kept for later articles of the run. A Null needed for a figure ends the costing with an
 * exception.
 */
#include "valuation/CostRollup.h"

#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Beep.h"
#include "platform/ui/MsgBox.h"
#include "bom/BillLinks.h"
#include "services/Achats.h"
#include "services/ArticleCodes.h"
#include "shell/Globals.h"
#include "shell/Translation.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

namespace valuation {

// Halves go towards plus infinity: 1.125 gives 112.5, then 113 and 1.13, while -1.125 gives
// -112.5, then -112 and -1.12. A product that is infinite or not a number throws Overflow.
double round2(double x) {
    const double t = x * 100.0;
    if (!std::isfinite(t)) throw db::Error::make(db::err::Overflow, QStringLiteral("Arrondi"));
    return std::floor(t + 0.5) / 100.0;
}

// Same rule with three decimals: 0.0625 gives 62.5, then 63 and 0.063.
double round3(double x) {
    const double t = x * 1000.0;
    if (!std::isfinite(t)) throw db::Error::make(db::err::Overflow, QStringLiteral("Arrondi"));
    return std::floor(t + 0.5) / 1000.0;
}

namespace {

// Not caught in this code, so one Null met in a figure stops the costing under way.
[[noreturn]] void nullMet() { throw db::Error::make(db::err::InvalidUseOfNull); }

}  // namespace

// One article as the bills name it (the first spelling met): what was read of it.
struct CostRun::Node {
    QString code;
    // Three separate flags because the parts are read at different times: the article being costed
    // needs its links and routing, but its own row is read only if it also turns up as a
    // component.
    bool articleLoaded = false, linksLoaded = false, routingLoaded = false;
    QChar type;                 // null: not in the article file
    db::Value pmp, coeffrg, poids;
    bool anyLink = false;       // a standard link under this code
    // Half-open range in links_; equal ends mean no link.
    int linkBegin = 0, linkEnd = 0;
};

// What the walk needs of a component each time it meets it, worked out the
// first time.
struct CostRun::Hot {
    // Unknown means not classified yet. Nothing covers types other than "A" and "F" and codes
    // absent from the file. Made is an "F" article without links, Assembly one with at least one
    // link, even if none applies today.
    enum Kind : std::uint8_t { Unknown, Nothing, Bought, BoughtNull, Made, Assembly };
    Kind kind = Unknown;
    bool missingSection = false;
    int linkBegin = 0, linkEnd = 0;  // the links walked below an assembly
    // Half-open range in operations_, also used for the article being costed.
    int opBegin = 0, opEnd = 0;      // its routing
    double price2 = 0, weight3 = 0;  // bought: unit price with overheads and unit weight, rounded
};

struct CostRun::Link {
    // A Null quantity is stored as 0 with qtyNull set, so the error is raised only when a walk
    // really uses the link.
    double qty;
    int child;
    bool qtyNull;
    bool valid;  // valid today
};

// prepCost is already multiplied by the section's cost, while piece still has to be multiplied by
// quantity and cost. A missing section leaves the operation out; a Null in it stops the costing.
struct CostRun::Operation {
    double piece = 0, prepCost = 0, cost = 0;
    bool missing = false, null = false;
    QString section;
};

// The links of one parent, or the operations of one article, as a preloaded
// query returned them under codes equal but for letter case.
struct CostRun::Group {
    QString first;   // the code of the first row
    int begin = 0, end = 0;
    bool flag = false;  // routings: an operation names a missing section
};

struct CostRun::ArticleRow {
    QString code;
    QString type;
    double number[3];     // TARTI_PMP, TARTI_COEFFRG, TARTI_POIDS
    std::uint8_t nulls;   // bit i: number[i] is Null

    // Expects the columns in the order code, type, then the three numbers. If only TARTI_COEFFRG
    // is Null, bit 1 is set and nulls is 2.
    static ArticleRow of(const std::vector<db::Value>& row) {
        ArticleRow a{row[0].str(), row[1].str(), {0, 0, 0}, 0};
        for (int i = 0; i < 3; ++i) {
            if (row[2 + i].isNull()) a.nulls |= std::uint8_t(1u << i);
            else a.number[i] = row[2 + i].toDouble();
        }
        return a;
    }
    db::Value value(int i) const { return nulls & (1u << i) ? db::Null : db::Value(number[i]); }
};

namespace {

// The entry whose code equals `code` as the database compares codes, in a
// vector sorted that way; nullptr when there is none.
template <class T, class Key>
const T* findNoCase(const std::vector<T>& sorted, const QString& code, Key key) {
    // Binary search, right only if the vector is in strictly rising compareNoCase order; preload
    // checks this before it lets the searches be used.
    auto it = std::lower_bound(sorted.begin(), sorted.end(), code,
                               [&](const T& e, const QString& c) { return db::compareNoCase(key(e), c) < 0; });
    return it != sorted.end() && db::compareNoCase(key(*it), code) == 0 ? &*it : nullptr;
}

// Every row of a query read a chunk at a time, so that a whole file never
// sits in memory at once. `sql` selects the key first, bounds it with
// "key >= ?", orders by it and ends with "LIMIT ?"; the rows of one key
// (equal as the database compares codes) always reach `each` in the same
// chunk, the last key of a full chunk being read again with the next one.
template <class Each>
void readInChunks(db::Database& base, const QString& sql, Each&& each) {
    // With 20000 rows read and the last key on 3 of them, 19997 rows are passed on and the next
    // read starts at that key.
    int limit = 20000;
    QString from;
    for (;;) {
        const auto rows = base.rows(sql, {from, limit});
        db::idleFreeLocks();
        size_t upTo = rows.size();
        if (rows.size() == size_t(limit)) {
            const QString last = rows.back()[0].str();
            while (upTo > 0 && db::compareNoCase(rows[upTo - 1][0].str(), last) == 0) --upTo;
            // Starting again from the same key with the same limit would loop for ever, so the
            // limit doubles, to 40000 the first time, and stays at the larger value.
            if (upTo == 0) {  // one key fills the chunk: a larger one
                limit *= 2;
                continue;
            }
            from = last;
        }
        for (size_t i = 0; i < upTo; ++i) each(rows[i]);
        // A chunk that is not full is the last one, and its rows have all been passed on. A file
        // of exactly 20000 rows needs a second read to get there.
        if (rows.size() < size_t(limit)) return;
    }
}

}  // namespace

// A production database that is absent or not open becomes a null prod_, and routings then add
// nothing. The day is fixed once, so links are judged by the same date throughout the run.
CostRun::CostRun(db::Database& stock, db::Database* prod, const CostSettings& settings)
    : stock_(stock), prod_(prod && prod->isOpen() ? prod : nullptr), settings_(settings) {
    if (!settings_.today.isValid()) settings_.today = QDate::currentDate();
}

// Defined here because Node, Hot and the other nested types are complete only in this file.
CostRun::~CostRun() = default;

// Finds the article's number or creates it. nodes_ and hot_ must grow together, as one number
// indexes both. References into either should be taken again after a call, since push_back may
// move the elements.
int CostRun::nodeOf(const QString& code) {
    const QString key = services::codeKey(code);
    const auto it = byCode_.constFind(key);
    if (it != byCode_.constEnd()) return it.value();
    const int n = int(nodes_.size());
    nodes_.push_back(Node{});
    nodes_.back().code = code;
    hot_.push_back(Hot{});
    byCode_.insert(key, n);
    return n;
}

// Gives the component its final kind, so the walk calls this once per article and run.
void CostRun::classify(int n) {
    if (!nodes_[n].articleLoaded) loadArticle(n);
    const QChar type = nodes_[n].type;
    if (type == u'A') {
        loadBoughtPrice(n);
    } else if (type == u'F') {
        // loadLinks can add nodes for the children, which is why the references to node and h are
        // taken only after both loads.
        if (!nodes_[n].linksLoaded) loadLinks(n);
        if (prod_ && !nodes_[n].routingLoaded) loadRouting(n);
        const Node& node = nodes_[n];
        Hot& h = hot_[n];
        h.kind = node.anyLink ? Hot::Assembly : Hot::Made;
        h.linkBegin = node.linkBegin;
        h.linkEnd = node.linkEnd;
    } else {
        hot_[n].kind = Hot::Nothing;
    }
}

void CostRun::loadArticle(int n) {
    std::vector<db::Value> fields;
    if (preloaded_) {
        if (const ArticleRow* row = findNoCase(articleRows_, nodes_[n].code, [](const ArticleRow& r) -> const QString& { return r.code; }))
            fields = {row->type, row->value(0), row->value(1), row->value(2)};
    } else {
        auto rows = stock_.rows(
            QStringLiteral("SELECT TARTI_TYPE, TARTI_PMP, TARTI_COEFFRG, TARTI_POIDS FROM TARTI WHERE TARTI_CODART = ?"),
            {nodes_[n].code});
        db::idleFreeLocks();
        if (!rows.empty()) fields = std::move(rows[0]);
    }
    Node& node = nodes_[n];
    // Set even when nothing was found, so a missing article is not searched again; its type stays
    // null and classify makes it Nothing.
    node.articleLoaded = true;
    if (fields.empty()) return;
    const QString type = fields[0].str();
    // A type other than "A" or "F" values nothing; an empty one is no type.
    node.type = type.size() == 1 ? type.at(0) : QChar(u'?');
    node.pmp = fields[1];
    node.coeffrg = fields[2];
    node.poids = fields[3];
}

void CostRun::preload() {
    if (preloaded_) return;
    auto sortedNoCase = [](const auto& v, auto key) {
        // Equal neighbours are refused too: two entries with the same code but for letter case
        // would leave one that the search cannot reach.
        for (size_t i = 1; i < v.size(); ++i)
            if (db::compareNoCase(key(v[i - 1]), key(v[i])) >= 0) return false;
        return true;
    };
    readInChunks(stock_,
                 QStringLiteral("SELECT TARTI_CODART, TARTI_TYPE, TARTI_PMP, TARTI_COEFFRG, TARTI_POIDS FROM TARTI "
                                "WHERE TARTI_CODART >= ? ORDER BY TARTI_CODART LIMIT ?"),
                 [this](const std::vector<db::Value>& row) {
                     articleRows_.push_back(ArticleRow::of(row));
                 });

    // The links, a parent's together in position order.
    readInChunks(stock_,
                 QStringLiteral("SELECT TLIEN_PERE, TLIEN_FILS, TLIEN_QTEUNI, TLIEN_DebApplic, TLIEN_FinApplic FROM TLIEN "
                                "WHERE TLIEN_PERE >= ? AND TLIEN_VARPERE = '00' AND TLIEN_VARFILS = '00' "
                                "ORDER BY TLIEN_PERE, TLIEN_NUMORD LIMIT ?"),
                 [&](const std::vector<db::Value>& row) {
                     const QString pere = row[0].str();
                     // The rows come ordered by parent, so a change of code opens a new group:
                     // rows P1, P1, P2 give the ranges 0-2 and 2-3 when links_ starts empty.
                     if (linkGroups_.empty() || db::compareNoCase(linkGroups_.back().first, pere) != 0)
                         linkGroups_.push_back({pere, int(links_.size()), int(links_.size())});
                     const bool valid = bom::lienApplique(row[3], row[4], settings_.today);
                     links_.push_back(
                         Link{row[2].isNull() ? 0.0 : row[2].toDouble(), nodeOf(row[1].str()), row[2].isNull(), valid});
                     // The end moves with each row, after the link is stored. nodeOf has already
                     // numbered the child, whose own row is searched only when a walk meets it.
                     linkGroups_.back().end = int(links_.size());
                 });

    if (prod_) {
        readInChunks(*prod_,
                     QStringLiteral("SELECT TGAM_CODART, TGAM_CODSEC, TGAM_TmpPie, TGAM_TmpPrep FROM TGAM "
                                    "WHERE TGAM_CODART >= ? AND TGAM_VARGAM = '00' AND TGAM_NUMOPE >= 0 "
                                    "ORDER BY TGAM_CODART, TGAM_NUMOPE LIMIT ?"),
                     [this](const std::vector<db::Value>& row) {
                         const QString code = row[0].str();
                         if (routingGroups_.empty() || db::compareNoCase(routingGroups_.back().first, code) != 0)
                             routingGroups_.push_back({code, int(operations_.size()), int(operations_.size())});
                         Group& g = routingGroups_.back();
                         operations_.push_back(operation(row[1].str(), row[2], row[3]));
                         // One missing section marks the whole routing, so the walk can tell from
                         // a single flag whether there is a message to give.
                         g.flag = g.flag || operations_.back().missing;
                         g.end = int(operations_.size());
                     });
    }
    // The walks find these by binary search, as the database's order sorts them.
    auto first = [](const Group& g) -> const QString& { return g.first; };
    auto code = [](const ArticleRow& r) -> const QString& { return r.code; };
    // Set only after the three checks, as loadArticle, loadLinks and loadRouting trust it and no
    // longer query the databases.
    preloaded_ = sortedNoCase(articleRows_, code) && sortedNoCase(linkGroups_, first) &&
                 sortedNoCase(routingGroups_, first);
    if (!preloaded_) {
        // Not in the order the searches assume: read as needed instead.
        articleRows_.clear();
        // links_ and operations_ are left as they are: articles loaded earlier hold ranges into
        // them, and clearing them would make those ranges point nowhere.
        linkGroups_.clear();
        routingGroups_.clear();
    }
}

void CostRun::loadLinks(int n) {
    Node& first = nodes_[n];
    first.linksLoaded = true;
    if (preloaded_) {
        if (const Group* g = findNoCase(linkGroups_, first.code, [](const Group& e) -> const QString& { return e.first; })) {
            // Set whether or not the links apply today, so an article whose links are all out of
            // date still counts as having a bill.
            first.anyLink = true;
            first.linkBegin = g->begin;
            first.linkEnd = g->end;
        }
        return;
    }
    // The standard links of the parent, the database's search ignoring letter case.
    const auto rows = stock_.rows(
        QStringLiteral("SELECT TLIEN_PERE, TLIEN_FILS, TLIEN_QTEUNI, TLIEN_DebApplic, TLIEN_FinApplic FROM TLIEN "
                       "WHERE TLIEN_PERE = ? AND TLIEN_VARPERE = '00' AND TLIEN_VARFILS = '00' "
                       "ORDER BY TLIEN_PERE, TLIEN_NUMORD"),
        {nodes_[n].code});
    db::idleFreeLocks();
    // The links of one parent must follow each other in links_; nodeOf adds nodes but no links, so
    // the range stays unbroken.
    const int begin = int(links_.size());
    for (const auto& row : rows) {
        const bool valid = bom::lienApplique(row[3], row[4], settings_.today);
        const int child = nodeOf(row[1].str());
        links_.push_back(Link{row[2].isNull() ? 0.0 : row[2].toDouble(), child, row[2].isNull(), valid});
    }
    // Taken again, since nodeOf may have moved the nodes and left the first reference invalid.
    Node& node = nodes_[n];
    node.anyLink = !rows.empty();
    node.linkBegin = begin;
    node.linkEnd = int(links_.size());
}

CostRun::Operation CostRun::operation(const QString& section, const db::Value& piece, const db::Value& prep) {
    Operation op;
    op.section = section;
    // Each section is read once per run and kept, including one that does not exist, so its
    // absence is not queried again.
    auto it = sections_.constFind(section);
    if (it == sections_.constEnd()) {
        const auto sec = prod_->rows(QStringLiteral("SELECT TSEC_CoutHRevient FROM TSEC WHERE TSEC_CodSec = ?"), {section});
        // Empty: no such section; Null: a section without a cost.
        sectionCosts_.push_back(sec.empty() ? db::Value() : sec[0][0]);
        it = sections_.insert(section, int(sectionCosts_.size()) - 1);
    }
    const db::Value& cost = sectionCosts_[it.value()];
    if (cost.isEmpty()) {
        op.missing = true;
    } else if (cost.isNull() || piece.isNull() || prep.isNull()) {
        op.null = true;
    } else {
        op.piece = piece.toDouble();
        op.cost = cost.toDouble();
        op.prepCost = prep.toDouble() * op.cost;
    }
    return op;
}

void CostRun::loadRouting(int n) {
    nodes_[n].routingLoaded = true;
    Hot& h = hot_[n];
    // An empty range at the current end comes first, so leaving early without a production
    // database or without a routing gives no operation.
    h.opBegin = h.opEnd = int(operations_.size());
    if (!prod_) return;
    if (preloaded_) {
        if (const Group* g = findNoCase(routingGroups_, nodes_[n].code, [](const Group& e) -> const QString& { return e.first; })) {
            h.opBegin = g->begin;
            h.opEnd = g->end;
            h.missingSection = g->flag;
        }
        return;
    }
    const auto rows = prod_->rows(
        QStringLiteral("SELECT TGAM_CODSEC, TGAM_TmpPie, TGAM_TmpPrep FROM TGAM "
                       "WHERE TGAM_CODART = ? AND TGAM_VARGAM = '00' AND TGAM_NUMOPE >= 0 ORDER BY TGAM_NUMOPE"),
        {nodes_[n].code});
    bool missing = false;
    for (const auto& row : rows) {
        operations_.push_back(operation(row[0].str(), row[1], row[2]));
        missing = missing || operations_.back().missing;
    }
    hot_[n].opEnd = int(operations_.size());
    hot_[n].missingSection = missing;
}

void CostRun::loadBoughtPrice(int n) {
    const Node node = nodes_[n];
    // All three fields are required, even TARTI_PMP when a last price is going to be searched. The
    // error itself waits until a walk uses the component.
    if (node.pmp.isNull() || node.coeffrg.isNull() || node.poids.isNull()) {
        hot_[n].kind = Hot::BoughtNull;
        return;
    }
    double price = node.pmp.toDouble();
    if (settings_.lastPrice) {
        // The flag is set before the attempt, so the table is opened at most once per run. Without
        // a table the price stays TARTI_PMP.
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
                services::Dernier_Prix_Commande(*lastPrices_, node.code, price);
            else
                services::Dernier_Prix_Entree(*lastPrices_, node.code, price);
        }
    }
    // The coefficient is a percentage: a price of 10 with a coefficient of 15 gives 11.50.
    price = price * (1 + node.coeffrg.toDouble() / 100);
    Hot& h = hot_[n];
    h.kind = Hot::Bought;
    // The unit price is rounded here and the line again in the walk: 0.333 becomes 0.33, and three
    // pieces cost 0.99, not 1.00.
    h.price2 = round2(price);
    h.weight3 = round3(node.poids.toDouble());
}

void CostRun::tellMissingSections(int n) {
    // Once per operation and per costed article.
    if (std::find(toldRoutings_.begin(), toldRoutings_.end(), n) != toldRoutings_.end()) return;
    // Calcul_Prix_Revient empties this list for each article, so a component met on several
    // branches is reported once per costed article.
    toldRoutings_.push_back(n);
    for (int i = hot_[n].opBegin; i < hot_[n].opEnd; ++i)
        if (operations_[i].missing)
            tell(shell::TRAD(QStringLiteral("La section inexistante ")) + operations_[i].section +
                     shell::TRAD(QStringLiteral(" est utilisée dans la gamme de l'article ")) + nodes_[n].code,
                 false);
}

// Sets run and setup instead of adding to them, so a caller that sums several routings has to add
// the results itself.
void CostRun::routingCost(int n, double quantity, double& run, double& setup) {
    run = 0;
    setup = 0;
    if (!nodes_[n].routingLoaded) loadRouting(n);
    const Hot& h = hot_[n];
    if (h.missingSection) tellMissingSections(n);
    for (int i = h.opBegin; i < h.opEnd; ++i) {
        const Operation& op = operations_[i];
        // Tested before null: an operation without its section is left out of the cost, while a
        // Null stops everything.
        if (op.missing) continue;
        if (op.null) nullMet();
        // Only the run part grows with the quantity: 4 pieces at 0.5 and a cost of 30 add 60,
        // while a preparation of 2 adds 60 whatever the quantity.
        run = run + quantity * op.piece * op.cost;
        setup = setup + op.prepCost;
    }
}

void CostRun::Cout_Gamme_Article(const QString& code, double quantity, double& run, double& setup) {
    // Cleared here too, so a direct call reports missing sections even if an earlier walk already
    // did.
    toldRoutings_.clear();
    routingCost(nodeOf(code), quantity, run, setup);
}

void CostRun::tell(const QString& message, bool beep) {
    // No read lock is kept while the user reads a message.
    stockScope_.reset();
    // The locks are not taken back after the message, only at the next call of
    // Calcul_Prix_Revient.
    prodScope_.reset();
    if (beep) ui::Beep();
    ui::MsgBox(message, ui::vbOKOnly);
}

WalkResult CostRun::Calcul_Prix_Revient(const QString& code) {
    // The walk's reads under one read lock of each database, taken once.
    struct Scopes {
        // The destructor releases both locks on each way out, including the early returns and the
        // exceptions thrown by nullMet.
        CostRun& run;
        ~Scopes() {
            run.stockScope_.reset();
            run.prodScope_.reset();
        }
    } scopes{*this};
    // After a preload the articles, links and routings come from memory, so no lock is taken for
    // them.
    if (!preloaded_) {
        stockScope_.emplace(stock_);
        if (prod_) prodScope_.emplace(*prod_);
    }
    WalkResult result;
    const int top = nodeOf(code);
    if (!nodes_[top].linksLoaded) loadLinks(top);
    // An article without links returns before its routing is costed, and so without figures.
    if (!nodes_[top].anyLink) return result;
    toldRoutings_.clear();
    CostFigures f;
    // The article's own routing counts for one piece and goes straight into the totals, which are
    // still zero.
    if (prod_) routingCost(top, 1, f.Cout_MO, f.Cout_Lancement);
    auto addRouting = [this, &f](int n, double q) {
        double run = 0, setup = 0;
        routingCost(n, q, run, setup);
        f.Cout_MO += run;
        f.Cout_Lancement += setup;
    };

    // The path is kept in arrays, not by recursion: entry i holds the parent, the current link and
    // the end of its links at level i. Positions are indices because links_ can grow during the
    // walk. Level 0 is used only for qty[0], the starting quantity 1.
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
            // The parent's position still stands on the link that led down, so it moves on only
            // now that the level below is finished.
            ++pos[level];
            continue;
        }
        ++visits_;
        const Link& link = links_[pos[level]];
        // Tested before the quantity, so a Null in a link that does not apply today is no error.
        if (!link.valid) {
            ++pos[level];
            continue;
        }
        if (link.qtyNull) nullMet();
        // Quantities multiply along the path: 2 assemblies with 3 pieces in each give 6.
        const double q = link.qty * qty[level - 1];
        // Quantity and child are copied before classify runs, because it may append to links_ and
        // leave the reference link invalid.
        const int k = link.child;
        qty[level] = q;
        if (hot_[k].kind == Hot::Unknown) classify(k);
        const Hot& h = hot_[k];
        switch (h.kind) {
        case Hot::Bought:
            f.Cout_Matiere += round2(h.price2 * q);
            f.Poids_Total += round3(h.weight3 * q);
            ++pos[level];
            continue;
        // nullMet does not return, so the case does not run on into the next one.
        case Hot::BoughtNull: nullMet();
        case Hot::Made:
            // A made article without links contributes its routing alone; there is nothing below
            // it to walk.
            if (h.opBegin != h.opEnd) addRouting(k, q);
            ++pos[level];
            continue;
        case Hot::Assembly: break;
        default: ++pos[level]; continue;
        }
        // Only the path down to this link is searched, so the same assembly on two separate
        // branches is no loop. The test comes before the descent, which would otherwise not end on
        // a loop.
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
        if (h.opBegin != h.opEnd) addRouting(k, q);
        // Comes before the level is raised, because the arrays have no entry beyond kMaxLevel.
        if (level == kMaxLevel) {
            tell(code + shell::TRAD(QStringLiteral(" : nomenclature de plus de 32 niveaux, article non calculé")), false);
            result.end = WalkEnd::TooDeep;
            return result;
        }
        // qty at the level just left holds this assembly's total quantity, which its children
        // multiply from there.
        ++level;
        parent[level] = k;
        pos[level] = h.linkBegin;
        end[level] = h.linkEnd;
    }
    result.end = WalkEnd::Complete;
    // Copied only at the end, so a walk cut short by a loop or by its depth returns no partial
    // sums.
    result.figures = f;
    return result;
}

}  // namespace valuation
