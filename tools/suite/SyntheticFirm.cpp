/*
 * Generates a large, repeatable firm and writes it into the product database of a new suite
 * folder. createSyntheticFirm checks the sizes, has the folder made, then runs a SyntheticWriter
 * over it. Articles are plain indexes from 0, split into consecutive ranges, one per level, and
 * links always lead from a lower level number to a higher one, so no bill can contain itself.
 * Links, movements and articles are written in that order in a single transaction, drawing on one
 * random generator; changing the order of the draws changes the firm a seed gives.
 */
#include "SyntheticFirm.h"

#include "TableWriter.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"

#include <QElapsedTimer>
#include <QTime>
#include <random>
#include <unordered_set>

namespace suite {

namespace {

// mt19937_64 is defined bit for bit by the standard, and only plain modulo is taken from
// it, so a seed gives the same firm with every compiler and library.
class Random {
public:
    explicit Random(unsigned long long seed) : gen_(seed) {}
    // Gives 0 to n - 1. n must be positive, as a modulo by zero is undefined; the size checks in
    // createSyntheticFirm see to that for the level and article counts.
    long long below(long long n) { return static_cast<long long>(gen_() % static_cast<unsigned long long>(n)); }

private:
    std::mt19937_64 gen_;
};

class SyntheticWriter {
public:
    SyntheticWriter(const SuiteFolder& folder, const SyntheticSize& size, const QDate& today)
        : size_(size), random_(size.seed), today_(today.isValid() ? today : QDate::currentDate()) {
        product_ = db::Database::open(folder.pathOf(DatabaseKind::Product));
        // Room for the whole load in memory: pages spilled in the middle of
        // the transaction cost a journal write and a sync each time.
        product_.execute(QStringLiteral("PRAGMA cache_size = -524288"));
        firstOfLevel_.resize(size.levels + 1);
        // Level l covers the indexes from firstOfLevel_[l] up to, but not including,
        // firstOfLevel_[l + 1]; the extra last entry equals the article count. Seven articles on
        // three levels give 0, 2, 4, 7, hence sizes 2, 2 and 3. The product is taken in long long
        // so that it cannot overflow an int.
        for (int l = 0; l <= size.levels; ++l) firstOfLevel_[l] = int((long long)size.articles * l / size.levels);
    }

    SyntheticReport run() {
        QElapsedTimer timer;
        timer.start();
        SyntheticReport report;
        {
            // The secondary indexes of the two big tables are built once
            // after the load rather than row by row.
            const std::vector<db::TableDef> bulk = {product_.tableDef("TMVTS"), product_.tableDef("TLIEN")};
            db::Transaction tx;
            for (const db::TableDef& t : bulk)
                for (const db::IndexDef& i : t.indexes)
                    if (!i.primary()) product_.dropIndex(t.name, i.name);
            report.links = writeLinks();
            // Must precede writeArticles, which stores the stock these movements add up to.
            report.movements = writeMovements();
            report.articles = writeArticles();
            for (const db::TableDef& t : bulk)
                for (const db::IndexDef& i : t.indexes)
                    if (!i.primary()) product_.createIndex(t.name, i);
            tx.commit();
        }
        product_.close();
        report.milliseconds = timer.elapsed();
        return report;
    }

    // The most links the levels allow: each parent takes children of the
    // next level or of the one after it.
    static long long capacity(const SyntheticSize& s) {
        auto count = [&](int l) -> long long {
            if (l >= s.levels) return 0;
            return (long long)s.articles * (l + 1) / s.levels - (long long)s.articles * l / s.levels;
        };
        long long c = 0;
        for (int l = 0; l + 1 < s.levels; ++l) c += count(l) * (count(l + 1) + count(l + 2));
        return c;
    }

private:
    int levelSize(int l) const { return firstOfLevel_[l + 1] - firstOfLevel_[l]; }
    int pick(int level) { return firstOfLevel_[level] + int(random_.below(levelSize(level))); }
    static QString code(int i) { return QStringLiteral("SYN%1").arg(i, 8, 10, QLatin1Char('0')); }
    // Runs from 1.00 to 250.00 in steps of a quarter. It depends on the index alone, so an article
    // and its movements carry the same price without storing it.
    double price(int i) const { return 1.0 + (i % 997) * 0.25; }

    long long writeLinks() {
        TableWriter links(product_, "TLIEN",
                          {"TLIEN_PERE", "TLIEN_VARPERE", "TLIEN_FILS", "TLIEN_VARFILS", "TLIEN_QTEUNI", "TLIEN_NUMORD"});
        std::unordered_set<unsigned long long> seen;
        std::vector<int> children(size_.articles, 0);
        auto add = [&](int parent, int child) {
            // As child is below the article count, parent * articles + child is unique to the
            // pair. A repeated pair returns false before the quantity is drawn or a row is
            // written.
            if (!seen.insert((unsigned long long)parent * size_.articles + child).second) return false;
            const int n = ++children[parent];
            // The children of a parent are numbered 10, 20, 30 and so on, staying at 32000 from
            // the 3200th onwards.
            links.add({code(parent), "00", code(child), "00", double(1 + random_.below(4)), std::min(n * 10, 32000)});
            return true;
        };
        long long made = 0;
        // One chain through every level first, so the bills are that deep.
        for (int l = 0; l + 1 < size_.levels && made < size_.links; ++l) made += add(firstOfLevel_[l], firstOfLevel_[l + 1]);
        while (made < size_.links) {
            const int level = int(random_.below(size_.levels - 1));
            // With ten levels, a parent on level 7 takes a child on 8 or 9, and one on level 8
            // takes 9 either way. A pair already linked adds 0 to made, and the loop draws again.
            const int childLevel = std::min(size_.levels - 1, level + 1 + int(random_.below(2)));
            made += add(pick(level), pick(childLevel));
        }
        return made;
    }

    long long writeMovements() {
        stock_.assign(size_.articles, 0.0);
        TableWriter mvts(product_, "TMVTS",
                         {"TMVTS_CODART", "TMVTS_CODMVT", "TMVTS_DATE", "TMVTS_QTE", "TMVTS_PU", "TMVTS_IMP1", "TMVTS_Nature"});
        const QDate start = today_.addDays(-365);
        long long made = 0;
        for (int day = 0; day < 365; ++day) {
            // A running target rather than a fixed daily number, so rounding loses nothing:
            // 1000000 movements give 2739 on the first day, 2740 on the second, and exactly
            // 1000000 after the last.
            const long long upTo = size_.movements * (day + 1) / 365;
            std::vector<db::Value> hours;
            // The ten times of a day, 08:00 to 17:00, are built once and taken in turn, which
            // avoids a date conversion per row.
            for (int h = 0; h < 10; ++h) hours.push_back(db::makeDateTime(start.addDays(day), QTime(8 + h, 0)));
            for (; made < upTo; ++made) {
                const int a = int(random_.below(size_.articles));
                // Six movements in ten are receipts. The quantity is written as a positive number
                // in both directions; the sign is applied only to stock_.
                const bool in = random_.below(10) < 6;
                const double q = double(1 + random_.below(20));
                stock_[a] += in ? q : -q;
                mvts.add({code(a), in ? "E" : "S", hours[made % 10], q, price(a), in ? "Réception" : "Sortie",
                          in ? "AC" : "CO"});
            }
        }
        return made;
    }

    long long writeArticles() {
        TableWriter arts(product_, "TARTI",
                         {"TARTI_CODART", "TARTI_LIBART", "TARTI_TYPE", "TARTI_UNST_LIB", "TARTI_UNACH_LIB", "TARTI_QTEDISP",
                          "TARTI_PMP", "TARTI_DL", "TARTI_NRU", "TARTI_DATCREA"});
        // Earlier than the first movement, which lies 365 days before today_.
        const db::Value created = db::makeDateTime(today_.addDays(-400));
        for (int i = 0; i < size_.articles; ++i) {
            // The last level has no children in writeLinks, so its articles are the bought ones:
            // with 50000 articles on ten levels, those from 45000 on.
            const bool bought = i >= firstOfLevel_[size_.levels - 1];
            arts.add({code(i), QStringLiteral("Article synthétique %1").arg(i), bought ? "A" : "F", "U", "U", stock_[i],
                      price(i), int(5 + i % 25), "95", created});
        }
        return size_.articles;
    }

    const SyntheticSize size_;
    Random random_;
    const QDate today_;
    db::Database product_;
    std::vector<int> firstOfLevel_;
    // Net quantity per article index, filled by writeMovements and read by writeArticles.
    std::vector<double> stock_;
};

}  // namespace

SyntheticReport createSyntheticFirm(const QString& folder, const SyntheticSize& size, const SuiteOptions& options) {
    // Comes before the capacity check, which divides by the level count. One article per level
    // keeps every level from being empty, and levels - 1 links are what the first chain in
    // writeLinks needs.
    if (size.levels < 2 || size.articles < size.levels || size.links < size.levels - 1 || size.movements < 0)
        throw SuiteError(QStringLiteral("Taille de société incohérente : il faut au moins deux niveaux, un article par "
                                        "niveau et un lien entre deux niveaux voisins."));
    // Only half the possible links may be asked for, as writeLinks draws pairs at random and would
    // repeat itself more and more as the free pairs ran out.
    if (size.links > SyntheticWriter::capacity(size) / 2)
        throw SuiteError(QStringLiteral("Trop de liens de nomenclature (%1) pour %2 articles sur %3 niveaux.")
                             .arg(size.links).arg(size.articles).arg(size.levels));
    SuiteOptions o = options;
    // Demo rows would mix with the generated ones, while the base rows of the product database are
    // wanted.
    o.demo = false;
    o.emptyProduct = false;
    const SuiteFolder made = createSuiteFolder(folder, o);
    try {
        return SyntheticWriter(made, size, options.today).run();
    } catch (const db::Error& e) {
        throw SuiteError(QStringLiteral("Impossible d'écrire la société synthétique dans « %1 » : %2")
                             .arg(made.dataFolder, e.description()));
    }
}

}  // namespace suite
