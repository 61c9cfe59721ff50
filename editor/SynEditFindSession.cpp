// Find and replace over one editor control: windowed searches, wrap, counting, replace-all.
#include "editor/SynEditFindSession.h"

#include "editor/SynEditMarkupHighAll.h"
#include "editor/SynEditModel.h"
#include "platform/errors.h"
#include "platform/regex.h"
#include "platform/utf8.h"

#include <algorithm>

namespace quillet {

namespace {

// Finds, counts and replaces text in one editor. Pattern and options are checked when they are
// set; a search then loads them into the shared search_ object through Configure and walks the
// text in windows of lines, forwards or backwards. Because search_ holds the latest match, a
// replacement text must be fetched before the next search. Points are {byte column, line}, both
// counted from 1, and the end of a match is the point just behind it. Counting keeps its position
// between calls, so StartCount must come before CountStep.
bool Before(TPoint a, TPoint b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Bytes of the UTF-8 character starting at byte index i (1 for a stray byte).
int CharLength(std::string_view line, std::size_t i) {
    return Utf8RunLength(line, i);
}

// Matches counted in one step at most, whatever the line budget: one huge line can hold millions.
constexpr int kMatchesPerStep = 4000;
// How far a regular expression across lines may reach beyond a window and still be found.
constexpr int kAcrossLinesReach = 256;
// Pale yellow (blue 0x80, green and red 0xFF).
constexpr TColor kOtherMatchBackground = 0x80FFFF;

} // namespace

TSynEditFindSession::TSynEditFindSession(TSynEditModel& model, TSynEditFindSite& site)
    : edit_(model), site_(site) {}

TSynEditFindSession::~TSynEditFindSession() = default;

void TSynEditFindSession::SetPattern(std::string_view pattern) {
    pattern_ = std::string(pattern);
    Validate();
}

void TSynEditFindSession::SetOptions(const TSynFindOptions& options) {
    options_ = options;
    Validate();
}

void TSynEditFindSession::Validate() {
    // Compiles the expression on an engine of its own, so a bad one is reported as soon as it is
    // set and search_ is left alone. Empty and plain patterns have nothing to compile and leave
    // the error empty.
    error_.clear();
    if (pattern_.empty() || !options_.regex) return;
    TRegexEngine engine;
    engine.SetExpression(options_.wholeWords ? "\\b" + pattern_ + "\\b" : pattern_);
    engine.SetCaseInsensitive(!options_.matchCase);
    try {
        engine.Compile();
    } catch (const ESynError& e) {
        error_ = e.Message();
    }
}

TSynSearchOptions TSynEditFindSession::SearchOptions() const {
    TSynSearchOptions options = 0;
    if (options_.matchCase) options |= ssoMatchCase;
    if (options_.wholeWords) options |= ssoWholeWord;
    if (options_.regex) options |= ssoRegExpr;
    // Searching across lines counts only together with a regular expression; for plain text the
    // flag is ignored.
    if (options_.regex && options_.acrossLines) options |= ssoRegExprMultiLine;
    return options;
}

// Direction, options, pattern and replacement are all loaded again before a search, since search_
// is shared by every operation and may still be set up for the previous one.
void TSynEditFindSession::Configure(bool backwards) {
    search_.SetOptions(TSynSearchOptions(SearchOptions() | (backwards ? ssoBackwards : 0)));
    search_.SetRegexAcrossLines(options_.regex && options_.acrossLines);
    search_.SetSearchText(pattern_);
    search_.SetReplaceTemplate(replacement_);
}

// Turns an ESynError thrown during the search into Invalid and keeps its message in error_. Other
// exceptions pass through to the caller.
template <typename F> TSynFindResult TSynEditFindSession::Guard(F&& search) {
    if (!Usable()) return TSynFindResult::Invalid;
    try {
        return search();
    } catch (const ESynError& e) {
        error_ = e.Message();
        return TSynFindResult::Invalid;
    }
}

int TSynEditFindSession::Overlap() const {
    if (options_.regex && options_.acrossLines) return kAcrossLinesReach;
    // A plain match can run over as many line ends as the pattern holds, so one line is allowed
    // for each \n or \r, plus one. A pattern with a single \n gives 2; one with \r\n gives 3, a
    // line more than it needs.
    return int(std::count_if(pattern_.begin(), pattern_.end(),
                             [](char c) { return c == '\n' || c == '\r'; })) +
           1;
}

TPoint TSynEditFindSession::LineEnd(int lineNo) const {
    // The column is the one behind the last byte: a line of 5 bytes ends at column 6, an empty
    // line at column 1.
    return {int(edit_.TextView().LineBytes(lineNo - 1).size()) + 1, lineNo};
}

TPoint TSynEditFindSession::TextEnd() const {
    const int count = edit_.TextView().Count();
    return count > 0 ? LineEnd(count) : TPoint{1, 1};
}

// Moves one whole UTF-8 character on, or from a line's end to the start of the next line. At the
// end of the text it returns p unchanged, and callers compare the two points to notice that and
// stop.
TPoint TSynEditFindSession::StepForward(TPoint p) const {
    const std::string_view line = edit_.TextView().LineBytes(p.y - 1);
    if (p.x <= int(line.size())) return {p.x + CharLength(line, std::size_t(p.x - 1)), p.y};
    if (p.y < edit_.TextView().Count()) return {1, p.y + 1};
    return p;
}

// Finds the first match from the given point on that starts no later than lastStartLine. The match
// itself may end below that line, as far as to.
bool TSynEditFindSession::FindForward(TPoint from, TPoint to, TPoint& foundStart, TPoint& foundEnd,
                                      int lastStartLine) {
    const TSynEditStrings& lines = edit_.TextView();
    search_.SetReverse(false);
    const int lastLine = std::min(to.y, lastStartLine);
    // The window starts small and doubles from the same place while it finds nothing: a regular
    // expression across lines copies its whole window, so close matches must not pay for a far
    // reach. Once full size it slides on.
    const bool joined = options_.regex && options_.acrossLines;
    int span = kFirstWindowLines;
    while (!Before(to, from) && from.y <= lastLine) {
        const bool growing = span < kWindowLines;
        // A match must start inside the window; it may end in the overlap below it.
        const int windowLast = std::min(lastLine, from.y + span - 1);
        const int reachLine = windowLast + (joined && growing ? span : Overlap());
        const TPoint windowEnd = reachLine >= to.y ? to : LineEnd(reachLine);
        // A match that starts in the overlap is not taken yet, as too little text below it may
        // have been seen. A later window finds it again with its full reach.
        if (search_.FindInLines(lines, from, windowEnd, foundStart, foundEnd) &&
            foundStart.y <= windowLast)
            return true;
        // For plain searches the last window settles it. A search across lines keeps widening
        // while its reach falls short of the end, because a match that starts in range may need
        // more lines to complete.
        if (windowLast >= lastLine && (!joined || reachLine >= to.y)) return false;
        if (growing)
            span *= 2;
        else
            from = {1, windowLast + 1};
    }
    return false;
}

bool TSynEditFindSession::FindBackward(TPoint from, TPoint to, TPoint& foundStart,
                                       TPoint& foundEnd) {
    const TSynEditStrings& lines = edit_.TextView();
    const bool joined = options_.regex && options_.acrossLines;
    TPoint hi = to;
    // Each round puts hi at least one line higher, so the loop ends even when the overlap is as
    // large as the window.
    while (!Before(hi, from)) {
        const int loLine = std::max(from.y, hi.y - kWindowLines + 1);
        const TPoint lo = loLine == from.y ? from : TPoint{1, loLine};
        bool found = false;
        if (joined) {
            // The engine searches joined lines forwards only: keep the last match of the window.
            search_.SetReverse(false);
            TPoint at = lo, s, e;
            // Each search starts where the previous match ended, so the one kept last is the
            // nearest to hi. An empty match has to be stepped over, or the same one would be found
            // again and again.
            while (!Before(hi, at) && search_.FindInLines(lines, at, hi, s, e)) {
                found = true;
                foundStart = s;
                foundEnd = e;
                const TPoint next = s == e ? StepForward(e) : e;
                // At the end of the text there is no step left to take, and the empty match just
                // found is the last one.
                if (s == e && next == e) break;
                at = next;
            }
        } else {
            search_.SetReverse(true);
            found = search_.FindInLines(lines, lo, hi, foundStart, foundEnd);
        }
        if (found) return true;
        if (loLine <= from.y) return false;
        // Nothing lies wholly inside [lo, hi]; the next window reaches into it only as far as a
        // match starting above it can.
        hi = LineEnd(std::min(loLine - 1 + Overlap(), hi.y - 1));
    }
    return false;
}

void TSynEditFindSession::SelectMatch(TPoint start, TPoint end) {
    // The caret goes to the end of the match and the selection starts at its beginning, so the
    // selection's first and last points are the match's bounds for the next search or replace.
    edit_.SetCaretAndSelection(end, start, end, smNormal);
    site_.KeepMatchInView();
}

// Searches from the given point to the end, then from the top down to that point. With
// skipEmptyAt, an empty match exactly at the start is passed over, since taking it would leave the
// caret where it is on every call.
TSynFindResult TSynEditFindSession::SearchForward(TPoint from, bool skipEmptyAt) {
    return Guard([&] {
        Configure(false);
        TPoint s, e;
        if (FindForward(from, TextEnd(), s, e)) {
            if (!(skipEmptyAt && s == e && s == from)) {
                SelectMatch(s, e);
                return TSynFindResult::Found;
            }
            const TPoint next = StepForward(from);
            // At the end of the text the step does not move, so the search goes straight on to the
            // wrapped part.
            if (next != from && FindForward(next, TextEnd(), s, e)) {
                SelectMatch(s, e);
                return TSynFindResult::Found;
            }
        }
        if (FindForward({1, 1}, from, s, e)) {
            SelectMatch(s, e);
            return TSynFindResult::Wrapped;
        }
        return TSynFindResult::NotFound;
    });
}

// Looks for the last match between the top and the given point, then wraps to the part between
// that point and the end of the text.
TSynFindResult TSynEditFindSession::SearchBackward(TPoint to) {
    return Guard([&] {
        Configure(true);
        TPoint s, e;
        if (FindBackward({1, 1}, to, s, e)) {
            if (!(s == e && e == to)) {
                SelectMatch(s, e);
                return TSynFindResult::Found;
            }
            // An empty match right at the caret is the one already shown: look before it.
            TPoint before = to;
            if (to.x > 1)
                before.x = to.x - 1;
            else if (to.y > 1)
                before = LineEnd(to.y - 1);
            if (before != to && FindBackward({1, 1}, before, s, e)) {
                SelectMatch(s, e);
                return TSynFindResult::Found;
            }
        }
        if (FindBackward(to, TextEnd(), s, e)) {
            SelectMatch(s, e);
            return TSynFindResult::Wrapped;
        }
        return TSynFindResult::NotFound;
    });
}

void TSynEditFindSession::SetAnchorFromCaret() {
    // The selection's start is used rather than the caret, because SelectMatch leaves the caret at
    // the end of a match. A search begun from the anchor can then find that same match again.
    anchor_ = edit_.SelAvail() ? edit_.BlockSelection().FirstPoint() : edit_.LogicalCaretXY();
}

TSynFindResult TSynEditFindSession::FindIncremental() {
    // Starts from the anchor every time and does not move it, so a pattern growing from ca to cat
    // can stay on the same match instead of jumping to the next.
    return SearchForward(anchor_, false);
}

TSynFindResult TSynEditFindSession::FindNext(bool backwards) {
    const bool selected = edit_.SelAvail();
    const TSynEditSelection& selection = edit_.BlockSelection();
    if (backwards)
        return SearchBackward(selected ? selection.FirstPoint() : edit_.LogicalCaretXY());
    // Going on from the selection's far end keeps the current match from being found again. Empty
    // matches are skipped only without a selection: behind a selected match, an empty one is a new
    // place.
    return SearchForward(selected ? selection.LastPoint() : edit_.LogicalCaretXY(), !selected);
}

std::string TSynEditFindSession::ExpandedReplacement() const {
    // An expression's replacement depends on the match search_ holds, so ask for it right after
    // the find. Plain text uses the replacement as it stands.
    return options_.regex ? search_.Replacement() : replacement_;
}

// Replaces the selection only if it is exactly one match, then moves on to the next match either
// way. A first call with something else selected therefore just finds. The return value tells
// about the replacing, result about the search that follows.
bool TSynEditFindSession::Replace(TSynFindResult* result) {
    bool replaced = false;
    TSynFindResult found = Guard([&] {
        if (edit_.SelAvail() && edit_.SelectionMode() == smNormal && !edit_.ReadOnly()) {
            const TPoint first = edit_.BlockSelection().FirstPoint();
            const TPoint last = edit_.BlockSelection().LastPoint();
            Configure(false);
            TPoint s, e;
            // The search is confined to the selection and must fill it from first to last, so a
            // selection that merely contains a match is left as it is.
            if (search_.FindInLines(edit_.TextView(), first, last, s, e) && s == first &&
                e == last) {
                const std::string text = ExpandedReplacement();
                edit_.SetSelText(text);
                replaced = true;
            }
        }
        return FindNext(false);
    });
    if (result) *result = found;
    return replaced;
}

bool TSynEditFindSession::SelectionSpansLines() const {
    return edit_.SelAvail() &&
           edit_.BlockSelection().FirstPoint().y != edit_.BlockSelection().LastPoint().y;
}

int TSynEditFindSession::ReplaceAll(bool inSelection) {
    if (!Usable() || edit_.ReadOnly()) return 0;
    TSynEditStrings& lines = edit_.TextView();
    if (lines.Count() == 0) return 0;
    const bool useSelection = inSelection && edit_.SelAvail();
    TPoint from = useSelection ? edit_.BlockSelection().FirstPoint() : TPoint{1, 1};
    TPoint limit = useSelection ? edit_.BlockSelection().LastPoint() : TextEnd();
    const TPoint rangeStart = from;
    const TPoint caret = edit_.LogicalCaretXY();
    int replaced = 0;
    {
        // These locals are destroyed in reverse order at the closing brace: the paint lock goes
        // first and the undo block after it, both only when the caret has been placed.
        TSynUndoBlock block(edit_.TextBuffer().Undos());
        TSynPaintLockGuard lock(edit_);
        try {
            Configure(false);
            // Edits one line at a time: a line's matches are gathered into its new text, which
            // replaces the changed stretch of the line in one delete and one insert.
            const bool lineWise =
                !(options_.regex && options_.acrossLines) && !HasLineBreak(pattern_);
            TSynEditSelection& internal = edit_.InternalSelection();
            auto replaceRange = [&](TPoint start, TPoint end, std::string_view text) {
                // An empty range inserts at the selection's caret, so the caret goes there first.
                if (internal.Caret()) internal.Caret()->SetBytePoint(start);
                internal.SetActiveMode(smNormal);
                internal.CollapseTo(start);
                internal.SetEndPoint(end);
                internal.ReplaceSelection(smNormal, text);
                // Callers take this point as the end of the inserted text, to move the limit and
                // to search on from there.
                return internal.AnchorPoint();
            };
            // Moves the limit after [start, end) of the old text became [start, after).
            auto shiftLimit = [&](TPoint end, TPoint after) {
                // With the limit at {20, 5}, a match ending at {8, 5} whose new text ends at {11,
                // 5} moves it to {23, 5}. If the new text ends at {3, 6} instead, the limit
                // becomes {15, 6}. A limit on a later line moves only by the number of lines added
                // or removed.
                if (limit.y == end.y)
                    limit = {after.x + (limit.x - end.x), after.y};
                else
                    limit.y += after.y - end.y;
            };

            // A lineNo of -1 means that no line is being gathered. The columns refer to the line's
            // old text, which stays untouched until flush, so matches found on it meanwhile keep
            // their positions.
            int lineNo = -1, firstX = 0, lastEnd = 0;
            std::string middle; // the new text of [firstX, lastEnd) on lineNo
            // Writes the gathered line and returns how many lines that added, so a match already
            // found further down can be moved by as much.
            auto flush = [&]() -> int {
                if (lineNo < 0) return 0;
                const TPoint start{firstX, lineNo}, end{lastEnd, lineNo};
                int added = 0;
                if (!HasLineBreak(middle)) {
                    // For foo bar foo with foo replaced by x, middle is "x bar x", firstX 1 and
                    // lastEnd 12: 11 bytes are deleted and 7 inserted, and a limit at column 12
                    // moves to 8.
                    if (lastEnd > firstX) lines.DeleteText(firstX, lineNo, lastEnd - firstX);
                    if (!middle.empty()) lines.InsertText(firstX, lineNo, middle);
                    shiftLimit(end, {firstX + int(middle.size()), lineNo});
                } else {
                    const TPoint after = replaceRange(start, end, middle);
                    shiftLimit(end, after);
                    added = after.y - lineNo;
                }
                lineNo = -1;
                return added;
            };

            TPoint s, e;
            // The limit is read anew in each round, since edits move it along with the text.
            while (FindForward(from, limit, s, e)) {
                const std::string text = ExpandedReplacement();
                ++replaced;
                TPoint next;
                bool atEnd = false; // an empty match at the very end of the text
                if (lineWise) {
                    if (s.y != lineNo) {
                        // The previous line is written only now, when a match on another line
                        // shows that it is finished. Its new text may hold line breaks, which push
                        // this match down.
                        const int added = flush();
                        s.y += added;
                        e.y += added;
                        lineNo = s.y;
                        firstX = s.x;
                        middle.clear();
                    } else {
                        // The unchanged text between the previous match and this one is carried
                        // over, because the whole stretch is replaced at once.
                        const std::string_view line = lines.LineBytes(lineNo - 1);
                        middle.append(
                            line.substr(std::size_t(lastEnd - 1), std::size_t(s.x - lastEnd)));
                    }
                    middle += text;
                    lastEnd = e.x;
                    next = e;
                    if (s == e) {
                        // An empty match: keep the character after it and search on behind it.
                        next = StepForward(e);
                        atEnd = next == e;
                        // On the line ab, an empty match at column 1 replaced by - makes middle
                        // "-a", and the search goes on at column 2. At the end of a line there is
                        // no character to keep, and next is already on the following line.
                        if (next.y == e.y && next.x > e.x) {
                            middle.append(
                                lines.LineBytes(lineNo - 1)
                                    .substr(std::size_t(e.x - 1), std::size_t(next.x - e.x)));
                            lastEnd = next.x;
                        }
                    }
                } else {
                    // A match that may span lines is edited at once, so the search must go on from
                    // where the new text ends, not from the old end.
                    const TPoint after = replaceRange(s, e, text);
                    shiftLimit(e, after);
                    next = s == e ? StepForward(after) : after;
                    atEnd = s == e && next == after;
                }
                // A next point equal to the limit still gets one more search, as an empty match
                // can lie there.
                if (atEnd || Before(limit, next)) break;
                from = next;
            }
            // The last line gathered has no later match to trigger its writing.
            flush();
        } catch (const ESynError& e) {
            error_ = e.Message();
        }
        if (useSelection) {
            // The selection again covers the whole range, from its old start to the moved limit,
            // with the caret at its end.
            edit_.SetCaretAndSelection(limit, rangeStart, limit, smNormal);
        } else {
            // The caret returns to its former line and column, held within the text because that
            // line may now be shorter or gone.
            const int lineNo = std::clamp(caret.y, 1, std::max(lines.Count(), 1));
            const TPoint at{std::min(caret.x, LineEnd(lineNo).x), lineNo};
            edit_.SetCaretAndSelection(at, at, at, smNormal);
        }
    }
    return replaced;
}

// Gives the selected text if it lies within one line, nothing if it spans lines, and without a
// selection the word that touches the caret.
std::string TSynEditFindSession::TextAtCaret() const {
    if (edit_.SelAvail()) {
        const TSynEditSelection& selection = edit_.BlockSelection();
        if (selection.FirstPoint().y != selection.LastPoint().y) return {};
        return edit_.SelText();
    }
    const TPoint caret = edit_.LogicalCaretXY();
    if (caret.y < 1 || caret.y > edit_.TextView().Count()) return {};
    const std::string_view line = edit_.TextView().LineBytes(caret.y - 1);
    const auto& wordChars = site_.FindWordChars();
    auto isWord = [&](int x) {
        return x >= 1 && x <= int(line.size()) && wordChars[std::uint8_t(line[std::size_t(x - 1)])];
    };
    int start = std::min(caret.x, int(line.size()) + 1), end = start;
    // Grows to both sides from the caret, so a caret just behind a word still finds it: in foo bar
    // with the caret at column 4, start goes back to 1 while end stays at 4, giving foo.
    while (isWord(start - 1))
        --start;
    while (isWord(end))
        ++end;
    return std::string(line.substr(std::size_t(start - 1), std::size_t(end - start)));
}

void TSynEditFindSession::StartCount() {
    countFrom_ = {1, 1};
    countTotal_ = 0;
    countIndex_ = 0;
    countCapped_ = false;
    countDone_ = !Usable() || edit_.TextView().Count() == 0;
    const bool selected = edit_.SelAvail();
    // Without a selection the point {-1, -1} equals no match, so the index of the current match
    // stays 0.
    countCurrent_ = selected ? edit_.BlockSelection().FirstPoint() : TPoint{-1, -1};
    countCurrentEnd_ = selected ? edit_.BlockSelection().LastPoint() : TPoint{-1, -1};
}

// Counts on from where the last step stopped and returns true once the count is finished. A step
// ends at its line budget or at kMatchesPerStep matches, whichever comes first.
bool TSynEditFindSession::CountStep(int lineBudget) {
    if (countDone_) return true;
    try {
        Configure(false);
        const TPoint end = TextEnd();
        const int stopLine = std::min(end.y, countFrom_.y + std::max(lineBudget, 1) - 1);
        for (int found = 0; found < kMatchesPerStep; ++found) {
            TPoint s, e;
            if (!FindForward(countFrom_, end, s, e, stopLine)) {
                if (stopLine >= end.y)
                    countDone_ = true;
                else
                    countFrom_ = {1, stopLine + 1};
                return countDone_;
            }
            ++countTotal_;
            // The selection counts as the current match only if both ends agree, and its index is
            // its place in the count, starting from 1.
            if (s == countCurrent_ && e == countCurrentEnd_) countIndex_ = countTotal_;
            // At the cap the counting stops for good; countCapped_ then tells that the total is a
            // lower bound.
            if (countTotal_ >= kCountCap) {
                countCapped_ = true;
                countDone_ = true;
                return true;
            }
            const TPoint next = s == e ? StepForward(e) : e;
            // An empty match at the end of the text leaves nowhere to go on from, so it is the
            // last one counted.
            if (next == e && s == e) {
                countDone_ = true;
                return true;
            }
            countFrom_ = next;
        }
    } catch (const ESynError& e) {
        error_ = e.Message();
        countDone_ = true;
    }
    return countDone_;
}

void TSynEditFindSession::ShowAllMatches(bool show) {
    TSynEditMarkupHighlightAll& markup = site_.OtherMatchesMarkup();
    if (!show || !Usable()) {
        // An empty search string is how the markup is told to show no matches, also when the
        // pattern cannot be used.
        markup.SetSearchString({});
        return;
    }
    // The other matches must stand apart from the selected one, which has the selection's colours.
    TSynSelectedColor& colour = markup.MarkupInfo();
    if (colour.Background() != kOtherMatchBackground || colour.Foreground() != clBlack) {
        colour.SetBackground(kOtherMatchBackground);
        colour.SetForeground(clBlack);
    }
    markup.SetSearchOptions(SearchOptions());
    markup.SetSearchString(pattern_);
}

// Reads a line number with an optional column: 12:5 gives {5, 12} and 12 alone gives {1, 12}.
// Blanks around the numbers are allowed, while 12: and 12x give nothing. Zero is accepted, and no
// number is checked against a text, so the caller has to bring the point into range.
std::optional<TPoint> ParseLineColumn(std::string_view text) {
    std::size_t i = 0;
    auto blanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
    };
    auto number = [&]() -> std::optional<int> {
        blanks();
        const std::size_t start = i;
        long long value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Capping at each digit keeps the value from overflowing however many digits follow,
            // and the result still fits an int.
            value = std::min<long long>(value * 10 + (text[i] - '0'), 1'000'000'000);
            ++i;
        }
        if (i == start) return std::nullopt;
        blanks();
        return int(value);
    };
    const std::optional<int> line = number();
    if (!line) return std::nullopt;
    int column = 1;
    if (i < text.size() && text[i] == ':') {
        ++i;
        const std::optional<int> parsed = number();
        if (!parsed) return std::nullopt;
        column = *parsed;
    }
    // Anything left over after the numbers makes the whole input invalid.
    if (i != text.size()) return std::nullopt;
    return TPoint{column, *line};
}

} // namespace quillet
