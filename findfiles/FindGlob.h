// Glob patterns as .gitignore files and file filters write them: *, ?, [...], ** and escapes.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// A compiled glob. `*` and `?` and classes never match "/"; `**` between slashes (or at either
// end) matches any run of folders. Matching walks every state at once, so no pattern takes more
// than pattern length × text length steps.
class TGlobPattern {
public:
    TGlobPattern() = default;
    // A pattern that ends in a lone backslash, or leaves a class open, is invalid and matches
    // nothing.
    explicit TGlobPattern(std::string_view pattern);

    [[nodiscard]] bool Matches(std::string_view text) const;
    [[nodiscard]] bool Valid() const { return valid_; }

private:
    enum class TKind : std::uint8_t {
        Byte,       // one given byte
        AnyByte,    // ?
        Class,      // [...]
        Star,       // * within one name
        AnyPath,    // ** at the end: anything, slashes included
        FoldersIn,  // **/ : zero or more "name/"; the state at a name's start
        FoldersMid, // ... and inside a name
    };
    struct TToken {
        TKind kind;
        std::uint8_t byte = 0;
        std::uint16_t classIndex = 0;
    };
    void AddState(std::vector<std::uint8_t>& states, std::size_t index) const;

    std::vector<TToken> tokens_;
    std::vector<std::bitset<256>> classes_;
    std::string literalText_;
    bool literal_ = true; // only Byte tokens: compared directly
    bool valid_ = true;
};

} // namespace quillet
