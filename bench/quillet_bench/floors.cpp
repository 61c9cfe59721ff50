// Floor passes over the raw bytes of a file.
#include "bench/quillet_bench/floors.h"

#include "bench/quillet_bench/errors.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace quillet::bench {

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Owns the bytes of one file. The array is one byte longer than size, and that last byte is never
// filled; the line pass in MeasureFloors relies on the extra room for its end pointer.
struct TBuffer {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
};

// Takes the size from fstat once and reads exactly that many bytes, so growth during the read is
// ignored and shrinking is an error. The descriptor is closed on each path out after a successful
// open.
TBuffer ReadWhole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw TBenchError("cannot open " + path + ": " + std::strerror(errno));
    struct stat info {};
    // Only a regular file has a size that can be trusted for the allocation below; a pipe or a
    // directory is refused.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw TBenchError("not a regular file: " + path);
    }
    TBuffer buffer;
    buffer.size = std::size_t(info.st_size);
    // Left uninitialised: the pages are touched first by read(2), as a loader's would be.
    buffer.data.reset(new char[buffer.size + 1]);
    std::size_t done = 0;
    // read may deliver less than asked, so the loop goes on from done. An interrupted call is
    // repeated, and a result of 0 before the full size means the file became shorter.
    while (done < buffer.size) {
        const ssize_t got = ::read(fd, buffer.data.get() + done, buffer.size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Saved before close, which may overwrite errno.
            const int error = got < 0 ? errno : 0;
            ::close(fd);
            throw TBenchError("cannot read " + path + ": " +
                              (error ? std::strerror(error) : "file ended early"));
        }
        done += std::size_t(got);
    }
    ::close(fd);
    return buffer;
}

// Identifier bytes, digits, blanks, quotes, line ends and the rest: the distinctions a C-like
// scanner makes first.
std::array<std::uint8_t, 256> ClassTable() {
    // Bytes from 128 up share the kind of letters, so each byte of a multi-byte UTF-8 character
    // counts as part of an identifier. For example '7' gives 2, a tab 3 and '+' keeps the default
    // 5.
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        std::uint8_t kind = 5;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 128)
            kind = 1;
        else if (c >= '0' && c <= '9')
            kind = 2;
        else if (c == ' ' || c == '\t')
            kind = 3;
        else if (c == '"' || c == '\'')
            kind = 4;
        else if (c == '\n' || c == '\r')
            kind = 0;
        table[std::size_t(c)] = kind;
    }
    return table;
}

} // namespace

double ThreadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Counts for the whole process, not one thread, so only the difference between two readings is
// useful, and faults of other threads in between are included.
std::int64_t MinorFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return std::int64_t(usage.ru_minflt);
}

// Each round consumes one line with its LF, or the rest when no LF is left: "a\nb" gives 2, "a\n"
// gives 1 and an empty file 0.
std::int64_t ReadAndSplitOnce(const std::string& path) {
    const TBuffer buffer = ReadWhole(path);
    const char* const data = buffer.data.get();
    const char* const end = data + buffer.size;
    std::int64_t lines = 0;
    for (const char* p = data; p < end;) {
        const void* lf = std::memchr(p, '\n', std::size_t(end - p));
        p = lf ? static_cast<const char*>(lf) + 1 : end;
        ++lines;
    }
    return lines;
}

TFloors MeasureFloors(const std::string& path, const std::string& word, bool ignoreCase) {
    TFloors floors;
    floors.word = word;
    floors.memmemFolded = ignoreCase;
    (void)ReadWhole(path); // warms the page cache

    // Taken after the warm-up read, so its faults are left out of readFaults.
    const std::int64_t faults = MinorFaults();
    double cpu = ThreadCpuMs();
    auto start = Clock::now();
    TBuffer buffer = ReadWhole(path);
    floors.readMs = MsSince(start);
    floors.readCpuMs = ThreadCpuMs() - cpu;
    floors.readFaults = MinorFaults() - faults;
    floors.bytes = std::int64_t(buffer.size);
    const char* const data = buffer.data.get();
    const char* const end = data + buffer.size;

    cpu = ThreadCpuMs();
    start = Clock::now();
    std::int64_t lines = 0;
    std::int64_t lengthSum = 0;
    for (const char* p = data; p < end;) {
        const void* lf = std::memchr(p, '\n', std::size_t(end - p));
        const char* lineEnd = lf ? static_cast<const char*>(lf) : end;
        lengthSum += lineEnd - p;
        ++lines;
        // Without a final LF this is end + 1, which the spare byte of the buffer keeps a valid
        // one-past-the-end pointer. "ab\ncd" gives 2 lines and a length sum of 4.
        p = lineEnd + 1;
    }
    floors.memchrLinesMs = MsSince(start);
    floors.memchrLinesCpuMs = ThreadCpuMs() - cpu;
    floors.lines = lines;
    floors.sink += lengthSum;

    // The output is written once before timing, so the pass pays for no page faults.
    const std::array<std::uint8_t, 256> table = ClassTable();
    std::vector<std::uint8_t> classes(buffer.size, 0);
    start = Clock::now();
    for (std::size_t i = 0; i < buffer.size; ++i)
        classes[i] = table[static_cast<unsigned char>(data[i])];
    floors.classifyMs = MsSince(start);
    std::int64_t classSum = 0;
    // Samples one class byte in 4096, outside the timed part. It has to run before the folding
    // below overwrites the buffer.
    for (std::size_t i = 0; i < classes.size(); i += 4096)
        classSum += classes[i];
    floors.sink += classSum;

    std::string needle = word;
    std::array<std::uint8_t, 256> fold{};
    // Folds ASCII only: 'A' (65) becomes 97, and bytes from 128 up stay as they are.
    for (int c = 0; c < 256; ++c)
        fold[std::size_t(c)] = std::uint8_t(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (ignoreCase)
        for (char& c : needle)
            c = char(fold[static_cast<unsigned char>(c)]);
    // The folded copy reuses the class buffer, already faulted in.
    const char* haystack = data;
    start = Clock::now();
    if (ignoreCase) {
        for (std::size_t i = 0; i < buffer.size; ++i)
            classes[i] = fold[static_cast<unsigned char>(data[i])];
        haystack = reinterpret_cast<const char*>(classes.data());
    }
    const char* const haystackEnd = haystack + buffer.size;
    std::int64_t matches = 0;
    // An empty needle would be found at p each time without moving it forward, and the loop would
    // not end.
    if (!needle.empty()) {
        for (const char* p = haystack; p < haystackEnd;) {
            const void* found =
                ::memmem(p, std::size_t(haystackEnd - p), needle.data(), needle.size());
            if (!found) break;
            ++matches;
            // Skips the whole match, so matches do not overlap: "aa" is found twice in "aaaa" and
            // once in "aaa".
            p = static_cast<const char*>(found) + needle.size();
        }
    }
    floors.memmemMs = MsSince(start);
    floors.memmemMatches = matches;
    floors.sink += matches;
    return floors;
}

} // namespace quillet::bench
