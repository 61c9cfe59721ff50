// Clipboard exchange through the in-memory clipboard: round trips between two editors in the three
// selection modes, what arrives from other programs (valid, stale or hostile records), cut and
// paste as undo steps, read-only controls, the primary selection and the fold record.
#include "editor/SynEdit.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

using namespace quillet;
using namespace quillet::test;

namespace {

std::string Record(std::uint16_t tag, std::string_view data) {
    std::string out;
    out += char(tag & 0xFF);
    out += char(tag >> 8);
    const auto n = std::uint32_t(data.size());
    for (int i = 0; i < 4; ++i)
        out += char((n >> (8 * i)) & 0xFF);
    out += data;
    return out;
}

std::string Le32(std::uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}

std::string FoldRecord(std::initializer_list<std::int32_t> fields) {
    std::string out;
    for (std::int32_t f : fields)
        out += Le32(std::uint32_t(f));
    return out;
}

// An editor whose folded view hands out a fixed fold record and notes what it is asked to apply.
class FoldingEdit : public TCustomSynEdit {
public:
    using TCustomSynEdit::TCustomSynEdit;
    std::string FoldDescription(TPoint first, TPoint last) override {
        askedFirst = first;
        askedLast = last;
        return description;
    }
    void ApplyFoldDescription(TPoint at, std::string_view bytes) override {
        appliedAt = at;
        applied = bytes;
    }
    std::string description;
    // Text points start at 1, so {-1, -1} left in one of these shows that the override was not
    // called.
    TPoint askedFirst{-1, -1}, askedLast{-1, -1}, appliedAt{-1, -1};
    std::string applied;
};

// host stands before edit because edit is built from it and must be destroyed first. Two Editors
// have separate hosts and so separate clipboards, which is why Transfer has to carry the contents
// across.
struct Editor {
    TFakeHost host;
    FoldingEdit edit{host};
    TMemoryClipboard& Clipboard() { return host.MemoryClipboard(); }
};

// What another process sees of one editor's clipboard, handed to the other's.
void Transfer(Editor& from, Editor& to, TClipboardType type = ctClipboard) {
    to.Clipboard().PutFromOtherProgram(type, from.Clipboard().RequestFromOtherProgram(type));
}

struct RoundTrip {
    std::string source;
    TPoint first, last; // byte points of the selection
    TSynSelectionMode mode;
    std::string target;
    TPoint caret; // byte point
    std::string expected;
    TPoint expectedCaret;
};

} // namespace

TEST(Clipboard, CopyAndPasteBetweenEditorsInEveryMode) {
    const std::string wide = "\xE4\xB8\xAD"; // two cells
    const std::vector<RoundTrip> rows = {
        {"ab\ncd\nef\n", {2, 1}, {2, 2}, smNormal, "XY\n", {2, 1}, "Xb\ncY\n", {2, 2}},
        // Line mode inserts whole lines above the caret line, wherever the caret stands on it.
        {"ab\ncd\nef\n", {2, 1}, {1, 2}, smLine, "X\nYZ\n", {2, 2}, "X\nab\ncd\nYZ\n", {1, 4}},
        {"abcd\nefgh\n",
         {2, 1},
         {4, 2},
         smColumn,
         "1234\n5678\n",
         {2, 1},
         "1bc234\n5fg678\n",
         {4, 2}},
        // Columns are cells: a wide character is two, a tab reaches its stop.
        {wide + "x\nabcd\n",
         {1, 1},
         {3, 2},
         smColumn,
         "12\n34\n",
         {1, 1},
         wide + "12\nab34\n",
         {3, 2}},
        {"\tx\n\ty\n", {1, 1}, {2, 2}, smColumn, "ab\ncd\n", {2, 1}, "a\tb\nc\td\n", {3, 2}},
        // Bytes that are not UTF-8, and NUL, travel unchanged.
        {std::string("a\xFF\xFE\0b\n", 6),
         {1, 1},
         {6, 1},
         smNormal,
         "\n",
         {1, 1},
         std::string("a\xFF\xFE\0b\n", 6),
         {6, 1}},
    };
    for (const RoundTrip& row : rows) {
        Editor a, b;
        a.edit.SetText(row.source);
        a.edit.SetCaretAndSelection(row.last, row.first, row.last, row.mode);
        a.edit.RunCommand(ecCopy);
        Transfer(a, b);
        b.edit.SetText(row.target);
        b.edit.SetLogicalCaretXY(row.caret);
        b.edit.RunCommand(ecPaste);
        EXPECT_EQ(b.edit.Text(), row.expected) << row.source << " mode " << int(row.mode);
        EXPECT_EQ(b.edit.LogicalCaretXY(), row.expectedCaret)
            << row.source << " mode " << int(row.mode);
        EXPECT_EQ(a.Clipboard().GetText(ctClipboard),
                  a.edit.SelText()); // exact bytes as plain text
        // One undo step takes the paste back.
        ASSERT_TRUE(b.edit.Undo());
        EXPECT_EQ(b.edit.Text(), row.target);
    }
}

TEST(Clipboard, PasteTypesOverASelectionAndCutIsOneUndoStep) {
    Editor e;
    e.edit.SetText("one two three\n");
    // Bytes 5 to 7 are "two"; the end point {8, 1} lies just behind them. Cutting leaves both
    // blanks, which moves "three" to bytes 6 to 10.
    e.edit.SetCaretAndSelection({8, 1}, {5, 1}, {8, 1});
    e.edit.RunCommand(ecCut);
    EXPECT_EQ(e.edit.Text(), "one  three\n");
    EXPECT_EQ(e.Clipboard().GetText(ctClipboard), "two");
    e.edit.SetCaretAndSelection({11, 1}, {6, 1}, {11, 1});
    e.edit.RunCommand(ecPaste);
    EXPECT_EQ(e.edit.Text(), "one  two\n");
    EXPECT_FALSE(e.edit.SelAvail());
    // Pasting over a selection deletes "three" and inserts "two"; one Undo has to take back both,
    // and the next one the cut.
    ASSERT_TRUE(e.edit.Undo());
    EXPECT_EQ(e.edit.Text(), "one  three\n");
    ASSERT_TRUE(e.edit.Undo());
    EXPECT_EQ(e.edit.Text(), "one two three\n");
}

TEST(Clipboard, CopyNeedsASelectionAndReadOnlyBlocksCutAndPaste) {
    Editor e;
    e.Clipboard().PutFromOtherProgram(ctClipboard, [] {
        TClipboardContents c;
        c.Set(kPlainTextMimeType, "kept");
        return c;
    }());
    e.edit.SetText("abc\n");
    e.edit.CopyToClipboard();
    EXPECT_EQ(e.Clipboard().GetText(ctClipboard), "kept");

    e.edit.SetReadOnly(true);
    // Selects "ab". The read-only cut must neither remove it nor put it on the clipboard, and
    // since CutToClipboard is called without RunCommand, the check has to hold inside the method
    // itself.
    e.edit.SetCaretAndSelection({3, 1}, {1, 1}, {3, 1});
    e.edit.CutToClipboard(); // the main window calls it directly
    EXPECT_EQ(e.edit.Text(), "abc\n");
    EXPECT_EQ(e.Clipboard().GetText(ctClipboard), "kept");
    e.edit.PasteFromClipboard();
    e.edit.RunCommand(ecPaste);
    EXPECT_EQ(e.edit.Text(), "abc\n");
    e.edit.CopyToClipboard(); // copying works read-only
    EXPECT_EQ(e.Clipboard().GetText(ctClipboard), "ab");
}

TEST(Clipboard, RecordsFromOtherProgramsAreCheckedBeforeUse) {
    struct Case {
        const char* name;
        std::string text; // plain text offered, if not empty
        std::string records;
        const char* expected; // pasted into "12\n34\n" at (2, 1)
    };
    const std::string column = Record(3, std::string(1, '\x02'));
    const std::vector<Case> cases = {
        {"matching length keeps the mode", "x\ny", Record(2, Le32(3)) + column, "1x2\n3y4\n"},
        {"stale length means plain text", "x\ny", Record(2, Le32(5)) + column, "1x\ny2\n34\n"},
        {"length record of the wrong size", "x\ny", Record(2, Le32(3) + "?") + column,
         "1x\ny2\n34\n"},
        {"mode out of range is normal", "x\ny", Record(2, Le32(3)) + Record(3, "\x07"),
         "1x\ny2\n34\n"},
        {"mode of two bytes is normal", "x\ny",
         Record(2, Le32(3)) + Record(3, std::string("\x02\x02", 2)), "1x\ny2\n34\n"},
        {"text record loses its zero byte", "", Record(1, std::string("ab\0", 3)), "1ab2\n34\n"},
        {"text record without one keeps every byte", "", Record(1, "ab"), "1ab2\n34\n"},
        {"empty text record gives way to plain text", "q", Record(1, ""), "1q2\n34\n"},
        {"truncated trailing header is ignored", "x\ny",
         Record(2, Le32(3)) + column + "\x03\x00\x01", "1x2\n3y4\n"},
    };
    for (const Case& c : cases) {
        Editor e;
        TClipboardContents contents;
        if (!c.text.empty()) contents.Set(kPlainTextMimeType, c.text);
        contents.Set(kSynClipboardFormat, c.records);
        e.Clipboard().PutFromOtherProgram(ctClipboard, contents);
        e.edit.SetText("12\n34\n");
        e.edit.SetLogicalCaretXY({2, 1});
        e.edit.RunCommand(ecPaste);
        EXPECT_EQ(e.edit.Text(), c.expected) << c.name;
    }
}

TEST(Clipboard, ARecordRunningPastTheEndFailsAndLeavesTheText) {
    Editor e;
    TClipboardContents contents;
    contents.Set(kPlainTextMimeType, "x");
    // Record(3, "\x01") is seven bytes, so its first six are a complete header that announces one
    // byte and then nothing. The length 1 fits the plain text "x", so the failure does not come
    // from a stale length.
    contents.Set(kSynClipboardFormat, Record(2, Le32(1)) + Record(3, "\x01").substr(0, 6));
    e.Clipboard().PutFromOtherProgram(ctClipboard, contents);
    e.edit.SetText("abc\n");
    try {
        e.edit.RunCommand(ecPaste);
        ADD_FAILURE() << "no error";
    } catch (const ESynEditError& error) {
        EXPECT_EQ(error.Message(), "Clipboard read operation failed, data corrupt");
    }
    EXPECT_EQ(e.edit.Text(), "abc\n");
    // An undo block left open when the exception passed through would show here as a depth above
    // 0.
    EXPECT_EQ(e.edit.TextBuffer().Undos().BlockDepth(), 0);
    e.edit.RunCommand(ecChar, "z"); // the control still works
    EXPECT_EQ(e.edit.Text(), "zabc\n");
}

TEST(Clipboard, AClipboardThatRefusesTextFailsTheCopy) {
    Editor e;
    e.Clipboard().SetRejectText(true);
    e.edit.SetText("abc\n");
    e.edit.SetCaretAndSelection({3, 1}, {1, 1}, {3, 1});
    try {
        e.edit.CopyToClipboard();
        ADD_FAILURE() << "no error";
    } catch (const ESynEditError& error) {
        EXPECT_EQ(error.Message(), "Clipboard copy operation failed: HasFormat");
    }
    EXPECT_FALSE(e.Clipboard().HasFormat(ctClipboard, kSynClipboardFormat));
    // Cut has to copy first and delete afterwards; the other order would lose the text when the
    // clipboard throws.
    EXPECT_THROW(e.edit.RunCommand(ecCut), ESynEditError);
    EXPECT_EQ(e.edit.Text(), "abc\n"); // a failed cut keeps the selection's text
}

TEST(Clipboard, CopyAndPasteEventsCanChangeOrStopTheExchange) {
    Editor e;
    e.edit.SetText("abc\n");
    e.edit.OnCutCopy = [](TCustomSynEdit&, std::string& text, TSynSelectionMode& mode, TPoint start,
                          TSynCopyPasteAction& action) {
        EXPECT_EQ(start, (TPoint{1, 1}));
        EXPECT_EQ(action, scaPlainText); // no folds
        text = "<" + text + ">";
        mode = smLine;
    };
    e.edit.SetCaretAndSelection({3, 1}, {1, 1}, {3, 1});
    e.edit.RunCommand(ecCopy);
    EXPECT_EQ(e.Clipboard().GetText(ctClipboard), "<ab>");
    e.edit.OnPaste = [](TCustomSynEdit&, std::string& text, TSynSelectionMode& mode, TPoint,
                        TSynCopyPasteAction& action) {
        EXPECT_EQ(mode, smLine);
        EXPECT_EQ(action, scaContinue);
        text += "\n";
    };
    e.edit.SetLogicalCaretXY({2, 1});
    e.edit.RunCommand(ecPaste);
    EXPECT_EQ(e.edit.Text(), "<ab>\nabc\n");

    e.edit.OnCutCopy = [](TCustomSynEdit&, std::string&, TSynSelectionMode&, TPoint,
                          TSynCopyPasteAction& action) { action = scaAbort; };
    e.edit.SetCaretAndSelection({3, 2}, {1, 2}, {3, 2});
    e.edit.RunCommand(ecCut);
    EXPECT_EQ(e.edit.Text(), "<ab>\nabc\n"); // nothing copied, so nothing cut
    e.edit.OnPaste = [](TCustomSynEdit&, std::string&, TSynSelectionMode&, TPoint,
                        TSynCopyPasteAction& action) { action = scaAbort; };
    e.edit.RunCommand(ecPaste);
    EXPECT_EQ(e.edit.Text(), "<ab>\nabc\n");
}

TEST(Clipboard, SelectingCommandsOfferThePrimarySelectionLazily) {
    Editor e;
    TMemoryClipboard& clipboard = e.Clipboard();
    e.edit.SetText("abc\ndef\n");
    e.edit.RunCommand(ecSelLeft); // at the start of the text: no selection, nothing offered
    EXPECT_FALSE(clipboard.HasProvider(ctPrimarySelection));
    e.edit.RunCommand(ecSelRight);
    e.edit.RunCommand(ecSelDown);
    ASSERT_TRUE(clipboard.HasProvider(ctPrimarySelection));
    // The selection is offered as a provider that builds its contents on request, so extending it
    // step by step copies no text.
    EXPECT_EQ(clipboard.ProviderCalls(), 0);
    const TClipboardContents offered = clipboard.RequestFromOtherProgram(ctPrimarySelection);
    ASSERT_NE(offered.Find(kPlainTextMimeType), nullptr);
    EXPECT_EQ(*offered.Find(kPlainTextMimeType), "abc\nd");
    EXPECT_NE(offered.Find(kSynClipboardFormat), nullptr);

    // The same two points read as a column block cover cell 1 of both lines, so the offer becomes
    // "a" and "d".
    e.edit.SetSelectionMode(smColumn);
    e.edit.OfferPrimarySelection(); // as the mouse does when a selection ends
    Editor other;
    Transfer(e, other, ctPrimarySelection);
    other.edit.SetText("12\n34\n");
    other.edit.SetCaretAndSelection({3, 1}, {1, 1}, {3, 1});
    other.edit.PastePrimarySelection(); // collapses the selection instead of replacing it
    EXPECT_EQ(other.edit.Text(), "12a\n34d\n");
}

// Our own primary selection is produced only when asked, so the middle button must read it before
// the click moves the caret and collapses the selection it is made from.
TEST(Clipboard, MiddleClickPastesTheControlsOwnSelection) {
    constexpr int kCell = 8, kRow = 16; // the fake font's cell
    struct Case {
        const char* name;
        bool byMouse; // a double click on the word instead of Shift+End
    };
    for (const Case& c : {Case{"keys", false}, Case{"double click", true}}) {
        SCOPED_TRACE(c.name);
        TFakeHost host;
        TSynEdit edit(host);
        edit.Gutter().SetVisible(false); // text from x = 1
        host.SetClientSize(1 + 40 * kCell, 10 * kRow);
        edit.Resize();
        const std::string original = "hello\nxy\n";
        edit.SetText(original);
        auto pixel = [&](TPoint cell) {
            return TPoint{1 + (cell.x - 1) * kCell + 1, (cell.y - 1) * kRow + kRow / 2};
        };
        if (c.byMouse) {
            const TPoint p = pixel({2, 1});
            edit.MouseDown(mbLeft, ssDouble, p.x, p.y);
            edit.MouseUp(mbLeft, 0, p.x, p.y);
        } else {
            edit.SetLogicalCaretXY({1, 1});
            edit.RunCommand(ecSelLineEnd);
        }
        ASSERT_EQ(edit.SelText(), "hello");
        ASSERT_TRUE(host.MemoryClipboard().HasProvider(ctPrimarySelection));

        const TPoint between = pixel({2, 2}); // left edge of "y"
        edit.MouseDown(mbMiddle, 0, between.x, between.y);
        edit.MouseUp(mbMiddle, 0, between.x, between.y);
        EXPECT_EQ(edit.Text(), "hello\nxhelloy\n");
        EXPECT_EQ(edit.LogicalCaretXY(), (TPoint{7, 2}));
        EXPECT_FALSE(edit.SelAvail());
        edit.RunCommand(ecUndo);
        EXPECT_EQ(edit.Text(), original);
    }
}

// Every request to a stopped owner waits out the timeout: a paste asks once, gives up, leaves the
// text as it was and says why in a note that goes by itself.
TEST(Clipboard, PasteFromAnOwnerThatDoesNotAnswerAsksOnceAndLeavesANote) {
    for (TClipboardType type : {ctClipboard, ctPrimarySelection}) {
        SCOPED_TRACE(type == ctClipboard ? "clipboard" : "primary selection");
        Editor e;
        e.edit.SetText("abc\n");
        e.edit.SetLogicalCaretXY({2, 1});
        TMemoryClipboard& clipboard = e.Clipboard();
        clipboard.PutFromOtherProgram(type, {{{std::string(kPlainTextMimeType), "XYZ"}}});
        clipboard.SetOwnerStopped(type, true);
        if (type == ctClipboard)
            e.edit.RunCommand(ecPaste);
        else
            EXPECT_FALSE(e.edit.PastePrimarySelection());
        EXPECT_EQ(e.edit.Text(), "abc\n");
        EXPECT_EQ(e.edit.LogicalCaretXY(), (TPoint{2, 1}));
        EXPECT_EQ(clipboard.UnansweredRequests(), 1);
        ASSERT_EQ(e.host.Hints().size(), 1u);
        EXPECT_EQ(e.host.Hints()[0].text,
                  "Nothing pasted: the program holding the clipboard does not answer");
        EXPECT_GT(e.host.Hints()[0].hideAfterMs, 0);

        // Once it answers again, the same paste works.
        clipboard.SetOwnerStopped(type, false);
        if (type == ctClipboard)
            e.edit.RunCommand(ecPaste);
        else
            EXPECT_TRUE(e.edit.PastePrimarySelection());
        EXPECT_EQ(e.edit.Text(), "aXYZbc\n");
        EXPECT_EQ(e.host.Hints().size(), 1u);
    }
}

// While the owner has not answered yet the control goes on; the paste lands where the caret is
// when the answer comes, once however often Ctrl+V was pressed, or not at all without an answer.
TEST(Clipboard, PasteWaitsForTheOwnersAnswerWithoutHoldingTheControl) {
    Editor e;
    TMemoryClipboard& clipboard = e.Clipboard();
    clipboard.PutFromOtherProgram(ctClipboard, {{{std::string(kPlainTextMimeType), "XYZ"}}});
    clipboard.SetDeferAnswers(true);
    e.edit.SetText("abc\n");
    e.edit.SetLogicalCaretXY({2, 1});
    e.edit.RunCommand(ecPaste);
    e.edit.RunCommand(ecPaste); // joins the waiting paste
    EXPECT_EQ(clipboard.PendingAnswers(), 1u);
    e.edit.RunCommand(ecChar, "q");
    EXPECT_EQ(e.edit.Text(), "aqbc\n");
    clipboard.Answer(true);
    EXPECT_EQ(e.edit.Text(), "aqXYZbc\n");
    EXPECT_EQ(e.edit.LogicalCaretXY(), (TPoint{6, 1}));
    e.edit.RunCommand(ecUndo);
    EXPECT_EQ(e.edit.Text(), "aqbc\n");
    EXPECT_TRUE(e.host.Hints().empty());

    e.edit.RunCommand(ecPaste);
    clipboard.Answer(false);
    EXPECT_EQ(e.edit.Text(), "aqbc\n");
    ASSERT_EQ(e.host.Hints().size(), 1u);

    // An answer after the control is gone finds nothing to paste into.
    {
        TSynEdit gone(e.host);
        gone.SetText("abc\n");
        gone.RunCommand(ecPaste);
    }
    EXPECT_EQ(clipboard.PendingAnswers(), 1u);
    clipboard.Answer(true);
    EXPECT_EQ(e.edit.Text(), "aqbc\n");
}

// The host outlives the first control. Its provider has to be withdrawn on destruction, since a
// later request would otherwise reach a control that is gone.
TEST(Clipboard, ThePrimarySelectionIsGivenUpWhenTheControlGoes) {
    TFakeHost host;
    {
        TSynEdit edit(host);
        edit.SetText("abc\n");
        edit.RunCommand(ecSelRight);
        EXPECT_TRUE(host.MemoryClipboard().HasProvider(ctPrimarySelection));
    }
    EXPECT_FALSE(host.MemoryClipboard().HasProvider(ctPrimarySelection));
    host.MemoryClipboard().SetSupportsPrimarySelection(false);
    TSynEdit edit(host);
    edit.SetText("abc\n");
    edit.RunCommand(ecSelRight);
    edit.PastePrimarySelection();
    EXPECT_EQ(edit.Text(), "abc\n");
}

TEST(Clipboard, FoldRecordTravelsAndOnlyFittingFoldsAreApplied) {
    Editor a, b;
    // The pasted text "begin", "  y", "end;" has three lines, and the first record fits it. The
    // next three carry a value that does not, 9, -1 or 60, and have to be dropped without spoiling
    // the good one. The four bytes of "tail" are too short for a record and fall away.
    const std::string good = FoldRecord({0, 1, 6, 2, 0, 4, 7, 2});
    const std::string badLine = FoldRecord({0, 1, 6, 9, 0, 4, 7, 2});
    const std::string negative = FoldRecord({-1, 1, 6, 2, 0, 4, 7, 2});
    const std::string wideColumn = FoldRecord({1, 0, 60, 2, 0, 4, 7, 1});
    a.edit.description = good + badLine + negative + wideColumn + "tail";
    a.edit.SetText("x begin\n  y\nend;\n");
    a.edit.SetCaretAndSelection({5, 3}, {3, 1}, {5, 3});
    a.edit.RunCommand(ecCopy);
    EXPECT_EQ(a.edit.askedFirst, (TPoint{3, 1}));
    EXPECT_EQ(a.edit.askedLast, (TPoint{5, 3}));
    Transfer(a, b);
    b.edit.SetText("ab\n");
    b.edit.SetLogicalCaretXY({2, 1});
    b.edit.RunCommand(ecPaste);
    EXPECT_EQ(b.edit.Text(), "abegin\n  y\nend;b\n");
    // The place is where the paste began, not the caret behind it, and the record arrives
    // unchanged; fitting its lines to the new place is left to ApplyFoldDescription.
    EXPECT_EQ(b.edit.appliedAt, (TPoint{2, 1}));
    EXPECT_EQ(b.edit.applied, good);

    // Without the option nothing is asked or applied.
    Editor c, d;
    // The option is taken from c alone. d keeps the default, so nothing applied there means that
    // the clipboard held no folds.
    c.edit.SetOptions2(c.edit.Options2() - TSet{eoFoldedCopyPaste});
    c.edit.description = good;
    c.edit.SetText("x begin\n  y\nend;\n");
    c.edit.SetCaretAndSelection({5, 3}, {3, 1}, {5, 3});
    c.edit.RunCommand(ecCopy);
    EXPECT_EQ(c.edit.askedFirst, (TPoint{-1, -1}));
    Transfer(c, d);
    d.edit.RunCommand(ecPaste);
    EXPECT_TRUE(d.edit.applied.empty());
}

TEST(Clipboard, StreamFindsTheFirstRecordOfATag) {
    TSynClipboardStream stream;
    // Tag 3 occurs twice, with 1 and 2; the first one counts, giving smLine. Tag 9 is present but
    // empty, which FindTag must keep apart from an absent tag: an empty view against nullopt.
    stream.LoadRecords(Record(3, "\x01") + Record(9, "") + Record(3, "\x02"));
    EXPECT_EQ(stream.SelectionMode(), smLine);
    EXPECT_EQ(stream.FindTag(9), std::string_view());
    EXPECT_EQ(stream.FindTag(4), std::nullopt);
    // Eight zero fields make one whole record, and the three bytes behind it are cut off as they
    // do not fill another.
    stream.AddTag(4, FoldRecord({0, 0, 0, 0, 0, 0, 0, 0}) + "xyz");
    EXPECT_EQ(stream.FoldDescription().size(), kSynFoldRecordSize);
    // Marking the stream as plain text masks the loaded records: mode and folds then read as if
    // there were none.
    stream.SetIsPlainText(true);
    EXPECT_EQ(stream.SelectionMode(), smNormal);
    EXPECT_TRUE(stream.FoldDescription().empty());
}
