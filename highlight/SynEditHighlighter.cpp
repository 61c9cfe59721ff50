// Attributes, divider configurations, range stores and the scanning of pending lines.
#include "highlight/SynEditHighlighter.h"

#include "platform/errors.h"
#include "platform/log.h"
#include "platform/scope_guard.h"
#include "text/SynEditTextBase.h"

#include <algorithm>
#include <climits>
#include <typeinfo>

namespace quillet {

// Builds the union of the listed characters and the inclusive byte range first..last. The range is
// clamped to 0..255, and a first above last adds nothing. Reading chars as unsigned char keeps
// bytes from 128 up from becoming negative indexes.
TSynCharSet MakeCharSet(std::string_view chars, int first, int last) {
    TSynCharSet set;
    for (unsigned char c : chars)
        set.set(c);
    for (int c = std::max(first, 0); c <= std::min(last, 255); ++c)
        set.set(std::size_t(c));
    return set;
}

const TSynCharSet& WordBreakDefault() {
    static const TSynCharSet set = MakeCharSet("!\"'()*+,-./:;<=>?@[\\]^{|}");
    return set;
}

// ---- attributes

TSynHighlighterAttributes::TSynHighlighterAttributes(std::string displayName, std::string keyName)
    : keyName_(keyName.empty() ? displayName : std::move(keyName)),
      displayName_(std::move(displayName)) {}

// The setters below go through here. An equal value returns early, so it neither calls the
// listener nor marks a change as pending.
template <typename T> void TSynHighlighterAttributes::Change(T& field, T value) {
    if (field == value) return;
    field = value;
    Changed();
}

// Inside a bracket the change is only remembered; EndChanges comes back here once the outermost
// bracket closes.
void TSynHighlighterAttributes::Changed() {
    if (changeCount_ > 0) {
        changePending_ = true;
        return;
    }
    // Cleared before the call, so that a change the listener makes in a bracket it leaves open is
    // not wiped out afterwards.
    changePending_ = false;
    if (onChange_) onChange_(this);
}

// A surplus call is ignored, which keeps the count from going negative. Three changes inside two
// nested brackets give one call, when the outer one closes.
void TSynHighlighterAttributes::EndChanges() {
    if (changeCount_ <= 0) return;
    if (--changeCount_ == 0 && changePending_) Changed();
}

void TSynHighlighterAttributes::SetBackground(TColor value) {
    Change(background_, value);
}
void TSynHighlighterAttributes::SetForeground(TColor value) {
    Change(foreground_, value);
}
void TSynHighlighterAttributes::SetFrameColor(TColor value) {
    Change(frameColor_, value);
}
void TSynHighlighterAttributes::SetFrameEdges(TSynFrameEdges value) {
    Change(frameEdges_, value);
}
void TSynHighlighterAttributes::SetFrameStyle(TSynLineStyle value) {
    Change(frameStyle_, value);
}
void TSynHighlighterAttributes::SetStyle(TFontStyles value) {
    Change(style_, value);
}
void TSynHighlighterAttributes::SetStyleMask(TFontStyles value) {
    Change(styleMask_, value);
}

// Takes the snapshot IsDefault compares with. Both functions list the values by position, so a new
// value has to go into the same place in both lists.
void TSynHighlighterAttributes::SaveDefaults() {
    defaults_ = {background_, foreground_, frameColor_, frameEdges_,
                 frameStyle_, style_,      styleMask_};
}

bool TSynHighlighterAttributes::IsDefault() const {
    return defaults_ == TValues{background_, foreground_, frameColor_, frameEdges_,
                                frameStyle_, style_,      styleMask_};
}

// Copies names and values but neither the saved defaults nor the listener, so IsDefault still
// measures against this object's own snapshot.
void TSynHighlighterAttributes::Assign(const TSynHighlighterAttributes& source) {
    if (&source == this) return;
    displayName_ = source.displayName_;
    // The highlighter keeps its attributes sorted by key. Its Assign pairs only attributes whose
    // keys are equal apart from ASCII case, so this copy does not upset the order there.
    keyName_ = source.keyName_;
    {
        // The bracket joins up to seven value changes into one call of the listener.
        TSynAttributeChangeGuard bracket(*this);
        SetBackground(source.background_);
        SetForeground(source.foreground_);
        SetFrameColor(source.frameColor_);
        SetFrameEdges(source.frameEdges_);
        SetFrameStyle(source.frameStyle_);
        SetStyle(source.style_);
        SetStyleMask(source.styleMask_);
    }
    featureSet_ = source.featureSet_;
}

// ---- divider configurations

void TSynDividerDrawConfig::Changed() {
    if (onChange_) onChange_(this);
}

void TSynDividerDrawConfig::SetDepthLimit(int value) {
    if (value == depthLimit_) return;
    depthLimit_ = value;
    Changed();
}

void TSynDividerDrawConfig::SetOuterColor(TColor value) {
    if (value == outerColor_) return;
    outerColor_ = value;
    Changed();
}

void TSynDividerDrawConfig::SetInnerColor(TColor value) {
    if (value == innerColor_) return;
    innerColor_ = value;
    Changed();
}

// There is no bracket here: each setter whose value differs calls the listener itself, so one
// Assign can notify up to three times.
void TSynDividerDrawConfig::Assign(const TSynDividerDrawConfig& source) {
    SetDepthLimit(source.depthLimit_);
    SetOuterColor(source.outerColor_);
    SetInnerColor(source.innerColor_);
}

// ---- range store

TSynHighlighterRangeList::TSynHighlighterRangeList() : TSynManagedStorageMem(kNarrow) {}

// Converts the rows in place from raw range values to indexes into values_. Rows holding 0 are
// left alone, so 0 must mean the same in both forms.
void TSynHighlighterRangeList::StartIndexing() {
    indexed_ = true;
    for (int i = 0; i < Count(); ++i)
        // At most 65535 distinct values other than 0 fit in two bytes: their indexes do too.
        if (const std::uint16_t raw = RowAt<std::uint16_t>(i); raw != 0)
            RowAt<std::uint16_t>(i) = std::uint16_t(IndexOf(raw));
}

// Returns the index of a value, adding it if it is new. The index is taken before the push, so
// values_[index] is the value: with three values stored, a new one gets index 3. The last pair is
// remembered as well.
std::uint32_t TSynHighlighterRangeList::AddValue(TSynRangeValue value) {
    auto [it, added] = indexOf_.try_emplace(value, std::uint32_t(values_.size()));
    if (added) values_.push_back(value);
    lastValue_ = value;
    lastIndex_ = it->second;
    return it->second;
}

// Widens the rescan interval, which includes both its ends: 5..7 with two lines changed at 3
// becomes 3..7. Lines in the never scanned tail are pending anyway and are not recorded.
void TSynHighlighterRangeList::LinesChanged(int index, int count) {
    if (UnscannedFrom() >= 0 && index >= unscannedFrom_) return;
    if (rescanFirst_ < 0) {
        rescanFirst_ = index;
        rescanLast_ = index + count - 1;
        return;
    }
    rescanFirst_ = std::min(rescanFirst_, index);
    rescanLast_ = std::max(rescanLast_, index + count - 1);
}

void TSynHighlighterRangeList::LinesInserted(int index, int count) {
    if (unscannedFrom_ >= 0) {
        if (index >= unscannedFrom_) return;
        // The tail's boundary moves with its line: at 100, three lines inserted at 10 put it at
        // 103.
        unscannedFrom_ += count;
    }
    // An interval ending before the insertion is stretched to the line after the new ones, whose
    // predecessor is now different: two lines inserted at 5 give an end of 7. Otherwise the end
    // shifts with the lines it covers, so 10..20 becomes 5..22.
    rescanFirst_ = rescanFirst_ < 0 ? index : std::min(rescanFirst_, index);
    if (rescanLast_ < index)
        rescanLast_ = index + count;
    else
        rescanLast_ += count;
}

void TSynHighlighterRangeList::LinesDeleted(int index, int count) {
    if (unscannedFrom_ >= 0) {
        if (index >= unscannedFrom_) return;
        // A deletion that crosses the boundary puts it at the deletion point: boundary 10 with
        // four lines deleted at 8 gives 8, not 6. A boundary at or past the remaining count means
        // no tail is left.
        unscannedFrom_ = std::max(index, unscannedFrom_ - count);
        if (unscannedFrom_ >= Count()) unscannedFrom_ = -1;
    }
    // Deleted rows at the end leave no line whose start state changed.
    if (index >= Count()) return;
    // The line now at index has a new predecessor, so its start state may differ. The end is not
    // drawn back by the deleted count, so the interval may run past the text; the scans have to
    // allow for that.
    rescanFirst_ = rescanFirst_ < 0 ? index : std::min(rescanFirst_, index);
    rescanLast_ = rescanLast_ < 0 ? index : std::max(rescanLast_, index);
}

// Folds the never scanned tail into the rescan interval, for the scans that work from one
// interval. ScanPendingLinesUpTo keeps the two apart instead.
void TSynHighlighterRangeList::MergeUnscanned() {
    const int unscanned = UnscannedFrom();
    unscannedFrom_ = -1;
    if (unscanned < 0) return;
    rescanFirst_ = rescanFirst_ < 0 ? unscanned : std::min(rescanFirst_, unscanned);
    rescanLast_ = std::max(rescanLast_, Count() - 1);
}

// ---- highlighter

namespace {

// Orders keys with ASCII letters folded to upper case and bytes compared as unsigned; a prefix
// comes before the longer key. The folding direction matters for characters between the cases: '_'
// (95) sorts after 'B' (66). Lookup and insertion must share this order.
int CompareKeys(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; };
        const unsigned char ca = static_cast<unsigned char>(fold(a[i]));
        const unsigned char cb = static_cast<unsigned char>(fold(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

constexpr int kScanStepLines = 2500;

} // namespace

TSynCustomHighlighter::TSynCustomHighlighter() : wordBreakCharSet_(WordBreakDefault()) {}

TSynCustomHighlighter::~TSynCustomHighlighter() {
    // A listener may unhook itself while being told.
    auto listeners = destroyListeners_;
    // The attributes still exist while the listeners run, but the derived part of the object is
    // already gone, so virtual calls reach only this class's versions.
    CallNewestFirst(listeners, this);
    if (!attachedLines_.empty())
        DebugLog("TSynCustomHighlighter destroyed while still attached to " +
                 std::to_string(attachedLines_.size()) + " line store(s)");
    // Destroys the attributes from last to first; the vector's own destructor promises no order.
    while (!attributes_.empty())
        attributes_.pop_back();
}

int TSynCustomHighlighter::AttributeCount() const {
    return int(attributes_.size());
}

TSynHighlighterAttributes* TSynCustomHighlighter::AttributeAt(int index) const {
    if (index < 0 || index >= AttributeCount()) return nullptr;
    return attributes_[std::size_t(index)].get();
}

// A binary search that relies on RegisterAttribute keeping the list sorted. Case of ASCII letters
// is ignored, and an unknown key gives null.
TSynHighlighterAttributes* TSynCustomHighlighter::AttributeByKey(std::string_view keyName) const {
    auto it = std::lower_bound(
        attributes_.begin(), attributes_.end(), keyName,
        [](const auto& a, std::string_view key) { return CompareKeys(a->KeyName(), key) < 0; });
    if (it != attributes_.end() && CompareKeys((*it)->KeyName(), keyName) == 0) return it->get();
    return nullptr;
}

// Takes ownership and inserts at the sorted position. A null attribute throws, as does a key that
// differs from an existing one only in ASCII case.
TSynHighlighterAttributes*
TSynCustomHighlighter::RegisterAttribute(std::unique_ptr<TSynHighlighterAttributes> attribute) {
    if (!attribute) throw ESynError("Attribute is none");
    const std::string& key = attribute->KeyName();
    auto it = std::lower_bound(
        attributes_.begin(), attributes_.end(), key,
        [](const auto& a, std::string_view k) { return CompareKeys(a->KeyName(), k) < 0; });
    if (it != attributes_.end() && CompareKeys((*it)->KeyName(), key) == 0)
        throw ESynError("String list does not allow duplicates");
    // Read before the move empties the pointer. It stays valid when the vector grows, because the
    // attribute itself does not move.
    TSynHighlighterAttributes* raw = attribute.get();
    attributes_.insert(it, std::move(attribute));
    return raw;
}

TSynHighlighterAttributes* TSynCustomHighlighter::AddAttribute(std::string name) {
    return RegisterAttribute(std::make_unique<TSynHighlighterAttributes>(std::move(name)));
}

// Call this once the attributes are registered and hold their initial values: the current values
// become the defaults, and an attribute added later is neither connected nor saved.
void TSynCustomHighlighter::ConnectAttributes() {
    for (auto it = attributes_.rbegin(); it != attributes_.rend(); ++it) {
        (*it)->SetOnChange([this](TSynHighlighterAttributes*) { NotifyHighlightChange(); });
        (*it)->SaveDefaults();
    }
}

// Accepts each byte above the space, including 128 to 255, so UTF-8 sequences of several bytes are
// not split.
TSynCharSet TSynCustomHighlighter::IdentifierCharSet() const {
    return MakeCharSet({}, 33, 255);
}

// Attributes are matched by key and dividers by position; those without a counterpart keep their
// values. The bracket collects the resulting notifications into one.
void TSynCustomHighlighter::Assign(const TSynCustomHighlighter& source) {
    if (&source == this) return;
    TSynHighlighterChangeGuard bracket(*this);
    for (int i = 0; i < source.AttributeCount(); ++i) {
        const TSynHighlighterAttributes* from = source.AttributeAt(i);
        if (TSynHighlighterAttributes* to = AttributeByKey(from->KeyName())) to->Assign(*from);
    }
    const int dividers = std::min(DividerConfigCount(), source.DividerConfigCount());
    for (int i = 0; i < dividers; ++i) {
        TSynDividerDrawConfig* to = DividerConfig(i);
        const TSynDividerDrawConfig* from = source.DividerConfig(i);
        if (to && from) to->Assign(*from);
    }
    // These settings belong to one kind of highlighter, so they are copied only when both objects
    // have exactly the same dynamic type.
    if (typeid(source) == typeid(*this)) {
        SetExampleText(source.ExampleText());
        SetWordBreakCharSet(source.WordBreakCharSet());
        SetDefaultFilter(source.DefaultFilter());
    }
    enabled_ = source.enabled_;
}

// ---- change notification

void TSynCustomHighlighter::CallNewestFirst(const std::vector<TListener<TChangeListener>>& list,
                                            TSynCustomHighlighter* sender) {
    // Walk a snapshot: a listener that unhooks itself must not disturb the walk, and each one
    // keeps its callable alive while it runs.
    const auto snapshot = list;
    // A listener hooked during the walk is first called next time, and one unhooked during it is
    // still called this time.
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
        (*it->fn)(sender);
}

// Keeps one listener per owner. Hooking again replaces the old one and makes it the newest, so it
// is called first.
void TSynCustomHighlighter::HookAttributeChange(TListenerOwner owner, TChangeListener listener) {
    UnhookAttributeChange(owner);
    listeners_.push_back({owner, std::make_shared<TChangeListener>(std::move(listener))});
}

void TSynCustomHighlighter::UnhookAttributeChange(TListenerOwner owner) {
    std::erase_if(listeners_, [owner](const auto& l) { return l.owner == owner; });
}

void TSynCustomHighlighter::HookDestroyed(TListenerOwner owner, TChangeListener listener) {
    UnhookDestroyed(owner);
    destroyListeners_.push_back({owner, std::make_shared<TChangeListener>(std::move(listener))});
}

void TSynCustomHighlighter::UnhookDestroyed(TListenerOwner owner) {
    std::erase_if(destroyListeners_, [owner](const auto& l) { return l.owner == owner; });
}

void TSynCustomHighlighter::NotifyHighlightChange() {
    if (changeCount_ > 0) {
        changePending_ = true;
        return;
    }
    CallNewestFirst(listeners_, this);
    // Reset only after the listeners ran, so they can still read the flag while being told.
    needsFullRescan_ = false;
}

void TSynCustomHighlighter::EndChanges() {
    if (changeCount_ <= 0) return;
    if (--changeCount_ == 0 && changePending_) {
        // Cleared first; with the count at 0 the call below goes straight to the listeners.
        changePending_ = false;
        NotifyHighlightChange();
    }
}

// ---- attachment

std::shared_ptr<TSynHighlighterRangeList> TSynCustomHighlighter::CreateRangeStore() const {
    return std::make_shared<TSynHighlighterRangeList>();
}

// Highlighters with the same store key share one range store per line store, counted by
// attachments. Only the first attachment creates it and marks the whole text as pending.
void TSynCustomHighlighter::AttachLines(TSynEditStrings& lines) {
    auto* store = dynamic_cast<TSynHighlighterRangeList*>(lines.RangeStorage(RangeStoreKey()));
    if (store) {
        store->IncRefCount();
    } else {
        attachedLines_.push_back(&lines);
        std::shared_ptr<TSynHighlighterRangeList> created = CreateRangeStore();
        store = created.get();
        lines.SetRangeStorage(RangeStoreKey(), std::move(created));
        store->ClearRescan();
        store->SetRescan(0, lines.Count() - 1);
        // With no lines the interval would be 0 to -1, and a start of 0 counts as pending.
        if (lines.Count() == 0) store->ClearRescan();
    }
    AttachedToRangeStore(*store);
    // SetActiveLines returns early for lines that are already active, so the cached pair is
    // dropped to force a fresh lookup of the store.
    activeLines_ = nullptr;
    activeRanges_ = nullptr;
}

// Undoes one AttachLines and does nothing for lines without a store. The hook for derived classes
// runs while the store still exists; the store is removed when the last attachment goes.
void TSynCustomHighlighter::DetachLines(TSynEditStrings& lines) {
    auto* store = dynamic_cast<TSynHighlighterRangeList*>(lines.RangeStorage(RangeStoreKey()));
    if (!store) return;
    const int left = store->DecRefCount();
    DetachingFromRangeStore(*store);
    // The store may be destroyed below, and scanning must not reach a store it let go of.
    if (activeLines_ == &lines || activeRanges_ == store) {
        activeLines_ = nullptr;
        activeRanges_ = nullptr;
    }
    if (left <= 0) {
        lines.SetRangeStorage(RangeStoreKey(), nullptr);
        std::erase(attachedLines_, &lines);
    }
}

// Caches the lines with their range store. Lines that were never attached give a null store, and
// the pending scans then do nothing.
void TSynCustomHighlighter::SetActiveLines(TSynEditStrings* lines) {
    if (lines == activeLines_) return;
    activeLines_ = lines;
    activeRanges_ =
        lines ? dynamic_cast<TSynHighlighterRangeList*>(lines->RangeStorage(RangeStoreKey()))
              : nullptr;
}

// ---- scanning

bool TSynCustomHighlighter::StoreLineEndRange(int index) {
    // The row of a line holds the range at its end, which is the start state of the next line. An
    // unchanged row therefore tells the caller that the next line starts as before.
    const TSynRangeValue range = CurrentRange();
    if (range == activeRanges_->RangeAt(index)) return false;
    activeRanges_->SetRangeAt(index, range);
    return true;
}

// Scans from first, which must be an existing line, and stores each line's end range. It stops
// when the ranges settle, after limit, or at the end of the text. When settled it returns the
// unchanged line itself, otherwise the first line not scanned.
int TSynCustomHighlighter::ScanLineRun(int first, int settleAfter, int limit, bool& settled,
                                       int noSettleFrom) {
    if (!activeLines_ || !activeRanges_) throw ESynError("ScanLines without attached lines");
    const int lineCount = activeLines_->Count();
    settled = false;
    int index = first;
    StartAtLine(index);
    SkipToLineEnd();
    for (;;) {
        const bool changed = StoreLineEndRange(index);
        lastScanEndedChanged_ = changed;
        if (!changed && index > settleAfter && index < noSettleFrom) {
            settled = true;
            break;
        }
        ++index;
        if (index == lineCount) break;
        if (index > limit) break;
        // The range state carries on from the line just finished; only the first line of a run
        // restores it from the store.
        AdvanceToNextLine();
        SkipToLineEnd();
    }
    return index;
}

// The line last is itself scanned. With stopAtLast the limit equals the settling point, so the run
// ends there before it can settle; without it, the run goes on until the ranges settle or the text
// ends.
int TSynCustomHighlighter::ScanLines(int first, int last, bool stopAtLast) {
    bool settled = false;
    return ScanLineRun(first, last, stopAtLast ? last : INT_MAX, settled);
}

bool TSynCustomHighlighter::HasPendingLines() const {
    return activeRanges_ &&
           (activeRanges_->RescanFirst() >= 0 || activeRanges_->UnscannedFrom() >= 0);
}

// Clears the interval before telling the lines' listeners, so they do not find it still pending.
// The report starts one line early: origin 10 and reached 15 give start 9 and count 6.
void TSynCustomHighlighter::FinishScan(int origin, int reached) {
    activeRanges_->ClearRescan();
    activeLines_->SendHighlightChanged(origin - 1, reached - origin + 1);
}

void TSynCustomHighlighter::ScanPendingLines() {
    if (!activeLines_ || !activeRanges_) return;
    TSynHighlighterRangeList& store = *activeRanges_;
    // Must come before the interval is read, or the never scanned tail would be missed.
    store.MergeUnscanned();
    const int first = store.RescanFirst();
    if (first < 0) return;
    if (first >= store.Count()) {
        // Deletions left the interval past the text: nothing to scan, but a stepwise scan that
        // had begun must still report what it did.
        if (store.RescanOrigin() >= 0)
            FinishScan(store.RescanOrigin(), store.Count());
        else
            store.ClearRescan();
        return;
    }
    const int last = store.RescanLast() + 1;
    int reached;
    {
        // ScanningRanges is raised for the scan, also when the scan throws.
        scanningRanges_ = true;
        TScopeGuard scanning{[this] { scanningRanges_ = false; }};
        reached = ScanLines(first, last, false);
    }
    // If steps were taken before, the origin marks where they began, so one report covers their
    // lines as well.
    FinishScan(store.RescanOrigin() >= 0 ? store.RescanOrigin() : store.RescanFirst(), reached);
}

void TSynCustomHighlighter::ScanPendingLines(TSynEditStrings& lines) {
    SetActiveLines(&lines);
    ScanPendingLines();
}

// Scans one portion and returns true while more is left, so a caller can spread a long scan over
// several calls. Listeners are told once, when the last step finishes.
bool TSynCustomHighlighter::ScanPendingStep() {
    if (!activeLines_ || !activeRanges_) return false;
    TSynHighlighterRangeList& store = *activeRanges_;
    store.MergeUnscanned();
    const int first = store.RescanFirst();
    if (first < 0) return false;
    const int lineCount = store.Count();
    if (first >= lineCount) {
        ScanPendingLines();
        return false;
    }
    const int pendingEnd = store.RescanLast() + 1;
    const int last = std::min(pendingEnd, first + kScanStepLines);
    int reached;
    {
        // ScanningRanges is raised for the scan, also when the scan throws.
        scanningRanges_ = true;
        TScopeGuard scanning{[this] { scanningRanges_ = false; }};
        reached = ScanLines(first, last, true);
    }
    // Reaching the end of the text finishes the scan even when the interval ran past it. A step
    // cut short right after a line whose range changed has not seen the change settle: the lines
    // after it are stale until one comes out unchanged, so the next step goes on from there.
    if (reached < lineCount && (reached < pendingEnd || lastScanEndedChanged_)) {
        // Only the first step sets the origin; later ones keep it, so the final report starts
        // where the scan began.
        if (store.RescanOrigin() < 0) store.SetRescanOrigin(store.RescanFirst());
        // The run may have gone past the old end, so the end is raised to keep at least the line
        // at reached pending.
        store.SetRescan(reached, std::max(store.RescanLast(), reached));
        return true;
    }
    FinishScan(store.RescanOrigin() >= 0 ? store.RescanOrigin() : store.RescanFirst(), reached);
    return false;
}

// Brings the lines up to index up to date and returns true if pending lines remain. It first works
// on the rescan interval, then on the never scanned tail, keeping them apart so that a jump within
// a long text need not scan what lies below.
bool TSynCustomHighlighter::ScanPendingLinesUpTo(int index) {
    if (!activeLines_ || !activeRanges_) return false;
    TSynHighlighterRangeList& store = *activeRanges_;
    const int lineCount = store.Count();
    const int limit = std::max(index, 0);
    if (store.RescanFirst() >= lineCount) {
        // Deletions left the interval past the text.
        if (store.RescanOrigin() >= 0) FinishScan(store.RescanOrigin(), lineCount);
        store.ClearRescan();
    }
    const int first = store.RescanFirst();
    if (first >= 0) {
        // The pending lines all lie below the one asked for, so nothing is scanned now.
        if (limit < first) return true;
        const int unscanned = store.UnscannedFrom();
        const int noSettleFrom = unscanned >= 0 ? unscanned : INT_MAX;
        // As a full scan does: the interval and one line past it, then on while ranges change.
        const int settleAfter = store.RescanLast() + 1;
        int reached;
        bool settled = false;
        {
            // ScanningRanges is raised for the scan, also when the scan throws.
            scanningRanges_ = true;
            TScopeGuard scanning{[this] { scanningRanges_ = false; }};
            reached = ScanLineRun(first, settleAfter, limit, settled, noSettleFrom);
        }
        const int origin =
            store.RescanOrigin() >= 0 ? std::min(store.RescanOrigin(), first) : first;
        if (settled || reached >= lineCount) {
            // A run that reached the end of the text has covered the tail as well.
            if (reached >= lineCount) store.SetUnscannedFrom(-1);
            FinishScan(origin, reached);
        } else if (unscanned >= 0 && reached >= unscanned) {
            // The run went on into the part never scanned: what it stored there holds.
            store.ClearRescan();
            store.SetUnscannedFrom(reached);
            activeLines_->SendHighlightChanged(origin - 1, reached - origin);
        } else if (settleAfter >= lineCount - 1) {
            // Nothing below can settle before the end: the rest is one part never scanned.
            store.ClearRescan();
            store.SetUnscannedFrom(reached);
            activeLines_->SendHighlightChanged(origin - 1, reached - origin);
        } else {
            // Cut short: the lines from `reached` on still need a scan, and each part reports
            // itself, so that what was scanned repaints and refolds now.
            store.SetRescan(reached, std::max(store.RescanLast(), reached));
            store.SetRescanOrigin(-1);
            activeLines_->SendHighlightChanged(origin - 1, reached - origin);
            return true;
        }
    }
    // Read again, because the part above may have moved the boundary. If that run stopped at limit
    // 50 inside the tail, the boundary is now 51 and the next check returns true.
    const int unscanned = store.UnscannedFrom();
    if (unscanned < 0) return false;
    if (limit < unscanned) return true;
    int reached;
    bool settled = false;
    {
        scanningRanges_ = true;
        TScopeGuard scanning{[this] { scanningRanges_ = false; }};
        // Nothing in the tail has a range to settle against, so this run ends only at limit or at
        // the end of the text.
        reached = ScanLineRun(unscanned, INT_MAX, limit, settled, unscanned);
    }
    store.SetUnscannedFrom(reached < lineCount ? reached : -1);
    activeLines_->SendHighlightChanged(unscanned - 1, reached - unscanned + 1);
    return reached < lineCount;
}

// Counts the leading lines with valid ranges: of 100 lines, with an interval from 40 and a tail
// from 60, 40 are done. Without an active store it is 0.
int TSynCustomHighlighter::ScannedLineCount() const {
    if (!activeRanges_) return 0;
    int count = activeRanges_->Count();
    if (activeRanges_->RescanFirst() >= 0) count = std::min(count, activeRanges_->RescanFirst());
    if (activeRanges_->UnscannedFrom() >= 0)
        count = std::min(count, activeRanges_->UnscannedFrom());
    return count;
}

// Only marks the lines; a later call does the scanning. An empty text ends up with nothing
// pending.
void TSynCustomHighlighter::SetAllLinesPending() {
    if (!activeRanges_) return;
    activeRanges_->ClearRescan();
    activeRanges_->SetUnscannedFrom(-1);
    if (activeRanges_->Count() > 0) activeRanges_->SetRescan(0, activeRanges_->Count() - 1);
}

// Marks the whole text and scans it at once. For an empty text the interval starts at the line
// count, and ScanPendingLines drops it.
void TSynCustomHighlighter::RescanAllLines() {
    if (!activeLines_ || !activeRanges_) return;
    activeRanges_->SetUnscannedFrom(-1);
    activeRanges_->SetRescan(0, activeRanges_->Count() - 1);
    ScanPendingLines();
}

// ---- token protocol

void TSynCustomHighlighter::StartAtLine(int index) {
    if (!activeLines_) throw ESynError("StartAtLine without active lines");
    // A line starts in the range its predecessor ended with, so the lines above must have been
    // scanned for the tokens to be right. The first line, or one without a store, starts from the
    // cleared range.
    if (index > 0 && activeRanges_)
        RestoreRange(activeRanges_->RangeAt(index - 1));
    else
        ClearRange();
    BeginLine(activeLines_->Get(index), index);
}

// Copies the text, so the caller's string need not outlive the call. The range state is left
// alone, which lets AdvanceToNextLine carry it from line to line.
void TSynCustomHighlighter::BeginLine(std::string_view text, int index) {
    lineText_.assign(text);
    lineIndex_ = index;
    scanningToLineEnd_ = false;
}

std::string TSynCustomHighlighter::TokenText() const {
    return std::string(TokenSpan());
}

// Runs through the tokens only for their effect on the range state; the flag is up meanwhile to
// mark that. NextToken has to make progress, or the loop does not end.
void TSynCustomHighlighter::SkipToLineEnd() {
    scanningToLineEnd_ = true;
    while (!AtLineEnd())
        NextToken();
    scanningToLineEnd_ = false;
}

void TSynCustomHighlighter::AdvanceToNextLine() {
    if (!activeLines_) throw ESynError("AdvanceToNextLine without active lines");
    // Does not check that the next line exists; ScanLineRun compares with the line count before
    // calling.
    const int next = lineIndex_ + 1;
    BeginLine(activeLines_->Get(next), next);
}

// Both byteX and lineNo count from 1. Pending lines up to the one asked for are scanned first so
// that it starts in the right range. The call moves the highlighter's own position and active
// lines, so a token walk in progress is lost.
std::optional<TSynTokenAtPoint> TSynCustomHighlighter::TokenAtPoint(TSynEditStrings& lines,
                                                                    int byteX, int lineNo) {
    const int index = lineNo - 1;
    if (index < 0 || index >= lines.Count()) return std::nullopt;
    SetActiveLines(&lines);
    ScanPendingLinesUpTo(index);
    StartAtLine(index);
    const int lineLength = int(LineText().size());
    if (byteX < 1 || byteX > lineLength) return std::nullopt;
    const int byteIndex = byteX - 1;
    while (!AtLineEnd()) {
        const int start = TokenStart();
        const std::string_view span = TokenSpan();
        // A token at start 4 with 3 bytes covers byte indexes 4 to 6, which are byteX 5 to 7, and
        // is returned with the 1-based start 5.
        if (byteIndex >= start && byteIndex < start + int(span.size()))
            return TSynTokenAtPoint{std::string(span), start + 1, TokenAttribute(), TokenKind()};
        NextToken();
    }
    return std::nullopt;
}

} // namespace quillet
