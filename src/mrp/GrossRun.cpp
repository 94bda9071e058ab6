#include "mrp/GrossRun.h"

#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "shell/Translation.h"

namespace mrp {

namespace {

struct Level {
    std::vector<BomLink> links;
    size_t next = 0;
    QString chain;  // the code whose links are walked here; empty at level 1
    double quantity = 0;  // cumulated quantity of the component of the current link
};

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
        std::vector<Level> levels;
        levels.push_back({std::move(first), 0, QString(), 0});
        while (!levels.empty()) {
            Level& here = levels.back();
            if (here.next >= here.links.size()) {
                levels.pop_back();
                if (!levels.empty()) ++levels.back().next;
                continue;
            }
            const BomLink& link = here.links[here.next];
            if (!link.validAt(date_)) {
                ++here.next;
                continue;
            }
            ++out_.linksVisited;
            const int n = int(levels.size());
            here.quantity = link.quantity() * (n == 1 ? row.quantity : levels[n - 2].quantity);
            const std::optional<BomArticle> x = reader_.article(link.fils);
            if (!x)
                throw db::Error(db::err::NoCurrentRecord,
                                QStringLiteral("Aucun enregistrement en cours : l'article %1 (composant de %2) est absent "
                                               "du fichier des articles")
                                    .arg(link.fils, link.pere));
            std::vector<BomLink> below;
            if (x->type == QLatin1String("F")) below = reader_.linksOf(link.fils);
            if (below.empty()) {
                local_.execute(insert_, {link.fils, here.quantity});
                ++out_.rowWrites;
                ++here.next;
                continue;
            }
            for (int k = 1; k <= n; ++k) {
                if (!db::equalNoCase(levels[k - 1].chain, link.fils)) continue;
                if (n > 1)
                    out_.messages.push_back({shell::TRAD(QStringLiteral("Attention, nomenclature bouclante entre ")) +
                                                 levels[k - 1].chain + QStringLiteral(" et ") + levels[n - 2].chain,
                                             true});
                out_.end = RunEnd::Loop;
                return true;
            }
            if (n >= kMaxLevels)
                throw db::Error(9, QStringLiteral("L'indice n'appartient pas à la sélection : plus de %1 niveaux de "
                                                  "nomenclature sous %2 (lien %3 → %4)")
                                       .arg(kMaxLevels)
                                       .arg(row.code, link.pere, link.fils));
            levels.push_back({std::move(below), 0, link.fils, 0});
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

QString grossView(const QString& window) {
    return QStringLiteral("SELECT TBESN_CODART, Sum(TBESN_QTE) AS TBESN_QTE FROM %1 GROUP BY TBESN_CODART "
                          "ORDER BY TBESN_CODART")
        .arg(besnTable(window));
}

RunOutcome runGross(db::Database& product, db::Database& local, const QString& window,
                    const std::vector<DemandRow>& demand, const QString& dateText) {
    RunOutcome out;
    try {
        const QDate date = referenceDate(dateText);
        ensureBesnTable(local, product, window);
        db::Transaction tx;
        local.execute(QStringLiteral("DELETE FROM %1").arg(besnTable(window)));
        {
            db::ReadScope reads(product);
            BomReader reader(product);
            GrossWalk walk(reader, local, besnTable(window), date, out);
            for (const DemandRow& row : demand) {
                if (row.code.trimmed().isEmpty()) break;
                if (!walk.demandRow(row)) break;
            }
        }
        tx.commit();
    } catch (const db::Error& e) {
        out.end = RunEnd::Failed;
        out.messages.push_back({QStringLiteral("CMD_Exec (Erreur %1): %2").arg(e.number()).arg(e.description())});
    }
    return out;
}

}  // namespace mrp
