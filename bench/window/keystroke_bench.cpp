// A typed character in the real main window (offscreen), key event to repaint, with the status
// bar following the caret and without it, in the same run: the status bar must cost nothing a
// typist could notice (ratio of the medians within 1.05); refresh_us is what one update of the
// fields costs where it runs, after the keys.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/editor_unit.h"
#include "app/status_bar.h"
#include "editor/SynEdit.h"
#include "platform/qt/hostwidget.h"

namespace {

using namespace quillet;

// Thread CPU time in microseconds: the machine is shared, so wall time would measure the
// neighbours as much as the window.
double Now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double Median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

struct Window {
    TQuillet window;
    explicit Window(bool statusBar) {
        std::string text;
        for (int i = 0; i < 2000; ++i)
            text +=
                "    int value" + std::to_string(i) + " = compute(" + std::to_string(i) + ");\n";
        window.SynEdit().SetText(text);
        window.SetHighlightLang(".cpp");
        // The bar stays on screen, so both editors have the same size and paint the same lines;
        // only its updates are gone.
        if (!statusBar) window.StatusFields().SetFollowing(false);
        window.show();
        QApplication::processEvents();
        window.SynEdit().SetLogicalCaretXY({5, 1000});
        QApplication::processEvents();
    }
    // One key: press, character, release, then whatever the window does after the event (the
    // status bar's coalesced update, the repaint).
    double Type(int key, const QString& text) {
        const double start = Now();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(window.Editor, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(window.Editor, &release);
        // Twice: a zero-time timer started while events are processed (the status bar's update)
        // runs in the next pass, and must be timed with this key, not with the next one.
        QApplication::processEvents();
        QApplication::processEvents();
        return Now() - start;
    }
};

// Both windows get the same keys, interleaved, so drift of the machine falls on both alike.
void BM_WindowKeystroke(benchmark::State& state) {
    Window with(true), without(false);
    std::vector<double> withSamples, withoutSamples;
    const std::pair<int, QString> round[] = {
        {Qt::Key_X, QStringLiteral("x")}, {Qt::Key_Y, QStringLiteral("y")},
        {Qt::Key_Backspace, QString()},   {Qt::Key_Backspace, QString()},
        {Qt::Key_Down, QString()},        {Qt::Key_Right, QString()}};
    for (auto _ : state) {
        for (int k = 0; k < 50; ++k)
            for (const auto& [key, text] : round) {
                // Which window goes first alternates, so neither inherits the other's leftovers.
                if (k % 2 == 0) {
                    withSamples.push_back(with.Type(key, text));
                    withoutSamples.push_back(without.Type(key, text));
                } else {
                    withoutSamples.push_back(without.Type(key, text));
                    withSamples.push_back(with.Type(key, text));
                }
            }
        state.PauseTiming();
        with.window.SynEdit().SetLogicalCaretXY({5, 1000});
        without.window.SynEdit().SetLogicalCaretXY({5, 1000});
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (with.window.SynEdit().Text() != without.window.SynEdit().Text())
        state.SkipWithError("the windows' texts differ");
    // What one update of the fields costs where it runs, after the keys (at most one per 30 ms).
    std::vector<double> refreshSamples;
    for (int k = 0; k < 300; ++k) {
        with.window.SynEdit().SetLogicalCaretXY({1 + k % 20, 1000 + k % 10});
        QApplication::processEvents(); // the editor's own repaint, not timed
        const double start = Now();
        with.window.StatusFields().Refresh();
        QApplication::processEvents(); // its repaint
        refreshSamples.push_back(Now() - start);
    }
    state.counters["refresh_us"] = Median(refreshSamples);
    const double a = Median(withSamples), b = Median(withoutSamples);
    state.counters["with_status_bar_us"] = a;
    state.counters["without_status_bar_us"] = b;
    state.counters["ratio"] = a / std::max(b, 1e-3);
}

BENCHMARK(BM_WindowKeystroke)->Iterations(6)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
