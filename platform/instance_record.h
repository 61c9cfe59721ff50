// The record a second `quillet FILE...` sends to the running window of the same user: the
// client's working directory and the file names as bytes, versioned and length-checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// Layout (integers little-endian):
//   "QLOP"  u16 version (1)  u16 flags (0)  u32 body length
//   body:   u32 length, working directory bytes
//           u32 count, then count times: u32 length, name bytes
// The body must be exactly as long as the header says. Names and the directory are bytes
// (need not be UTF-8) without NUL; the directory is absolute.
inline constexpr std::string_view kInstanceMagic = "QLOP";
inline constexpr std::uint16_t kInstanceVersion = 1;
inline constexpr std::size_t kInstanceHeaderSize = 12;
// A shell glob of some thousand names fits; anything larger is refused before it is read.
inline constexpr std::size_t kInstanceMaxBody = 1 << 20;
inline constexpr std::size_t kInstanceMaxName = 4096; // PATH_MAX
inline constexpr std::size_t kInstanceMaxFiles = 10000;

// The server's answer, a fixed four bytes: the files were taken, or no window can take them
// (the client then opens a window of its own).
inline constexpr std::string_view kInstanceAccepted = "QLOK";
inline constexpr std::string_view kInstanceDeclined = "QLNO";

struct TInstanceRequest {
    std::string workingDir;
    std::vector<std::string> files; // as given on the command line, relative ones included
    bool operator==(const TInstanceRequest&) const = default;
};

// The record for `request`; nullopt when it breaks a limit or a rule above (the caller then
// opens a window of its own instead), with the reason in `problem`.
[[nodiscard]] std::optional<std::string> EncodeInstanceRequest(const TInstanceRequest& request,
                                                               std::string* problem = nullptr);

enum class TRecordState { Incomplete, Complete, Invalid };
struct TRecordScan {
    TRecordState state = TRecordState::Incomplete;
    std::size_t size = 0; // the whole record's size, once the header is read
    std::string problem;  // why it is invalid
};
// Looks at the header of what has arrived so far: a bad magic, version, flags or an oversized
// body is invalid as soon as the header is in, so an oversized record is never read whole.
[[nodiscard]] TRecordScan ScanInstanceRecord(std::string_view received);

// Reads one whole record (nothing before or after it); nullopt with the reason when malformed.
[[nodiscard]] std::optional<TInstanceRequest> ParseInstanceRequest(std::string_view record,
                                                                   std::string* problem = nullptr);

// The file names made absolute against the request's directory, "." steps and doubled
// slashes dropped; ".." is kept, since a symbolic link makes it mean something else than its
// lexical parent.
[[nodiscard]] std::vector<std::string> ResolvedFiles(const TInstanceRequest& request);
[[nodiscard]] std::string ResolvePath(std::string_view workingDir, std::string_view name);

} // namespace quillet
