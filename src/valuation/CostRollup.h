#pragma once
// The cost-price roll-up of manufactured articles: for one unit of an
// article, its material cost, run labour cost, setup (launch) cost and
// weight, from the standard bills of materials ("00" to "00", links valid
// today) and the routings "00" of the production database.
//
// A CostRun serves one run over many articles: it reads each parent's
// standard links, each article's costing fields, each routing and each last
// price once and keeps them for its other walks, so a run costs each
// article on the links as they stood when the run first met them.

#include "platform/db/Database.h"
#include "platform/db/Workspace.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace valuation {

struct CostFigures {
    double Cout_Matiere = 0, Cout_MO = 0, Cout_Lancement = 0, Poids_Total = 0;
};

enum class WalkEnd {
    NoLinks,      // no standard link: no figures, no message
    Complete,     // figures computed
    Loop,         // a bill that contains itself: told, no figures
    TooDeep,      // an assembly below the deepest level walked: told, no figures
};

struct WalkResult {
    WalkEnd end = WalkEnd::NoLinks;
    CostFigures figures;  // meaningful when end is Complete
};

// How bought components are priced.
struct CostSettings {
    bool lastPrice = false;  // Par_TYPVALO "D": the last price when there is one, else the PMP
    bool orderPrice = false; // with lastPrice: the last order line (else the last stock entry)
    QDate today;
};

class CostRun {
public:
    // stock: the product database; prod: the production database, or nullptr
    // when none is configured (no routing is then costed).
    CostRun(db::Database& stock, db::Database* prod, const CostSettings& settings);
    ~CostRun();
    CostRun(const CostRun&) = delete;
    CostRun& operator=(const CostRun&) = delete;

    // Reads the whole article file, every standard link and every routing
    // "00" in one query each, for a run over many articles; without it each
    // is read the first time a walk needs it.
    void preload();

    // Walks the article's standard bill. Messages (loop, too deep, missing
    // section, links under another letter case) are shown as met; an empty
    // numeric field met by the walk throws db::Error 94.
    WalkResult Calcul_Prix_Revient(const QString& code);

    // The routing "00" of the article for a quantity: run cost (quantity ×
    // time per piece × hourly cost) and setup cost (setup time × hourly cost,
    // once), summed unrounded over its operations.
    void Cout_Gamme_Article(const QString& code, double quantity, double& run, double& setup);

    // Links looked at by the walks so far, valid or not.
    long long linkVisits() const { return visits_; }

    // The deepest level walked; an assembly met there makes the article too deep.
    static constexpr int kMaxLevel = 32;

private:
    struct Node;
    struct Hot;
    struct Link;
    struct Operation;
    struct Group;
    struct ArticleRow;

    int nodeOf(const QString& code);
    void classify(int n);
    void loadArticle(int n);
    void loadLinks(int n);
    void loadRouting(int n);
    Operation operation(const QString& section, const db::Value& piece, const db::Value& prep);
    void loadBoughtPrice(int n);
    void routingCost(int n, double quantity, double& run, double& setup);
    void tellMissingSections(int n);
    void tell(const QString& message, bool beep);

    db::Database& stock_;
    db::Database* prod_;
    CostSettings settings_;
    std::vector<Node> nodes_;
    std::vector<Hot> hot_;  // what the walk reads of each node, kept small and apart
    QHash<QString, int> byCode_;  // by code key: one node per article, whatever the letter case
    std::vector<Link> links_;
    bool preloaded_ = false;
    std::vector<ArticleRow> articleRows_;  // preloaded, in code order
    std::vector<Group> linkGroups_, routingGroups_;  // preloaded, by parent or article, in code order
    std::vector<Operation> operations_;
    QHash<QString, int> sections_;          // case-folded code -> index in sectionCosts_
    std::vector<db::Value> sectionCosts_;
    std::vector<int> toldRoutings_;         // nodes whose missing sections this walk told
    std::unique_ptr<db::Recordset> lastPrices_;
    std::optional<db::ReadScope> stockScope_, prodScope_;  // while a walk reads
    bool lastPricesOpened_ = false;
    long long visits_ = 0;
};

// Arrondi(x, 2) and Arrondi(x, 3), in the hot path of the walks.
double round2(double x);
double round3(double x);

}  // namespace valuation
