#pragma once
// The figures of a benchmark program's timed iterations, kept by name, and
// the lines of its summary: each figure beside its target. A figure drawn
// from several iterations is their median, and a ratio the median of the
// ratios of the iterations taken in turn (the i-th of the run against the
// i-th of its floor), so one slow iteration on a loaded machine moves
// neither. Run with BenchmarkMain::rounds, the program's benchmarks are run
// one after the other that many times, so a run and its floor are measured
// alternately while the machine's load drifts.
//
//     benchsupport::addSample("calc", seconds);                            // in the benchmark's loop
//     benchsupport::printMedianRatio("Calcul_Suggestions / raw", "calc", "rawcalc");   // in the summary

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

// Every figure added so far, by name, in the order of the iterations.
inline std::map<std::string, std::vector<double>>& samples() {
    static std::map<std::string, std::vector<double>> kept;
    return kept;
}

inline void addSample(const std::string& key, double value) { samples()[key].push_back(value); }

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median of a figure's iterations; 0 when it has none.
inline double medianOf(const std::string& key) {
    const auto it = samples().find(key);
    return it == samples().end() ? 0 : median(it->second);
}

// The median of the ratios of `key` to `floorKey`, iteration by iteration;
// when the two were not measured as often, the ratio of their medians. 0
// when either has no figure.
inline double medianRatio(const std::string& key, const std::string& floorKey) {
    const auto run = samples().find(key), floor = samples().find(floorKey);
    if (run == samples().end() || floor == samples().end() || run->second.empty() || floor->second.empty()) return 0;
    if (run->second.size() != floor->second.size()) {
        const double f = median(floor->second);
        return f > 0 ? median(run->second) / f : 0;
    }
    std::vector<double> ratios;
    for (size_t i = 0; i < run->second.size(); ++i)
        if (floor->second[i] > 0) ratios.push_back(run->second[i] / floor->second[i]);
    return median(ratios);
}

// How many iterations a figure has.
inline size_t sampleCount(const std::string& key) {
    const auto it = samples().find(key);
    return it == samples().end() ? 0 : it->second.size();
}

// ---- the summary table: what, the figure, its target, met or not ----------

// The head of a summary table: its title, then the figure and target columns.
inline void printSummaryHead(const char* title) { std::printf("\n%-60s %10s %12s\n", title, "figure", "target"); }

// One figure against its target, written as `target` ("<= 2", "< 300 ms"…).
inline void printTargetLine(const char* what, double figure, const std::string& target, bool met) {
    std::printf("%-60s %10.2f %12s %s\n", what, figure, target.c_str(), met ? "(met)" : "(NOT met)");
}

inline std::string numberText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// A ratio against its target (at most `target`, 2 unless said).
inline void printRatioLine(const char* what, double ratio, double target = 2.0) {
    printTargetLine(what, ratio, "<= " + numberText(target), ratio > 0 && ratio <= target);
}

// A figure that must stay under `bound`, in `unit` ("ms", "s", "MB"…).
inline void printUnderLine(const char* what, double figure, double bound, const char* unit) {
    printTargetLine(what, figure, "< " + numberText(bound) + " " + unit, figure < bound);
}

// A figure that must lie between `low` and `high`, in `unit`.
inline void printBetweenLine(const char* what, double figure, double low, double high, const char* unit) {
    printTargetLine(what, figure, numberText(low) + "-" + numberText(high) + " " + unit, figure >= low && figure <= high);
}

// The resident memory a run kept, in MB, against its bound in MB.
inline void printMemoryLine(const char* what, long growthKb, int boundMb) {
    printUnderLine(what, growthKb / 1024.0, boundMb, "MB");
}

// The median of the ratios of a run to its floor against its target, then
// the medians of both; nothing when either was not measured.
inline void printMedianRatio(const char* what, const std::string& key, const std::string& floorKey,
                             double target = 2.0) {
    const double ratio = medianRatio(key, floorKey);
    if (ratio <= 0) return;
    printRatioLine(what, ratio, target);
    std::printf("    median %.3f, its floor %.3f (%zu and %zu iterations)\n", medianOf(key), medianOf(floorKey),
                sampleCount(key), sampleCount(floorKey));
}

}  // namespace benchsupport
