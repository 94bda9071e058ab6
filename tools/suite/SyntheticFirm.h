#pragma once
// A synthetic firm of a chosen size for the benchmarks: articles, bill-of-
// materials links over a chosen number of levels, and a year of movements,
// in the product database of a suite folder. The same seed gives the same
// firm (on the same options.today: the year of movements ends there).

#include "SuiteFolder.h"

namespace suite {

struct SyntheticSize {
    int articles = 50000;
    int links = 200000;
    int levels = 10;  // articles of level 0 are the top products; the last level is bought
    long long movements = 1000000;
    unsigned long long seed = 1;
};

struct SyntheticReport {
    long long articles = 0, links = 0, movements = 0;
    qint64 milliseconds = 0;  // time spent writing the firm
};

// Makes a suite folder (see createSuiteFolder; SuiteError on failure) and
// fills its product database. Sizes out of range (fewer than two levels, more
// levels than articles, more links than the levels allow, negative counts)
// are refused with SuiteError before anything is made.
SyntheticReport createSyntheticFirm(const QString& folder, const SyntheticSize& size, const SuiteOptions& options = {});

}  // namespace suite
