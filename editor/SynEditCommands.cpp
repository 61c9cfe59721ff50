// Command execution: the run of one command, the word breaker, movement, typing, deletions, tabs,
// block indentation, the control's undo and redo, and the matching-bracket search.
#include "editor/SynEditCommands.h"

#include "editor/SynEditCaretSet.h"
#include "editor/SynEditCommandSite.h"
#include "editor/SynEditLineOperations.h"
#include "editor/SynEditModel.h"
#include "highlight/SynEditHighlighter.h"
#include "platform/scope_guard.h"
#include "platform/utf8.h"
#include "text/SynEditLogicalPhysical.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace quillet {

namespace {

// Carries out editor commands on the caret, the selection and the text. RunCommand opens the undo
// block, lets events, auto-indent and hooks change the command, and hands it to the site, whose
// dispatch is to lead back to ApplyCommand. That sorts it by code range into moves, site commands,
// line operations and edits, or runs it at several carets by calling itself for one after another.
// Text positions are 1-based bytes while caret columns are cells, so tabs need the convertor
// between them. changedFirst_ and changedLast_, fed by the text's edit notices, tell auto-indent
// which lines were touched.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Byte length of the UTF-8 character starting at 1-based byte x (1 for a stray byte).
int CharLengthAt(std::string_view line, int x) {
    return Utf8CutCharLength(line, std::size_t(x - 1));
}

// 1-based start of the character that ends right before byte x.
int CharStartBefore(std::string_view line, int x) {
    // Steps back over UTF-8 continuation bytes. With the bytes 61 C3 A9 and x = 4 it goes from 3
    // to 2, where the two-byte character starts. The test for start > 1 ends the walk at the line
    // start even when there are nothing but continuation bytes.
    int start = x - 1;
    while (start > 1 &&
           IsUtf8Continuation(static_cast<unsigned char>(line[std::size_t(start - 1)])))
        --start;
    return start;
}

// Counts bytes, not cells: a tab is one here, however wide it is shown. Callers convert when they
// need a column.
int LeadingBlanks(std::string_view line) {
    int n = 0;
    while (n < int(line.size()) && IsBlank(line[std::size_t(n)]))
        ++n;
    return n;
}

// Caret moves keep the selection while the guard lives.
[[nodiscard]] auto KeepSelection(TSynEditSelection& selection) {
    // The caller has to keep the returned guard in a variable; as a temporary it would lower the
    // lock again at once.
    selection.RaisePersistenceLock();
    return TScopeGuard([&selection] { selection.LowerPersistenceLock(); });
}
// Edits record nothing into the list while the guard lives.
[[nodiscard]] auto LockRecording(TSynEditUndoList& list) {
    list.Lock();
    return TScopeGuard([&list] { list.Unlock(); });
}

} // namespace

// ---- word breaker

void TSynWordBreaker::Reset() {
    identChars_.reset();
    for (int c = '0'; c <= '9'; ++c)
        identChars_.set(std::size_t(c));
    for (int c = 'A'; c <= 'Z'; ++c)
        identChars_.set(std::size_t(c));
    for (int c = 'a'; c <= 'z'; ++c)
        identChars_.set(std::size_t(c));
    identChars_.set('_');
    whiteChars_.reset();
    whiteChars_.set('\t');
    whiteChars_.set(' ');
    wordBreakChars_.reset();
    // Characters missing from this list, such as # and $, become word characters, because
    // UpdateWordChars takes whatever is neither blank nor a break. identChars_ has no part in
    // that.
    for (char c : std::string_view("!\"'()*+,-./:;<=>?[\\]^{|}@"))
        wordBreakChars_.set(static_cast<unsigned char>(c));
    UpdateWordChars();
}

void TSynWordBreaker::SetWhiteChars(const TCharSet& chars) {
    whiteChars_ = chars;
    UpdateWordChars();
}

void TSynWordBreaker::SetWordBreakChars(const TCharSet& chars) {
    wordBreakChars_ = chars;
    UpdateWordChars();
}

void TSynWordBreaker::UpdateWordChars() {
    // As a complement this also covers the bytes from 0x80 up, as long as neither set names them,
    // so a multi-byte UTF-8 character stays inside one word. The zero byte is taken out
    // afterwards.
    wordChars_ = ~(whiteChars_ | wordBreakChars_);
    wordChars_.reset(0);
}

// A position right behind a word counts as inside it: in "ab c" both 2 and 3 are in the word "ab".
// That is why x may be one past the last byte.
bool TSynWordBreaker::IsInWord(std::string_view s, int x) const {
    const int len = int(s.size());
    if (x < 1 || x > len + 1) return false;
    return (x <= len && IsWordChar(s, x)) || (x >= 2 && IsWordChar(s, x - 1));
}

bool TSynWordBreaker::IsAtWordStart(std::string_view s, int x) const {
    const int len = int(s.size());
    if (x < 1 || x > len) return false;
    return IsWordChar(s, x) && (x == 1 || !IsWordChar(s, x - 1));
}

// The search starts at x + 1, or at x with countCurrent. If the character before that start
// belongs to a word, the rest of that word is skipped first: in "ab cd" from 1 the result is 4.
// The result is -1 when no further word starts or x lies outside the line.
int TSynWordBreaker::NextWordStart(std::string_view s, int x, bool countCurrent) const {
    const int len = int(s.size());
    if (x < 1 || x > len + 1) return -1;
    int p = countCurrent ? x : x + 1;
    if (p >= 2 && p - 1 <= len && IsWordChar(s, p - 1))
        while (p <= len && IsWordChar(s, p))
            ++p;
    while (p <= len && !IsWordChar(s, p))
        ++p;
    return p <= len ? p : -1;
}

// The end of the run of like characters that x stands in: "ab, c" from 1 gives 3, and from 3 gives
// 4. A character in both the break and the blank set counts as a break, since that set is asked
// first. A run reaching the line end gives the length plus 1.
int TSynWordBreaker::NextBoundary(std::string_view s, int x) const {
    const int len = int(s.size());
    if (x < 1 || x > len) return -1;
    auto classOf = [&](int at) {
        const auto c = static_cast<unsigned char>(s[std::size_t(at - 1)]);
        return wordChars_[c] ? 0 : wordBreakChars_[c] ? 1 : whiteChars_[c] ? 2 : 3;
    };
    const int cls = classOf(x);
    int p = x;
    while (p <= len && classOf(p) == cls)
        ++p;
    return p;
}

// The result is the position behind the word's last byte. From inside a word it is that word's
// end, from a gap the end of the next word: in "ab cd" 1 gives 3, and 3 gives 6.
int TSynWordBreaker::NextWordEnd(std::string_view s, int x, bool countCurrent) const {
    const int len = int(s.size());
    if (x < 1 || x > len + 1) return -1;
    int p = countCurrent ? x : x + 1;
    if (p >= 2 && p - 1 <= len && IsWordChar(s, p - 1)) {
        while (p <= len && IsWordChar(s, p))
            ++p;
    } else {
        while (p <= len && !IsWordChar(s, p))
            ++p;
        while (p <= len && IsWordChar(s, p))
            ++p;
    }
    // Starting from len + 1 without countCurrent puts p at len + 2, which is brought back here.
    return std::min(p, len + 1);
}

// Goes left over non-word characters and then over the word. In "ab cd" from 4 the result is 1,
// but with countCurrent it is 4, as the "c" at 4 is then looked at first. -1 means that no word
// lies to the left.
int TSynWordBreaker::PrevWordStart(std::string_view s, int x, bool countCurrent) const {
    const int len = int(s.size());
    if (x < 1 || x > len + 1) return -1;
    // The character left of x is the first looked at (the one at x too with countCurrent).
    int p = std::min(countCurrent ? x : x - 1, len);
    while (p >= 1 && !IsWordChar(s, p))
        --p;
    if (p < 1) return -1;
    while (p >= 1 && IsWordChar(s, p))
        --p;
    return p + 1;
}

// ---- undo items

std::string TSynEditUndoIndent::DebugText() const {
    return "Indent " + std::to_string(firstLineNo_) + ".." + std::to_string(lastLineNo_) + " by " +
           std::to_string(width_);
}

std::string TSynEditUndoUnIndent::DebugText() const {
    return "UnIndent " + std::to_string(firstLineNo_) + ".." + std::to_string(lastLineNo_);
}

// ---- processor

TSynEditCommands::TSynEditCommands(TSynEditModel& model, TSynEditCommandSite& site)
    : model_(model), site_(site) {
    model_.TextBuffer().Subscribe(TSynNotifyKind::TextEdited, this,
                                  TLineEditHandler([this](TSynEditStrings*, int lineNo, int, int,
                                                          int lineBreaks, const std::string&) {
                                      const int last = lineNo + std::max(lineBreaks, 0);
                                      if (changedFirst_ < 0 || lineNo < changedFirst_)
                                          changedFirst_ = lineNo;
                                      if (last > changedLast_) changedLast_ = last;
                                  }));
}

TSynEditCommands::~TSynEditCommands() {
    // The handler holds `this`, so it has to go before the object does.
    model_.TextBuffer().Unsubscribe(TSynNotifyKind::TextEdited, this);
}

TSynEditStrings& TSynEditCommands::Text() const {
    return model_.TextView();
}

// Returns a copy, which stays valid while the caller edits the text; a view from LineBytes gives
// no such promise. A line number outside the text reads as an empty line.
std::string TSynEditCommands::LineText(int lineNo) const {
    if (lineNo < 1 || lineNo > Text().Count()) return {};
    return std::string(Text().LineBytes(lineNo - 1));
}

int TSynEditCommands::LineLength(int lineNo) const {
    if (lineNo < 1 || lineNo > Text().Count()) return 0;
    return int(Text().LineBytes(lineNo - 1).size());
}

int TSynEditCommands::VisibleLineOffset(int lineNo, int delta) const {
    const TSynEditRowMap& rows = site_.Rows();
    // The step is taken in view positions and turned back into a text line, so that lines without
    // a view position of their own are stepped over.
    return rows.LineOfViewPos(rows.ViewPosOfLine(lineNo) + delta);
}

void TSynEditCommands::EnsureOneLine() {
    // An empty text has no line that a byte position could refer to, so inserting code calls this
    // first.
    if (Text().Count() == 0) Text().Add({});
}

// ---- running a command

void TSynEditCommands::RegisterCommandHook(const void* key, THookedCommandEvent event,
                                           void* handlerData) {
    hooks_.Add(key, {std::move(event), handlerData});
}

void TSynEditCommands::UnregisterCommandHook(const void* key) {
    hooks_.RemoveOldest(key);
}

void TSynEditCommands::NotifyCommandHooks(bool afterProcessing, TSynEditorCommand& command,
                                          std::string& aChar, void* data) {
    // One flag goes through the hooks from the newest on, so a later hook sees what an earlier one
    // set. When it is set before processing, the command becomes ecNone, which also cancels the
    // hooks after processing and the Processed event. After processing it has no effect.
    bool handled = false;
    hooks_.NewestFirst([&](const THookedCommandHandlerEntry& hook) {
        site_.CallCommandHook(hook, afterProcessing, handled, command, aChar, data);
        return false;
    });
    if (handled && !afterProcessing) command = ecNone;
}

void TSynEditCommands::RunCommand(TSynEditorCommand command, std::string_view aCharIn, void* data) {
    std::string aChar(aCharIn);
    if (IsBuiltInCommand(command)) {
        site_.CommandEvent(TSynCommandEventKind::Process, command, aChar, data);
    } else {
        site_.CommandEvent(TSynCommandEventKind::ProcessUser, command, aChar, data);
    }
    // The event handlers get the command by reference and can cancel it by setting ecNone. Leaving
    // here means that no undo block is opened for it.
    if (command == ecNone) return;

    // Undo and redo form their groups themselves: the redone group goes back to the undo list
    // as it was, so no block of this command may hold it.
    const bool ownBlock = command != ecUndo && command != ecRedo;
    TSynEditUndoList& undos = model_.TextBuffer().Undos();
    if (ownBlock) undos.OpenBlock();
    TScopeGuard closeBlock{[&undos] { undos.CloseBlock(); }};
    if (!ownBlock) closeBlock.Dismiss();
    {
        // The inner scope ends the paint lock before closeBlock runs, so whatever the end of the
        // lock still records falls into this command's undo block.
        TSynPaintLockGuard lock(model_);
        changedFirst_ = changedLast_ = -1;
        // A command at several carets meets the beautifier at each of them (ApplyCommand).
        if (site_.BeautifierActive() && !model_.Carets().TakesCommand(command, aChar))
            site_.BeforeCommand(command, aChar);
        if (command != ecNone) NotifyCommandHooks(false, command, aChar, data);
        if (command != ecNone && IsBuiltInCommand(command))
            site_.DispatchCommand(*this, command, aChar, data);
        if (command != ecNone) {
            NotifyCommandHooks(true, command, aChar, data);
            site_.CommandEvent(TSynCommandEventKind::Processed, command, aChar, data);
        }
        if (site_.BeautifierActive()) {
            // Edit notices may still be held back. They have to arrive before the changed range is
            // read, or auto-indent would miss lines. This part runs even when a hook turned the
            // command into ecNone.
            model_.TextBuffer().FlushPendingNotify();
            site_.AfterCommand(command, changedFirst_, changedLast_);
        }
    }
}

void TSynEditCommands::ApplyCommand(TSynEditorCommand command, const std::string& aChar,
                                    void* data) {
    TSynPaintLockGuard lock(model_);
    TSynEditSelection& selection = model_.BlockSelection();
    model_.TextBuffer().Undos().SetBlockReason(command);
    // The selecting commands lie in two ranges: those above ecColumnSelection select a column
    // block, those between ecSelection and ecColumnSelection use the default mode. Plain moves and
    // edits leave the active mode alone.
    if (command > ecColumnSelection && command <= ecSelectAll)
        selection.SetActiveMode(smColumn);
    else if (command > ecSelection && command <= ecColumnSelection)
        selection.SetActiveMode(selection.DefaultMode());
    const bool selecting = command >= ecSelection && command <= ecSelectAll;
    selection.ForgetCaretPoint();
    selection.SetExtendsWithCaret(selecting);
    if (selecting) site_.OfferSelection();
    model_.Caret().SetNotifyOnTouch(true);

    // Tested after the selection was set up, so moving and selecting still work in a read-only
    // editor, and before the carets get the command, so none of them can change the text.
    if (model_.ReadOnly() && CommandChangesText(command)) return;

    // With several carets (or a column block typed into) the command runs at each of them.
    if (TSynEditCaretSet& carets = model_.Carets(); carets.TakesCommand(command, aChar)) {
        // Each caret's lines are scanned as it goes: the scan at the end of the lock would run
        // over every line between the first caret and the last.
        // Auto-indent works at each caret as it does at one.
        carets.RunAtEach(command, [&] {
            // Copies, because BeforeCommand may change both. What it does at one caret must not
            // carry over to the next.
            TSynEditorCommand each = command;
            std::string eachChar = aChar;
            const bool beautify = site_.BeautifierActive();
            changedFirst_ = changedLast_ = -1;
            if (beautify) site_.BeforeCommand(each, eachChar);
            if (each != ecNone) ApplyCommand(each, eachChar, data);
            if (beautify) {
                model_.TextBuffer().FlushPendingNotify();
                site_.AfterCommand(each, changedFirst_, changedLast_);
            }
            if (site_.CommandHighlighter()) site_.ScanHighlight();
        });
        changedFirst_ = changedLast_ = -1; // nothing left for the command's own auto-indent
        return;
    }

    if (command == ecSelectAll) {
        model_.Carets().Clear();
        model_.SelectAll();
    } else if (command >= 1 && command < ecSelection) {
        ApplyMove(command, command, data);
    } else if (command > ecSelection && command <= ecColumnSelection) {
        // Taking off the base of the range leaves the plain move: ecSelection + ecLeft becomes
        // ecLeft. The full command goes along, so ApplyMove can still tell that the selection is
        // being extended.
        ApplyMove(TSynEditorCommand(command - ecSelection), command, data);
    } else if (command > ecColumnSelection && command < ecSelectAll) {
        ApplyMove(TSynEditorCommand(command - ecColumnSelection), command, data);
    } else if (command >= ecGotoMarker0 && command <= ecToggleMarker9) {
        site_.RunBookmarkCommand(command);
    } else if (command >= EcFoldLevel1 && command <= EcUnFoldCurrent) {
        site_.RunFoldCommand(command);
    } else if (command == EcToggleMarkupWord) {
        site_.ToggleWordMarkup();
    } else if (IsLineOperation(command)) {
        // The line operations see of the site only the rows and the carrying of lines.
        struct TLineSite final : TSynLineOperationSite {
            TSynEditCommandSite& site;
            explicit TLineSite(TSynEditCommandSite& s) : site(s) {}
            [[nodiscard]] const TSynEditRowMap& Rows() const override { return site.Rows(); }
            void CarryLines(int firstLineNo, int lastLineNo, int delta,
                            const std::function<void()>& move) override {
                site.CarryLines(firstLineNo, lastLineNo, delta, move);
            }
        } lineSite(site_);
        RunLineOperation(model_, lineSite, command);
    } else {
        ApplyEdit(command, aChar);
    }
}

// ---- movement

void TSynEditCommands::ApplyMove(TSynEditorCommand move, TSynEditorCommand command, void* data) {
    if (ApplyWrappedMove(move)) return;
    TSynEditCaret& caret = model_.Caret();
    TSynEditSelection& selection = model_.BlockSelection();
    switch (move) {
    case ecLeft:
    case ecRight: {
        // Jumping over a selection only makes sense when the move does not extend it.
        if (command == move && model_.Options2().Contains(eoCaretSkipsSelection) &&
            selection.HasSelection()) {
            // Left with the caret at the selection's last point jumps to its first point, Right
            // the other way round. Anchor and end are handed back unchanged, so the selection
            // stays as it is. With the caret elsewhere the ordinary step below is taken.
            const TPoint from = move == ecLeft ? selection.LastPoint() : selection.FirstPoint();
            const TPoint to = move == ecLeft ? selection.FirstPoint() : selection.LastPoint();
            if (caret.IsAtByte(from)) {
                model_.SetCaretAndSelection(to, selection.AnchorPoint(), selection.EndPoint(),
                                            selection.ActiveMode());
                break;
            }
        }
        ShiftCaretColumns(move == ecLeft ? -1 : 1);
        break;
    }
    case ecPageLeft:
        ShiftCaretColumns(-site_.VisibleColumnCount());
        break;
    case ecPageRight:
        ShiftCaretColumns(site_.VisibleColumnCount());
        break;
    case ecUp:
        ShiftCaretLines(-1);
        break;
    case ecDown:
        ShiftCaretLines(1);
        break;
    case ecPageUp:
    case ecPageDown:
    case ecPageTop:
    case ecPageBottom:
    case ecEditorTop:
    case ecEditorBottom:
        // The site gets `command` rather than `move`, so the selecting form of the scroll command
        // is not lost.
        site_.RunScrollCommand(command);
        break;
    case ecLineStart:
        MoveToLineStart(false);
        break;
    case ecLineTextStart:
        MoveToLineStart(true);
        break;
    case ecLineEnd:
        MoveToLineEnd();
        break;
    // Word moves: a word inside a collapsed block gives way to the nearest shown line.
    case ecWordLeft:
        model_.SetLogicalCaretXY(site_.ShownWordPoint(PreviousWordPoint(), true));
        break;
    case ecWordRight:
        model_.SetLogicalCaretXY(site_.ShownWordPoint(NextWordPoint(false), false));
        break;
    case ecGotoXY:
        // `data` has to point to a TPoint in cells; without it the caret stays where it is.
        if (data) model_.MoveCaretTo(*static_cast<const TPoint*>(data));
        break;
    default:
        break;
    }
}

void TSynEditCommands::ShiftCaretColumns(int delta) {
    TSynEditCaret& caret = model_.Caret();
    const int lineNo = caret.Line();
    int target = caret.Column() + delta;
    TSynCaretForcePastEnd force(caret);
    std::optional<TSynCaretMoveToCharEnd> toCharEnd;
    if (delta > 0) toCharEnd.emplace(caret);
    // Without scrolling past the line end the caret wraps. Behind "abc" it stands at cell 4, and a
    // step right gives 5, beyond the end cell, so it goes to column 1 of the next shown line. A
    // step left of cell 1 goes to the end of the previous shown line, also when a whole page was
    // asked for.
    if (!model_.Options().Contains(eoScrollPastEol)) {
        auto endCell = [&](int line) {
            return Text().LogicalPhysicalConvertor().ByteToCell(line - 1, LineLength(line) + 1);
        };
        if (target < 1 && lineNo > 1) {
            const int previous = VisibleLineOffset(lineNo, -1);
            model_.MoveCaretTo({endCell(previous), previous});
            return;
        }
        if (delta > 0 && target > endCell(lineNo)) {
            if (lineNo < Text().Count()) {
                model_.MoveCaretTo({1, VisibleLineOffset(lineNo, 1)});
                return;
            }
            // There is no line to wrap to on the last line. The larger value keeps a caret that
            // already stands past the end from being pulled back by a move to the right.
            target = std::max(endCell(lineNo), caret.Column());
        }
    }
    model_.MoveCaretTo({std::max(target, 1), lineNo});
}

void TSynEditCommands::ShiftCaretLines(int delta) {
    TSynEditCaret& caret = model_.Caret();
    caret.SetLine(VisibleLineOffset(caret.Line(), delta));
}

void TSynEditCommands::MoveToLineStart(bool toTextStart) {
    TSynEditCaret& caret = model_.Caret();
    const int lineNo = caret.Line();
    const bool enhanced = model_.Options().Contains(eoEnhanceHomeKey);
    int target = 1;
    // Without the enhanced key, the first press goes to column 1, and only a press from there goes
    // on to the text. With four blanks in front of the text that is cell 5.
    if (enhanced || caret.Column() == 1 || toTextStart) {
        const std::string line = LineText(lineNo);
        const int blanks = LeadingBlanks(line);
        if (blanks < int(line.size()) || toTextStart) {
            target = blanks < int(line.size())
                         ? Text().LogicalPhysicalConvertor().ByteToCell(lineNo - 1, blanks + 1)
                         : 1;
        } else {
            // A line of nothing but blanks has no text start, so the site's proposal is used; its
            // 0 for no proposal becomes column 1.
            target = std::max(site_.IndentColumnOf(lineNo), 1);
        }
        // This makes the enhanced key alternate. With the text at cell 5, a caret at 9 goes to 5,
        // then to 1, then back to 5; a caret at 3, inside the indentation, goes to 1.
        if (enhanced && !toTextStart && caret.Column() > 1 && caret.Column() <= target) target = 1;
    }
    model_.MoveCaretTo({target, lineNo});
}

void TSynEditCommands::MoveToLineEnd() {
    TSynEditCaret& caret = model_.Caret();
    const int lineNo = caret.Line();
    const std::string line = LineText(lineNo);
    const int length = int(line.size());
    int textEnd = length;
    while (textEnd > 0 && IsBlank(line[std::size_t(textEnd - 1)]))
        --textEnd;
    auto cellOf = [&](int byteX) {
        return Text().LogicalPhysicalConvertor().ByteToCell(lineNo - 1, byteX);
    };
    const int lineEndCell = cellOf(length + 1);
    // End alternates between the last non-blank and the true line end. For "ab" followed by two
    // blanks the enhanced key goes to byte 3 first and then to byte 5; without the option the
    // order is reversed. A blank line with the caret already at its end takes the site's indent
    // column, if there is one.
    if (model_.Options2().Contains(eoEnhanceEndKey) && textEnd > 0 &&
        caret.Column() != cellOf(textEnd + 1)) {
        model_.SetLogicalCaretXY({textEnd + 1, lineNo});
    } else if (caret.Column() != lineEndCell) {
        model_.SetLogicalCaretXY({length + 1, lineNo});
    } else if (textEnd > 0) {
        model_.SetLogicalCaretXY({textEnd + 1, lineNo});
    } else if (const int column = site_.IndentColumnOf(lineNo); column > 0) {
        model_.MoveCaretTo({column, lineNo});
    }
}

TPoint TSynEditCommands::NextWordPoint(bool forDelete) {
    const TPoint at = model_.Caret().BytePoint();
    int x = at.x, y = at.y;
    const std::string line = LineText(y);
    const int length = int(line.size());
    if (x < length) {
        if (forDelete) {
            // A deletion started at a word's first character, or outside a word, takes the blanks
            // behind it along: "foo  bar" from 1 goes to 6. Started inside the word, at 2, it
            // stops at 4 and leaves the blanks.
            const bool skipBlanks =
                wordBreaker_.IsAtWordStart(line, x) || !wordBreaker_.IsInWord(line, x);
            x = wordBreaker_.NextBoundary(line, x);
            if (skipBlanks)
                while (x >= 1 && x <= length && IsBlank(line[std::size_t(x - 1)]))
                    ++x;
        } else {
            x = wordBreaker_.NextWordStart(line, x, false);
        }
        // The word breaker gives -1 when nothing follows on this line; the line end is the target
        // then.
        if (x < 1) x = length + 1;
    } else if (y < Text().Count()) {
        ++y;
        const std::string next = LineText(y);
        // When deleting, the target is the first non-blank of the next line, so its indentation
        // disappears with the line break. When moving, it is the first word there, or column 1
        // when there is none.
        x = forDelete ? LeadingBlanks(next) + 1
                      : std::max(wordBreaker_.NextWordStart(next, 1, true), 1);
    }
    return {x, y};
}

TPoint TSynEditCommands::PreviousWordPoint() {
    const TPoint at = model_.Caret().BytePoint();
    int x = at.x, y = at.y;
    if (y < 1 || y > Text().Count()) return at;
    const std::string line = LineText(y);
    // A caret past the line end is looked up from the line end, since the word breaker refuses
    // positions further right.
    x = wordBreaker_.PrevWordStart(line, std::min(x, int(line.size()) + 1), false);
    // With no word to the left the caret goes to the end of the line above, without looking for a
    // word there; on the first line it goes to the start of the text.
    if (x < 1) {
        if (y == 1) return {1, 1};
        --y;
        return {LineLength(y) + 1, y};
    }
    return {x, y};
}

TPoint TSynEditCommands::NextWordCell() {
    return Text().BytePointToCellPoint(NextWordPoint(false));
}

TPoint TSynEditCommands::PreviousWordCell() {
    return Text().BytePointToCellPoint(PreviousWordPoint());
}

void TSynEditCommands::WordBoundsAt(TPoint bytePoint, int& startX, int& endX) {
    // Outside a word both bounds stay at the given column, which callers read as an empty word.
    // Right behind a word still counts: in "ab cd" column 3 gives 1 and 3.
    startX = endX = bytePoint.x;
    const std::string line = LineText(bytePoint.y);
    if (!wordBreaker_.IsInWord(line, bytePoint.x)) return;
    startX = wordBreaker_.PrevWordStart(line, bytePoint.x, true);
    endX = wordBreaker_.NextWordEnd(line, bytePoint.x, true);
}

std::string TSynEditCommands::WordAt(TPoint bytePoint) {
    int startX = 0, endX = 0;
    WordBoundsAt(bytePoint, startX, endX);
    if (endX <= startX) return {};
    return LineText(bytePoint.y).substr(std::size_t(startX - 1), std::size_t(endX - startX));
}

void TSynEditCommands::SelectWordAt(TPoint bytePoint) {
    if (Text().Count() == 0) return;
    const int y = std::clamp(bytePoint.y, 1, Text().Count());
    const std::string line = LineText(y);
    if (line.empty()) return;
    const int x = std::clamp(bytePoint.x, 1, int(line.size()) + 1);
    // The word under or left of the point wins, also from within a gap between words. Only when
    // there is none to the left is the next one taken: in "  foo" from 1 that selects 3 to 6.
    int start = wordBreaker_.PrevWordStart(line, x, true);
    if (start < 1) start = wordBreaker_.NextWordStart(line, x, false);
    if (start < 1) return;
    const int end = wordBreaker_.NextWordEnd(line, start, false);
    model_.SetCaretAndSelection({end, y}, {start, y}, {end, y}, smNormal);
}

// ---- editing

bool TSynEditCommands::TypeOverSelection(std::string_view text) {
    const TSynEditSelection& selection = model_.BlockSelection();
    // False tells the caller that nothing was replaced and that it has to do its own edit at the
    // caret. A persistent block is left alone. With empty `text` this simply deletes the
    // selection.
    if (!selection.HasSelection() || selection.PersistentBlock() ||
        !model_.Options2().Contains(eoOverwriteBlock))
        return false;
    model_.SetSelTextPrimitive(smCurrent, text);
    return true;
}

void TSynEditCommands::ApplyEdit(TSynEditorCommand command, const std::string& aChar) {
    switch (command) {
    case ecChar:
        TypeChar(aChar);
        break;
    case ecDeleteLastChar:
        DeleteLastChar();
        break;
    case ecDeleteChar:
        DeleteChar();
        break;
    case ecDeleteWord:
        // A selection that can be typed over is all that gets deleted; the word is deleted only
        // when there was none. The other deletions up to a point below follow the same pattern.
        if (!TypeOverSelection({})) DeleteToPoint(NextWordPoint(true), true);
        break;
    case ecDeleteEOL:
        if (!TypeOverSelection({}))
            DeleteToPoint({LineLength(model_.CaretY()) + 1, model_.CaretY()}, true);
        break;
    case ecDeleteLastWord:
        if (!TypeOverSelection({})) DeleteToPoint(PreviousWordPoint(), false);
        break;
    case ecDeleteBOL:
        if (!TypeOverSelection({})) DeleteToPoint({1, model_.CaretY()}, false);
        break;
    case ecDeleteLine:
        DeleteLine();
        break;
    case ecClearAll:
        model_.ClearText();
        break;
    case ecLineBreak:
        LineBreak(true);
        break;
    case ecInsertLine:
        LineBreak(false);
        break;
    case ecTab: {
        TSynCaretForcePastEnd force(model_.Caret());
        InsertTabAtCaret();
        break;
    }
    case ecShiftTab:
        // Unlike ecBlockUnindent this asks for eoTabIndent, the option under which Tab indents a
        // selection.
        if (model_.SelAvail() && model_.Options().Contains(eoTabIndent)) UnindentBlock();
        break;
    case ecBlockIndent:
        IndentBlock();
        break;
    case ecBlockUnindent:
        UnindentBlock();
        break;
    case ecToggleComment:
        ToggleComment();
        break;
    case ecAddCaretAbove:
        model_.Carets().AddAbove();
        break;
    case ecAddCaretBelow:
        model_.Carets().AddBelow();
        break;
    case ecAddNextOccurrence:
        model_.Carets().AddNextOccurrence(
            [this](TPoint at, int& startX, int& endX) { WordBoundsAt(at, startX, endX); });
        break;
    case ecSingleCaret:
        model_.Carets().Clear();
        break;
    case ecUndo:
        Undo();
        break;
    case ecRedo:
        Redo();
        break;
    case ecCut:
        // The primary caret may have no selection while an extra one does, so extra carets are
        // reason enough to call the site.
        if (model_.SelAvail() || !model_.Carets().Empty()) site_.Cut();
        break;
    case ecCopy:
        site_.Copy();
        break;
    case ecPaste:
        site_.Paste();
        break;
    case ecInsertMode:
        model_.SetInsertMode(true);
        break;
    case ecOverwriteMode:
        model_.SetInsertMode(false);
        break;
    case ecToggleMode:
        model_.SetInsertMode(!model_.InsertMode());
        break;
    case ecNormalSelect:
        model_.SetDefaultSelectionMode(smNormal);
        break;
    case ecColumnSelect:
        model_.SetDefaultSelectionMode(smColumn);
        break;
    case ecLineSelect:
        model_.SetDefaultSelectionMode(smLine);
        break;
    case ecMatchBracket:
        JumpToMatchingBracket();
        break;
    case ecScrollUp:
    case ecScrollDown:
    case ecScrollLeft:
    case ecScrollRight:
        site_.RunScrollCommand(command);
        break;
    default:
        break; // ecImeStr, ecAutoCompletion and unlisted codes have no built-in effect
    }
}

void TSynEditCommands::TypeChar(const std::string& aChar) {
    if (aChar.empty()) return;
    const auto first = static_cast<unsigned char>(aChar.front());
    TSynEditCaret& caret = model_.Caret();
    if (first < 32 || first == 127) {
        // Of the control characters only the carriage return has an effect: it breaks the line
        // like Enter. The others are dropped instead of landing in the text.
        if (first != 13) return;
        TypeOverSelection({});
        EnsureOneLine();
        const TPoint at = caret.BytePoint();
        // The caret may stand past the line end, while the break must fall inside the line or
        // right behind its last byte.
        Text().BreakLine(std::min(at.x, LineLength(at.y) + 1), at.y);
        model_.MoveCaretTo({1, at.y + 1});
        site_.KeepCaretInView();
        return;
    }
    // Auto-closing is asked before the selection is typed over, while the selection is still
    // there.
    if (autoClose_ && AutoCloseChar(aChar)) return;
    if (TypeOverSelection(aChar)) return;
    EnsureOneLine();
    TSynCaretForcePastEnd force(caret);
    TSynCaretMoveToCharEnd toCharEnd(caret);
    const TPoint at = caret.BytePoint();
    // In overwrite mode a whole character gives way, however many bytes it has. At or behind the
    // line end there is nothing to replace and the character is added.
    if (!model_.InsertMode() && at.x <= LineLength(at.y))
        Text().DeleteText(at.x, at.y, CharLengthAt(Text().LineBytes(at.y - 1), at.x));
    Text().InsertText(at.x, at.y, aChar);
    model_.SetLogicalCaretXY({at.x + int(aChar.size()), at.y});
    const int visible = site_.VisibleColumnCount();
    // Once the caret leaves the window on the right, the view jumps by up to 25 columns rather
    // than one per character. A narrow window moves by less than its own width: with 10 columns
    // the jump is 9.
    if (visible > 0 && model_.CaretX() >= site_.LeftColumn() + visible)
        site_.SetLeftColumn(site_.LeftColumn() + std::min(25, std::max(visible - 1, 1)));
}

void TSynEditCommands::DeleteLastChar() {
    if (autoClose_ && AutoCloseBackspace()) return;
    if (TypeOverSelection({}) || Text().Count() == 0) return;
    TSynEditCaret& caret = model_.Caret();
    const TPoint at = caret.BytePoint();
    const std::string_view line = Text().LineBytes(at.y - 1);
    const int length = int(line.size());
    // More than one byte position past the end there is no character to delete, so the caret just
    // goes one cell left and the text stays unchanged.
    if (at.x > length + 1) {
        model_.MoveCaretTo({caret.Column() - 1, at.y});
    } else if (caret.ByteOffset() > 0) {
        // Inside the cells of a tab: the tab is what lies left of the caret.
        Text().DeleteText(at.x, at.y, 1);
        model_.SetLogicalCaretXY(at);
    } else if (at.x == 1) {
        if (at.y < 2) return;
        // Taken before the lines are joined: afterwards the length of the upper line includes the
        // lower one, and the joint could no longer be found.
        const int previousLength = LineLength(at.y - 1);
        model_.SetLogicalCaretXY({previousLength + 1, at.y - 1});
        Text().JoinLines(at.y - 1, {});
        model_.SetLogicalCaretXY({previousLength + 1, at.y - 1});
    } else {
        const int start = CharStartBefore(line, at.x);
        Text().DeleteText(start, at.y, at.x - start);
        model_.SetLogicalCaretXY({start, at.y});
    }
}

void TSynEditCommands::DeleteChar() {
    if (TypeOverSelection({}) || Text().Count() == 0) return;
    TSynEditCaret& caret = model_.Caret();
    const TPoint at = caret.BytePoint();
    const std::string_view line = Text().LineBytes(at.y - 1);
    const int length = int(line.size());
    if (at.x <= length) {
        Text().DeleteText(at.x, at.y, CharLengthAt(line, at.x));
    } else if (at.y < Text().Count()) {
        const TPoint cell = caret.CellPoint();
        const int endCell = Text().LogicalPhysicalConvertor().ByteToCell(at.y - 1, length + 1);
        // Blanks fill the gap between the line end and a caret standing past it. With "ab" the end
        // cell is 3; a caret at cell 6 gets three blanks, so the next line's text starts at the
        // caret. On the last line there is nothing to join.
        Text().JoinLines(at.y, std::string(std::size_t(std::max(cell.x - endCell, 0)), ' '));
        model_.MoveCaretTo(cell);
    }
}

void TSynEditCommands::DeleteToPoint(TPoint to, bool keepFillAtCaret) {
    if (Text().Count() == 0) return;
    TSynEditCaret& caret = model_.Caret();
    TPoint from = caret.BytePoint();
    const int length = LineLength(from.y);
    // A caret past the line end deletes from the line end; the gap's blanks come back after.
    const int fill =
        from.x > length + 1
            ? caret.Column() - Text().LogicalPhysicalConvertor().ByteToCell(from.y - 1, length + 1)
            : 0;
    from.x = std::min(from.x, length + 1);
    to.y = std::clamp(to.y, 1, Text().Count());
    // The target may come from another line or lie past an end, so it is brought into the text
    // before the two points are compared. `from` has been cut to the line end already, so equal
    // points mean that nothing is left to delete.
    to.x = std::clamp(to.x, 1, LineLength(to.y) + 1);
    if (to == from) return;
    const bool backward = to.y < from.y || (to.y == from.y && to.x < from.x);
    const TPoint first = backward ? to : from;
    const TPoint last = backward ? from : to;
    // The deletion runs through the model's internal selection, not through the block selection
    // that the commands work on. The points are put in text order first, as `to` may lie on either
    // side of the caret.
    TSynEditSelection& internal = model_.InternalSelection();
    internal.SetActiveMode(smNormal);
    internal.CollapseTo(first);
    internal.SetEndPoint(last);
    internal.ReplaceSelection(smNormal, {});
    // With "abc" and the caret at cell 7 the fill is 3: after the deletion has pulled the next
    // line up, three blanks go in at byte 4 and the caret ends at byte 7. Backward deletions drop
    // the gap.
    if (keepFillAtCaret && fill > 0 && !backward) {
        Text().InsertText(first.x, first.y, std::string(std::size_t(fill), ' '));
        model_.SetLogicalCaretXY({first.x + fill, first.y});
    } else {
        model_.SetLogicalCaretXY(first);
    }
}

void TSynEditCommands::DeleteLine() {
    if (Text().Count() == 0) return;
    const int lineNo = model_.CaretY();
    // The last remaining line is emptied rather than removed, so the text keeps a line for the
    // caret to stand on.
    if (Text().Count() == 1) {
        if (LineLength(1) > 0) Text().DeleteText(1, 1, LineLength(1));
    } else {
        Text().DeleteLineRun(lineNo, 1);
    }
    model_.MoveCaretTo({1, std::min(lineNo, Text().Count())});
    // What a selection covered has moved under it; only a persistent block stays.
    if (!model_.BlockSelection().PersistentBlock())
        model_.BlockSelection().CollapseTo(model_.LogicalCaretXY());
}

void TSynEditCommands::LineBreak(bool moveCaret) {
    TypeOverSelection({});
    EnsureOneLine();
    TSynEditCaret& caret = model_.Caret();
    // Read after the selection was typed over, since that can move the caret. ecInsertLine puts
    // the caret back at this cell, while ecLineBreak goes to the start of the new line.
    const TPoint cell = caret.CellPoint();
    const TPoint at = caret.BytePoint();
    Text().BreakLine(std::min(at.x, LineLength(at.y) + 1), at.y);
    model_.MoveCaretTo(moveCaret ? TPoint{1, at.y + 1} : cell);
}

// ---- tabs and block indentation

std::string TSynEditCommands::MakeTabFill(int cellX, int width) const {
    if (model_.Options().Contains(eoTabsToSpaces)) return std::string(std::size_t(width), ' ');
    const int tabWidth = model_.TabWidth();
    const int target = cellX + width;
    std::string fill;
    int at = cellX;
    while (true) {
        // The next tab stop behind `at`. With tab width 8, cell 3 and width 8 the target is 11: a
        // tab reaches stop 9, the next stop 17 lies too far, and two blanks fill the rest.
        const int nextStop = (at - 1) / tabWidth * tabWidth + tabWidth + 1;
        if (nextStop > target) break;
        fill += '\t';
        at = nextStop;
    }
    fill.append(std::size_t(target - at), ' ');
    return fill;
}

void TSynEditCommands::InsertTabAtCaret() {
    TSynEditSelection& selection = model_.BlockSelection();
    if (model_.Options().Contains(eoTabIndent) && selection.HasSelection()) {
        IndentBlock();
        return;
    }
    // Deleting the selection and inserting the fill become one undo step, also when this is called
    // outside RunCommand.
    TSynUndoBlock block(model_.TextBuffer().Undos());
    EnsureOneLine();
    TSynEditCaret& caret = model_.Caret();
    if (selection.HasSelection()) model_.SetSelTextPrimitive(smCurrent, {});
    const int cellX = caret.Column();
    const int lineNo = caret.Line();
    int width = 0;
    if (model_.Options().Contains(eoSmartTabs)) {
        const TSynLogicalPhysicalConvertor& convertor = Text().LogicalPhysicalConvertor();
        // Smart tabs line up with the nearest line above that reaches the caret's cell; shorter
        // lines are passed over. From there the rest of the word and the blanks behind it are
        // skipped. Under "foo bar" a caret at cell 1 finds the "b" at cell 5, so the width is 4.
        for (int above = lineNo - 1; above >= 1; --above) {
            const std::string_view line = Text().LineBytes(above - 1);
            const int length = int(line.size());
            if (convertor.ByteToCell(above - 1, length + 1) - 1 < cellX) continue;
            int x = convertor.CellToByte(above - 1, cellX);
            while (x <= length && !IsBlank(line[std::size_t(x - 1)]))
                x += CharLengthAt(line, x);
            while (x <= length && IsBlank(line[std::size_t(x - 1)]))
                ++x;
            width = convertor.ByteToCell(above - 1, x) - cellX;
            break;
        }
    }
    // No usable line above, or no smart tabs: go to the next tab stop. At cell 3 with tab width 8
    // the width is 6, which leads to cell 9.
    if (width < 1) width = model_.TabWidth() - (cellX - 1) % model_.TabWidth();
    const std::string fill = MakeTabFill(cellX, width);
    const TPoint at = caret.BytePoint();
    Text().InsertText(at.x, at.y, fill);
    model_.MoveCaretTo({cellX + width, lineNo});
    site_.KeepCaretInView();
}

bool TSynEditCommands::SelectedLineRange(int& firstLineNo, int& lastLineNo) const {
    const TSynEditSelection& selection = model_.BlockSelection();
    if (!selection.HasSelection()) return false;
    const TPoint first = selection.FirstPoint();
    const TPoint last = selection.LastPoint();
    firstLineNo = first.y;
    lastLineNo = last.y;
    if (last.x == 1 && lastLineNo > firstLineNo) --lastLineNo;
    lastLineNo = std::min(lastLineNo, Text().Count());
    return firstLineNo <= lastLineNo;
}

namespace {

void IndentLines(TSynEditStrings& text, int firstLineNo, int lastLineNo, int width) {
    // The blanks go behind the existing indentation, right in front of the first non-blank.
    // RemoveIndent takes its bytes from the same place, which makes it the exact reverse.
    const std::string blanks(std::size_t(width), ' ');
    for (int lineNo = firstLineNo; lineNo <= lastLineNo; ++lineNo)
        text.InsertText(LeadingBlanks(text.LineBytes(lineNo - 1)) + 1, lineNo, blanks);
}

// Removes `width` bytes right in front of each line's first non-blank.
void RemoveIndent(TSynEditStrings& text, int firstLineNo, int lastLineNo, int width) {
    for (int lineNo = firstLineNo; lineNo <= std::min(lastLineNo, text.Count()); ++lineNo) {
        const int blanks = LeadingBlanks(text.LineBytes(lineNo - 1));
        const int n = std::min(width, blanks);
        if (n > 0) text.DeleteText(blanks + 1 - n, lineNo, n);
    }
}

} // namespace

void TSynEditCommands::IndentBlock() {
    int firstLineNo = 0, lastLineNo = 0;
    if (!SelectedLineRange(firstLineNo, lastLineNo)) return;
    TSynEditSelection& selection = model_.BlockSelection();
    TSynPaintLockGuard lock(model_);
    auto keep = KeepSelection(selection);
    const int width = model_.BlockIndent();
    // Kept from before the edits, because KeepLineStarts has to know which ends stood in column 1;
    // the inserted blanks may push them right.
    const TPoint anchor = selection.AnchorPoint(), end = selection.EndPoint();
    {
        auto undoLock = LockRecording(model_.TextBuffer().Undos());
        auto redoLock = LockRecording(model_.TextBuffer().Redos());
        IndentLines(Text(), firstLineNo, lastLineNo, width);
    }
    // One item stands for the whole block. It can be added only here, behind the scope, since both
    // lists are locked while the lines change and would otherwise record an entry per line.
    model_.TextBuffer().Undos().AddItem(
        std::make_unique<TSynEditUndoIndent>(firstLineNo, lastLineNo, width));
    KeepLineStarts(anchor, end);
}

void TSynEditCommands::UnindentBlock() {
    int firstLineNo = 0, lastLineNo = 0;
    if (!SelectedLineRange(firstLineNo, lastLineNo)) return;
    TSynEditSelection& selection = model_.BlockSelection();
    TSynPaintLockGuard lock(model_);
    auto keep = KeepSelection(selection);
    const int width = model_.BlockIndent();
    const TPoint anchor = selection.AnchorPoint(), end = selection.EndPoint();
    std::string removed;
    std::vector<int> filled;
    bool any = false;
    {
        auto undoLock = LockRecording(model_.TextBuffer().Undos());
        auto redoLock = LockRecording(model_.TextBuffer().Redos());
        const TSynLogicalPhysicalConvertor& convertor = Text().LogicalPhysicalConvertor();
        for (int lineNo = firstLineNo; lineNo <= lastLineNo; ++lineNo) {
            // The removed pieces are joined by line breaks, with an empty piece for a line without
            // indentation, so the position of a piece tells its line. PieceOf and `filled` rely on
            // this.
            if (lineNo > firstLineNo) removed += '\n';
            const std::string line = LineText(lineNo);
            const int blanks = LeadingBlanks(line);
            int fill = 0;
            if (blanks > 0) {
                // The width is taken off in cells, which may cut through a tab. With tab width 8,
                // one tab and a block indent of 2, the text goes from cell 9 to 7. Cell 7 lies in
                // the tab, so the whole tab is deleted from byte 1 and six blanks are put in its
                // place.
                const int firstCell = convertor.ByteToCell(lineNo - 1, blanks + 1);
                const int newCell = std::max(firstCell - width, 1);
                const int from = convertor.CellToByte(lineNo - 1, newCell);
                fill = newCell - convertor.ByteToCell(lineNo - 1, from);
                removed += line.substr(std::size_t(from - 1), std::size_t(blanks + 1 - from));
                Text().DeleteText(from, lineNo, blanks + 1 - from);
                if (fill > 0) Text().InsertText(from, lineNo, std::string(std::size_t(fill), ' '));
                any = true;
            }
            filled.push_back(fill);
        }
    }
    // When no line had indentation, nothing was changed and undo gets no empty step.
    if (any)
        model_.TextBuffer().Undos().AddItem(std::make_unique<TSynEditUndoUnIndent>(
            firstLineNo, lastLineNo, std::move(removed), std::move(filled)));
    KeepLineStarts(anchor, end);
}

void TSynEditCommands::KeepLineStarts(TPoint anchor, TPoint end) {
    // An end that stood in column 1 stays there, so the block still covers whole lines; the
    // caret goes to the selection's moving end.
    // Setting the selection after the caret tells it the caret's move is its own doing, also when
    // the caret reports the move only at the end of the paint lock.
    const TSynEditSelection& selection = model_.BlockSelection();
    // The line numbers can come from the current selection, because indenting changes no line
    // count. An end that did not stand in column 1 takes the column the selection now has.
    const TPoint newAnchor{anchor.x == 1 ? 1 : selection.AnchorPoint().x,
                           selection.AnchorPoint().y};
    const TPoint newEnd{end.x == 1 ? 1 : selection.EndPoint().x, selection.EndPoint().y};
    model_.SetCaretAndSelection(newEnd, newAnchor, newEnd, selection.ActiveMode());
}

namespace {

// The piece of line `k` of an unindent item.
std::string_view PieceOf(const std::string& removed, int k) {
    // Skips k line breaks. The last piece has no break behind it and runs to the end of the
    // string. `k` must be below the number of lines recorded.
    std::size_t start = 0;
    for (int i = 0; i < k; ++i)
        start = removed.find('\n', start) + 1;
    const std::size_t end = removed.find('\n', start);
    return std::string_view(removed).substr(start, end == std::string::npos ? std::string::npos
                                                                            : end - start);
}

void UnindentLines(TSynEditStrings& text, const TSynEditUndoUnIndent& item) {
    for (int lineNo = item.firstLineNo_; lineNo <= std::min(item.lastLineNo_, text.Count());
         ++lineNo) {
        const int k = lineNo - item.firstLineNo_;
        const std::string_view piece = PieceOf(item.removed_, k);
        if (piece.empty()) continue;
        const int blanks = LeadingBlanks(text.LineBytes(lineNo - 1));
        // The recorded piece decides how much goes, not the present block indent, so redo does the
        // same even when that setting has changed since.
        const int from = std::max(blanks + 1 - int(piece.size()), 1);
        text.DeleteText(from, lineNo, blanks + 1 - from);
        if (const int fill = item.filled_[std::size_t(k)]; fill > 0)
            text.InsertText(from, lineNo, std::string(std::size_t(fill), ' '));
    }
}

void ReindentLines(TSynEditStrings& text, const TSynEditUndoUnIndent& item) {
    for (int lineNo = item.firstLineNo_; lineNo <= std::min(item.lastLineNo_, text.Count());
         ++lineNo) {
        const int k = lineNo - item.firstLineNo_;
        const std::string_view piece = PieceOf(item.removed_, k);
        if (piece.empty()) continue;
        int at = LeadingBlanks(text.LineBytes(lineNo - 1)) + 1;
        // The reverse of the tab case in UnindentBlock: the six blanks in front of the text are
        // taken out, then the recorded tab goes in at byte 1. The minimum keeps the deletion
        // within the blanks that are really there.
        if (const int fill = std::min(item.filled_[std::size_t(k)], at - 1); fill > 0) {
            at -= fill;
            text.DeleteText(at, lineNo, fill);
        }
        text.InsertText(at, lineNo, piece);
    }
}

} // namespace

// ---- undo and redo

bool TSynEditUndoIndent::Replay(TSynEditModel& model) {
    TSynEditStringList& store = model.TextBuffer();
    TSynEditUndoList& recording = store.RecordingList();
    // The item puts a copy of itself into the list for the way back before that list is locked.
    // The edits that follow are then not recorded beside it.
    recording.AddItem(std::make_unique<TSynEditUndoIndent>(*this));
    auto lock = LockRecording(recording);
    TSynEditStrings& text = model.TextView();
    // The same item serves both directions: undoing removes the blanks, redoing inserts them
    // again. IndentLines does not check the line count itself, so its last line is limited here.
    if (store.Undoing())
        RemoveIndent(text, firstLineNo_, lastLineNo_, width_);
    else
        IndentLines(text, firstLineNo_, std::min(lastLineNo_, text.Count()), width_);
    return true;
}

// Works like the indent item with the directions swapped: undoing puts the recorded pieces back,
// redoing takes them out again.
bool TSynEditUndoUnIndent::Replay(TSynEditModel& model) {
    TSynEditStringList& store = model.TextBuffer();
    TSynEditUndoList& recording = store.RecordingList();
    recording.AddItem(std::make_unique<TSynEditUndoUnIndent>(*this));
    auto lock = LockRecording(recording);
    if (store.Undoing())
        ReindentLines(model.TextView(), *this);
    else
        UnindentLines(model.TextView(), *this);
    return true;
}

// Only the editor's own items replay here; the line store replays its text items itself.
bool TSynEditCommands::ReplayItem(TSynEditUndoItem& item) {
    auto* own = dynamic_cast<TSynEditModelUndoItem*>(&item);
    return own && own->Replay(model_);
}

bool TSynEditCommands::Undo() {
    // Undo and Redo can also be called directly, past the read-only test in ApplyCommand, so they
    // test for themselves.
    if (model_.ReadOnly()) return false;
    TSynPaintLockGuard lock(model_);
    return Text().UndoGroup([this](TSynEditUndoItem& item) { return ReplayItem(item); });
}

bool TSynEditCommands::Redo() {
    if (model_.ReadOnly()) return false;
    TSynPaintLockGuard lock(model_);
    return Text().RedoGroup([this](TSynEditUndoItem& item) { return ReplayItem(item); });
}

// ---- matching brackets

namespace {

// An opening bracket stands at an even index with its partner right behind it; TryBracketAt relies
// on this order. The two quotes are handled before a partner is looked up.
constexpr std::string_view kBrackets = "()[]{}'\"";

// Token kinds of one line, looked up by 1-based byte.
class TLineKinds {
public:
    TLineKinds(TSynCustomHighlighter* highlighter, int lineNo) {
        if (!highlighter) return;
        // The highlighter starts from the state stored for this line, so the ranges must be
        // scanned up to here before a TLineKinds is built.
        highlighter->StartAtLine(lineNo - 1);
        while (!highlighter->AtLineEnd()) {
            const int start = highlighter->TokenStart();
            // Token starts count from 0, while these bytes count from 1: a start of 4 with three
            // bytes gives 5..7. The text is copied so that it outlasts the step to the next token.
            tokens_.push_back({start + 1, start + int(highlighter->TokenSpan().size()),
                               highlighter->TokenKind(), std::string(highlighter->TokenSpan())});
            highlighter->NextToken();
        }
    }
    struct Token {
        int first, last, kind; // bytes first..last
        std::string text;
    };
    [[nodiscard]] const Token* At(int x) const {
        for (const Token& t : tokens_)
            if (x >= t.first && x <= t.last) return &t;
        return nullptr;
    }
    [[nodiscard]] int KindAt(int x) const {
        const Token* t = At(x);
        // -1 also comes back for each byte when there is no highlighter, since the token list is
        // empty then.
        return t ? t->kind : -1;
    }

private:
    std::vector<Token> tokens_;
};

} // namespace

// `found` is written only on success. False also means that there is no bracket at x, which lets
// FindBracketPartner try the neighbours.
bool TSynEditCommands::TryBracketAt(int x, int y, bool visibleOnly, TPoint& found) {
    const std::string line = LineText(y);
    if (x < 1 || x > int(line.size())) return false;
    const char ch = line[std::size_t(x - 1)];
    const std::size_t index = kBrackets.find(ch);
    if (index == std::string_view::npos) return false;
    TSynCustomHighlighter* highlighter = site_.CommandHighlighter();
    const bool opening = kBrackets.find(ch) % 2 == 0;
    const int firstVisible = site_.TopLine();
    const int lastVisible =
        VisibleLineOffset(firstVisible, std::max(site_.VisibleRowCount(), 1) - 1);
    // Walking up needs no line below; walking down within the window none below it.
    if (highlighter)
        site_.ScanHighlightToLine(!opening ? y : visibleOnly ? std::max(y, lastVisible) : INT_MAX);
    const TLineKinds startKinds(highlighter, y);
    const int kind = startKinds.KindAt(x);
    // A bracket counts only when its token kind equals that of the starting one, so a parenthesis
    // in a comment does not close one in code. Without a highlighter every bracket counts.
    auto counts = [&](const TLineKinds& kinds, int at) {
        return !highlighter || kinds.KindAt(at) == kind;
    };

    // Quotes look the same on both sides, so nesting cannot be counted. If the quote begins or
    // ends a token that has the same quote at its other end, that is the partner. Otherwise the
    // nearest one on this line is taken, to the left first.
    if (ch == '\'' || ch == '"') {
        if (const TLineKinds::Token* token = startKinds.At(x); token && token->text.size() > 1) {
            if (token->first == x && token->text.back() == ch) {
                found = {token->last, y};
                return true;
            }
            if (token->last == x && token->text.front() == ch) {
                found = {token->first, y};
                return true;
            }
        }
        for (int p = x - 1; p >= 1; --p)
            if (line[std::size_t(p - 1)] == ch && counts(startKinds, p)) {
                found = {p, y};
                return true;
            }
        for (int p = x + 1; p <= int(line.size()); ++p)
            if (line[std::size_t(p - 1)] == ch && counts(startKinds, p)) {
                found = {p, y};
                return true;
            }
        return false;
    }

    const char partner = kBrackets[opening ? index + 1 : index - 1];
    // The starting bracket counts as one open level. In "(a(b))" from 1, the bracket at 3 raises
    // it to 2, the one at 5 lowers it to 1, and the one at 6 brings 0 and is the partner. Walking
    // left from a closing bracket works alike, with the roles exchanged.
    int level = 1;
    const int step = opening ? 1 : -1;
    for (int lineNo = y; lineNo >= 1 && lineNo <= Text().Count(); lineNo += step) {
        if (visibleOnly && (lineNo < firstVisible || lineNo > lastVisible)) break;
        const std::string text = lineNo == y ? line : LineText(lineNo);
        // A line without either bracket cannot change the level, so the cost of running the
        // highlighter over it is saved.
        if (text.find(ch) == std::string::npos && text.find(partner) == std::string::npos) continue;
        std::optional<TLineKinds> ownKinds;
        if (lineNo != y && highlighter) ownKinds.emplace(highlighter, lineNo);
        const TLineKinds& kinds = lineNo == y ? startKinds : *ownKinds;
        // The first line starts beside the bracket itself, which is already counted; other lines
        // start at the edge the walk comes from.
        int p = lineNo == y ? x + step : (opening ? 1 : int(text.size()));
        for (; p >= 1 && p <= int(text.size()); p += step) {
            const char c = text[std::size_t(p - 1)];
            if ((c != ch && c != partner) || (highlighter && kinds.KindAt(p) != kind)) continue;
            level += c == ch ? 1 : -1;
            if (level == 0) {
                found = {p, lineNo};
                return true;
            }
        }
    }
    return false;
}

// Takes and returns cells but searches in bytes. The bracket at the position itself comes first,
// then its left and its right neighbour when asked for, and the first with a partner wins. {-1,
// -1} means none. When both selectPair and placeCaret are set, selecting takes precedence.
TPoint TSynEditCommands::FindBracketPartner(TPoint cell, bool withNeighbours, bool placeCaret,
                                            bool selectPair, bool visibleOnly) {
    const TPoint none{-1, -1};
    if (cell.y < 1 || cell.y > Text().Count()) return none;
    const TPoint at = Text().CellPointToBytePoint(cell);
    if (visibleOnly &&
        (at.y < site_.TopLine() ||
         at.y > VisibleLineOffset(site_.TopLine(), std::max(site_.VisibleRowCount(), 1) - 1)))
        return none;
    TPoint found = none;
    TPoint from = at;
    bool ok = TryBracketAt(at.x, at.y, visibleOnly, found);
    if (!ok && withNeighbours && at.x > 1) {
        from = {at.x - 1, at.y};
        ok = TryBracketAt(from.x, from.y, visibleOnly, found);
    }
    if (!ok && withNeighbours && LineLength(at.y) > at.x) {
        from = {at.x + 1, at.y};
        ok = TryBracketAt(from.x, from.y, visibleOnly, found);
    }
    if (!ok) return none;
    if (selectPair) {
        // The partner may lie before or behind the starting bracket, so the two are put in text
        // order first. The end is one byte further, so that the second bracket is selected too:
        // "(ab)" is selected from 1 to 5.
        const bool foundFirst = found.y < from.y || (found.y == from.y && found.x < from.x);
        const TPoint first = foundFirst ? found : from;
        const TPoint second = foundFirst ? from : found;
        TSynPaintLockGuard lock(model_);
        auto keep = KeepSelection(model_.BlockSelection());
        model_.BlockSelection().CollapseTo(first);
        model_.BlockSelection().SetEndPoint({second.x + 1, second.y});
    } else if (placeCaret) {
        model_.SetLogicalCaretXY(found);
    }
    return Text().BytePointToCellPoint(found);
}

void TSynEditCommands::JumpToMatchingBracket() {
    // Looks just at the bracket under the caret and searches the whole text, not only the visible
    // lines. Without a partner the caret stays where it is.
    FindBracketPartner(model_.CaretXY(), false, true, false, false);
}

} // namespace quillet
