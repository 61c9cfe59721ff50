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

// How a language writes a comment: a line comment where it has one ("//"), else an opening and a
// closing mark around the commented text ("<!--", "-->"); all empty for a language without
// comments.
struct TSynCommentSyntax {
    std::string_view line;
    std::string_view blockOpen;
    std::string_view blockClose;
};

struct TSynLanguageEntry {
    // The most extensions, file names and first-line patterns one language lists; raise one when
    // a row needs more.
    static constexpr std::size_t kMaxExtensions = 8;
    static constexpr std::size_t kMaxFileNames = 8;
    static constexpr std::size_t kMaxFirstLinePatterns = 8;

    // Short lower-case name; the shared tests and benchmarks read `sample.<name>` for it.
    const char* name;
    // A highlighter with the language's built-in settings (what the fuzz target and benchmarks
    // scan).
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
    // highlighter `make` returned. Plain settings of the highlighter object, nothing of the
    // toolkit.
    void (*applyStoredSettings)(TSynCustomHighlighter&);
    // What Toggle Comment writes.
    TSynCommentSyntax comment;
    // What else recognises a file as this language when it is opened or named (never what the
    // user types in the extension box, which knows only `extensions`); see LanguageForFile.
    // More extensions, lower case, asked only after every row's `extensions`.
    std::array<std::string_view, kMaxExtensions> fileExtensions{};
    // Whole file names ("Makefile", ".gitignore"), compared byte for byte.
    std::array<std::string_view, kMaxFileNames> fileNames{};
    // For a file nothing else recognises, what its first line may show: an interpreter of a "#!"
    // line ("python" also takes "python3.11"), or, beginning with "<", a prologue the line starts
    // with ("<?xml"), compared ignoring ASCII case.
    std::array<std::string_view, kMaxFirstLinePatterns> firstLinePatterns{};

    // The listed extensions, without the empty slots.
    [[nodiscard]] std::span<const std::string_view> Extensions() const;
    [[nodiscard]] std::span<const std::string_view> FileExtensions() const;
    [[nodiscard]] std::span<const std::string_view> FileNames() const;
    [[nodiscard]] std::span<const std::string_view> FirstLinePatterns() const;
};

// In a fixed order: a fuzz input's first byte picks an entry by its index.
[[nodiscard]] std::span<const TSynLanguageEntry> AllLanguages();

// Indexes into AllLanguages() in the rows' `order`: the extension table's and the menu's order.
[[nodiscard]] std::vector<std::size_t> LanguagesInOrder();

// The index of the row the extension selects: the first, in `order`, that lists it exactly.
[[nodiscard]] std::optional<std::size_t> LanguageForExtension(std::string_view extension);

// The row whose `make` builds a highlighter of the same type as this one; null for a type no row
// makes. Rows sharing a type (JavaScript and TypeScript) answer with the first, which must then
// agree on what the caller asks.
[[nodiscard]] const TSynLanguageEntry*
LanguageOfHighlighter(const TSynCustomHighlighter& highlighter);

} // namespace quillet
