/*
 * Reads, checks and replaces the links of a bill in TLIEN, and searches the stored links for a
 * loop. writeBill joins these parts: it checks the values, takes the write lock, runs
 * loopingComponent on the new components, then deletes the loaded links and inserts the new ones.
 * Codes are matched by the database in SQL and through codeKey in memory.
 */
#include "bom/BillLinks.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "services/ArticleCodes.h"
#include "stock/SoundValues.h"

#include <QHash>
#include <QSet>

namespace bom {

using services::codeKey;

namespace {

// The order is shared: readBill reads these eleven columns by index and writeBill binds its values
// in the same order. A column added here needs a change in both, and one more mark in the INSERT.
const QString kFields = QStringLiteral(
    "TLIEN_PERE, TLIEN_FILS, TLIEN_VARFILS, TLIEN_QTEUNI, TLIEN_DebApplic, TLIEN_FinApplic, TLIEN_NUMORD, TLIEN_POSTE, "
    "TLIEN_Oblig, TLIEN_Tout, TLIEN_Repere");

// Articles read per statement while walking the bills.
constexpr int kChunk = 400;

// Every link (from, to) of the articles `codes`, reading `from` → `to`.
template <class Each>
void linksOf(db::Database& base, const QStringList& codes, const QString& from, const QString& to, Each each) {
    // Each code takes one bound parameter, so a long list is split: 900 codes give statements of
    // 400, 400 and 100.
    for (int start = 0; start < codes.size(); start += kChunk) {
        const int n = std::min(kChunk, int(codes.size()) - start);
        QString marks = QStringLiteral("?");
        for (int i = 1; i < n; ++i) marks += QStringLiteral(",?");
        db::Params params;
        params.reserve(n);
        for (int i = 0; i < n; ++i) params.emplace_back(codes.at(start + i));
        // The column names are spliced into the text, so they must be constants; the codes are
        // bound. DISTINCT folds the links that differ only by variant, which the loop search
        // ignores.
        const auto rows = base.rows(QStringLiteral("SELECT DISTINCT %1, %2 FROM TLIEN WHERE %1 IN (%3)").arg(from, to, marks), params);
        for (const auto& row : rows) each(row[0].str(), row[1].str());
    }
}

// Keeps a value within a 16-bit integer: 32767 passes, 32768 throws Overflow.
void checkShort(int value) {
    if (value < -32768 || value > 32767) throw db::Error::make(db::err::Overflow);
}

// A coefficient the link grid could hold: finite, within its bounds.
void checkCoefficient(const LinkRow& r) {
    if (!stock::soundValue(r.qte))
        throw db::Error(db::err::Overflow, QStringLiteral("coefficient incorrect pour le composant « %1 » : %2")
                                               .arg(r.fils.left(40))
                                               .arg(r.qte));
}

}  // namespace

// Both bounds are included: from 10 to 20 March, the 10th and the 20th apply, the 21st does not.
// Bounds in reverse order match no date.
bool lienApplique(const db::Value& debApplic, const db::Value& finApplic, const QDate& date) {
    // Only the days count: a bound's time of day, when one was stored, does not.
    const bool started = debApplic.isNull() || debApplic.isEmpty() || debApplic.toDate() <= date;
    const bool notEnded = finApplic.isNull() || finApplic.isEmpty() || finApplic.toDate() >= date;
    return started && notEnded;
}

std::vector<LinkRow> readBill(db::Database& base, const QString& pere, const QString& varPere) {
    std::vector<LinkRow> bill;
    const auto rows = base.rows(QStringLiteral("SELECT %1 FROM TLIEN WHERE TLIEN_PERE = ? AND TLIEN_VARPERE = ? "
                                               "ORDER BY TLIEN_NUMORD")
                                    .arg(kFields),
                                {pere, varPere});
    bill.reserve(rows.size());
    for (const auto& r : rows) {
        LinkRow l;
        l.pere = r[0].str();
        l.fils = r[1].str();
        l.varFils = r[2].str();
        l.qte = r[3].toDouble();
        // An empty date becomes Null, the one form in which a LinkRow says that there is no bound.
        l.debApplic = r[4].isEmpty() ? db::Value::null() : r[4];
        l.finApplic = r[5].isEmpty() ? db::Value::null() : r[5];
        l.numOrd = r[6].isNull() ? 0 : r[6].toInt();
        l.poste = r[7].str();
        l.oblig = !r[8].isNull() && r[8].toBool();
        l.tout = !r[9].isNull() && r[9].toBool();
        l.repere = r[10].isNull() ? 0 : r[10].toInt();
        bill.push_back(std::move(l));
    }
    return bill;
}

std::optional<ComponentArticle> findArticle(db::Database& base, const QString& code) {
    const auto rows = base.rows(QStringLiteral("SELECT TARTI_CODART, TARTI_TYPE, TARTI_LIBART, TARTI_UNST_LIB, "
                                               "TARTI_SOUS_TYPE, TARTI_NUMPLAN FROM TARTI WHERE TARTI_CODART = ?"),
                                {code});
    if (rows.empty()) return std::nullopt;
    const auto& r = rows.front();
    // The values follow the member order of ComponentArticle, not that of the SELECT: the plan
    // number r[5] comes before the sub-type r[4].
    return ComponentArticle{r[0].str(), r[1].str(), r[2].str(), r[3].str(), r[5].str(),
                            r[4].isEmpty() ? db::Value::null() : r[4]};
}

bool setKitSubType(db::Database& base, const QString& code) {
    return base.execute(QStringLiteral("UPDATE TARTI SET TARTI_SOUS_TYPE = 'KIT' WHERE TARTI_CODART = ?"), {code},
                        db::Exec::FailOnError) > 0;
}

bool isDirectComponent(db::Database& base, const QString& pere, const QString& fils) {
    // The parameters are crossed on purpose: `fils` is looked up as the parent and `pere` as its
    // component.
    return !base.scalar(QStringLiteral("SELECT 1 FROM TLIEN WHERE TLIEN_PERE = ? AND TLIEN_FILS = ? LIMIT 1"), {fils, pere})
                .isNull();
}

// Searches from both ends until they meet. Say A is to receive B and C, while B holds D and D
// holds A. With two articles down and one up, the walk goes up first: A is used by D, then D by B,
// which is already in `below`, so B is returned.
std::optional<QString> loopingComponent(db::Database& base, const QString& pere, const QStringList& components) {
    const QString top = codeKey(pere);
    QHash<QString, QString> below;  // article reached going down → the component it lies under
    QSet<QString> above{top};       // the parent and the articles that use it, however high
    QStringList down, up{pere};
    for (const QString& c : components) {
        if (c.isEmpty()) continue;
        const QString key = codeKey(c);
        // The parent listed as its own component is a loop already, found without any query.
        if (key == top) return c;
        // A component entered in several variants is followed once, as the walk ignores variants.
        if (below.contains(key)) continue;
        below.insert(key, c);
        down << c;
    }
    db::ReadScope scope(base);
    std::optional<QString> found;
    // When one side has no new article left, no path can join the two any more. Articles already
    // reached are not queued again, so the walk ends even if the stored bills already contain a
    // loop.
    while (!down.isEmpty() && !up.isEmpty() && !found) {
        QStringList next;
        if (down.size() <= up.size()) {
            linksOf(base, down, QStringLiteral("TLIEN_PERE"), QStringLiteral("TLIEN_FILS"),
                    [&](const QString& parent, const QString& child) {
                        // The callback cannot stop linksOf, so the rows that follow a match are
                        // passed over here.
                        if (found) return;
                        const QString key = codeKey(child);
                        // The component of origin is handed down at each level, so that a meeting
                        // deep below can still name the line of the bill that causes it.
                        const QString origin = below.value(codeKey(parent));
                        if (above.contains(key)) {
                            found = origin;
                        } else if (!below.contains(key)) {
                            below.insert(key, origin);
                            next << child;
                        }
                    });
            down = next;
        } else {
            linksOf(base, up, QStringLiteral("TLIEN_FILS"), QStringLiteral("TLIEN_PERE"),
                    [&](const QString&, const QString& parent) {
                        if (found) return;
                        const QString key = codeKey(parent);
                        if (auto it = below.constFind(key); it != below.constEnd()) {
                            found = it.value();
                        } else if (!above.contains(key)) {
                            above.insert(key);
                            next << parent;
                        }
                    });
            up = next;
        }
    }
    return found;
}

bool writeBill(db::Database& base, const QString& pere, const QString& varPere, const std::vector<LinkRow>& loaded,
               const std::vector<LinkRow>& rows, db::ChangeMark* mark) {
    // All rows are checked before the transaction starts, so a bad value is refused without taking
    // the write lock.
    for (const LinkRow& r : rows) {
        checkShort(r.numOrd);
        checkShort(r.repere);
        checkCoefficient(r);
    }
    db::Transaction tx;
    // The write lock first: a bill another workstation saves at the same
    // time is seen by the loop check, or waits for this one.
    base.lockForWrite();
    QStringList components;
    for (const LinkRow& r : rows) components << r.fils;
    // The old links of `pere` are still stored here but do not change the answer: going down,
    // reaching `pere` ends the search, and going up it is already in `above`.
    if (std::optional<QString> looping = loopingComponent(base, pere, components)) throw LoopingBill{*looping};
    long long written = 0;
    // The deletes come first because a component kept in the bill has the same primary key in
    // `loaded` and in `rows`.
    for (const LinkRow& l : loaded) {
        const long long n = base.execute(QStringLiteral("DELETE FROM TLIEN WHERE TLIEN_PERE = ? AND TLIEN_VARPERE = ? "
                                                        "AND TLIEN_FILS = ? AND TLIEN_VARFILS = ?"),
                                         {pere, varPere, l.fils, l.varFils}, db::Exec::FailOnError);
        if (n == 0) throw db::Error::make(db::err::RecordDeleted);
        written += n;
    }
    for (const LinkRow& r : rows) {
        // The parent comes from the argument, not from r.pere. Two rows with the same component
        // and variant break the primary key, which fails the whole save.
        written += base.execute(
            QStringLiteral("INSERT INTO TLIEN (TLIEN_VARPERE, %1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)").arg(kFields),
            {varPere, pere, r.fils, r.varFils.isEmpty() ? QStringLiteral("00") : r.varFils, r.qte, r.debApplic, r.finApplic,
             r.numOrd, r.poste, r.oblig, r.tout, r.repere},
            db::Exec::FailOnError);
    }
    // Under the write lock: every other connection's commit is seen here.
    const db::ChangeMark after = mark ? base.changeMark() : db::ChangeMark{};
    tx.commit();
    // `written` counts deletes and inserts: replacing 3 links by 4 gives 7. On false the caller's
    // mark stays as it was.
    if (!mark || !after.followsOnly(*mark, written)) return false;
    *mark = after;
    return true;
}

QStringList sharedLinkColumns(db::Database& stock, db::Database& local) {
    QStringList columns;
    const db::TableDef waiting = local.tableDef(QStringLiteral("TMP_LIEN"));
    for (const db::FieldDef& f : stock.tableDef(QStringLiteral("TLIEN")).fields)
        if (waiting.field(f.name)) columns << f.name;
    return columns;
}

// Unlike writeBill, finding no link is not an error here: the result is 0.
long long deleteBill(db::Database& base, const QString& pere, const QString& varPere) {
    return base.execute(QStringLiteral("DELETE FROM TLIEN WHERE TLIEN_PERE = ? AND TLIEN_VARPERE = ?"), {pere, varPere},
                        db::Exec::FailOnError);
}

}  // namespace bom
