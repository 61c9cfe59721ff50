// The folding highlighter base: block tree, ranges, the range pool, fold configurations, and the
// fold information a minimal language built on it reports from stored ranges.
#include "highlight/SynEditHighlighterFoldBase.h"
#include "text/SynEditTextBuffer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace quillet {
namespace {

TEST(FoldBlockTree, ChildrenAreFoundAgainAndNeverMove) {
    TSynCustomCodeFoldBlock root;
    std::vector<TSynBlockType> types(300);
    // 7919 shares no factor with 1000, so the 300 values are all different: 0, 919, 838 and so on.
    // The node count below relies on that, because a repeated type would find the existing child
    // instead of adding one.
    for (std::size_t i = 0; i < types.size(); ++i)
        types[i] = TSynBlockType(i * 7919 % 1000);
    std::shuffle(types.begin(), types.end(), std::mt19937(3));
    std::vector<TSynCustomCodeFoldBlock*> first;
    for (TSynBlockType t : types)
        first.push_back(root.Child(t));
    // The second round of lookups comes after all 300 insertions, so a child that was moved or
    // created twice while the tree grew would show up as a different pointer.
    for (std::size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(root.Child(types[i]), first[i]);
        EXPECT_EQ(first[i]->BlockType(), types[i]);
        EXPECT_EQ(first[i]->Parent(), &root);
    }
    TSynCustomCodeFoldBlock* grandchild = first[0]->Child(5);
    EXPECT_EQ(first[0]->Child(5), grandchild);
    // One root, 300 children and one grandchild make 302; asking for the grandchild a second time
    // added nothing.
    EXPECT_EQ(root.NodeCount(), 1 + types.size() + 1);

    root.SetBlockType(42); // the root may take a type of its own
    EXPECT_EQ(root.BlockType(), 42u);
    try {
        first[3]->SetBlockType(1);
        FAIL() << "a child's type changed";
    } catch (const ESynError& e) {
        EXPECT_EQ(e.Message(), "Attempt to modify a FoldBlock");
    }
}

TEST(FoldRange, PushPopAndCompare) {
    TSynCustomCodeFoldBlock root;
    TSynCustomHighlighterRange range;
    range.SetTopBlock(&root);

    // Popping with nothing open must leave both the depth and the top block alone, which is what
    // keeps stray closers in a text harmless.
    range.Pop(true); // at the root: nothing
    EXPECT_EQ(range.StackDepth(), 0);
    EXPECT_EQ(range.TopBlock(), &root);

    // The flag decides whether the block counts towards StackDepth. Pop is given the same flag as
    // the Add it undoes, otherwise the depth and the block chain would drift apart.
    TSynCustomCodeFoldBlock* quiet = range.Add(9, false); // tracks state, folds nothing
    EXPECT_EQ(range.TopBlock(), quiet);
    EXPECT_EQ(range.StackDepth(), 0);
    range.Pop(false);
    EXPECT_EQ(range.TopBlock(), &root);

    // A line that closes two blocks and opens one.
    range.Add(1, true);
    range.Add(2, true);
    // Starts the count for a new line at depth 2. The two pops pull the lowest depth down to 0,
    // and the following Add raises the depth to 1 without touching the lowest. Closed blocks are
    // then 2 - 0 and opened blocks 1 - 0.
    range.SetLowestDepth(range.StackDepth());
    range.Pop(true);
    range.Pop(true);
    range.Add(3, true);
    EXPECT_EQ(range.LowestDepth(), 0);
    EXPECT_EQ(range.StackDepth(), 1);

    const auto copy = range.Clone();
    EXPECT_EQ(copy->Compare(range), 0);
    // The state is now the one difference between the two ranges, so it alone decides the sign of
    // Compare, and swapping the sides must flip that sign.
    copy->SetRangeState(1);
    EXPECT_GT(copy->Compare(range), 0);
    EXPECT_LT(range.Compare(*copy), 0);
}

class TOtherRange : public TSynCustomHighlighterRange {
public:
    [[nodiscard]] std::unique_ptr<TSynCustomHighlighterRange> Clone() const override {
        return std::make_unique<TOtherRange>();
    }
};

TEST(FoldRange, AssignFromAnotherClassRaises) {
    TSynCustomHighlighterRange range;
    TOtherRange other;
    // TOtherRange derives from the range it is assigned to, so this shows that the exact class has
    // to match, not just the base.
    EXPECT_THROW(range.Assign(&other), ESynError);
    range.SetRangeState(5);
    // A null source is allowed and resets the state, here from 5 back to 0.
    range.Assign(nullptr);
    EXPECT_EQ(range.RangeState(), 0u);
}

// Empty tags whose type identity serves as a pool key. Being local to this file, they cannot share
// a pool with a real highlighter, so the counts below start from zero.
struct TPoolA {};
struct TPoolB {};

TEST(FoldRangePool, OnePoolPerClassHandingOutOneObjectPerState) {
    auto a = TSynCustomHighlighterRanges::ForClass(typeid(TPoolA));
    EXPECT_EQ(TSynCustomHighlighterRanges::ForClass(typeid(TPoolA)), a);
    EXPECT_NE(TSynCustomHighlighterRanges::ForClass(typeid(TPoolB)), a);

    EXPECT_EQ(a->SharedRange(nullptr), nullptr);
    TSynCustomHighlighterRange range;
    range.SetTopBlock(&a->RootBlock());
    // The pool returns an object of its own instead of the caller's, so the working range can go
    // on changing. State 0 gives one object, the repeat gives the same one, and state 3 gives a
    // second, hence a count of 2; the null request adds none.
    const TSynCustomHighlighterRange* shared = a->SharedRange(&range);
    EXPECT_NE(shared, &range);
    EXPECT_EQ(a->SharedRange(&range), shared);
    range.SetRangeState(3);
    EXPECT_NE(a->SharedRange(&range), shared);
    EXPECT_EQ(a->Count(), 2u);

    // The pool goes with its last holder; the next one starts empty.
    std::weak_ptr<TSynCustomHighlighterRanges> weak = a;
    a.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(TSynCustomHighlighterRanges::ForClass(typeid(TPoolA))->Count(), 0u);
}

TEST(FoldConfig, ActionsFollowModesAndChangesAreReported) {
    TSynCustomFoldConfig config;
    int changes = 0;
    config.SetOnChange([&](TSynCustomFoldConfig*) { ++changes; });
    EXPECT_FALSE(config.Enabled());
    EXPECT_EQ(config.FoldActions(), (TSynFoldActions{sfaFold, sfaFoldFold}));
    // The unsupported mode is dropped, which leaves fmFold as before. The final count of three
    // fits one report each for gaining fmHide, emptying the modes and enabling; this call and the
    // repeated SetEnabled(true) add nothing.
    config.SetModes({fmFold, fmHide}); // hiding is not supported yet
    EXPECT_EQ(config.Modes(), TSynCustomFoldConfigModes{fmFold});
    config.SetSupportedModes({fmFold, fmHide});
    config.SetModes({fmFold, fmHide});
    EXPECT_EQ(config.FoldActions(), (TSynFoldActions{sfaFold, sfaFoldFold, sfaFoldHide}));
    config.SetModes({});
    EXPECT_TRUE(config.FoldActions().Empty());
    config.SetEnabled(true);
    config.SetEnabled(true);
    EXPECT_EQ(changes, 3);

    TSynCustomFoldConfig copy;
    copy.Assign(config);
    EXPECT_TRUE(copy.Enabled());
    EXPECT_EQ(copy.SupportedModes(), (TSynCustomFoldConfigModes{fmFold, fmHide}));
}

// The least language on the fold base: `{` opens a block, `}` closes it, `[` and `]` open and
// close a block that only tracks state; every byte is one token.
class TBraceFoldSyn : public TSynCustomFoldHighlighter {
public:
    // Hands the base a working range and this class's type identity, the key under which the range
    // pool is found.
    TBraceFoldSyn()
        : TSynCustomFoldHighlighter(std::make_unique<TSynCustomHighlighterRange>(),
                                    typeid(TBraceFoldSyn)) {}
    [[nodiscard]] TSynHighlighterAttributes* DefaultAttribute(int) const override {
        return nullptr;
    }
    // The base goes first because NextToken reads LineText(). Starting at -1 lets NextToken step
    // onto byte 0, so a brace in the first column takes effect as soon as the line begins.
    void BeginLine(std::string_view text, int index) override {
        TSynCustomFoldHighlighter::BeginLine(text, index);
        pos_ = -1;
        NextToken();
    }
    // A block is pushed or popped on arriving at its byte, so a line's end range is right only
    // once the scan has walked to the end. The flags pair up: true for braces, false for brackets.
    void NextToken() override {
        ++pos_;
        if (pos_ >= int(LineText().size())) return;
        switch (LineText()[std::size_t(pos_)]) {
        case '{':
            PushFoldBlock(1, true);
            break;
        case '}':
            PopFoldBlock(true);
            break;
        case '[':
            PushFoldBlock(2, false);
            break;
        case ']':
            PopFoldBlock(false);
            break;
        default:
            break;
        }
    }
    [[nodiscard]] bool AtLineEnd() const override { return pos_ >= int(LineText().size()); }
    [[nodiscard]] std::string_view TokenSpan() const override {
        return std::string_view(LineText()).substr(std::size_t(pos_), 1);
    }
    [[nodiscard]] int TokenStart() const override { return pos_; }
    [[nodiscard]] int TokenKind() const override { return 0; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override { return nullptr; }

private:
    int pos_ = 0;
};

TEST(FoldHighlighter, LevelsFromStoredRanges) {
    TSynEditStringList lines;
    lines.SetText("{\n{ a\n[ b ]\nc\n}} {\n} else {\nx\n}\n{\ny");
    TBraceFoldSyn hl;
    hl.AttachLines(lines);
    hl.ScanPendingLines(lines);
    const TSynHighlighterRangeList& store = *hl.ActiveRanges();

    EXPECT_EQ(store.RangeAt(2), store.RangeAt(3)) << "same blocks open, same state";
    EXPECT_NE(store.RangeAt(1), store.RangeAt(2));
    // Line 5 closes two blocks and opens one.
    EXPECT_EQ(hl.LineMinimumLevel(4), 0);
    EXPECT_EQ(hl.OpenedBlockCount(4, 0), 1);
    EXPECT_EQ(hl.ClosedBlockCount(4, 0), 2);
    EXPECT_EQ(hl.NestedBlockCount(4, 0), 1);
    EXPECT_EQ(hl.OpenedBlockCount(4, 1), 0) << "only type 0 is counted";
    // The state-only block of line 3 left the levels alone.
    EXPECT_EQ(hl.OpenedBlockCount(2, 0), 0);
    EXPECT_EQ(hl.ClosedBlockCount(2, 0), 0);

    EXPECT_EQ(hl.FoldLastLine(0, 0), 4);
    EXPECT_EQ(hl.FoldSpanLines(0, 0), 3) << "the closing line opens again";
    EXPECT_EQ(hl.FoldLastLine(4, 0), 5);
    EXPECT_EQ(hl.FoldSpanLines(4, 0), 0) << "} else {";
    EXPECT_EQ(hl.FoldLastLine(8, 0), 9) << "never closed: the last line";
    EXPECT_EQ(hl.FoldNodeCount(0, {}), -1);
    EXPECT_TRUE(hl.FoldNodeAt(0, 0, {}).Actions.Contains(sfaInvalid));
    hl.DetachLines(lines);
}

} // namespace
} // namespace quillet
