// Every language highlighter the editor has, in one table: for code that must treat them all alike
// (the fuzz target, the benchmarks, the shared language tests).
#pragma once

#include "highlight/SynEditHighlighter.h"

#include <memory>
#include <span>

namespace quillet {

struct TSynLanguageEntry {
    // Short lower-case name; the shared tests and benchmarks read `sample.<name>` for it.
    const char* name;
    std::unique_ptr<TSynCustomHighlighter> (*make)();
};

// In a fixed order: a fuzz input's first byte picks an entry by its index.
[[nodiscard]] std::span<const TSynLanguageEntry> AllLanguages();

} // namespace quillet
