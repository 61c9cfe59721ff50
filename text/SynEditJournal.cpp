// The recovery journal's writer thread, its record format and its replay.
#include "text/SynEditJournal.h"

#include "text/SynEditLines.h"
#include "text/SynEditTextBuffer.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {

// ---- hashes

namespace {
// Folds one 64-bit word into the running hash. The multiply only carries changes towards the high
// bits, so the shift by 29 brings some of them back down before the next word is mixed in.
constexpr std::uint64_t kHashMul = 0x9E3779B97F4A7C15ull;
inline std::uint64_t HashStep(std::uint64_t h, std::uint64_t w) {
    h = (h ^ w) * kHashMul;
    return h ^ (h >> 29);
}
} // namespace

// Bytes are mixed as whole 8-byte words, with carry_ holding the 0 to 7 bytes that do not yet fill
// one. Adding 5 bytes and then 6 completes the first word with 3 of the 6 and carries the other 3,
// which is the same state as adding all 11 at once.
void TSynByteHasher::Add(std::string_view bytes) {
    // Eight bytes a step, each folded in by a multiply and a shift; a block's tail waits for the
    // next block, so the result does not depend on where the blocks end.
    size_ += bytes.size();
    std::size_t i = 0;
    if (carried_ > 0) {
        while (carried_ < 8 && i < bytes.size())
            carry_[carried_++] = bytes[i++];
        // The block was used up without filling the word, so there is nothing left for the loops
        // below.
        if (carried_ < 8) return;
        std::uint64_t w;
        std::memcpy(&w, carry_, 8);
        h_ = HashStep(h_, w);
        carried_ = 0;
    }
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        h_ = HashStep(h_, w);
    }
    // carried_ is 0 when this loop starts and fewer than 8 bytes are left, so they fit in carry_.
    for (; i < bytes.size(); ++i)
        carry_[carried_++] = bytes[i];
}

// Mixes the carried tail one byte at a step and then the total size, without changing the state,
// so more bytes can be added afterwards. The size keeps inputs apart whose steps agree: on a
// little-endian machine the single byte "A" and "A" followed by seven zero bytes both fold in the
// word 0x41, but their sizes are 1 and 8.
std::uint64_t TSynByteHasher::Result() const {
    std::uint64_t h = h_;
    for (std::size_t i = 0; i < carried_; ++i)
        h = HashStep(h, std::uint8_t(carry_[i]));
    h = HashStep(h, size_ * kHashMul);
    return h ^ (h >> 32);
}

std::uint64_t HashBytes(std::string_view bytes) {
    TSynByteHasher hasher;
    hasher.Add(bytes);
    return hasher.Result();
}

// The common CRC-32 with the reflected polynomial, handled a byte at a time; "123456789" gives
// 0xCBF43926. The table is built on the first call, and the language makes that initialization
// happen once even when the writer thread and another thread arrive together.
std::uint32_t Crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes)
        c = table[(c ^ std::uint8_t(b)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Fills in what can be learned of the file and leaves the rest at its defaults: exists stays false
// when the path is empty or cannot be examined, and hashKnown is set only after a regular file was
// read to its end. Callers must look at hashKnown before they compare hashes.
TSynFileIdentity ReadFileIdentity(const std::string& path, bool hash) {
    TSynFileIdentity id;
    if (path.empty()) return id;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, and O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st {};
    if (fd < 0) {
        // A file that may not be opened can still be described by stat; it then has a size and a
        // time but no hash.
        if (::stat(path.c_str(), &st) != 0) return id;
    } else if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return id;
    }
    id.exists = true;
    id.device = std::uint64_t(st.st_dev);
    id.inode = std::uint64_t(st.st_ino);
    id.size = std::uint64_t(st.st_size);
    id.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (hash && fd >= 0 && S_ISREG(st.st_mode)) {
        // A block at a time: a file of gigabytes is not held a second time to be hashed.
        TSynByteHasher hasher;
        std::array<char, 1 << 16> block;
        bool ok = true;
        for (;;) {
            const ssize_t got = ::read(fd, block.data(), block.size());
            // A signal interrupted the read before it got any data, so it is simply tried again.
            // Other errors leave the hash unknown, since a hash of part of the file would match
            // nothing.
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                ok = false;
                break;
            }
            if (got == 0) break;
            hasher.Add(std::string_view(block.data(), std::size_t(got)));
        }
        if (ok) {
            id.hash = hasher.Result();
            id.hashKnown = true;
        }
    }
    if (fd >= 0) ::close(fd);
    return id;
}

// A relative or empty XDG_STATE_HOME is passed over. With HOME=/home/u and no XDG_STATE_HOME the
// result is /home/u/.local/state/quillet/recovery; without a usable HOME the path starts at /tmp.
// The folder is not created here but by WriteOut, when there is something to write.
std::string RecoveryFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (state && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.local/state";
    }
    return base + "/quillet/recovery";
}

// ---- encoding

namespace {

constexpr std::string_view kMagic = "QLJOURN1";
constexpr std::size_t kFrameHead = 8; // u32 length, u32 checksum
// No record is larger; a length above it is damage, not a record to wait for.
constexpr std::uint64_t kMaxRecord = TSynEditJournal::kMaxRecord;

// Integers are stored low byte first whatever the machine's own order, and TFieldReader reads them
// back the same way: 0x0102 becomes the bytes 02 01 00 00.
void PutU32(std::string& out, std::uint32_t v) {
    char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFFu);
    out.append(b, 4);
}
void PutU64(std::string& out, std::uint64_t v) {
    char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = char((v >> (8 * i)) & 0xFFu);
    out.append(b, 8);
}
// The length field has 32 bits, which is why LinePut and LinesInserted check sizes against
// kMaxRecord before they put bytes here.
void PutBytes(std::string& out, std::string_view bytes) {
    PutU32(out, std::uint32_t(bytes.size()));
    out.append(bytes);
}

// Reads fields from a record's payload; any read past its end marks it bad.
class TFieldReader {
public:
    explicit TFieldReader(std::string_view bytes) : bytes_(bytes) {}
    // at_ never passes the end of bytes_, so the subtraction cannot wrap. After a failure at_
    // stands at the end, so later reads of fields fail as well and give 0 or an empty view; a
    // caller can read all its fields and check Ok() once.
    std::uint32_t U32() {
        if (bytes_.size() - at_ < 4) return Fail(), 0;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(std::uint8_t(bytes_[at_ + std::size_t(i)])) << (8 * i);
        at_ += 4;
        return v;
    }
    std::uint64_t U64() {
        if (bytes_.size() - at_ < 8) return Fail(), 0;
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= std::uint64_t(std::uint8_t(bytes_[at_ + std::size_t(i)])) << (8 * i);
        at_ += 8;
        return v;
    }
    // The view points into the payload and copies nothing, so it is good only while the journal's
    // bytes are.
    std::string_view Bytes() {
        const std::uint32_t n = U32();
        if (!ok_ || bytes_.size() - at_ < n) return Fail(), std::string_view();
        const std::string_view v = bytes_.substr(at_, n);
        at_ += n;
        return v;
    }
    [[nodiscard]] bool Ok() const { return ok_; }
    [[nodiscard]] bool AtEnd() const { return at_ == bytes_.size(); }

private:
    void Fail() {
        ok_ = false;
        at_ = bytes_.size();
    }
    std::string_view bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// The order of the fields is the format: DecodeHeader reads them in the same sequence. The three
// flags share one word, so an existing, hashed file that serves as the base gives 1 + 2 + 4 = 7.
// Signed values go through uint64 and come back unchanged.
std::string EncodeHeader(const TSynJournalHeader& h) {
    std::string out;
    PutU32(out, 2); // version
    PutBytes(out, h.fileName);
    PutU32(out,
           (h.base.exists ? 1u : 0u) | (h.base.hashKnown ? 2u : 0u) | (h.baseIsFile ? 4u : 0u));
    PutU64(out, h.base.device);
    PutU64(out, h.base.inode);
    PutU64(out, h.base.size);
    PutU64(out, std::uint64_t(h.base.mtimeNs));
    PutU64(out, h.base.hash);
    PutU64(out, std::uint64_t(h.pid));
    PutU64(out, std::uint64_t(h.startedAt));
    PutBytes(out, h.encoding);
    return out;
}

// Version 1 headers end after startedAt, so baseIsFile and encoding keep their defaults for them.
// A new field needs a new version number, because bytes left over after the last known field make
// the header invalid.
std::optional<TSynJournalHeader> DecodeHeader(std::string_view payload) {
    TFieldReader r(payload);
    const std::uint32_t version = r.U32();
    if (version != 1 && version != 2) return std::nullopt;
    TSynJournalHeader h;
    h.fileName = std::string(r.Bytes());
    const std::uint32_t flags = r.U32();
    h.base.exists = flags & 1u;
    h.base.hashKnown = flags & 2u;
    h.base.device = r.U64();
    h.base.inode = r.U64();
    h.base.size = r.U64();
    h.base.mtimeNs = std::int64_t(r.U64());
    h.base.hash = r.U64();
    h.pid = std::int64_t(r.U64());
    h.startedAt = std::int64_t(r.U64());
    if (version >= 2) {
        h.baseIsFile = flags & 4u;
        h.encoding = std::string(r.Bytes());
    }
    if (!r.Ok() || !r.AtEnd()) return std::nullopt;
    return h;
}

// A record without its checksum: the keystroke path only copies bytes.
void FrameUnsealed(std::string& out, TSynJournalOp op, std::string_view payload) {
    // The length counts the kind byte but not the 8 bytes of the frame's head. A Clear record,
    // which has no payload, has length 1 and takes 9 bytes in all.
    PutU32(out, std::uint32_t(payload.size() + 1));
    PutU32(out, 0);
    out.push_back(char(op));
    out.append(payload);
}

// Fills in the checksums (of the kind byte and the payload) of the records in `bytes`.
void Seal(std::string& bytes) {
    // Steps from frame to frame by their length fields, so `bytes` must start at a frame and hold
    // whole frames only, as FrameUnsealed lays them down.
    for (std::size_t at = 0; at + kFrameHead <= bytes.size();) {
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= std::uint32_t(std::uint8_t(bytes[at + std::size_t(i)])) << (8 * i);
        const std::uint32_t crc = Crc32(std::string_view(bytes).substr(at + kFrameHead, length));
        for (int i = 0; i < 4; ++i)
            bytes[at + 4 + std::size_t(i)] = char((crc >> (8 * i)) & 0xFFu);
        at += kFrameHead + length;
    }
}

void Frame(std::string& out, TSynJournalOp op, std::string_view payload) {
    // The record is sealed on its own before it is appended: `out` may already hold other bytes,
    // such as the magic in WriteOut, and Seal would take those for a length field.
    std::string record;
    FrameUnsealed(record, op, payload);
    Seal(record);
    out += record;
}

// Returns 0 or the errno. A write may take fewer bytes than it was given, so the loop goes on from
// where the last one stopped.
int WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= std::size_t(n);
    }
    return 0;
}

// Makes every missing folder of `path` with mode 0700.
int MakeFolders(const std::string& path) {
    // Starting at 1 skips a leading slash, and running up to path.size() includes the last part,
    // which no slash ends. "/a/b" makes "/a" at 2 and "/a/b" at 4. A folder that is already there
    // gives EEXIST and is passed over.
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    }
    return 0;
}

// For a file directly under the root the result is empty, and MakeFolders then has nothing to
// make.
std::string Folder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

// ---- writer

TSynEditJournal::TSynEditJournal(const TSynEditStringList& lines, std::string path,
                                 TSynJournalHeader header)
    : lines_(lines), path_(std::move(path)), header_(std::move(header)) {
    // Started in the body, once the members are constructed, because Run uses the mutex and the
    // flags at once. The journal file itself is not created until the first batch is written.
    writer_ = std::thread([this] { Run(); });
}

// stop_ lets the writer finish: Run leaves on it only when pending_ is empty, so edits still
// waiting are written before the join returns, unless writing failed or the journal was discarded.
TSynEditJournal::~TSynEditJournal() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

// Must run before the first edit touches the text, since the edit records that follow are replayed
// onto exactly the state recorded here. The flag is set before anything can go wrong, so later
// calls return at once even if this one was refused.
void TSynEditJournal::BeforeChange() {
    if (snapshotTaken_) return;
    snapshotTaken_ = true;
    // A large text on its file is not copied on the keystroke path: its edits replay onto the
    // file, which recovery checks is still the one that was read.
    auto onFile = [this] {
        firstRecordBytes_ = kFrameHead + 1;
        std::lock_guard lock(mutex_);
        if (failed_ || discarded_) return;
        FrameUnsealed(pending_, TSynJournalOp::FileBase, {});
        ++appended_;
        wake_.notify_one();
    };
    // The file's size is known already, so a file over the limit is decided without walking its
    // lines.
    if (header_.baseIsFile && header_.base.size > snapshotLimit_) return onFile();
    // Otherwise the text as it was before the first edit, so that nothing else is needed to
    // rebuild it. Built as one record in place, in runs of lines, and handed over without
    // another copy.
    const int count = lines_.Count();
    std::array<std::string_view, 256> run;
    // The exact size of the record: 8 bytes of frame head, the kind byte, a 4-byte line count,
    // then 4 bytes and the text for each line. The lines "ab" and "c" give 13 + 6 + 5 = 24, and
    // the length field then holds 24 - 8 = 16.
    std::uint64_t bytes = kFrameHead + 1 + 4;
    for (int i = 0; i < count;) {
        const int got = lines_.LineBytesRun(i, run);
        for (int k = 0; k < got; ++k)
            bytes += 4 + run[std::size_t(k)].size();
        // Moving on by at least one line keeps an empty run from looping forever. The copying loop
        // below steps in the same way, so it writes the number of bytes counted here.
        i += std::max(got, 1);
    }
    // Checked again on the measured size, since the record can be larger than the file: each empty
    // line costs four length bytes here but may be a single newline on disk.
    if (header_.baseIsFile && bytes > snapshotLimit_) return onFile();
    // The same bound NextFrame applies to a length field; a larger record would be written only to
    // be rejected as damage when read.
    if (bytes - kFrameHead > kMaxRecord)
        return Refuse("the text is too large to keep for recovery");
    firstRecordBytes_ = bytes;
    std::string record;
    record.resize(bytes);
    char* out = record.data();
    auto put32 = [&out](std::uint32_t v) {
        for (int b = 0; b < 4; ++b)
            *out++ = char((v >> (8 * b)) & 0xFFu);
    };
    put32(std::uint32_t(bytes - kFrameHead));
    put32(0);
    *out++ = char(TSynJournalOp::Snapshot);
    put32(std::uint32_t(count));
    for (int i = 0; i < count;) {
        const int got = lines_.LineBytesRun(i, run);
        for (int k = 0; k < got; ++k) {
            const std::string_view line = run[std::size_t(k)];
            put32(std::uint32_t(line.size()));
            // An empty view may have a null data pointer, which memcpy must not be given even for
            // zero bytes.
            if (!line.empty()) std::memcpy(out, line.data(), line.size());
            out += line.size();
        }
        i += std::max(got, 1);
    }
    // The lock is taken only now, so the copying above does not hold up the writer.
    std::lock_guard lock(mutex_);
    if (failed_ || discarded_) return;
    if (pending_.empty())
        pending_.swap(record);
    else
        pending_ += record;
    ++appended_;
    wake_.notify_one();
}

void TSynEditJournal::LinePut(int index, std::string_view before, std::string_view after) {
    // Offsets and lengths are 32 bits: a longer line is refused before any byte of it is read.
    if (before.size() > kMaxRecord || after.size() > kMaxRecord)
        return Refuse("a line is too long to keep for recovery");
    // Only the part that differs: the bytes both share at the start and at the end are kept.
    std::size_t prefix = 0;
    const std::size_t shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    // The suffix may use only what the prefix left of the shorter line. For "aa" changed to "aaa"
    // the prefix is 2 and the suffix must stay 0; without the bound it would be 2 as well, and the
    // removed length 2 - 2 - 2 below would wrap.
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    scratch_.clear();
    // Changing "hello world" to "hello brave world" gives prefix 6, suffix 5, nothing removed and
    // "brave " inserted. Offsets count bytes and may fall inside a UTF-8 character, which does no
    // harm because Apply replaces bytes too.
    PutU32(scratch_, std::uint32_t(index));
    PutU32(scratch_, std::uint32_t(prefix));
    PutU32(scratch_, std::uint32_t(before.size() - prefix - suffix));
    PutBytes(scratch_, after.substr(prefix, after.size() - prefix - suffix));
    Append(TSynJournalOp::Put, scratch_);
}

void TSynEditJournal::LinesInserted(int index, std::span<const std::string_view> lines) {
    // Index and count take 8 bytes, and each line its length field and text. The sum is made in 64
    // bits and checked before scratch_ is built, so an oversized insertion is not copied first.
    std::uint64_t bytes = 8;
    for (const std::string_view line : lines)
        bytes += 4 + line.size();
    if (bytes > kMaxRecord) return Refuse("an insertion is too large to keep for recovery");
    scratch_.clear();
    PutU32(scratch_, std::uint32_t(index));
    PutU32(scratch_, std::uint32_t(lines.size()));
    for (const std::string_view line : lines)
        PutBytes(scratch_, line);
    Append(TSynJournalOp::Insert, scratch_);
}

// The record has the same 8-byte payload however many lines are added, because the lines have no
// text to store.
void TSynEditJournal::BlankLinesInserted(int index, int count) {
    scratch_.clear();
    PutU32(scratch_, std::uint32_t(index));
    PutU32(scratch_, std::uint32_t(count));
    Append(TSynJournalOp::Blank, scratch_);
}

void TSynEditJournal::LinesRemoved(int index, int count) {
    scratch_.clear();
    PutU32(scratch_, std::uint32_t(index));
    PutU32(scratch_, std::uint32_t(count));
    Append(TSynJournalOp::Remove, scratch_);
}

void TSynEditJournal::Cleared() {
    Append(TSynJournalOp::Clear, {});
}

// Shared end of the edit methods: it copies the payload into pending_ under the lock, so scratch_
// can be reused as soon as it returns. Checksums and disk work are left to Run. After a failure or
// a discard the record is dropped without a message.
void TSynEditJournal::Append(TSynJournalOp op, std::string_view payload) {
    if (payload.size() + 1 > kMaxRecord) return Refuse("an edit is too large to keep for recovery");
    if (op != TSynJournalOp::Snapshot) ++edits_;
    bool wasIdle;
    {
        std::lock_guard lock(mutex_);
        if (failed_ || discarded_) return;
        wasIdle = pending_.empty();
        FrameUnsealed(pending_, op, payload);
        ++appended_;
    }
    // Only the first record of a batch wakes the writer; the rest ride along.
    if (wasIdle) wake_.notify_one();
}

// Waits until everything appended before the call has been written and synced; records added
// meanwhile are not waited for. It also returns when the journal has failed or closed, so a return
// alone does not mean the edits are on disk.
void TSynEditJournal::Flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = appended_;
    // Makes Run skip its gathering pause.
    flushWanted_ = true;
    wake_.notify_one();
    flushed_.wait(lock, [&] { return written_ >= target || failed_ || closed_; });
}

// After this the writer has ended and later records are ignored. The unlink comes after closed_,
// since a writer still on its way to open the file could create it again. If no file was ever
// created, the unlink just fails and its result is ignored.
void TSynEditJournal::Discard() {
    std::unique_lock lock(mutex_);
    discarded_ = true;
    pending_.clear();
    wake_.notify_all();
    // The writer may be in the middle of a write; once it has let go of the file, it goes.
    flushed_.wait(lock, [&] { return closed_; });
    ::unlink(path_.c_str());
}

// Gives up the journal for good. One missing edit would leave the later ones without the text they
// were made on, so the waiting records are dropped and new ones are not taken. The first reason is
// the one kept, and anyone in Flush is released.
void TSynEditJournal::Refuse(const std::string& why) {
    std::lock_guard lock(mutex_);
    if (failed_ || discarded_) return;
    failed_ = true;
    failure_ = why;
    pending_.clear();
    flushed_.notify_all();
}

// Hands the message out once; the next call gives an empty string. failed_ stays set, so taking
// the message does not restart the journal.
std::string TSynEditJournal::TakeFailure() {
    std::lock_guard lock(mutex_);
    return std::exchange(failure_, std::string());
}

// Runs on the writer thread with mutex_ released. The fail helper takes the lock itself, so
// calling this with the lock held would deadlock.
bool TSynEditJournal::WriteOut(const std::string& bytes) {
    auto fail = [this](const std::string& what, int error) {
        std::lock_guard lock(mutex_);
        failed_ = true;
        failure_ = what + ": " + std::strerror(error);
        pending_.clear();
        return false;
    };
    if (fd_ < 0) {
        if (const int error = MakeFolders(Folder(path_)); error != 0)
            return fail("Cannot create " + Folder(path_), error);
        // Opened at the first batch only. Existing content at the path is cut off, a symbolic link
        // as the last part makes the open fail, and a new file is readable and writable by its
        // owner alone.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) return fail("Cannot create " + path_, errno);
        // The base's hash is taken here, off the keystroke path, and only while the file is
        // still the one that was read.
        if (header_.base.exists && !header_.base.hashKnown) {
            const TSynFileIdentity now = ReadFileIdentity(header_.fileName, true);
            // If the file has changed since it was read, the header keeps its old identity with
            // the hash unknown, and ReadJournalBaseFile will then refuse to replay onto the file.
            if (now.SameStat(header_.base)) header_.base = now;
        }
        // The magic and the header go out once, before the first batch, because ReadJournalHeader
        // expects them at the very start.
        std::string head(kMagic);
        Frame(head, TSynJournalOp::Header, EncodeHeader(header_));
        if (const int error = WriteAll(fd_, head.data(), head.size()); error != 0)
            return fail("Cannot write " + path_, error);
    }
    if (const int error = WriteAll(fd_, bytes.data(), bytes.size()); error != 0)
        return fail("Cannot write " + path_, error);
    // Run moves written_ forward only after this succeeds, so Flush waits for the data to reach
    // the disk and not just the system's cache.
    if (::fdatasync(fd_) != 0) return fail("Cannot write " + path_, errno);
    return true;
}

// The writer's loop holds the lock except while it seals and writes, so edits can be appended
// during a slow write. It ends on a discard, on a failure, or on stop_ once nothing is pending.
void TSynEditJournal::Run() {
    std::string batch;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || discarded_ || flushWanted_ || !pending_.empty(); });
        if (discarded_ || (stop_ && pending_.empty())) break;
        // Let a burst of typing gather into one write, unless someone waits for it.
        if (!stop_ && !flushWanted_)
            wake_.wait_for(lock, std::chrono::milliseconds(kBatchMs),
                           [&] { return stop_ || discarded_ || flushWanted_; });
        if (discarded_) break;
        flushWanted_ = false;
        // batch is empty here, so pending_ gets an empty string back and the two buffers take
        // turns. appended_ is read under the same lock as the swap, so upTo counts just the
        // records in this batch and those before it.
        batch.swap(pending_);
        const std::uint64_t upTo = appended_;
        lock.unlock();
        Seal(batch);
        // An empty batch counts as written. That is how a Flush with nothing pending completes,
        // without creating a file.
        const bool ok = batch.empty() || WriteOut(batch);
        batch.clear();
        lock.lock();
        if (ok) written_ = std::max(written_, upTo);
        flushed_.notify_all();
        if (failed_) break;
    }
    // Only this thread touches the file.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Set after the close, because Discard waits for it before it removes the file.
    closed_ = true;
    flushed_.notify_all();
}

// ---- replay

namespace {

// Lines with a gap where the last edit was, so that a run of edits in one place moves nothing
// but the lines between one place and the next.
class TGapLines {
public:
    explicit TGapLines(std::vector<std::string> lines)
        : v_(std::move(lines)), gapStart_(v_.size()), gapEnd_(v_.size()) {}
    [[nodiscard]] std::size_t Count() const { return v_.size() - (gapEnd_ - gapStart_); }
    std::string& At(std::size_t i) { return i < gapStart_ ? v_[i] : v_[i + (gapEnd_ - gapStart_)]; }
    void MoveGap(std::size_t to) {
        if (gapStart_ == gapEnd_) { // no gap: nothing moves (and nothing moves onto itself)
            gapStart_ = gapEnd_ = to;
            return;
        }
        while (gapStart_ > to)
            v_[--gapEnd_] = std::move(v_[--gapStart_]);
        while (gapStart_ < to)
            v_[gapStart_++] = std::move(v_[gapEnd_++]);
    }
    void Insert(std::size_t at, std::string line) {
        MoveGap(at);
        // The gap has to be at `at` before it grows, as Grow opens the new slots where the gap
        // stands.
        if (gapStart_ == gapEnd_) Grow(1);
        v_[gapStart_++] = std::move(line);
    }
    void Remove(std::size_t at, std::size_t count) {
        // With the gap moved to `at`, the lines to remove start at gapEnd_, and widening the gap
        // takes them out. Swapping with an empty string frees their memory now instead of when the
        // slot is next used.
        MoveGap(at);
        for (std::size_t i = 0; i < count; ++i)
            std::string().swap(v_[gapEnd_ + i]);
        gapEnd_ += count;
    }
    void Clear() {
        v_.clear();
        gapStart_ = gapEnd_ = 0;
    }
    std::vector<std::string> Take() {
        // Moves the gap to the end, where the resize cuts it off. The vector is moved out, so this
        // is the last call on the object.
        MoveGap(Count());
        v_.resize(gapStart_);
        gapEnd_ = gapStart_;
        return std::move(v_);
    }

private:
    void Grow(std::size_t need) {
        // Adds an eighth of the size, but at least 16 slots, so a long run of insertions seldom
        // has to grow: 800 slots gain 100.
        const std::size_t extra =
            std::max<std::size_t>(need, std::max<std::size_t>(16, v_.size() / 8));
        const std::size_t tail = v_.size() - gapEnd_;
        v_.resize(v_.size() + extra);
        // The tail moves up starting with its last line, because the old and new places can
        // overlap and the other order would overwrite lines not yet moved.
        for (std::size_t i = 0; i < tail; ++i)
            v_[v_.size() - 1 - i] = std::move(v_[v_.size() - 1 - extra - i]);
        gapEnd_ += extra;
    }
    std::vector<std::string> v_;
    std::size_t gapStart_, gapEnd_;
};

// One record's frame at `at`: its kind and payload, or why there is none.
enum class TFrameResult { Ok, End, Cut, Damaged };

// Cut means the bytes end before the record does, as after an interrupted write; Damaged means the
// record is there but its length or checksum is wrong. op, payload and next are set only on Ok.
// The kind is not checked here; Apply refuses those it does not know.
TFrameResult NextFrame(std::string_view bytes, std::size_t at, TSynJournalOp& op,
                       std::string_view& payload, std::size_t& next) {
    if (at == bytes.size()) return TFrameResult::End;
    if (bytes.size() - at < kFrameHead) return TFrameResult::Cut;
    TFieldReader head(bytes.substr(at, kFrameHead));
    const std::uint32_t length = head.U32();
    const std::uint32_t crc = head.U32();
    // A record has at least its kind byte, so length 0 cannot occur in a good one. This also makes
    // body[0] below valid.
    if (length == 0 || length > kMaxRecord) return TFrameResult::Damaged;
    if (bytes.size() - at - kFrameHead < length) return TFrameResult::Cut;
    const std::string_view body = bytes.substr(at + kFrameHead, length);
    if (Crc32(body) != crc) return TFrameResult::Damaged;
    op = TSynJournalOp(std::uint8_t(body[0]));
    payload = body.substr(1);
    next = at + kFrameHead + length;
    return TFrameResult::Ok;
}

// Applies one edit record; false when it does not fit the text (a damaged journal).
bool Apply(TSynJournalOp op, std::string_view payload, TGapLines& lines) {
    TFieldReader r(payload);
    switch (op) {
    case TSynJournalOp::Put: {
        const std::size_t index = r.U32(), prefix = r.U32(), removed = r.U32();
        const std::string_view inserted = r.Bytes();
        if (!r.Ok() || !r.AtEnd() || index >= lines.Count()) return false;
        std::string& line = lines.At(index);
        // prefix is checked first, so the subtraction cannot wrap.
        if (prefix > line.size() || removed > line.size() - prefix) return false;
        line.replace(prefix, removed, inserted);
        return true;
    }
    case TSynJournalOp::Insert: {
        const std::size_t index = r.U32(), count = r.U32();
        // An index equal to the count is allowed and inserts after the last line.
        if (!r.Ok() || index > lines.Count()) return false;
        std::vector<std::string_view> texts;
        // The count comes from the record, so nothing is reserved by it; a count too high for the
        // payload ends at the first failed read.
        for (std::size_t i = 0; i < count && r.Ok(); ++i)
            texts.push_back(r.Bytes());
        if (!r.Ok() || !r.AtEnd()) return false;
        for (std::size_t i = 0; i < count; ++i)
            lines.Insert(index + i, std::string(texts[i]));
        return true;
    }
    case TSynJournalOp::Blank: {
        const std::size_t index = r.U32(), count = r.U32();
        // No bytes in the record back this count, so it gets a bound of its own.
        if (!r.Ok() || !r.AtEnd() || index > lines.Count() || count > kMaxRecord) return false;
        for (std::size_t i = 0; i < count; ++i)
            lines.Insert(index + i, std::string());
        return true;
    }
    case TSynJournalOp::Remove: {
        const std::size_t index = r.U32(), count = r.U32();
        if (!r.Ok() || !r.AtEnd() || index > lines.Count() || count > lines.Count() - index)
            return false;
        lines.Remove(index, count);
        return true;
    }
    case TSynJournalOp::Clear:
        if (!r.AtEnd()) return false;
        lines.Clear();
        return true;
    default:
        return false;
    }
}

std::optional<std::vector<std::string>> DecodeSnapshot(std::string_view payload) {
    TFieldReader r(payload);
    const std::uint32_t count = r.U32();
    // Every line takes at least its four length bytes.
    if (!r.Ok() || count > payload.size() / 4) return std::nullopt;
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::uint32_t i = 0; i < count && r.Ok(); ++i)
        lines.emplace_back(r.Bytes());
    if (!r.Ok() || !r.AtEnd()) return std::nullopt;
    return lines;
}

} // namespace

std::optional<TSynJournalHeader> ReadJournalHeader(std::string_view bytes) {
    if (bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    TSynJournalOp op{};
    std::string_view payload;
    std::size_t next = 0;
    if (NextFrame(bytes, kMagic.size(), op, payload, next) != TFrameResult::Ok ||
        op != TSynJournalOp::Header)
        return std::nullopt;
    return DecodeHeader(payload);
}

// Replays the records in order until the end or the first one that cannot be used, and returns the
// text rebuilt so far. One base record, Snapshot or FileBase, must come before the edits. valid
// says the header could be read, complete that nothing stopped the replay early.
TSynJournalContents ReadJournal(std::string_view bytes, const TSynJournalBaseReader& base) {
    TSynJournalContents out;
    const std::optional<TSynJournalHeader> header = ReadJournalHeader(bytes);
    if (!header) {
        out.complete = false;
        out.problem = "not a journal, or its header is damaged";
        return out;
    }
    out.valid = true;
    out.header = *header;
    TSynJournalOp op{};
    std::string_view payload;
    std::size_t at = kMagic.size();
    std::size_t next = 0;
    NextFrame(bytes, at, op, payload, next); // the header, read above
    at = next;
    // goodBytes marks the end of the last record accepted; when a bad record stops the replay it
    // is the offset at which that record starts.
    out.goodBytes = at;
    TGapLines lines({});
    bool snapshot = false;
    int record = 0;
    for (;; ++record) {
        const TFrameResult result = NextFrame(bytes, at, op, payload, next);
        if (result == TFrameResult::End) break;
        auto stop = [&](const char* why) {
            out.complete = false;
            out.problem = "the journal " + std::string(why) + " at byte " + std::to_string(at) +
                          "; the " + std::to_string(out.edits) + " edits before it were recovered";
        };
        if (result == TFrameResult::Cut) {
            stop("ends in the middle of a record");
            break;
        }
        if (result == TFrameResult::Damaged) {
            stop("is damaged");
            break;
        }
        if (op == TSynJournalOp::FileBase) {
            std::string problem;
            std::optional<std::vector<std::string>> lines0;
            // A second base record, or one with a payload, is refused, since it would replace text
            // that edits were already applied to.
            if (!snapshot && payload.empty()) {
                if (base)
                    lines0 = base(out.header, problem);
                else
                    problem = "the file its edits were made on was not read";
            } else {
                stop("has a damaged text");
                break;
            }
            if (!lines0) {
                // Nothing can be rebuilt; the edits are only counted, for the offer.
                out.baseChanged = true;
                out.problem = problem;
                TFrameResult rest;
                // These records have their frames and checksums checked but are not applied, so
                // edits here is the number of intact records and the returned lines stay empty.
                for (at = next;
                     (rest = NextFrame(bytes, at, op, payload, next)) == TFrameResult::Ok;
                     at = next)
                    ++out.edits;
                out.goodBytes = at;
                out.complete = rest == TFrameResult::End;
                break;
            }
            lines = TGapLines(std::move(*lines0));
            snapshot = true;
        } else if (op == TSynJournalOp::Snapshot) {
            // A snapshot after a base record is treated as damage and not decoded.
            std::optional<std::vector<std::string>> base =
                snapshot ? std::nullopt : DecodeSnapshot(payload);
            if (!base) {
                stop("has a damaged text");
                break;
            }
            lines = TGapLines(std::move(*base));
            snapshot = true;
        } else if (!snapshot || !Apply(op, payload, lines)) {
            stop("has an edit that does not fit the text");
            break;
        } else {
            ++out.edits;
        }
        at = next;
        out.goodBytes = at;
    }
    out.lines = lines.Take();
    return out;
}

// Gives the lines the recorded edits were made on, or nullopt with the reason in `problem`. It is
// strict because edits are stored as line numbers and byte offsets, which in a different text
// could still fit and change the wrong places.
std::optional<std::vector<std::string>> ReadJournalBaseFile(const TSynJournalHeader& header,
                                                            std::string& problem) {
    const std::size_t slash = header.fileName.find_last_of('/');
    const std::string name =
        slash == std::string::npos ? header.fileName : header.fileName.substr(slash + 1);
    // The bytes decide: the same size, time and hash as when the edits began (a copy put back
    // in place of the file, with another inode, still is the same text).
    const TSynFileIdentity now = ReadFileIdentity(header.fileName, true);
    if (!header.base.hashKnown || !now.hashKnown || now.size != header.base.size ||
        now.mtimeNs != header.base.mtimeNs || now.hash != header.base.hash) {
        problem = name + " changed on disk since; its unsaved changes cannot be rebuilt";
        return std::nullopt;
    }
    // Split by the loader itself, in the encoding the text was read in, so line breaks and
    // decoded bytes are those the edits were made on.
    TSynEditStringList store;
    TSynEditLines lines(store);
    try {
        lines.LoadFromFile(header.fileName);
        // The first load picks the encoding itself; the file is loaded again only when that
        // differs from the one in the header.
        if (!header.encoding.empty() && lines.FileEncoding() != header.encoding)
            lines.LoadFromFile(header.fileName, {}, header.encoding);
    } catch (const ESynError& error) {
        problem = name + " cannot be read: " + error.what();
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        problem = "not enough memory to read " + name;
        return std::nullopt;
    }
    // Read after the load too: a change in between would make the replay wrong without a word.
    const TSynFileIdentity after = ReadFileIdentity(header.fileName, false);
    if (after.size != now.size || after.mtimeNs != now.mtimeNs) {
        problem = name + " changed on disk since; its unsaved changes cannot be rebuilt";
        return std::nullopt;
    }
    std::vector<std::string> out;
    out.reserve(std::size_t(store.Count()));
    for (int i = 0; i < store.Count(); ++i)
        out.emplace_back(store.LineBytes(i));
    return out;
}

// A file that cannot be opened gives no bytes, which ReadJournal reports as not being a journal;
// there is no separate error for it.
TSynJournalContents ReadJournalFile(const std::string& path, const TSynJournalBaseReader& base) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        std::array<char, 1 << 16> block;
        for (;;) {
            const ssize_t got = ::read(fd, block.data(), block.size());
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            bytes.append(block.data(), std::size_t(got));
        }
        ::close(fd);
    }
    return ReadJournal(bytes, base);
}

namespace {

// The name of the program behind a /proc entry, or an empty string when the link cannot be read.
// readlink adds no terminating zero, so the length it returns is used.
std::string ExeName(const std::string& proc) {
    char target[4096];
    const ssize_t n = ::readlink((proc + "/exe").c_str(), target, sizeof target - 1);
    if (n <= 0) return {};
    std::string name(target, std::size_t(n));
    // Linux adds this to the link when the program's file was removed or replaced while it runs.
    // "/usr/bin/quillet (deleted)" gives "quillet", so such a process is still recognized.
    const std::string deleted = " (deleted)";
    if (name.size() > deleted.size() && name.ends_with(deleted))
        name.resize(name.size() - deleted.size());
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool ProcessAlive(std::int64_t pid) {
    // kill gives 0 and negative numbers a meaning of their own, as process groups, so they never
    // reach it and count as not alive.
    if (pid <= 0 || pid == std::int64_t(::getpid())) return pid == std::int64_t(::getpid());
    // Only ESRCH says there is no such process; a refusal for lack of permission means that it
    // exists.
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return false;
    // A pid taken over by another program does not keep the journal alive.
    const std::string other = ExeName("/proc/" + std::to_string(pid));
    // When the other program's name cannot be read, the process counts as alive, so a journal that
    // may be in use is not offered for recovery.
    return other.empty() || other == ExeName("/proc/self");
}

} // namespace

// Journals in the folder whose header is good and whose process is gone, oldest first. A missing
// folder gives an empty list, and files that cannot be opened or are not journals are skipped.
std::vector<std::string> OrphanedJournals(const std::string& folder) {
    std::vector<std::pair<std::int64_t, std::string>> found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return {};
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!name.ends_with(".journal")) continue;
        const std::string path = folder + "/" + name;
        std::string head;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        char block[8192];
        // One block is enough to look at the header, which comes right after the magic; the edits
        // behind it are not needed here.
        const ssize_t got = ::read(fd, block, sizeof block);
        ::close(fd);
        if (got > 0) head.assign(block, std::size_t(got));
        const std::optional<TSynJournalHeader> header = ReadJournalHeader(head);
        if (!header || ProcessAlive(header->pid)) continue;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) continue;
        // In the order they were last written.
        found.emplace_back(std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, path);
    }
    ::closedir(dir);
    // Pairs compare by time first and by path when the times are equal, so the order does not
    // depend on how the folder lists its entries.
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found)
        out.push_back(std::move(f.second));
    return out;
}

} // namespace quillet
