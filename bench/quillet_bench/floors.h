// The floors every figure is compared with: the least work a loader, a scanner and a search
// could do on the same bytes, measured in the same process.
#pragma once

#include <cstdint>
#include <string>

namespace quillet::bench {

struct TFloors {
    std::string word; // the word memmem looked for
    std::int64_t bytes = 0;
    std::int64_t lines = 0;   // LF count, plus one for a last line without LF
    double readMs = 0;        // open, size, read(2) into one fresh buffer
    double memchrLinesMs = 0; // cutting that buffer at LF with memchr
    // The same two passes in CPU time of the thread (user and system, page faults included),
    // which other processes on a busy machine do not stretch as they stretch the clock.
    double readCpuMs = 0;
    double memchrLinesCpuMs = 0;
    std::int64_t readFaults = 0; // minor page faults taken by the read
    double classifyMs = 0;       // one table look-up per byte, one class byte written
    double memmemMs = 0;         // every non-overlapping occurrence of the word
    bool memmemFolded = false;   // the bytes were folded to lower case first, inside memmemMs
    std::int64_t memmemMatches = 0;
    std::int64_t sink = 0; // folds every result in, so no pass can be dropped
};

// Raises TBenchError when the file cannot be opened or read. The file is read once untimed
// first, so every pass (and the editor's after it) sees a warm page cache. With ignoreCase the
// word search first folds ASCII letters to lower case, as the least a case-blind search does.
// CPU time of the calling thread, in ms; minor page faults of the process so far.
[[nodiscard]] double ThreadCpuMs();
[[nodiscard]] std::int64_t MinorFaults();

// Reads the file with read(2) into one fresh buffer and cuts it at LF with memchr, once, with
// no warm-up: the floor of a load in a fresh process. Returns the line count.
[[nodiscard]] std::int64_t ReadAndSplitOnce(const std::string& path);

[[nodiscard]] TFloors MeasureFloors(const std::string& path, const std::string& word,
                                    bool ignoreCase = false);

} // namespace quillet::bench
