// Marks: positions in the text with a gutter glyph, kept in a balanced tree of lines so that
// line shifts and indexed access stay logarithmic; they follow every edit of the line store.
#pragma once

#include "platform/canvas.h"
#include "platform/set.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quillet {

class TSynEditBase;
class TSynEditStrings;
class TSynEditMarkList;
class TSynEditMarkLine;
class TSynEditMarkLineList;

enum TSynEditMarkChangeReason : std::uint8_t {
    smcrAdded,
    smcrRemoved,
    smcrLine,
    smcrColumn,
    smcrVisible,
    smcrChanged,
};
using TSynEditMarkChangeReasons = TSet<TSynEditMarkChangeReason>;

enum TSynEditMarkSortOrder : std::uint8_t {
    smsoUnsorted,
    smsoColumn,
    smsoPriority,
    smsoBookmarkFirst,
    smsoBookMarkLast,
};

// One mark. Line and column are 1-based; the column is a byte column. Inside a list the line
// comes from the tree node holding the mark.
class TSynEditMark {
public:
    explicit TSynEditMark(TSynEditBase* owner = nullptr);
    // Leaves its list (reporting smcrRemoved).
    virtual ~TSynEditMark();
    TSynEditMark(const TSynEditMark&) = delete;
    TSynEditMark& operator=(const TSynEditMark&) = delete;

    [[nodiscard]] int Line() const;
    void SetLine(int lineNo);
    // The line before the last line change; lets the gutter repaint where the mark was.
    [[nodiscard]] int OldLine() const { return oldLine_; }
    [[nodiscard]] int Column() const { return column_; }
    void SetColumn(int byteX);
    [[nodiscard]] int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    [[nodiscard]] int Priority() const { return priority_; }
    void SetPriority(int value) { priority_ = value; }
    [[nodiscard]] bool Visible() const { return visible_; }
    void SetVisible(bool value);
    // Draw the gutter's own glyph even when an image list is set.
    [[nodiscard]] bool InternalImage() const { return internalImage_; }
    void SetInternalImage(bool value);
    // -1 for an ordinary mark.
    [[nodiscard]] int BookmarkNumber() const { return bookmarkNumber_; }
    void SetBookmarkNumber(int value) { bookmarkNumber_ = value; }
    [[nodiscard]] bool IsBookmark() const { return bookmarkNumber_ >= 0; }

    [[nodiscard]] TSynEditBase* OwnerEdit() const { return owner_; }
    // Throws "Invalid Owner" when the editor does not use this mark's list.
    void SetOwnerEdit(TSynEditBase* owner);
    [[nodiscard]] TSynEditMarkList* MarkList() const { return list_; }
    [[nodiscard]] TSynEditMarkLine* MarkLine() const { return markLine_; }

    // While locked, changes are collected and reported together at the end.
    void IncChangeLock() { ++changeLock_; }
    void DecChangeLock();

private:
    friend class TSynEditMarkList;
    friend class TSynEditMarkLine;
    void DoChange(TSynEditMarkChangeReasons reasons);

    int line_ = 0;
    int oldLine_ = 0;
    int column_ = 1;
    int imageIndex_ = 0;
    int priority_ = 0;
    bool visible_ = false;
    bool internalImage_ = false;
    int bookmarkNumber_ = -1;
    TSynEditBase* owner_ = nullptr;
    TSynEditMarkList* list_ = nullptr;
    TSynEditMarkLine* markLine_ = nullptr;
    int changeLock_ = 0;
    TSynEditMarkChangeReasons pending_;
};

// Holds a mark's change lock for its lifetime.
class TSynEditMarkChangeGuard {
public:
    explicit TSynEditMarkChangeGuard(TSynEditMark& mark) : mark_(mark) { mark_.IncChangeLock(); }
    ~TSynEditMarkChangeGuard() { mark_.DecChangeLock(); }
    TSynEditMarkChangeGuard(const TSynEditMarkChangeGuard&) = delete;
    TSynEditMarkChangeGuard& operator=(const TSynEditMarkChangeGuard&) = delete;

private:
    TSynEditMark& mark_;
};

// The marks of one text line: a node of the line tree. Its line is stored relative to its
// parent node; its size is its number of marks.
class TSynEditMarkLine {
public:
    [[nodiscard]] int LineNum() const;
    [[nodiscard]] int Count() const { return int(marks_.size()); }
    [[nodiscard]] TSynEditMark* Item(int index) const { return marks_[std::size_t(index)]; }
    [[nodiscard]] const std::vector<TSynEditMark*>& Marks() const { return marks_; }
    // The marks in an order for drawing; ties go to higher priority, then higher column.
    [[nodiscard]] std::vector<TSynEditMark*> Sorted(TSynEditMarkSortOrder order) const;

private:
    friend class TSynEditMarkLineList;
    friend class TSynEditMarkList;
    friend class TSynEditMarkTreeOps;
    std::vector<TSynEditMark*> marks_;
    TSynEditMarkLine* left_ = nullptr;
    TSynEditMarkLine* right_ = nullptr;
    TSynEditMarkLine* parent_ = nullptr;
    int offset_ = 0; // line number minus the parent's (the root's is absolute)
    int height_ = 1;
    int treeSize_ = 0; // marks in this subtree
};

// The tree of mark lines, ordered by line, with line numbers relative to the parent node so
// that a shift of all later lines changes one offset per level.
class TSynEditMarkLineList {
public:
    TSynEditMarkLineList() = default;
    ~TSynEditMarkLineList();
    TSynEditMarkLineList(const TSynEditMarkLineList&) = delete;
    TSynEditMarkLineList& operator=(const TSynEditMarkLineList&) = delete;

    [[nodiscard]] TSynEditMarkLine* Find(int lineNo) const;
    [[nodiscard]] TSynEditMarkLine* GetOrAdd(int lineNo);
    // Removes (and frees) a node that has no marks left.
    void Remove(TSynEditMarkLine* node);
    // Lines from lineNo on move down by count.
    void AdjustForLinesInserted(int lineNo, int count);
    // Lines lineNo..lineNo+count-1 are gone (their marks must have moved off them already);
    // later lines move up by count.
    void AdjustForLinesDeleted(int lineNo, int count);
    [[nodiscard]] TSynEditMarkLine* First() const;
    [[nodiscard]] TSynEditMarkLine* Last() const;
    [[nodiscard]] static TSynEditMarkLine* Next(TSynEditMarkLine* node);
    // The first node at or after a line.
    [[nodiscard]] TSynEditMarkLine* FindAtOrAfter(int lineNo) const;
    // The node holding the mark of a global index, and the index of its first mark.
    [[nodiscard]] TSynEditMarkLine* NodeOfMark(int index, int& firstIndex) const;
    [[nodiscard]] int MarkCount() const { return root_ ? root_->treeSize_ : 0; }
    // A node's count of marks changed: the sizes up to the root follow.
    static void SizeChanged(TSynEditMarkLine* node);

private:
    TSynEditMarkLine* root_ = nullptr;
};

// Iterates a list by index: consecutive indexes step to the neighbour instead of a new walk.
class TSynEditMarkIterator {
public:
    explicit TSynEditMarkIterator(const TSynEditMarkList& list) : list_(&list) {}
    // Throws "Invalid list" when asked about another list.
    [[nodiscard]] TSynEditMark* MarkAt(const TSynEditMarkList& list, int index);
    void Invalidate() { node_ = nullptr; }

private:
    const TSynEditMarkList* list_;
    TSynEditMarkLine* node_ = nullptr;
    int nodeFirst_ = 0;
};

using TSynEditMarkChangeEvent =
    std::function<void(TSynEditMark& mark, TSynEditMarkChangeReasons reasons)>;

// Change handlers, each with the reasons it wants to hear of; called newest first.
class TSynEditMarkChangedHandlerList {
public:
    void Add(const void* owner, TSynEditMarkChangeReasons filter, TSynEditMarkChangeEvent handler);
    void Remove(const void* owner);
    void Call(TSynEditMark& mark, TSynEditMarkChangeReasons reasons);

private:
    struct Entry {
        const void* owner;
        TSynEditMarkChangeReasons filter;
        std::shared_ptr<TSynEditMarkChangeEvent> handler;
    };
    std::vector<Entry> entries_;
};

// The marks of one text, shared by the editors showing it. Owns its marks: they are freed with
// the list.
class TSynEditMarkList {
public:
    // Follows the edits of `lines` (the line store, or a view over it).
    TSynEditMarkList(TSynEditBase* owner, TSynEditStrings& lines);
    ~TSynEditMarkList();
    TSynEditMarkList(const TSynEditMarkList&) = delete;
    TSynEditMarkList& operator=(const TSynEditMarkList&) = delete;

    // Takes the mark over; reports smcrAdded.
    TSynEditMark* Add(std::unique_ptr<TSynEditMark> mark);
    // Hands the mark back to the caller; reports smcrRemoved.
    [[nodiscard]] std::unique_ptr<TSynEditMark> Remove(TSynEditMark* mark);
    // Removes and frees.
    void Delete(TSynEditMark* mark);
    void Clear();
    [[nodiscard]] int Count() const { return lines_.MarkCount(); }
    // Marks ordered by line, then by their order within the line.
    [[nodiscard]] TSynEditMark* Items(int index);
    // The node of a line; nullptr when the line has no marks.
    [[nodiscard]] TSynEditMarkLine* Line(int lineNo) const { return lines_.Find(lineNo); }
    [[nodiscard]] const TSynEditMarkLineList& LineTree() const { return lines_; }

    void AddEditor(TSynEditBase* edit);
    void RemoveEditor(TSynEditBase* edit);
    [[nodiscard]] bool HasEditor(const TSynEditBase* edit) const;

    void RegisterChangeHandler(const void* owner, TSynEditMarkChangeReasons filter,
                               TSynEditMarkChangeEvent handler) {
        handlers_.Add(owner, filter, std::move(handler));
    }
    void UnregisterChangeHandler(const void* owner) { handlers_.Remove(owner); }

    // The text edit handler: (line, byte column, byte count, line breaks) as the store reports.
    void LinesEdited(int lineNo, int byteX, int byteLen, int lineBreaks);
    // The text was emptied: every mark goes to (1, 1).
    void TextCleared();

private:
    friend class TSynEditMark;
    void MarkChanged(TSynEditMark& mark, TSynEditMarkChangeReasons reasons);
    // Puts a mark (in this list) on another line's node.
    void MoveMarkToLine(TSynEditMark* mark, int lineNo);
    void Detach(TSynEditMark* mark);

    TSynEditStrings& text_;
    std::vector<TSynEditBase*> editors_;
    TSynEditMarkLineList lines_;
    TSynEditMarkChangedHandlerList handlers_;
    TSynEditMarkIterator iterator_;
    bool clearing_ = false;
};

// The control's bookmark settings shared with the gutter's mark part; every change calls OnChange.
class TSynBookMarkOpt {
public:
    // Images for the bookmarks by number; none (nullptr): the gutter draws its own glyphs.
    [[nodiscard]] const std::vector<TImage>* BookmarkImages() const { return bookmarkImages_; }
    void SetBookmarkImages(const std::vector<TImage>* images) { Set(bookmarkImages_, images); }
    [[nodiscard]] bool DrawBookmarksFirst() const { return drawBookmarksFirst_; }
    void SetDrawBookmarksFirst(bool value) { Set(drawBookmarksFirst_, value); }
    // Whether ecGotoMarker* jump.
    [[nodiscard]] bool EnableKeys() const { return enableKeys_; }
    void SetEnableKeys(bool value) { Set(enableKeys_, value); }
    [[nodiscard]] bool GlyphsVisible() const { return glyphsVisible_; }
    void SetGlyphsVisible(bool value) { Set(glyphsVisible_, value); }
    [[nodiscard]] int LeftMargin() const { return leftMargin_; }
    void SetLeftMargin(int value) { Set(leftMargin_, value); }
    [[nodiscard]] int Xoffset() const { return xoffset_; }
    void SetXoffset(int value) { Set(xoffset_, value); }
    std::function<void()> OnChange;

private:
    template <typename V> void Set(V& field, V value) {
        if (field == value) return;
        field = value;
        if (OnChange) OnChange();
    }
    const std::vector<TImage>* bookmarkImages_ = nullptr;
    bool drawBookmarksFirst_ = true;
    bool enableKeys_ = true;
    bool glyphsVisible_ = true;
    int leftMargin_ = 2;
    int xoffset_ = 12;
};

} // namespace quillet
