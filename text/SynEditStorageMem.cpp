// Row arrays and the list of per-line storages.
#include "text/SynEditStorageMem.h"

#include "platform/log.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace quillet {

// Keeps per-line data as fixed-size rows in one block with a movable gap of spare rows, so that
// repeated edits around one place shift few rows. InsertRows hands out spare rows without clearing
// them, so the methods that give up rows must zero them. Operations that need row indexes to be
// places in memory first push the gap to the end with MoveGap(count_). The storage list repeats
// each line edit on all its keyed storages, changing the rows before notifying, which keeps them
// in step with the lines. The block is owned here and comes from the malloc family, as realloc and
// free are used on it.
TSynEditStorageMem::~TSynEditStorageMem() {
    std::free(mem_);
}

void TSynEditStorageMem::SetItemSize(int itemSize) {
    if (itemSize == itemSize_) return;
    // Row addresses are multiples of the item size, so it is fixed once memory is held; after that
    // only WidenRows can change it, and only upwards.
    if (capacity_ > 0) throw ESynError("Not allowe dto change ItemSize");
    itemSize_ = itemSize;
}

void TSynEditStorageMem::ThrowBadIndex(int index) const {
    throw ESynError(Format("Bad Index cnt= %d cap= %d idx= %d", count_, capacity_, index));
}

void TSynEditStorageMem::FillRows(int index, int count, std::byte value) {
    const int first = std::max(index, 0);
    // The range is clipped to the rows in use instead of raising: index -2 with count 5 fills rows
    // 0 to 2 if they exist.
    const int last = std::min(index + count, count_);
    if (first >= last) return;
    const std::size_t rowBytes = std::size_t(itemSize_);
    // At most two stretches: before the gap and after it.
    for (int from = first; from < last;) {
        const int to = from < gapStart_ ? std::min(last, gapStart_) : last;
        std::memset(ItemPointer(from), int(value), std::size_t(to - from) * rowBytes);
        from = to;
    }
}

void TSynEditStorageMem::WidenRows(int itemSize) {
    static_assert(std::endian::native == std::endian::little, "widened rows keep their values");
    if (itemSize <= itemSize_) return;
    if (capacity_ == 0) {
        itemSize_ = itemSize;
        return;
    }
    MoveGap(count_);
    const std::size_t oldBytes = std::size_t(itemSize_), newBytes = std::size_t(itemSize);
    auto* grown = static_cast<std::byte*>(std::realloc(mem_, std::size_t(capacity_) * newBytes));
    if (!grown) throw std::bad_alloc();
    // The members change only after realloc succeeded; on failure the old block and the old item
    // size still belong together.
    mem_ = grown;
    // From the last row down, so no row is overwritten before it moved.
    for (int i = capacity_ - 1; i >= 0; --i) {
        // Going from 2 to 4 bytes, row 3 moves from bytes 6-7 to bytes 12-13, and bytes 14-15
        // become 0. On a little-endian machine those are the high bytes, so the number in the row
        // is unchanged.
        std::byte* to = mem_ + std::size_t(i) * newBytes;
        std::memmove(to, mem_ + std::size_t(i) * oldBytes, oldBytes);
        std::memset(to + oldBytes, 0, newBytes - oldBytes);
    }
    itemSize_ = itemSize;
}

void TSynEditStorageMem::MoveGap(int index) {
    const int spare = capacity_ - count_;
    // With the gap already in place or no spare rows, no row has to move and only the position is
    // recorded. This also covers a storage without memory.
    if (index == gapStart_ || spare == 0) {
        gapStart_ = index;
        return;
    }
    const std::size_t rowBytes = std::size_t(itemSize_);
    auto at = [&](int row) { return mem_ + std::size_t(row) * rowBytes; };
    if (index < gapStart_) {
        // Rows index..gapStart-1 go behind the gap; what they leave becomes spare.
        std::memmove(at(index + spare), at(index), std::size_t(gapStart_ - index) * rowBytes);
        // Only places not overwritten by the move are cleared. With 6 rows, 2 spare and the gap
        // going from 6 to 2, rows 2-5 land in places 4-7, so just places 2 and 3 are zeroed.
        std::memset(at(index), 0,
                    std::size_t(std::min(gapStart_, index + spare) - index) * rowBytes);
    } else {
        std::memmove(at(gapStart_), at(gapStart_ + spare),
                     std::size_t(index - gapStart_) * rowBytes);
        // The mirror case: with 2 spare rows and the gap going from 2 to 6, places 4-7 move to 2-5
        // and places 6 and 7 are cleared.
        const int clearFrom = std::max(index, gapStart_ + spare);
        std::memset(at(clearFrom), 0, std::size_t(index + spare - clearFrom) * rowBytes);
    }
    gapStart_ = index;
}

void TSynEditStorageMem::SetCapacity(int capacity) {
    if (capacity < 0 || capacity < count_) throw ESynError("Bad Capacity");
    Resize(capacity);
}

void TSynEditStorageMem::Resize(int capacity) {
    if (capacity == capacity_) return;
    MoveGap(count_); // the spare rows at the end, where growing and shrinking happen
    const std::size_t rowBytes = std::size_t(itemSize_);
    // Freed explicitly, since the result of realloc with size 0 varies between C libraries.
    if (capacity == 0) {
        std::free(mem_);
        mem_ = nullptr;
    } else {
        auto* grown = static_cast<std::byte*>(std::realloc(mem_, std::size_t(capacity) * rowBytes));
        if (!grown) throw std::bad_alloc();
        mem_ = grown;
        if (capacity > capacity_)
            std::memset(mem_ + std::size_t(capacity_) * rowBytes, 0,
                        std::size_t(capacity - capacity_) * rowBytes);
    }
    capacity_ = capacity;
}

// Takes over a malloc'ed block of `count` rows of the current item size, without copying and
// without spare rows. The storage must hold no rows yet; if the check throws, the block still
// belongs to the caller.
void TSynEditStorageMem::AdoptMemory(std::byte* rows, int count) {
    if (count_ != 0 || count < 0 || (count > 0 && !rows)) throw ESynError("Bad Count");
    std::free(mem_);
    mem_ = count > 0 ? rows : nullptr;
    if (count == 0) std::free(rows);
    count_ = capacity_ = gapStart_ = count;
}

// Works within the present capacity and never allocates; rows gained at the end come from the
// spare ones.
void TSynEditStorageMem::SetCount(int count) {
    if (count < 0 || count > capacity_) throw ESynError("Bad Count");
    MoveGap(count_);
    if (count < count_) // the rows given up become spare rows, which are kept zero-filled
        std::memset(mem_ + std::size_t(count) * std::size_t(itemSize_), 0,
                    std::size_t(count_ - count) * std::size_t(itemSize_));
    count_ = count;
    gapStart_ = count;
}

void TSynEditStorageMem::InsertRows(int index, int count) {
    if (count <= 0) return;
    if (index < 0 || index > count_)
        throw ESynEditStorageMem(Format("Invalid stringlist index %d", index));
    // Eight rows beyond the need are reserved so that single inserts do not reallocate each time:
    // 10 full rows plus 3 new ones give a capacity of 21.
    if (count_ + count > capacity_) Resize(count_ + count + 8);
    MoveGap(index);
    // The first spare rows become the new rows; they are zero-filled already.
    count_ += count;
    gapStart_ = index + count;
}

void TSynEditStorageMem::DeleteRows(int index, int count) {
    if (count <= 0) return;
    if (index < 0 || index + count > count_)
        throw ESynEditStorageMem(Format("Invalid stringlist index %d", index));
    MoveGap(index + count);
    std::memset(ItemPointer(index), 0, std::size_t(count) * std::size_t(itemSize_));
    // The deleted rows sit right before the gap and join it.
    count_ -= count;
    gapStart_ = index;
    // Gives memory back in steps and always leaves room for the rows: capacity 100 with 40 rows
    // left becomes 80.
    if (capacity_ > 16 && 2 * count_ < capacity_) Resize(capacity_ - count_ / 2);
}

void TSynEditStorageMem::Move(int from, int to, int count) {
    // The bounds are those of the capacity, not the count, so spare rows may take part in a move.
    // count_ stays as it is.
    if (count > capacity_ || from == to || from < 0 || from >= capacity_ || to < 0 ||
        to >= capacity_ || count < 0 || from + count > capacity_ || to + count > capacity_)
        throw ESynError("Bad Move");
    if (count == 0) return;
    MoveGap(count_); // row indexes are places in memory again
    const std::size_t rowBytes = std::size_t(itemSize_);
    std::memmove(mem_ + std::size_t(to) * rowBytes, mem_ + std::size_t(from) * rowBytes,
                 std::size_t(count) * rowBytes);
    // Zero the source rows the destination did not cover, so no row is owned twice.
    const int distance = std::abs(to - from);
    // Moving 3 rows from 2 to 4 leaves rows 2 and 3 uncovered at the front; moving 3 rows from 4
    // to 2 leaves rows 5 and 6 at the back.
    const int uncovered = std::min(count, distance);
    const int first = from < to ? from : from + count - uncovered;
    std::memset(mem_ + std::size_t(first) * rowBytes, 0, std::size_t(uncovered) * rowBytes);
}

// The list keeps ownership of the storage returned; an unknown key gives null.
TSynManagedStorageMem* TSynManagedStorageMemList::Storage(TKey key) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->key == key) return it->storage.get();
    return nullptr;
}

// Keeps at most one entry per key: a known key has its storage replaced in place, and a null
// storage removes the entry. A new storage is added as it is, without matching its row count to
// the others.
void TSynManagedStorageMemList::SetStorage(TKey key,
                                           std::shared_ptr<TSynManagedStorageMem> storage) {
    auto found = std::find_if(entries_.rbegin(), entries_.rend(),
                              [key](const Entry& e) { return e.key == key; });
    if (found == entries_.rend()) {
        if (storage)
            entries_.push_back({key, std::move(storage)});
        else
            DebugLog("Removing none existent range");
        return;
    }
    // base() of a reverse iterator points one past its element, hence the - 1: for the last of 3
    // entries, 3 - 1 = 2.
    const auto position = std::distance(entries_.begin(), found.base()) - 1;
    if (storage) {
        DebugLog("TSynEditStringMemory.SetRange - Overwriting old range at index=" +
                 std::to_string(position) +
                 " index=" + std::to_string(reinterpret_cast<std::uintptr_t>(key)));
        found->storage = std::move(storage);
    } else {
        entries_.erase(entries_.begin() + position);
    }
}

void TSynManagedStorageMemList::SetCapacity(int capacity) {
    for (auto& e : entries_)
        e.storage->SetCapacity(capacity);
}

// Goes through InsertRows and DeleteRows, not the storage's SetCount, so that growth may exceed
// the capacity. Each storage is compared with its own count, and one that already fits is not
// notified.
void TSynManagedStorageMemList::SetCount(int count) {
    for (auto& e : entries_) {
        TSynManagedStorageMem& s = *e.storage;
        const int old = s.Count();
        if (count > old) {
            s.InsertRows(old, count - old);
            s.LinesInserted(old, count - old);
        } else if (count < old) {
            s.DeleteRows(count, old - count);
            s.LinesDeleted(count, old - count);
        }
    }
}

void TSynManagedStorageMemList::InsertRows(int index, int count) {
    for (auto& e : entries_) {
        e.storage->InsertRows(index, count);
        e.storage->LinesInserted(index, count);
    }
}

void TSynManagedStorageMemList::DeleteRows(int index, int count) {
    for (auto& e : entries_) {
        e.storage->DeleteRows(index, count);
        e.storage->LinesDeleted(index, count);
    }
}

// Only row contents move here; no notification is sent to the storages.
void TSynManagedStorageMemList::Move(int from, int to, int count) {
    for (auto& e : entries_)
        e.storage->Move(from, to, count);
}

void TSynManagedStorageMemList::LinesChanged(int index, int count) {
    for (auto& e : entries_)
        e.storage->LinesChanged(index, count);
}

} // namespace quillet
