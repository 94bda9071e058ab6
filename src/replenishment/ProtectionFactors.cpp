/*
 * Derives the protection factors by inverting the normal distribution function numerically;
 * protectionFactors calls protectionFactor for each delivered coverage.
 */
#include "replenishment/ProtectionFactors.h"

#include "services/Numbers.h"

#include <algorithm>
#include <cmath>

namespace replenishment {

namespace {

// Standard normal distribution function.
double phi(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// The x with phi(x) = p, to 1e-12.
double quantile(double p) {
    // The bracket must contain the result. phi is increasing, so each step keeps the half that
    // holds p; about 47 halvings bring the width of 80 under 1e-12.
    double lo = -40, hi = 40;
    while (hi - lo > 1e-12) {
        const double mid = (lo + hi) / 2;
        if (phi(mid) < p) lo = mid;
        else hi = mid;
    }
    return (lo + hi) / 2;
}

}  // namespace

double protectionFactor(double coverage) {
    const double p = std::min(coverage, 99.99) / 100;
    const double k = services::Arrondi(quantile(p), 4);
    return k == 0 ? 0.0 : k;  // no negative zero for 50 %
}

std::vector<ProtectionFactor> protectionFactors() {
    std::vector<ProtectionFactor> rows;
    for (int p = 50; p <= 99; ++p) rows.push_back({double(p), protectionFactor(p)});
    for (double p : {99.5, 99.9, 100.0}) rows.push_back({p, protectionFactor(p)});
    return rows;
}

}  // namespace replenishment
