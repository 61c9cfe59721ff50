// The line store: rows, notifications with the held-back line-count merge, editing operations.
#include "text/SynEditTextBuffer.h"

#include "platform/memory.h"
#include "platform/scope_guard.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <unordered_map>

namespace quillet {

// ---- line memory

std::atomic<std::uint32_t> TSynEditStringMemory::Row::windowHighs_[kWindows];
std::atomic<std::uint32_t> TSynEditStringMemory::Row::lastWindow_{0};

namespace {

// A function-local static is built on first use, so rows can be made during the start-up of other
// globals. The lock is taken only to add a window.
std::mutex& WindowMutex() {
    static std::mutex mutex;
    return mutex;
}
// The count covers window 0 as well, so it starts at 1 and searches for a high half start at index
// 1.
std::atomic<std::uint32_t> windowCount{1}; // window 0 is addresses below 4 GB

// Lengths of the lines too long for their row, by the address of their text: no two lines that
// have text share an address.
struct LongLengths {
    // One table serves all stores in the process, so every access to it goes through this lock,
    // even when the stores belong to different threads.
    std::mutex mutex;
    std::unordered_map<const char*, std::uint32_t> lengths;
};
LongLengths& LongLineLengths() {
    static LongLengths table;
    return table;
}

} // namespace

// Returns the small index that stands for the upper 32 bits of an address, adding it if it is new.
// It looks first without the lock, then again under it, then appends. Windows are never removed,
// so an index already stored in a row stays valid.
std::uint32_t TSynEditStringMemory::Row::FindLineWindow(std::uint32_t high) {
    // Windows are only ever added, so a reader may look without the lock.
    const std::uint32_t known = windowCount.load(std::memory_order_acquire);
    for (std::uint32_t i = 1; i < known; ++i)
        if (windowHighs_[i].load(std::memory_order_relaxed) == high) {
            lastWindow_.store(i, std::memory_order_relaxed);
            return i;
        }
    // Another thread may have added the same window since the first look, so the search goes on
    // under the lock. It resumes at known because the earlier entries cannot have changed.
    const std::lock_guard lock(WindowMutex());
    const std::uint32_t count = windowCount.load(std::memory_order_relaxed);
    for (std::uint32_t i = known; i < count; ++i)
        if (windowHighs_[i].load(std::memory_order_relaxed) == high) return i;
    // This can throw, so callers take the windows they need before they release old text or change
    // a row.
    if (count == kWindows)
        throw ESynEditStorageMem("Line memory spread over too many address ranges");
    // The high half is stored before the count is raised. The release on the count pairs with the
    // acquire at the top, so a reader that sees the new count also sees this entry.
    windowHighs_[count].store(high, std::memory_order_relaxed);
    windowCount.store(count + 1, std::memory_order_release);
    lastWindow_.store(count, std::memory_order_relaxed);
    return count;
}

// Finds the length under the address of the text. 0 means there is no entry.
std::uint32_t TSynEditStringMemory::Row::LongLineLength(const char* text) {
    LongLengths& table = LongLineLengths();
    const std::lock_guard lock(table.mutex);
    const auto found = table.lengths.find(text);
    return found == table.lengths.end() ? 0 : found->second;
}

// Keeps the table in step with a row's length. had tells whether the row had an entry until now,
// so a short line that stays short does not search for one to erase.
void TSynEditStringMemory::Row::SetLongLineLength(const char* text, bool had,
                                                  std::uint32_t length) {
    LongLengths& table = LongLineLengths();
    const std::lock_guard lock(table.mutex);
    // Adding a new key can fail for lack of memory, while assigning to a key that exists allocates
    // nothing. The setters rely on this: they make the entry with a probe row first, and the real
    // row then only assigns.
    if (length >= kLongLength)
        table.lengths.insert_or_assign(text, length);
    else if (had)
        table.lengths.erase(text);
}

TSynEditStringMemory::TSynEditStringMemory() : TSynEditStorageMem(int(sizeof(Row))) {}

TSynEditStringMemory::~TSynEditStringMemory() {
    // All goes at once: the blocks go with their list, so only the texts of their own are freed.
    if (ownTexts_ == 0 && longRows_ == 0) return;
    // Rows next to each other mostly lie in one block: the last one found is tried first.
    const Block* last = nullptr;
    for (int i = 0; i < Count(); ++i) {
        Row& row = RowAt<Row>(i);
        char* text = row.Text();
        if (!text) continue;
        // The length table outlives this store, so the entry must go. Otherwise a later text at
        // the same address would meet a stale one.
        if ((row.windowFlagsLength & 0xFFFFu) == Row::kLongLength) row.SetLength(0);
        const auto at = reinterpret_cast<std::uintptr_t>(text);
        if (last && at >= Begin(*last) && at < Begin(*last) + last->size) continue;
        // A text inside a block must not be passed to free, as it is no allocation of its own. The
        // block found is remembered for the rows that follow.
        const auto block = FirstBlockAfter(at);
        if (block != blocks_.begin() && at < Begin(*std::prev(block)) + std::prev(block)->size) {
            last = &*std::prev(block);
            continue;
        }
        std::free(text);
    }
}

// Frees the texts but leaves the rows in place, empty. Callers that shrink or delete do this
// first, while the rows can still be reached.
void TSynEditStringMemory::ReleaseTexts(int index, int count) {
    for (int i = index; i < index + count; ++i)
        ReleaseText(RowAt<Row>(i));
}

std::vector<TSynEditStringMemory::Block>::iterator
TSynEditStringMemory::FirstBlockAfter(std::uintptr_t address) {
    // Gives the first block that begins after the address, so the one before it is the only
    // candidate to hold it. With blocks of 100 bytes at 1000 and 5000, address 1050 yields the
    // second; the first ends at 1100 and so contains it. Address 1100 would lie in neither.
    return std::upper_bound(blocks_.begin(), blocks_.end(), address,
                            [](std::uintptr_t a, const Block& b) { return a < Begin(b); });
}

// Empties a row and gives back its bytes, whichever way they were allocated. A row without text
// passes through unharmed.
void TSynEditStringMemory::ReleaseText(Row& row) {
    if (char* text = row.Text()) {
        // The marker is read before SetLength overwrites it. The length is cleared while the row
        // still has its text pointer, because the table entry is found by that address.
        if ((row.windowFlagsLength & 0xFFFFu) == Row::kLongLength) --longRows_;
        row.SetLength(0);
        // Blocks are kept in address order: the one holding the text, if any, is the last that
        // begins at or before it.
        const auto at = reinterpret_cast<std::uintptr_t>(text);
        const auto block = FirstBlockAfter(at);
        if (block != blocks_.begin() && at < Begin(*std::prev(block)) + std::prev(block)->size) {
            // A block counts its non-empty rows and goes when the last of them is released. Until
            // then, the bytes of replaced lines stay in it unused.
            if (--std::prev(block)->rows == 0) blocks_.erase(std::prev(block));
        } else {
            // Texts outside the blocks come from malloc in SetText, one for each line, and are
            // counted so that the destructor can skip its walk.
            std::free(text);
            --ownTexts_;
        }
    }
    row.SetLength(0);
    row.SetText(nullptr);
}

namespace {

// One pointer for each line, kept apart from the rows so that a store without objects pays nothing
// for them.
struct ObjectStorage final : TSynManagedStorageMem {
    ObjectStorage() : TSynManagedStorageMem(int(sizeof(void*))) {}
    void*& At(int index) const { return RowAt<void*>(index); }
};

} // namespace

void* TSynEditStringMemory::Object(int index) const {
    (void)ItemPointer(index); // the same range check as every row access
    return objects_ ? static_cast<ObjectStorage&>(*objects_).At(index) : nullptr;
}

// The storage is created at the first object that is not null. Setting null before that has
// nothing to do.
void TSynEditStringMemory::SetObject(int index, void* object) {
    (void)ItemPointer(index);
    if (!objects_) {
        if (!object) return;
        objects_ = std::make_shared<ObjectStorage>();
        // The storage is brought to the current number of rows before it joins ranges_. From then
        // on, row insertions, deletions and moves reach it through that list, under its own
        // address as key.
        objects_->SetCapacity(Capacity());
        objects_->InsertRows(0, Count());
        ranges_.SetStorage(objects_.get(), objects_);
    }
    static_cast<ObjectStorage&>(*objects_).At(index) = object;
}

// The view points at the stored bytes, so it must not be used after that line is changed or
// removed. Moving rows does not disturb it, as rows hold pointers to their text.
std::string_view TSynEditStringMemory::Text(int index) const {
    return View(RowAt<Row>(index));
}

// Fills as many views as there are both rows and places. With 10 rows, index 8 and room for 5, it
// fills 2 and returns 2; an index at or past the end gives 0.
int TSynEditStringMemory::Texts(int index, std::span<std::string_view> out) const {
    const int filled = std::clamp(Count() - index, 0, int(out.size()));
    if (filled == 0) return 0;
    // A stretch at a time: rows are back to back on either side of the gap.
    for (int i = 0; i < filled;) {
        // The pointer is stepped within one stretch and fetched anew for the next, because the row
        // after the gap is not at the next address.
        const Row* row = &RowAt<Row>(index + i);
        const int stretch = std::min(filled - i, ContiguousRows(index + i));
        for (const int end = i + stretch; i < end; ++i, ++row)
            out[std::size_t(i)] = View(*row);
    }
    return filled;
}

void TSynEditStringMemory::SetText(int index, std::string_view text) {
    Row& row = RowAt<Row>(index);
    // An empty line has a null text and no allocation, which is why the counts below test bytes
    // and not the index.
    char* bytes = nullptr;
    if (!text.empty()) {
        bytes = static_cast<char*>(std::malloc(text.size()));
        if (!bytes) throw std::bad_alloc();
        // The copy is made before the old text is released, so text may be a view of this very
        // line.
        std::memcpy(bytes, text.data(), text.size());
    }
    // What can fail (a new address window, a long length's entry) comes before the old text
    // goes; the row then takes both without failing.
    try {
        // The probe goes through the same two calls as the real row. It registers the address
        // window of bytes and, for a long line, makes the entry under that address.
        Row probe{};
        probe.SetText(bytes);
        probe.SetLength(std::uint32_t(text.size()));
    } catch (...) {
        // The row still has its old text at this point, so freeing the new bytes is all there is
        // to undo.
        std::free(bytes);
        throw;
    }
    ReleaseText(row);
    row.SetText(bytes);
    row.SetLength(std::uint32_t(text.size()));
    ownTexts_ += bytes ? 1 : 0;
    longRows_ += text.size() >= Row::kLongLength ? 1 : 0;
    // The storages kept beside the rows learn that this line's text is new.
    ranges_.LinesChanged(index, 1);
}

// Puts the texts of many lines into one allocation, with no separator between them. The views must
// not point into the rows being set, because each old text is released before the new one is
// copied.
void TSynEditStringMemory::SetTexts(int index, std::span<const std::string_view> texts) {
    if (texts.empty()) return;
    (void)ItemPointer(index + int(texts.size()) - 1);
    Block block;
    for (const std::string_view text : texts) {
        // Empty lines add no bytes and are not counted as users of the block. For "ab", "" and
        // "cde" the size is 5, the row count 2, and the texts lie at offsets 0 and 2.
        block.size += text.size();
        block.rows += text.empty() ? 0 : 1;
    }
    if (block.rows > 0) block.bytes.reset(new char[block.size]);
    blocks_.reserve(blocks_.size() + 1); // so a failure cannot come after rows point into it
    // The block's address windows and its long lines' entries are taken first, so the rows take
    // them without failing.
    if (block.rows > 0) {
        const auto begin = Begin(block);
        // A block may cross a 4 GB boundary, and then its lines need more than one window. One
        // that begins at 0x1FFFFFF00 with 0x200 bytes ends at 0x2000000FF, so windows 1 and 2 are
        // taken.
        for (std::uintptr_t window = begin >> 32; window <= (begin + block.size - 1) >> 32;
             ++window)
            (void)Row::LineWindowIndex(std::uint32_t(window));
        // On success the probes are dropped and their entries stay for the real rows. On failure
        // each probe takes its entry back, since the block is about to be freed and its addresses
        // may be used again.
        std::vector<Row> longRows;
        try {
            char* probeAt = block.bytes.get();
            for (const std::string_view text : texts) {
                if (text.size() >= Row::kLongLength) {
                    longRows.emplace_back();
                    longRows.back().SetText(probeAt);
                    longRows.back().SetLength(std::uint32_t(text.size()));
                }
                probeAt += text.size();
            }
        } catch (...) {
            for (Row& probe : longRows)
                probe.SetLength(0);
            throw;
        }
    }
    char* at = block.bytes.get();
    int rowIndex = index;
    for (const std::string_view text : texts) {
        Row& row = RowAt<Row>(rowIndex++);
        // This may erase an older block from blocks_, so the place for the new one is looked up
        // only after the loop.
        ReleaseText(row);
        if (!text.empty()) {
            std::memcpy(at, text.data(), text.size());
            row.SetText(at);
            row.SetLength(std::uint32_t(text.size()));
            longRows_ += text.size() >= Row::kLongLength ? 1 : 0;
            at += text.size();
        }
    }
    if (block.rows > 0) {
        // The place keeps the blocks in address order, which the search in FirstBlockAfter depends
        // on. Room was reserved above, so the insertion does not allocate.
        const auto place = FirstBlockAfter(Begin(block));
        blocks_.insert(place, std::move(block));
    }
    ranges_.LinesChanged(index, int(texts.size()));
}

// Takes over a finished row array and the bytes its rows point into, copying neither. The store
// must be empty, as the array becomes its whole row memory.
void TSynEditStringMemory::AdoptRows(TSynEditLineRows& rows, std::unique_ptr<char[]> bytes,
                                     std::size_t size) {
    if (Count() != 0) throw ESynError("Bad Count");
    if (rows.Count() > std::size_t(std::numeric_limits<int>::max())) throw std::bad_alloc();
    const int count = int(rows.Count());
    Block block;
    block.size = size;
    block.rows = rows.nonEmpty_;
    // With no text in any line, nothing would ever release the block, so the bytes are left to the
    // parameter and freed on return.
    if (block.rows > 0) block.bytes = std::move(bytes);
    // What can fail comes first, while no row points into the block yet. The storages hold no
    // rows now; when they were grown beforehand this only trims them.
    ReserveBlock();
    if (count > 0) ranges_.SetCapacity(count);
    // Read before Release, which sets the count back to 0.
    const std::size_t longRows = rows.longRows_;
    AdoptMemory(reinterpret_cast<std::byte*>(rows.Release()), count);
    longRows_ += longRows;
    if (block.rows > 0) blocks_.insert(FirstBlockAfter(Begin(block)), std::move(block));
    if (count > 0) {
        // The storages beside the rows get their rows after the adoption, so that both sides have
        // the same count when the change is announced.
        ranges_.InsertRows(0, count);
        ranges_.LinesChanged(0, count);
    }
}

TSynEditLineRows::TSynEditLineRows(std::size_t expected) {
    if (expected == 0) return;
    // Plain malloc, because Grow and Release resize the array with realloc.
    rows_ = static_cast<Row*>(std::malloc(expected * sizeof(Row)));
    if (!rows_) throw std::bad_alloc();
    capacity_ = expected;
}

// Cleans up rows that were not handed over. After Release the count is 0 and the pointer null, so
// nothing happens here. The text bytes are owned elsewhere; only the long lines' table entries are
// given back.
TSynEditLineRows::~TSynEditLineRows() {
    for (std::size_t i = 0; longRows_ > 0 && i < count_; ++i)
        if ((rows_[i].windowFlagsLength & 0xFFFFu) == Row::kLongLength) rows_[i].SetLength(0);
    std::free(rows_);
}

void TSynEditLineRows::Grow() {
    // Doubles, with a floor of 64: 0 and 10 both become 64, 100 becomes 200. Row indexes are int
    // in the store, hence the limit below.
    const std::size_t grown = std::max<std::size_t>(capacity_ * 2, 64);
    if (grown > std::size_t(std::numeric_limits<int>::max())) throw std::bad_alloc();
    // If realloc fails the old array is still valid and still owned by rows_, so the destructor
    // can free it after the throw.
    auto* larger = static_cast<Row*>(std::realloc(rows_, grown * sizeof(Row)));
    if (!larger) throw std::bad_alloc();
    rows_ = larger;
    capacity_ = grown;
}

// Recodes the rows so that code 0 stands for ending, where it stood for Lf before. For an ending
// other than Lf, rows that carry its code become 0, rows with 0 get Lf written out, and other
// codes stay.
void TSynEditLineRows::MakeDefaultEnding(TSynLineEnding ending, bool lastHasBreak) {
    const std::uint32_t code = std::uint32_t(ending) << kLineEndingShift;
    const std::uint32_t lf = std::uint32_t(TSynLineEnding::Lf) << kLineEndingShift;
    // A last line without a break has no ending to recode and is left out. The test for zero rows
    // keeps the subtraction from wrapping around.
    const std::size_t count = lastHasBreak || count_ == 0 ? count_ : count_ - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t flags = rows_[i].Flags();
        const std::uint32_t own = flags & kLineEndingMask;
        const std::uint32_t now = own == code ? 0 : own == 0 ? lf : own;
        rows_[i].SetFlags((flags & ~kLineEndingMask) | now);
    }
}

// Hands the malloc'ed array to the caller, cut to the rows in use, and leaves this object empty.
// An array without rows is freed and null is returned.
TSynEditLineRows::Row* TSynEditLineRows::Release() {
    Row* rows = rows_;
    if (count_ == 0) {
        std::free(rows);
        rows = nullptr;
    } else if (count_ < capacity_) {
        // The unused rows may share huge pages with the used ones, which were then faulted in
        // whole; the allocator would keep them resident in its free space. They go back first.
        ReleasePages(rows + count_, (capacity_ - count_) * sizeof(Row));
        // Shrinking in place or by remapping; a refusal keeps the larger block, which is as good.
        if (auto* exact = static_cast<Row*>(std::realloc(rows, count_ * sizeof(Row)))) rows = exact;
    }
    rows_ = nullptr;
    count_ = capacity_ = nonEmpty_ = longRows_ = longestIndex_ = 0;
    longest_ = 0;
    return rows;
}

void TSynEditStringMemory::SetCapacity(int capacity) {
    TSynEditStorageMem::SetCapacity(capacity);
    ranges_.SetCapacity(capacity);
}

void TSynEditStringMemory::SetCount(int count) {
    const int old = Count();
    // The texts of the rows cut off are released first, as nothing could reach them afterwards. A
    // negative count skips this and is left to the base class.
    if (count < old && count >= 0) ReleaseTexts(count, old - count);
    TSynEditStorageMem::SetCount(count);
    ranges_.SetCount(count);
}

void TSynEditStringMemory::InsertRows(int index, int count) {
    TSynEditStorageMem::InsertRows(index, count);
    ranges_.InsertRows(index, count);
}

void TSynEditStringMemory::DeleteRows(int index, int count) {
    if (count <= 0) return;
    // The range is checked before the release, so a bad call throws with all texts still in place.
    if (index < 0 || index + count > Count())
        throw ESynEditStorageMem(Format("Invalid stringlist index %d", index));
    ReleaseTexts(index, count);
    TSynEditStorageMem::DeleteRows(index, count);
    ranges_.DeleteRows(index, count);
}

// The limits are those of the capacity, not of the count, so rows that are not yet in use may take
// part.
void TSynEditStringMemory::Move(int from, int to, int count) {
    if (count > Capacity() || from == to || from < 0 || from >= Capacity() || to < 0 ||
        to >= Capacity() || count < 0 || from + count > Capacity() || to + count > Capacity())
        throw ESynError("Bad Move");
    // Texts of target rows that the source does not cover are overwritten: release them first.
    for (int i = to; i < to + count; ++i)
        if (i < from || i >= from + count) ReleaseText(RowAt<Row>(i));
    TSynEditStorageMem::Move(from, to, count);
    ranges_.Move(from, to, count);
}

// ---- the store

TSynEditStringList::TSynEditStringList() {
    // Both lists report to one handler, which tells them apart by address. The lambdas hold this,
    // so the store has to stay at its address while the lists can call.
    undos_.SetGroupAdded([this](TSynEditUndoList& list) { OnGroupAdded(list); });
    redos_.SetGroupAdded([this](TSynEditUndoList& list) { OnGroupAdded(list); });
}

TSynEditStringList::~TSynEditStringList() = default;

void TSynEditStringList::IncreaseTextStamp() {
    // The step from the largest value is made by hand because signed overflow is undefined. After
    // such a wrap the stamp is smaller, so compare stamps for equality, not for order.
    if (textStamp_ == std::numeric_limits<std::int64_t>::max())
        textStamp_ = std::numeric_limits<std::int64_t>::min();
    else
        ++textStamp_;
}

// limit is the last index allowed: Count() - 1 for an existing line, Count() for a place to
// insert. In an empty store the former is -1 and rejects every index.
void TSynEditStringList::CheckIndex(int index, int limit) const {
    if (index < 0 || index > limit)
        throw ESynEditStringList(Format("Invalid stringlist index %d", index));
}

// Reading outside the lines gives an empty string, whereas writing there throws. DeleteText relies
// on this for a line that does not exist.
std::string TSynEditStringList::Get(int index) const {
    if (index < 0 || index >= Count()) return {};
    return std::string(memory_.Text(index));
}

void TSynEditStringList::SetCapacity(int capacity) {
    memory_.SetCapacity(capacity);
}

void* TSynEditStringList::Objects(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return memory_.Object(index);
}

void TSynEditStringList::SetObject(int index, void* object) {
    CheckIndex(index, Count() - 1);
    memory_.SetObject(index, object);
}

void TSynEditStringList::Put(int index, std::string_view text) {
    // An empty store accepts text for its first line by creating it, so typing into an empty
    // document needs no special case in the callers.
    if (index == 0 && Count() == 0) {
        Insert(0, text);
        return;
    }
    CheckIndex(index, Count() - 1);
    TSynUpdateGuard update(*this);
    // -1 makes LongestLineLength search again; the replaced line may have been the longest one.
    longestIndex_ = -1;
    if (recorder_) [[unlikely]] {
        recorder_->BeforeChange();
        // The old bytes go with SetText; the recorder takes what it needs of them first.
        const std::string before(memory_.Text(index));
        memory_.SetText(index, text);
        // The stored text is passed, not the parameter, which may have been a view of the old line
        // that is now released.
        recorder_->LinePut(index, before, memory_.Text(index));
    } else {
        memory_.SetText(index, text);
    }
    IncreaseTextStamp();
    NotifyLines(TSynNotifyKind::LineTextChanged, {.sender = this, .index = index, .count = 1});
}

// Grows ahead for lines that come one by one: by 16 up to a capacity of 64, then by a quarter, so
// 64 becomes 80 and 100 becomes 125. Larger insertions get no slack from here.
void TSynEditStringList::InsertRowsGrowing(int index, int count) {
    if (count == 1 && Count() == Capacity()) {
        const int capacity = Capacity();
        memory_.SetCapacity(capacity + (capacity < 65 ? 16 : capacity / 4));
    }
    memory_.InsertRows(index, count);
}

void TSynEditStringList::Insert(int index, std::string_view text) {
    CheckIndex(index, Count());
    TSynUpdateGuard update(*this);
    if (recorder_) [[unlikely]]
        recorder_->BeforeChange();
    // The row comes first and is empty until SetText fills it. The guard holds the notification
    // back until the line is complete.
    InsertRowsGrowing(index, 1);
    IncreaseTextStamp();
    longestIndex_ = -1;
    memory_.SetText(index, text);
    if (recorder_) [[unlikely]]
        recorder_->LinesInserted(index, std::span<const std::string_view>(&text, 1));
    NotifyLines(TSynNotifyKind::LineCountChanged, {.sender = this, .index = index, .count = 1});
}

void TSynEditStringList::AddStrings(const std::vector<std::string>& lines) {
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    AddLinesAt(Count(), views);
}

// All lines share one text block and one notification, which is what makes this cheaper than
// repeated calls of Insert. The capacity grows to exactly what is needed.
void TSynEditStringList::AddLinesAt(int index, std::span<const std::string_view> lines) {
    CheckIndex(index, Count());
    if (lines.empty()) return;
    TSynUpdateGuard update(*this);
    const int added = int(lines.size());
    if (recorder_) [[unlikely]]
        recorder_->BeforeChange();
    if (Count() + added > Capacity()) memory_.SetCapacity(Count() + added);
    memory_.InsertRows(index, added);
    memory_.SetTexts(index, lines);
    if (recorder_) [[unlikely]]
        recorder_->LinesInserted(index, lines);
    IncreaseTextStamp();
    longestIndex_ = -1;
    NotifyLines(TSynNotifyKind::LineCountChanged, {.sender = this, .index = index, .count = added});
}

// Replaces the whole text with rows that were split beforehand. Listeners hear of it as a removal
// of all lines, then Cleared, then an insertion. Unlike Clear, it leaves the default ending and
// the final break as they are.
void TSynEditStringList::ReplaceAllLines(std::unique_ptr<char[]> bytes, std::size_t size,
                                         TSynEditLineRows& lines) {
    if (lines.Count() > std::size_t(std::numeric_limits<int>::max())) throw std::bad_alloc();
    const int added = int(lines.Count());
    // The per-line storages are grown while the old lines are still there; the rows come ready.
    if (added > 0) memory_.RangeList().SetCapacity(std::max(added, Count()));
    memory_.ReserveBlock();
    TSynUpdateGuard update(*this);
    longestIndex_ = -1;
    if (recorder_) [[unlikely]]
        recorder_->BeforeChange();
    if (const int old = Count(); old > 0) {
        memory_.SetCount(0);
        if (recorder_) [[unlikely]]
            recorder_->Cleared();
        IncreaseTextStamp();
        NotifyLines(TSynNotifyKind::LineCountChanged, {.sender = this, .index = 0, .count = -old});
        // Cleared also sends out the held removal, so listeners hear of it while the store is
        // still empty and before the new rows are in.
        NotifySimple(TSynNotifyKind::Cleared, this);
    }
    // Asked before the adoption, which resets the row object to zero.
    const std::size_t longest = lines.LongestIndex();
    memory_.AdoptRows(lines, std::move(bytes), size);
    // The split saw every length: the longest line needs no pass of its own.
    if (added > 0) longestIndex_ = int(longest);
    if (recorder_ && added > 0) [[unlikely]] {
        // The views are taken from the store, since the row object has been emptied by now.
        std::vector<std::string_view> texts(static_cast<std::size_t>(added));
        (void)memory_.Texts(0, texts);
        recorder_->LinesInserted(0, texts);
    }
    if (added > 0) {
        IncreaseTextStamp();
        NotifyLines(TSynNotifyKind::LineCountChanged, {.sender = this, .index = 0, .count = added});
    }
    // The old rows may have needed more room than the new ones.
    {
        try {
            // AdoptRows trims only when there are new rows; with none, this call gives back the
            // room of the old ones. A failure may be ignored, as spare capacity does no harm.
            memory_.RangeList().SetCapacity(added);
        } catch (const std::bad_alloc&) {
        }
    }
}

// A count below 1 is ignored, but a range that runs past the end throws before anything is
// removed. DeleteLineRun shortens its range first, so it can be called more loosely.
void TSynEditStringList::RemoveLines(int index, int count) {
    if (count < 1) return;
    CheckIndex(index, Count() - 1);
    if (index + count > Count())
        throw ESynEditStringList(Format("Invalid stringlist index %d", index + count - 1));
    if (recorder_) [[unlikely]]
        recorder_->BeforeChange();
    memory_.DeleteRows(index, count);
    if (recorder_) [[unlikely]]
        recorder_->LinesRemoved(index, count);
    IncreaseTextStamp();
    longestIndex_ = -1;
    NotifyLines(TSynNotifyKind::LineCountChanged,
                {.sender = this, .index = index, .count = -count});
}

void TSynEditStringList::AddBlankLines(int index, int count) {
    if (count < 1) return;
    CheckIndex(index, Count());
    if (recorder_) [[unlikely]]
        recorder_->BeforeChange();
    // Grown to the exact size in one step, because InsertRowsGrowing adds slack only for a single
    // line.
    if (Count() + count > Capacity()) memory_.SetCapacity(Count() + count);
    memory_.InsertRows(index, count);
    if (recorder_) [[unlikely]]
        recorder_->BlankLinesInserted(index, count);
    IncreaseTextStamp();
    longestIndex_ = -1;
    NotifyLines(TSynNotifyKind::LineCountChanged, {.sender = this, .index = index, .count = count});
}

void TSynEditStringList::Clear() {
    longestIndex_ = -1;
    // What follows is a new text.
    defaultEnding_ = TSynLineEnding::Lf;
    finalLineBreak_ = true;
    const int old = Count();
    if (old == 0) return;
    TSynUpdateGuard update(*this);
    if (recorder_) [[unlikely]]
        recorder_->BeforeChange();
    // The count goes to 0 first, which releases the texts; after that the row memory itself can be
    // given up.
    memory_.SetCount(0);
    memory_.SetCapacity(0);
    if (recorder_) [[unlikely]]
        recorder_->Cleared();
    IncreaseTextStamp();
    NotifyLines(TSynNotifyKind::LineCountChanged, {.sender = this, .index = 0, .count = -old});
    NotifySimple(TSynNotifyKind::Cleared, this);
}

TSynManagedStorageMem* TSynEditStringList::RangeStorage(THandlerOwner key) const {
    return memory_.RangeList().Storage(key);
}

void TSynEditStringList::SetRangeStorage(THandlerOwner key,
                                         std::shared_ptr<TSynManagedStorageMem> storage) {
    if (storage) {
        // A new storage starts with as many rows as there are lines.
        if (storage->Capacity() < Capacity()) storage->SetCapacity(Capacity());
        if (storage->Count() < Count())
            storage->InsertRows(storage->Count(), Count() - storage->Count());
    }
    memory_.RangeList().SetStorage(key, std::move(storage));
}

std::string_view TSynEditStringList::LineBytes(int index) const {
    return memory_.Text(index);
}

int TSynEditStringList::LineBytesRun(int index, std::span<std::string_view> out) const {
    return memory_.Texts(index, out);
}

// The length is in bytes. The index of the longest line is cached, and a full pass is needed only
// after an edit has set it to -1 or when it lies past the end.
int TSynEditStringList::LongestLineLength() const {
    const int n = Count();
    if (n == 0) return 0;
    if (longestIndex_ < 0 || longestIndex_ >= n) {
        longestIndex_ = 0;
        std::size_t best = 0;
        for (int i = 0; i < n; ++i) {
            const std::size_t len = memory_.Text(i).size();
            // Strictly greater, so the first of several equally long lines is kept. If all lines
            // are empty, the index stays 0 and the result is 0.
            if (len > best) {
                best = len;
                longestIndex_ = i;
            }
        }
    }
    return int(memory_.Text(longestIndex_).size());
}

// Mutes are counted, so nested ones need as many calls to undo. An unmute without a mute is
// ignored and does not cancel a later one.
void TSynEditStringList::MuteKind(TSynNotifyKind kind, bool mute) {
    int& counter = mute_[std::size_t(kind)];
    if (mute)
        ++counter;
    else if (counter > 0)
        --counter;
}

void TSynEditStringList::ChangeUpdateState(bool updating, void* sender) {
    if (updating) {
        // Only the outermost update is announced; inner ones just change the depth.
        if (updateDepth_++ > 0) return;
        held_.active = false;
        // An update opened by a listener while the end of the last one is being announced
        // stays quiet at both ends, so listeners always hear begin and end in pairs.
        quietUpdate_ = inUpdateEnd_;
        if (quietUpdate_) return;
        NotifySimple(TSynNotifyKind::UpdateBegun, sender);
        NotifySimple(TSynNotifyKind::UpdateBegunLate, sender);
        return;
    }
    // An end without a begin is ignored. The depth is already 0 when the held change goes out, so
    // line changes made by listeners at that point are delivered at once.
    if (updateDepth_ == 0 || --updateDepth_ > 0) return;
    FlushPendingNotify();
    if (quietUpdate_) {
        quietUpdate_ = false;
        return;
    }
    // Set while the listeners run, so that an update one of them opens is recognised as quiet. The
    // guard resets it even if a listener throws.
    inUpdateEnd_ = true;
    TScopeGuard reset{[this] { inUpdateEnd_ = false; }};
    NotifySimple(TSynNotifyKind::UpdateEndingEarly, sender);
    NotifySimple(TSynNotifyKind::UpdateEnded, sender);
}

void TSynEditStringList::ComputeCharWidths(std::string_view text, int /*index*/,
                                           TPhysicalCharWidth* widths) const {
    // widths needs room for one entry per byte of text. Without UTF-8 each byte is a character of
    // its own.
    const std::size_t n = text.size();
    if (!Utf8()) {
        std::fill(widths, widths + n, TPhysicalCharWidth(1));
        return;
    }
    std::size_t i = 0;
    while (i < n) {
        const std::size_t len = std::size_t(Utf8CharLength(text, i));
        // The first byte of a character carries its width and the others 0: an "a" followed by a
        // two-byte letter gives 1, 1, 0. The loop depends on a length of at least 1 that does not
        // run past the end of the text.
        widths[i] = 1;
        for (std::size_t k = 1; k < len; ++k)
            widths[i + k] = 0;
        i += len;
    }
}

// ---- listeners

void TSynEditStringList::Subscribe(TSynNotifyKind kind, THandlerOwner owner,
                                   TLineRangeHandler handler) {
    const int k = int(kind);
    if (k < 0 || k >= kNotifyKindCount) throw std::out_of_range("notification kind");
    // Kinds 0 to 2 report a range of lines, kind 3 reports an edit, and those from 4 on carry just
    // a sender. Each overload refuses kinds whose handlers have another signature.
    if (k > 2) throw ESynError("Invalid");
    rangeHandlers_[std::size_t(k)].Add(owner, std::move(handler));
}

void TSynEditStringList::Subscribe(TSynNotifyKind kind, THandlerOwner owner,
                                   TLineEditHandler handler) {
    const int k = int(kind);
    if (k < 0 || k >= kNotifyKindCount) throw std::out_of_range("notification kind");
    if (kind != TSynNotifyKind::TextEdited) throw ESynError("Invalid");
    editHandlers_.Add(owner, std::move(handler));
}

void TSynEditStringList::Subscribe(TSynNotifyKind kind, THandlerOwner owner,
                                   TSimpleHandler handler) {
    const int k = int(kind);
    if (k < 0 || k >= kNotifyKindCount) throw std::out_of_range("notification kind");
    if (k < 4) throw ESynError("Invalid");
    simpleHandlers_[std::size_t(k)].Add(owner, std::move(handler));
}

void TSynEditStringList::Unsubscribe(TSynNotifyKind kind, THandlerOwner owner) {
    const int k = int(kind);
    if (k < 0 || k >= kNotifyKindCount) throw std::out_of_range("notification kind");
    // The same split as in the Subscribe overloads decides which table holds the owner's handler.
    if (k <= 2)
        rangeHandlers_[std::size_t(k)].Remove(owner);
    else if (k == 3)
        editHandlers_.Remove(owner);
    else
        simpleHandlers_[std::size_t(k)].Remove(owner);
}

// Muting is not looked at here. It was checked when the change came in, so a held change is still
// delivered if its kind has been muted since.
void TSynEditStringList::Deliver(TSynNotifyKind kind, const TSynLinesChange& change) {
    rangeHandlers_[std::size_t(kind)].Call(change.sender, change.index, change.count);
}

// Inside an update, an insertion is held back so that later changes within it can be merged and
// listeners hear one total. A change that cannot be merged first sends out the held one, then goes
// out itself at once, which keeps the order true.
void TSynEditStringList::NotifyLines(TSynNotifyKind kind, const TSynLinesChange& change) {
    const int k = int(kind);
    if (k < 0 || k > 2) throw ESynError("Invalid");
    if (mute_[std::size_t(k)] > 0) return;
    if (updateDepth_ > 0) {
        TSynLinesChange& held = held_.change;
        const auto [sender, index, count] = change;
        if (kind == TSynNotifyKind::LineCountChanged) {
            if (!held_.active) {
                held_ = {true, change};
                return;
            }
            const int heldEnd = held.index + held.count;
            if (held.sender == sender && held.count > 0 && held.index <= index &&
                index <= heldEnd && (count > 0 || index - count <= heldEnd)) {
                held.count += count;
                // Lines that came and went within the hold cancel out, and listeners hear nothing
                // of them.
                if (held.count == 0) held_.active = false;
                return;
            }
        } else if (kind == TSynNotifyKind::LineTextChanged && held_.active &&
                   held.sender == sender && held.count > 0 && held.index <= index &&
                   index + count <= held.index + held.count) {
            return; // those lines are news to the listeners anyway
        }
        FlushPendingNotify();
    }
    Deliver(kind, change);
}

void TSynEditStringList::NotifyTextEdited(const TSynTextEdit& edit) {
    if (mute_[std::size_t(TSynNotifyKind::TextEdited)] > 0) return;
    // Listeners must know the new line count before they hear of an edit, whose line number refers
    // to the text as it is now.
    if (updateDepth_ > 0) FlushPendingNotify();
    editHandlers_.Call(edit.sender, edit.lineNo, edit.byteX, edit.byteLen, edit.lineBreaks,
                       edit.text);
}

void TSynEditStringList::NotifySimple(TSynNotifyKind kind, void* sender) {
    const int k = int(kind);
    if (k < 4 || k >= kNotifyKindCount) throw ESynError("Invalid");
    // The held change goes out even if this kind turns out to be muted, as line changes and simple
    // events are muted separately.
    FlushPendingNotify();
    if (mute_[std::size_t(k)] > 0) return;
    simpleHandlers_[std::size_t(k)].CallEvery(sender);
}

void TSynEditStringList::FlushPendingNotify() {
    if (!held_.active) return;
    const TSynLinesChange held = held_.change;
    // Copied and cleared before delivery, so a listener that changes lines again neither sees this
    // change pending nor sends it twice.
    held_.active = false;
    Deliver(TSynNotifyKind::LineCountChanged, held);
}

// ---- editing operations

void TSynEditStringList::InsertText(int byteX, int lineNo, std::string_view text) {
    // Line numbers and byte positions count from 1 in the editing operations, while the line store
    // below them counts from 0.
    if (text.empty()) return;
    TSynEditActionGuard action(*this);
    byteX = std::max(byteX, 1);
    const std::string_view line =
        lineNo >= 1 && lineNo <= Count() ? LineBytes(lineNo - 1) : std::string_view();
    std::string inserted;
    // Text placed beyond the end of the line is padded with spaces. For "ab", position 6 and "x",
    // three spaces are added, the inserted text becomes "   x" and the position 3.
    if (int(line.size()) < byteX - 1) {
        inserted.assign(std::size_t(byteX - 1) - line.size(), ' ');
        byteX = int(line.size()) + 1;
    }
    inserted += text;
    // The new line is built in a separate string because line is a view of the stored bytes, which
    // Put releases.
    std::string newLine;
    newLine.reserve(line.size() + inserted.size());
    newLine.append(line.substr(0, std::size_t(byteX - 1)));
    newLine.append(inserted);
    newLine.append(line.substr(std::size_t(byteX - 1)));
    Put(lineNo - 1, newLine);
    // The undo item takes the corrected position and the length including the padding, so undoing
    // removes the added spaces too.
    RecordingList().AddItem(
        std::make_unique<TSynEditUndoTxtInsert>(byteX, lineNo, int(inserted.size())));
    MarkModified(lineNo, lineNo);
    NotifyTextEdited({.sender = this,
                      .lineNo = lineNo,
                      .byteX = byteX,
                      .byteLen = int(inserted.size()),
                      .lineBreaks = 0,
                      .text = inserted});
}

void TSynEditStringList::DeleteText(int byteX, int lineNo, int byteCount) {
    TSynEditActionGuard action(*this);
    byteX = std::max(byteX, 1);
    // A copy, since Put releases the stored bytes while the pieces are still needed.
    const std::string line = Get(lineNo - 1);
    if (int(line.size()) < byteX - 1 || byteCount <= 0) return;
    // substr stops at the end of the line: on a line of 5 bytes, 10 bytes from position 4 delete
    // just 2. The undo item and the notification use that real length.
    const std::string deleted = line.substr(std::size_t(byteX - 1), std::size_t(byteCount));
    if (deleted.empty()) return;
    std::string rest = line;
    rest.erase(std::size_t(byteX - 1), deleted.size());
    Put(lineNo - 1, rest);
    RecordingList().AddItem(std::make_unique<TSynEditUndoTxtDelete>(byteX, lineNo, deleted));
    MarkModified(lineNo, lineNo);
    NotifyTextEdited({.sender = this,
                      .lineNo = lineNo,
                      .byteX = byteX,
                      .byteLen = -int(deleted.size()),
                      .lineBreaks = 0});
}

void TSynEditStringList::BreakLine(int byteX, int lineNo) {
    TSynEditActionGuard action(*this);
    byteX = std::max(byteX, 1);
    // An empty store gets one line first, so breaking it leaves two lines, as it would for a
    // single empty line.
    if (Count() == 0) Add({});
    CheckIndex(lineNo - 1, Count() - 1);
    const std::string line = Get(lineNo - 1);
    // "abcdef" broken at 4 gives "abc" and "def". At or past the end the line stays as it is and
    // an empty one follows. lineNo, counted from 1, is also the index of the line after it.
    if (std::size_t(byteX - 1) < line.size()) {
        Put(lineNo - 1, std::string_view(line).substr(0, std::size_t(byteX - 1)));
        Insert(lineNo, std::string_view(line).substr(std::size_t(byteX - 1)));
    } else {
        Insert(lineNo, {});
    }
    // The line's own break now follows its second half; the new break is the default one.
    // Joining the two again gives the first line the second one's code back.
    if (const std::uint8_t code = LineEndingCode(lineNo - 1); code != 0) {
        SetLineEndingCode(lineNo, code);
        SetLineEndingCode(lineNo - 1, 0);
    }
    RecordingList().AddItem(std::make_unique<TSynEditUndoTxtLineBreak>(lineNo));
    MarkModified(lineNo, lineNo + 1);
    NotifyTextEdited(
        {.sender = this, .lineNo = lineNo, .byteX = byteX, .byteLen = 0, .lineBreaks = 1});
}

void TSynEditStringList::JoinLines(int lineNo, std::string_view filler) {
    // Joining the last line with nothing below it is a no-op, not an error.
    if (lineNo < 1 || lineNo >= Count()) return;
    TSynEditActionGuard action(*this);
    // The filler is inserted as an edit of its own with its own undo item. It comes first, so the
    // length below includes it.
    if (!filler.empty()) InsertText(int(LineBytes(lineNo - 1).size()) + 1, lineNo, filler);
    // Both halves are copied together before Put and RemoveLines release the stored ones.
    std::string joined(LineBytes(lineNo - 1));
    const int length = int(joined.size());
    joined += LineBytes(lineNo);
    // The break between the two goes; the one after the second stays. Undoing the join breaks
    // the line with the default between, so a break of its own is recorded before.
    const std::uint8_t between = LineEndingCode(lineNo - 1);
    const std::uint8_t after = LineEndingCode(lineNo);
    if (between != 0)
        RecordingList().AddItem(std::make_unique<TSynEditUndoLineEndings>(
            lineNo - 1, std::vector<std::uint8_t>{between}, std::uint8_t(0)));
    // The item notes where the break was: joining "abc" and "de" records position 4, where undoing
    // breaks the line again.
    RecordingList().AddItem(std::make_unique<TSynEditUndoTxtLineJoin>(length + 1, lineNo));
    Put(lineNo - 1, joined);
    RemoveLines(lineNo, 1);
    SetLineEndingCode(lineNo - 1, after);
    MarkModified(lineNo, lineNo);
    NotifyTextEdited(
        {.sender = this, .lineNo = lineNo, .byteX = length + 1, .byteLen = 0, .lineBreaks = -1});
}

void TSynEditStringList::InsertLineRun(int lineNo, int count, std::string_view text) {
    if (count < 1) return;
    TSynEditActionGuard action(*this);
    AddBlankLines(lineNo - 1, count);
    RecordingList().AddItem(std::make_unique<TSynEditUndoTxtLinesIns>(lineNo, count));
    // The new lines are announced before any text goes into them, so the edit reported by
    // InsertText refers to a line the listeners already know.
    NotifyTextEdited(
        {.sender = this, .lineNo = lineNo, .byteX = 1, .byteLen = 0, .lineBreaks = count});
    if (!text.empty()) InsertText(1, lineNo, text);
    MarkModified(lineNo, lineNo + count - 1);
}

void TSynEditStringList::DeleteLineRun(int lineNo, int count) {
    if (count < 1) return;
    CheckIndex(lineNo - 1, Count() - 1);
    count = std::min(count, Count() - (lineNo - 1));
    TSynEditActionGuard action(*this);
    // The texts are deleted one line at a time, so that each gets an undo item holding its bytes.
    // The item for the lines themselves records just their position and number.
    for (int l = lineNo; l < lineNo + count; ++l) {
        const int length = int(LineBytes(l - 1).size());
        if (length > 0) DeleteText(1, l, length);
    }
    // Undoing inserts the lines with the default ending; their own ones come back after.
    std::vector<std::uint8_t> codes(std::size_t(count), 0);
    bool own = false;
    for (int i = 0; i < count; ++i) {
        codes[std::size_t(i)] = LineEndingCode(lineNo - 1 + i);
        own = own || codes[std::size_t(i)] != 0;
    }
    // The codes are recorded only if some line has one, so ordinary text adds no extra item.
    if (own)
        RecordingList().AddItem(std::make_unique<TSynEditUndoLineEndings>(
            lineNo - 1, std::move(codes), std::uint8_t(0)));
    RemoveLines(lineNo - 1, count);
    RecordingList().AddItem(std::make_unique<TSynEditUndoTxtLinesDel>(lineNo, count));
    NotifyTextEdited(
        {.sender = this, .lineNo = lineNo, .byteX = 1, .byteLen = 0, .lineBreaks = -count});
}

// ---- modified flag and line flags

void TSynEditStringList::SetModified(bool value) {
    // The stamp rises even if the flag was already set, so every report of a change shows in it.
    if (value) IncreaseTextStamp();
    if (value == modified_) return;
    modified_ = value;
    if (!value) {
        // Both lists are marked at the current state, which lets OnGroupAdded tell later whether
        // undoing or redoing has come back to it.
        undos_.SetCleanMark();
        redos_.SetCleanMark();
    }
    NotifySimple(TSynNotifyKind::ModifiedChanged, this);
}

void TSynEditStringList::OnGroupAdded(TSynEditUndoList& list) {
    // A new edit makes the undone steps obsolete. While a redo is being replayed the group comes
    // from the redo list itself, so the rest of that list must stay.
    if (&list == &undos_ && !undos_.ReplayingRedo()) redos_.Clear();
    bool modified;
    // After undoing past the marked state the mark can be found in the redo list, so that one is
    // asked second. Without a mark in either, any group or lost history counts as modified.
    if (undos_.HasCleanMark())
        modified = !undos_.AtCleanMark();
    else if (redos_.HasCleanMark())
        modified = !redos_.AtCleanMark();
    else
        modified = undos_.HasGroups() || undos_.HistoryLost();
    if (modified != modified_) {
        modified_ = modified;
        NotifySimple(TSynNotifyKind::ModifiedChanged, this);
    }
    // Sent whether or not the modified flag changed. The sender is the list concerned, not the
    // store.
    NotifySimple(TSynNotifyKind::UndoRedoAdded, &list);
}

void TSynEditStringList::MarkModified(int fromLineNo, int toLineNo) {
    fromLineNo = std::max(fromLineNo, 1);
    toLineNo = std::min(toLineNo, Count());
    // A new edit clears the saved flag, so a line saved earlier counts as unsaved again. The range
    // is cut to the lines that exist.
    for (int l = fromLineNo; l <= toLineNo; ++l)
        memory_.SetFlags(l - 1, (memory_.Flags(l - 1) | slfModified) & ~std::uint32_t(slfSaved));
}

void TSynEditStringList::MarkSaved() {
    // Lines that were not modified keep their flags. The modified flag stays set on the others, so
    // LineState shows them as saved, not as untouched.
    for (int i = 0; i < Count(); ++i)
        if (memory_.Flags(i) & slfModified) memory_.SetFlags(i, memory_.Flags(i) | slfSaved);
}

// ---- line endings

TSynLineEnding TSynEditStringList::LineEnding(int index) const {
    if (index < 0 || index >= Count()) return TSynLineEnding::None;
    // The last line has no ending if the text does not finish with a break, whatever code its row
    // holds.
    if (index == Count() - 1 && !finalLineBreak_) return TSynLineEnding::None;
    const std::uint8_t code = LineEndingCode(index);
    return code != 0 ? TSynLineEnding(code) : defaultEnding_;
}

void TSynEditStringList::SetLineEndingState(TSynLineEnding defaultEnding, bool finalLineBreak) {
    // Rows with code 0 take their ending from the default, so it must be a real one; None is
    // replaced by Lf.
    defaultEnding_ = defaultEnding == TSynLineEnding::None ? TSynLineEnding::Lf : defaultEnding;
    finalLineBreak_ = finalLineBreak;
}

TSynLineEnding TSynEditStringList::DominantLineEnding(int* others) const {
    std::array<int, 4> counts{};
    const int last = finalLineBreak_ ? Count() : Count() - 1;
    for (int i = 0; i < last; ++i)
        ++counts[LineEndingCode(i)];
    // Code 0 means the default ending, so those lines are added to it. With default 1 and codes 0,
    // 0, 2, 2, 2 the counts are 2 and 3, the result is 2 and others is 2.
    counts[std::size_t(defaultEnding_)] += counts[0];
    TSynLineEnding best = defaultEnding_;
    for (int e = 1; e <= 3; ++e)
        if (counts[std::size_t(e)] > counts[std::size_t(best)]) best = TSynLineEnding(e);
    // For an empty store without a final break, last is -1, which must not make the number of
    // others negative.
    if (others) *others = std::max(last, 0) - counts[std::size_t(best)];
    return best;
}

void TSynEditStringList::ConvertLineEndings(TSynLineEnding ending) {
    if (ending == TSynLineEnding::None) return;
    std::vector<std::uint8_t> codes(std::size_t(Count()), 0);
    // If the default already matches and no line has a code of its own, nothing is recorded and no
    // undo step appears.
    bool change = ending != defaultEnding_;
    for (int i = 0; i < Count(); ++i) {
        codes[std::size_t(i)] = LineEndingCode(i);
        change = change || codes[std::size_t(i)] != 0;
    }
    if (!change) return;
    TSynEditActionGuard action(*this);
    // The old codes and the old default are recorded together, because the same codes mean
    // something else under another default.
    RecordingList().AddItem(std::make_unique<TSynEditUndoLineEndings>(
        0, std::move(codes), std::uint8_t(defaultEnding_)));
    for (int i = 0; i < Count(); ++i)
        SetLineEndingCode(i, 0);
    defaultEnding_ = ending;
    IncreaseTextStamp();
}

void TSynEditStringList::RestoreLineEndings(int index, const std::vector<std::uint8_t>& codes,
                                            TSynLineEnding defaultEnding) {
    const int end = std::min(Count(), index + int(codes.size()));
    for (int i = std::max(index, 0); i < end; ++i)
        SetLineEndingCode(i, codes[std::size_t(i - index)]);
    // None leaves the current default alone, for callers that restore only the codes of some
    // lines.
    if (defaultEnding != TSynLineEnding::None) defaultEnding_ = defaultEnding;
    IncreaseTextStamp();
}

// An index outside the lines gives no flags, so LineState reports such a line as unmodified.
std::uint32_t TSynEditStringList::LineFlags(int index) const {
    if (index < 0 || index >= Count()) return 0;
    return memory_.Flags(index);
}

void TSynEditStringList::SetLineFlags(int index, std::uint32_t flags) {
    CheckIndex(index, Count() - 1);
    memory_.SetFlags(index, flags);
}

TSynLineState TSynEditStringList::LineState(int index) const {
    const std::uint32_t flags = LineFlags(index);
    // The saved flag counts only together with the modified one. A line with neither, or with
    // saved alone, has no state to show.
    if (!(flags & slfModified)) return TSynLineState::slsNone;
    return (flags & slfSaved) ? TSynLineState::slsSaved : TSynLineState::slsUnsaved;
}

} // namespace quillet
