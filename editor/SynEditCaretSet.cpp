// Carets beside the primary one: following edits, running a command at each, merging, copying and
// pasting, column blocks typed into as a caret per line, and the undo item of every caret.
#include "editor/SynEditCaretSet.h"

#include "platform/scope_guard.h"
#include "text/SynEditLogicalPhysical.h"
#include "text/SynEditTextBase.h"

#include <algorithm>
#include <numeric>

namespace quillet {

namespace {

// Orders points by line first and by byte within the line. The places, the run order and the
// merging of carets are all sorted with it.
[[nodiscard]] bool Before(TPoint a, TPoint b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}
[[nodiscard]] TPoint Earlier(TPoint a, TPoint b) {
    return Before(b, a) ? b : a;
}
[[nodiscard]] TPoint Later(TPoint a, TPoint b) {
    return Before(a, b) ? b : a;
}

// Where a point stands after one edit. A point past its line's old end holds no text, so edits
// of that line leave it; `withInsert` moves a point standing right at an insertion along.
[[nodiscard]] TPoint Moved(TPoint p, int lineNo, int byteX, int byteLen, int lineBreaks,
                           int lengthNow, bool withInsert) {
    if (p.y < lineNo) return p;
    if (lineBreaks > 0) {
        if (p.y > lineNo) return {p.x, p.y + lineBreaks};
        if (p.x > byteX || (p.x == byteX && withInsert)) return {p.x - byteX + 1, p.y + lineBreaks};
        return p;
    }
    if (lineBreaks < 0) {
        const int gone = -lineBreaks;
        if (p.y > lineNo + gone) return {p.x, p.y - gone};
        if (p.y == lineNo + gone) return {byteX + p.x - 1, lineNo};
        if (p.y == lineNo && p.x <= byteX) return p;
        return {byteX, lineNo};
    }
    if (p.y != lineNo || byteLen == 0) return p;
    if (byteLen > 0) {
        // `lengthNow` is measured after the edit, so the old end has to be worked out. A line of
        // 10 bytes after 3 were inserted had 7, its end stood at byte 8, and a point at byte 9
        // stays where it is.
        if (p.x > lengthNow - byteLen + 1) return p;
        if (p.x > byteX || (p.x == byteX && withInsert)) return {p.x + byteLen, p.y};
        return p;
    }
    const int deleted = -byteLen;
    // With 3 bytes deleted at byte 4, points at bytes 5 to 7 fall back to byte 4 and a point at
    // byte 9 goes to byte 6. Here the old length is the present one plus what was deleted.
    if (p.x <= byteX || p.x > lengthNow + deleted + 1) return p;
    if (p.x <= byteX + deleted) return {byteX, p.y};
    return {p.x - deleted, p.y};
}

// The commands that run at every caret.
[[nodiscard]] bool RunsAtEachCaret(TSynEditorCommand command) {
    switch (command) {
    case ecChar:
    case ecDeleteLastChar:
    case ecDeleteChar:
    case ecDeleteWord:
    case ecDeleteLastWord:
    case ecDeleteBOL:
    case ecDeleteEOL:
    case ecLineBreak:
    case ecTab:
        return true;
    default:
        break;
    }
    // A selecting move is its plain move plus `ecSelection`, so taking that off lets one list
    // serve both kinds. Column-selecting moves lie outside the range and stay with the one caret.
    const int move =
        command > ecSelection && command < ecColumnSelection ? command - ecSelection : command;
    switch (move) {
    case ecLeft:
    case ecRight:
    case ecUp:
    case ecDown:
    case ecWordLeft:
    case ecWordRight:
    case ecLineStart:
    case ecLineEnd:
    case ecLineTextStart:
        return true;
    default:
        return false;
    }
}

} // namespace

// The site is held by reference and has to outlive the set. The text comes separately through
// `Follow`, which must have been called with a text before a method reads `text_`.
TSynEditCaretSet::TSynEditCaretSet(TSynEditCaretSetSite& site) : site_(site) {}

// The handler given to the text captures `this`, so it has to be taken back before the set is
// gone.
TSynEditCaretSet::~TSynEditCaretSet() {
    Follow(nullptr);
}

// Switches the edit notifications from the old text to the new one. The old text must still exist
// at this point, because it is asked to unsubscribe. The places are left as they are; a caller for
// whom they mean nothing in the new text has to clear them.
void TSynEditCaretSet::Follow(TSynEditStrings* text) {
    // Without this check the same text would be unsubscribed and subscribed again for nothing.
    if (text == text_) return;
    if (text_) text_->Unsubscribe(TSynNotifyKind::TextEdited, this);
    text_ = text;
    if (text_)
        text_->Subscribe(TSynNotifyKind::TextEdited, this,
                         TLineEditHandler([this](TSynEditStrings*, int lineNo, int byteX,
                                                 int byteLen, int lineBreaks, const std::string&) {
                             LinesEdited(lineNo, byteX, byteLen, lineBreaks);
                         }));
}

// Runs after the text has changed, which is why the line length read here is the new one that
// `Moved` expects. During a run this is also what keeps the carets still waiting, and those
// already done, on their text.
void TSynEditCaretSet::LinesEdited(int lineNo, int byteX, int byteLen, int lineBreaks) {
    if (places_.empty()) return;
    const int lengthNow =
        lineNo >= 1 && lineNo <= text_->Count() ? int(text_->LineBytes(lineNo - 1).size()) : 0;
    for (TSynCaretPlace& place : places_) {
        const bool forward = !Before(place.caret, place.anchor);
        const TPoint caret =
            Moved(place.caret, lineNo, byteX, byteLen, lineBreaks, lengthNow, true);
        // Text typed at a selection's edge stays outside it.
        const TPoint anchor = place.HasSelection() ? Moved(place.anchor, lineNo, byteX, byteLen,
                                                           lineBreaks, lengthNow, !forward)
                                                   : caret;
        // As the primary caret does, a caret the text moved aims for its new cell.
        if (caret != place.caret) place.cellOffset = place.desiredCellX = 0;
        place.caret = caret;
        place.anchor = anchor;
    }
    newest_ = Moved(newest_, lineNo, byteX, byteLen, lineBreaks, lengthNow, true);
    // During a run one notification at the end is enough; the scope guards of `RunAtEach` and
    // `PasteAtEach` send it.
    if (!running_) site_.CaretsChanged();
}

// Replaces the whole set, sorted by caret. Carets that meet are not merged here and `newest_`
// stays as it was, so the caller passes places that are already distinct.
void TSynEditCaretSet::SetPlaces(std::vector<TSynCaretPlace> places) {
    places_ = std::move(places);
    std::sort(places_.begin(), places_.end(), [](const TSynCaretPlace& a, const TSynCaretPlace& b) {
        return Before(a.caret, b.caret);
    });
    site_.CaretsChanged();
}

bool TSynEditCaretSet::HasCaretOnLine(int lineNo) const {
    return std::any_of(places_.begin(), places_.end(),
                       [lineNo](const TSynCaretPlace& place) { return place.caret.y == lineNo; });
}

// The line number -1 marks that there is no newest caret; `AddNextOccurrence` then starts from the
// primary selection. Observers hear of it only if there were carets to drop.
void TSynEditCaretSet::Clear() {
    newest_ = {-1, -1};
    if (places_.empty()) return;
    places_.clear();
    site_.CaretsChanged();
}

// The offset stored beside the byte goes back into the conversion, since the byte alone does not
// tell which cell the caret was put on.
int TSynEditCaretSet::CellOf(const TSynCaretPlace& place) const {
    int offset = place.cellOffset;
    return text_->LogicalPhysicalConvertor().ByteToCell(place.caret.y - 1, place.caret.x, offset);
}

// Makes a caret without a selection at a cell. Without `pastEnd` the cell is limited to the one
// right after the line's text; column blocks pass true so that their carets keep one column on
// lines too short to reach it.
TSynCaretPlace TSynEditCaretSet::PlaceAtCell(int lineNo, int cellX, bool pastEnd) const {
    const TSynLogicalPhysicalConvertor& convertor = text_->LogicalPhysicalConvertor();
    if (!pastEnd) {
        const int length = int(text_->LineBytes(lineNo - 1).size());
        cellX = std::min(cellX, convertor.ByteToCell(lineNo - 1, length + 1));
    }
    int offset = 0;
    const int byteX = convertor.CellToByte(lineNo - 1, cellX, offset);
    TSynCaretPlace place;
    place.caret = place.anchor = {byteX, lineNo};
    place.cellOffset = offset;
    return place;
}

TSynCaretPlace TSynEditCaretSet::PlaceBelowOrAbove(int lineNo,
                                                   const TSynCaretPlace& primary) const {
    // The new caret stands where the primary caret would stand after as many Up or Down moves,
    // and remembers the column as the primary caret does.
    const int cellX = primary.desiredCellX > 0 ? primary.desiredCellX : CellOf(primary);
    TSynCaretPlace place = PlaceAtCell(lineNo, cellX, false);
    // The wanted column is kept even when the line was too short for it. If the primary aims for
    // cell 20 and the new line ends at cell 6, the caret stands at 6 and still returns to 20 on a
    // longer line.
    if (primary.desiredCellX > 0) place.desiredCellX = cellX;
    return place;
}

// Returns the bytes from `first` up to but not including `last`, lines joined by a single '\n'.
// For the lines "abcd" and "xyz", from byte 3 of the first to byte 2 of the second, that is "cd",
// a break and "x".
std::string TSynEditCaretSet::TextBetween(TPoint first, TPoint last) const {
    std::string out;
    for (int y = first.y; y <= last.y && y <= text_->Count(); ++y) {
        const std::string_view line = text_->LineBytes(y - 1);
        const int from = y == first.y ? first.x : 1;
        const int to = y == last.y ? last.x : int(line.size()) + 1;
        // A start past the line's end adds no text, yet the break below is still added, so the
        // line count of the result holds.
        if (from <= int(line.size()))
            out.append(
                line.substr(std::size_t(from - 1),
                            std::size_t(std::max(std::min(to, int(line.size()) + 1) - from, 0))));
        if (y < last.y) out += '\n';
    }
    return out;
}

// ---- adding carets

bool TSynEditCaretSet::AddAbove() {
    const TSynCaretPlace primary = site_.PrimaryPlace();
    int top = primary.caret.y;
    for (const TSynCaretPlace& place : places_)
        top = std::min(top, place.caret.y);
    if (top <= 1) return false;
    // The new line lies above every caret, the primary included, so putting the place in front
    // keeps the set sorted without another sort. The column comes from the primary caret, not from
    // the topmost one.
    places_.insert(places_.begin(), PlaceBelowOrAbove(top - 1, primary));
    newest_ = places_.front().caret;
    site_.CaretsChanged();
    return true;
}

bool TSynEditCaretSet::AddBelow() {
    const TSynCaretPlace primary = site_.PrimaryPlace();
    int bottom = primary.caret.y;
    for (const TSynCaretPlace& place : places_)
        bottom = std::max(bottom, place.caret.y);
    if (bottom >= text_->Count()) return false;
    // The mirror of `AddAbove`: the new line lies below every caret, so appending keeps the order.
    places_.push_back(PlaceBelowOrAbove(bottom + 1, primary));
    newest_ = places_.back().caret;
    site_.CaretsChanged();
    return true;
}

// The first call without a selection only selects the word at the primary caret; later calls add a
// caret, with its selection, at the next place the same bytes occur. The comparison is by byte, so
// case matters and a match inside a longer word counts. Returns false when nothing was selected or
// added.
bool TSynEditCaretSet::AddNextOccurrence(
    const std::function<void(TPoint, int&, int&)>& wordBounds) {
    TSynCaretPlace primary = site_.PrimaryPlace();
    if (!primary.HasSelection()) {
        // With other carets about and no primary selection there is no text to look for, and
        // selecting a word for the primary alone would leave the others behind.
        if (!places_.empty()) return false;
        int start = 0, end = 0;
        wordBounds(primary.caret, start, end);
        if (end <= start) return false;
        primary.anchor = {start, primary.caret.y};
        primary.caret = {end, primary.caret.y};
        primary.cellOffset = primary.desiredCellX = 0;
        site_.SetPrimaryPlace(primary);
        newest_ = primary.caret;
        return true;
    }
    // The search goes line by line, so a needle that spans lines could not be found.
    if (primary.anchor.y != primary.caret.y) return false;
    const TPoint first = Earlier(primary.anchor, primary.caret);
    const std::string needle = TextBetween(first, Later(primary.anchor, primary.caret));
    if (needle.empty()) return false;
    // An occurrence is taken when the primary or another selection starts there, whichever way
    // that selection runs.
    auto taken = [&](TPoint start) {
        if (Earlier(primary.anchor, primary.caret) == start) return true;
        return std::any_of(places_.begin(), places_.end(), [&](const TSynCaretPlace& place) {
            return Earlier(place.anchor, place.caret) == start;
        });
    };
    TPoint from = newest_.y >= 1 && newest_.y <= text_->Count()
                      ? newest_
                      : Later(primary.anchor, primary.caret);
    // Once round the text from where the newest caret ends, back to the start of that line.
    const int count = text_->Count();
    for (int step = 0; step <= count; ++step) {
        const int y = (from.y - 1 + step) % count + 1;
        const std::string_view line = text_->LineBytes(y - 1);
        std::size_t at = step == 0 ? std::size_t(std::min(from.x, int(line.size()) + 1) - 1) : 0;
        while ((at = line.find(needle, at)) != std::string_view::npos) {
            const TPoint start{int(at) + 1, y};
            if (!taken(start)) {
                TSynCaretPlace place;
                place.anchor = start;
                place.caret = {start.x + int(needle.size()), y};
                places_.push_back(place);
                std::sort(places_.begin(), places_.end(),
                          [](const TSynCaretPlace& a, const TSynCaretPlace& b) {
                              return Before(a.caret, b.caret);
                          });
                newest_ = place.caret;
                site_.CaretsChanged();
                return true;
            }
            // Going on by one byte, not by the needle's length, also finds an occurrence that
            // overlaps a taken one.
            at += 1;
        }
    }
    return false;
}

// ---- running commands

bool TSynEditCaretSet::TakesCommand(TSynEditorCommand command, std::string_view aChar) const {
    // A command that arrives while the carets are being run belongs to the one caret whose turn it
    // is; taking it here would start a run within the run.
    if (running_) return false;
    if (!places_.empty()) return RunsAtEachCaret(command);
    if (command == ecChar) {
        if (aChar.empty()) return false;
        const auto first = static_cast<unsigned char>(aChar.front());
        // Control characters and DEL are not text to put on every line of a block.
        if (first < 32 || first == 127) return false;
    } else if (command != ecDeleteLastChar && command != ecDeleteChar) {
        return false;
    }
    int firstLineNo = 0, lastLineNo = 0, left = 0, right = 0, endLineNo = 0;
    return site_.PrimaryColumnBlock(firstLineNo, lastLineNo, left, right, endLineNo);
}

// Turns the primary column selection into one caret per line at its left cell. The primary takes
// the line where the selection ended, the others go to `places_`, and `block` keeps the lines for
// `CaretsToColumnBlock`. Returns false when there is no such block.
bool TSynEditCaretSet::ColumnBlockToCarets(bool deleteText, TBlock& block) {
    int left = 0, right = 0;
    if (!site_.PrimaryColumnBlock(block.firstLineNo, block.lastLineNo, left, right,
                                  block.endLineNo))
        return false;
    // The lines and cells were read above because deleting the text changes the selection they
    // come from.
    if (deleteText && right > left) site_.DeletePrimarySelection();
    places_.clear();
    for (int y = block.firstLineNo; y <= block.lastLineNo; ++y)
        if (y != block.endLineNo) places_.push_back(PlaceAtCell(y, left, true));
    site_.SetPrimaryPlace(PlaceAtCell(block.endLineNo, left, true));
    return true;
}

// Puts a column selection of no width back over the same lines, at the cell the primary caret
// reached, so the next typed character goes to all of them again. After one narrow character typed
// into a block at cell 4 it stands at cell 5.
void TSynEditCaretSet::CaretsToColumnBlock(const TBlock& block) {
    const int cellX = CellOf(site_.PrimaryPlace());
    places_.clear();
    site_.SetPrimaryColumnBlock(block.firstLineNo, block.lastLineNo, cellX, block.endLineNo);
}

// Applies an action at every caret by making each in turn the primary one, then reading back where
// it ended. The primary joins the list at index 0 for the time of the run, so that edits at other
// carets move it as well; `applyAt` gets that index. Afterwards the carets that met are merged and
// the primary is set again.
void TSynEditCaretSet::RunAll(const std::function<void(int index)>& applyAt) {
    places_.insert(places_.begin(), site_.PrimaryPlace());
    // If the action throws, the primary must not stay behind as a further caret.
    TScopeGuard dropPrimary{[this] {
        if (!places_.empty()) places_.erase(places_.begin());
    }};
    // Bottom first; the edits of each caret move the others through LinesEdited.
    std::vector<int> order(places_.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        return Before(places_[std::size_t(b)].caret, places_[std::size_t(a)].caret);
    });
    // The selection follows a caret only when the paint lock ends: a selecting move keeps the
    // anchor it had, every other command leaves no selection but what it made itself.
    const bool selecting = command_ > ecSelection && command_ < ecColumnSelection;
    for (int index : order) {
        // This has to be a copy: edits made by the action change the entry in `places_` through
        // `LinesEdited`.
        const TSynCaretPlace before = places_[std::size_t(index)];
        site_.SetPrimaryPlace(before);
        applyAt(index);
        // The views keep one span of changed lines to measure: measuring after each caret keeps
        // it to that caret's lines instead of all between the first caret and the last.
        (void)text_->LongestLineLength();
        TSynCaretPlace after = site_.PrimaryPlace();
        after.anchor = selecting ? before.anchor : after.caret;
        places_[std::size_t(index)] = after;
    }
    // The primary is taken out by hand below; the guard would otherwise erase one caret too many.
    dropPrimary.Dismiss();
    TSynCaretPlace primary = places_.front();
    places_.erase(places_.begin());
    Merge(primary);
    site_.SetPrimaryPlace(primary);
}

// Runs a command that `TakesCommand` has accepted. An empty set is taken to mean a column block
// here, without asking again, so that check has to come first. The block becomes carets, the
// command runs at each, and the carets become a block again.
void TSynEditCaretSet::RunAtEach(TSynEditorCommand command, const std::function<void()>& applyOne) {
    running_ = true;
    // The guard resets the flags on every way out, the early return and an exception included, and
    // sends the one notification held back during the run.
    TScopeGuard done{[this] {
        running_ = false;
        columnRun_ = false;
        site_.CaretsChanged();
    }};
    // `RunAll` reads `command_` to decide whether the anchors survive, so it has to be set before
    // the run.
    command_ = command;
    TBlock block;
    columnRun_ = places_.empty();
    if (columnRun_) {
        int firstLineNo = 0, lastLineNo = 0, left = 0, right = 0, endLineNo = 0;
        site_.PrimaryColumnBlock(firstLineNo, lastLineNo, left, right, endLineNo);
        // The width is noted now, because after the conversion the text of the block is gone.
        const bool wide = right > left;
        ColumnBlockToCarets(true, block);
        // Deleting a block's text is all Backspace and Delete do to it.
        if (wide && command != ecChar) {
            CaretsToColumnBlock(block);
            return;
        }
    }
    RunAll([&](int) {
        if (columnRun_) {
            // Deletions inside a block never join its lines.
            const TSynCaretPlace place = site_.PrimaryPlace();
            const int length = int(text_->LineBytes(place.caret.y - 1).size());
            // At or past the end of its line Delete would pull up the next line, and Backspace at
            // the first byte would join the line to the one above. Either would change the number
            // of lines the block has to be restored over.
            if (command == ecDeleteChar && place.caret.x > length) return;
            if (command == ecDeleteLastChar && place.caret.x == 1 && place.cellOffset == 0) return;
        }
        applyOne();
    });
    if (columnRun_) CaretsToColumnBlock(block);
}

// Joins carets and selections that meet, so that no text is edited twice. All places, the primary
// among them, are sorted by where they start and compared with the last one kept.
void TSynEditCaretSet::Merge(TSynCaretPlace& primary) {
    struct TEntry {
        TSynCaretPlace place;
        bool primary;
    };
    std::vector<TEntry> all;
    all.reserve(places_.size() + 1);
    all.push_back({primary, true});
    for (const TSynCaretPlace& place : places_)
        all.push_back({place, false});
    auto startOf = [](const TSynCaretPlace& p) { return Earlier(p.caret, p.anchor); };
    auto endOf = [](const TSynCaretPlace& p) { return Later(p.caret, p.anchor); };
    std::stable_sort(all.begin(), all.end(), [&](const TEntry& a, const TEntry& b) {
        return Before(startOf(a.place), startOf(b.place));
    });
    std::vector<TEntry> kept;
    kept.reserve(all.size());
    for (TEntry& entry : all) {
        if (!kept.empty()) {
            TEntry& last = kept.back();
            // Places meet when their carets coincide, when they overlap, or when a bare caret
            // touches a selection's edge. Two selections that only touch, bytes 1 to 4 and 4 to 7,
            // stay apart unless both carets stand at byte 4.
            const bool meet = last.place.caret == entry.place.caret ||
                              Before(startOf(entry.place), endOf(last.place)) ||
                              (startOf(entry.place) == endOf(last.place) &&
                               (!entry.place.HasSelection() || !last.place.HasSelection()));
            if (meet) {
                const TPoint start = Earlier(startOf(last.place), startOf(entry.place));
                const TPoint end = Later(endOf(last.place), endOf(entry.place));
                // The primary's place decides the direction of the joined selection; between two
                // others the earlier one does.
                TEntry merged = entry.primary ? entry : last;
                merged.primary = last.primary || entry.primary;
                if (merged.place.HasSelection() || start != end) {
                    const bool forward = !Before(merged.place.caret, merged.place.anchor);
                    merged.place.caret = forward ? end : start;
                    merged.place.anchor = forward ? start : end;
                    if (!merged.place.HasSelection()) merged.place.anchor = merged.place.caret;
                    // The caret now stands on an end of the joined range, where the offset of the
                    // old position no longer applies.
                    merged.place.cellOffset = 0;
                }
                // The next place is compared with the grown range, so chains join as well: 1 to 4,
                // 3 to 8 and 7 to 9 end up as 1 to 9.
                last = merged;
                continue;
            }
        }
        kept.push_back(entry);
    }
    // The primary mark passes on through each join, so exactly one kept entry carries it and
    // `primary` is set once.
    places_.clear();
    for (const TEntry& entry : kept) {
        if (entry.primary)
            primary = entry.place;
        else
            places_.push_back(entry.place);
    }
}

// ---- clipboard

std::string TSynEditCaretSet::CopiedText() const {
    if (places_.empty()) return {};
    std::vector<TSynCaretPlace> all = places_;
    all.push_back(site_.PrimaryPlace());
    std::sort(all.begin(), all.end(), [](const TSynCaretPlace& a, const TSynCaretPlace& b) {
        return Before(a.caret, b.caret);
    });
    if (std::none_of(all.begin(), all.end(),
                     [](const TSynCaretPlace& p) { return p.HasSelection(); }))
        return {};
    std::string out;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0) out += '\n';
        out +=
            TextBetween(Earlier(all[i].caret, all[i].anchor), Later(all[i].caret, all[i].anchor));
    }
    return out;
}

// Pastes at every caret, or on every line of a column block, replacing selections. If the text has
// as many lines as there are carets, each caret gets its own line; otherwise each gets the whole
// text. Returns false, with nothing changed, when there is neither a further caret nor a block.
bool TSynEditCaretSet::PasteAtEach(std::string_view text) {
    if (running_) return false;
    TBlock block;
    bool column = false;
    if (places_.empty()) {
        if (!ColumnBlockToCarets(true, block)) return false;
        column = true;
    }
    running_ = true;
    command_ = ecPaste;
    TScopeGuard done{[this] {
        running_ = false;
        site_.CaretsChanged();
    }};
    std::vector<std::string> pieces = SplitAtLineBreaks(text, false);
    // A final line break ends the last piece and does not begin another, so "a" and "b", each with
    // a break, still fit two carets.
    if (pieces.size() > 1 && pieces.back().empty()) pieces.pop_back();
    // Rank of each caret in text order, the primary (index 0 in the run) among them.
    std::vector<TSynCaretPlace> all = places_;
    // The primary goes in front as it does in `RunAll`, so that the indices agree.
    all.insert(all.begin(), site_.PrimaryPlace());
    std::vector<int> rank(all.size());
    {
        std::vector<int> order(all.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return Before(all[std::size_t(a)].caret, all[std::size_t(b)].caret);
        });
        for (std::size_t i = 0; i < order.size(); ++i)
            rank[std::size_t(order[i])] = int(i);
    }
    const bool onePieceEach = pieces.size() == all.size() && all.size() > 1;
    RunAll([&](int index) {
        site_.ReplacePrimarySelection(
            onePieceEach ? std::string_view(pieces[std::size_t(rank[std::size_t(index)])]) : text);
    });
    if (column) CaretsToColumnBlock(block);
    return true;
}

// ---- the undo item of every caret

bool TSynEditUndoCarets::SameContent(const TSynEditUndoItem& other) const {
    auto* o = dynamic_cast<const TSynEditUndoCarets*>(&other);
    return o && o->caretCell_ == caretCell_ && o->anchor_ == anchor_ && o->end_ == end_ &&
           o->mode_ == mode_ && o->places_ == places_;
}

// The first pair is the primary caret in cells, the others are byte positions.
std::string TSynEditUndoCarets::DebugText() const {
    std::string text =
        "Carets " + std::to_string(caretCell_.x) + "," + std::to_string(caretCell_.y);
    for (const TSynCaretPlace& place : places_)
        text += " " + std::to_string(place.caret.x) + "," + std::to_string(place.caret.y);
    return text;
}

// Restores the primary caret, its selection and the further carets under one paint lock.
bool TSynEditUndoCarets::Replay(TSynEditModel& model) {
    TSynPaintLockGuard lock(model);
    TSynEditSelection& selection = model.BlockSelection();
    model.MoveCaretTo(caretCell_);
    selection.CollapseTo(anchor_);
    selection.SetActiveMode(mode_);
    selection.SetEndPoint(end_);
    model.Carets().SetPlaces(places_);
    // Made after everything is restored, so the recorded item takes the position just reached.
    model.TextBuffer().RecordingList().AddItem(model.MakePositionItem());
    return true;
}

// Without a selection both ends are stored as the caret itself, so stale selection points neither
// get into the item nor make two equal states differ in `SameContent`. The caret is kept in cells,
// the selection in bytes.
TSynEditUndoItemPtr MakeCaretsUndoItem(TSynEditModel& model) {
    const TSynEditSelection& selection = model.BlockSelection();
    const TPoint caret = model.LogicalCaretXY();
    const bool selected = selection.HasSelection();
    return std::make_unique<TSynEditUndoCarets>(
        model.CaretXY(), selected ? selection.AnchorPoint() : caret,
        selected ? selection.EndPoint() : caret, selection.ActiveMode(), model.Carets().Places());
}

// ---- the model's side

namespace {

// Connects the caret set to the model: the primary place is read from and written to the model's
// own caret and block selection. The model is held by reference and must outlive the site.
class TModelCaretSite final : public TSynEditCaretSetSite {
public:
    TModelCaretSite(TSynEditModel& model, std::function<void()> changed)
        : model_(model), changed_(std::move(changed)) {}

    TSynEditStrings& CaretText() override { return model_.TextView(); }

    TSynCaretPlace PrimaryPlace() const override {
        const TSynEditCaret& caret = model_.Caret();
        const TSynEditSelection& selection = model_.BlockSelection();
        TSynCaretPlace place;
        place.caret = place.anchor = caret.BytePoint();
        place.cellOffset = caret.ByteOffset();
        // A wanted column of 0 stands for none, which the code that reads places tests with `> 0`.
        if (caret.KeepDesiredColumn()) place.desiredCellX = caret.DesiredColumn();
        if (selection.HasSelection() && selection.ActiveMode() != smColumn) {
            // The points come in text order, so the anchor is whichever end the caret is not on.
            const TPoint first = selection.FirstPoint(), last = selection.LastPoint();
            // A caret that left both ends has a selection only until the paint lock ends.
            if (place.caret == first || place.caret == last)
                place.anchor = place.caret == first ? last : first;
        }
        return place;
    }

    void SetPrimaryPlace(const TSynCaretPlace& place) override {
        TSynEditCaret& caret = model_.Caret();
        TSynCaretForcePastEnd force(caret);
        // A byte position cannot carry the offset, so such a caret is placed by its cell instead.
        if (place.cellOffset > 0) {
            int offset = place.cellOffset;
            const int cellX = model_.TextView().LogicalPhysicalConvertor().ByteToCell(
                place.caret.y - 1, place.caret.x, offset);
            model_.MoveCaretTo({cellX, place.caret.y});
        } else {
            model_.SetLogicalCaretXY(place.caret);
        }
        if (place.desiredCellX > 0) caret.SetDesiredColumn(place.desiredCellX);
        TSynEditSelection& selection = model_.BlockSelection();
        // Collapsing at the anchor first and then setting the end gives the selection its
        // direction; with both points equal it stays empty.
        selection.CollapseTo(place.anchor);
        selection.SetActiveMode(smNormal);
        selection.SetEndPoint(place.caret);
    }

    // Reports the lines and cells of the primary column selection if it is visible and covers at
    // least two lines of the text.
    bool PrimaryColumnBlock(int& firstLineNo, int& lastLineNo, int& leftCellX, int& rightCellX,
                            int& endLineNo) const override {
        const TSynEditSelection& selection = model_.BlockSelection();
        if (selection.ActiveMode() != smColumn || selection.Hidden()) return false;
        const TPoint anchor = selection.AnchorPoint(), end = selection.EndPoint();
        if (anchor.y == end.y) return false;
        firstLineNo = std::min(anchor.y, end.y);
        lastLineNo = std::min(std::max(anchor.y, end.y), model_.LineCount());
        if (firstLineNo >= lastLineNo) return false;
        selection.ColumnCells(leftCellX, rightCellX);
        // A block that typing does not replace stays the one caret's business.
        if (rightCellX > leftCellX &&
            (!model_.Options2().Contains(eoOverwriteBlock) || selection.PersistentBlock()))
            return false;
        // The end line is limited the same way, so it is one of the reported lines and the primary
        // caret gets a line that exists.
        endLineNo = std::clamp(end.y, firstLineNo, lastLineNo);
        return true;
    }

    void SetPrimaryColumnBlock(int firstLineNo, int lastLineNo, int cellX, int endLineNo) override {
        TSynEditCaret& caret = model_.Caret();
        TSynCaretForcePastEnd force(caret);
        const TSynLogicalPhysicalConvertor& convertor =
            model_.TextView().LogicalPhysicalConvertor();
        // The anchor goes to the line opposite the end, which keeps the direction the block was
        // selected in.
        const int anchorLineNo = endLineNo == firstLineNo ? lastLineNo : firstLineNo;
        // The caret moves first because the selection's end is taken from its byte position below.
        model_.MoveCaretTo({cellX, endLineNo});
        TSynEditSelection& selection = model_.BlockSelection();
        selection.CollapseTo({convertor.CellToByte(anchorLineNo - 1, cellX), anchorLineNo});
        selection.SetActiveMode(smColumn);
        selection.SetEndPoint(caret.BytePoint());
    }

    void DeletePrimarySelection() override {
        TSynCaretForcePastEnd force(model_.Caret());
        model_.SetSelTextPrimitive(smCurrent, {});
    }

    void ReplacePrimarySelection(std::string_view text) override {
        TSynEditCaret& caret = model_.Caret();
        TSynCaretForcePastEnd force(caret);
        TSynEditSelection& selection = model_.BlockSelection();
        if (selection.HasSelection()) {
            model_.SetSelTextPrimitive(smNormal, text);
            return;
        }
        // A caret past the line's end pastes there, the gap filled.
        TSynEditSelection& internal = model_.InternalSelection();
        // The text goes in through the internal selection and its own caret, and the visible caret
        // then follows to where that one ended. `RunAll` reads this position back as the caret's
        // new place.
        TSynEditCaret& insertion = *internal.Caret();
        TSynCaretForcePastEnd forceInsertion(insertion);
        insertion.CopyPositionFrom(caret);
        const TPoint at = insertion.BytePoint();
        internal.SetActiveMode(smNormal);
        internal.CollapseTo(at);
        internal.ReplaceSelection(smNormal, text);
        model_.SetLogicalCaretXY(insertion.BytePoint());
    }

    void CaretsChanged() override {
        // The callback may be empty.
        if (changed_) changed_();
    }

private:
    TSynEditModel& model_;
    std::function<void()> changed_;
};

} // namespace

// The caller owns the site and has to keep the model alive as long as it.
std::unique_ptr<TSynEditCaretSetSite> MakeModelCaretSite(TSynEditModel& model,
                                                         std::function<void()> changed) {
    return std::make_unique<TModelCaretSite>(model, std::move(changed));
}

} // namespace quillet
