// A markup layer run against a fake site of its own: the bracket pair with no control behind it.
#include "editor/SynEditMarkupBracket.h"
#include "editor/SynEditMarkupSite.h"
#include "editor/SynEditMouseCmds.h"
#include "editor/SynEditPointClasses.h"
#include "editor/SynEditRowMap.h"
#include "tests/support/fake_host.h"
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace quillet;
using namespace quillet::test;

namespace {

// The partner lookup answers what the test sets and notes the cells it was asked about.
class TFakeMarkupSite final : public TSynEditMarkupSite {
public:
    // The caret and the selection are given the addresses of this object's own members, so a
    // copied or moved site would leave them tied to the original.
    explicit TFakeMarkupSite(const std::vector<std::string>& text) {
        lines.AddStrings(text);
        caret.SetLines(&lines);
        selection.SetLines(&lines);
        selection.SetCaret(&caret);
    }

    TControlHost& Host() const override { return host; }
    TSynEditorOptions Options() const override { return options; }
    int LineHeight() const override { return 16; }
    int TextAreaLeft(bool withGap) const override { return withGap ? 1 : 0; }
    const TSynEditRowMap& MarkupRows() const override { return rows; }
    int MarkupVisibleRows() const override { return 10; }
    int MarkupColumnToX(int cellX) const override { return 1 + (cellX - 1) * 8; }
    TPoint MarkupTextPositionAt(int x, int y) const override {
        return {1 + (x - 1) / 8, 1 + y / 16};
    }
    bool MarkupHidesSelection() const override { return false; }
    TSynCustomHighlighter* MarkupHighlighter() const override { return nullptr; }
    void MarkupScanPendingHighlight() override {}
    // The answer does not depend on the cell, so a test must set partner before the layer asks;
    // until then it is {-1, -1}.
    TPoint MarkupBracketPartner(TPoint cell) override {
        askedCells.push_back(cell);
        return partner;
    }
    void MarkupWordBoundsAt(TPoint, int& startX, int& endX) override { startX = endX = 0; }
    TSynEditMouseActions& MarkupMouseActions() override { return mouseActions; }
    bool MarkupAllowsLink(int, int) override { return false; }
    // With no control there is no reference to return, so a layer that asks for the sender stops
    // the test run at once.
    TCustomSynEdit& MarkupSender() override { std::abort(); }
    TSynEditStrings& TextView() override { return lines; }
    TSynEditStringList& TextBuffer() override { return lines; }
    TSynEditCaret& Caret() override { return caret; }
    TSynEditSelection& BlockSelection() override { return selection; }

    // Mutable because the const Host() hands out a non-const reference.
    mutable TFakeHost host;
    TSynEditorOptions options{eoBracketHighlight};
    TSynEditStringList lines;
    // Built from lines, so it has to stay declared after it: members are initialized in
    // declaration order.
    TSynEditRowMap rows{lines};
    TSynEditCaret caret;
    TSynEditSelection selection;
    TSynEditMouseActions mouseActions;
    TPoint partner{-1, -1};
    std::vector<TPoint> askedCells;
};

TEST(MarkupSite, TheBracketPairComesFromTheSitesLookup) {
    TFakeMarkupSite site({"f(a[1])", "x"});
    TSynEditMarkupBracket bracket(site);
    std::vector<std::pair<int, int>> repainted;
    bracket.SetInvalidateLinesMethod(
        [&](int first, int last) { repainted.emplace_back(first, last); });
    site.partner = {7, 1};
    // Cell 3 holds "a", which is no bracket, so the lookup falls back to the cell before the
    // caret: "(" at cell 2, whose partner is the ")" at cell 7.
    site.caret.SetBytePoint({3, 1}); // just after "("
    bracket.CaretChanged();
    EXPECT_EQ(site.askedCells, std::vector<TPoint>{TPoint(2, 1)});
    EXPECT_EQ(bracket.PairStart(), TPoint(2, 1));
    EXPECT_EQ(bracket.PairEnd(), TPoint(7, 1));
    EXPECT_NE(bracket.GetMarkupAttributeAtRowCol(1, 7), nullptr);
    EXPECT_EQ(bracket.GetMarkupAttributeAtRowCol(1, 3), nullptr);
    EXPECT_EQ(repainted, (std::vector<std::pair<int, int>>{{1, 1}}));

    // Off the brackets, or with the option off, the site is not asked and the pair goes.
    site.askedCells.clear();
    site.caret.SetBytePoint({1, 2});
    bracket.CaretChanged();
    EXPECT_TRUE(site.askedCells.empty());
    EXPECT_LT(bracket.PairStart().y, 1);
    // The caret is back beside "(", so the cleared option alone explains why nothing is asked.
    site.caret.SetBytePoint({3, 1});
    site.options = {};
    bracket.Update();
    EXPECT_TRUE(site.askedCells.empty());
    EXPECT_LT(bracket.PairStart().y, 1);
}

} // namespace
