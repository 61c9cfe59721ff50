// What recognising a file's language by name and first line adds to its load: the recognition
// of a file without an extension (every step runs, the "#!" line decides) against loading it,
// both timed in the same run; once for 20 MB of short lines, once for one 20 MB line.
#include "highlight/SynLanguageRecognition.h"
#include "text/SynEditLines.h"
#include "text/SynEditTextBuffer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

class ScriptFile {
public:
    explicit ScriptFile(bool oneLine) {
        path_ = (std::filesystem::temp_directory_path() /
                 ("quillet-recognition-bench-" + std::to_string(::getpid()) +
                  (oneLine ? "-long" : "")) /
                 "tool")
                    .string();
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
        std::string text = "#!/usr/bin/env -S python3 -u";
        if (!oneLine) text += '\n';
        while (text.size() < kTargetBytes)
            text += oneLine ? "value = compute(index) + 1; " : "    value = compute(index) + 1\n";
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
            std::fclose(file) != 0)
            std::perror("recognition_bench: cannot write the sample file");
    }
    ~ScriptFile() { std::filesystem::remove_all(std::filesystem::path(path_).parent_path()); }
    [[nodiscard]] const std::string& Path() const { return path_; }

private:
    static constexpr std::size_t kTargetBytes = 20u << 20;
    std::string path_;
};

void RecognitionVersusLoad(benchmark::State& state, const ScriptFile& file) {
    constexpr int kRecognitions = 1000;
    Clock::duration loadTime{};
    Clock::duration recognitionTime{};
    std::size_t found = 0;
    for (auto _ : state) {
        quillet::TSynEditStringList store;
        quillet::TSynEditLines lines(store);
        const auto start = Clock::now();
        lines.LoadFromFile(file.Path());
        loadTime += Clock::now() - start;
        // Many recognitions against one load, so that the clock sees them at all.
        const auto recognitionStart = Clock::now();
        for (int i = 0; i < kRecognitions; ++i) {
            const std::optional<std::size_t> language =
                quillet::LanguageForFile(file.Path(), lines.LineBytes(0));
            benchmark::DoNotOptimize(language);
            found += language.has_value();
        }
        recognitionTime += (Clock::now() - recognitionStart) / kRecognitions;
    }
    state.counters["recognised"] = double(found) / double(state.iterations() * kRecognitions);
    state.counters["ratio_to_load"] =
        loadTime.count() > 0 ? double(recognitionTime.count()) / double(loadTime.count()) : 0.0;
}

void BM_RecognitionVersusLoad(benchmark::State& state) {
    static const ScriptFile file(false);
    RecognitionVersusLoad(state, file);
}

void BM_RecognitionVersusLoadOfOneLongLine(benchmark::State& state) {
    static const ScriptFile file(true);
    RecognitionVersusLoad(state, file);
}

BENCHMARK(BM_RecognitionVersusLoad)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RecognitionVersusLoadOfOneLongLine)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
