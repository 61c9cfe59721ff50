// Every language highlighter the editor has, in one table: for code that must treat them all alike
// (the fuzz target, the benchmarks, the shared language tests) and for the main window, which
// builds its highlighter components, its extension table and its language menu from it.
#pragma once

#include "highlight/SynEditHighlighter.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quillet {

struct TSynLanguageEntry {
    // The most extensions one language lists; raise it when a row needs more.
    static constexpr std::size_t kMaxExtensions = 8;

    // Short lower-case name; the shared tests and benchmarks read `sample.<name>` for it.
    const char* name;
    // A highlighter with the language's built-in settings (what the fuzz target and benchmarks scan).
    std::unique_ptr<TSynCustomHighlighter> (*make)();
    // What the language menu calls it ("C and C++").
    const char* title;
    // Where the language stands in the extension table and in the language menu, counted from 1:
    // rows are tested in this order, the first one holding the extension wins, and listed in it.
    int order;
    // The extensions that select it, leading dot included, compared byte for byte (".PY" is not
    // ".py"); the slots after the last stay empty.
    std::array<std::string_view, kMaxExtensions> extensions;
    // The one of them the language menu writes into the extension box.
    std::string_view menuExtension;
    // The values the main window stores for its component of this language, applied to a
    // highlighter `make` returned. Plain settings of the highlighter object, nothing of the toolkit.
    void (*applyStoredSettings)(TSynCustomHighlighter&);
    // First-line patterns ("#!/bin/sh") that would select the language without an extension; none
    // is used yet, so the slots stay empty.
    std::array<std::string_view, 2> firstLinePatterns{};

    // The listed extensions, without the empty slots.
    [[nodiscard]] std::span<const std::string_view> Extensions() const;
};

// In a fixed order: a fuzz input's first byte picks an entry by its index.
[[nodiscard]] std::span<const TSynLanguageEntry> AllLanguages();

// Indexes into AllLanguages() in the rows' `order`: the extension table's and the menu's order.
[[nodiscard]] std::vector<std::size_t> LanguagesInOrder();

// The index of the row the extension selects: the first, in `order`, that lists it exactly.
[[nodiscard]] std::optional<std::size_t> LanguageForExtension(std::string_view extension);

} // namespace quillet
