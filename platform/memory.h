// Memory advice for large buffers.
//
// The loader's buffers (the read buffer, the line rows, the per-line storages) do not ask for
// transparent huge pages: a fresh process that gets them pays for the kernel finding and
// zeroing 2 MB pages (compaction when memory is fragmented) inside the read(2) that fills the
// buffer, and a cold 50 MB load took 70 to 187 ms with the advice against 88 to 93 ms without
// it (only right after another process freed huge pages was the advice ahead, 73 against 93 ms;
// docs/performance.md). AdviseHugePages stays for a buffer that is filled many times over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>

namespace quillet {

inline void AdviseHugePages(void* start, std::size_t bytes) {
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    if (bytes < 2 * kHuge) return;
    // Only whole huge pages inside the block; madvise wants a page-aligned start.
    const auto begin = (reinterpret_cast<std::uintptr_t>(start) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(kHuge - 1);
    if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Hands the whole pages inside [start, start + bytes) back to the system; they read as zeros
// when touched again. For the unused end of a block that is about to be shrunk or freed.
inline void ReleasePages(void* start, std::size_t bytes) {
    constexpr std::uintptr_t kPage = 4096;
    const auto begin = (reinterpret_cast<std::uintptr_t>(start) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(kPage - 1);
    if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

} // namespace quillet
