// The hand-over record: what goes in comes out byte for byte, and every damaged, cut or
// oversized record is refused with a reason before anything is read from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/instance_record.h"

namespace quillet {
namespace {

std::string Record(const TInstanceRequest& request) {
    std::string problem;
    const std::optional<std::string> record = EncodeInstanceRequest(request, &problem);
    EXPECT_TRUE(record) << problem;
    return record.value_or("");
}

void PutU32At(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

TEST(InstanceRecord, RoundTripKeepsEveryByte) {
    const std::vector<TInstanceRequest> requests = {
        {"/home/u/src", {"a.c"}},
        {"/", {"b.py", "../x/y.txt", "/etc/hosts"}},
        // Names need not be UTF-8; a newline or a leading dash is part of a name as well.
        {"/tmp/d\xff\xfe", {"caf\xe9.txt", "\x80\x81", "line\nbreak", "-reverse", " "}},
        {"/w", {}},
        {"/w", std::vector<std::string>(1000, std::string(200, 'n'))},
    };
    for (const TInstanceRequest& request : requests) {
        const std::string record = Record(request);
        const TRecordScan scan = ScanInstanceRecord(record);
        EXPECT_EQ(scan.state, TRecordState::Complete);
        EXPECT_EQ(scan.size, record.size());
        std::string problem;
        const std::optional<TInstanceRequest> back = ParseInstanceRequest(record, &problem);
        ASSERT_TRUE(back) << problem;
        EXPECT_EQ(*back, request);
    }
}

// Every cut of a record is incomplete to the scanner and refused by the parser; no cut is
// ever taken for a whole record.
TEST(InstanceRecord, EveryTruncationIsIncompleteAndRefused) {
    const std::string record = Record({"/home/u", {"a.c", "b\xff.py"}});
    for (std::size_t cut = 0; cut < record.size(); ++cut) {
        const std::string_view part(record.data(), cut);
        EXPECT_EQ(ScanInstanceRecord(part).state, TRecordState::Incomplete) << cut;
        std::string problem;
        EXPECT_FALSE(ParseInstanceRequest(part, &problem)) << cut;
        EXPECT_FALSE(problem.empty()) << cut;
    }
}

// Records whose header promises what the body does not hold, or breaks a rule.
TEST(InstanceRecord, MalformedRecordsAreRefusedWithAReason) {
    const std::string good = Record({"/d", {"a"}});
    struct Case {
        const char* what;
        std::string bytes;
        TRecordState scanned;
    };
    std::vector<Case> cases;
    auto with = [&](const char* what, auto change, TRecordState scanned) {
        std::string bytes = good;
        change(bytes);
        cases.push_back({what, bytes, scanned});
    };
    with(
        "bad magic", [](std::string& b) { b[0] = 'X'; }, TRecordState::Invalid);
    with(
        "bad version", [](std::string& b) { b[4] = 2; }, TRecordState::Invalid);
    with(
        "version zero", [](std::string& b) { b[4] = 0; }, TRecordState::Invalid);
    with(
        "flags", [](std::string& b) { b[6] = 1; }, TRecordState::Invalid);
    with(
        "oversized", [](std::string& b) { PutU32At(b, 8, kInstanceMaxBody + 1); },
        TRecordState::Invalid);
    with(
        "huge", [](std::string& b) { PutU32At(b, 8, 0xFFFFFFFFu); }, TRecordState::Invalid);
    with(
        "trailing byte", [](std::string& b) { b += 'x'; }, TRecordState::Complete);
    // Body: u32 dir length (at 12), "/d", u32 count (at 18), u32 name length (at 22), "a".
    with(
        "dir length past the body", [](std::string& b) { PutU32At(b, 12, 100); },
        TRecordState::Complete);
    with(
        "count past the body", [](std::string& b) { PutU32At(b, 18, 2); }, TRecordState::Complete);
    with(
        "count over the limit", [](std::string& b) { PutU32At(b, 18, kInstanceMaxFiles + 1); },
        TRecordState::Complete);
    with(
        "name length past the body", [](std::string& b) { PutU32At(b, 22, 2); },
        TRecordState::Complete);
    with(
        "relative dir", [](std::string& b) { b[16] = 'x'; }, TRecordState::Complete);
    with(
        "NUL in the dir", [](std::string& b) { b[17] = '\0'; }, TRecordState::Complete);
    with(
        "NUL in a name", [](std::string& b) { b[26] = '\0'; }, TRecordState::Complete);
    with(
        "empty name",
        [](std::string& b) {
            b.pop_back();
            PutU32At(b, 22, 0);
            PutU32At(b, 8, std::uint32_t(b.size() - kInstanceHeaderSize));
        },
        TRecordState::Complete);
    with(
        "body longer than its strings",
        [](std::string& b) {
            b += "zz";
            PutU32At(b, 8, std::uint32_t(b.size() - kInstanceHeaderSize));
        },
        TRecordState::Complete);
    for (const Case& c : cases) {
        EXPECT_EQ(ScanInstanceRecord(c.bytes).state, c.scanned) << c.what;
        std::string problem;
        EXPECT_FALSE(ParseInstanceRequest(c.bytes, &problem)) << c.what;
        EXPECT_FALSE(problem.empty()) << c.what;
    }
}

// An oversized record is refused from its header alone, before its body arrives.
TEST(InstanceRecord, OversizedIsRefusedFromTheHeader) {
    std::string header = Record({"/d", {"a"}}).substr(0, kInstanceHeaderSize);
    PutU32At(header, 8, kInstanceMaxBody + 1);
    const TRecordScan scan = ScanInstanceRecord(header);
    EXPECT_EQ(scan.state, TRecordState::Invalid);
    EXPECT_NE(scan.problem.find("oversized"), std::string::npos) << scan.problem;
    // Garbage is refused from its first byte.
    EXPECT_EQ(ScanInstanceRecord("G").state, TRecordState::Invalid);
}

TEST(InstanceRecord, EncodingRefusesWhatThePeerWouldRefuse) {
    const std::vector<TInstanceRequest> bad = {
        {"", {"a"}},
        {"relative", {"a"}},
        {"/d", {""}},
        {"/d", {std::string("a\0b", 3)}},
        {"/d", {std::string(kInstanceMaxName + 1, 'n')}},
        {"/d", std::vector<std::string>(kInstanceMaxFiles + 1, "a")},
        {"/d", std::vector<std::string>(300, std::string(kInstanceMaxName, 'n'))},
    };
    for (const TInstanceRequest& request : bad) {
        std::string problem;
        EXPECT_FALSE(EncodeInstanceRequest(request, &problem)) << request.workingDir;
        EXPECT_FALSE(problem.empty());
    }
}

TEST(InstanceRecord, RelativeNamesResolveAgainstTheClientsDirectory) {
    struct Case {
        const char* dir;
        const char* name;
        const char* path;
    } cases[] = {
        {"/home/u", "a.c", "/home/u/a.c"},
        {"/home/u", "./a.c", "/home/u/a.c"},
        {"/home/u/", "sub//b.py", "/home/u/sub/b.py"},
        {"/", "a", "/a"},
        {"/home/u", "/etc/hosts", "/etc/hosts"},
        // ".." stays: through a symbolic link it is not the lexical parent.
        {"/home/u/link", "../x", "/home/u/link/../x"},
        {"/home/u", "-reverse", "/home/u/-reverse"},
        {"/d\xff", "\xfe", "/d\xff/\xfe"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePath(c.dir, c.name), c.path) << c.dir << " " << c.name;
    EXPECT_EQ(ResolvedFiles({"/w", {"a", "/b"}}), (std::vector<std::string>{"/w/a", "/b"}));
}

} // namespace
} // namespace quillet
