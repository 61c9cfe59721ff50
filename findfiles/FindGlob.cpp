// Glob patterns: compiled to a small automaton whose states are walked together.
#include "findfiles/FindGlob.h"

namespace quillet {

// Compiles a glob into a row of tokens and runs a text through them byte by byte, keeping the set
// of token positions that could come next. The constructor fills tokens_ and classes_, and a
// pattern without wildcards also gets a plain string to compare. Matches steps the set from one
// byte to the next, and AddState adds the positions reachable without using up a byte. The
// position after the last token means the pattern is complete.
TGlobPattern::TGlobPattern(std::string_view pattern) {
    const std::size_t n = pattern.size();
    std::size_t i = 0;
    auto add = [&](TKind kind, std::uint8_t byte = 0, std::uint16_t classIndex = 0) {
        tokens_.push_back({kind, byte, classIndex});
        if (kind != TKind::Byte) literal_ = false;
    };
    while (i < n) {
        const char c = pattern[i];
        if (c == '\\') {
            if (i + 1 >= n) {
                valid_ = false;
                tokens_.clear();
                return;
            }
            add(TKind::Byte, std::uint8_t(pattern[i + 1]));
            i += 2;
        } else if (c == '*') {
            std::size_t stars = 0;
            while (i + stars < n && pattern[i + stars] == '*')
                ++stars;
            const bool atNameStart = i == 0 || pattern[i - 1] == '/';
            const bool beforeSlash = i + stars < n && pattern[i + stars] == '/';
            const bool atEnd = i + stars == n;
            if (stars >= 2 && atNameStart && beforeSlash) {
                // These two tokens are added as a pair; AddState's step of two and the step back
                // by one in Matches rely on their being neighbours.
                add(TKind::FoldersIn);
                add(TKind::FoldersMid);
                i += stars + 1; // the slash belongs to the folders
            } else if (stars >= 2 && atNameStart && atEnd) {
                add(TKind::AnyPath);
                i += stars;
            } else {
                // Two or more stars that do not fill a whole name, as in "a**b", act as a single
                // one.
                add(TKind::Star);
                i += stars;
            }
        } else if (c == '?') {
            add(TKind::AnyByte);
            ++i;
        } else if (c == '[') {
            // A class: [abc], [a-z], [!...] or [^...]; "]" first is a member.
            std::size_t j = i + 1;
            bool negated = false;
            if (j < n && (pattern[j] == '!' || pattern[j] == '^')) {
                negated = true;
                ++j;
            }
            std::bitset<256> set;
            bool first = true, closed = false;
            while (j < n) {
                char lo = pattern[j];
                if (lo == ']' && !first) {
                    closed = true;
                    break;
                }
                first = false;
                if (lo == '\\' && j + 1 < n) lo = pattern[++j];
                ++j;
                std::uint8_t from = std::uint8_t(lo), to = from;
                if (j + 1 < n && pattern[j] == '-' && pattern[j + 1] != ']') {
                    char hi = pattern[j + 1];
                    j += 2;
                    if (hi == '\\' && j < n) hi = pattern[j++];
                    to = std::uint8_t(hi);
                }
                // The counter is wider than a byte because a range that ends at 255 would
                // otherwise wrap and never finish. A reversed range such as "z-a" adds nothing.
                for (unsigned b = from; b <= to; ++b)
                    set.set(b);
            }
            if (!closed) {
                // As git reads it: a class left open makes the pattern match nothing.
                valid_ = false;
                tokens_.clear();
                return;
            }
            if (negated) set.flip();
            // Must follow the flip, or "[!a]" would match a slash.
            set.reset(std::uint8_t('/'));
            classes_.push_back(set);
            add(TKind::Class, 0, std::uint16_t(classes_.size() - 1));
            i = j + 1;
        } else {
            add(TKind::Byte, std::uint8_t(c));
            ++i;
        }
    }
    if (literal_)
        for (const TToken& token : tokens_)
            literalText_ += char(token.byte);
}

void TGlobPattern::AddState(std::vector<std::uint8_t>& states, std::size_t index) const {
    while (index <= tokens_.size() && !states[index]) {
        states[index] = 1;
        if (index == tokens_.size()) return;
        const TKind kind = tokens_[index].kind;
        if (kind == TKind::Star || kind == TKind::AnyPath)
            ++index; // may match nothing
        else if (kind == TKind::FoldersIn)
            index += 2; // zero folders
        else
            return;
    }
}

bool TGlobPattern::Matches(std::string_view text) const {
    if (!valid_) return false;
    if (literal_) return text == literalText_;
    const std::size_t count = tokens_.size() + 1;
    // Two rows of states; thread-local, so concurrent searches share nothing.
    thread_local std::vector<std::uint8_t> current, next;
    // The rows outlive the call and may have served a pattern of another length, so they are sized
    // and zeroed here.
    current.assign(count, 0);
    AddState(current, 0);
    for (const char ch : text) {
        const auto c = std::uint8_t(ch);
        next.assign(count, 0);
        bool any = false;
        for (std::size_t s = 0; s + 1 < count; ++s) {
            if (!current[s]) continue;
            const TToken& token = tokens_[s];
            switch (token.kind) {
            case TKind::Byte:
                if (c == token.byte) AddState(next, s + 1), any = true;
                break;
            case TKind::AnyByte:
                if (c != '/') AddState(next, s + 1), any = true;
                break;
            case TKind::Class:
                if (classes_[token.classIndex][c]) AddState(next, s + 1), any = true;
                break;
            case TKind::Star:
                if (c != '/') AddState(next, s), any = true;
                break;
            case TKind::AnyPath:
                AddState(next, s), any = true;
                break;
            case TKind::FoldersIn:
                AddState(next, c == '/' ? s : s + 1), any = true;
                break;
            case TKind::FoldersMid:
                // The slash ends a folder name and returns to FoldersIn, which marks the token
                // after the pair again: in "a/x/b" the "b" becomes possible after "x/".
                AddState(next, c == '/' ? s - 1 : s), any = true;
                break;
            }
        }
        // With no position left, no later byte can bring the match back.
        if (!any) return false;
        current.swap(next);
    }
    return current[count - 1] != 0;
}

} // namespace quillet
