// Fuzzes find and replace with what a user types into the find bar: pattern, replacement, options
// and the go-to-line field, over arbitrary text. Replace All must be undone by one undo to the
// same bytes; searching and counting must end.
#include "editor/SynEdit.h"
#include "editor/SynEditFindSession.h"
#include "platform/errors.h"
// The doubles live with the tests; the fuzz target compiles them in.
#include "tests/support/fake_host.cpp"
#include "tests/support/memory_clipboard.cpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string AllText(quillet::TCustomSynEdit& edit) {
    std::string out;
    for (int i = 0; i < edit.TextView().Count(); ++i)
        out += edit.TextView().Get(i) + "\n";
    return out;
}

// The next piece of the input up to a 0 byte (or its end).
std::string_view Piece(std::string_view& rest) {
    const std::size_t end = rest.find('\0');
    const std::string_view piece = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return piece;
}

} // namespace

// Input: option byte, two selection bytes, then pattern, replacement and text separated by 0 bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillet;
    if (size < 3) return 0;
    const std::uint8_t flags = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::string_view pattern = Piece(rest);
    const std::string_view replacement = Piece(rest);
    const std::string_view text = rest;

    test::TFakeHost host;
    TSynEdit edit(host);
    // Trailing blanks of edited lines stay, so undo can be compared byte for byte.
    edit.SetOptions(edit.Options() - TSynEditorOptions{eoTrimTrailingSpaces});
    edit.SetText(text);
    TSynEditFindSession find(edit);
    TSynFindOptions options;
    options.matchCase = flags & 1;
    options.wholeWords = flags & 2;
    options.regex = flags & 4;
    options.acrossLines = flags & 8;
    find.SetOptions(options);
    find.SetPattern(pattern);
    find.SetReplacement(replacement);

    if (const auto target = ParseLineColumn(pattern)) GoToLineColumn(edit, *target);
    const int lines = std::max(edit.TextView().Count(), 1);
    const TPoint a{1 + data[1] % 8, 1 + data[1] / 8 % lines},
        b{1 + data[2] % 8, 1 + data[2] / 8 % lines};
    edit.SetCaretAndSelection(b, a, b);

    for (int i = 0; i < 4; ++i)
        find.FindNext(flags & (16 << (i % 2)));
    find.StartCount();
    for (int steps = 0; !find.CountStep(3); ++steps)
        if (steps > 100000) std::abort(); // counting must end

    const std::string before = AllText(edit);
    const int replaced = find.ReplaceAll(flags & 64);
    if (replaced > 0 && AllText(edit) != before) {
        edit.Undo();
        if (AllText(edit) != before) std::abort();
    }
    return 0;
}
