#pragma once
// The composition of a made article as of today: its bill of materials of
// variant "00" walked depth first, each component with its quantity for one
// article, the routing operations of every made level, and the two costs
// rolled up on the way: bought components at their price with overhead
// (material), operations at their section's hourly cost (labour).
//
// The walk writes nothing. It hands each node to `addNode`, which returns
// the node's number; the card puts them in its tree, a bench may only count
// them. Loops, a missing section and a bill deeper than ten levels are told
// to the user in a box while the walk runs.

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <map>
#include <vector>

namespace db {
class ReadScope;
class Recordset;
}

namespace article {

class CompositionWalk {
public:
    enum Mode { Everything = 0, MaterialsOnly = 1, LabourOnly = 2 };
    // How a walk begins.
    enum class Start {
        Built,          // the tree was walked (maybe stopped by a loop or the depth)
        NoComposition,  // the article has no link of variant "00"
    };
    static constexpr int kMaxLevels = 10;

    // addNode(parent, text) -> number of the node added (parent 0: the top).
    using AddNode = std::function<int(int parent, const QString& text)>;
    CompositionWalk(int mode, AddNode addNode);
    ~CompositionWalk();

    Start run(const QString& code);

    double material() const { return material_; }
    double labour() const { return labour_; }
    int lastNode() const { return lastNode_; }

    // Adds under `parentNode` one node per routing operation of `code` for
    // `quantity` articles; `cost` receives their labour cost. Returns the
    // number of operations.
    int Cout_Gamme(const QString& code, int parentNode, int indent, double quantity, double& cost);

    struct Article {
        bool found = false;
        QString type, label;
        double pmp = 0, overhead = 0, launchQuantity = 0;
    };

private:
    struct Link {
        QString component;
        double quantity = 0;
        bool validToday = true;
    };
    struct Level {
        std::vector<Link> links;
        size_t next = 0;
        QString parent;
        double quantity = 0;  // cumulated quantity of the link in hand
        int node = 0;         // where the level's nodes go
    };

    // The links of variant "00" of the parent, in bill order.
    std::vector<Link> linksOf(const QString& parent);
    const Article& article(const QString& code);
    // The node of a component and its costs; returns the node (0: none).
    int addComponent(const QString& code, int level, double quantity, int parentNode);
    double boughtPrice(const QString& code, const Article& a);
    // The reads of the walk share one lock per database, released while a box waits for the user.
    void holdReads();
    void releaseReads();
    void tell(const QString& text);

    int mode_;
    AddNode addNode_;
    double material_ = 0, labour_ = 0;
    int lastNode_ = 0;
    QDate today_;  // links are valid on the day the walk begins
    std::map<QString, Article> articles_;  // by code key, read once a walk; references stay valid
    std::unique_ptr<db::Recordset> lastPrices_;  // TMVTS or TCMD_DETAIL, opened on first need
    std::optional<bool> purchasingOpen_;
    std::unique_ptr<db::ReadScope> stockReads_, productionReads_;
};

}  // namespace article
