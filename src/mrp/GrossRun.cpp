/*
 * Breaks each demanded article down through its bill to the articles that have no bill of their
 * own and writes their quantities to the window's local table. runGross has runIntoTable prepare
 * the reader, table and date, then feeds the demand rows one by one to a GrossWalk, which reports
 * through the shared RunOutcome. One row is written for each place where a leaf occurs; the
 * summing per article is left to grossView.
 */
#include "mrp/GrossRun.h"

#include "platform/db/Error.h"
#include "shell/Translation.h"

namespace mrp {

namespace {

// Holds references to the reader, the local database and the outcome, so these must outlive it.
// The table name is built into the statement once, because a name cannot be bound as a parameter;
// the code and quantity are bound.
class GrossWalk {
public:
    GrossWalk(BomReader& reader, db::Database& local, const QString& table, const QDate& date, RunOutcome& out)
        : reader_(reader), local_(local), insert_(QStringLiteral("INSERT INTO %1 (TBESN_CODART, TBESN_QTE) VALUES (?, ?)").arg(table)),
          date_(date), out_(out) {}

    // False when the demanded article has no bill: the run stops.
    bool demandRow(const DemandRow& row) {
        std::vector<BomLink> first = reader_.linksOf(row.code);
        if (first.empty()) {
            out_.messages.push_back({row.code + shell::TRAD(QStringLiteral(" sans décomposition!"))});
            out_.end = RunEnd::Stopped;
            return false;
        }
        BillWalk walk(std::move(first), date_);
        int n = 0;
        while (const BomLink* link = walk.next(n)) {
            ++out_.linksVisited;
            // Multiplies the link quantity by that of the level above, or by the demand at level
            // 1. For a demand of 10, a link of 2 gives 20, and a link of 3 below it gives 60. The
            // figure is stored at level n for the links underneath.
            const double quantity = link->quantity() * (n == 1 ? row.quantity : walk.figure(n - 1));
            walk.figure(n) = quantity;
            const std::optional<BomArticle> x = reader_.article(link->fils);
            if (!x)
                throw db::Error(db::err::NoCurrentRecord,
                                QStringLiteral("Aucun enregistrement en cours : l'article %1 (composant de %2) est absent "
                                               "du fichier des articles")
                                    .arg(link->fils, link->pere));
            std::vector<BomLink> below;
            // Only type F is looked up for further links. Any other type is a leaf, and so is an F
            // article without links; both are written with their full quantity.
            if (x->type == QLatin1String("F")) below = reader_.linksOf(link->fils);
            if (below.empty()) {
                local_.execute(insert_, {link->fils, quantity});
                ++out_.rowWrites;
                continue;
            }
            // Checked before descending, since going down into an article already on the current
            // path would never end.
            if (const auto codes = walk.loop(link->fils)) {
                // Met at the first level there is nothing to name.
                if (n > 1)
                    out_.messages.push_back({shell::TRAD(QStringLiteral("Attention, nomenclature bouclante entre ")) +
                                                 codes->first + QStringLiteral(" et ") + codes->second,
                                             true});
                // Returns true although the walk of this article is cut short: the next demand
                // rows are still examined and can add their messages. The end state is not
                // Complete, so the window does not show the partial table.
                out_.end = RunEnd::Loop;
                return true;
            }
            walk.descend(link->fils, std::move(below), row.code);
        }
        return true;
    }

private:
    BomReader& reader_;
    db::Database& local_;
    const QString insert_;
    const QDate date_;
    RunOutcome& out_;
};

}  // namespace

// Adds up the rows of a leaf reached by several paths: 20 from one bill and 5 from another show as
// 25. The sum keeps the name TBESN_QTE because the result grid is bound to that field.
QString grossView(const QString& window) {
    return QStringLiteral("SELECT TBESN_CODART, Sum(TBESN_QTE) AS TBESN_QTE FROM %1 GROUP BY TBESN_CODART "
                          "ORDER BY TBESN_CODART")
        .arg(besnTable(window));
}

RunOutcome runGross(db::Database& product, db::Database& local, const QString& window,
                    const std::vector<DemandRow>& demand, const QString& dateText) {
    return runIntoTable(product, local, window, dateText, QStringLiteral("CMD_Exec (Erreur "),
                        [&](BomReader& reader, const QString& table, const QDate& date, RunOutcome& out) {
                            GrossWalk walk(reader, local, table, date, out);
                            for (const DemandRow& row : demand) {
                                // The demand ends at the first blank code; rows after it are not
                                // calculated.
                                if (row.code.trimmed().isEmpty()) break;
                                // False means an article without a bill, which stops the whole run
                                // and not just this row.
                                if (!walk.demandRow(row)) break;
                            }
                        });
}

}  // namespace mrp
