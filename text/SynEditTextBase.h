// The abstract line list through which every part reads and edits text (being written now).
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// The plain list-of-lines base: lines are byte strings (UTF-8, no line breaks), indices 0-based.
class TSynEditStringsBase {
public:
    virtual ~TSynEditStringsBase() = default;
    [[nodiscard]] virtual int Count() const = 0;
    // The line's text; an index outside 0..Count-1 yields an empty text.
    [[nodiscard]] virtual std::string Get(int index) const = 0;
};

} // namespace quillet
