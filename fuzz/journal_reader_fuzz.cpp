// Feeds arbitrary bytes to the journal reader: it never crashes, never replays past what it
// calls whole, and replaying its whole part alone gives the same text.
#include "fuzz/fuzz_check.h"
#include "text/SynEditJournal.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace quillet;
using quillet::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TSynJournalContents contents = ReadJournal(bytes);
    if (!contents.valid) {
        Check(contents.lines.empty() && contents.edits == 0, "an invalid journal replays nothing");
        return 0;
    }
    Check(contents.goodBytes <= size, "whole part within the input");
    Check(contents.complete == (contents.goodBytes == size), "complete exactly when all is whole");
    Check(contents.complete || !contents.problem.empty(), "a stopped replay says why");
    const TSynJournalContents whole = ReadJournal(bytes.substr(0, contents.goodBytes));
    Check(whole.complete && whole.lines == contents.lines && whole.edits == contents.edits,
          "the whole part alone replays the same");
    return 0;
}
