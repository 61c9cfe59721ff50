// The highlighter framework: token attributes, the base highlighter with its token protocol,
// and the per-line range store that lets any line be highlighted from its predecessor's state.
//
// How the editor control uses a highlighter (`lines` is its line store or a view on it):
//   AttachLines(lines)          once per control when the highlighter is set or the buffer is
//                               replaced; all lines become pending. Balance with DetachLines
//                               before either the highlighter or the line store goes away.
//   DetachLines(lines)          when the highlighter is unset, destroyed or the buffer replaced.
//   ScanPendingLines(lines)     makes `lines` active and brings every stored end range up to
//                               date, so that no line starts from a stale range.
//   ScanPendingStep()           idle-time variant after SetActiveLines; true while work remains.
//   ScanPendingLinesUpTo(index) brings the lines up to `index` up to date and leaves the pending
//                               lines below for later (the first paint of a large file, idle
//                               steps); ScannedLineCount() says how far the ranges are current.
//   StartAtLine(index), then    the token loop for one line (painting):
//     while (!AtLineEnd()) { TokenSpan()/TokenStart()/TokenKind()/TokenAttribute(); NextToken(); }
//   TokenAtPoint(lines, byteX, lineNo)   the token covering a byte column (bracket matching).
// The highlighter reports what a scan changed through lines.SendHighlightChanged(Index, Count):
// the re-scanned lines are the 0-based indexes Index + 1 to Index + Count, which may run one past
// the last line; a receiver clips to the text.
#pragma once

#include "platform/types.h"
#include "text/SynEditStorageMem.h"

#include <bitset>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillet {

class TSynEditStrings;
class TSynCustomHighlighter;

// One byte per member.
using TSynCharSet = std::bitset<256>;

// The members of `chars`, plus every byte from `first` to `last` when first <= last.
[[nodiscard]] TSynCharSet MakeCharSet(std::string_view chars, int first = 1, int last = 0);

// ! " ' ( ) * + , - . / : ; < = > ? @ [ \ ] ^ { | }
[[nodiscard]] const TSynCharSet& WordBreakDefault();

// The opaque state at a token boundary. Plain highlighters store a small enumeration value,
// folding highlighters the address of a shared immutable object. Equal states have equal values
// and ranges are compared by value only; 0 means none.
using TSynRangeValue = std::uintptr_t;

enum TSynHighlighterAttrFeature : std::uint8_t {
    hafBackColor = 1 << 0,
    hafForeColor = 1 << 1,
    hafFrameColor = 1 << 2,
    hafStyle = 1 << 3,
    hafStyleMask = 1 << 4,
    hafFrameStyle = 1 << 5,
    hafFrameEdges = 1 << 6,
};
using TSynHighlighterAttrFeatures = std::uint8_t;
constexpr TSynHighlighterAttrFeatures kAllAttrFeatures = 0x7F;

// Colours, frame and font style of one kind of token.
class TSynHighlighterAttributes {
public:
    using TChangeHandler = std::function<void(TSynHighlighterAttributes* sender)>;

    // `keyName` empty: the caption serves as key.
    explicit TSynHighlighterAttributes(std::string displayName, std::string keyName = {});
    TSynHighlighterAttributes(const TSynHighlighterAttributes&) = delete;
    TSynHighlighterAttributes& operator=(const TSynHighlighterAttributes&) = delete;

    [[nodiscard]] TColor Background() const { return background_; }
    [[nodiscard]] TColor Foreground() const { return foreground_; }
    [[nodiscard]] TColor FrameColor() const { return frameColor_; }
    [[nodiscard]] TSynFrameEdges FrameEdges() const { return frameEdges_; }
    [[nodiscard]] TSynLineStyle FrameStyle() const { return frameStyle_; }
    [[nodiscard]] TFontStyles Style() const { return style_; }
    [[nodiscard]] TFontStyles StyleMask() const { return styleMask_; }

    // Each setter stores and reports only a different value.
    void SetBackground(TColor value);
    void SetForeground(TColor value);
    void SetFrameColor(TColor value);
    void SetFrameEdges(TSynFrameEdges value);
    void SetFrameStyle(TSynLineStyle value);
    void SetStyle(TFontStyles value);
    void SetStyleMask(TFontStyles value);

    // The values the owning highlighter's constructor gave (see SaveDefaults).
    [[nodiscard]] TColor BackgroundDefault() const { return defaults_.background; }
    [[nodiscard]] TColor ForegroundDefault() const { return defaults_.foreground; }
    [[nodiscard]] TColor FrameColorDefault() const { return defaults_.frameColor; }
    [[nodiscard]] TSynFrameEdges FrameEdgesDefault() const { return defaults_.frameEdges; }
    [[nodiscard]] TSynLineStyle FrameStyleDefault() const { return defaults_.frameStyle; }
    [[nodiscard]] TFontStyles StyleDefault() const { return defaults_.style; }
    [[nodiscard]] TFontStyles StyleMaskDefault() const { return defaults_.styleMask; }
    // Makes the current values the defaults.
    void SaveDefaults();
    // True when every published property still has its default value.
    [[nodiscard]] bool IsDefault() const;

    [[nodiscard]] TSynHighlighterAttrFeatures FeatureSet() const { return featureSet_; }
    void SetFeatureSet(TSynHighlighterAttrFeatures value) { featureSet_ = value; }
    [[nodiscard]] const std::string& KeyName() const { return keyName_; }
    [[nodiscard]] const std::string& DisplayName() const { return displayName_; }

    void SetOnChange(TChangeHandler handler) { onChange_ = std::move(handler); }

    // Changes inside a bracket are reported once, when the outermost bracket closes.
    void BeginChanges() { ++changeCount_; }
    void EndChanges();

    // Copies names, the seven published properties (reported at most once) and the feature set.
    void Assign(const TSynHighlighterAttributes& source);

private:
    struct TValues {
        TColor background = clNone;
        TColor foreground = clNone;
        TColor frameColor = clNone;
        TSynFrameEdges frameEdges = TSynFrameEdges::sfeAround;
        TSynLineStyle frameStyle = TSynLineStyle::slsSolid;
        TFontStyles style = 0;
        TFontStyles styleMask = 0;
        friend bool operator==(const TValues&, const TValues&) = default;
    };
    template <typename T> void Change(T& field, T value);
    void Changed();

    TColor background_ = clNone;
    TColor foreground_ = clNone;
    TColor frameColor_ = clNone;
    TSynFrameEdges frameEdges_ = TSynFrameEdges::sfeAround;
    TSynLineStyle frameStyle_ = TSynLineStyle::slsSolid;
    TFontStyles style_ = 0;
    TFontStyles styleMask_ = 0;
    TValues defaults_;
    TSynHighlighterAttrFeatures featureSet_ = kAllAttrFeatures & ~hafStyleMask;
    std::string keyName_;
    std::string displayName_;
    TChangeHandler onChange_;
    int changeCount_ = 0;
    bool changePending_ = false;
};

// Holds an attribute's change bracket open for its lifetime.
class TSynAttributeChangeGuard {
public:
    explicit TSynAttributeChangeGuard(TSynHighlighterAttributes& attribute)
        : attribute_(attribute) {
        attribute_.BeginChanges();
    }
    ~TSynAttributeChangeGuard() { attribute_.EndChanges(); }
    TSynAttributeChangeGuard(const TSynAttributeChangeGuard&) = delete;
    TSynAttributeChangeGuard& operator=(const TSynAttributeChangeGuard&) = delete;

private:
    TSynHighlighterAttributes& attribute_;
};

// How dividers under lines are drawn at one nesting depth.
class TSynDividerDrawConfig {
public:
    using TChangeHandler = std::function<void(TSynDividerDrawConfig* sender)>;

    [[nodiscard]] int DepthLimit() const { return depthLimit_; }
    [[nodiscard]] TColor OuterColor() const { return outerColor_; }
    [[nodiscard]] TColor InnerColor() const { return innerColor_; }
    // Each setter stores a different value and then calls the change handler.
    void SetDepthLimit(int value);
    void SetOuterColor(TColor value);
    void SetInnerColor(TColor value);
    void SetOnChange(TChangeHandler handler) { onChange_ = std::move(handler); }
    void Assign(const TSynDividerDrawConfig& source);

private:
    void Changed();

    int depthLimit_ = 0;
    TColor outerColor_ = clDefault;
    TColor innerColor_ = clDefault;
    TChangeHandler onChange_;
};

// The divider to draw under one line; clNone: none.
struct TSynDividerDrawConfigSetting {
    TColor Color = clNone;
};

// The range at the end of every line of one line store, for one highlighter, plus the interval
// of lines whose stored range may be stale. The line store keeps the rows in step with its lines
// and calls the three hooks after rows moved.
class TSynHighlighterRangeList : public TSynManagedStorageMem {
public:
    TSynHighlighterRangeList();

    // Raises "Bad Index cnt= %d cap= %d idx= %d" outside 0..capacity-1. Rows start at two bytes
    // holding small values as they are, enough for the states most languages keep. The first
    // value that does not fit turns them for good into indexes into a table of the distinct
    // values stored (the folding highlighters store addresses of a few thousand shared states):
    // two bytes while the table holds up to 65536 values, four after. A subclass with wider rows
    // of its own keeps the value in their first eight bytes.
    [[nodiscard]] TSynRangeValue RangeAt(int index) const {
        switch (ItemSize()) {
        case kNarrow: {
            const std::uint16_t row = RowAt<std::uint16_t>(index);
            return indexed_ ? ValueAt(row) : row;
        }
        case kIndex32:
            return ValueAt(RowAt<std::uint32_t>(index));
        default:
            return RowAt<TSynRangeValue>(index);
        }
    }
    void SetRangeAt(int index, TSynRangeValue value) {
        switch (ItemSize()) {
        case kNarrow:
            if (!indexed_) {
                if (value <= 0xFFFFu) {
                    RowAt<std::uint16_t>(index) = std::uint16_t(value);
                    return;
                }
                StartIndexing();
            }
            if (const std::uint32_t k = IndexOf(value); k <= 0xFFFFu) {
                RowAt<std::uint16_t>(index) = std::uint16_t(k);
                return;
            }
            WidenRows(kIndex32);
            RowAt<std::uint32_t>(index) = IndexOf(value);
            return;
        case kIndex32:
            RowAt<std::uint32_t>(index) = IndexOf(value);
            return;
        default:
            RowAt<TSynRangeValue>(index) = value;
        }
    }

    static constexpr int kNarrow = int(sizeof(std::uint16_t));
    static constexpr int kIndex32 = int(sizeof(std::uint32_t));

    // Pending interval of 0-based line indexes; both -1 when none.
    [[nodiscard]] int RescanFirst() const { return rescanFirst_; }
    [[nodiscard]] int RescanLast() const { return rescanLast_; }
    // First line of a stepwise scan that has not finished; -1 when none.
    [[nodiscard]] int RescanOrigin() const { return rescanOrigin_; }
    void SetRescan(int first, int last) {
        rescanFirst_ = first;
        rescanLast_ = last;
    }
    void SetRescanOrigin(int origin) { rescanOrigin_ = origin; }
    void ClearRescan() { rescanFirst_ = rescanLast_ = rescanOrigin_ = -1; }
    // The first line of the part at the end never scanned since the rows came (a load, a new
    // highlighter): every line from it on is pending and no scan settles inside it. -1 when
    // none; edits inside it need no interval.
    [[nodiscard]] int UnscannedFrom() const {
        return unscannedFrom_ >= 0 && unscannedFrom_ < Count() ? unscannedFrom_ : -1;
    }
    void SetUnscannedFrom(int index) { unscannedFrom_ = index; }
    // Turns the unscanned part into the pending interval, for the scans that know only that.
    void MergeUnscanned();

    // Number of attachments of the owning highlighter to this line store; 1 at creation.
    [[nodiscard]] int RefCount() const { return refCount_; }
    void IncRefCount() { ++refCount_; }
    // Returns the count left.
    int DecRefCount() { return --refCount_; }

    void LinesChanged(int index, int count) override;
    void LinesInserted(int index, int count) override;
    void LinesDeleted(int index, int count) override;

private:
    int refCount_ = 1;
    int rescanFirst_ = -1;
    int rescanLast_ = -1;
    int rescanOrigin_ = -1;
    int unscannedFrom_ = -1;

    // Turns the rows' values into indexes of the table.
    void StartIndexing();
    // The value's index in the table, added when new; 0 is always value 0.
    std::uint32_t IndexOf(TSynRangeValue value) {
        if (value == 0) return 0;
        if (value == lastValue_) return lastIndex_;
        return AddValue(value);
    }
    std::uint32_t AddValue(TSynRangeValue value);
    // Rows never stored read as 0.
    [[nodiscard]] TSynRangeValue ValueAt(std::uint32_t k) const {
        return k < values_.size() ? values_[k] : 0;
    }

    bool indexed_ = false;
    std::vector<TSynRangeValue> values_{0};
    std::unordered_map<TSynRangeValue, std::uint32_t> indexOf_;
    TSynRangeValue lastValue_ = 0;
    std::uint32_t lastIndex_ = 0;
};

enum TSynHighlighterCapability : std::uint8_t { hcUserSettings = 1 << 0, hcRegistry = 1 << 1 };
using TSynHighlighterCapabilities = std::uint8_t;

// Kinds asked of DefaultAttribute.
constexpr int StdAttrComment = 0;
constexpr int StdAttrIdentifier = 1;
constexpr int StdAttrKeyword = 2;
constexpr int StdAttrString = 3;
constexpr int StdAttrWhitespace = 4;
constexpr int StdAttrSymbol = 5;

// What the token at a byte position is; byteX is 1-based.
struct TSynTokenAtPoint {
    std::string token;
    int byteX = 0;
    TSynHighlighterAttributes* attribute = nullptr;
    int kind = 0;
};

// The base of every language highlighter. One instance may be attached to several line stores
// and keeps one range store in each; ActiveLines says which one scanning works on.
class TSynCustomHighlighter {
public:
    using TChangeListener = std::function<void(TSynCustomHighlighter* sender)>;
    using TListenerOwner = const void*;

    TSynCustomHighlighter();
    virtual ~TSynCustomHighlighter();
    TSynCustomHighlighter(const TSynCustomHighlighter&) = delete;
    TSynCustomHighlighter& operator=(const TSynCustomHighlighter&) = delete;

    // -- attributes, in key-name order
    [[nodiscard]] virtual int AttributeCount() const;
    // None outside 0..AttributeCount-1.
    [[nodiscard]] virtual TSynHighlighterAttributes* AttributeAt(int index) const;
    // One of the StdAttr kinds; none when the language has no such attribute.
    [[nodiscard]] virtual TSynHighlighterAttributes* DefaultAttribute(int kind) const = 0;
    [[nodiscard]] TSynHighlighterAttributes* AttributeByKey(std::string_view keyName) const;

    // -- settings
    [[nodiscard]] virtual std::string DefaultFilter() const { return defaultFilter_; }
    virtual void SetDefaultFilter(std::string value) { defaultFilter_ = std::move(value); }
    // Whether a stored form must carry the filter (it differs from the built-in one).
    [[nodiscard]] virtual bool IsFilterStored() const { return true; }
    // Bytes that make up identifiers and keywords.
    [[nodiscard]] virtual TSynCharSet IdentifierCharSet() const;
    [[nodiscard]] const TSynCharSet& WordBreakCharSet() const { return wordBreakCharSet_; }
    virtual void SetWordBreakCharSet(const TSynCharSet& value) { wordBreakCharSet_ = value; }
    [[nodiscard]] virtual std::string ExampleText() const { return {}; }
    virtual void SetExampleText(std::string_view /*value*/) {}
    [[nodiscard]] bool Enabled() const { return enabled_; }
    void SetEnabled(bool value) { enabled_ = value; }
    [[nodiscard]] virtual TSynHighlighterCapabilities Capabilities() const { return hcRegistry; }
    [[nodiscard]] virtual std::string LanguageTitle() const { return "<Unknown>"; }
    [[nodiscard]] virtual bool IsReservedWord(std::string_view /*word*/) const { return false; }

    // -- dividers
    [[nodiscard]] virtual TSynDividerDrawConfigSetting DividerSetting(int /*index*/) const {
        return {};
    }
    [[nodiscard]] virtual TSynDividerDrawConfig* DividerConfig(int /*index*/) const {
        return nullptr;
    }
    [[nodiscard]] virtual int DividerConfigCount() const { return 0; }

    // Takes the attributes with matching key names and the divider configurations by index;
    // from the same class also the example text, word-break set and filter; then Enabled.
    virtual void Assign(const TSynCustomHighlighter& source);

    // -- change notification
    void HookAttributeChange(TListenerOwner owner, TChangeListener listener);
    void UnhookAttributeChange(TListenerOwner owner);
    // Tells every listener (newest first), or defers to the end of the change bracket.
    void NotifyHighlightChange();
    void BeginChanges() { ++changeCount_; }
    void EndChanges();
    // Raised before notifying a change that alters ranges; listeners then re-scan everything.
    [[nodiscard]] bool NeedsFullRescan() const { return needsFullRescan_; }
    void SetNeedsFullRescan(bool value) { needsFullRescan_ = value; }
    // Called when the highlighter is destroyed, so holders of a reference can let go of it. The
    // call comes from the base destructor, when the language part is gone already: a listener
    // may only unhook itself and DetachLines.
    void HookDestroyed(TListenerOwner owner, TChangeListener listener);
    void UnhookDestroyed(TListenerOwner owner);

    // -- attachment to line stores
    void AttachLines(TSynEditStrings& lines);
    void DetachLines(TSynEditStrings& lines);
    [[nodiscard]] TSynEditStrings* ActiveLines() const { return activeLines_; }
    [[nodiscard]] TSynHighlighterRangeList* ActiveRanges() const { return activeRanges_; }
    // Looks up this highlighter's range store in `lines` (none when not attached).
    virtual void SetActiveLines(TSynEditStrings* lines);
    [[nodiscard]] virtual const void* RangeStoreKey() const { return this; }

    // -- scanning (on ActiveLines)
    [[nodiscard]] bool HasPendingLines() const;
    void ScanPendingLines();
    // Makes `lines` active, then scans its pending lines.
    void ScanPendingLines(TSynEditStrings& lines);
    // Scans at most 2500 lines past the first pending one; true while work remains.
    bool ScanPendingStep();
    // Brings the stored end ranges of lines 0..index up to date and no further than needed:
    // scanning stops past `index` even when ranges below still change, and those lines stay
    // pending. Each call reports the lines it scanned. True while lines remain pending.
    bool ScanPendingLinesUpTo(int index);
    // Lines from the top whose stored end ranges are up to date: the line count when nothing
    // is pending.
    [[nodiscard]] int ScannedLineCount() const;
    void RescanAllLines();
    // Makes every line pending as after attaching, without scanning.
    void SetAllLinesPending();
    // Scans lines first..last and on while end ranges change; with stopAtLast, never past last.
    // Returns the first line not scanned, or the first line past `last` whose stored range came
    // out unchanged, or the line count. An override must report through SetLastScanEndedChanged
    // whether the last line it stored got a different range.
    virtual int ScanLines(int first, int last, bool stopAtLast);
    // Whether the last line ScanLines stored got a different end range.
    [[nodiscard]] bool LastScanEndedChanged() const { return lastScanEndedChanged_; }
    [[nodiscard]] bool ScanningRanges() const { return scanningRanges_; }

    // -- token protocol
    // Restores the range at the end of the previous line (or clears it) and begins line `index`.
    virtual void StartAtLine(int index);
    // Makes the first token of `text` current; language highlighters extend it.
    virtual void BeginLine(std::string_view text, int index);
    virtual void NextToken() = 0;
    [[nodiscard]] virtual bool AtLineEnd() const = 0;
    [[nodiscard]] virtual std::string TokenText() const;
    // The current token's bytes inside the line.
    [[nodiscard]] virtual std::string_view TokenSpan() const = 0;
    // 0-based byte offset of the current token.
    [[nodiscard]] virtual int TokenStart() const = 0;
    [[nodiscard]] virtual int TokenKind() const = 0;
    [[nodiscard]] virtual TSynHighlighterAttributes* TokenAttribute() const = 0;
    // Paints the space right of the last character; none in most languages.
    [[nodiscard]] virtual TSynHighlighterAttributes* LineEndAttribute() const { return nullptr; }
    [[nodiscard]] virtual TSynRangeValue CurrentRange() const { return 0; }
    virtual void RestoreRange(TSynRangeValue /*value*/) {}
    virtual void ClearRange() {}
    void SkipToLineEnd();
    // Begins the next line of ActiveLines with the state the previous one ended in.
    void AdvanceToNextLine();
    [[nodiscard]] bool ScanningToLineEnd() const { return scanningToLineEnd_; }
    [[nodiscard]] int LineIndex() const { return lineIndex_; }
    [[nodiscard]] const std::string& LineText() const { return lineText_; }

    // The token covering byte column `byteX` of line `lineNo` (both 1-based) of `lines`, after
    // scanning the pending lines down to it; none outside the text or the line.
    [[nodiscard]] std::optional<TSynTokenAtPoint> TokenAtPoint(TSynEditStrings& lines, int byteX,
                                                               int lineNo);

protected:
    // Adds an attribute under its key name; the highlighter owns it. Duplicate keys are refused.
    TSynHighlighterAttributes*
    RegisterAttribute(std::unique_ptr<TSynHighlighterAttributes> attribute);
    // Creates and registers an attribute whose key is its caption.
    TSynHighlighterAttributes* AddAttribute(std::string name);
    // Routes every attribute's changes to NotifyHighlightChange and makes the current values
    // the defaults; language constructors call it after setting their built-in values.
    void ConnectAttributes();

    [[nodiscard]] virtual std::shared_ptr<TSynHighlighterRangeList> CreateRangeStore() const;
    virtual void AttachedToRangeStore(TSynHighlighterRangeList& /*store*/) {}
    virtual void DetachingFromRangeStore(TSynHighlighterRangeList& /*store*/) {}
    // Stores CurrentRange as the end range of line `index`; true when it differed.
    virtual bool StoreLineEndRange(int index);
    void SetLastScanEndedChanged(bool value) { lastScanEndedChanged_ = value; }

private:
    template <typename Fn> struct TListener {
        TListenerOwner owner;
        std::shared_ptr<Fn> fn;
    };
    static void CallNewestFirst(const std::vector<TListener<TChangeListener>>& list,
                                TSynCustomHighlighter* sender);
    // Clears the pending interval and reports the lines from `origin` to `reached`.
    void FinishScan(int origin, int reached);
    // The loop of ScanLines: stores lines from `first` on, stops at the first line past
    // `settleAfter` whose range came out unchanged (`settled`), at the line count, or before a
    // line past `limit`. Returns that unchanged line, the line count, or limit + 1.
    // A scan never settles at or past `noSettleFrom` (the unscanned part, whose stored ranges
    // mean nothing).
    int ScanLineRun(int first, int settleAfter, int limit, bool& settled,
                    int noSettleFrom = INT_MAX);

    std::vector<std::unique_ptr<TSynHighlighterAttributes>> attributes_; // sorted by key
    std::vector<TListener<TChangeListener>> listeners_;
    std::vector<TListener<TChangeListener>> destroyListeners_;
    std::vector<TSynEditStrings*> attachedLines_;
    TSynEditStrings* activeLines_ = nullptr;
    TSynHighlighterRangeList* activeRanges_ = nullptr;
    int lineIndex_ = 0;
    std::string lineText_;
    int changeCount_ = 0;
    bool changePending_ = false;
    bool enabled_ = true;
    TSynCharSet wordBreakCharSet_;
    bool scanningRanges_ = false;
    bool lastScanEndedChanged_ = false;
    bool needsFullRescan_ = false;
    std::string defaultFilter_;
    bool scanningToLineEnd_ = false;
};

// Holds a highlighter's change bracket open for its lifetime.
class TSynHighlighterChangeGuard {
public:
    explicit TSynHighlighterChangeGuard(TSynCustomHighlighter& highlighter)
        : highlighter_(highlighter) {
        highlighter_.BeginChanges();
    }
    ~TSynHighlighterChangeGuard() { highlighter_.EndChanges(); }
    TSynHighlighterChangeGuard(const TSynHighlighterChangeGuard&) = delete;
    TSynHighlighterChangeGuard& operator=(const TSynHighlighterChangeGuard&) = delete;

private:
    TSynCustomHighlighter& highlighter_;
};

} // namespace quillet
