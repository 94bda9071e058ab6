// The bill helpers on their own: the rule of a link applying on a date, and
// the loop check, compared with a plain walk of every bill on random bills.

#include "SuiteFixture.h"
#include "bom/BillLinks.h"
#include "platform/db/Error.h"
#include "platform/db/Workspace.h"

#include <QDate>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace {

// Checks the bill helpers from the plainest to the most entangled: the date rule on fixed cases
// without a database, then the loop check and the rewriting of a bill, each on a temporary product
// database of its own. The random test keeps its links twice, in a multimap walked by below and in
// TLIEN read by loopingComponent, so both must receive the same links for the comparison to mean
// anything. The last test writes one bill, then checks that failing writes leave it as it was.
TEST(BillLinks, a_link_applies_between_its_days_both_included_an_empty_bound_not_limiting) {
    const QDate d(2024, 5, 10);
    const db::Value none = db::Value::null();
    struct Case {
        db::Value deb, fin;
        bool applies;
    };
    // A bound is tried on the day itself and one day off: with d on 10 May, a first day of the
    // 10th applies and the 11th does not, a last day of the 10th applies and the 9th does not.
    const Case cases[] = {
        {none, none, true},
        {QDate(2024, 5, 10), none, true},
        {QDate(2024, 5, 11), none, false},
        {none, QDate(2024, 5, 10), true},
        {none, QDate(2024, 5, 9), false},
        {QDate(2024, 1, 1), QDate(2024, 12, 31), true},
        {QDate(2024, 6, 1), QDate(2024, 1, 1), false},  // stored as typed, order not checked
    };
    for (const Case& c : cases) EXPECT_EQ(bom::lienApplique(c.deb, c.fin, d), c.applies) << c.deb.str().toStdString();
}

// Whether `to` lies below `from` (or is it), walking every link.
bool below(const std::multimap<int, int>& links, int from, int to) {
    // An article enters the list only when first seen, so the walk ends even on links that form a
    // loop. Starting with from in it makes an article count as below itself.
    std::set<int> seen{from};
    std::vector<int> todo{from};
    while (!todo.empty()) {
        const int a = todo.back();
        todo.pop_back();
        if (a == to) return true;
        auto [first, last] = links.equal_range(a);
        for (auto it = first; it != last; ++it)
            if (seen.insert(it->second).second) todo.push_back(it->second);
    }
    return false;
}

TEST(BillLinks, the_loop_check_finds_exactly_the_components_that_hold_the_parent_however_deep) {
    testsupport::TempSuite suite(suite::SuiteOptions::emptyProductDatabase());
    db::Database base = suite.open(suite::DatabaseKind::Product);
    // The fixed seed gives the same bills and questions on each run, so a failure can be
    // reproduced. Adding or moving a draw changes all that follow.
    std::mt19937 random(7);
    const int articles = 120;
    auto code = [](int i) { return QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0')); };
    // Links go from lower to higher numbers, so the stored bills hold no loop.
    std::multimap<int, int> links;
    db::Transaction tx;
    for (int n = 0; n < 400; ++n) {
        const int a = int(random() % (articles - 1));
        // The modulus stays at least 1 because a is at most 118: a = 118 gives only b = 119, while
        // a = 0 gives 1 to 12. Short steps make long chains, which the loop check has to follow.
        const int b = a + 1 + int(random() % std::min(12, articles - 1 - a));
        // Half of the links to an article already below are dropped; the others stay, so an
        // article can be reached by several paths.
        if (below(links, a, b) && random() % 2) continue;
        links.emplace(a, b);
        // The parent's variant is 00, 01 or 02 at random, but the multimap ignores it: the loop
        // check is expected to follow the links of all variants.
        base.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, TLIEN_QTEUNI, "
                                    "TLIEN_NUMORD) VALUES (?, ?, ?, '00', 1, 1)"),
                     {code(a), QStringLiteral("0%1").arg(random() % 3), code(b)});
    }
    tx.commit();
    int loops = 0;
    for (int q = 0; q < 300; ++q) {
        const int parent = int(random() % articles);
        QStringList components;
        bool expected = false;
        // The bound is drawn again at each pass. It is at least 1, so there is at least one
        // component, and at most 4, so the fourth pass is the last.
        for (int k = 0; k < 1 + int(random() % 4); ++k) {
            const int c = int(random() % articles);
            // Codes typed in another letter case are the same articles to the database.
            components << (random() % 2 ? code(c) : code(c).toLower());
            // The question runs from the component down to the parent: a component equal to the
            // parent, or holding it at some depth, would close a loop.
            expected = expected || below(links, c, parent);
        }
        const std::optional<QString> found = bom::loopingComponent(base, code(parent), components);
        ASSERT_EQ(found.has_value(), expected) << code(parent).toStdString() << " " << components.join(' ').toStdString();
        if (found) {
            ++loops;
            // contains compares letter case, so the code must come back as it was spelt in the
            // list. The line after drops the letter and reads the number: "a007" gives 7.
            EXPECT_TRUE(components.contains(*found));
            EXPECT_TRUE(below(links, found->mid(1).toInt(), parent));
        }
    }
    // Guards the test itself: without enough loops among the 300 questions, a check that finds
    // nothing could nearly pass.
    EXPECT_GT(loops, 20);
    EXPECT_FALSE(bom::loopingComponent(base, code(0), {}).has_value());
}

TEST(BillLinks, a_bill_written_again_replaces_its_links_or_leaves_them_all_on_a_failure) {
    testsupport::TempSuite suite(suite::SuiteOptions::emptyProductDatabase());
    db::Database base = suite.open(suite::DatabaseKind::Product);
    const QString p = QStringLiteral("P");
    std::vector<bom::LinkRow> rows(2);
    rows[0].fils = QStringLiteral("A");
    rows[0].numOrd = 1;
    rows[1].fils = QStringLiteral("B");
    rows[1].varFils = QString();  // stored as "00"
    rows[1].numOrd = 3;
    bom::writeBill(base, p, QStringLiteral("00"), {}, rows);
    std::vector<bom::LinkRow> loaded = bom::readBill(base, p, QStringLiteral("00"));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1].varFils, QStringLiteral("00"));
    EXPECT_EQ(loaded[1].numOrd, 3);

    struct Case {
        const char* name;
        std::vector<bom::LinkRow> rows;
        int error;
    };
    // One sound row serves as the base of the faulty ones, so that each case has a single thing
    // wrong.
    bom::LinkRow dup;
    dup.fils = QStringLiteral("C");
    bom::LinkRow bigMark = dup;
    bigMark.repere = 40000;
    auto coefficient = [&dup](double qte) {
        bom::LinkRow r = dup;
        r.qte = qte;
        return r;
    };
    const Case cases[] = {{"twice the same component", {dup, dup}, db::err::DuplicateKey},
                          {"a mark beyond 16 bits", {bigMark}, db::err::Overflow},
                          // Coefficients the link grid cannot hold, after a sound row.
                          {"a NaN coefficient", {coefficient(2), coefficient(std::nan(""))}, db::err::Overflow},
                          {"an infinite coefficient", {coefficient(-HUGE_VAL)}, db::err::Overflow},
                          {"a coefficient of 1e20", {coefficient(1e20)}, db::err::Overflow},
                          {"a coefficient of 1e300", {coefficient(1e300)}, db::err::Overflow}};
    // Each write tries to replace A and B by other rows. Had the old links gone before the error,
    // fewer than two would remain: one after the second C is refused, for instance. Since nothing
    // changes, loaded still describes the bill for the next case.
    for (const Case& c : cases) {
        try {
            bom::writeBill(base, p, QStringLiteral("00"), loaded, c.rows);
            ADD_FAILURE() << c.name;
        } catch (const db::Error& e) {
            EXPECT_EQ(e.number(), c.error) << c.name;
        }
        EXPECT_EQ(bom::readBill(base, p, QStringLiteral("00")).size(), 2u) << c.name;
    }
    EXPECT_EQ(bom::deleteBill(base, p, QStringLiteral("00")), 2);
}

}  // namespace
