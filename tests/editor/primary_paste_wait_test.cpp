// A middle click while the primary selection's owner has not answered yet: the control goes on,
// a late answer pastes where the click was (moved along by the edits made meanwhile), none
// leaves the text alone with a note.
#include "editor/SynEdit.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quillet;
using namespace quillet::test;

namespace {

constexpr int kCell = 8, kRow = 16; // the fake font's cell
constexpr std::string_view kNote =
    "Nothing pasted: the program holding the clipboard does not answer";

struct View {
    TFakeHost host;
    std::unique_ptr<TSynEdit> edit = std::make_unique<TSynEdit>(host);

    explicit View(std::string_view text) {
        edit->Gutter().SetVisible(false); // text from x = 1
        host.SetClientSize(1 + 40 * kCell, 10 * kRow);
        edit->Resize();
        edit->SetText(text);
        Clipboard().PutFromOtherProgram(ctPrimarySelection,
                                        {{{std::string(kPlainTextMimeType), "XYZ"}}});
    }
    TMemoryClipboard& Clipboard() { return host.MemoryClipboard(); }
    // Presses and releases the middle button on the left edge of a cell (column, line).
    void MiddleClick(TPoint cell) {
        const int x = 1 + (cell.x - 1) * kCell + 1, y = (cell.y - 1) * kRow + kRow / 2;
        edit->MouseDown(mbMiddle, 0, x, y);
        edit->MouseUp(mbMiddle, 0, x, y);
    }
};

TEST(PrimaryPasteWait, ALateAnswerPastesWhereTheClickWasAsItsOwnStep) {
    View v("hello\nxy\n");
    v.Clipboard().SetDeferAnswers(true);
    v.edit->SetLogicalCaretXY({1, 1});
    v.MiddleClick({2, 2}); // between x and y
    EXPECT_EQ(v.Clipboard().PendingAnswers(), 1u);
    EXPECT_EQ(v.edit->Text(), "hello\nxy\n");
    EXPECT_EQ(v.edit->LogicalCaretXY(), (TPoint{1, 1}));
    v.MiddleClick({1, 1}); // joins nothing: one middle click waits at a time
    EXPECT_EQ(v.Clipboard().PendingAnswers(), 1u);
    EXPECT_EQ(v.edit->LogicalCaretXY(), (TPoint{1, 1}));

    // Keys go on meanwhile; the clicked place moves with the text around it.
    v.edit->RunCommand(ecLineBreak);
    v.edit->SetLogicalCaretXY({1, 3});
    v.edit->RunCommand(ecChar, "w");
    const std::string typed = "\nhello\nwxy\n";
    ASSERT_EQ(v.edit->Text(), typed);

    v.Clipboard().Answer(true);
    EXPECT_EQ(v.edit->Text(), "\nhello\nwxXYZy\n");
    EXPECT_EQ(v.edit->LogicalCaretXY(), (TPoint{6, 3}));
    EXPECT_TRUE(v.host.Hints().empty());
    v.edit->RunCommand(ecUndo);
    EXPECT_EQ(v.edit->Text(), typed);

    // The next click waits again, and pastes again.
    v.MiddleClick({1, 2});
    EXPECT_EQ(v.Clipboard().PendingAnswers(), 1u);
    v.Clipboard().Answer(true);
    EXPECT_EQ(v.edit->Text(), "\nXYZhello\nwxy\n");
}

TEST(PrimaryPasteWait, NoAnswerLeavesTextAndCaretAloneWithANote) {
    struct Case {
        const char* name;
        bool deferred; // told later from the event loop, or at once
    };
    for (const Case& c : {Case{"late", true}, Case{"at once", false}}) {
        SCOPED_TRACE(c.name);
        View v("hello\nxy\n");
        v.Clipboard().SetDeferAnswers(c.deferred);
        v.Clipboard().SetOwnerStopped(ctPrimarySelection, !c.deferred);
        v.edit->SetLogicalCaretXY({3, 1});
        v.MiddleClick({2, 2});
        if (c.deferred) v.Clipboard().Answer(false);
        EXPECT_EQ(v.edit->Text(), "hello\nxy\n");
        EXPECT_EQ(v.edit->LogicalCaretXY(), (TPoint{3, 1}));
        // Asked only whether it answers: no request that would hold the window.
        EXPECT_EQ(v.Clipboard().UnansweredRequests(), c.deferred ? 0 : 1);
        ASSERT_EQ(v.host.Hints().size(), 1u);
        EXPECT_EQ(v.host.Hints()[0].text, kNote);
        EXPECT_GT(v.host.Hints()[0].hideAfterMs, 0);
    }
}

TEST(PrimaryPasteWait, AnAnswerAfterTheTextBecameReadOnlyOrTheControlWentPastesNothing) {
    View v("hello\nxy\n");
    v.Clipboard().SetDeferAnswers(true);
    v.MiddleClick({2, 2});
    v.edit->SetReadOnly(true);
    v.Clipboard().Answer(true);
    EXPECT_EQ(v.edit->Text(), "hello\nxy\n");

    v.edit->SetReadOnly(false);
    v.MiddleClick({2, 2});
    EXPECT_EQ(v.Clipboard().PendingAnswers(), 1u);
    v.edit.reset(); // the place it waited to paste at goes with its views
    v.Clipboard().Answer(true);
    EXPECT_TRUE(v.host.Hints().empty());
}

} // namespace
