// Search speed, reported as a ratio to a memmem scan of the same bytes timed in the same run: the
// buffer search over one string, and the line search stepping through a loaded file the way Find
// Next and Find Previous do. QUILLET_BENCH_INPUT names a file for the line search (the standard
// C input of scripts/make-bench-inputs.sh); without it a generated source-like text is used.
#include "editor/SynEditSearch.h"
#include "text/SynEditLines.h"
#include "text/SynEditTextBuffer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// About 4 MB of source-like lines; the pattern occurs every few hundred lines.
const std::string& SampleText() {
    static const std::string text = [] {
        std::mt19937 random(7);
        const char* words[] = {"begin", "end",    "if",     "then",  "value", "index",
                               "count", "result", "return", "while", "for",   "x",
                               "y",     "(",      ")",      ";",     "=",     "+"};
        std::string out;
        int line = 0;
        while (out.size() < 4'000'000) {
            out += "  ";
            for (int w = 0; w < 8; ++w) {
                out += words[random() % std::size(words)];
                out += ' ';
            }
            if (++line % 300 == 0) out += "parseNeedleValue";
            out += '\n';
        }
        return out;
    }();
    return text;
}

int MemmemCount(const std::string& text, const std::string& pattern) {
    int found = 0;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (const void* hit = memmem(at, std::size_t(end - at), pattern.data(), pattern.size())) {
        ++found;
        at = static_cast<const char*>(hit) + pattern.size();
    }
    return found;
}

// Times `run` (which returns how many matches it found) against memmem counting `pattern` in
// `bytes`, alternately in the same run.
template <typename Run>
void VersusMemmem(benchmark::State& state, const std::string& bytes, const std::string& pattern,
                  Run run) {
    Clock::duration searchTime{};
    Clock::duration baselineTime{};
    int found = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        found = run();
        searchTime += Clock::now() - start;

        state.PauseTiming();
        start = Clock::now();
        benchmark::DoNotOptimize(MemmemCount(bytes, pattern));
        baselineTime += Clock::now() - start;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
    state.counters["found"] = found;
    state.counters["ratio_to_memmem"] =
        baselineTime.count() > 0 ? double(searchTime.count()) / double(baselineTime.count()) : 0.0;
}

void SearchVersusMemmem(benchmark::State& state, const std::string& pattern, bool matchCase,
                        bool wholeWords = false) {
    const std::string& text = SampleText();
    quillet::TSynEditSearch search;
    search.SetSearchText(pattern);
    search.SetMatchCase(matchCase);
    search.SetWholeWords(wholeWords);
    VersusMemmem(state, text, pattern, [&] { return search.FindAllInText(text); });
}

void BM_FindAllMatchCase(benchmark::State& state) {
    SearchVersusMemmem(state, "parseNeedleValue", true);
}
void BM_FindAllFoldCase(benchmark::State& state) {
    SearchVersusMemmem(state, "parseneedlevalue", false);
}
void BM_FindAllShortPattern(benchmark::State& state) {
    SearchVersusMemmem(state, "Ne", true);
}
void BM_FindAllLongPattern(benchmark::State& state) {
    SearchVersusMemmem(state, std::string(300, 'q') + "parseNeedleValue", true);
}

void BM_FindAllWholeWord(benchmark::State& state) {
    SearchVersusMemmem(state, "parseNeedleValue", true, true);
}

// ---- line search

// About 1.2 million lines of about 38 bytes, like C headers: the word occurs every few dozen
// lines, and its first letters are common.
std::string LineSearchText() {
    std::mt19937 random(11);
    const char* words[] = {"struct", "int", "const", "char", "*",        "result",
                           "=",      "(",   ")",     ";",    "#define",  "re",
                           "ret",    "urn", "/*",    "*/",   "unsigned", "->"};
    std::string out;
    out.reserve(48'000'000);
    for (int line = 0; line < 1'200'000; ++line) {
        const std::size_t length = 8 + random() % 60;
        const std::size_t mark = out.size();
        if (random() % 7 == 0) out += "\t";
        while (out.size() - mark < length) {
            out += words[random() % std::size(words)];
            out += ' ';
        }
        if (line % 26 == 5) out += "return 0;";
        out += random() % 50 == 0 ? "\r\n" : "\n";
    }
    return out;
}

// The file the line search reads, whole, and its lines as the loader lays them out.
struct TLoadedText {
    std::string bytes;
    quillet::TSynEditStringList lines;

    TLoadedText() {
        std::string path;
        if (const char* input = std::getenv("QUILLET_BENCH_INPUT")) path = input;
        std::string temporary;
        if (path.empty()) {
            char name[] = "/tmp/quillet-search-bench-XXXXXX";
            const int fd = mkstemp(name);
            if (fd < 0) throw std::runtime_error("cannot create a temporary file");
            close(fd);
            temporary = path = name;
            std::ofstream(path, std::ios::binary) << LineSearchText();
        }
        std::ifstream in(path, std::ios::binary);
        std::ostringstream read;
        read << in.rdbuf();
        bytes = read.str();
        quillet::TSynEditLines(lines).LoadFromFile(path);
        if (!temporary.empty()) std::remove(temporary.c_str());
    }
};

const TLoadedText& Loaded() {
    static const TLoadedText text;
    return text;
}

// Every match, from the top down (or the bottom up), each search starting where the last
// match ended (or began).
int StepThrough(quillet::TSynEditSearch& search, const quillet::TSynEditStringsBase& lines) {
    using quillet::TPoint;
    const int count = lines.Count();
    const TPoint top{1, 1};
    const TPoint bottom{int(lines.LineBytes(count - 1).size()) + 1, count};
    TPoint foundStart, foundEnd;
    int found = 0;
    if (search.Reverse()) {
        for (TPoint to = bottom; search.FindInLines(lines, top, to, foundStart, foundEnd);
             to = foundStart)
            ++found;
    } else {
        for (TPoint from = top; search.FindInLines(lines, from, bottom, foundStart, foundEnd);
             from = foundEnd)
            ++found;
    }
    return found;
}

void LineSearchVersusMemmem(benchmark::State& state, bool matchCase, bool wholeWords,
                            bool backwards) {
    const TLoadedText& text = Loaded();
    const std::string word = "return";
    quillet::TSynEditSearch search;
    search.SetSearchText(word);
    search.SetMatchCase(matchCase);
    search.SetWholeWords(wholeWords);
    search.SetReverse(backwards);
    VersusMemmem(state, text.bytes, word, [&] { return StepThrough(search, text.lines); });
}

BENCHMARK(BM_FindAllMatchCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllFoldCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllShortPattern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllLongPattern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllWholeWord)->Unit(benchmark::kMillisecond);
// (match case, whole words, backwards)
BENCHMARK_CAPTURE(LineSearchVersusMemmem, ForwardMatchCase, true, false, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LineSearchVersusMemmem, ForwardFoldCase, false, false, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LineSearchVersusMemmem, ForwardWholeWord, true, true, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LineSearchVersusMemmem, BackwardMatchCase, true, false, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LineSearchVersusMemmem, BackwardFoldCase, false, false, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LineSearchVersusMemmem, BackwardWholeWord, true, true, true)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
