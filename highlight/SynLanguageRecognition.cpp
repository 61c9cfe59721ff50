// Recognising a file's language from its name and first line, over the rows of the language table.
#include "highlight/SynLanguageRecognition.h"

#include "highlight/SynHighlighterLanguages.h"

#include <algorithm>
#include <span>
#include <vector>

namespace quillet {
namespace {

// The kernel reads no more of a "#!" line than this, and no prologue is longer.
constexpr std::size_t kFirstLineBytes = 256;

// Changes just the bytes A to Z and ignores the locale, so the bytes of a UTF-8 name pass through
// as they are.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes must be compared first: this form of std::equal reads as many characters of b as a
    // has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

// A word of the "#!" line: up to the next blank.
std::string_view NextWord(std::string_view& rest) {
    // Leading blanks are skipped here, so "#! /bin/sh" reads like "#!/bin/sh", and an empty word
    // means that the line is used up.
    while (!rest.empty() && Blank(rest.front()))
        rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && !Blank(rest[end]))
        ++end;
    const std::string_view word = rest.substr(0, end);
    // The blank that ended the word stays in rest; the next call skips it.
    rest.remove_prefix(end);
    return word;
}

std::string_view WithoutDirectory(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "python" names "python", "python3" and "python3.11"; "sh" does not name "bash" or "shx".
bool InterpreterMatches(std::string_view interpreter, std::string_view pattern) {
    if (!interpreter.starts_with(pattern)) return false;
    // What follows the pattern has to look like a version: "python3.11" leaves "3.11", which
    // starts with a digit and holds digits and dots alone, while "bashful" against "bash" leaves
    // "ful" and fails.
    const std::string_view version = interpreter.substr(pattern.size());
    return version.empty() || (version.front() >= '0' && version.front() <= '9' &&
                               std::all_of(version.begin(), version.end(), [](char c) {
                                   return (c >= '0' && c <= '9') || c == '.';
                               }));
}

// The line starts with the prologue, ignoring case, and the prologue's word ends there ("<html>"
// and "<html lang=en>", not "<htmlx").
bool PrologueMatches(std::string_view line, std::string_view prologue) {
    // The length test keeps the prologue from matching a line that is cut short, and makes
    // line[prologue.size()] below valid once equal lengths are dealt with.
    if (line.size() < prologue.size() ||
        !EqualIgnoringCase(line.substr(0, prologue.size()), prologue))
        return false;
    if (line.size() == prologue.size()) return true;
    const char next = line[prologue.size()];
    // These characters would continue a markup name, so the prologue would be just the beginning
    // of a longer one: for "<html", a following ">" or blank passes, "x" or "-" does not.
    return !((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') ||
             (next >= '0' && next <= '9') || next == '-' || next == '_' || next == ':');
}

bool Lists(std::span<const std::string_view> listed, std::string_view value) {
    return std::find(listed.begin(), listed.end(), value) != listed.end();
}

bool ListsIgnoringCase(std::span<const std::string_view> listed, std::string_view value) {
    return std::any_of(listed.begin(), listed.end(),
                       [value](std::string_view item) { return EqualIgnoringCase(item, value); });
}

const std::vector<std::size_t>& RowsInOrder() {
    // The order is worked out on the first call and kept for the life of the process.
    static const std::vector<std::size_t> inOrder = LanguagesInOrder();
    return inOrder;
}

template <typename Predicate> std::optional<std::size_t> FirstRow(Predicate holds) {
    const std::span<const TSynLanguageEntry> languages = AllLanguages();
    // The first row that holds wins, so the table's order settles ties. The result is the row's
    // index in AllLanguages(), not its place in that order.
    for (const std::size_t index : RowsInOrder())
        if (holds(languages[index])) return index;
    return std::nullopt;
}

} // namespace

std::string_view FileNameOfPath(std::string_view path) {
    // Both separators count on every platform, so "C:\src\a.pas" gives "a.pas"; a path ending in a
    // separator gives an empty name.
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string_view ExtensionOfPath(std::string_view path) {
    // The dot is looked for in the file name alone, so "conf.d/Makefile" has no extension. A name
    // such as ".profile" is an extension as a whole.
    const std::string_view name = FileNameOfPath(path);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string_view InterpreterOfFirstLine(std::string_view firstLine) {
    std::string_view rest = firstLine.substr(0, std::min(firstLine.size(), kFirstLineBytes));
    // The marker must be the very first two bytes; a blank or a byte-order mark before it makes
    // this an ordinary line.
    if (!rest.starts_with("#!")) return {};
    rest.remove_prefix(2);
    // A line read without its break may still end in the CR of a CR LF file.
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n'))
        rest.remove_suffix(1);
    std::string_view interpreter = WithoutDirectory(NextWord(rest));
    // Any program other than env is itself the interpreter, and its arguments are not looked at.
    if (interpreter != "env") return interpreter;
    // env's own options and NAME=value assignments come before the program it runs.
    for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
        // These options take their argument as a separate word. Without this step "env -u LANG
        // python3" would give "LANG" instead of "python3".
        if (word == "-u" || word == "--unset" || word == "-C" || word == "--chdir") {
            NextWord(rest); // the option's argument
            continue;
        }
        // Handles the program joined to the option, as in "-Sperl". A bare "-S" falls to the next
        // test and is skipped, and the word after it is then taken as the program.
        if (word.starts_with("-S") && word.size() > 2) return WithoutDirectory(word.substr(2));
        if (word.starts_with("-") || word.find('=') != std::string_view::npos) continue;
        return WithoutDirectory(word);
    }
    return {};
}

std::optional<std::size_t> LanguageForFile(std::string_view path, std::string_view firstLine) {
    const std::string_view extension = ExtensionOfPath(path);
    const std::string_view name = FileNameOfPath(path);
    // The exact extension table comes before the file's name and contents, so a first line cannot
    // overrule an extension listed there.
    if (const std::optional<std::size_t> byTable = LanguageForExtension(extension)) return byTable;
    if (!name.empty())
        if (auto row =
                FirstRow([name](const TSynLanguageEntry& e) { return Lists(e.FileNames(), name); }))
            return row;
    // Without an extension these three lookups are left out, and the first line decides.
    if (!extension.empty()) {
        // Exact matches are tried before the ones that ignore case, so a row that lists ".C"
        // itself is preferred to a row that lists ".c".
        if (auto row = FirstRow([extension](const TSynLanguageEntry& e) {
                return Lists(e.FileExtensions(), extension);
            }))
            return row;
        if (auto row = FirstRow([extension](const TSynLanguageEntry& e) {
                return ListsIgnoringCase(e.Extensions(), extension);
            }))
            return row;
        if (auto row = FirstRow([extension](const TSynLanguageEntry& e) {
                return ListsIgnoringCase(e.FileExtensions(), extension);
            }))
            return row;
    }
    std::string_view line = firstLine.substr(0, std::min(firstLine.size(), kFirstLineBytes));
    if (line.starts_with("#!")) {
        const std::string_view interpreter = InterpreterOfFirstLine(line);
        // A "#!" line settles the matter by itself: with no interpreter, or one that no row lists,
        // the answer is empty and no prologue is tried.
        if (interpreter.empty()) return std::nullopt;
        return FirstRow([interpreter](const TSynLanguageEntry& e) {
            const std::span<const std::string_view> patterns = e.FirstLinePatterns();
            return std::any_of(patterns.begin(), patterns.end(), [interpreter](std::string_view p) {
                // FirstLinePatterns() holds both kinds of pattern in one list; a leading "<" marks
                // a prologue, and the others are interpreter names.
                return !p.starts_with('<') && InterpreterMatches(interpreter, p);
            });
        });
    }
    // A byte-order mark or blanks before the prologue do not hide it.
    if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    while (!line.empty() && Blank(line.front()))
        line.remove_prefix(1);
    // Every prologue pattern starts with "<", so any other line can be turned down without asking
    // the rows.
    if (!line.starts_with('<')) return std::nullopt;
    return FirstRow([line](const TSynLanguageEntry& e) {
        const std::span<const std::string_view> patterns = e.FirstLinePatterns();
        return std::any_of(patterns.begin(), patterns.end(), [line](std::string_view p) {
            return p.starts_with('<') && PrologueMatches(line, p);
        });
    });
}

} // namespace quillet
