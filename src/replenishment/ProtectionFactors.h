#pragma once
// The protection factors of TGAUSS: for a coverage p in percent, the factor k
// such that a normal demand stays under its mean plus k standard deviations
// with probability p / 100 (the standard normal quantile), to 4 decimals.

#include <vector>

namespace replenishment {

struct ProtectionFactor {
    double couvert;  // coverage, percent
    double facpro;   // protection factor k
};

// k for a coverage in percent, found by bisection on the normal distribution
// function and rounded to 4 decimals. Full coverage has no finite quantile:
// 100 (or more) takes that of 99.99 %.
double protectionFactor(double coverage);

// The rows delivered with a product database, in ascending coverage: every
// whole percent from 50 to 99, then 99.5, 99.9 and 100.
std::vector<ProtectionFactor> protectionFactors();

}  // namespace replenishment
