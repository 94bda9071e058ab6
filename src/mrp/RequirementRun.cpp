/*
 * Provides the frame and the bill reading that a requirements run is built on. runIntoTable checks
 * the date, makes sure the window's table exists, empties it and calls the run's body with a
 * BomReader, all inside one local transaction, and turns a db::Error into a failed outcome. The
 * body reads articles and links through the reader and steps through a bill with a BillWalk, a
 * depth-first walk held on an explicit stack. For each link the walk returns, the caller either
 * calls descend to enter its components or simply asks for the next one.
 */
#include "mrp/RequirementRun.h"

#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "bom/BillLinks.h"
#include "services/ArticleCodes.h"
#include "services/DateBoxes.h"

namespace mrp {

namespace {

std::optional<double> optionalNumber(const db::Value& v) {
    // An empty quantity stays distinct from 0: a link of 0 multiplies normally, while an empty one
    // makes quantity() throw when it is used.
    if (v.isNull() || v.isEmpty()) return std::nullopt;
    return v.toDouble();
}

BomLink linkFrom(const std::vector<db::Value>& r) {
    BomLink l;
    l.pere = r[0].str();
    l.fils = r[1].str();
    l.qteUni = optionalNumber(r[2]);
    l.debApplic = r[3];
    l.finApplic = r[4];
    return l;
}

// linkFrom reads these columns by position, so their order and its indexes must change together.
// kitLinksOf appends one more column and reads it as index 5.
const QString kLinkColumns =
    QStringLiteral("TLIEN_PERE, TLIEN_FILS, TLIEN_QTEUNI, TLIEN_DebApplic, TLIEN_FinApplic");

}  // namespace

QString besnTable(const QString& window) { return QStringLiteral("TBESN_") + window; }

void ensureBesnTable(db::Database& local, db::Database& product, const QString& window) {
    const QString name = besnTable(window);
    // An existing table is kept as it is; the product's TBESN definition is copied only when the
    // window's table is first created.
    if (local.hasTable(name)) return;
    db::TableDef def = product.tableDef(QStringLiteral("TBESN"));
    def.name = name;
    local.createTable(def);
}

RunOutcome runIntoTable(db::Database& product, db::Database& local, const QString& window, const QString& dateText,
                        const QString& failurePrefix, const RunBody& body) {
    RunOutcome out;
    try {
        // Checked before the table is touched, so an invalid date leaves the rows of the previous
        // run in place.
        const QDate date = referenceDate(dateText);
        ensureBesnTable(local, product, window);
        db::Transaction tx;
        local.execute(QStringLiteral("DELETE FROM %1").arg(besnTable(window)));
        {
            // The inner block ends the read scope on the product database before the local commit.
            db::ReadScope reads(product);
            BomReader reader(product);
            body(reader, besnTable(window), date, out);
        }
        // Reached whenever the body returns, including after a loop or a business stop, so the
        // rows written until then are kept.
        tx.commit();
    } catch (const db::Error& e) {
        out.end = RunEnd::Failed;
        // Messages gathered before the failure stay ahead of this one. The prefix leaves a bracket
        // open that is closed here, as in "Cmd_Ok (Err. 11): ...".
        out.messages.push_back({failurePrefix + QStringLiteral("%1): %2").arg(e.number()).arg(e.description())});
    }
    return out;
}

QDate referenceDate(const QString& text) {
    const QDate date = services::boxDate(text.trimmed());
    if (!date.isValid())
        throw db::Error(db::err::TypeMismatch,
                        QStringLiteral("Type incompatible : la date de référence « %1 » n'est pas une date").arg(text));
    return date;
}

bool BomLink::validAt(const QDate& day) const { return bom::lienApplique(debApplic, finApplic, day); }

// Throws only when the quantity is asked for, so an empty quantity on a link outside its validity
// does not disturb a walk.
double BomLink::quantity() const {
    if (!qteUni)
        throw db::Error(db::err::InvalidUseOfNull,
                        QStringLiteral("Utilisation incorrecte de Null : quantité vide sur le lien %1 → %2").arg(pere, fils));
    return *qteUni;
}

BomReader::BomReader(db::Database& product) : db_(product) {}

// Returns the links of all dates and variants; validity is tested later by BillWalk::next.
std::vector<BomLink> BomReader::linksOf(const QString& parent) {
    std::vector<BomLink> out;
    for (const auto& r : db_.rows(QStringLiteral("SELECT ") + kLinkColumns +
                                      QStringLiteral(" FROM TLIEN WHERE TLIEN_PERE = ? "
                                                     "ORDER BY TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS"),
                                  {parent}))
        out.push_back(linkFrom(r));
    return out;
}

std::optional<BomArticle> BomReader::article(const QString& code) {
    const QString key = services::codeKey(code);
    const auto known = articles_.constFind(key);
    if (known != articles_.constEnd()) return *known;
    const auto rows = db_.rows(QStringLiteral("SELECT TARTI_CODART, TARTI_TYPE, TARTI_SOUS_TYPE, TARTI_QTEDISP "
                                              "FROM TARTI WHERE TARTI_CODART = ?"),
                               {code});
    std::optional<BomArticle> found;
    if (!rows.empty()) {
        const auto& r = rows.front();
        found = BomArticle{r[0].str(), r[1].str(), r[2].str(), r[3].num()};
    }
    // Unknown codes are remembered too, as an empty optional, so they are not queried again. A run
    // therefore sees one unchanging available quantity per article for as long as its reader
    // lives.
    articles_.insert(key, found);
    return found;
}

bool BomReader::hasLinks(const QString& code) {
    return !db_.scalar(QStringLiteral("SELECT 1 FROM TLIEN WHERE TLIEN_PERE = ? LIMIT 1"), {code}).isNull();
}

std::vector<BomLink> BomReader::kitLinksOf(const QString& component) {
    std::vector<BomLink> out;
    const auto rows = db_.rows(QStringLiteral("SELECT ") + kLinkColumns + QStringLiteral(", TLIEN_VARFILS FROM TLIEN "
                                                                                         "WHERE TLIEN_FILS = ? "
                                                                                         "ORDER BY TLIEN_FILS, TLIEN_VARFILS, rowid"),
                               {component});
    // Rows come sorted by variant, and those before the first "00" are dropped. Everything after
    // it is kept, other variants included: "00", "00", "01" gives three links.
    bool started = false;
    for (const auto& r : rows) {
        if (!started && db::equalNoCase(r[5].str(), QStringLiteral("00"))) started = true;
        if (started) out.push_back(linkFrom(r));
    }
    return out;
}

BillWalk::BillWalk(std::vector<BomLink> first, const QDate& date) : day_(date) {
    // The top level carries an empty chain code, since no link led to it.
    levels_.push_back({std::move(first), 0, QString(), 0});
}

const BomLink* BillWalk::next(int& level) {
    // The link returned last is stepped past only now. If the caller descended meanwhile, the flag
    // is off and the parent level stays on that link until the level below is used up, when the
    // pop moves it on. With links B and C, and D under B, the walk returns B, D, C.
    if (stepPending_ && !levels_.empty()) ++levels_.back().next;
    stepPending_ = false;
    while (!levels_.empty()) {
        Level& here = levels_.back();
        if (here.next >= here.links.size()) {
            levels_.pop_back();
            if (!levels_.empty()) ++levels_.back().next;
            continue;
        }
        const BomLink& link = here.links[here.next];
        // An invalid link is skipped with everything below it, as the caller never gets the chance
        // to descend into it.
        if (!link.validAt(day_)) {
            ++here.next;
            continue;
        }
        stepPending_ = true;
        level = int(levels_.size());
        return &link;
    }
    return nullptr;
}

// Compares the code with those already descended into on the current path, so the same article in
// two separate branches is no loop. It has to be asked before descend, which puts the code on the
// path itself.
std::optional<std::pair<QString, QString>> BillWalk::loop(const QString& code) const {
    const size_t n = levels_.size();
    for (size_t k = 0; k < n; ++k)
        if (services::sameCode(levels_[k].chain, code))
            return std::pair{levels_[k].chain, n >= 2 ? levels_[n - 2].chain : QString()};
    return std::nullopt;
}

void BillWalk::descend(const QString& code, std::vector<BomLink> links, const QString& demanded) {
    if (int(levels_.size()) >= kMaxLevels) {
        // The current level still stands on the link just returned, because stepping past it is
        // left to next(); this index is therefore valid only when descend directly follows a
        // returned link.
        const BomLink& link = levels_.back().links[levels_.back().next];
        throw db::Error(9, QStringLiteral("L'indice n'appartient pas à la sélection : plus de %1 niveaux de "
                                          "nomenclature sous %2 (lien %3 → %4)")
                               .arg(kMaxLevels)
                               .arg(demanded, link.pere, link.fils));
    }
    levels_.push_back({std::move(links), 0, code, 0});
    // Keeps next() from stepping past the first component of the level just added.
    stepPending_ = false;
}

}  // namespace mrp
