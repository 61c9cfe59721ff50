// The regular-expression engine on the 8-bit PCRE2 library, in UTF mode that tolerates invalid
// bytes.
#include "platform/regex.h"

// Turns an expression and an input text into match offsets and expanded templates. Exec compiles
// on demand, runs one match and leaves the offsets in the match data of compiled_; MatchPos,
// MatchLen and Substitute read them back, but only while matched_ is true. Changing the expression
// or a modifier therefore drops both the compiled code and the match, while new input drops just
// the match. The code unit width has to be defined before pcre2.h is included, because the header
// picks its function names by it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <algorithm>
#include <pcre2.h>
#include <vector>

namespace quillet {

namespace {

// Heap the interpreter may take for its backtracking frames in one match, in KiB.
constexpr unsigned kHeapLimitKiB = 256 * 1024;

// Takes the positive codes of compilation as well as the negative ones of matching; a code the
// library has no message for is shown as a number.
std::string ErrorText(int code) {
    std::vector<PCRE2_UCHAR> buffer(256);
    int n = pcre2_get_error_message(code, buffer.data(), buffer.size());
    if (n < 0) return Format("error %d", code);
    return std::string(reinterpret_cast<const char*>(buffer.data()), std::size_t(n));
}

} // namespace

// Sole owner of the three library objects, so copying is deleted to prevent a double free. The
// free functions accept null, which lets a half-filled object be destroyed when Compile throws.
struct TRegexEngine::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_data* matchData = nullptr;
    pcre2_match_context* matchContext = nullptr;

    Compiled() = default;
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
    ~Compiled() {
        pcre2_match_context_free(matchContext);
        pcre2_match_data_free(matchData);
        pcre2_code_free(code);
    }
};

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// Compiled type, which the header only declares.
TRegexEngine::TRegexEngine() = default;
TRegexEngine::~TRegexEngine() = default;

void TRegexEngine::Invalidate() {
    compiled_.reset();
    matched_ = false;
}

// Setting the same expression again keeps the compiled code and the last match.
void TRegexEngine::SetExpression(std::string_view expression) {
    if (compiled_ && expression == expression_) return;
    expression_ = std::string(expression);
    Invalidate();
}

void TRegexEngine::SetCaseInsensitive(bool value) {
    if (value == caseInsensitive_) return;
    caseInsensitive_ = value;
    Invalidate();
}

void TRegexEngine::SetMultiLine(bool value) {
    if (value == multiLine_) return;
    multiLine_ = value;
    Invalidate();
}

void TRegexEngine::SetInput(std::string_view input) {
    // The text is copied before the assignment, so the view may point into input_ itself.
    input_ = std::string(input);
    matched_ = false;
}

void TRegexEngine::Compile() {
    if (compiled_) return;
    uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (caseInsensitive_) options |= PCRE2_CASELESS;
    if (multiLine_) options |= PCRE2_MULTILINE;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    auto compiled = std::make_unique<Compiled>();
    // The length is passed explicitly, so the expression may contain zero bytes.
    compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression_.data()),
                                   expression_.size(), options, &errorCode, &errorOffset, nullptr);
    if (!compiled->code)
        throw ERegexError(Format("Invalid regular expression at offset %d: %s",
                                 int(errorOffset) + 1, ErrorText(errorCode).c_str()));
    // Sized from the pattern: one offset pair for the whole match plus one for each capture group.
    compiled->matchData = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
    compiled->matchContext = pcre2_match_context_create(nullptr);
    if (!compiled->matchData || !compiled->matchContext)
        throw ERegexError("Out of memory for a regular expression");
    // Stored only once everything is allocated, so a non-null compiled_ is always complete and a
    // failed compile is tried again on the next call.
    compiled_ = std::move(compiled);
}

bool TRegexEngine::Exec(int offset1) {
    // Cleared first, so that an exception or an early return leaves no stale match behind.
    // Compiling comes before the range check, so a bad expression raises even when the offset is
    // out of range.
    matched_ = false;
    Compile();
    // For "abc" the offsets 1 to 4 pass and 5 does not. The test for below 1 runs first, since a
    // negative value would turn huge in the unsigned conversion.
    if (offset1 < 1 || std::size_t(offset1) > input_.size() + 1) return false;
    // Set on each call, so changed limits take effect without recompiling.
    pcre2_set_match_limit(compiled_->matchContext, matchLimit_);
    pcre2_set_depth_limit(compiled_->matchContext, depthLimit_);
    pcre2_set_heap_limit(compiled_->matchContext, kHeapLimitKiB);
    int rc =
        pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(input_.data()), input_.size(),
                    PCRE2_SIZE(offset1 - 1), 0, compiled_->matchData, compiled_->matchContext);
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT)
        throw ERegexError("Regular expression too complex for this text: " + ErrorText(rc));
    if (rc < 0) throw ERegexError("Regular expression failed: " + ErrorText(rc));
    matched_ = true;
    return true;
}

// Group 0 is not counted; the result is 0 until the expression has been compiled.
int TRegexEngine::GroupCount() const {
    if (!compiled_) return 0;
    uint32_t count = 0;
    pcre2_pattern_info(compiled_->code, PCRE2_INFO_CAPTURECOUNT, &count);
    return int(count);
}

// With "(a)(b)?" on "xa", the pair for group 0 is 1 and 2, giving position 2 and length 1, while
// group 2 is unset and gives -1.
int TRegexEngine::MatchPos(int group) const {
    if (!matched_ || group < 0 || uint32_t(group) >= pcre2_get_ovector_count(compiled_->matchData))
        return -1;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(compiled_->matchData);
    if (ovector[2 * group] == PCRE2_UNSET) return -1;
    return int(ovector[2 * group]) + 1;
}

int TRegexEngine::MatchLen(int group) const {
    if (!matched_ || group < 0 || uint32_t(group) >= pcre2_get_ovector_count(compiled_->matchData))
        return -1;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(compiled_->matchData);
    if (ovector[2 * group] == PCRE2_UNSET) return -1;
    // A \K after a lookahead can put the end before the start; such a match is empty.
    return int(std::max(ovector[2 * group], ovector[2 * group + 1]) - ovector[2 * group]);
}

std::string TRegexEngine::Substitute(std::string_view replaceTemplate) const {
    if (!matched_) return std::string(replaceTemplate);
    // Reuses the offsets of the last Exec instead of matching again, and returns the expanded
    // template without the input around it.
    const uint32_t options = PCRE2_SUBSTITUTE_MATCHED | PCRE2_SUBSTITUTE_REPLACEMENT_ONLY |
                             PCRE2_SUBSTITUTE_EXTENDED | PCRE2_SUBSTITUTE_UNSET_EMPTY |
                             PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
    // A first guess: input "abc" with template "$0$0" gets 3 + 4 + 64 = 71 bytes. If that is too
    // small, the second attempt uses the exact size reported by the first.
    std::string out(input_.size() + replaceTemplate.size() + 64, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        PCRE2_SIZE outLength = out.size();
        int rc = pcre2_substitute(
            compiled_->code, reinterpret_cast<PCRE2_SPTR>(input_.data()), input_.size(), 0, options,
            compiled_->matchData, compiled_->matchContext,
            reinterpret_cast<PCRE2_SPTR>(replaceTemplate.data()), replaceTemplate.size(),
            reinterpret_cast<PCRE2_UCHAR*>(out.data()), &outLength);
        if (rc == PCRE2_ERROR_NOMEMORY) {
            // outLength now holds the size needed, terminating zero included.
            out.assign(outLength, '\0');
            continue;
        }
        // A template naming a group the expression does not have ends here; only existing groups
        // that took no part expand to nothing.
        if (rc < 0) throw ERegexError("Invalid replacement text: " + ErrorText(rc));
        // On success outLength excludes the terminating zero, so this trims the unused rest of the
        // buffer.
        out.resize(outLength);
        return out;
    }
    throw ERegexError("Invalid replacement text: " + ErrorText(PCRE2_ERROR_NOMEMORY));
}

} // namespace quillet
