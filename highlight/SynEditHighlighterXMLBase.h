// The base of the tag languages (XML, HTML): elements fold, and a closing tag is paired with its
// opening tag by name, across lines.
//
// The names of the open elements are part of the state at every token boundary: the range holds
// the path of open element names as a node of a shared name tree, so a line started from the
// stored range of the line before pairs its closing tags exactly as a scan from the top would,
// and a renamed opening tag changes the stored ranges below it until the pairing settles.
//
// A tag language derived from TSynCustomXmlHighlighter calls, while scanning:
//   OpenXmlElement(type, name)   an opening tag (name compared ignoring ASCII letter case)
//   CloseXmlElement(name)        a closing tag; an empty name closes the innermost element
//   PushXmlBlock / PopXmlBlock   other blocks (comments, sections) that hold no name
// Block types are the language's enumeration, 0 being its element type; a type whose fold
// configuration is disabled is pushed as type + configuration count, still pairing but showing
// no fold level.
#pragma once

#include "highlight/SynEditHighlighterFoldBase.h"
#include "highlight/SynHighlighterScanner.h"

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace quillet {

class TSynXmlNameTree;
class TSynXmlNameNode;

// One entry of a path's index by name: a search tree on the name, a heap on the name's priority.
struct TSynXmlNameIndex {
    const TSynXmlNameNode* node = nullptr; // the innermost open element of that name
    const TSynXmlNameIndex* left = nullptr;
    const TSynXmlNameIndex* right = nullptr;
};

// One distinct path of open element names; the root is the empty path. Nodes never move and are
// never freed while their tree lives.
//
// Each node carries an index of its path by name (a persistent search tree sharing all but a
// few entries with its parent's), so that a closing tag finds its element without walking every
// open element: unmatched closing tags under deep nesting would otherwise cost the depth each.
class TSynXmlNameNode {
public:
    TSynXmlNameNode(TSynXmlNameTree* tree, std::string name, const TSynXmlNameNode* parent);
    TSynXmlNameNode(const TSynXmlNameNode&) = delete;
    TSynXmlNameNode& operator=(const TSynXmlNameNode&) = delete;

    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] const TSynXmlNameNode* Parent() const { return parent_; }
    // Number of open elements on the path.
    [[nodiscard]] int Depth() const { return depth_; }
    [[nodiscard]] std::size_t Priority() const { return priority_; }
    // The path with `name` added, created on first use.
    const TSynXmlNameNode* Child(const std::string& name) const;
    // The innermost element of the path (this node or an ancestor, never the root) named exactly
    // `name`; none when no open element has that name.
    [[nodiscard]] const TSynXmlNameNode* Nearest(std::string_view name) const;

private:
    friend class TSynXmlNameTree;
    std::string name_;
    const TSynXmlNameNode* parent_ = nullptr;
    int depth_ = 0;
    std::size_t priority_ = 0; // of the name, for the index's shape
    TSynXmlNameTree* tree_ = nullptr;
    const TSynXmlNameIndex* index_ = nullptr;
    mutable std::map<std::string, const TSynXmlNameNode*, std::less<>> children_;
};

// The name tree of one highlighter class, shared by its instances like the range pool, so that
// equal states of two instances are the identical range. It owns every node and index entry in
// flat storage, so that a deep tree is freed without recursion.
class TSynXmlNameTree {
public:
    [[nodiscard]] static std::shared_ptr<TSynXmlNameTree>
    ForClass(std::type_index highlighterClass);
    explicit TSynXmlNameTree(std::type_index highlighterClass);
    ~TSynXmlNameTree();
    TSynXmlNameTree(const TSynXmlNameTree&) = delete;
    TSynXmlNameTree& operator=(const TSynXmlNameTree&) = delete;

    [[nodiscard]] const TSynXmlNameNode* Root() const { return &nodes_.front(); }

private:
    friend class TSynXmlNameNode;
    const TSynXmlNameNode* NewChild(const TSynXmlNameNode* parent, const std::string& name);
    const TSynXmlNameIndex* NewEntry(const TSynXmlNameNode* node, const TSynXmlNameIndex* left,
                                     const TSynXmlNameIndex* right);
    const TSynXmlNameIndex* Insert(const TSynXmlNameIndex* at, const TSynXmlNameNode* node);
    std::pair<const TSynXmlNameIndex*, const TSynXmlNameIndex*> Split(const TSynXmlNameIndex* at,
                                                                      std::string_view name);

    std::type_index highlighterClass_;
    std::deque<TSynXmlNameNode> nodes_;
    std::deque<TSynXmlNameIndex> entries_;
};

// The fold range plus the path of open element names.
class TSynXmlRange : public TSynCustomHighlighterRange {
public:
    TSynXmlRange() = default;
    [[nodiscard]] std::unique_ptr<TSynCustomHighlighterRange> Clone() const override;
    [[nodiscard]] int Compare(const TSynCustomHighlighterRange& other) const override;
    void Clear() override;
    void Assign(const TSynCustomHighlighterRange* source) override;

    [[nodiscard]] const TSynXmlNameNode* Names() const { return names_; }
    void SetNames(const TSynXmlNameNode* value) { names_ = value; }

protected:
    TSynXmlRange(const TSynXmlRange&) = default;
    TSynXmlRange& operator=(const TSynXmlRange&) = default;

private:
    const TSynXmlNameNode* names_ = nullptr; // none stands for the empty path
};

class TSynCustomXmlHighlighter : public TSynScannerOf<TSynCustomFoldHighlighter> {
public:
    void ClearRange() override;
    void RestoreRange(TSynRangeValue value) override;

    // Open element names, innermost first (for tests and the word-group markup).
    [[nodiscard]] const TSynXmlNameNode* OpenNames() const;

protected:
    explicit TSynCustomXmlHighlighter(std::type_index highlighterClass);

    void PushXmlBlock(TSynBlockType blockType);
    void PopXmlBlock();
    // The innermost block's type with the disabled-fold offset removed.
    [[nodiscard]] TSynBlockType InnermostXmlBlock() const;
    // Whether any block is open.
    [[nodiscard]] bool XmlBlockOpen() const {
        return WorkingRange().TopBlock() && WorkingRange().TopBlock()->Parent();
    }
    // Pops the innermost block when one of `blockType` is innermost.
    void PopXmlBlockOf(TSynBlockType blockType) {
        if (XmlBlockOpen() && InnermostXmlBlock() == blockType) PopXmlBlock();
    }
    void OpenXmlElement(TSynBlockType blockType, std::string_view name);
    void CloseXmlElement(std::string_view name);
    // How many open elements a closing tag named `name` closes: 1 for an empty name when one is
    // open; else the depth of the nearest open element of that name; 0 when none is open.
    // Costs the logarithm of the number of distinct open names, not the nesting depth.
    [[nodiscard]] int CloseCount(std::string_view name) const;

private:
    [[nodiscard]] TSynXmlRange& XmlRange() { return static_cast<TSynXmlRange&>(MutableRange()); }
    [[nodiscard]] const TSynXmlRange& XmlRange() const {
        return static_cast<const TSynXmlRange&>(WorkingRange());
    }

    std::shared_ptr<TSynXmlNameTree> names_;
};

} // namespace quillet
