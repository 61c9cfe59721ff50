// The line store: the one place where text is kept and changed.
#pragma once

#include "platform/handler_list.h"
#include "text/SynEditJournal.h"
#include "text/SynEditTextBase.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class ESynEditStringList : public ESynError {
public:
    using ESynError::ESynError;
};

// Bits of a line's flags word. Bits 2 and 3 hold how the line ends in its file
// (`TSynLineEnding`), 0 meaning the text's default ending, so rows made anywhere with flags 0
// take the default without being told.
enum TSynLineFlag : std::uint32_t { slfModified = 1u << 0, slfSaved = 1u << 1 };
constexpr int kLineEndingShift = 2;
constexpr std::uint32_t kLineEndingMask = 3u << kLineEndingShift;

// The break that follows a line in its file. The numbers are stored in the row flags.
enum class TSynLineEnding : std::uint8_t { None = 0, Lf = 1, CrLf = 2, Cr = 3 };

[[nodiscard]] constexpr std::string_view LineEndingBytes(TSynLineEnding ending) {
    switch (ending) {
    case TSynLineEnding::Lf:
        return "\n";
    case TSynLineEnding::CrLf:
        return "\r\n";
    case TSynLineEnding::Cr:
        return "\r";
    default:
        return {};
    }
}

enum class TSynLineState { slsNone, slsSaved, slsUnsaved };

// Rows of (text, object, flags). Lines added in bulk share one block that holds their bytes back
// to back; a line set on its own gets one exact-size allocation; an empty line allocates nothing.
// A block is freed when its last row lets go of it. Every row operation is mirrored into the
// registered range storages.
class TSynEditStringMemory : public TSynEditStorageMem {
public:
    TSynEditStringMemory();
    ~TSynEditStringMemory() override;

    [[nodiscard]] std::string_view Text(int index) const;
    // The texts of rows index.. into `out`, as many as fit and exist; returns how many.
    [[nodiscard]] int Texts(int index, std::span<std::string_view> out) const;
    void SetText(int index, std::string_view text);
    // Sets the texts of rows index.. from `texts`, copying their bytes into one new block.
    void SetTexts(int index, std::span<const std::string_view> texts);
    // Takes `rows` over as every row (there must be none), their texts lying inside `bytes`
    // (`size` bytes), which become the rows' block. `rows` is left empty.
    void AdoptRows(class TSynEditLineRows& rows, std::unique_ptr<char[]> bytes, std::size_t size);
    // Makes room for one more block, so that the next SetTexts or AdoptRows cannot fail after
    // rows point into its bytes.
    void ReserveBlock() { blocks_.reserve(blocks_.size() + 1); }
    [[nodiscard]] void* Object(int index) const;
    void SetObject(int index, void* object);
    // Eight bits of flags a line.
    [[nodiscard]] std::uint32_t Flags(int index) const { return RowAt<Row>(index).Flags(); }
    void SetFlags(int index, std::uint32_t flags) { RowAt<Row>(index).SetFlags(flags & 0xFFu); }

    void SetCapacity(int capacity) override;
    void SetCount(int count) override;
    void InsertRows(int index, int count) override;
    void DeleteRows(int index, int count) override;
    void Move(int from, int to, int count) override;

    [[nodiscard]] TSynManagedStorageMemList& RangeList() { return ranges_; }
    [[nodiscard]] const TSynManagedStorageMemList& RangeList() const { return ranges_; }

    // -- memory a scanner may read across line breaks
    // The block holding `bytes`, or an empty view when they lie in none (a line of its own).
    [[nodiscard]] std::string_view BlockHolding(const char* bytes) const {
        const auto at = reinterpret_cast<std::uintptr_t>(bytes);
        auto block =
            std::upper_bound(blocks_.begin(), blocks_.end(), at,
                             [](std::uintptr_t a, const Block& b) { return a < Begin(b); });
        if (block == blocks_.begin()) return {};
        const Block& holder = *std::prev(block);
        if (at >= Begin(holder) + holder.size) return {};
        return {holder.bytes.get(), holder.size};
    }

    // 8 bytes a line: the low 32 bits of the text's address, the index of its 4 GB window of
    // addresses (the high bits, kept once in a table of the process's windows), eight bits of
    // flags and the length. A length of 64 KiB - 1 or more is kept in a side table keyed by the
    // address, so only very long lines pay for it. Per-line objects are rare, so they live in a
    // storage of their own that exists only once one is set.
    struct Row {
        std::uint32_t textLow;
        std::uint32_t windowFlagsLength; // window 8 bits, flags 8, length 16

        static constexpr std::uint32_t kLongLength = 0xFFFFu;

        [[nodiscard]] char* Text() const {
            const std::uint32_t window = windowFlagsLength >> 24;
            return reinterpret_cast<char*>((std::uintptr_t(LineWindowHigh(window)) << 32) |
                                           textLow);
        }
        // Set the text before the length: a long length is keyed by the text's address.
        void SetText(char* text) {
            const auto address = reinterpret_cast<std::uintptr_t>(text);
            textLow = std::uint32_t(address);
            windowFlagsLength = (windowFlagsLength & 0x00FFFFFFu) |
                                (LineWindowIndex(std::uint32_t(address >> 32)) << 24);
        }
        [[nodiscard]] std::uint32_t Length() const {
            const std::uint32_t length = windowFlagsLength & 0xFFFFu;
            return length == kLongLength ? LongLineLength(Text()) : length;
        }
        // Throws std::bad_alloc when a long length cannot be kept; the row is unchanged then.
        void SetLength(std::uint32_t length) {
            const std::uint32_t stored = windowFlagsLength & 0xFFFFu;
            if (length >= kLongLength || stored == kLongLength) [[unlikely]]
                SetLongLineLength(Text(), stored == kLongLength, length);
            const std::uint32_t field = length >= kLongLength ? kLongLength : length;
            windowFlagsLength = (windowFlagsLength & 0xFFFF0000u) | field;
        }
        [[nodiscard]] std::uint32_t Flags() const { return (windowFlagsLength >> 16) & 0xFFu; }
        void SetFlags(std::uint32_t flags) {
            windowFlagsLength = (windowFlagsLength & 0xFF00FFFFu) | ((flags & 0xFFu) << 16);
        }
        [[nodiscard]] std::string_view View() const {
            const std::uint32_t length = Length();
            return length ? std::string_view(Text(), length) : std::string_view();
        }

        // -- the process's address windows (index 0 is addresses below 4 GB, null among them)
        [[nodiscard]] static std::uint32_t LineWindowHigh(std::uint32_t window) {
            return windowHighs_[window].load(std::memory_order_relaxed);
        }
        // The window's index, taken when new; throws ESynEditStorageMem when all are taken.
        [[nodiscard]] static std::uint32_t LineWindowIndex(std::uint32_t high) {
            if (high == 0) return 0;
            const std::uint32_t last = lastWindow_.load(std::memory_order_relaxed);
            if (windowHighs_[last].load(std::memory_order_relaxed) == high) [[likely]]
                return last;
            return FindLineWindow(high);
        }
        static constexpr int kWindows = 256;

    private:
        static std::uint32_t FindLineWindow(std::uint32_t high);
        static std::uint32_t LongLineLength(const char* text);
        static void SetLongLineLength(const char* text, bool had, std::uint32_t length);
        static std::atomic<std::uint32_t> windowHighs_[kWindows];
        static std::atomic<std::uint32_t> lastWindow_;
    };
    static_assert(sizeof(Row) == 8);

private:
    // Bytes shared by the rows of one bulk insert.
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        std::size_t rows = 0; // rows whose text lies in it
    };

    static std::uintptr_t Begin(const Block& block) {
        return reinterpret_cast<std::uintptr_t>(block.bytes.get());
    }
    static std::string_view View(const Row& row) { return row.View(); }
    // The first block (in address order) that begins after `address`.
    std::vector<Block>::iterator FirstBlockAfter(std::uintptr_t address);
    void ReleaseTexts(int index, int count);
    void ReleaseText(Row& row);

    TSynManagedStorageMemList ranges_;
    std::vector<Block> blocks_;
    // Rows with a text of their own and rows with a long length: when neither has any, the
    // store goes without looking at its rows.
    std::size_t ownTexts_ = 0;
    std::size_t longRows_ = 0;
    std::shared_ptr<TSynManagedStorageMem> objects_;
};

// The rows of a text being loaded, one a line pointing at its bytes where they were read, built
// before the store takes them over whole: a load neither keeps a list of lines beside the rows
// nor copies one into them. Grown with realloc, which remaps a large array instead of copying it.
class TSynEditLineRows {
public:
    using Row = TSynEditStringMemory::Row;
    // Room for `expected` rows; more are added as needed.
    explicit TSynEditLineRows(std::size_t expected = 0);
    ~TSynEditLineRows();
    TSynEditLineRows(const TSynEditLineRows&) = delete;
    TSynEditLineRows& operator=(const TSynEditLineRows&) = delete;

    // A line of `length` bytes at `text` (null when empty). Throws std::bad_alloc.
    void Add(const char* text, std::uint32_t length, std::uint32_t flags = 0) {
        if (count_ == capacity_) [[unlikely]]
            Grow();
        Row& row = rows_[count_];
        row.windowFlagsLength = 0;
        row.SetText(length ? const_cast<char*>(text) : nullptr);
        row.SetFlags(flags);
        row.SetLength(length);
        if (length > longest_) {
            longest_ = length;
            longestIndex_ = count_;
        }
        ++count_;
        nonEmpty_ += length ? 1 : 0;
        longRows_ += length >= Row::kLongLength ? 1 : 0;
    }
    [[nodiscard]] std::size_t Count() const { return count_; }
    // The first of the longest rows (0 when there are none).
    [[nodiscard]] std::size_t LongestIndex() const { return longestIndex_; }
    // The rows were cut with 0 for LF and explicit codes for the others; makes `ending` the
    // default instead (0), LF explicit. The last row is left alone when `lastHasBreak` is false.
    void MakeDefaultEnding(TSynLineEnding ending, bool lastHasBreak);
    [[nodiscard]] std::uint32_t Flags(std::size_t index) const { return rows_[index].Flags(); }
    [[nodiscard]] std::string_view Text(std::size_t index) const { return rows_[index].View(); }

private:
    friend class TSynEditStringMemory;
    void Grow();
    // Hands the array over, trimmed to the rows in it; the builder is empty afterwards.
    Row* Release();

    Row* rows_ = nullptr;
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;
    std::size_t nonEmpty_ = 0;
    std::size_t longRows_ = 0;
    std::uint32_t longest_ = 0;
    std::size_t longestIndex_ = 0;
};

class TSynEditStringList final : public TSynEditStrings {
public:
    TSynEditStringList();
    ~TSynEditStringList() override;

    // -- list operations (no undo)
    [[nodiscard]] int Count() const override { return memory_.Count(); }
    [[nodiscard]] std::string Get(int index) const override;
    [[nodiscard]] int Capacity() const override { return memory_.Capacity(); }
    void SetCapacity(int capacity) override;
    [[nodiscard]] void* Objects(int index) const override;
    void SetObject(int index, void* object) override;
    void Put(int index, std::string_view text) override;
    void Insert(int index, std::string_view text) override;
    void AddStrings(const std::vector<std::string>& lines) override;
    void Delete(int index) override { RemoveLines(index, 1); }
    void Clear() override;

    [[nodiscard]] TSynManagedStorageMem* RangeStorage(THandlerOwner key) const override;
    void SetRangeStorage(THandlerOwner key,
                         std::shared_ptr<TSynManagedStorageMem> storage) override;
    [[nodiscard]] std::string_view LineBytes(int index) const override;
    [[nodiscard]] int LineBytesRun(int index, std::span<std::string_view> out) const override;
    // -- memory a scanner may read across line breaks
    [[nodiscard]] std::string_view BlockHolding(const char* bytes) const override {
        return memory_.BlockHolding(bytes);
    }
    [[nodiscard]] std::string ExpandedLine(int index) const override { return Get(index); }
    [[nodiscard]] int LongestLineLength() const override;
    [[nodiscard]] std::int64_t TextStamp() const override { return textStamp_; }
    [[nodiscard]] std::int64_t ViewStamp() const override { return 0; }

    [[nodiscard]] int InEditAction() const override { return editActionCount_; }
    void BeginEditAction() override { ++editActionCount_; }
    void EndEditAction() override {
        if (editActionCount_ > 0) --editActionCount_;
    }

    [[nodiscard]] TSynEditUndoList& Undos() override { return undos_; }
    [[nodiscard]] TSynEditUndoList& Redos() override { return redos_; }
    [[nodiscard]] TSynEditUndoList& RecordingList() override { return undoing_ ? redos_ : undos_; }
    void SetUndoing(bool value) override { undoing_ = value; }
    [[nodiscard]] bool Undoing() const override { return undoing_; }
    void SetRedoing(bool value) override { redoing_ = value; }
    [[nodiscard]] bool Redoing() const override { return redoing_; }

    void MuteKind(TSynNotifyKind kind, bool mute) override;
    void ChangeUpdateState(bool updating, void* sender) override;
    void ComputeCharWidths(std::string_view text, int index,
                           TPhysicalCharWidth* widths) const override;

    void RemoveLines(int index, int count) override;
    void AddBlankLines(int index, int count) override;
    void AddLinesAt(int index, std::span<const std::string_view> lines) override;
    // Replaces every line by `lines`, whose bytes lie in `bytes` (`size` bytes) and become the
    // store's own, as do the rows. Listeners hear what Clear and then AddLinesAt would tell
    // them, in one update bracket; everything that can fail to allocate is taken while the old
    // lines are still there, so a failure (std::bad_alloc) changes nothing.
    void ReplaceAllLines(std::unique_ptr<char[]> bytes, std::size_t size, TSynEditLineRows& lines);
    // Hears every change of the rows, for the recovery journal (not owned; none: nobody listens).
    void SetRowRecorder(TSynEditRowRecorder* recorder) { recorder_ = recorder; }
    [[nodiscard]] TSynEditRowRecorder* RowRecorder() const { return recorder_; }

    void Subscribe(TSynNotifyKind kind, THandlerOwner owner, TLineRangeHandler handler) override;
    void Subscribe(TSynNotifyKind kind, THandlerOwner owner, TLineEditHandler handler) override;
    void Subscribe(TSynNotifyKind kind, THandlerOwner owner, TSimpleHandler handler) override;
    void Unsubscribe(TSynNotifyKind kind, THandlerOwner owner) override;
    void NotifyLines(TSynNotifyKind kind, const TSynLinesChange& change) override;
    void NotifyTextEdited(const TSynTextEdit& edit) override;
    void NotifySimple(TSynNotifyKind kind, void* sender) override;
    void FlushPendingNotify() override;

    void InsertText(int byteX, int lineNo, std::string_view text) override;
    void DeleteText(int byteX, int lineNo, int byteCount) override;
    void BreakLine(int byteX, int lineNo) override;
    void JoinLines(int lineNo, std::string_view filler) override;
    void InsertLineRun(int lineNo, int count, std::string_view text) override;
    void DeleteLineRun(int lineNo, int count) override;
    void ApplyUndo(TSynEditUndoItem& item) override { item.Replay(*this); }
    void ApplyRedo(TSynEditUndoItem& item) override { item.Replay(*this); }

    // -- modified flag and per-line flags
    [[nodiscard]] bool Modified() const { return modified_; }
    void SetModified(bool value);
    // Marks lines fromLineNo..toLineNo (1-based, inclusive) modified and not saved.
    void MarkModified(int fromLineNo, int toLineNo);
    // Every modified line counts as saved; called after a successful save.
    void MarkSaved();
    [[nodiscard]] std::uint32_t LineFlags(int index) const;
    void SetLineFlags(int index, std::uint32_t flags);
    [[nodiscard]] TSynLineState LineState(int index) const;

    // -- line endings: each line keeps the break that followed it in its file
    // The break written after line `index`: its own, or the default; None for the last line
    // of a text without a final break, and outside the list.
    [[nodiscard]] TSynLineEnding LineEnding(int index) const;
    // What the row stores: 0 for the default ending, else the ending itself.
    [[nodiscard]] std::uint8_t LineEndingCode(int index) const {
        return std::uint8_t((memory_.Flags(index) & kLineEndingMask) >> kLineEndingShift);
    }
    void SetLineEndingCode(int index, std::uint8_t code) {
        memory_.SetFlags(index, (memory_.Flags(index) & ~kLineEndingMask) |
                                    ((std::uint32_t(code) & 3u) << kLineEndingShift));
    }
    // The ending new lines take (LF for a new text).
    [[nodiscard]] TSynLineEnding DefaultLineEnding() const { return defaultEnding_; }
    // Whether the last line is followed by a break in the file (true for a new text).
    [[nodiscard]] bool FinalLineBreak() const { return finalLineBreak_; }
    // Set by a load; no undo.
    void SetLineEndingState(TSynLineEnding defaultEnding, bool finalLineBreak);
    // Every line ends with `ending` (the last one only if it had a break); one undo item.
    void ConvertLineEndings(TSynLineEnding ending);
    // The ending most lines have (the default when no line has one of its own), and how many
    // lines have another.
    [[nodiscard]] TSynLineEnding DominantLineEnding(int* others = nullptr) const;
    // Restores stored codes from `index` and, unless None, the default; what an undo item of
    // line endings replays.
    void RestoreLineEndings(int index, const std::vector<std::uint8_t>& codes,
                            TSynLineEnding defaultEnding);

private:
    void IncreaseTextStamp();
    void InsertRowsGrowing(int index, int count);
    void CheckIndex(int index, int limit) const;
    void Deliver(TSynNotifyKind kind, const TSynLinesChange& change);
    void OnGroupAdded(TSynEditUndoList& list);

    TSynEditStringMemory memory_;
    std::array<THandlerList<TLineRangeHandler>, 3> rangeHandlers_;
    THandlerList<TLineEditHandler> editHandlers_;
    std::array<THandlerList<TSimpleHandler>, kNotifyKindCount> simpleHandlers_;

    // A LineCountChanged held back during an update, merged with the ones next to it.
    struct Held {
        bool active = false;
        TSynLinesChange change;
    } held_;
    int editActionCount_ = 0;
    std::array<int, kNotifyKindCount> mute_{};
    int updateDepth_ = 0; // nesting of ChangeUpdateState, whoever the sender
    bool inUpdateEnd_ = false;
    bool quietUpdate_ = false;
    mutable int longestIndex_ = -1;
    TSynEditUndoList undos_;
    TSynEditUndoList redos_;
    bool undoing_ = false;
    bool redoing_ = false;
    bool modified_ = false;
    std::int64_t textStamp_ = 0;
    TSynEditRowRecorder* recorder_ = nullptr;
    TSynLineEnding defaultEnding_ = TSynLineEnding::Lf;
    bool finalLineBreak_ = true;
};

} // namespace quillet
