// Toggle Comment: the current language's comment marks put on, or taken off, the caret line or
// the selected lines.
#include "editor/SynEditCommandSite.h"
#include "editor/SynEditCommands.h"
#include "editor/SynEditModel.h"
#include "highlight/SynHighlighterLanguages.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

namespace {

bool IsCommentBlank(char c) {
    return c == ' ' || c == '\t';
}

int IndentOf(std::string_view line) {
    int n = 0;
    while (n < int(line.size()) && IsCommentBlank(line[std::size_t(n)]))
        ++n;
    return n;
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Whether the text after the indentation starts with the mark. A mark that is a word ("REM")
// must end there, so that "REMOVE" is not taken for a comment.
bool StartsWithMark(std::string_view text, std::string_view mark) {
    if (text.substr(0, mark.size()) != mark) return false;
    if (!IsLetter(mark.back()) || text.size() == mark.size()) return true;
    return !IsLetter(text[mark.size()]) && !(text[mark.size()] >= '0' && text[mark.size()] <= '9');
}

// One edit of one line: `count` bytes at byte `x` removed, then `text` inserted there.
struct TLineEdit {
    int lineNo;
    int x;
    int count;
    std::string text;
    // A point right at `x` stays in front of the inserted text (the closing mark of a block
    // comment comes after the caret at the line end), instead of following the text it shifts.
    bool staysBefore = false;
};

// Where a byte point lands after the edits of its line; column 1 stays column 1 so that a
// selection of whole lines keeps covering whole lines.
TPoint Follow(TPoint point, const std::vector<TLineEdit>& edits) {
    if (point.x <= 1) return point;
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        if (it->lineNo != point.y) continue;
        // Edits of one line are listed left to right, so they are followed right to left.
        if (it->staysBefore && point.x == it->x) continue;
        if (point.x >= it->x + it->count)
            point.x += int(it->text.size()) - it->count;
        else if (point.x > it->x)
            point.x = it->x + int(it->text.size());
    }
    return point;
}

} // namespace

void TSynEditCommands::ToggleComment() {
    const TSynCustomHighlighter* highlighter = site_.CommandHighlighter();
    const TSynLanguageEntry* language = highlighter ? LanguageOfHighlighter(*highlighter) : nullptr;
    if (!language) return;
    const TSynCommentSyntax& syntax = language->comment;
    const bool byLine = !syntax.line.empty();
    if (!byLine && (syntax.blockOpen.empty() || syntax.blockClose.empty())) return;
    const std::string_view open = byLine ? syntax.line : syntax.blockOpen;
    const std::string_view close = byLine ? std::string_view() : syntax.blockClose;

    int firstLineNo = 0, lastLineNo = 0;
    if (!SelectedLineRange(firstLineNo, lastLineNo)) {
        if (Text().Count() == 0) return;
        firstLineNo = lastLineNo = std::min(model_.LogicalCaretXY().y, Text().Count());
    }

    // Commented: the text after the indentation starts with the opening mark and, for a block
    // comment, the line ends with the closing one after it.
    auto commented = [&](std::string_view line) {
        const std::string_view text = line.substr(std::size_t(IndentOf(line)));
        if (!StartsWithMark(text, open)) return false;
        return close.empty() ||
               (text.size() >= open.size() + close.size() && text.ends_with(close));
    };
    bool all = true;
    bool any = false;
    int indent = INT_MAX;
    for (int lineNo = firstLineNo; lineNo <= lastLineNo; ++lineNo) {
        const std::string_view line = Text().LineBytes(lineNo - 1);
        if (IndentOf(line) == int(line.size())) continue; // blank lines stay as they are
        any = true;
        all = all && commented(line);
        indent = std::min(indent, IndentOf(line));
    }
    if (!any) return;

    // Putting on writes the mark and one blank (and one blank and the closing mark); taking off
    // removes the mark and one blank after it where there is one, so twice restores the bytes.
    std::vector<TLineEdit> edits;
    for (int lineNo = firstLineNo; lineNo <= lastLineNo; ++lineNo) {
        const std::string_view line = Text().LineBytes(lineNo - 1);
        const int lineIndent = IndentOf(line);
        if (lineIndent == int(line.size())) continue;
        if (!all) {
            edits.push_back({lineNo, indent + 1, 0, std::string(open) + ' '});
            if (!close.empty())
                edits.push_back({lineNo, int(line.size()) + 1, 0, ' ' + std::string(close), true});
            continue;
        }
        const std::string_view text = line.substr(std::size_t(lineIndent));
        int openCount = int(open.size());
        int closeCount = int(close.size());
        const int room = int(text.size()) - openCount - closeCount;
        if (room > 0 && text[open.size()] == ' ') ++openCount;
        if (!close.empty() && room - (openCount - int(open.size())) > 0 &&
            text[text.size() - close.size() - 1] == ' ')
            ++closeCount;
        edits.push_back({lineNo, lineIndent + 1, openCount, {}});
        if (closeCount > 0)
            edits.push_back({lineNo, int(line.size()) + 1 - closeCount, closeCount, {}});
    }

    TSynEditSelection& selection = model_.BlockSelection();
    const bool hadSelection = selection.HasSelection();
    const TPoint anchor = Follow(selection.AnchorPoint(), edits);
    const TPoint end = Follow(selection.EndPoint(), edits);
    const TPoint caret = Follow(model_.LogicalCaretXY(), edits);
    const TSynSelectionMode mode = selection.ActiveMode();
    TSynPaintLockGuard lock(model_);
    // Right to left within a line, so that each edit's column still holds.
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        if (it->count > 0) Text().DeleteText(it->x, it->lineNo, it->count);
        if (!it->text.empty()) Text().InsertText(it->x, it->lineNo, it->text);
    }
    if (hadSelection)
        model_.SetCaretAndSelection(caret, anchor, end, mode);
    else
        model_.SetLogicalCaretXY(caret);
}

} // namespace quillet
