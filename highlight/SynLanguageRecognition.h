// Which language a file is, from its name and its first line: the extension table first, exactly
// as the extension box has it, then what the language rows add for files (see LanguageForFile).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quillet {

// The part of a path after its last "/" or "\" (the whole path without one).
[[nodiscard]] std::string_view FileNameOfPath(std::string_view path);

// The part of a path from the last "." after the last "/" or "\", dot included; else empty.
[[nodiscard]] std::string_view ExtensionOfPath(std::string_view path);

// The interpreter a "#!" line names, without its directory and past an "env" with its options
// and assignments ("#!/usr/bin/env -S perl -w" gives "perl"); empty for any other line.
[[nodiscard]] std::string_view InterpreterOfFirstLine(std::string_view firstLine);

// The index in AllLanguages() of the language of a file, decided in this order, the rows asked in
// their `order` at each step:
//   1. the extension in a row's `extensions`, byte for byte (what LanguageForExtension answers);
//   2. the file name in a row's `fileNames`, then the extension in a row's `fileExtensions`;
//   3. the extension ignoring ASCII case, in `extensions` then in `fileExtensions`;
//   4. the first line: the interpreter of a "#!" line, or a prologue the line starts with.
// Only the first line's opening bytes are read, so a file of one huge line costs no more.
[[nodiscard]] std::optional<std::size_t> LanguageForFile(std::string_view path,
                                                         std::string_view firstLine);

} // namespace quillet
