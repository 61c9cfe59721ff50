// Element pairing by name for the tag languages.
#include "highlight/SynEditHighlighterXMLBase.h"

#include "platform/errors.h"

namespace quillet {

namespace {

// Keeps the path of open element names in the scan state and pairs closing tags against it. Names
// are lower-cased here and looked up in a tree with one node per distinct path, so a whole path is
// stored and compared as a single pointer. Opening an element moves the range to a child node and
// pushes a block; closing counts up the parents to the match and pops that many blocks. The range
// must hold a node, at least the root, before a tag is handled, which the constructor, ClearRange
// and RestoreRange ensure.
std::string LowerAscii(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::map<std::type_index, std::weak_ptr<TSynXmlNameTree>>& NameTrees() {
    static std::map<std::type_index, std::weak_ptr<TSynXmlNameTree>> trees;
    return trees;
}

} // namespace

const TSynXmlNameNode* TSynXmlNameNode::Child(const std::string& name) const {
    auto it = children_.find(name);
    if (it != children_.end()) return it->second.get();
    auto node = std::make_unique<TSynXmlNameNode>(name, this);
    return children_.emplace(name, std::move(node)).first->second.get();
}

std::shared_ptr<TSynXmlNameTree> TSynXmlNameTree::ForClass(std::type_index highlighterClass) {
    auto& trees = NameTrees();
    if (auto it = trees.find(highlighterClass); it != trees.end())
        if (auto tree = it->second.lock()) return tree;
    auto tree = std::make_shared<TSynXmlNameTree>(highlighterClass);
    // The class may still have an entry whose tree has expired. A plain insert would leave that
    // entry in place, so it is overwritten.
    trees.insert_or_assign(highlighterClass, tree);
    return tree;
}

TSynXmlNameTree::~TSynXmlNameTree() {
    auto& trees = NameTrees();
    // An entry that has not expired belongs to another tree registered for the same class, and
    // must stay.
    if (auto it = trees.find(highlighterClass_); it != trees.end() && it->second.expired())
        trees.erase(it);
}

// ---- range

std::unique_ptr<TSynCustomHighlighterRange> TSynXmlRange::Clone() const {
    return std::unique_ptr<TSynCustomHighlighterRange>(new TSynXmlRange(*this));
}

int TSynXmlRange::Compare(const TSynCustomHighlighterRange& other) const {
    if (int c = TSynCustomHighlighterRange::Compare(other)) return c;
    // A path has just one node in its tree, so equal addresses mean equal paths. The order is
    // arbitrary but holds while the tree lives; the cast needs `other` to be a TSynXmlRange too.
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

void TSynCustomXmlHighlighter::RestoreRange(TSynRangeValue value) {
    TSynCustomFoldHighlighter::RestoreRange(value);
    // A restored range can carry no names; the root replaces null because OpenXmlElement and
    // CloseCount dereference the node unchecked.
    if (!XmlRange().Names()) XmlRange().SetNames(names_->Root());
}

const TSynXmlNameNode* TSynCustomXmlHighlighter::OpenNames() const { return XmlRange().Names(); }

void TSynCustomXmlHighlighter::PushXmlBlock(TSynBlockType blockType) {
    const TSynCustomFoldConfig* config = BlockConfig(int(blockType));
    if (config && config->Enabled())
        PushFoldBlock(blockType, true);
    else
        PushFoldBlock(blockType + TSynBlockType(BlockConfigCreateCount()), false);
}

void TSynCustomXmlHighlighter::PopXmlBlock() {
    // The pushed type itself tells how the block was pushed, so a configuration switched on or off
    // in between cannot unbalance the fold level.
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

int TSynCustomXmlHighlighter::CloseCount(std::string_view name) const {
    const TSynXmlNameNode* open = XmlRange().Names();
    if (name.empty()) return open->Depth() > 0 ? 1 : 0;
    const std::string wanted = LowerAscii(name);
    int count = 1;
    // With html, body, p open, "body" fails on p at count 1 and matches at count 2, so p closes
    // with it. The root has no parent and ends the walk unmatched.
    for (const TSynXmlNameNode* node = open; node->Parent(); node = node->Parent(), ++count)
        if (node->Name() == wanted) return count;
    return 0;
}

void TSynCustomXmlHighlighter::CloseXmlElement(std::string_view name) {
    for (int count = CloseCount(name); count > 0; --count) {
        PopXmlBlock();
        XmlRange().SetNames(XmlRange().Names()->Parent());
    }
}

} // namespace quillet
