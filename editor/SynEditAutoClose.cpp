// Auto-close: a typed bracket or quote brings its partner, the partner typed right before itself
// steps over it, Backspace between an empty pair deletes both, and a pair typed over a selection
// wraps it. Strings and comments of the highlighter get no pairs.
#include "editor/SynEditCommandSite.h"
#include "editor/SynEditCommands.h"
#include "editor/SynEditModel.h"
#include "editor/SynTypingRules.h"
#include "highlight/SynEditHighlighter.h"
#include "highlight/SynHighlighterRoles.h"

#include <optional>

namespace quillet {

namespace {

bool IsWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool IsCloser(char c) {
    return c == ')' || c == ']' || c == '}';
}

// A pair opens only before the line end, a blank, or what usually follows an expression; before
// a word the partner would have to be deleted again.
bool PairFitsBefore(char next) {
    return next == 0 || next == ' ' || next == '\t' || IsCloser(next) || next == ';' || next == ',';
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// A string or comment token that the caret right after it still stands in.
bool TokenLeftOpen(std::string_view token, bool isString) {
    if (isString) return token.size() < 2 || token.back() != token.front();
    return !(EndsWith(token, "*/") || EndsWith(token, "*)") || EndsWith(token, "}") ||
             EndsWith(token, "-->"));
}

// Not every highlighter names its string or comment attribute as a default one; the role its
// name gives (the colour schemes' mapping) tells them apart then.
bool IsKindOf(const TSynCustomHighlighter& highlighter, const TSynHighlighterAttributes& attribute,
              int kind) {
    if (&attribute == highlighter.DefaultAttribute(kind)) return true;
    const TSynAttributeRole role = RoleOfAttribute(attribute.KeyName());
    return role == (kind == StdAttrString ? TSynAttributeRole::String : TSynAttributeRole::Comment);
}

} // namespace

bool TSynEditCommands::InStringOrComment(TPoint bytePoint) {
    TSynCustomHighlighter* highlighter = site_.CommandHighlighter();
    if (!highlighter || bytePoint.x < 2 || Text().Count() == 0) return false;
    site_.ScanHighlightToLine(bytePoint.y);
    const std::optional<TSynTokenAtPoint> before =
        highlighter->TokenAtPoint(Text(), bytePoint.x - 1, bytePoint.y);
    if (!before || !before->attribute) return false;
    const bool isString = IsKindOf(*highlighter, *before->attribute, StdAttrString);
    const bool isComment = IsKindOf(*highlighter, *before->attribute, StdAttrComment);
    if (!isString && !isComment) return false;
    if (bytePoint.x - before->byteX < int(before->token.size())) return true; // strictly inside
    return TokenLeftOpen(before->token, isString);
}

bool TSynEditCommands::AutoCloseChar(const std::string& aChar) {
    if (aChar.size() != 1 || !model_.InsertMode() || Text().Count() == 0) return false;
    const char typed = aChar.front();
    const TSynTypingRules& rules = TypingRulesFor(site_.CommandHighlighter());
    const char partner = ClosingPartner(rules, typed);
    TSynEditSelection& selection = model_.BlockSelection();
    if (selection.HasSelection()) {
        if (partner == 0 || selection.ActiveMode() != smNormal || selection.PersistentBlock())
            return false;
        const TPoint first = model_.BlockBegin();
        const TPoint last = model_.BlockEnd();
        const bool caretAtEnd = model_.LogicalCaretXY() == last;
        Text().InsertText(last.x, last.y, std::string(1, partner));
        Text().InsertText(first.x, first.y, aChar);
        const TPoint innerFirst{first.x + 1, first.y};
        const TPoint innerLast{last.x + (last.y == first.y ? 1 : 0), last.y};
        model_.SetCaretAndSelection(caretAtEnd ? innerLast : innerFirst, innerFirst, innerLast,
                                    smNormal);
        return true;
    }
    if (model_.Caret().ByteOffset() > 0) return false;
    const TPoint at = model_.LogicalCaretXY();
    const std::string_view line = Text().LineBytes(at.y - 1);
    const int length = int(line.size());
    if (at.x > length + 1) return false;
    const char next = at.x <= length ? line[std::size_t(at.x - 1)] : 0;
    const char previous = at.x >= 2 ? line[std::size_t(at.x - 2)] : 0;
    const bool isQuote = partner != 0 && partner == typed;
    if (next == typed &&
        (IsCloser(typed) || (isQuote && (!site_.CommandHighlighter() || InStringOrComment(at))))) {
        model_.SetLogicalCaretXY({at.x + 1, at.y});
        return true;
    }
    if (partner == 0 || !PairFitsBefore(next)) return false;
    if (isQuote && (IsWordByte(previous) || previous == typed)) return false;
    if (InStringOrComment(at)) return false;
    Text().InsertText(at.x, at.y, std::string{typed, partner});
    model_.SetLogicalCaretXY({at.x + 1, at.y});
    return true;
}

bool TSynEditCommands::AutoCloseBackspace() {
    if (model_.BlockSelection().HasSelection() || Text().Count() == 0 ||
        model_.Caret().ByteOffset() > 0)
        return false;
    const TPoint at = model_.LogicalCaretXY();
    const std::string_view line = Text().LineBytes(at.y - 1);
    if (at.x < 2 || at.x > int(line.size())) return false;
    const char open = line[std::size_t(at.x - 2)];
    const char close = line[std::size_t(at.x - 1)];
    const char partner = ClosingPartner(TypingRulesFor(site_.CommandHighlighter()), open);
    if (partner == 0 || partner != close) return false;
    Text().DeleteText(at.x - 1, at.y, 2);
    model_.SetLogicalCaretXY({at.x - 1, at.y});
    return true;
}

} // namespace quillet
