// The recovery journal: every change of the line store's rows appended to a private file in the
// background, so a crash loses at most the last second of typing, and read back to rebuild it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quillet {

class TSynEditStringList;

// What the line store tells whoever records its rows. BeforeChange comes before a row
// operation changes anything; the others after it succeeded.
class TSynEditRowRecorder {
public:
    virtual ~TSynEditRowRecorder() = default;
    virtual void BeforeChange() = 0;
    // Line `index` changed from `before` to `after`; `before` is gone once this returns.
    virtual void LinePut(int index, std::string_view before, std::string_view after) = 0;
    virtual void LinesInserted(int index, std::span<const std::string_view> lines) = 0;
    virtual void BlankLinesInserted(int index, int count) = 0;
    virtual void LinesRemoved(int index, int count) = 0;
    virtual void Cleared() = 0;
};

// Who a file is: enough to tell whether it is still the one that was read.
struct TSynFileIdentity {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    bool hashKnown = false;
    std::uint64_t hash = 0;

    // Device, inode, size and modification time agree (the hash is not looked at).
    [[nodiscard]] bool SameStat(const TSynFileIdentity& other) const {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && mtimeNs == other.mtimeNs;
    }
};

// The stat of `path` (following links); with `hash`, a hash of its bytes too.
[[nodiscard]] TSynFileIdentity ReadFileIdentity(const std::string& path, bool hash);
// A fast non-cryptographic 64-bit hash of bytes; tells a changed file from an unchanged one.
[[nodiscard]] std::uint64_t HashBytes(std::string_view bytes);
// HashBytes over bytes that come a block at a time, holding none of them beyond the block.
class TSynByteHasher {
public:
    void Add(std::string_view bytes);
    [[nodiscard]] std::uint64_t Result() const;

private:
    std::uint64_t h_ = 0x243F6A8885A308D3ull;
    std::uint64_t size_ = 0;
    char carry_[8] = {};
    std::size_t carried_ = 0;
};
[[nodiscard]] std::uint32_t Crc32(std::string_view bytes);

// $XDG_STATE_HOME/quillet/recovery, or ~/.local/state/quillet/recovery.
[[nodiscard]] std::string RecoveryFolder();

// The journal's first record.
struct TSynJournalHeader {
    std::string fileName;  // absolute; empty for a text never saved
    TSynFileIdentity base; // the file as it was read or last saved
    std::int64_t pid = 0;
    std::int64_t startedAt = 0; // seconds since the epoch
    // The text at the start is the file as read (or just saved) in `encoding`: edits may be
    // replayed onto the file itself, so a large text needs no copy in the journal.
    bool baseIsFile = false;
    std::string encoding;
};

// The lines of a journal's base file as the loader splits them; nullopt, with `problem` for the
// user, when the file is no longer the one the edits were made on.
using TSynJournalBaseReader = std::function<std::optional<std::vector<std::string>>(
    const TSynJournalHeader&, std::string& problem)>;

enum class TSynJournalOp : std::uint8_t {
    Header = 0,
    Snapshot = 1,
    Put = 2,
    Insert = 3,
    Blank = 4,
    Remove = 5,
    Clear = 6,
    FileBase = 7 /* the edits apply to the base file */
};

// Writes one text's journal. The recorder calls only append framed bytes to a buffer under a
// lock; a thread of its own creates the file (0600, in a 0700 folder) with the first edit,
// writes the buffer and syncs it, within about a fifth of a second. Nothing is written while
// the text has no edits. A journal that cannot be written stops and says so through Failure.
class TSynEditJournal final : public TSynEditRowRecorder {
public:
    // `lines` is the store the recorder is attached to; the first change snapshots it.
    TSynEditJournal(const TSynEditStringList& lines, std::string path, TSynJournalHeader header);
    ~TSynEditJournal() override; // stops the thread after the last write; keeps the file
    TSynEditJournal(const TSynEditJournal&) = delete;
    TSynEditJournal& operator=(const TSynEditJournal&) = delete;

    void BeforeChange() override;
    void LinePut(int index, std::string_view before, std::string_view after) override;
    void LinesInserted(int index, std::span<const std::string_view> lines) override;
    void BlankLinesInserted(int index, int count) override;
    void LinesRemoved(int index, int count) override;
    void Cleared() override;

    // Writes and syncs what is buffered before it returns.
    void Flush();
    // Stops journalling and removes the file: the text was saved or deliberately discarded.
    void Discard();
    [[nodiscard]] const std::string& Path() const { return path_; }
    // The first failure to write, once; empty when there was none or it was taken.
    [[nodiscard]] std::string TakeFailure();
    // Edit records appended since the snapshot.
    [[nodiscard]] std::int64_t EditCount() const { return edits_; }
    // How long the writer waits for more edits before it writes; tests shorten it.
    static constexpr int kBatchMs = 150;
    // A text on a base file up to this size is copied into the journal too, so that it is
    // recovered even when the file changes; a larger one is not copied on the keystroke path.
    static constexpr std::uint64_t kSnapshotLimit = 8u << 20;
    // The largest record; a text or a line that needs more is not journalled (Failure says so).
    static constexpr std::uint64_t kMaxRecord = 0x7FFFFFFFu;
    void SetSnapshotLimit(std::uint64_t bytes) { snapshotLimit_ = bytes; } // tests lower it
    // Bytes of the first record: the snapshot, or the small mark that the base is the file.
    [[nodiscard]] std::uint64_t FirstRecordBytes() const { return firstRecordBytes_; }

private:
    void Append(TSynJournalOp op, std::string_view payload);
    void Run();
    bool WriteOut(const std::string& bytes);
    void Refuse(const std::string& why);

    const TSynEditStringList& lines_;
    const std::string path_;
    TSynJournalHeader header_;
    bool snapshotTaken_ = false;
    std::uint64_t firstRecordBytes_ = 0;
    std::uint64_t snapshotLimit_ = kSnapshotLimit;
    std::int64_t edits_ = 0;
    std::string scratch_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable flushed_;
    std::string pending_;
    std::uint64_t appended_ = 0; // counts of Append calls and of those written
    std::uint64_t written_ = 0;
    bool stop_ = false;
    bool flushWanted_ = false;
    bool closed_ = false; // the writer has let go of the file for good
    bool failed_ = false;
    bool discarded_ = false;
    std::string failure_;
    int fd_ = -1; // the writer thread's alone
    std::thread writer_;
};

// A journal read back.
struct TSynJournalContents {
    bool valid = false; // the magic and the header were whole
    TSynJournalHeader header;
    std::vector<std::string> lines; // the text after every whole record
    std::int64_t edits = 0;         // edit records replayed
    bool complete = true;           // false: the end was cut or damaged
    std::size_t goodBytes = 0;      // bytes of whole, replayed records (the magic included)
    std::string problem;            // what stopped the replay, for the user
    // The edits were made on a file that changed since: nothing could be rebuilt, and `problem`
    // says so. The journal is kept until the user discards it.
    bool baseChanged = false;
};

// Replays `bytes`. A record cut short, with a wrong checksum, or that does not fit the text
// stops the replay; what came before it is kept and `problem` says where and why.
// A journal whose edits apply to its base file gets the file's lines from `base`.
[[nodiscard]] TSynJournalContents ReadJournal(std::string_view bytes,
                                              const TSynJournalBaseReader& base = {});
// The header alone (for the list of journals at start); nullopt when there is none.
[[nodiscard]] std::optional<TSynJournalHeader> ReadJournalHeader(std::string_view bytes);
// Reads the base file through the loader (TSynEditLines::LoadFromFile, in the header's
// encoding) after checking its identity and hash against the header.
[[nodiscard]] std::optional<std::vector<std::string>>
ReadJournalBaseFile(const TSynJournalHeader& header, std::string& problem);
[[nodiscard]] TSynJournalContents
ReadJournalFile(const std::string& path, const TSynJournalBaseReader& base = ReadJournalBaseFile);

// The journals in the recovery folder whose process is gone (their pid runs no more, or runs a
// program that is not this one), the least recently written first.
[[nodiscard]] std::vector<std::string> OrphanedJournals(const std::string& folder);

} // namespace quillet
