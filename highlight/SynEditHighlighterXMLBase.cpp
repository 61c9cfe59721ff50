// Element pairing by name for the tag languages.
#include "highlight/SynEditHighlighterXMLBase.h"

#include "platform/errors.h"

namespace quillet {

namespace {

// Tracks open elements by name, so that a closing tag can close the right number of them. The
// current path of open names is a pointer into a tree of paths kept per highlighter class. Opening
// an element steps to a child node, and closing one asks the node's index for the nearest match,
// then pops one block and one name per element closed. Names are lower-cased before they reach the
// tree, which itself compares exactly. Each highlighter holds shared ownership of the tree,
// because ranges carry bare node pointers.
std::string LowerAscii(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Holds weak pointers, so the registry finds a live tree for a class without keeping it alive.
std::map<std::type_index, std::weak_ptr<TSynXmlNameTree>>& NameTrees() {
    static std::map<std::type_index, std::weak_ptr<TSynXmlNameTree>> trees;
    return trees;
}

} // namespace

// The hash reads the member name_, not the moved-from parameter, and relies on name_ being
// declared before priority_. index_ stays null here: NewChild fills it in, and the root keeps
// null, so a search from the root finds nothing.
TSynXmlNameNode::TSynXmlNameNode(TSynXmlNameTree* tree, std::string name,
                                 const TSynXmlNameNode* parent)
    : name_(std::move(name)), parent_(parent), depth_(parent ? parent->depth_ + 1 : 0),
      priority_(std::hash<std::string_view>{}(name_)), tree_(tree) {}

// The same parent and name give the same node each time, which lets ranges be compared by pointer.
// The method is const because the path itself does not change; children_ is a mutable cache.
const TSynXmlNameNode* TSynXmlNameNode::Child(const std::string& name) const {
    auto it = children_.find(name);
    if (it != children_.end()) return it->second;
    const TSynXmlNameNode* node = tree_->NewChild(this, name);
    children_.emplace(name, node);
    return node;
}

const TSynXmlNameNode* TSynXmlNameNode::Nearest(std::string_view name) const {
    for (const TSynXmlNameIndex* at = index_; at;) {
        const int c = name.compare(at->node->Name());
        if (c == 0) return at->node;
        at = c < 0 ? at->left : at->right;
    }
    return nullptr;
}

namespace {

// The heap order of the index: higher priority nearer the root, ties broken by the name so that
// the order is total and a set of names has one shape whatever the order of insertion.
bool HigherPriority(const TSynXmlNameNode* a, const TSynXmlNameNode* b) {
    if (a->Priority() != b->Priority()) return a->Priority() > b->Priority();
    return a->Name() > b->Name();
}

} // namespace

TSynXmlNameTree::TSynXmlNameTree(std::type_index highlighterClass)
    : highlighterClass_(highlighterClass) {
    // The root has to be the first node, since Root() returns the front of the deque.
    nodes_.emplace_back(this, std::string(), nullptr);
}

const TSynXmlNameNode* TSynXmlNameTree::NewChild(const TSynXmlNameNode* parent,
                                                 const std::string& name) {
    // Appending to a deque leaves references to existing elements valid, so parent and child
    // pointers survive growth.
    TSynXmlNameNode& node = nodes_.emplace_back(this, name, parent);
    node.index_ = Insert(parent->index_, &node);
    return &node;
}

const TSynXmlNameIndex* TSynXmlNameTree::NewEntry(const TSynXmlNameNode* node,
                                                  const TSynXmlNameIndex* left,
                                                  const TSynXmlNameIndex* right) {
    return &entries_.emplace_back(TSynXmlNameIndex{node, left, right});
}

// The index `at` with `node` as the entry of its name (replacing an outer element of the same
// name); `at` itself is left as it is, being the index of the parent paths.
const TSynXmlNameIndex* TSynXmlNameTree::Insert(const TSynXmlNameIndex* at,
                                                const TSynXmlNameNode* node) {
    // If node outranks the entry here, no entry of its name can lie below: equal names have equal
    // priority and would sit higher up. Otherwise the descent copies the entries it passes and
    // shares the other subtrees.
    if (!at || HigherPriority(node, at->node)) {
        auto [left, right] = Split(at, node->Name());
        return NewEntry(node, left, right);
    }
    const int c = node->Name().compare(at->node->Name());
    // For the path a, b, a the third element takes over the entry of the first, so a search finds
    // depth 3. The shape stays valid because name and priority are the same.
    if (c == 0) return NewEntry(node, at->left, at->right);
    if (c < 0) return NewEntry(at->node, Insert(at->left, node), at->right);
    return NewEntry(at->node, at->left, Insert(at->right, node));
}

// The entries of `at` ordered before and after `name` (one of that name is dropped).
std::pair<const TSynXmlNameIndex*, const TSynXmlNameIndex*>
TSynXmlNameTree::Split(const TSynXmlNameIndex* at, std::string_view name) {
    if (!at) return {nullptr, nullptr};
    const int c = name.compare(at->node->Name());
    if (c == 0) return {at->left, at->right};
    // The entry and its left subtree come before name, so just the right subtree still has to be
    // divided. Only entries on the search path are copied.
    if (c > 0) {
        auto [left, right] = Split(at->right, name);
        return {NewEntry(at->node, at->left, left), right};
    }
    auto [left, right] = Split(at->left, name);
    return {left, NewEntry(at->node, right, at->right)};
}

std::shared_ptr<TSynXmlNameTree> TSynXmlNameTree::ForClass(std::type_index highlighterClass) {
    auto& trees = NameTrees();
    if (auto it = trees.find(highlighterClass); it != trees.end())
        if (auto tree = it->second.lock()) return tree;
    auto tree = std::make_shared<TSynXmlNameTree>(highlighterClass);
    // Replaces an expired entry as well as adding a new one.
    trees.insert_or_assign(highlighterClass, tree);
    return tree;
}

// The expired check protects a live tree registered for the same class when the tree being
// destroyed is not the registered one.
TSynXmlNameTree::~TSynXmlNameTree() {
    auto& trees = NameTrees();
    if (auto it = trees.find(highlighterClass_); it != trees.end() && it->second.expired())
        trees.erase(it);
}

// ---- range

std::unique_ptr<TSynCustomHighlighterRange> TSynXmlRange::Clone() const {
    // Uses new because the copy constructor is protected, out of reach of make_unique.
    return std::unique_ptr<TSynCustomHighlighterRange>(new TSynXmlRange(*this));
}

// Address order means nothing beyond being consistent; what matters is that equal paths share one
// node. Null and the root compare as different, so the highlighter puts the root in place of null.
int TSynXmlRange::Compare(const TSynCustomHighlighterRange& other) const {
    if (int c = TSynCustomHighlighterRange::Compare(other)) return c;
    const auto a = std::uintptr_t(names_);
    const auto b = std::uintptr_t(static_cast<const TSynXmlRange&>(other).names_);
    return a < b ? -1 : (a > b ? 1 : 0);
}

void TSynXmlRange::Clear() {
    TSynCustomHighlighterRange::Clear();
    names_ = nullptr;
}

void TSynXmlRange::Assign(const TSynCustomHighlighterRange* source) {
    TSynCustomHighlighterRange::Assign(source);
    names_ = source ? static_cast<const TSynXmlRange*>(source)->names_ : nullptr;
}

// ---- highlighter

TSynCustomXmlHighlighter::TSynCustomXmlHighlighter(std::type_index highlighterClass)
    : TSynScannerOf<TSynCustomFoldHighlighter>(std::make_unique<TSynXmlRange>(), highlighterClass),
      names_(TSynXmlNameTree::ForClass(highlighterClass)) {
    XmlRange().SetNames(names_->Root());
}

void TSynCustomXmlHighlighter::ClearRange() {
    TSynCustomFoldHighlighter::ClearRange();
    XmlRange().SetNames(names_->Root());
}

// A restored range may hold no names. The root must stand in, because opening and closing elements
// dereference Names() unchecked.
void TSynCustomXmlHighlighter::RestoreRange(TSynRangeValue value) {
    TSynCustomFoldHighlighter::RestoreRange(value);
    if (!XmlRange().Names()) XmlRange().SetNames(names_->Root());
}

const TSynXmlNameNode* TSynCustomXmlHighlighter::OpenNames() const {
    return XmlRange().Names();
}

// With 5 configurations, a disabled type 2 is pushed as 7. A type without a configuration is
// treated as disabled.
void TSynCustomXmlHighlighter::PushXmlBlock(TSynBlockType blockType) {
    const TSynCustomFoldConfig* config = BlockConfig(int(blockType));
    if (config && config->Enabled())
        PushFoldBlock(blockType, true);
    else
        PushFoldBlock(blockType + TSynBlockType(BlockConfigCreateCount()), false);
}

// The stored type tells how the block was pushed, so the pop matches even if the configuration has
// changed since.
void TSynCustomXmlHighlighter::PopXmlBlock() {
    PopFoldBlock(TopBlockType() < TSynBlockType(BlockConfigCreateCount()));
}

TSynBlockType TSynCustomXmlHighlighter::InnermostXmlBlock() const {
    const auto count = TSynBlockType(BlockConfigCreateCount());
    const TSynBlockType type = TopBlockType();
    return type >= count ? type - count : type;
}

void TSynCustomXmlHighlighter::OpenXmlElement(TSynBlockType blockType, std::string_view name) {
    XmlRange().SetNames(XmlRange().Names()->Child(LowerAscii(name)));
    PushXmlBlock(blockType);
}

// With html, body, p, b open, closing body gives 4 - 2 + 1 = 3: b, p and body. An unmatched name
// gives 0 and closes nothing.
int TSynCustomXmlHighlighter::CloseCount(std::string_view name) const {
    const TSynXmlNameNode* open = XmlRange().Names();
    if (name.empty()) return open->Depth() > 0 ? 1 : 0;
    const TSynXmlNameNode* match = open->Nearest(LowerAscii(name));
    return match ? open->Depth() - match->Depth() + 1 : 0;
}

void TSynCustomXmlHighlighter::CloseXmlElement(std::string_view name) {
    // The count is taken once, before the names change. It never exceeds the depth, so Parent() is
    // not null here. Blocks without a name must be popped beforehand, or they would be popped in
    // place of elements.
    for (int count = CloseCount(name); count > 0; --count) {
        PopXmlBlock();
        XmlRange().SetNames(XmlRange().Names()->Parent());
    }
}

} // namespace quillet
