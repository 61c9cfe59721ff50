// Loading and saving a 50 MB file through the line store, each reported as a ratio to a plain
// floor timed in the same run: read(2) with a memchr split, and a buffered write.
#include "text/SynEditEncoding.h"
#include "text/SynEditLines.h"
#include "text/SynEditTextBuffer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// About 1.2 million source-like lines of varying length, 50 MB in all; written once per run.
class SampleFile {
public:
    SampleFile() {
        // The process id in the name keeps two benchmark runs at the same time from writing to, or
        // removing, each other's sample.
        path_ = (std::filesystem::temp_directory_path() /
                 ("quillet-file-bench-" + std::to_string(::getpid())))
                    .string();
        // A fixed seed, so each run measures the same text.
        std::mt19937 random(11);
        const char* words[] = {
            "begin", "end;", "if", "then", "value", "index", "count", "result",          ":=",
            "while", "do",   "x",  "y",    "(",     ")",     "+",     "Writeln('done');"};
        std::string text;
        text.reserve(kTargetBytes + 200);
        // The size is tested only between lines, so the text ends with a complete line and runs
        // slightly past the target.
        while (text.size() < kTargetBytes) {
            text.append(random() % 12, ' ');
            const int wordCount = 1 + int(random() % 14);
            for (int w = 0; w < wordCount; ++w) {
                text += words[random() % std::size(words)];
                text += ' ';
            }
            text += '\n';
            ++lineCount_;
        }
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        // Closing counts as part of the write, because stdio may hold back the last bytes until
        // then and report their failure only there.
        if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
            std::fclose(file) != 0)
            std::perror("file_bench: cannot write the sample file");
        bytes_ = text.size();
    }
    ~SampleFile() { std::remove(path_.c_str()); }
    [[nodiscard]] const std::string& Path() const { return path_; }
    [[nodiscard]] std::size_t Bytes() const { return bytes_; }
    [[nodiscard]] int LineCount() const { return lineCount_; }

private:
    static constexpr std::size_t kTargetBytes = 50u << 20;
    std::string path_;
    std::size_t bytes_ = 0;
    int lineCount_ = 0;
};

// Built on the first call and shared by all the benchmarks here; its destructor removes the file
// when the program exits normally.
const SampleFile& Sample() {
    static const SampleFile sample;
    return sample;
}

// The floor: one read of the whole file, one memchr per line, one string per line.
std::vector<std::string> ReadAndSplit(const std::string& path) {
    std::vector<std::string> lines;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return lines;
    struct stat status {};
    ::fstat(fd, &status);
    std::string bytes(std::size_t(status.st_size), '\0');
    std::size_t got = 0;
    // One read may deliver less than was asked for, so the loop goes on until the buffer is full;
    // `got`, not the buffer's size, then bounds the split.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += std::size_t(n);
    }
    ::close(fd);
    const char* at = bytes.data();
    const char* end = at + got;
    while (at < end) {
        const char* lf = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
        // Without a further LF the rest of the bytes is the last line: "a\nb" gives "a" and "b",
        // while "a\n" gives only "a", as `at` has then reached the end.
        const char* lineEnd = lf ? lf : end;
        lines.emplace_back(at, lineEnd);
        at = lf ? lf + 1 : end;
    }
    return lines;
}

// Keeps its own two clocks beside the library's: the library's time covers the store side, and the
// ratio comes from loadTime and baselineTime, which enclose just the load and just the split.
void BM_LoadFromFileVersusReadSplit(benchmark::State& state) {
    const SampleFile& sample = Sample();
    (void)ReadAndSplit(sample.Path()); // warm the page cache for both sides
    Clock::duration loadTime{};
    Clock::duration baselineTime{};
    int loadedLines = 0;
    for (auto _ : state) {
        {
            quillet::TSynEditStringList store;
            quillet::TSynEditLines lines(store);
            auto start = Clock::now();
            lines.LoadFromFile(sample.Path());
            loadTime += Clock::now() - start;
            loadedLines = store.Count();
            // Paused before the block closes, so freeing the store and its lines is not charged to
            // the load. The pause lasts through the baseline below.
            state.PauseTiming();
        }
        {
            auto start = Clock::now();
            auto split = ReadAndSplit(sample.Path());
            benchmark::DoNotOptimize(split.data());
            baselineTime += Clock::now() - start;
            split = {};
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(sample.Bytes()));
    // The lines loaded and the lines written are reported side by side, so a load that lost or
    // merged lines shows in the results.
    state.counters["lines"] = loadedLines;
    state.counters["expected_lines"] = sample.LineCount();
    state.counters["ratio_to_read_split"] =
        baselineTime.count() > 0 ? double(loadTime.count()) / double(baselineTime.count()) : 0.0;
}

BENCHMARK(BM_LoadFromFileVersusReadSplit)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The first 50 MB of the sample as UTF-16 LE with its mark, written once per run.
class WideSampleFile {
public:
    WideSampleFile() {
        // Calling Sample() here completes the plain sample first, so it is also destroyed after
        // this object.
        const SampleFile& sample = Sample();
        path_ = sample.Path() + ".utf16";
        std::string text(sample.Bytes(), '\0');
        const int fd = ::open(sample.Path().c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t got = 0;
        while (fd >= 0 && got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n <= 0) break;
            got += std::size_t(n);
        }
        if (fd >= 0) ::close(fd);
        // The words and blanks are ASCII, and each such byte takes two in UTF-16, so half of the
        // sample's bytes encode to about the full sample's size.
        text.resize(std::min(got, sample.Bytes() / 2));
        // Cuts back to just after the last LF, so no partial line is encoded. With no LF at all,
        // rfind gives npos, adding 1 wraps to 0 and the text becomes empty.
        text.resize(text.rfind('\n') + 1);
        const quillet::TSynEncoded wide = quillet::Encode("UTF-16LE", text);
        const std::string bytes = "\xFF\xFE" + wide.bytes;
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
            std::fclose(file) != 0)
            std::perror("file_bench: cannot write the UTF-16 sample");
        bytes_ = bytes.size();
    }
    ~WideSampleFile() { std::remove(path_.c_str()); }
    [[nodiscard]] const std::string& Path() const { return path_; }
    [[nodiscard]] std::size_t Bytes() const { return bytes_; }

private:
    std::string path_;
    std::size_t bytes_ = 0;
};

// Times the load alone: the store is set up before the clock starts and freed after `took` is
// fixed. `lineCount` may be null.
Clock::duration TimedLoad(const std::string& path, int* lineCount = nullptr) {
    quillet::TSynEditStringList store;
    quillet::TSynEditLines lines(store);
    const auto start = Clock::now();
    lines.LoadFromFile(path);
    const auto took = Clock::now() - start;
    if (lineCount) *lineCount = store.Count();
    return took;
}

// A 50 MB UTF-16 file (with its mark) against the 50 MB UTF-8 sample; both converted to lines.
void BM_LoadUtf16VersusUtf8(benchmark::State& state) {
    // Static because the library may enter this function several times while it settles the
    // iteration count; the encoding is done once. The two untimed loads that follow warm the page
    // cache for both files.
    static const WideSampleFile wide;
    (void)TimedLoad(wide.Path());
    (void)TimedLoad(Sample().Path());
    Clock::duration wideTime{};
    Clock::duration plainTime{};
    for (auto _ : state) {
        // The library's time for this line also includes setting up and freeing the store; the
        // ratio does not, as it adds up only what TimedLoad returns.
        wideTime += TimedLoad(wide.Path());
        state.PauseTiming();
        plainTime += TimedLoad(Sample().Path());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(wide.Bytes()));
    state.counters["ratio_to_utf8_load"] =
        plainTime.count() > 0 ? double(wideTime.count()) / double(plainTime.count()) : 0.0;
}

BENCHMARK(BM_LoadUtf16VersusUtf8)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What the UTF-8 check adds to a load: the check run on its own over the whole file (an upper
// bound: inside the load it runs on bytes just read, still in the cache) against the load.
void BM_Utf8CheckVersusLoad(benchmark::State& state) {
    const SampleFile& sample = Sample();
    std::string bytes(sample.Bytes(), '\0');
    {
        // The file is read in full before the loop, so the check is timed on memory without any
        // file access.
        const int fd = ::open(sample.Path().c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t got = 0;
        while (fd >= 0 && got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0) break;
            got += std::size_t(n);
        }
        if (fd >= 0) ::close(fd);
    }
    Clock::duration checkTime{};
    Clock::duration loadTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        // A new check for each round, so that none begins with state left by the previous pass.
        quillet::TSynUtf8Check check;
        check.Continue(bytes.data(), bytes.size());
        // Using the verdict keeps the compiler from dropping the check as work without a result.
        benchmark::DoNotOptimize(check.Valid(bytes.size()));
        checkTime += Clock::now() - start;
        state.PauseTiming();
        loadTime += TimedLoad(sample.Path());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(sample.Bytes()));
    // A share, not a speed ratio: a check of 5 ms beside a load of 100 ms would give 0.05.
    state.counters["check_share_of_load"] =
        loadTime.count() > 0 ? double(checkTime.count()) / double(loadTime.count()) : 0.0;
}

BENCHMARK(BM_Utf8CheckVersusLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor of a save: every line and its LF through one stdio buffer into a new file, flushed
// to the disk as a safe save must be.
void WriteBuffered(const std::string& path, const quillet::TSynEditStringList& store) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    for (int i = 0; i < store.Count(); ++i) {
        const std::string_view line = store.LineBytes(i);
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
    }
    // The order matters: fflush hands the stdio buffer to the kernel, and fsync then forces the
    // kernel's data to the disk. The other way round, the last buffered bytes would miss the sync.
    std::fflush(file);
    ::fsync(::fileno(file));
    std::fclose(file);
}

void BM_SaveToFileVersusBufferedWrite(benchmark::State& state) {
    const SampleFile& sample = Sample();
    quillet::TSynEditStringList store;
    quillet::TSynEditLines lines(store);
    // Loaded once, outside the timing; both writers then work from this same store in every round.
    lines.LoadFromFile(sample.Path());
    // Both targets lie in the sample's folder, so the save and its floor normally meet the same
    // file system.
    const std::string target = sample.Path() + ".saved";
    const std::string floorTarget = sample.Path() + ".floor";
    Clock::duration saveTime{};
    Clock::duration baselineTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        lines.SaveToFile(target);
        saveTime += Clock::now() - start;
        state.PauseTiming();
        start = Clock::now();
        WriteBuffered(floorTarget, store);
        baselineTime += Clock::now() - start;
        // The floor starts from a new file in each round, whereas `target` stays until the loop
        // ends, so saves after the first find an existing file there.
        std::remove(floorTarget.c_str());
        state.ResumeTiming();
    }
    std::remove(target.c_str());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(sample.Bytes()));
    state.counters["ratio_to_buffered_write"] =
        baselineTime.count() > 0 ? double(saveTime.count()) / double(baselineTime.count()) : 0.0;
}

BENCHMARK(BM_SaveToFileVersusBufferedWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
