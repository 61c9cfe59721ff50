// The fold tree: split and merge on relative positions, the nesting rules, edits.
#include "editor/SynEditFoldTree.h"

#include "platform/errors.h"
#include "platform/log.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace quillet {

namespace {

using Node = TSynTextFoldAVLNodeData;

// Every function below takes and returns level roots whose positionOffset is absolute within
// the level (relative to the level's base); children stay relative to their parent.

int SizeOf(const Node* n) {
    return n ? n->sizeSum : 0;
}

void Update(Node* n) {
    n->sizeSum = SizeOf(n->left) + n->mergedLineCount + SizeOf(n->right);
}

void FreeLevel(Node* n) {
    while (n) {
        FreeLevel(n->left);
        FreeLevel(n->nested);
        Node* right = n->right;
        delete n;
        n = right;
    }
}

// Left: positions below `key`; right: the rest.
std::pair<Node*, Node*> Split(Node* t, int key) {
    if (!t) return {nullptr, nullptr};
    if (t->positionOffset < key) {
        Node* r = t->right;
        if (r) r->positionOffset += t->positionOffset;
        auto [a, b] = Split(r, key);
        t->right = a;
        if (a) a->positionOffset -= t->positionOffset;
        Update(t);
        return {t, b};
    }
    Node* l = t->left;
    if (l) l->positionOffset += t->positionOffset;
    auto [a, b] = Split(l, key);
    t->left = b;
    if (b) b->positionOffset -= t->positionOffset;
    Update(t);
    return {a, t};
}

// Every position in `a` lies below every position in `b`.
Node* Merge(Node* a, Node* b) {
    if (!a) return b;
    if (!b) return a;
    if (a->priority > b->priority) {
        Node* r = a->right;
        if (r) r->positionOffset += a->positionOffset;
        Node* m = Merge(r, b);
        m->positionOffset -= a->positionOffset;
        a->right = m;
        Update(a);
        return a;
    }
    Node* l = b->left;
    if (l) l->positionOffset += b->positionOffset;
    Node* m = Merge(a, l);
    m->positionOffset -= b->positionOffset;
    b->left = m;
    Update(b);
    return b;
}

struct Found {
    Node* node = nullptr;
    int start = 0;
    int hiddenBefore = 0;
};

Found LastAtOrBefore(Node* t, int key) {
    Found best;
    int base = 0, hidden = 0;
    while (t) {
        const int s = base + t->positionOffset;
        base = s;
        if (s <= key) {
            best = {t, s, hidden + SizeOf(t->left)};
            hidden += SizeOf(t->left) + t->mergedLineCount;
            t = t->right;
        } else {
            t = t->left;
        }
    }
    return best;
}

Found FirstAtOrAfter(Node* t, int key) {
    Found best;
    int base = 0, hidden = 0;
    while (t) {
        const int s = base + t->positionOffset;
        base = s;
        if (s >= key) {
            best = {t, s, hidden + SizeOf(t->left)};
            t = t->left;
        } else {
            hidden += SizeOf(t->left) + t->mergedLineCount;
            t = t->right;
        }
    }
    return best;
}

// One past the last line the level's folds hide, relative to the level base; 0 when empty.
int Extent(Node* t) {
    int base = 0, end = 0;
    while (t) {
        base += t->positionOffset;
        end = base + t->mergedLineCount;
        t = t->right;
    }
    return end;
}

int EndOf(const Found& f) {
    return f.start + std::max(f.node->mergedLineCount, 1) - 1;
}

// Takes the node starting at `start` out of the level: (before, node, after).
struct Cut {
    Node* before;
    Node* node;
    Node* after;
};
Cut CutOut(Node* root, int start) {
    auto [l, rest] = Split(root, start);
    auto [mid, r] = Split(rest, start + 1);
    return {l, mid, r};
}
Node* Join(Node* a, Node* b, Node* c) {
    return Merge(Merge(a, b), c);
}

// Keeps in `g` (starting at gs) the nested folds that connect to its own lines, directly or
// through the nested folds before them, and sets its merged count; the rest are returned,
// positioned in g's level, to follow g there. So no line is hidden that no fold's own range
// holds.
Node* KeepConnected(Node* g, int gs) {
    int reach = g->fullCount; // one past the last line hidden so far, relative to gs
    Node* kept = nullptr;
    Node* rest = g->nested;
    while (rest) {
        auto [in, out] = Split(rest, reach + 1);
        kept = Merge(kept, in);
        rest = out;
        const int extent = Extent(kept);
        if (extent <= reach) break;
        reach = extent;
    }
    g->nested = kept;
    g->mergedLineCount = std::max(g->fullCount, Extent(kept));
    Update(g);
    if (rest) rest->positionOffset += gs;
    return rest;
}

void ReinsertLevel(Node*& root, Node* level, int base, int minStart = INT_MIN);

// After `g` (starting at gs) grew, the folds after it that start inside what it hides become
// nested in it; repeated while that makes it reach further.
void AbsorbFollowing(Node* g, int gs, Node*& after) {
    while (true) {
        g->mergedLineCount = std::max(g->fullCount, Extent(g->nested));
        if (!after) break;
        const Found next = FirstAtOrAfter(after, INT_MIN);
        if (next.start > gs + g->mergedLineCount - 1) break;
        auto [take, rest] = Split(after, gs + g->mergedLineCount);
        after = rest;
        // They may overlap what reached out to them: stored by the nesting rules.
        ReinsertLevel(g->nested, take, -gs);
    }
    Update(g);
}

void LogDropped(int startLine, int lineCount) {
    DebugLog("Droping Foldnode / Already exists. Startline=" + std::to_string(startLine) +
             " LineCount=" + std::to_string(lineCount));
}

// The nesting rules. `f` is detached (it may hold nested folds) and positioned within the level.
bool InsertInto(Node*& root, Node* f, int levelBase) {
    f->left = f->right = nullptr;
    f->mergedLineCount = std::max(f->fullCount, Extent(f->nested));
    Update(f);
    if (!root) {
        root = f;
        return true;
    }
    const int s = f->positionOffset;
    const Found p = LastAtOrBefore(root, s);
    if (p.node &&
        ((p.start < s && s <= EndOf(p)) || (p.start == s && p.node->foldIndex < f->foldIndex))) {
        Cut c = CutOut(root, p.start);
        f->positionOffset = s - p.start;
        const bool stored = InsertInto(c.node->nested, f, levelBase + p.start);
        AbsorbFollowing(c.node, p.start, c.after);
        root = Join(c.before, c.node, c.after);
        return stored;
    }
    if (p.node && p.start == s && p.node->foldIndex == f->foldIndex) {
        LogDropped(levelBase + s, f->fullCount);
        FreeLevel(f->nested);
        delete f;
        return false;
    }
    const Found q = FirstAtOrAfter(root, s);
    const int end = s + std::max(f->mergedLineCount, 1) - 1;
    auto [before, rest] = Split(root, s);
    if (q.node && q.start <= end) {
        auto [inside, after] = Split(rest, end + 1);
        if (f->nested) {
            ReinsertLevel(f->nested, inside, -s);
        } else {
            inside->positionOffset -= s;
            f->nested = inside;
        }
        AbsorbFollowing(f, s, after);
        root = Join(before, f, after);
        return true;
    }
    root = Join(before, f, rest);
    return true;
}

void CollectLevel(Node* t, int base, std::vector<std::pair<Node*, int>>& out) {
    while (t) {
        const int s = base + t->positionOffset;
        CollectLevel(t->left, s, out);
        out.push_back({t, s});
        base = s;
        t = t->right;
    }
}

// Puts every fold of a detached level (positions relative to `base`), and everything nested in
// them, back into `root` one by one by the nesting rules.
// Folds that would start above `minStart` have lost their keyword line and are dropped (what
// they hold is still put back).
void ReinsertLevel(Node*& root, Node* level, int base, int minStart) {
    std::vector<std::pair<Node*, int>> nodes;
    CollectLevel(level, base, nodes);
    for (auto& [n, s] : nodes) {
        Node* inner = n->nested;
        n->nested = nullptr;
        n->left = n->right = nullptr;
        n->positionOffset = s;
        if (s < minStart)
            delete n;
        else
            InsertInto(root, n, 0);
        ReinsertLevel(root, inner, s, minStart);
    }
}

bool RemoveExact(Node*& root, int s, int k) {
    const Found p = LastAtOrBefore(root, s);
    if (!p.node || s > EndOf(p)) return false;
    Cut c = CutOut(root, p.start);
    Node* g = c.node;
    if (p.start == s && g->foldIndex == k) {
        Node* nested = g->nested;
        if (nested) nested->positionOffset += p.start;
        delete g;
        root = Join(c.before, nested, c.after);
        return true;
    }
    const bool found = RemoveExact(g->nested, s - p.start, k);
    Node* out = KeepConnected(g, p.start);
    root = Merge(Join(c.before, g, out), c.after);
    return found;
}

int RemoveHiding(Node*& root, int line, int levelBase) {
    const Found p = LastAtOrBefore(root, line);
    if (!p.node || line > EndOf(p)) return 0;
    Cut c = CutOut(root, p.start);
    Node* g = c.node;
    int first = RemoveHiding(g->nested, line - p.start, levelBase + p.start);
    if (line - p.start < g->fullCount || g->mergedLineCount <= 0) {
        Node* nested = g->nested;
        if (nested) nested->positionOffset += p.start;
        delete g;
        root = Join(c.before, nested, c.after);
        return levelBase + p.start;
    }
    auto [keep, out] = Split(g->nested, g->fullCount);
    if (out) out->positionOffset += p.start;
    g->nested = keep;
    g->mergedLineCount = std::max(g->fullCount, Extent(keep));
    Update(g);
    root = Merge(Join(c.before, g, out), c.after);
    return first;
}

bool Moves(const Node* n, int start, int firstNew, int splitByte) {
    const int keyword = start - n->visibleLines;
    // A split at the first byte moves the whole line down, also a fold that has no keyword
    // column (0) from its highlighter.
    return keyword > firstNew - 1 ||
           (keyword == firstNew - 1 && (n->foldColumn >= splitByte || splitByte <= 1));
}

void InsertLines(Node*& root, int firstNew, int count, int splitByte) {
    if (!root) return;
    int from = firstNew + 1;
    for (int s : {firstNew, firstNew - 1}) {
        const Found f = LastAtOrBefore(root, s);
        if (f.node && f.start == s && Moves(f.node, s, firstNew, splitByte)) from = s;
    }
    auto [l, r] = Split(root, from);
    if (r) r->positionOffset += count;
    const Found p = LastAtOrBefore(l, firstNew);
    if (p.node && p.start + p.node->mergedLineCount - 1 >= firstNew) {
        Cut c = CutOut(l, p.start);
        Node* g = c.node;
        if (p.start + g->fullCount - 1 >= firstNew) g->fullCount += count;
        InsertLines(g->nested, firstNew - p.start, count, splitByte);
        Node* out = KeepConnected(g, p.start);
        l = Merge(Join(c.before, g, out), c.after);
    }
    root = Merge(l, r);
}

// minStart: the smallest first hidden line the level can hold (1 in the main level, 0 in a
// nested one); a fold that would move above it has lost its keyword line.
void DeleteLines(Node*& root, int first, int count, int minStart) {
    if (!root) return;
    const int last = first + count - 1;
    auto [a, rest] = Split(root, first);
    auto [b, c] = Split(rest, last + 2);
    if (c) c->positionOffset -= count;
    // Loses the deleted lines inside its hidden range; its keyword line stays.
    // Returns the nested folds that no longer connect, positioned in the level.
    auto shrink = [first, last](Node* g, int gs) {
        const int ownLost =
            std::max(0, std::min(gs + g->fullCount - 1, last) - std::max(first, gs) + 1);
        g->fullCount -= ownLost;
        DeleteLines(g->nested, first - gs, last - first + 1, 0);
        return KeepConnected(g, gs);
    };
    std::vector<Node*> loose;
    if (a) {
        const Found p = LastAtOrBefore(a, first - 1);
        if (p.node && p.start + p.node->mergedLineCount - 1 >= first) {
            Cut cut = CutOut(a, p.start);
            Node* g = cut.node;
            loose.push_back(shrink(g, p.start));
            if (g->fullCount < 1) { // all its own lines went: what it held stays
                Node* nested = g->nested;
                if (nested) nested->positionOffset += p.start;
                loose.push_back(nested);
                delete g;
                g = nullptr;
            }
            a = Join(cut.before, g, cut.after);
        }
    }
    root = Merge(a, c);
    for (Node* level : loose)
        ReinsertLevel(root, level, 0, minStart);
    std::vector<std::pair<Node*, int>> inB;
    CollectLevel(b, 0, inB);
    for (auto& [n, s] : inB) {
        n->left = n->right = nullptr;
        const int keyword = s - n->visibleLines;
        if (keyword < first) { // starts at `first` with its keyword line above: it loses lines
            ReinsertLevel(root, shrink(n, s), 0, minStart);
            if (n->fullCount > 0) {
                n->positionOffset = s;
                InsertInto(root, n, 0);
                continue;
            }
        } else if (keyword >= last && s - count >= minStart) {
            n->positionOffset = s - count;
            InsertInto(root, n, 0);
            continue;
        } else {
            DeleteLines(n->nested, first - s, count, INT_MIN);
        }
        // Its keyword line or all its own lines are gone: the fold goes, what it held stays.
        Node* nested = n->nested;
        delete n;
        ReinsertLevel(root, nested, s, minStart);
    }
}

// Visits every node at any depth whose first hidden line lies in [from, to], in line order.
template <typename Fn> void VisitStarts(Node* t, int base, int from, int to, int depth, Fn& fn) {
    while (t) {
        const int s = base + t->positionOffset;
        if (from < s) VisitStarts(t->left, s, from, to, depth, fn);
        if (s >= from && s <= to) fn(t, s, depth);
        if (t->nested && from <= s + t->mergedLineCount - 1 && to >= s)
            VisitStarts(t->nested, s, from, to, depth + 1, fn);
        if (to <= s) return;
        base = s;
        t = t->right;
    }
}

TSynFoldRecord RecordOf(const Node* n, int start, int depth) {
    TSynFoldRecord r;
    r.firstHidden = start;
    r.lineCount = n->fullCount;
    r.foldIndex = n->foldIndex;
    r.foldColumn = n->foldColumn;
    r.foldColumnLen = n->foldColumnLen;
    r.foldTypeCompatible = n->foldTypeCompatible;
    r.classification = n->classification;
    r.visibleLines = n->visibleLines;
    r.mergedLineCount = n->mergedLineCount;
    r.depth = depth;
    return r;
}

void CheckLevel(const Node* t, int base, int lo, int hi, std::string& fault, int& lastEnd) {
    if (!t || !fault.empty()) return;
    const int s = base + t->positionOffset;
    if (s < lo || s > hi) fault = "order broken at line " + std::to_string(s);
    CheckLevel(t->left, s, lo, s - 1, fault, lastEnd);
    if (s <= lastEnd) fault = "overlapping folds at line " + std::to_string(s);
    if (t->mergedLineCount != std::max(t->fullCount, Extent(t->nested)))
        fault = "merged count wrong at line " + std::to_string(s);
    if (t->sizeSum != SizeOf(t->left) + t->mergedLineCount + SizeOf(t->right))
        fault = "size sum wrong at line " + std::to_string(s);
    if (t->nested) {
        int nestedEnd = INT_MIN;
        CheckLevel(t->nested, 0, 0, INT_MAX, fault, nestedEnd);
    }
    lastEnd = s + std::max(t->mergedLineCount, 1) - 1;
    CheckLevel(t->right, s, s + 1, hi, fault, lastEnd);
}

} // namespace

TSynTextFoldAVLTree::~TSynTextFoldAVLTree() {
    Clear();
}

void TSynTextFoldAVLTree::Clear() {
    ++version_;
    FreeLevel(root_);
    root_ = nullptr;
}

std::uint32_t TSynTextFoldAVLTree::NextPriority() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return seed_;
}

bool TSynTextFoldAVLTree::Insert(const TSynFoldRecord& fold) {
    if (fold.lineCount < 1) return false;
    ++version_;
    Node* n = new Node();
    n->priority = NextPriority();
    n->positionOffset = fold.firstHidden;
    n->fullCount = fold.lineCount;
    n->mergedLineCount = fold.lineCount;
    n->foldIndex = fold.foldIndex;
    n->foldColumn = fold.foldColumn;
    n->foldColumnLen = fold.foldColumnLen;
    n->foldTypeCompatible = fold.foldTypeCompatible;
    n->classification = fold.classification;
    n->visibleLines = fold.visibleLines;
    return InsertInto(root_, n, 0);
}

bool TSynTextFoldAVLTree::RemoveFold(int firstHidden, int foldIndex) {
    ++version_;
    return RemoveExact(root_, firstHidden, foldIndex);
}

int TSynTextFoldAVLTree::RemoveFoldsHiding(int lineNo) {
    ++version_;
    return RemoveHiding(root_, lineNo, 0);
}

bool TSynTextFoldAVLTree::IsHidden(int lineNo) const {
    return FoldHidingLine(lineNo).IsValid();
}

TSynFoldHandle TSynTextFoldAVLTree::FoldHidingLine(int lineNo) const {
    const Found f = LastAtOrBefore(root_, lineNo);
    if (!f.node || lineNo > f.start + f.node->mergedLineCount - 1) return {};
    return {f.node, f.start, f.hiddenBefore};
}

TSynFoldHandle TSynTextFoldAVLTree::FoldStartingAt(int firstHidden) const {
    const Found f = LastAtOrBefore(root_, firstHidden);
    if (!f.node || f.start != firstHidden) return {};
    return {f.node, f.start, f.hiddenBefore};
}

TSynFoldHandle TSynTextFoldAVLTree::FirstFoldAtOrAfter(int firstHidden) const {
    const Found f = FirstAtOrAfter(root_, firstHidden);
    return {f.node, f.start, f.hiddenBefore};
}

namespace {

// In-order walk of one level from the first start >= key; stops once `out` holds maxCount.
void CollectFrom(const Node* t, int base, int key, std::size_t maxCount,
                 std::vector<TSynFoldRecord>& out) {
    while (t && out.size() < maxCount) {
        const int s = base + t->positionOffset;
        if (s >= key) CollectFrom(t->left, s, key, maxCount, out);
        if (out.size() >= maxCount) return;
        if (s >= key) out.push_back(RecordOf(t, s, 0));
        base = s;
        t = t->right;
    }
}

} // namespace

std::vector<TSynFoldRecord> TSynTextFoldAVLTree::MainFoldsFrom(int firstHidden,
                                                               int maxCount) const {
    std::vector<TSynFoldRecord> out;
    if (maxCount > 0) CollectFrom(root_, 0, firstHidden, std::size_t(maxCount), out);
    return out;
}

std::vector<TSynFoldRecord> TSynTextFoldAVLTree::FoldsHolding(int lineNo) const {
    std::vector<TSynFoldRecord> out;
    const Node* level = root_;
    int base = 0;
    for (int depth = 0; level; ++depth) {
        const Found f = LastAtOrBefore(const_cast<Node*>(level), lineNo - base);
        if (!f.node || lineNo - base > f.start + f.node->mergedLineCount - 1) break;
        out.push_back(RecordOf(f.node, base + f.start, depth));
        base += f.start;
        level = f.node->nested;
    }
    return out;
}

int TSynTextFoldAVLTree::ViewPosOfLine(int lineNo) const {
    const Found f = LastAtOrBefore(root_, lineNo);
    if (!f.node) return lineNo;
    if (lineNo > f.start + f.node->mergedLineCount - 1)
        return lineNo - f.hiddenBefore - f.node->mergedLineCount;
    // Hidden: the visible lines before the fold; the last of them shows it.
    return std::max(1, f.start - 1 - f.hiddenBefore);
}

int TSynTextFoldAVLTree::LineOfViewPos(int viewPos) const {
    int base = 0, hidden = 0;
    const Node* t = root_;
    while (t) {
        const int s = base + t->positionOffset;
        base = s;
        const int visibleBefore = s - 1 - hidden - SizeOf(t->left);
        if (viewPos <= visibleBefore) {
            t = t->left;
        } else {
            hidden += SizeOf(t->left) + t->mergedLineCount;
            t = t->right;
        }
    }
    return viewPos + hidden;
}

void TSynTextFoldAVLTree::LinesInserted(int firstNew, int count, int splitByte) {
    ++version_;
    if (count > 0) InsertLines(root_, firstNew, count, splitByte);
}

void TSynTextFoldAVLTree::LinesDeleted(int first, int count) {
    ++version_;
    if (count > 0) DeleteLines(root_, first, count, 1);
}

void TSynTextFoldAVLTree::ColumnsChanged(int lineNo, int byteX, int count) {
    auto fn = [&](Node* n, int s, int) {
        if (s - n->visibleLines != lineNo || n->foldColumn < byteX) return;
        n->foldColumn = std::max(n->foldColumn + count, byteX);
    };
    VisitStarts(root_, 0, lineNo, lineNo + 1, 0, fn);
}

std::vector<TSynFoldRecord> TSynTextFoldAVLTree::FoldsWithKeywordIn(int firstLine,
                                                                    int lastLine) const {
    std::vector<TSynFoldRecord> out;
    auto fn = [&](Node* n, int s, int depth) {
        const int keyword = s - n->visibleLines;
        if (keyword >= firstLine && keyword <= lastLine) out.push_back(RecordOf(n, s, depth));
    };
    VisitStarts(root_, 0, firstLine, lastLine == INT_MAX ? INT_MAX : lastLine + 1, 0, fn);
    return out;
}

std::vector<TSynFoldRecord> TSynTextFoldAVLTree::AllFolds() const {
    return FoldsWithKeywordIn(INT_MIN + 1, INT_MAX);
}

std::string TSynTextFoldAVLTree::CheckConsistency() const {
    std::string fault;
    int lastEnd = INT_MIN;
    CheckLevel(root_, 0, INT_MIN, INT_MAX, fault, lastEnd);
    return fault;
}

} // namespace quillet
