// The protection factors: the standard normal quantile of each coverage,
// to 4 decimals, in ascending order, and the rows a new product database gets.

#include "SuiteFixture.h"
#include "replenishment/ProtectionFactors.h"

#include <gtest/gtest.h>

#include <cmath>

using replenishment::protectionFactor;
using replenishment::protectionFactors;

namespace {

// The standard normal distribution function, written as half of erfc(-x / sqrt 2), so phi(0) is
// 0.5. It goes from a factor back to its coverage, which lets the test check the table without a
// second quantile routine.
double phi(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

}  // namespace

TEST(ProtectionFactors, are_the_normal_quantiles_to_four_decimals) {
    struct Case {
        double coverage, k;
    };
    // A coverage of 100 has no finite quantile, so its factor is that of 99.99, 3.7190. The loop
    // below caps p at 99.99 for the same reason.
    const Case cases[] = {{50, 0.0},      {90, 1.2816},   {95, 1.6449},  {96, 1.7507},
                          {97.5, 1.9600}, {99, 2.3263},   {99.9, 3.0902}, {100, 3.7190}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(protectionFactor(c.coverage), c.k) << c.coverage;

    const auto rows = protectionFactors();
    ASSERT_EQ(rows.size(), 53u);  // 50 .. 99, 99.5, 99.9, 100
    EXPECT_EQ(rows.front().couvert, 50.0);
    EXPECT_EQ(rows.back().couvert, 100.0);
    // -0.0 compares equal to 0.0, so only the sign bit shows a negative zero.
    EXPECT_FALSE(std::signbit(rows.front().facpro));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            EXPECT_GT(rows[i].couvert, rows[i - 1].couvert);
            EXPECT_GT(rows[i].facpro, rows[i - 1].facpro);
        }
        // Within the rounding to 4 decimals of the true quantile.
        const double p = std::min(rows[i].couvert, 99.99) / 100;
        // phi rises with x, so the true quantile lies within half a unit of the fourth decimal
        // when p falls between these two values. For 95: phi(1.64485) <= 0.95 <= phi(1.64495).
        EXPECT_LE(phi(rows[i].facpro - 0.00005), p) << rows[i].couvert;
        EXPECT_GE(phi(rows[i].facpro + 0.00005), p) << rows[i].couvert;
    }
}

TEST(ProtectionFactors, a_new_product_database_gets_the_computed_rows) {
    testsupport::TempSuite s;
    db::Database product = s.open(suite::DatabaseKind::Product);
    const auto rows = product.rows(QStringLiteral("SELECT TGAUSS_COUVERT, TGAUSS_FACPRO FROM TGAUSS ORDER BY rowid"));
    const auto expected = protectionFactors();
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0].toDouble(), expected[i].couvert);
        EXPECT_EQ(rows[i][1].toDouble(), expected[i].facpro);
    }
}
