/*
 * Turns a demand list into net requirement rows by taking available stock off each demanded
 * article, then off each component met while walking down its bill. runNet hands a body to
 * runIntoTable, which supplies the reader, the emptied table and the transaction, and the body
 * feeds the demand rows one by one to a NetWalk. Each level's net need is kept in the BillWalk and
 * multiplied by the link quantities of the level below, so a parent's figure must be set before
 * its components are visited. Rows are written on the way down, and the two view functions build
 * the SQL that reads them back.
 */
#include "mrp/NetRun.h"

#include "platform/db/Error.h"
#include "shell/Translation.h"

namespace mrp {

namespace {

// It is not a db::Error and is caught inside runNet's body, so runIntoTable still commits the rows
// written before the stop.
struct Stop {};  // a business stop: its message is already in the outcome

class NetWalk {
public:
    NetWalk(BomReader& reader, db::Database& local, const QString& table, const QDate& date, RunOutcome& out)
        : reader_(reader), local_(local), table_(table), date_(date), out_(out) {}

    // Returns the article or ends the whole run: an unknown code anywhere in a bill stops the
    // remaining demand rows too.
    BomArticle article(const QString& code) {
        std::optional<BomArticle> a = reader_.article(code);
        if (!a) {
            out_.messages.push_back({shell::TRAD(QStringLiteral("Nomenclature erronée, article ")) + code +
                                     shell::TRAD(QStringLiteral(" inconnu !"))});
            throw Stop{};
        }
        return *a;
    }

    void demandRow(const DemandRow& row) {
        const BomArticle a = article(row.code);
        double need = row.quantity;
        // A demand of 10 with 4 available needs 6, and with 12 available needs 0. A negative
        // available quantity is not added to the demand, which stays 10.
        if (a.qteDisp >= 0) need = a.qteDisp < row.quantity ? row.quantity - a.qteDisp : 0;
        std::vector<BomLink> first = reader_.linksOf(row.code);
        if (first.empty()) {
            out_.messages.push_back({row.code + shell::TRAD(QStringLiteral(" sans décomposition!"))});
            throw Stop{};
        }
        // A demand covered by stock writes no row, but its bill is still walked with a need of 0,
        // so unknown articles and loops below it are still reported.
        if (need != 0) {
            // This insert does not look for an earlier row, so an article demanded twice has two
            // rows. write() later adds to the one with the lowest rowid.
            local_.execute(QStringLiteral("INSERT INTO %1 (TBESN_CODART, TBESN_QTE, TBESN_TYPE, TBESN_CODPERE, "
                                          "TBESN_QTEPERE) VALUES (?, ?, '*', ?, ?)")
                               .arg(table_),
                           {row.code, need, row.code, need});
            ++out_.rowWrites;
        }
        walk(row, need, std::move(first));
    }

private:
    void walk(const DemandRow& row, double demandNeed, std::vector<BomLink> first) {
        BillWalk walk(std::move(first), date_);
        int n = 0;
        while (const BomLink* link = walk.next(n)) {
            ++out_.linksVisited;
            // The parent's need is already net: a demand need of 6 with 2 per parent gives a gross
            // of 12, 5 available leave 7, and a link of 3 below that gives 21. Level 1 has no
            // parent figure in the walk and takes the demand's need instead.
            const double gross = link->quantity() * (n == 1 ? demandNeed : walk.figure(n - 1));
            const BomArticle x = article(link->fils);
            double need = gross;
            if (x.qteDisp > 0) need = x.qteDisp < gross ? gross - x.qteDisp : 0;
            // Stored before any descent, because the components one level down read it as their
            // parent's figure.
            walk.figure(n) = need;
            const bool made = x.type == QLatin1String("F");
            const QString mark = made ? QStringLiteral("*") : QStringLiteral(" ");
            std::vector<BomLink> below;
            // Links are read for made articles only, so a bought article is a leaf even if it has
            // some. They are not filtered by date here: a made article whose links are all outside
            // their validity is no leaf, and the walk finds nothing under it.
            if (made) below = reader_.linksOf(link->fils);
            if (below.empty()) {
                if (need != 0) write(link->fils, need, mark, x.sousType);
                continue;
            }
            // Checked before the write and the descent, so the repeated article gets no row from
            // this visit. The return leaves this demand row only; runNet goes on with the next
            // one, and the end stays Loop unless a later stop replaces it.
            if (const auto codes = walk.loop(link->fils)) {
                out_.messages.push_back({shell::TRAD(QStringLiteral("Attention, nomenclature bouclante entre ")) +
                                             codes->first + shell::TRAD(QStringLiteral(" et ")) + codes->second,
                                         true});
                out_.end = RunEnd::Loop;
                return;
            }
            if (need != 0) write(link->fils, need, mark, x.sousType);
            walk.descend(link->fils, std::move(below), row.code);
        }
    }

    // Adds one occurrence to the article's row, or creates the row. Kit and quantity per kit start
    // as the article itself and 1, which is what remains when Trouver_Pere finds no kit.
    void write(const QString& code, double need, const QString& mark, const QString& sousType) {
        QString kit = code;
        double perKit = 1;
        if (mark == QLatin1String(" ") && sousType == QLatin1String("KIT")) {
            Trouver_Pere(reader_, code, kit, perKit, out_.messages);
            ++out_.kitComponents;
            // Dividing by 0 would give an infinite kit count. The error is not caught in the walk,
            // so runIntoTable rolls the whole run back.
            if (perKit == 0)
                throw db::Error(11, QStringLiteral("Division par zéro : le lien %1 → %2 compte 0 par kit").arg(kit, code));
        }
        const auto found = local_.rows(
            QStringLiteral("SELECT rowid, TBESN_QTE FROM %1 WHERE TBESN_CODART = ? ORDER BY rowid LIMIT 1").arg(table_),
            {code});
        if (found.empty()) {
            local_.execute(QStringLiteral("INSERT INTO %1 (TBESN_CODART, TBESN_QTE, TBESN_TYPE, TBESN_CODPERE, "
                                          "TBESN_QTEPERE) VALUES (?, ?, ?, ?, ?)")
                               .arg(table_),
                           {code, need, mark, kit, need / perKit});
        } else {
            // The kit count is derived again from the total: 8 already there plus 4 more makes 12,
            // which at 4 per kit is 3 kits. Mark and kit are those of the latest occurrence.
            const double total = found.front()[1].num() + need;
            local_.execute(QStringLiteral("UPDATE %1 SET TBESN_CODART = ?, TBESN_QTE = ?, TBESN_TYPE = ?, "
                                          "TBESN_CODPERE = ?, TBESN_QTEPERE = ? WHERE rowid = ?")
                               .arg(table_),
                           {code, total, mark, kit, total / perKit, found.front()[0]});
        }
        ++out_.rowWrites;
    }

    BomReader& reader_;
    db::Database& local_;
    const QString table_;
    const QDate date_;
    RunOutcome& out_;
};

}  // namespace

void Trouver_Pere(BomReader& reader, const QString& component, QString& kit, double& perKit,
                  std::vector<RunMessage>& messages) {
    try {
        for (const BomLink& link : reader.kitLinksOf(component)) {
            const std::optional<BomArticle> parent = reader.article(link.pere);
            if (!parent)
                throw db::Error(db::err::NoCurrentRecord,
                                QStringLiteral("Aucun enregistrement en cours : l'article %1 (kit possible de %2) est "
                                               "absent du fichier des articles")
                                    .arg(link.pere, component));
            if (parent->type == QLatin1String("F") && parent->sousType == QLatin1String("KIT")) {
                // Read before either output is assigned, since quantity() throws on an empty
                // quantity and kit and perKit must then both keep their given values.
                const double q = link.quantity();
                kit = link.pere;
                perKit = q;
                return;
            }
        }
    } catch (const db::Error& e) {
        // Swallowed here so that a bad kit link costs a message and not the run; write() goes on
        // with the outputs as they stand.
        messages.push_back({QStringLiteral("Proc. Trouver_Pere : ") + e.description()});
    }
}

QString netMainView(const QString& window) {
    return QStringLiteral("SELECT TBESN_CODART, TBESN_QTE AS TBESN_QTE, TBESN_TYPE AS TBESN_TYPE FROM %1 "
                          "ORDER BY TBESN_TYPE, TBESN_CODART")
        .arg(besnTable(window));
}

QString netKitView(const QString& window) {
    // An article's rows are added up first; the kit shows the largest of its
    // articles, with the mark of its row written last.
    const QString t = besnTable(window);
    // If article A has rows of 3 and 2 kits and article B one of 4, the kit shows 5, the larger of
    // 5 and 4. The final order goes by column position, mark first and then code.
    return QStringLiteral("SELECT g.TBESN_CODPERE AS TBESN_CODART, Max(g.QTEPERE) AS TBESN_QTE, "
                          "(SELECT l.TBESN_TYPE FROM %1 l WHERE l.TBESN_CODPERE = g.TBESN_CODPERE "
                          "ORDER BY l.rowid DESC LIMIT 1) AS TBESN_TYPE "
                          "FROM (SELECT TBESN_CODPERE, TBESN_CODART, Sum(TBESN_QTEPERE) AS QTEPERE FROM %1 "
                          "GROUP BY TBESN_CODPERE, TBESN_CODART) g "
                          "GROUP BY g.TBESN_CODPERE ORDER BY 3, 1")
        .arg(t);
}

RunOutcome runNet(db::Database& product, db::Database& local, const QString& window,
                  const std::vector<DemandRow>& demand, const QString& dateText) {
    return runIntoTable(product, local, window, dateText, QStringLiteral("Cmd_Ok (Err. "),
                        [&](BomReader& reader, const QString& table, const QDate& date, RunOutcome& out) {
                            NetWalk walk(reader, local, table, date, out);
                            try {
                                // The first blank code ends the demand, so rows after a gap are
                                // not computed.
                                for (const DemandRow& row : demand) {
                                    if (row.code.trimmed().isEmpty()) break;
                                    walk.demandRow(row);
                                }
                            } catch (const Stop&) {
                                out.end = RunEnd::Stopped;
                            }
                        });
}

}  // namespace mrp
