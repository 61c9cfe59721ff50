// Marks, the tree of mark lines and the mark list that follows the text's edits.
#include "editor/SynEditMarks.h"

#include "platform/errors.h"
#include "platform/log.h"
#include "text/SynEditTextBase.h"

#include <algorithm>

namespace quillet {

// ---- mark

TSynEditMark::TSynEditMark(TSynEditBase* owner) : owner_(owner) {}

// A mark that dies while still in a list takes itself out first, so its mark line never keeps a
// pointer to it. Detach sets list_ to null, which is why a mark already removed through the list
// skips this step.
TSynEditMark::~TSynEditMark() {
    if (list_) list_->Detach(this);
}

// Inside a list the line comes from the tree node, so edits above the mark move it without
// touching the mark itself. line_ counts only while the mark is in no list; Detach writes it back
// on the way out.
int TSynEditMark::Line() const {
    return markLine_ ? markLine_->LineNum() : line_;
}

void TSynEditMark::SetLine(int lineNo) {
    const int current = Line();
    if (lineNo == current) return;
    // Kept before the move, because Line() gives the new line as soon as the mark hangs on another
    // node.
    oldLine_ = current;
    if (list_)
        list_->MoveMarkToLine(this, lineNo);
    else
        line_ = lineNo;
    DoChange({smcrLine});
}

void TSynEditMark::SetColumn(int byteX) {
    if (byteX == column_) return;
    column_ = byteX;
    DoChange({smcrColumn});
}

void TSynEditMark::SetImageIndex(int value) {
    if (value == imageIndex_) return;
    imageIndex_ = value;
    DoChange({smcrChanged});
}

void TSynEditMark::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    DoChange({smcrVisible});
}

void TSynEditMark::SetInternalImage(bool value) {
    if (value == internalImage_) return;
    internalImage_ = value;
    DoChange({smcrChanged});
}

void TSynEditMark::SetOwnerEdit(TSynEditBase* owner) {
    // A mark in a list may only belong to an editor registered with that list; outside a list
    // there is nothing to check against.
    if (list_ && !list_->HasEditor(owner)) throw ESynError("Invalid Owner");
    owner_ = owner;
}

// Only the outermost unlock reports, and only if something changed meanwhile. A surplus unlock is
// ignored, so the counter never goes below zero.
void TSynEditMark::DecChangeLock() {
    if (changeLock_ <= 0) return;
    if (--changeLock_ > 0 || pending_.Empty()) return;
    // The collected reasons are copied and cleared before the call, so a handler that changes the
    // mark again starts from an empty set.
    const TSynEditMarkChangeReasons reasons = pending_;
    pending_ = {};
    if (list_) list_->MarkChanged(*this, reasons);
}

// Under a change lock the reasons add up instead of being sent: setting line and column between
// lock and unlock gives one call that carries both reasons.
void TSynEditMark::DoChange(TSynEditMarkChangeReasons reasons) {
    if (changeLock_ > 0) {
        pending_ += reasons;
        return;
    }
    if (list_) list_->MarkChanged(*this, reasons);
}

// ---- mark line

int TSynEditMarkLine::LineNum() const {
    int lineNo = 0;
    for (const TSynEditMarkLine* n = this; n; n = n->parent_)
        lineNo += n->offset_;
    return lineNo;
}

std::vector<TSynEditMark*> TSynEditMarkLine::Sorted(TSynEditMarkSortOrder order) const {
    // Sorts a copy; the node keeps its marks in the order they were added. The sort is stable, so
    // marks that compare equal keep that order too.
    std::vector<TSynEditMark*> out = marks_;
    if (order == smsoUnsorted) return out;
    // Higher priority comes first, and within one priority the higher column; smsoColumn below
    // runs the other way, from low to high.
    auto byPriorityThenColumn = [](const TSynEditMark* a, const TSynEditMark* b) {
        if (a->Priority() != b->Priority()) return a->Priority() > b->Priority();
        return a->Column() > b->Column();
    };
    std::stable_sort(out.begin(), out.end(), [&](const TSynEditMark* a, const TSynEditMark* b) {
        switch (order) {
        case smsoColumn:
            return a->Column() < b->Column();
        case smsoBookmarkFirst:
        case smsoBookMarkLast:
            // Of a bookmark and another mark, the bookmark goes first under smsoBookmarkFirst and
            // last under smsoBookMarkLast. Two of the same sort fall through to priority and
            // column.
            if (a->IsBookmark() != b->IsBookmark())
                return (order == smsoBookmarkFirst) == a->IsBookmark();
            return byPriorityThenColumn(a, b);
        default:
            return byPriorityThenColumn(a, b);
        }
    });
    return out;
}

// ---- line tree

namespace {

using Node = TSynEditMarkLine;

} // namespace

// Height-balanced binary tree of mark lines. Functions that restructure a subtree return its new
// root, which the caller must hang back in place, since that also sets the root's parent_. Nodes
// are relinked and their contents never copied, so the markLine_ pointers of marks stay valid
// through rotations and through the removal of other nodes.
class TSynEditMarkTreeOps {
public:
    static int Height(const Node* n) { return n ? n->height_ : 0; }
    static int Size(const Node* n) { return n ? n->treeSize_ : 0; }
    // Reads only the direct children, so these must be up to date first: updates run from the
    // bottom up.
    static void Update(Node* n) {
        n->height_ = 1 + std::max(Height(n->left_), Height(n->right_));
        n->treeSize_ = int(n->marks_.size()) + Size(n->left_) + Size(n->right_);
    }
    static void SetLeft(Node* n, Node* child) {
        n->left_ = child;
        if (child) child->parent_ = n;
    }
    static void SetRight(Node* n, Node* child) {
        n->right_ = child;
        if (child) child->parent_ = n;
    }
    // Offsets are relative to the parent, so a rotation re-bases the three nodes whose parent
    // changes.
    static Node* RotateRight(Node* y) {
        Node* x = y->left_;
        Node* t = x->right_;
        const int xOff = x->offset_;
        x->offset_ = y->offset_ + xOff;
        y->offset_ = -xOff;
        if (t) t->offset_ += xOff;
        x->parent_ = y->parent_;
        SetLeft(y, t);
        SetRight(x, y);
        // y is now below x, so its height and size must be right before x is computed from them.
        Update(y);
        Update(x);
        return x;
    }
    static Node* RotateLeft(Node* x) {
        Node* y = x->right_;
        Node* t = y->left_;
        const int yOff = y->offset_;
        y->offset_ = x->offset_ + yOff;
        x->offset_ = -yOff;
        if (t) t->offset_ += yOff;
        y->parent_ = x->parent_;
        SetRight(x, t);
        SetLeft(y, x);
        Update(x);
        Update(y);
        return y;
    }
    // Refreshes height and size, then rotates if one side is more than one level higher. Insert
    // and both removals call it on each node on the way back up, so the sizes along the path are
    // renewed as well.
    static Node* Balance(Node* n) {
        Update(n);
        const int diff = Height(n->left_) - Height(n->right_);
        if (diff > 1) {
            // If the left child leans to the right, a single rotation would only move the excess
            // height to the other side; turning the child first makes it lean outwards.
            if (Height(n->left_->left_) < Height(n->left_->right_))
                SetLeft(n, RotateLeft(n->left_));
            return RotateRight(n);
        }
        if (diff < -1) {
            if (Height(n->right_->right_) < Height(n->right_->left_))
                SetRight(n, RotateRight(n->right_));
            return RotateLeft(n);
        }
        return n;
    }
    // parentAbs: absolute line of the subtree's parent (0 above the root).
    static Node* Insert(Node* n, int parentAbs, int lineNo, Node*& found) {
        if (!n) {
            // The new node holds no marks yet. The caller has to add one and then call
            // SizeChanged, or the sizes above it stay too small.
            auto* created = new Node();
            created->offset_ = lineNo - parentAbs;
            found = created;
            return created;
        }
        const int abs = parentAbs + n->offset_;
        if (lineNo == abs) {
            found = n;
            return n;
        }
        if (lineNo < abs)
            SetLeft(n, Insert(n->left_, abs, lineNo, found));
        else
            SetRight(n, Insert(n->right_, abs, lineNo, found));
        return Balance(n);
    }
    // Unlinks the leftmost node without deleting it and reports its absolute line. The caller
    // takes it over and must reset its links and offset.
    static Node* RemoveMin(Node* n, int parentAbs, Node*& minNode, int& minAbs) {
        const int abs = parentAbs + n->offset_;
        if (!n->left_) {
            minNode = n;
            minAbs = abs;
            Node* r = n->right_;
            // The right child moves up to the removed node's parent, so it takes in that node's
            // offset: -3 and 1 become -2.
            if (r) r->offset_ += n->offset_;
            return r;
        }
        SetLeft(n, RemoveMin(n->left_, abs, minNode, minAbs));
        return Balance(n);
    }
    static Node* Remove(Node* n, int parentAbs, int lineNo) {
        if (!n) return nullptr;
        const int abs = parentAbs + n->offset_;
        if (lineNo < abs) {
            SetLeft(n, Remove(n->left_, abs, lineNo));
            return Balance(n);
        }
        if (lineNo > abs) {
            SetRight(n, Remove(n->right_, abs, lineNo));
            return Balance(n);
        }
        Node* left = n->left_;
        Node* right = n->right_;
        Node* replacement = nullptr;
        if (!left || !right) {
            replacement = left ? left : right;
            // A single child takes the place of the node and is now measured from the node's
            // parent.
            if (replacement) replacement->offset_ += n->offset_;
        } else {
            Node* minNode = nullptr;
            int minAbs = 0;
            Node* newRight = RemoveMin(right, abs, minNode, minAbs);
            minNode->offset_ = minAbs - parentAbs;
            left->offset_ += abs - minAbs;
            if (newRight) newRight->offset_ += abs - minAbs;
            SetLeft(minNode, left);
            minNode->right_ = nullptr;
            SetRight(minNode, newRight);
            replacement = Balance(minNode);
        }
        delete n;
        return replacement;
    }
    // Frees the nodes only; the marks they point to belong to the mark list, which clears them
    // first.
    static void Free(Node* n) {
        if (!n) return;
        Free(n->left_);
        Free(n->right_);
        delete n;
    }
};

using Ops = TSynEditMarkTreeOps;

TSynEditMarkLineList::~TSynEditMarkLineList() {
    Ops::Free(root_);
}

TSynEditMarkLine* TSynEditMarkLineList::Find(int lineNo) const {
    int base = 0;
    for (Node* n = root_; n;) {
        const int abs = base + n->offset_;
        if (lineNo == abs) return n;
        base = abs;
        n = lineNo < abs ? n->left_ : n->right_;
    }
    return nullptr;
}

// Finds the node with the lowest line not below lineNo, or null if none is left. Each hit is
// remembered while the search goes on to the left for a closer one.
TSynEditMarkLine* TSynEditMarkLineList::FindAtOrAfter(int lineNo) const {
    Node* best = nullptr;
    int base = 0;
    for (Node* n = root_; n;) {
        const int abs = base + n->offset_;
        base = abs;
        if (abs >= lineNo) {
            best = n;
            n = n->left_;
        } else {
            n = n->right_;
        }
    }
    return best;
}

TSynEditMarkLine* TSynEditMarkLineList::GetOrAdd(int lineNo) {
    // Returns the existing node when the line has one, so no line ever gets two nodes.
    Node* found = nullptr;
    root_ = Ops::Insert(root_, 0, lineNo, found);
    root_->parent_ = nullptr;
    return found;
}

void TSynEditMarkLineList::Remove(TSynEditMarkLine* node) {
    // The node is found again by its line, since the whole path from the root has to be
    // rebalanced. It is deleted here, so callers must not use it afterwards.
    root_ = Ops::Remove(root_, 0, node->LineNum());
    // The node that moved up may still point to the deleted one as its parent, and LineNum and
    // Next would climb into it.
    if (root_) root_->parent_ = nullptr;
}

void TSynEditMarkLineList::AdjustForLinesInserted(int lineNo, int count) {
    // Every node at or after lineNo moves by count. A shifted node's right subtree moves with it
    // and an unshifted node's left subtree stays with it, so only one path needs new offsets.
    int base = 0;        // the parent's old absolute line
    int parentShift = 0; // how far the parent moved
    for (Node* n = root_; n;) {
        const int abs = base + n->offset_;
        const bool shifted = abs >= lineNo;
        const int shift = shifted ? count : 0;
        n->offset_ = (abs + shift) - (base + parentShift);
        base = abs;
        parentShift = shift;
        n = shifted ? n->left_ : n->right_;
    }
}

void TSynEditMarkLineList::AdjustForLinesDeleted(int lineNo, int count) {
    const Node* left = FindAtOrAfter(lineNo);
    if (left && left->LineNum() < lineNo + count) {
        DebugLog("TSynEditMarkLineList.AdjustForLinesDeleted node to remove");
        throw ESynError("TSynEditMarkLineList.AdjustForLinesDeleted node to remove");
    }
    // A negative count moves the nodes up; the check above guarantees that they cannot pass or hit
    // an earlier node.
    AdjustForLinesInserted(lineNo + count, -count);
}

TSynEditMarkLine* TSynEditMarkLineList::First() const {
    Node* n = root_;
    while (n && n->left_)
        n = n->left_;
    return n;
}

TSynEditMarkLine* TSynEditMarkLineList::Last() const {
    Node* n = root_;
    while (n && n->right_)
        n = n->right_;
    return n;
}

TSynEditMarkLine* TSynEditMarkLineList::Next(TSynEditMarkLine* node) {
    if (node->right_) {
        Node* n = node->right_;
        while (n->left_)
            n = n->left_;
        return n;
    }
    // Without a right subtree the next node is the first ancestor reached from its left side.
    // After the last node the climb runs out at the root and gives null.
    Node* n = node;
    while (n->parent_ && n->parent_->right_ == n)
        n = n->parent_;
    return n->parent_;
}

// Finds the node holding the mark with this zero-based index in line order, using the subtree
// sizes. With 3 marks to the left and 2 here, index 4 is this node's second mark and firstIndex
// becomes 3. firstIndex stays untouched when nothing is found.
TSynEditMarkLine* TSynEditMarkLineList::NodeOfMark(int index, int& firstIndex) const {
    int before = 0;
    for (Node* n = root_; n;) {
        const int leftSize = Ops::Size(n->left_);
        if (index < leftSize) {
            n = n->left_;
        } else if (index < leftSize + n->Count()) {
            firstIndex = before + leftSize;
            return n;
        } else {
            index -= leftSize + n->Count();
            before += leftSize + n->Count();
            n = n->right_;
        }
    }
    return nullptr;
}

void TSynEditMarkLineList::SizeChanged(TSynEditMarkLine* node) {
    // Adding or removing a mark in a node changes the sizes of that node and its ancestors,
    // nothing else in the tree.
    for (Node* n = node; n; n = n->parent_)
        Ops::Update(n);
}

// ---- iterator

TSynEditMark* TSynEditMarkIterator::MarkAt(const TSynEditMarkList& list, int index) {
    if (&list != list_) throw ESynError("Invalid list");
    if (index < 0 || index >= list.Count()) return nullptr;
    // True only for the first index behind the remembered node, so a loop over rising indexes
    // steps from node to node. Any other index outside the node searches from the root. The list
    // invalidates the iterator before it changes the tree, since node_ could otherwise point to a
    // deleted node.
    if (node_ && index >= nodeFirst_ + node_->Count() && index < nodeFirst_ + node_->Count() + 1) {
        nodeFirst_ += node_->Count();
        node_ = TSynEditMarkLineList::Next(node_);
    }
    if (!node_ || index < nodeFirst_ || index >= nodeFirst_ + node_->Count())
        node_ = list.LineTree().NodeOfMark(index, nodeFirst_);
    return node_ ? node_->Item(index - nodeFirst_) : nullptr;
}

// ---- handlers

void TSynEditMarkChangedHandlerList::Add(const void* owner, TSynEditMarkChangeReasons filter,
                                         TSynEditMarkChangeEvent handler) {
    entries_.push_back(
        {owner, filter, std::make_shared<TSynEditMarkChangeEvent>(std::move(handler))});
}

void TSynEditMarkChangedHandlerList::Remove(const void* owner) {
    std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
}

void TSynEditMarkChangedHandlerList::Call(TSynEditMark& mark, TSynEditMarkChangeReasons reasons) {
    int i = int(entries_.size());
    while (true) {
        // Handlers run from the last added to the first. One of them may remove entries, so the
        // index is held within the current size each time.
        i = std::min(i - 1, int(entries_.size()) - 1);
        if (i < 0) break;
        // The copy shares ownership of the handler, which keeps it alive even if it removes its
        // own entry while running.
        const Entry entry = entries_[std::size_t(i)];
        if (entry.filter.Intersects(reasons)) (*entry.handler)(mark, reasons);
    }
}

// ---- list

TSynEditMarkList::TSynEditMarkList(TSynEditBase* owner, TSynEditStrings& lines)
    : text_(lines), iterator_(*this) {
    if (owner) editors_.push_back(owner);
    text_.Subscribe(TSynNotifyKind::TextEdited, this,
                    TLineEditHandler([this](TSynEditStrings*, int lineNo, int byteX, int byteLen,
                                            int lineBreaks, const std::string&) {
                        LinesEdited(lineNo, byteX, byteLen, lineBreaks);
                    }));
    text_.Subscribe(TSynNotifyKind::Cleared, this,
                    TSimpleHandler([this](void*) { TextCleared(); }));
}

TSynEditMarkList::~TSynEditMarkList() {
    text_.Unsubscribe(TSynNotifyKind::TextEdited, this);
    text_.Unsubscribe(TSynNotifyKind::Cleared, this);
    // Has to happen while the list is still whole: the tree frees only its nodes, and each mark
    // removed here still reports to the handlers.
    Clear();
}

TSynEditMark* TSynEditMarkList::Add(std::unique_ptr<TSynEditMark> owned) {
    if (!owned) return nullptr;
    // The list owns the mark from here on through the raw pointer in its node, until Remove hands
    // it back or Delete destroys it.
    TSynEditMark* mark = owned.release();
    iterator_.Invalidate();
    mark->list_ = this;
    // Lines below 1 are raised to 1, the first line of the text.
    TSynEditMarkLine* node = lines_.GetOrAdd(std::max(mark->line_, 1));
    node->marks_.push_back(mark);
    mark->markLine_ = node;
    TSynEditMarkLineList::SizeChanged(node);
    // Reported last, when the mark is fully linked, so handlers can ask for its line. The call
    // goes past the mark's change lock.
    MarkChanged(*mark, {smcrAdded});
    return mark;
}

void TSynEditMarkList::Detach(TSynEditMark* mark) {
    iterator_.Invalidate();
    TSynEditMarkLine* node = mark->markLine_;
    // Saved while the node still exists, because removing the node's last mark deletes the node.
    mark->line_ = node->LineNum();
    std::erase(node->marks_, mark);
    if (node->marks_.empty())
        lines_.Remove(node);
    else
        TSynEditMarkLineList::SizeChanged(node);
    mark->markLine_ = nullptr;
    mark->list_ = nullptr;
    // Calls the handlers directly, as the mark no longer knows its list. Line() already answers
    // from the saved line_.
    handlers_.Call(*mark, {smcrRemoved});
}

// Gives ownership back to the caller. A null mark or one from another list is left alone and
// yields null.
std::unique_ptr<TSynEditMark> TSynEditMarkList::Remove(TSynEditMark* mark) {
    if (!mark || mark->list_ != this) return nullptr;
    Detach(mark);
    return std::unique_ptr<TSynEditMark>(mark);
}

// The pointer returned by Remove is dropped at once, which destroys the mark.
void TSynEditMarkList::Delete(TSynEditMark* mark) {
    (void)Remove(mark);
}

void TSynEditMarkList::Clear() {
    // Looks up the first node anew in each round, since deleting its last mark deletes it too.
    // Taking back() relies on no node staying in the tree without marks.
    while (TSynEditMarkLine* node = lines_.First())
        Delete(node->marks_.back());
}

TSynEditMark* TSynEditMarkList::Items(int index) {
    return iterator_.MarkAt(*this, index);
}

void TSynEditMarkList::AddEditor(TSynEditBase* edit) {
    if (!HasEditor(edit)) editors_.push_back(edit);
}

void TSynEditMarkList::RemoveEditor(TSynEditBase* edit) {
    std::erase(editors_, edit);
}

bool TSynEditMarkList::HasEditor(const TSynEditBase* edit) const {
    return std::find(editors_.begin(), editors_.end(), edit) != editors_.end();
}

void TSynEditMarkList::MarkChanged(TSynEditMark& mark, TSynEditMarkChangeReasons reasons) {
    handlers_.Call(mark, reasons);
}

// Changes only the node a mark hangs on. Column, oldLine_ and the report to the handlers are left
// to the callers. The old node may be deleted here, so callers looping over its marks work on a
// copy.
void TSynEditMarkList::MoveMarkToLine(TSynEditMark* mark, int lineNo) {
    iterator_.Invalidate();
    TSynEditMarkLine* from = mark->markLine_;
    std::erase(from->marks_, mark);
    if (from->marks_.empty())
        lines_.Remove(from);
    else
        TSynEditMarkLineList::SizeChanged(from);
    TSynEditMarkLine* to = lines_.GetOrAdd(std::max(lineNo, 1));
    to->marks_.push_back(mark);
    mark->markLine_ = to;
    TSynEditMarkLineList::SizeChanged(to);
}

void TSynEditMarkList::LinesEdited(int lineNo, int byteX, int byteLen, int lineBreaks) {
    if (lines_.MarkCount() == 0) return;
    iterator_.Invalidate();
    std::vector<TSynEditMark*> moved;
    if (lineBreaks > 0) {
        // A split of lineNo at byteX with lineBreaks new lines: the part after byteX goes down.
        lines_.AdjustForLinesInserted(lineNo + 1, lineBreaks);
        // The lines below have already moved, so marks carried down from this line do not mix with
        // those that stood on the next one.
        if (TSynEditMarkLine* node = lines_.Find(lineNo)) {
            for (TSynEditMark* mark : std::vector<TSynEditMark*>(node->marks_)) {
                // A mark exactly at the break stays on the upper line. For a break at 5, a mark in
                // column 8 goes to column 4 of the last new line, and one in column 5 stays.
                if (mark->column_ <= byteX) continue;
                mark->oldLine_ = lineNo;
                mark->column_ = mark->column_ - byteX + 1;
                MoveMarkToLine(mark, lineNo + lineBreaks);
                moved.push_back(mark);
            }
        }
    } else if (lineBreaks < 0) {
        // The lines after lineNo up to lineNo + count are joined into lineNo at byteX.
        const int count = -lineBreaks;
        const int lastJoined = lineNo + count;
        // Each pass empties one node, which deletes it, so the search moves on until no marks are
        // left on the joined lines.
        while (TSynEditMarkLine* node = lines_.FindAtOrAfter(lineNo + 1)) {
            const int nodeLine = node->LineNum();
            if (nodeLine > lastJoined) break;
            for (TSynEditMark* mark : std::vector<TSynEditMark*>(node->marks_)) {
                mark->oldLine_ = nodeLine;
                // Text of the last joined line survives behind the join point: joined at 11,
                // column 3 becomes 13. The lines between are gone, so their marks gather at the
                // join point.
                mark->column_ = nodeLine == lastJoined ? mark->column_ + byteX - 1 : byteX;
                MoveMarkToLine(mark, lineNo);
                moved.push_back(mark);
            }
        }
        // Nothing of lineNo stood before the join point: it was removed (or empty), so its
        // marks go to the start of the line that now stands there.
        if (byteX <= 1) {
            // Marks that have just arrived from the joined lines already have their right column
            // and must be left out here.
            if (TSynEditMarkLine* node = lines_.Find(lineNo))
                for (TSynEditMark* mark : node->marks_)
                    if (mark->column_ != 1 &&
                        std::find(moved.begin(), moved.end(), mark) == moved.end()) {
                        mark->oldLine_ = lineNo;
                        mark->column_ = 1;
                        moved.push_back(mark);
                    }
        }
        // Only allowed now that the loop above has cleared the joined lines; otherwise this call
        // throws.
        lines_.AdjustForLinesDeleted(lineNo + 1, count);
    } else if (TSynEditMarkLine* node = lines_.Find(lineNo)) {
        for (TSynEditMark* mark : node->marks_) {
            if (mark->column_ <= byteX) continue;
            mark->oldLine_ = lineNo;
            // Inserting 3 bytes at 5 moves column 8 to 11. Deleting 4 bytes at 5 would put column
            // 7 at 3, inside text that did not move, so it stops at 5.
            mark->column_ =
                byteLen > 0 ? mark->column_ + byteLen : std::max(mark->column_ + byteLen, byteX);
            moved.push_back(mark);
        }
    }
    // Removing the last lines would leave marks below the text: they go to the start of the
    // last line.
    const int lastLine = std::max(text_.Count(), 1);
    while (TSynEditMarkLine* last = lines_.Last()) {
        const int lastNodeLine = last->LineNum();
        if (lastNodeLine <= lastLine) break;
        for (TSynEditMark* mark : std::vector<TSynEditMark*>(last->marks_)) {
            mark->oldLine_ = lastNodeLine;
            mark->column_ = 1;
            MoveMarkToLine(mark, lastLine);
            // A mark already moved above is not listed twice, so it is reported once.
            if (std::find(moved.begin(), moved.end(), mark) == moved.end()) moved.push_back(mark);
        }
    }
    // Reports wait until all marks are in place, so handlers see a finished tree. They carry the
    // line reason even where only the column changed, and a locked mark holds its report back.
    for (TSynEditMark* mark : moved)
        mark->DoChange({smcrLine});
}

void TSynEditMarkList::TextCleared() {
    std::vector<TSynEditMark*> moved;
    while (TSynEditMarkLine* last = lines_.Last()) {
        const int lastNodeLine = last->LineNum();
        if (lastNodeLine <= 1) break;
        for (TSynEditMark* mark : std::vector<TSynEditMark*>(last->marks_)) {
            mark->oldLine_ = lastNodeLine;
            MoveMarkToLine(mark, 1);
            moved.push_back(mark);
        }
    }
    if (TSynEditMarkLine* first = lines_.Find(1))
        for (TSynEditMark* mark : first->marks_)
            mark->column_ = 1;
    for (TSynEditMark* mark : moved)
        mark->DoChange({smcrLine});
}

} // namespace quillet
