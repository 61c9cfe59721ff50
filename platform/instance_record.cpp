// Writing and checking the record of a hand-over to the running window.
#include "platform/instance_record.h"

#include <algorithm>

namespace quillet {
namespace {

// Low byte first, whatever the machine's own order: 0x0102 is appended as 02 01.
void PutU16(std::string& out, std::uint16_t value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8));
}

void PutU32(std::string& out, std::uint32_t value) {
    // The shifts 0, 8, 16 and 24 send the lowest byte first, so 4096 (0x1000) becomes 00 10 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((value >> shift) & 0xFF));
}

// The four bytes from `at` on must exist: ScanInstanceRecord checks the header size first,
// TBodyReader::U32 checks what is left.
std::uint32_t GetU32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one: 00 10 00 00
    // gives 0, 0, 0x10, then 0x1000.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return value;
}

std::uint16_t GetU16(std::string_view bytes, std::size_t at) {
    // Without the casts a byte of 0x80 or more would be sign-extended where char is signed, and
    // the OR would set the bits above it.
    return std::uint16_t(std::uint8_t(bytes[at]) | (std::uint8_t(bytes[at + 1]) << 8));
}

// The constant false lets a check report and return in one statement; with a null `problem` the
// reason is dropped.
bool Fail(std::string* problem, std::string reason) {
    if (problem) *problem = std::move(reason);
    return false;
}

// Encoder and parser share this check, so both ends refuse the same directories. It judges the
// text only and does not ask the file system.
bool CheckDir(std::string_view dir, std::string* problem) {
    if (dir.empty() || dir.front() != '/')
        return Fail(problem, "the working directory is not absolute");
    if (dir.size() > kInstanceMaxName) return Fail(problem, "the working directory is too long");
    if (dir.find('\0') != std::string_view::npos)
        return Fail(problem, "the working directory holds a NUL byte");
    return true;
}

// Relative names pass, since ResolvePath joins them to the directory later. A name of exactly
// kInstanceMaxName bytes is still accepted.
bool CheckName(std::string_view name, std::string* problem) {
    if (name.empty()) return Fail(problem, "a file name is empty");
    if (name.size() > kInstanceMaxName) return Fail(problem, "a file name is too long");
    if (name.find('\0') != std::string_view::npos)
        return Fail(problem, "a file name holds a NUL byte");
    return true;
}

// Reads the length-prefixed strings of the body in order, never past its end.
class TBodyReader {
public:
    explicit TBodyReader(std::string_view body) : body_(body) {}
    bool U32(std::uint32_t& value) {
        // at_ never passes the end, so this subtraction cannot wrap. On failure neither value nor
        // the position changes.
        if (body_.size() - at_ < 4) return false;
        value = GetU32(body_, at_);
        at_ += 4;
        return true;
    }
    bool Bytes(std::string& out) {
        std::uint32_t length = 0;
        // The length is the sender's claim, so it is compared with the bytes left before anything
        // is copied. Zero is accepted here and gives an empty string, which CheckDir or CheckName
        // then refuses.
        if (!U32(length) || body_.size() - at_ < length) return false;
        out.assign(body_.substr(at_, length));
        at_ += length;
        return true;
    }
    [[nodiscard]] bool AtEnd() const { return at_ == body_.size(); }

private:
    std::string_view body_;
    std::size_t at_ = 0;
};

} // namespace

std::optional<std::string> EncodeInstanceRequest(const TInstanceRequest& request,
                                                 std::string* problem) {
    if (!CheckDir(request.workingDir, problem)) return std::nullopt;
    if (request.files.size() > kInstanceMaxFiles) {
        Fail(problem, "too many file names");
        return std::nullopt;
    }
    std::string body;
    PutU32(body, std::uint32_t(request.workingDir.size()));
    body += request.workingDir;
    PutU32(body, std::uint32_t(request.files.size()));
    for (const std::string& name : request.files) {
        if (!CheckName(name, problem)) return std::nullopt;
        // The 4 is the name's length prefix. Testing before appending keeps the body within the
        // limit that ScanInstanceRecord enforces on the other side. Directory and count need no
        // such test: they take at most 4 + 4096 + 4 = 4104 bytes.
        if (body.size() + 4 + name.size() > kInstanceMaxBody) {
            Fail(problem, "the file names are too long together");
            return std::nullopt;
        }
        PutU32(body, std::uint32_t(name.size()));
        body += name;
    }
    // The header carries the body's length, so it is written after the body is built. Its fields
    // take 4 + 2 + 2 + 4 = 12 bytes, which must stay equal to kInstanceHeaderSize.
    std::string record(kInstanceMagic);
    PutU16(record, kInstanceVersion);
    PutU16(record, 0);
    PutU32(record, std::uint32_t(body.size()));
    return record + body;
}

TRecordScan ScanInstanceRecord(std::string_view received) {
    TRecordScan scan;
    // Compares only as much of the magic as has arrived: "QL" may still become a record, "QX" is
    // refused at once, and empty input counts as incomplete.
    const std::size_t magic = std::min(received.size(), kInstanceMagic.size());
    if (received.substr(0, magic) != kInstanceMagic.substr(0, magic)) {
        scan.state = TRecordState::Invalid;
        scan.problem = "not a hand-over record";
        return scan;
    }
    // The state is still Incomplete and size still 0, so a size of 0 means that the length is not
    // known yet.
    if (received.size() < kInstanceHeaderSize) return scan;
    if (GetU16(received, 4) != kInstanceVersion) {
        scan.state = TRecordState::Invalid;
        scan.problem = "version " + std::to_string(GetU16(received, 4)) + " is not understood";
        return scan;
    }
    if (GetU16(received, 6) != 0) {
        scan.state = TRecordState::Invalid;
        scan.problem = "unknown flags";
        return scan;
    }
    const std::uint32_t body = GetU32(received, 8);
    if (body > kInstanceMaxBody) {
        scan.state = TRecordState::Invalid;
        scan.problem = "oversized (" + std::to_string(body) + " bytes)";
        return scan;
    }
    // A body length of 20 gives 32. Bytes beyond that leave the state Complete; it is
    // ParseInstanceRequest that refuses them.
    scan.size = kInstanceHeaderSize + body;
    if (received.size() >= scan.size) scan.state = TRecordState::Complete;
    return scan;
}

std::optional<TInstanceRequest> ParseInstanceRequest(std::string_view record,
                                                     std::string* problem) {
    const TRecordScan scan = ScanInstanceRecord(record);
    if (scan.state == TRecordState::Invalid) {
        Fail(problem, scan.problem);
        return std::nullopt;
    }
    if (scan.state == TRecordState::Incomplete) {
        Fail(problem, "cut short");
        return std::nullopt;
    }
    if (record.size() != scan.size) {
        Fail(problem, "bytes after the record");
        return std::nullopt;
    }
    // The sizes match exactly by now, so the reader's end is the end of the body the header
    // announced.
    TBodyReader reader(record.substr(kInstanceHeaderSize));
    TInstanceRequest request;
    std::uint32_t count = 0;
    if (!reader.Bytes(request.workingDir) || !reader.U32(count)) {
        Fail(problem, "the body is cut short");
        return std::nullopt;
    }
    if (!CheckDir(request.workingDir, problem)) return std::nullopt;
    // Must come before the resize, or a record of a few bytes could claim billions of names and
    // have them allocated.
    if (count > kInstanceMaxFiles) {
        Fail(problem, "too many file names");
        return std::nullopt;
    }
    request.files.resize(count);
    for (std::string& name : request.files) {
        if (!reader.Bytes(name)) {
            Fail(problem, "the body is cut short");
            return std::nullopt;
        }
        if (!CheckName(name, problem)) return std::nullopt;
    }
    // A count smaller than the number of names present would otherwise drop the rest silently.
    if (!reader.AtEnd()) {
        Fail(problem, "bytes after the last file name");
        return std::nullopt;
    }
    return request;
}

// Works on the text alone, without looking at the disk: "./a//b/../c" in "/home/u" becomes
// "/home/u/a/b/../c".
std::string ResolvePath(std::string_view workingDir, std::string_view name) {
    std::string joined;
    // An absolute name ignores the directory; an empty one yields the directory itself.
    if (name.empty() || name.front() != '/') {
        joined.assign(workingDir);
        joined.push_back('/');
    }
    joined.append(name);
    std::string out;
    std::size_t at = 0;
    while (at < joined.size()) {
        std::size_t end = joined.find('/', at);
        if (end == std::string::npos) end = joined.size();
        const std::string_view step(joined.data() + at, end - at);
        // Empty steps come from leading, doubled and trailing slashes, so "/a/" becomes "/a".
        if (!step.empty() && step != ".") {
            out.push_back('/');
            out.append(step);
        }
        // Skips the slash; after the last step this is one past the size, which ends the loop.
        at = end + 1;
    }
    // Names such as "/" or "/." leave no step at all and mean the root.
    return out.empty() ? "/" : out;
}

std::vector<std::string> ResolvedFiles(const TInstanceRequest& request) {
    std::vector<std::string> paths;
    paths.reserve(request.files.size());
    for (const std::string& name : request.files)
        paths.push_back(ResolvePath(request.workingDir, name));
    return paths;
}

} // namespace quillet
