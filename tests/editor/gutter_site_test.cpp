// A gutter painted and clicked against a fake site of its own: no control behind it.
#include "editor/SynEditFoldedView.h"
#include "editor/SynEditMarks.h"
#include "editor/SynGutterBase.h"
#include "editor/SynGutterChanges.h"
#include "editor/SynGutterLineNumber.h"
#include "editor/SynGutterSite.h"
#include "editor/SynTextDrawer.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_canvas.h"
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace quillet;
using namespace quillet::test;

namespace {

constexpr int kRow = 16; // the fake font's cell: 8 x 16 pixels

// Everything the gutter reads, held in plain members a test sets directly.
class TFakeGutterSite final : public TSynGutterSite {
public:
    explicit TFakeGutterSite(int lineCount) {
        std::vector<std::string> text;
        for (int i = 1; i <= lineCount; ++i)
            text.push_back("line " + std::to_string(i));
        lines.AddStrings(text);
        rows.SetTopLine(1);
        rows.SetLinesInWindow(10);
        drawer.SetBaseFont(&font);
    }

    TControlHost& Host() const override { return host; }
    TheTextDrawer& GutterDrawer() override { return drawer; }
    TColor GutterFontColor() const override { return clBlack; }
    int LineHeight() const override { return kRow; }
    const TSynEditRowMap& GutterRows() const override { return rows; }
    TSynEditFoldedView& GutterFolds() override { return folds; }
    TSynEditMarkList& GutterMarks() override { return marks; }
    const TSynBookMarkOpt& GutterMarkOptions() const override { return markOptions; }
    TSynEditStringList& GutterLineStore() override { return lines; }
    int GutterLineCount() const override { return lines.Count(); }
    int GutterCaretLine() const override { return caretLine; }
    void AddCaretLineHandler(const void* owner, std::function<void()> handler) override {
        caretHandlers[owner] = std::move(handler);
    }
    void RemoveCaretLineHandler(const void* owner) override { caretHandlers.erase(owner); }
    void InvalidateGutterLines(int firstLineNo, int lastLineNo) override {
        invalidated.emplace_back(firstLineNo, lastLineNo);
    }
    void RunUnderPaintLock(const std::function<void()>& work) override { work(); }
    void GutterClicked(TSynGutterBase&, const TSynEditMouseActionInfo& info) override {
        clickedLines.push_back(info.newCaretCell.y);
    }

    void MoveCaretTo(int lineNo) {
        caretLine = lineNo;
        for (auto& [owner, handler] : caretHandlers)
            handler();
    }

    mutable TFakeHost host;
    TFontDesc font;
    TSynEditStringList lines;
    TSynEditRowMap rows{lines};
    TheTextDrawer drawer{host};
    TSynEditFoldedView folds{lines, rows};
    TSynEditMarkList marks{nullptr, lines};
    TSynBookMarkOpt markOptions;
    int caretLine = 1;
    std::map<const void*, std::function<void()>> caretHandlers;
    std::vector<std::pair<int, int>> invalidated;
    std::vector<int> clickedLines;
};

// A bare gutter (no default parts) holding a line-number part and a change bar.
struct SiteGutter {
    TFakeGutterSite site;
    TSynGutterBase gutter{site, gsLeft};
    TSynGutterLineNumber* numbers = nullptr;
    TSynGutterChanges* changes = nullptr;
    TRecordingCanvas canvas;

    explicit SiteGutter(int lineCount) : site(lineCount) {
        site.host.SetClientSize(400, 10 * kRow);
        numbers = &static_cast<TSynGutterLineNumber&>(
            gutter.AddPart(std::make_unique<TSynGutterLineNumber>()));
        changes =
            &static_cast<TSynGutterChanges&>(gutter.AddPart(std::make_unique<TSynGutterChanges>()));
        gutter.RecalcBounds();
    }
    void Paint() {
        canvas.Clear();
        gutter.Paint(canvas, {0, 0, gutter.Width(), 10 * kRow}, 0, 9);
    }
    [[nodiscard]] std::vector<std::string> NumberTexts() const {
        std::vector<std::string> out;
        for (const TCanvasCall& call : canvas.CallsOf(TCanvasOp::TextOut))
            if (call.x == numbers->Left() && !call.text.empty()) out.push_back(call.text);
        return out;
    }
    [[nodiscard]] std::vector<std::pair<int, TColor>> Bars() const {
        std::vector<std::pair<int, TColor>> out;
        for (const TCanvasCall& call : canvas.CallsOf(TCanvasOp::Line))
            out.emplace_back(call.points[0].y / kRow, call.color);
        return out;
    }
};

TEST(GutterSite, NumbersFollowTheSitesRowsAndLineCount) {
    SiteGutter g(12);
    EXPECT_EQ(g.numbers->DigitsInUse(), 2);
    EXPECT_EQ(g.numbers->Width(), 2 * 8 + 1);
    g.site.rows.SetTopLine(4);
    g.Paint();
    EXPECT_EQ(g.NumberTexts(),
              (std::vector<std::string>{" 4", " 5", " 6", " 7", " 8", " 9", "10", "11", "12"}));
    // The line store's count signal reaches the part through the site: a third digit.
    std::vector<std::string> more(90, "x");
    g.site.lines.AddStrings(more);
    EXPECT_EQ(g.numbers->DigitsInUse(), 3);
    EXPECT_EQ(g.gutter.Width(), 3 * 8 + 1 + g.changes->Width());
}

TEST(GutterSite, OnlyMultiplesAskTheSiteToRepaintTheCaretLines) {
    SiteGutter g(30);
    g.numbers->SetShowOnlyLineNumbersMultiplesOf(10);
    g.site.MoveCaretTo(7);
    g.Paint();
    EXPECT_EQ(g.NumberTexts(), (std::vector<std::string>{" 1", " .", " .", " .", " -", " .", " 7",
                                                         " .", " .", "10"}));
    g.site.invalidated.clear();
    g.site.MoveCaretTo(9);
    EXPECT_EQ(g.site.invalidated, (std::vector<std::pair<int, int>>{{7, 7}, {9, 9}}));
}

TEST(GutterSite, ChangeBarsFromTheSitesLineStore) {
    SiteGutter g(5);
    g.Paint();
    EXPECT_TRUE(g.Bars().empty());
    g.site.lines.MarkModified(3, 3); // what an edit of the third line leaves
    g.Paint();
    EXPECT_EQ(g.Bars(), (std::vector<std::pair<int, TColor>>{{2, g.changes->ModifiedColor()}}));
    g.site.lines.MarkSaved();
    g.site.rows.SetTopLine(2);
    g.Paint();
    EXPECT_EQ(g.Bars(), (std::vector<std::pair<int, TColor>>{{1, g.changes->SavedColor()}}));
}

TEST(GutterSite, AGutterClickGoesBackToTheSite) {
    SiteGutter g(5);
    g.gutter.MouseActions().AddAction(mcGutterClick, false, mbLeft, ccAny, cdDown, 0, 0);
    TSynEditMouseActionInfo info;
    info.button = mbLeft;
    info.clickCount = ccSingle;
    info.dir = cdDown;
    info.mouseX = 2;
    info.newCaretCell.y = 3;
    EXPECT_TRUE(g.gutter.MouseEvent(info));
    EXPECT_EQ(g.site.clickedLines, std::vector<int>{3});
}

} // namespace
