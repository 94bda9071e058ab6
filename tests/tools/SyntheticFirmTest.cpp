// The synthetic firm of the benchmarks, at a small size.

#include "SuiteSchema.h"
#include "SyntheticFirm.h"
#include "SuiteTestHelpers.h"
#include "TempDir.h"

#include <QFileInfo>
#include <QHash>
#include <functional>
#include <gtest/gtest.h>

using suite::DatabaseKind;
using suite::SyntheticSize;

namespace {

// Small enough for a quick run, yet ten levels deep and with several links per article, so that
// shared components and long chains both occur. The seed is the one thing callers vary.
SyntheticSize small(unsigned long long seed = 7) {
    SyntheticSize s;
    s.articles = 400;
    s.links = 1500;
    s.levels = 10;
    s.movements = 6000;
    s.seed = seed;
    return s;
}

// Pins the day the firm is built for; with the real date, the oldest movement checked below would
// shift from one run to the next.
suite::SuiteOptions fixedDay() {
    suite::SuiteOptions o;
    o.today = QDate(2026, 12, 17);
    return o;
}

}  // namespace

TEST(SyntheticFirm, has_the_sizes_asked_bills_exactly_that_deep_and_stock_from_movements) {
    testsupport::TempDir tmp;
    const SyntheticSize size = small();
    const suite::SyntheticReport r = suite::createSyntheticFirm(tmp.path(), size, fixedDay());
    EXPECT_EQ(r.articles, size.articles);
    EXPECT_EQ(r.links, size.links);
    EXPECT_EQ(r.movements, size.movements);

    db::Database p = db::Database::open(tmp.file("DONNEES/NOLURANK.MDB"));
    EXPECT_EQ(suitetest::count(p, "TARTI"), size.articles);
    EXPECT_EQ(suitetest::count(p, "TLIEN"), size.links);
    EXPECT_EQ(suitetest::count(p, "TMVTS"), size.movements);

    // Longest chain of links, with a check that no article is its own component.
    QHash<QString, QStringList> children;
    // Read as parent and component pairs into a map from each parent to its components; articles
    // without components get no entry.
    auto rs = p.openRecordset("SELECT TLIEN_PERE, TLIEN_FILS FROM TLIEN", db::RecordsetType::Snapshot);
    for (; !rs->eof(); rs->moveNext()) children[rs->value(0).toString()] << rs->value(1).toString();
    QHash<QString, int> depth;
    QSet<QString> open;
    bool cycle = false;
    // Gives the number of links on the longest chain below an article. Finished articles are
    // remembered in depth, so shared components are walked once; open holds the articles on the
    // current path, and meeting one of them again means a cycle. With A over B over C, C gives 0,
    // B gives 1 and A gives 2.
    std::function<int(const QString&)> walk = [&](const QString& a) {
        if (depth.contains(a)) return depth[a];
        if (open.contains(a)) { cycle = true; return 0; }
        open.insert(a);
        int d = 0;
        // value() returns an empty list for a leaf without adding it to the map; inserting here
        // would disturb the iteration over children that started this walk.
        for (const QString& c : children.value(a)) d = std::max(d, 1 + walk(c));
        open.remove(a);
        return depth[a] = d;
    };
    int deepest = 0;
    for (auto it = children.cbegin(); it != children.cend(); ++it) deepest = std::max(deepest, walk(it.key()));
    EXPECT_FALSE(cycle);
    // Depth counts links, not articles: ten levels are joined by nine links.
    EXPECT_EQ(deepest, size.levels - 1);  // ten levels of articles
    // Articles with components are made, the others of the last level bought.
    EXPECT_EQ(p.scalar("SELECT COUNT(*) FROM TARTI WHERE TARTI_TYPE = 'A' AND TARTI_CODART IN "
                       "(SELECT TLIEN_PERE FROM TLIEN)").toInt(), 0);

    // Recomputes each stock from its movements: code E adds the quantity, any other code subtracts
    // it, and an article without movements counts as 0. An entry of 10 and an issue of 4 must
    // leave 6. The tolerance absorbs rounding in the sums.
    EXPECT_EQ(p.scalar("SELECT COUNT(*) FROM TARTI a WHERE ABS(a.TARTI_QTEDISP - COALESCE((SELECT SUM(CASE "
                       "TMVTS_CODMVT WHEN 'E' THEN TMVTS_QTE ELSE -TMVTS_QTE END) FROM TMVTS m "
                       "WHERE m.TMVTS_CODART = a.TARTI_CODART), 0)) > 1e-6").toInt(), 0);
    // The movements reach back exactly one year from the pinned day.
    EXPECT_EQ(p.scalar("SELECT MIN(TMVTS_DATE) FROM TMVTS").toDate(), QDate(2025, 12, 17));

    // The indexes set aside during the load are back as declared.
    for (const db::TableDef& declared : suite::productTables()) {
        // The two tables filled in bulk; the others are not compared here.
        if (declared.name != "TMVTS" && declared.name != "TLIEN") continue;
        const db::TableDef actual = p.tableDef(declared.name);
        ASSERT_EQ(actual.indexes.size(), declared.indexes.size()) << declared.name.toStdString();
        for (const db::IndexDef& i : declared.indexes) {
            SCOPED_TRACE((declared.name + "." + i.name).toStdString());
            const db::IndexDef* a = actual.index(i.name);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->unique, i.unique);
            ASSERT_EQ(a->fields.size(), i.fields.size());
            // Field order and direction matter as much as the names, so the fields are compared
            // position by position.
            for (size_t f = 0; f < i.fields.size(); ++f) {
                EXPECT_EQ(a->fields[f].name.toUpper(), i.fields[f].name.toUpper());
                EXPECT_EQ(a->fields[f].descending, i.fields[f].descending);
            }
        }
    }
}

TEST(SyntheticFirm, same_seed_same_firm_other_seed_other_firm) {
    // Condenses a firm into one string: its links with quantities, sorted so that storage order
    // plays no part, and a sum that ties each movement's number to its quantity. Each call builds
    // in a folder of its own.
    auto fingerprint = [](unsigned long long seed) {
        testsupport::TempDir tmp;
        suite::createSyntheticFirm(tmp.path(), small(seed), fixedDay());
        db::Database p = db::Database::open(tmp.file("DONNEES/NOLURANK.MDB"));
        QString f;
        auto rs = p.openRecordset("SELECT TLIEN_PERE, TLIEN_FILS, TLIEN_QTEUNI FROM TLIEN ORDER BY 1, 2",
                                  db::RecordsetType::Snapshot);
        for (; !rs->eof(); rs->moveNext())
            f += rs->value(0).toString() + rs->value(1).toString() + rs->value(2).toString();
        f += p.scalar("SELECT SUM(TMVTS_NUM * TMVTS_QTE) FROM TMVTS").toString();
        return f;
    };
    EXPECT_EQ(fingerprint(3), fingerprint(3));
    EXPECT_NE(fingerprint(3), fingerprint(4));
}

TEST(SyntheticFirm, sizes_that_cannot_be_made_are_refused_before_anything_is_written) {
    struct Case {
        const char* name;
        SyntheticSize size;
    };
    std::vector<Case> cases;
    // Every case starts again from the valid small size and spoils a single figure, so the refusal
    // can be put down to that figure.
    SyntheticSize s = small();
    s.levels = 1;
    cases.push_back({"one level", s});
    s = small();
    s.articles = 5;
    cases.push_back({"fewer articles than levels", s});
    s = small();
    // Without a cycle, 400 articles allow at most 400 × 399 / 2 = 79800 different pairs, far below
    // a million.
    s.links = 1000000;
    cases.push_back({"more links than the levels allow", s});
    s = small();
    s.movements = -1;
    cases.push_back({"negative movements", s});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir tmp;
        EXPECT_THROW(suite::createSyntheticFirm(tmp.file("SUITE"), c.size), suite::SuiteError);
        // The temporary folder exists already, so the test asks for a subfolder that creation
        // alone would make.
        EXPECT_FALSE(QFileInfo::exists(tmp.file("SUITE")));
    }
}
