/*
 * Walks a made article's bill depth first, with an explicit stack of levels in place of recursion,
 * and passes each node to the caller as it is reached. run() loads one level at a time through
 * linksOf(), whose query also fills the article cache, so article() goes to the database only for
 * a code not yet cached. addComponent() creates a component's node and adds its cost to one of the
 * two totals, through boughtPrice() for a bought article and Cout_Gamme() for the others. The read
 * scopes taken at the start are given up around message boxes and around the opening of the
 * purchasing database, then taken again.
 */
#include "article/CompositionWalk.h"

#include "bom/BillLinks.h"
#include "services/Achats.h"
#include "services/ArticleCodes.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Beep.h"
#include "platform/ui/MsgBox.h"

#include <QDate>

namespace article {

using shell::TRAD;

namespace {

// A parent's links read through its index, in the bill's order, each with
// its component's article row (none when the article file does not hold it).
// Codes compare without regard to case, as everywhere.
const QString kLinks = QStringLiteral(
    "SELECT L.TLIEN_PERE, L.TLIEN_FILS, L.TLIEN_QTEUNI, L.TLIEN_DebApplic, L.TLIEN_FinApplic, A.TARTI_CODART, "
    "A.TARTI_TYPE, A.TARTI_LIBART, A.TARTI_PMP, A.TARTI_COEFFRG, A.TARTI_QTE_LANC "
    "FROM TLIEN L LEFT JOIN TARTI A ON A.TARTI_CODART = L.TLIEN_FILS "
    "WHERE L.TLIEN_PERE = ? AND L.TLIEN_VARPERE = '00' AND L.TLIEN_VARFILS = '00' ORDER BY L.TLIEN_PERE, L.TLIEN_NUMORD");
// The six columns stand in the same order as columns 5 to 10 of kLinks, because articleFrom reads
// both by position. A column added to one query must be added at the same place in the other.
const QString kArticle = QStringLiteral(
    "SELECT TARTI_CODART, TARTI_TYPE, TARTI_LIBART, TARTI_PMP, TARTI_COEFFRG, TARTI_QTE_LANC FROM TARTI "
    "WHERE TARTI_CODART = ?");
// A routing's operations in their order, each with its section's cost (none
// when the section is missing).
const QString kOperations = QStringLiteral(
    "SELECT G.TGAM_CODART, G.TGAM_TmpPrep, G.TGAM_TmpPie, G.TGAM_CODSEC, G.TGAM_LIBOPE, S.TSEC_CodSec, "
    "S.TSEC_CoutHRevient FROM TGAM G LEFT JOIN TSEC S ON S.TSEC_CodSec = G.TGAM_CODSEC "
    "WHERE G.TGAM_CODART = ? AND G.TGAM_VARGAM = '00' AND G.TGAM_NUMOPE >= 0 ORDER BY G.TGAM_NUMOPE");

// An article row from its six columns starting at `first`.
template <class Row>
CompositionWalk::Article articleFrom(const Row& r, size_t first) {
    // The code comes back null when the LEFT JOIN matched no article; the row then becomes an
    // Article whose `found` is false.
    if (r[first].isNull()) return {};
    return {true, r[first + 1].str(), r[first + 2].str(), r[first + 3].num(), r[first + 4].num(), r[first + 5].num()};
}

// A node's text in one piece: `head`, `width` blanks, the figure
// right-aligned in 8 characters (a longer one kept whole), `gap` blanks and
// the tail.
QString nodeText(const QString& head, int width, const QString& figure, int gap, const QString& tail) {
    QString text;
    text.reserve(head.size() + std::max(0, width) + std::max<qsizetype>(8, figure.size()) + gap + tail.size());
    text += head;
    // Zero or negative counts add nothing, so a long code at a deep level simply gets no blanks.
    // The figure "12.5" gets 8 - 4 = 4 blanks in front, on top of `width`.
    auto pad = [&text](qsizetype n) {
        if (n > 0) text.resize(text.size() + n, QLatin1Char(' '));
    };
    pad(width);
    pad(8 - figure.size());
    text += figure;
    pad(gap);
    text += tail;
    return text;
}

}  // namespace

CompositionWalk::CompositionWalk(int mode, AddNode addNode) : mode_(mode), addNode_(std::move(addNode)) {}

// Defined here because the header only forward-declares db::ReadScope and db::Recordset, and a
// unique_ptr needs the complete type to delete its object.
CompositionWalk::~CompositionWalk() = default;

void CompositionWalk::holdReads() {
    if (shell::DB_Stock.isOpen()) stockReads_ = std::make_unique<db::ReadScope>(shell::DB_Stock);
    if (!shell::Path_Prod.isEmpty() && shell::DB_Prod.isOpen())
        productionReads_ = std::make_unique<db::ReadScope>(shell::DB_Prod);
}

void CompositionWalk::releaseReads() {
    productionReads_.reset();
    stockReads_.reset();
}

void CompositionWalk::tell(const QString& text) {
    releaseReads();
    ui::MsgBox(text, ui::vbOKOnly);
    holdReads();
}

std::vector<CompositionWalk::Link> CompositionWalk::linksOf(const QString& parent) {
    std::vector<Link> links;
    const auto rows = shell::DB_Stock.rows(kLinks, {parent});
    db::idleFreeLocks();
    for (const auto& r : rows) {
        // A link out of its dates is kept with validToday false and is skipped later by run(). An
        // article whose links are all out of date therefore still counts as having a composition.
        // today_ must be set before this call.
        links.push_back({r[1].str(), r[2].num(), bom::lienApplique(r[3], r[4], today_)});
        // emplace leaves an entry already cached untouched, so references handed out earlier by
        // article() keep their values.
        articles_.emplace(services::codeKey(links.back().component), articleFrom(r, 5));
    }
    return links;
}

const CompositionWalk::Article& CompositionWalk::article(const QString& code) {
    const QString key = services::codeKey(code);
    auto it = articles_.find(key);
    if (it != articles_.end()) return it->second;
    const auto rows = shell::DB_Stock.rows(kArticle, {code});
    db::idleFreeLocks();
    // A code absent from the article file is cached too, as an empty Article, so it is not queried
    // again.
    return articles_.emplace(key, rows.empty() ? Article{} : articleFrom(rows.front(), 0)).first->second;
}

CompositionWalk::Start CompositionWalk::run(const QString& code) {
    material_ = labour_ = 0;
    today_ = QDate::currentDate();
    holdReads();
    // Releases the scopes on each return below and also when a query or addNode throws.
    struct Release {
        CompositionWalk* walk;
        ~Release() { walk->releaseReads(); }
    } release{this};
    std::vector<Level> levels;
    levels.push_back({linksOf(code), 0, code, 1, 0});
    // Decided before the first addNode call, so the caller receives no node at all in this case.
    if (levels.back().links.empty()) return Start::NoComposition;

    const bool routings = !shell::Path_Prod.isEmpty();
    levels.back().node = lastNode_ = addNode_(0, code);
    if (mode_ != MaterialsOnly && routings) {
        double cost = 0;
        Cout_Gamme(code, levels.back().node, 2, 1, cost);
        labour_ += cost;
    }

    while (!levels.empty()) {
        // The reference dies at the pop_back or push_back below, as the vector may move its
        // levels; nothing may use it after them.
        Level& level = levels.back();
        const int depth = int(levels.size());
        if (level.next >= level.links.size()) {
            levels.pop_back();
            continue;
        }
        const Link link = level.links[level.next++];
        if (!link.validToday) continue;
        // The level above still holds the quantity of the link being expanded, so quantities
        // multiply on the way down: 2 sub-assemblies with 3 screws each give 2 * 3 = 6 screws.
        level.quantity = link.quantity * (depth > 1 ? levels[size_t(depth) - 2].quantity : 1.0);
        const double quantity = level.quantity;
        const Article& a = article(link.component);

        std::vector<Link> components;
        // Only type "F" is opened up. One without links falls through as a leaf, like a bought or
        // unknown component.
        if (a.found && a.type == QLatin1String("F")) components = linksOf(link.component);
        if (components.empty()) {
            addComponent(link.component, depth, quantity, level.node);
            continue;
        }
        // Each open level keeps the code it expands, so together they form the path from the top.
        // Only a component with links of its own gets this far, since a leaf cannot close a loop.
        for (int i = 0; i < depth; ++i) {
            if (!services::sameCode(link.component, levels[size_t(i)].parent)) continue;
            // A loop through the article itself at the first level ends the walk silently.
            if (depth > 1) {
                ui::Beep();
                tell(TRAD(QStringLiteral("Attention, nomenclature bouclante entre ")) + levels[size_t(i)].parent +
                     TRAD(QStringLiteral(" et ")) + levels[size_t(depth) - 2].parent);
            }
            return Start::Built;
        }
        // Leaves are still added at the tenth level; a component with links there ends the whole
        // walk before its node is created, and the totals keep what was added so far.
        if (depth == kMaxLevels) {
            tell(TRAD(QStringLiteral("Nomenclature de plus de 10 niveaux : décomposition arrêtée à l'article ")) +
                 link.component);
            return Start::Built;
        }
        // Added before the push, while `level` is still valid. Its routing operations thus come
        // before its own components.
        const int node = addComponent(link.component, depth, quantity, level.node);
        levels.push_back({std::move(components), 0, link.component, 0, node});
    }
    return Start::Built;
}

double CompositionWalk::boughtPrice(const QString& code, const Article& a) {
    double price = a.pmp;
    const shell::ParamGBlock& par = shell::ParamG;
    if (par.Par_TYPVALO == QLatin1String("D")) {
        if (par.Par_VALOCDE) {
            // Without the purchasing database the weighted average cost stays.
            if (!purchasingOpen_) {
                releaseReads();  // its opening may tell the user that the database is out of reach
                // The answer is kept whether yes or no, so the opening is tried once and not for
                // each bought component.
                purchasingOpen_ = services::Controle_Base_Achats();
                holdReads();
            }
            if (*purchasingOpen_) {
                // Both branches share lastPrices_, and whichever table is opened first stays in
                // use. Par_VALOCDE must not change during the life of this object.
                if (!lastPrices_) {
                    lastPrices_ = shell::DB_Achat.openRecordset(QStringLiteral("TCMD_DETAIL"), db::RecordsetType::Table);
                    lastPrices_->setIndex(QStringLiteral("NTX_CODART"));
                }
                services::Dernier_Prix_Commande(*lastPrices_, code, price);
            }
        } else {
            if (!lastPrices_) {
                lastPrices_ = shell::DB_Stock.openRecordset(QStringLiteral("TMVTS"), db::RecordsetType::Table);
                lastPrices_->setIndex(QStringLiteral("NTX_CODART"));
            }
            services::Dernier_Prix_Entree(*lastPrices_, code, price);
        }
        db::idleFreeLocks();
    }
    // The overhead is a percentage: a price of 20 with 15 gives 20 * 1.15 = 23.
    return price * (1 + a.overhead / 100);
}

int CompositionWalk::addComponent(const QString& code, int level, double quantity, int parentNode) {
    const Article& a = article(code);
    const bool bought = a.found && a.type == QLatin1String("A");
    const double price = bought ? boughtPrice(code, a) : 0.0;
    int node = 0;
    // A labour-only walk gives bought components no node and returns 0. Nothing is hung under that
    // 0, as type "A" is never expanded.
    if (!(mode_ == LabourOnly && bought)) {
        const QString figure = services::Format_Qte(quantity, shell::ParamG.Par_NBRDEC).str();
        node = lastNode_ =
            addNode_(parentNode, nodeText(code, 50 - int(code.trimmed().size()) - 3 * level, figure, 3, a.label));
    }
    if (bought) {
        // The unit price is rounded before it is multiplied: 1.236 for 10 pieces counts as 1.24 *
        // 10 = 12.40, not 12.36.
        if (mode_ != LabourOnly)
            material_ += services::Arrondi(services::Arrondi(price, 2) * quantity, 2);
    } else if (mode_ != MaterialsOnly && !shell::Path_Prod.isEmpty()) {
        double cost = 0;
        Cout_Gamme(code, node, 3 * level + 3, quantity, cost);
        labour_ += cost;
    }
    return node;
}

int CompositionWalk::Cout_Gamme(const QString& code, int parentNode, int indent, double quantity, double& cost) {
    cost = 0;
    const Article& a = article(code);
    // A launch quantity of zero, or an unknown article, counts as 1, which avoids a division by
    // zero and charges the whole preparation time to each article.
    const double launch = a.found && a.launchQuantity != 0 ? a.launchQuantity : 1.0;
    // Reads the production database without testing for it; callers check Path_Prod first, as
    // run() and addComponent() do.
    const auto operations = shell::DB_Prod.rows(kOperations, {code});
    db::idleFreeLocks();
    int count = 0;
    for (const auto& op : operations) {
        // Preparation is spread over the launch quantity. With 2 of preparation, a launch of 10,
        // 0.5 a piece and 4 articles: (0.2 + 0.5) * 4 = 2.8.
        const double time = (op[1].num() / launch + op[2].num()) * quantity;
        const QString section = op[3].str();
        // An operation whose section is missing is reported and still gets its node with its time,
        // but adds nothing to the cost.
        if (!op[5].isNull()) {
            cost += time * op[6].num();
        } else {
            tell(TRAD(QStringLiteral("La section inexistante ")) + section +
                 TRAD(QStringLiteral(" est utilisée dans la gamme de l'article ")) + code);
        }
        lastNode_ = addNode_(parentNode, nodeText(QStringLiteral("***"), 40 - indent,
                                                  services::Format_Qte(time, 2).str(), 10, op[4].str()));
        ++count;
    }
    return count;
}

}  // namespace article
