// What the editing benchmarks share: the thread's CPU clock, medians and their ratio, and a
// control holding a large highlighted C++ text.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "bench/cpp_text.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterCpp.h"
#include "tests/support/fake_host.h"

namespace quillet::bench {

// The thread's CPU time in microseconds: the machine is shared, so wall time measures the
// neighbours as much as the editor.
inline double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

inline double Median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// The median of `samples` over that of `baseline`; a baseline too fast to see counts as 1 ns.
inline double MedianRatio(const std::vector<double>& samples, const std::vector<double>& baseline) {
    return Median(samples) / std::max(Median(baseline), 1e-3);
}

constexpr int kLargeCppLines = 1'200'000;

// The C++-like text of kLargeCppLines short lines the editing benchmarks load, made once.
inline const std::string& LargeCppText() {
    static const std::string text = CppLikeLines(kLargeCppLines, 24, 40, 11);
    return text;
}

// A 960-pixel-square control with `text`, highlighted as C++ and fully scanned.
struct THighlightedCpp {
    test::TFakeHost host;
    TSynEdit edit{host};
    TSynCppSyn cpp;
    explicit THighlightedCpp(const std::string& text) {
        host.SetClientSize(960, 960);
        edit.Resize();
        edit.SetText(text);
        edit.SetHighlighter(&cpp);
        edit.ScanPendingHighlight();
    }
    ~THighlightedCpp() { edit.SetHighlighter(nullptr); }
};

// The same round on a control with a feature on and on one with it off, every iteration; the
// counters are the two medians (microseconds) and their ratio.
template <class Control, class Round>
void MeasureBeside(benchmark::State& state, Control& on, Control& off, Round round) {
    std::vector<double> with, without;
    for (auto _ : state) {
        for (double s : round(on))
            with.push_back(s);
        for (double s : round(off))
            without.push_back(s);
    }
    state.counters["median_us"] = Median(with);
    state.counters["median_off_us"] = Median(without);
    state.counters["ratio_to_off"] = MedianRatio(with, without);
}

} // namespace quillet::bench
