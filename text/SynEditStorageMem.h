// Growable arrays of fixed-size rows: the line memory and the per-line storages kept in step with
// it.
#pragma once

#include "platform/errors.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace quillet {

class ESynEditStorageMem : public ESynError {
public:
    using ESynError::ESynError;
};

// Rows of ItemSize bytes each; rows are trivially relocatable and zero-filled when gained.
// The spare rows sit as a gap where the last rows were inserted or deleted, so a run of edits at
// one place moves only the rows between it and the previous edit, not every row after it.
class TSynEditStorageMem {
public:
    explicit TSynEditStorageMem(int itemSize = 0) : itemSize_(itemSize) {}
    TSynEditStorageMem(const TSynEditStorageMem&) = delete;
    TSynEditStorageMem& operator=(const TSynEditStorageMem&) = delete;
    virtual ~TSynEditStorageMem();

    [[nodiscard]] int ItemSize() const { return itemSize_; }
    // Refused once rows are allocated, since rows would be reinterpreted.
    void SetItemSize(int itemSize);
    [[nodiscard]] int Count() const { return count_; }
    [[nodiscard]] int Capacity() const { return capacity_; }

    virtual void SetCapacity(int capacity);
    virtual void SetCount(int count);
    virtual void InsertRows(int index, int count);
    virtual void DeleteRows(int index, int count);
    virtual void Move(int from, int to, int count);

protected:
    // Checked access to row `index` (0..capacity-1).
    // Rows are contiguous only on one side of the gap: walk rows by index, not by pointer.
    [[nodiscard]] std::byte* ItemPointer(int index) const {
        if (index < 0 || index >= capacity_ || count_ > capacity_) [[unlikely]]
            ThrowBadIndex(index);
        return mem_ + std::size_t(PhysicalRow(index)) * std::size_t(itemSize_);
    }
    // How many rows from `index` (0..count-1) lie back to back in memory, up to the last row.
    [[nodiscard]] int ContiguousRows(int index) const {
        return index < gapStart_ ? gapStart_ - index : count_ - index;
    }
    // Sets every byte of `count` rows from `index` (clamped to the rows that exist).
    void FillRows(int index, int count, std::byte value);
    // Makes every row `itemSize` bytes, keeping each row's bytes at its start and zero-filling
    // the rest (a little-endian unsigned value keeps its value).
    void WidenRows(int itemSize);

    // Takes over `count` rows at `rows` (from malloc, exactly `count` rows, freed with free) in
    // place of the present rows, of which there must be none.
    void AdoptMemory(std::byte* rows, int count);

    template <typename Row> [[nodiscard]] Row& RowAt(int index) const {
        return *reinterpret_cast<Row*>(ItemPointer(index));
    }

private:
    [[noreturn]] void ThrowBadIndex(int index) const;
    // Rows before the gap stay in place, the rest follow the spare rows; the spare rows are the
    // indexes from count on.
    [[nodiscard]] int PhysicalRow(int index) const {
        if (index < gapStart_) return index;
        return index < count_ ? index + (capacity_ - count_) : gapStart_ + (index - count_);
    }
    // Moves the spare rows to sit before row `index`, keeping them zero-filled.
    void MoveGap(int index);
    // Resizes without the checks and overrides of SetCapacity: derived stores keep their own
    // mirrors in step through the row operations.
    void Resize(int capacity);

    std::byte* mem_ = nullptr;
    int itemSize_;
    int count_ = 0;
    int capacity_ = 0;
    int gapStart_ = 0; // 0..count_
};

// A per-line storage that the line store keeps in step with its lines. The three hooks are
// called after the rows moved; they do nothing unless a derived storage cares.
class TSynManagedStorageMem : public TSynEditStorageMem {
public:
    using TSynEditStorageMem::TSynEditStorageMem;
    virtual void LinesChanged(int /*index*/, int /*count*/) {}
    virtual void LinesInserted(int /*index*/, int /*count*/) {}
    virtual void LinesDeleted(int /*index*/, int /*count*/) {}
};

// (key, storage) pairs in insertion order; every row operation of the line memory is applied to
// each storage as well.
class TSynManagedStorageMemList {
public:
    using TKey = const void*;

    [[nodiscard]] TSynManagedStorageMem* Storage(TKey key) const;
    void SetStorage(TKey key, std::shared_ptr<TSynManagedStorageMem> storage);
    [[nodiscard]] int Count() const { return int(entries_.size()); }

    void SetCapacity(int capacity);
    void SetCount(int count);
    void InsertRows(int index, int count);
    void DeleteRows(int index, int count);
    void Move(int from, int to, int count);
    void LinesChanged(int index, int count);

private:
    struct Entry {
        TKey key;
        std::shared_ptr<TSynManagedStorageMem> storage;
    };
    std::vector<Entry> entries_;
};

} // namespace quillet
