// The line view that gives East Asian wide characters two screen cells.
#pragma once

#include "text/SynEditTextBase.h"

#include <cstdint>

namespace quillet {

// Whether a code point is drawn two cells wide.
[[nodiscard]] bool IsDoubleWidthCodePoint(std::uint32_t codePoint);

class SynEditStringDoubleWidthChars final : public TSynEditStringsLinked {
public:
    using TSynEditStringsLinked::TSynEditStringsLinked;

    void ComputeCharWidths(std::string_view text, int index,
                           TPhysicalCharWidth* widths) const override;
    void ComputeCharWidthsAfter(std::string_view text, int index, std::int64_t cellsBefore,
                                TPhysicalCharWidth* widths) const override;

private:
    void MarkWide(std::string_view text, TPhysicalCharWidth* widths) const;
};

} // namespace quillet
