// Fuzzes applying a clipboard fold description (bytes from another program) to Pascal text at
// any place: it must never crash, and the fold tree must stay consistent.
#include "editor/SynEditFoldedView.h"
#include "highlight/SynHighlighterPas.h"
#include "text/SynEditTextBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const char* const kText = "program p;\n"
                          "procedure A;\n"
                          "begin\n"
                          "  if a then begin\n"
                          "    x := 1;\n"
                          "  end;\n"
                          "  {$region r}\n"
                          "  y := 2;\n"
                          "  {$endregion}\n"
                          "end;\n"
                          "begin\n"
                          "end.\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    using namespace quillet;
    static TSynFreePascalSyn pas;
    TSynEditStringList lines;
    lines.SetText(kText);
    pas.AttachLines(lines);
    {
        TSynEditRowMap rows(lines);
        TSynEditFoldedView view(lines, rows);
        view.SetHighlighterSource([] { return static_cast<TSynCustomHighlighter*>(&pas); });
        rows.SetHider(&view);
        const int firstIndex = int(data[0] % 16) - 2;
        const int firstColumn = int(data[1] % 8) - 1;
        view.ApplyFoldDescription(
            firstIndex, firstColumn,
            std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
        const std::string fault = view.Tree().CheckConsistency();
        if (!fault.empty()) {
            std::fprintf(stderr, "fold tree: %s\n", fault.c_str());
            std::abort();
        }
        // What is folded can be described and the description read back.
        const std::string again = view.GetFoldDescription(0, 1, -1, -1);
        if (again.size() % 32 != 0) std::abort();
        rows.SetHider(nullptr);
    }
    pas.DetachLines(lines);
    return 0;
}
