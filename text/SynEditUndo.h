// Undo items, groups and the undo and redo lists.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillet {

class TSynEditStrings;

// One recorded change, able to reverse itself. Position-only items restore a caret or selection
// and change no text; the editor control supplies them.
class TSynEditUndoItem {
public:
    virtual ~TSynEditUndoItem() = default;
    [[nodiscard]] virtual bool SameContent(const TSynEditUndoItem& /*other*/) const {
        return false;
    }
    [[nodiscard]] virtual std::string DebugText() const { return {}; }
    [[nodiscard]] virtual bool IsPositionOnly() const { return false; }
    // Reverses the change against `target`; false when the target is not of the kind the item
    // works on (then nothing is done).
    virtual bool Replay(TSynEditStrings& target) = 0;

    // Same class and same content.
    [[nodiscard]] bool IsEqual(const TSynEditUndoItem& other) const;
};

using TSynEditUndoItemPtr = std::unique_ptr<TSynEditUndoItem>;

// Text items: each reverses one editing operation of the line store (positions 1-based, bytes).
class TSynEditUndoTxtInsert final : public TSynEditUndoItem {
public:
    TSynEditUndoTxtInsert(int byteX, int lineNo, int byteLen)
        : byteX_(byteX), lineNo_(lineNo), byteLen_(byteLen) {}
    [[nodiscard]] bool SameContent(const TSynEditUndoItem& other) const override;
    [[nodiscard]] std::string DebugText() const override;
    bool Replay(TSynEditStrings& target) override;
    int byteX_, lineNo_, byteLen_;
};

class TSynEditUndoTxtDelete final : public TSynEditUndoItem {
public:
    TSynEditUndoTxtDelete(int byteX, int lineNo, std::string text)
        : byteX_(byteX), lineNo_(lineNo), text_(std::move(text)) {}
    [[nodiscard]] bool SameContent(const TSynEditUndoItem& other) const override;
    [[nodiscard]] std::string DebugText() const override;
    bool Replay(TSynEditStrings& target) override;
    int byteX_, lineNo_;
    std::string text_;
};

class TSynEditUndoTxtLineBreak final : public TSynEditUndoItem {
public:
    explicit TSynEditUndoTxtLineBreak(int lineNo) : lineNo_(lineNo) {}
    [[nodiscard]] bool SameContent(const TSynEditUndoItem& other) const override;
    [[nodiscard]] std::string DebugText() const override;
    bool Replay(TSynEditStrings& target) override;
    int lineNo_;
};

class TSynEditUndoTxtLineJoin final : public TSynEditUndoItem {
public:
    TSynEditUndoTxtLineJoin(int byteX, int lineNo) : byteX_(byteX), lineNo_(lineNo) {}
    [[nodiscard]] bool SameContent(const TSynEditUndoItem& other) const override;
    [[nodiscard]] std::string DebugText() const override;
    bool Replay(TSynEditStrings& target) override;
    int byteX_, lineNo_;
};

class TSynEditUndoTxtLinesIns final : public TSynEditUndoItem {
public:
    TSynEditUndoTxtLinesIns(int lineNo, int count) : lineNo_(lineNo), count_(count) {}
    [[nodiscard]] bool SameContent(const TSynEditUndoItem& other) const override;
    [[nodiscard]] std::string DebugText() const override;
    bool Replay(TSynEditStrings& target) override;
    int lineNo_, count_;
};

class TSynEditUndoTxtLinesDel final : public TSynEditUndoItem {
public:
    TSynEditUndoTxtLinesDel(int lineNo, int count) : lineNo_(lineNo), count_(count) {}
    [[nodiscard]] bool SameContent(const TSynEditUndoItem& other) const override;
    [[nodiscard]] std::string DebugText() const override;
    bool Replay(TSynEditStrings& target) override;
    int lineNo_, count_;
};

// Line endings as they were: the stored codes of the rows from `index` and, unless None, the
// text's default ending. Replaying puts them back and records what it replaced.
class TSynEditUndoLineEndings final : public TSynEditUndoItem {
public:
    TSynEditUndoLineEndings(int index, std::vector<std::uint8_t> codes, std::uint8_t defaultEnding)
        : index_(index), codes_(std::move(codes)), defaultEnding_(defaultEnding) {}
    [[nodiscard]] bool SameContent(const TSynEditUndoItem& other) const override;
    [[nodiscard]] std::string DebugText() const override;
    bool Replay(TSynEditStrings& target) override;
    int index_;
    std::vector<std::uint8_t> codes_;
    std::uint8_t defaultEnding_; // 0: unchanged
};

// The items of one user-level action, oldest first, with the command that produced them.
class TSynEditUndoGroup {
public:
    // Appends; a position-only item after a position-only item replaces it.
    void Add(TSynEditUndoItemPtr item);
    // Inserts after the last text item, so trailing position items stay last.
    void InsertBeforePositions(TSynEditUndoItemPtr item);
    [[nodiscard]] TSynEditUndoItemPtr PopLast();
    [[nodiscard]] bool HasTextChange() const;
    void Clear();
    // `other` is cleared and receives these items (and the reason, if there were any items).
    void MoveTo(TSynEditUndoGroup& other);

    [[nodiscard]] int Count() const { return int(items_.size()); }
    [[nodiscard]] bool IsEmpty() const { return items_.empty(); }
    [[nodiscard]] TSynEditUndoItem& Item(int index) const { return *items_[std::size_t(index)]; }
    [[nodiscard]] std::uint16_t Reason() const { return reason_; }
    void SetReason(std::uint16_t reason) { reason_ = reason; }

private:
    friend class TSynEditUndoList;
    std::vector<TSynEditUndoItemPtr> items_;
    std::uint16_t reason_ = 0;
};

using TSynEditUndoGroupPtr = std::unique_ptr<TSynEditUndoGroup>;

// Finished groups, oldest first, plus the group being filled inside an open block.
class TSynEditUndoList {
public:
    using TGroupAdded = std::function<void(TSynEditUndoList&)>;
    using TPositionItemSource = std::function<TSynEditUndoItemPtr()>;

    void AddItem(TSynEditUndoItemPtr item);
    void AppendToLast(TSynEditUndoItemPtr item);
    void OpenBlock();
    void CloseBlock();
    void SetBlockReason(std::uint16_t reason);
    [[nodiscard]] std::uint16_t BlockReason() const { return openGroup_.Reason(); }
    [[nodiscard]] int BlockDepth() const { return blockDepth_; }
    [[nodiscard]] TSynEditUndoGroupPtr PopGroup();
    void Clear();

    void Lock() { ++lockDepth_; }
    void Unlock() {
        if (lockDepth_ > 0) --lockDepth_;
    }
    [[nodiscard]] bool Locked() const { return lockDepth_ > 0; }

    [[nodiscard]] int EffectiveCount() const;
    [[nodiscard]] bool HasGroups() const { return !groups_.empty(); }
    [[nodiscard]] int GroupCount() const { return int(groups_.size()); }
    [[nodiscard]] const TSynEditUndoGroup& Group(int index) const {
        return *groups_[std::size_t(index)];
    }
    [[nodiscard]] const TSynEditUndoGroup& OpenGroup() const { return openGroup_; }

    void SetCleanMark() { cleanMark_ = EffectiveCount(); }
    [[nodiscard]] bool AtCleanMark() const { return EffectiveCount() == cleanMark_; }
    [[nodiscard]] bool HasCleanMark() const { return cleanMark_ >= 0; }
    [[nodiscard]] int CleanMark() const { return cleanMark_; }

    [[nodiscard]] int Limit() const { return limit_; }
    void SetLimit(int limit);
    [[nodiscard]] bool HistoryLost() const { return historyLost_; }

    [[nodiscard]] bool MergeEnabled() const { return mergeEnabled_; }
    void SetMergeEnabled(bool value) { mergeEnabled_ = value; }
    [[nodiscard]] bool ReplayingRedo() const { return replayingRedo_; }
    void SetReplayingRedo(bool value) { replayingRedo_ = value; }

    void SetGroupAdded(TGroupAdded callback) { groupAdded_ = std::move(callback); }
    void SetPositionItemSource(TPositionItemSource source) { positionSource_ = std::move(source); }
    [[nodiscard]] bool HasPositionItemSource() const { return bool(positionSource_); }

private:
    void FinishOpenGroup();
    [[nodiscard]] bool CanMergeWithNewest() const;
    void EnforceLimit();

    bool mergeEnabled_ = false;
    bool replayingRedo_ = false;
    TSynEditUndoGroup openGroup_;
    int blockDepth_ = 0;
    bool historyLost_ = false;
    std::vector<TSynEditUndoGroupPtr> groups_;
    int lockDepth_ = 0;
    int limit_ = 1024;
    TGroupAdded groupAdded_;
    TPositionItemSource positionSource_;
    int cleanMark_ = -1;
};

// Holds a block open on a list for its lifetime.
class TSynUndoBlock {
public:
    explicit TSynUndoBlock(TSynEditUndoList& list) : list_(list) { list_.OpenBlock(); }
    ~TSynUndoBlock() { list_.CloseBlock(); }
    TSynUndoBlock(const TSynUndoBlock&) = delete;
    TSynUndoBlock& operator=(const TSynUndoBlock&) = delete;

private:
    TSynEditUndoList& list_;
};

} // namespace quillet
