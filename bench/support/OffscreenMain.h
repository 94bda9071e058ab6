#pragma once
// The main of a benchmark program that drives windows: offscreen, the
// layer's text functions registered on raw connections, the benchmarks run,
// then `report` prints the figures and the windows are discarded.

#include "RawCollation.h"
#include "platform/ui/FormRegistry.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

namespace benchsupport {

inline int runOffscreen(int argc, char** argv, const std::function<void()>& report) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RawCollation collation;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    report();
    ui::forms().discardAll();
    return 0;
}

}  // namespace benchsupport
