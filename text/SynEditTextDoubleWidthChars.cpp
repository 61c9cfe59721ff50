// Wide characters: the code-point ranges drawn in two cells, decided on the UTF-8 bytes.
#include "text/SynEditTextDoubleWidthChars.h"

#include <algorithm>
#include <array>

namespace quillet {

namespace {

struct TWideRange {
    std::uint32_t first;
    std::uint32_t last;
};

// Sorted and disjoint; the gaps between them (U+3000..U+3040, U+4DB6..U+4DFF, U+A4C7..U+ABFF
// among them) stay one cell wide.
constexpr std::array<TWideRange, 13> kWideRanges{{
    {0x1100, 0x115F},
    {0x2329, 0x232A},
    {0x2E80, 0x2FFF},
    {0x3041, 0x4DB5},
    {0x4E00, 0xA4C6},
    {0xAC00, 0xD7E3},
    {0xF900, 0xFAD9},
    {0xFE10, 0xFE19},
    {0xFE30, 0xFE6B},
    {0xFF01, 0xFF60},
    {0xFFE0, 0xFFE6},
    {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
}};

} // namespace

bool IsDoubleWidthCodePoint(std::uint32_t codePoint) {
    auto it = std::upper_bound(kWideRanges.begin(), kWideRanges.end(), codePoint,
                               [](std::uint32_t cp, const TWideRange& r) { return cp < r.first; });
    if (it == kWideRanges.begin()) return false;
    --it;
    return codePoint <= it->last;
}

void SynEditStringDoubleWidthChars::ComputeCharWidths(std::string_view text, int index,
                                                      TPhysicalCharWidth* widths) const {
    NextLines()->ComputeCharWidths(text, index, widths);
    MarkWide(text, widths);
}

void SynEditStringDoubleWidthChars::ComputeCharWidthsAfter(std::string_view text, int index,
                                                           std::int64_t cellsBefore,
                                                           TPhysicalCharWidth* widths) const {
    NextLines()->ComputeCharWidthsAfter(text, index, cellsBefore, widths);
    MarkWide(text, widths);
}

void SynEditStringDoubleWidthChars::MarkWide(std::string_view text,
                                             TPhysicalCharWidth* widths) const {
    if (!Utf8()) return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char lead = bytes[i];
        // Every wide range lies at U+1100 or above, so only three- and four-byte characters
        // qualify. The width entries from below say where the character ends: a lead byte
        // whose continuation bytes were missing or malformed was measured as one byte.
        if (widths[i] == 0 || lead < 0xE1) continue;
        std::size_t length = 1;
        while (i + length < n && widths[i + length] == 0 && length < 4)
            ++length;
        std::uint32_t codePoint;
        if ((lead & 0xF0) == 0xE0 && length == 3)
            codePoint = (std::uint32_t(lead & 0x0F) << 12) |
                        (std::uint32_t(bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F);
        else if ((lead & 0xF8) == 0xF0 && length == 4)
            codePoint = (std::uint32_t(lead & 0x07) << 18) |
                        (std::uint32_t(bytes[i + 1] & 0x3F) << 12) |
                        (std::uint32_t(bytes[i + 2] & 0x3F) << 6) | (bytes[i + 3] & 0x3F);
        else
            continue;
        if (IsDoubleWidthCodePoint(codePoint)) widths[i] = 2;
    }
}

} // namespace quillet
