// Feeds arbitrary bytes to the hand-over record's reader, as a client of the socket may send
// them: it never crashes, a record it accepts is exactly what the writer makes of it, and what
// it resolves is an absolute name without NUL or "." steps.
#include "fuzz/fuzz_check.h"
#include "platform/instance_record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace quillet;
using quillet::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The server scans every prefix as the bytes come: a verdict, once reached, never changes.
    const TRecordScan whole = ScanInstanceRecord(bytes);
    for (std::size_t cut = 0; cut < size; cut += 1 + cut / 8) {
        const TRecordScan part = ScanInstanceRecord(bytes.substr(0, cut));
        if (part.state == TRecordState::Invalid)
            Check(whole.state == TRecordState::Invalid, "an invalid prefix stays invalid");
        if (part.state == TRecordState::Complete)
            Check(whole.state == TRecordState::Complete && whole.size == part.size,
                  "a complete prefix stays complete");
        if (whole.state == TRecordState::Complete && cut < whole.size)
            Check(part.state == TRecordState::Incomplete, "no cut short of the size is complete");
    }
    if (whole.state == TRecordState::Complete)
        Check(whole.size <= kInstanceHeaderSize + kInstanceMaxBody, "the size is bounded");

    std::string problem;
    const auto request = ParseInstanceRequest(bytes, &problem);
    if (!request) {
        Check(!problem.empty(), "a refused record says why");
        return 0;
    }
    Check(whole.state == TRecordState::Complete && whole.size == size, "accepted means whole");
    const auto again = EncodeInstanceRequest(*request, &problem);
    Check(again && *again == bytes, "an accepted record is what the writer makes of it");
    const auto paths = ResolvedFiles(*request);
    Check(paths.size() == request->files.size(), "one path a name");
    for (const std::string& path : paths) {
        Check(!path.empty() && path.front() == '/', "resolved paths are absolute");
        Check(path.find('\0') == std::string::npos, "no NUL reaches a path");
        Check(path.find("//") == std::string::npos, "no doubled slash");
        Check(path.find("/./") == std::string::npos && !path.ends_with("/."), "no . step");
    }
    return 0;
}
