// Auto-indent: the working copies, Backspace unindent, the indentation of new and changed lines,
// and the column Home and End use on blank lines.
#include "editor/SynBeautifier.h"

#include "editor/SynEditModel.h"
#include "editor/SynTypingRules.h"
#include "text/SynEditLogicalPhysical.h"

#include <algorithm>
#include <vector>

namespace quillet {

namespace {

// The reason of the undo group a Backspace unindent forms; it has no command name.
constexpr std::uint16_t kUnindentUndoReason = 512;

} // namespace

// The result counts bytes, so it serves directly as a length for substr and, plus one, as the
// 1-based byte column of the first byte after the indentation. "\t  x" gives 3, a line of blanks
// gives its whole size, and an empty text gives 0.
int LeadingBytes(std::string_view text) {
    int n = 0;
    while (n < int(text.size()) && static_cast<unsigned char>(text[std::size_t(n)]) >= 1 &&
           static_cast<unsigned char>(text[std::size_t(n)]) <= 32)
        ++n;
    return n;
}

// Sums the widths that ComputeCharWidths writes, one entry per byte of the text, so the buffer
// must hold at least text.size() entries. A text of 128 bytes still fits the array on the stack;
// one of 129 goes to the vector.
int TextCellWidth(const TSynEditStrings& lines, std::string_view text) {
    if (text.empty()) return 0;
    // Indentation is short: measured without allocating, as the upward searches do it per line.
    TPhysicalCharWidth small[128];
    // Declared outside the branch because widths may point into its storage until the sum is done.
    std::vector<TPhysicalCharWidth> large;
    TPhysicalCharWidth* widths = small;
    if (text.size() > std::size(small)) {
        large.resize(text.size());
        widths = large.data();
    }
    lines.ComputeCharWidths(text, -1, widths);
    int cells = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        cells += widths[i];
    return cells;
}

int LeadingWidth(const TSynEditStrings& lines, std::string_view text) {
    return TextCellWidth(lines, text.substr(0, std::size_t(LeadingBytes(text))));
}

// ---- the base: working copies

void TSynCustomBeautifier::Assign(const TSynCustomBeautifier& source) {
    indentEnabled_ = source.indentEnabled_;
    OnGetIndent = source.OnGetIndent;
    targetEditor_ = source.targetEditor_;
    targetModel_ = source.targetModel_;
    targetLines_ = source.targetLines_;
    typingRules_ = source.typingRules_;
}

// Assign runs before the editor and the lines are set, since it would otherwise overwrite them
// with those of the source. The target model and the typing rules come from the source object, so
// they have to be set there before a command is announced. NewInstance and Assign are virtual,
// which is how a derived class gets its own settings into the copy.
std::unique_ptr<TSynCustomBeautifier>
TSynCustomBeautifier::WorkingCopy(TCustomSynEdit& editor, TSynEditStrings& lines) const {
    std::unique_ptr<TSynCustomBeautifier> copy = NewInstance();
    copy->Assign(*this);
    copy->targetEditor_ = &editor;
    copy->targetLines_ = &lines;
    return copy;
}

void TSynCustomBeautifier::CommandStarting(TCustomSynEdit& editor, TSynEditStrings& lines,
                                           TSynEditCaret& caret, TSynEditorCommand& command,
                                           TSynEditorCommand /*initialCommand*/) {
    // The copy is a temporary that lives to the end of this statement. The caret and the command
    // go through by reference, so a command turned into ecNone reaches the caller although the
    // copy is gone.
    WorkingCopy(editor, lines)->InspectCommand(caret, command);
}

void TSynCustomBeautifier::CommandFinished(TCustomSynEdit& editor, TSynEditStrings& lines,
                                           TSynEditCaret& caret, TSynEditorCommand& command,
                                           TSynEditorCommand /*initialCommand*/, int firstLinePos,
                                           int lastLinePos) {
    WorkingCopy(editor, lines)->FinishCommand(caret, command, firstLinePos, lastLinePos);
}

// ---- TSynBeautifier

void TSynBeautifier::Assign(const TSynCustomBeautifier& source) {
    TSynCustomBeautifier::Assign(source);
    // A source of another class hands over the base settings alone. The measured tab width is left
    // out on purpose of the copy: it belongs to one operation and starts at 0 in a new instance.
    if (auto* other = dynamic_cast<const TSynBeautifier*>(&source)) {
        indentType_ = other->indentType_;
        smartIndent_ = other->smartIndent_;
    }
}

// The range check lets callers pass lineNo - 2 for the first line, or an index past the end, and
// get an empty text. An empty result therefore means either an empty line or no line there.
std::string_view TSynBeautifier::LineAt(int index) const {
    if (!targetLines_ || index < 0 || index >= targetLines_->Count()) return {};
    return targetLines_->LineBytes(index);
}

int TSynBeautifier::Width(std::string_view text) const {
    return TextCellWidth(*targetLines_, text);
}

int TSynBeautifier::LeadWidth(std::string_view text) const {
    // Blanks and tabs are counted here: the upward searches measure many lines per keystroke.
    const int n = LeadingBytes(text);
    // 0 stands for "not measured yet". The entry points reset it because the next lines may have
    // other tab stops, and the lower bound of 1 keeps the modulo below from dividing by zero.
    if (tabWidth_ < 1) tabWidth_ = std::max(Width("\t"), 1);
    // With tabs of 8, two blanks, a tab and a blank count 2, then 8 - 2 % 8 = 6 more to reach 8,
    // then 9.
    int cells = 0;
    for (int i = 0; i < n; ++i) {
        const char c = text[std::size_t(i)];
        if (c == ' ')
            ++cells;
        else if (c == '\t')
            cells += tabWidth_ - cells % tabWidth_;
        else
            return Width(text.substr(0, std::size_t(n))); // other control characters
    }
    return cells;
}

// Takes Backspace over when the caret stands exactly at the end of the line's indentation: with 8
// cells of it, in column 9. In other places, with a read-only text, or with a selection that is
// not persistent, the command goes on unchanged.
void TSynBeautifier::InspectCommand(TSynEditCaret& caret, TSynEditorCommand& command) {
    tabWidth_ = 0;
    if (command != ecDeleteLastChar || !indentEnabled_ || !targetEditor_ || !targetModel_ ||
        !targetLines_)
        return;
    TSynEditModel& editor = *targetModel_;
    if (caret.Column() <= 1 || editor.ReadOnly()) return;
    if (editor.SelAvail() && !editor.Options2().Contains(eoPersistentBlock)) return;
    const std::string line = caret.CaretLineText();
    const int width = LeadWidth(line);
    if (caret.Column() != width + 1) return;
    editor.TextBuffer().Undos().SetBlockReason(kUnindentUndoReason);
    BackspaceUnindent(caret, width);
    // Cancels the plain deletion, which would otherwise take one more character after the
    // unindent.
    command = ecNone;
}

// Looks upward for the nearest non-empty line indented less than this one. With 8 cells here and
// 8, 4 and 0 above, it stops at 4; when nothing narrower is found the line goes to column 1. A
// line of blanks is not empty and counts with its width.
void TSynBeautifier::BackspaceUnindent(TSynEditCaret& caret, int width) {
    const int lineNo = caret.Line();
    int newWidth = 0;
    for (int index = lineNo - 2; index >= 0; --index) {
        const std::string_view above = LineAt(index);
        if (above.empty()) continue;
        const int aboveWidth = LeadWidth(above);
        if (aboveWidth < width) {
            newWidth = aboveWidth;
            break;
        }
    }
    const TSynLogicalPhysicalConvertor& convertor = targetLines_->LogicalPhysicalConvertor();
    // Take one tab 8 cells wide and a new width of 4: cell 5 lies inside the tab, so byteX is 1,
    // the tab starts in cell 1 and fill is 4. The tab is deleted up to the caret and four blanks
    // take its place.
    const int byteX = convertor.CellToByte(lineNo - 1, newWidth + 1);
    // Cells between the start of that byte and the new column: a tab straddling the column.
    const int fill = newWidth + 1 - convertor.ByteToCell(lineNo - 1, byteX);
    const int caretByteX = caret.ByteColumn();
    if (caretByteX > byteX) targetLines_->DeleteText(byteX, lineNo, caretByteX - byteX);
    if (fill > 0) targetLines_->InsertText(byteX, lineNo, std::string(std::size_t(fill), ' '));
    caret.SetColumn(newWidth + 1);
}

int TSynBeautifier::FindIndentSource(int lineNo, int& sourceIndex) const {
    for (int index = lineNo - 2; index >= 0; --index) {
        const std::string_view line = LineAt(index);
        if (line.empty()) continue;
        sourceIndex = index;
        return LeadWidth(line);
    }
    // With nothing above, the 0-based index lineNo means the line below. It may lie past the end:
    // LineAt then gives an empty text and the width is 0.
    sourceIndex = lineNo;
    return LeadWidth(LineAt(lineNo));
}

// Grows chars with fill until it is wide enough, cuts bytes off the end while it is too wide, then
// pads. For width 10 with a tab of 8 as both chars and fill: 8 grows to 16, the cut drops one tab,
// and two blanks make 10.
std::string TSynBeautifier::FitIndentText(int width, std::string chars,
                                          std::string_view fill) const {
    int w = Width(chars);
    if (!fill.empty()) {
        while (w < width) {
            chars += fill;
            const int grown = Width(chars);
            if (grown <= w) break; // a fill without width would never get there
            w = grown;
        }
    }
    std::size_t bytes = chars.size();
    while (w > width && bytes > 0) {
        --bytes;
        w = Width(std::string_view(chars).substr(0, bytes));
    }
    chars.resize(bytes);
    chars.append(std::size_t(std::max(width - w, 0)), ' ');
    return chars;
}

std::string TSynBeautifier::BuildIndentText(int lineNo, int width, int referenceIndex) const {
    if (indentType_ != sbitCopySpaceTab) return std::string(std::size_t(std::max(width, 0)), ' ');
    auto leadingOf = [this](int index) {
        const std::string_view line = LineAt(index);
        return std::string(line.substr(0, std::size_t(LeadingBytes(line))));
    };
    std::string prefix = referenceIndex >= 0 && referenceIndex < targetLines_->Count()
                             ? leadingOf(referenceIndex)
                             : std::string();
    // Kept apart from prefix, which grows during the search: candidates are compared with the
    // reference line's own indentation, not with the last one accepted. Without a reference it is
    // empty and matches any line.
    const std::string base = prefix;
    int prefixWidth = LeadWidth(prefix);
    // From line lineNo itself upward: a wider indentation that still begins with the base.
    for (int index = lineNo - 1; index >= 0 && prefixWidth < width; --index) {
        if (LineAt(index).empty()) continue;
        std::string lead = leadingOf(index);
        const int leadWidth = Width(lead);
        if (leadWidth <= prefixWidth || lead.compare(0, base.size(), base) != 0) continue;
        prefix = std::move(lead);
        prefixWidth = leadWidth;
    }
    return FitIndentText(width, prefix, {});
}

// Runs in a fixed order: the OnGetIndent handler, which ends the work by returning true; the
// dedent of a typed brace; then the indentation of a line made by ecLineBreak or ecInsertLine. The
// split of a brace pair comes before the width is worked out, because it changes which text stands
// on the new line.
void TSynBeautifier::FinishCommand(TSynEditCaret& caret, TSynEditorCommand& command,
                                   int firstLinePos, int lastLinePos) {
    tabWidth_ = 0;
    if (lastLinePos < 1 || !targetLines_) return;
    if (OnGetIndent && targetEditor_) {
        const TSynBeautifierSetIndentProc setIndent =
            [this](int linePos, int indent, int relativeTo, std::string_view chars, int charsFrom) {
                SetIndentOfLine(linePos, indent, relativeTo, chars, charsFrom);
            };
        if (OnGetIndent(*this, *targetEditor_, caret.BytePoint(), caret.PreviousBytePoint(),
                        firstLinePos, lastLinePos, command, setIndent))
            return;
    }
    if (command == ecChar && smartIndent_ && indentEnabled_) DedentClosingBrace(caret);
    if ((command != ecLineBreak && command != ecInsertLine) || !indentEnabled_) return;
    // After a line break the caret is already on the new line; after ecInsertLine it is still on
    // the line above it.
    const int lineNo = command == ecLineBreak ? caret.Line() : caret.Line() + 1;
    // A break between an opener and its `}` (as auto-close leaves them): the `}` goes down to a
    // line of its own at the opener's indentation, and the caret stays on an indented line
    // between them.
    if (command == ecLineBreak && smartIndent_ && typingRules_ && typingRules_->braceBlocks &&
        LineOpensBlock(*typingRules_, LineAt(lineNo - 2)) && LineAt(lineNo - 1).starts_with('}')) {
        // With "{" above and "}" on line lineNo, breaking at column 1 leaves line lineNo empty and
        // moves the brace to lineNo + 1. The empty line then gets its indentation from the code
        // further down, with one extra unit.
        targetLines_->BreakLine(1, lineNo);
        caret.SetLine(lineNo); // the break at its column moved it down with the `}`
        const int closeWidth = LeadWidth(LineAt(lineNo - 2));
        if (closeWidth > 0)
            targetLines_->InsertText(1, lineNo + 1,
                                     BuildIndentText(lineNo + 1, closeWidth, lineNo - 2));
    }
    int width = 0;
    int source = -1;
    if (!LineAt(lineNo - 2).empty())
        width = FindIndentSource(lineNo, source);
    else if (!LineAt(lineNo - 1).empty())
        width = 0; // the break came in front of text, which keeps its own indentation
    else
        width = FindIndentSource(lineNo, source);
    // A break right before the closing `}` leaves it at the opener's indentation.
    const std::string_view below = LineAt(lineNo - 1);
    // Here below is the new line itself. After the split above it is empty, so this is false and
    // the block gets its extra unit.
    const bool closesAtOnce = typingRules_ && typingRules_->braceBlocks &&
                              below.substr(std::size_t(LeadingBytes(below))).starts_with('}');
    if (smartIndent_ && typingRules_ && !closesAtOnce &&
        LineOpensBlock(*typingRules_, LineAt(lineNo - 2)))
        width = LeadWidth(LineAt(lineNo - 2)) + SmartIndentUnit();
    if (width > 0) {
        std::string text = BuildIndentText(lineNo, width, source);
        // The text is dropped but width is kept, so after a line break the caret still goes to the
        // indented column.
        if (indentType_ == sbitPositionCaret && LineAt(lineNo - 1).empty()) text.clear();
        if (!text.empty()) targetLines_->InsertText(1, lineNo, text);
    }
    if (command == ecLineBreak) {
        // The column may lie beyond the end of the line, as it does when no indentation text was
        // inserted.
        TSynCaretForcePastEnd force(caret);
        caret.SetColumn(width + 1);
    }
}

// ---- smart indent

int TSynBeautifier::SmartIndentUnit() const {
    const int unit = targetModel_ ? targetModel_->BlockIndent() : 0;
    return unit > 0 ? unit : 2;
}

// Acts when the brace is the sole text of the line and the caret is right behind it: for four
// blanks and "}", lead is 4, the size 5 and the caret byte column 6.
void TSynBeautifier::DedentClosingBrace(TSynEditCaret& caret) {
    if (!typingRules_ || !typingRules_->braceBlocks) return;
    const int lineNo = caret.Line();
    const std::string_view line = LineAt(lineNo - 1);
    const int lead = LeadingBytes(line);
    if (int(line.size()) != lead + 1 || line.back() != '}' || caret.BytePoint().x != lead + 2)
        return;
    // The opener: the nearest line above with more `{` than `}` still open.
    int depth = 1;
    // Depth starts at 1 for the typed brace and carries over from line to line. Reading from right
    // to left, "} else {" gives its "{" first, which brings depth to 0, so that line is the
    // opener.
    int opener = -1;
    for (int index = lineNo - 2; index >= 0 && opener < 0; --index) {
        const std::string_view text = LineAt(index);
        for (std::size_t i = text.size(); i-- > 0;) {
            if (text[i] == '}') ++depth;
            if (text[i] == '{' && --depth == 0) {
                opener = index;
                break;
            }
        }
    }
    if (opener < 0) return;
    const int width = LeadWidth(LineAt(opener));
    if (width == LeadWidth(line)) return;
    // A relative line of 0 means none, so width is absolute; opener + 1 turns the index into a
    // 1-based line whose tabs and blanks are copied. The view in line may no longer be read after
    // this edit.
    SetIndentOfLine(lineNo, width, 0, {}, opener + 1);
    TSynCaretForcePastEnd force(caret);
    caret.SetColumn(width + 2);
}

void TSynBeautifier::SetIndentOfLine(int linePos, int indent, int relativeToLinePos,
                                     std::string_view indentChars, int indentCharsFromLinePos) {
    tabWidth_ = 0;
    if (!targetLines_) return;
    const int count = targetLines_->Count();
    if (linePos < 1 || linePos > count) return;
    if (relativeToLinePos >= 1 && relativeToLinePos <= count)
        indent += LeadWidth(LineAt(relativeToLinePos - 1));
    indent = std::max(indent, 0);
    std::string text;
    if (indent > 0) {
        if (indentCharsFromLinePos >= 1 && indentCharsFromLinePos <= count) {
            const std::string_view from = LineAt(indentCharsFromLinePos - 1);
            text = FitIndentText(
                indent, std::string(from.substr(0, std::size_t(LeadingBytes(from)))), indentChars);
        } else if (!indentChars.empty()) {
            text = FitIndentText(indent, {}, indentChars);
        } else {
            // The line itself is the reference: its own tab and blank mix is kept where it fits.
            text = BuildIndentText(linePos, indent, linePos - 1);
        }
    }
    // The new text is complete before the old indentation goes, since it may be built from this
    // very line.
    const int oldBytes = LeadingBytes(LineAt(linePos - 1));
    if (oldBytes > 0) targetLines_->DeleteText(1, linePos, oldBytes);
    if (text.empty()) return;
    if (indentType_ == sbitPositionCaret && LineAt(linePos - 1).empty()) return;
    targetLines_->InsertText(1, linePos, text);
}

int TSynBeautifier::ProposedIndent(TCustomSynEdit& /*editor*/, TSynEditStrings& lines,
                                   TSynEditCaret& caret, bool& overwrites,
                                   std::string& indentText) {
    targetLines_ = &lines;
    tabWidth_ = 0;
    int column = 1;
    int stoppedAt = -1;
    for (int index = caret.Line() - 2; index >= 0; --index) {
        const std::string_view line = LineAt(index);
        column = LeadWidth(line) + 1;
        stoppedAt = index;
        if (!line.empty()) break;
    }
    overwrites = false;
    if (indentType_ == sbitCopySpaceTab && stoppedAt >= 0) {
        const std::string_view line = LineAt(stoppedAt);
        indentText = FitIndentText(
            column - 1, std::string(line.substr(0, std::size_t(LeadingBytes(line)))), {});
    } else {
        indentText.assign(std::size_t(column - 1), ' ');
    }
    return column;
}

int TSynBeautifier::ProposedIndentColumn(TCustomSynEdit& editor, TSynEditStrings& lines,
                                         TSynEditCaret& caret) {
    bool overwrites = false;
    std::string indentText;
    return ProposedIndent(editor, lines, caret, overwrites, indentText);
}

} // namespace quillet
