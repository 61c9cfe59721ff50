// The gutter's common state and the base of its parts.
#include "editor/SynGutterBase.h"

#include "editor/SynTextDrawer.h"

#include <algorithm>

namespace quillet {

// ---- part

TSynGutterPartBase::TSynGutterPartBase(std::string name) : name_(std::move(name)) {
    markupInfo_.SetBackground(clBtnFace);
    markupInfo_.SetForeground(clNone);
    markupInfo_.SetFrameColor(clNone);
    // Hooked up after the defaults are set, so those raise no notification. The callback holds
    // `this`, so the part has to stay at its address.
    markupInfo_.SetOnChange([this](TSynSelectedColor&) { Changed(); });
}

TSynGutterPartBase::~TSynGutterPartBase() = default;

void TSynGutterPartBase::Attach(TSynGutterBase& gutter) {
    gutter_ = &gutter;
}

TSynGutterSite& TSynGutterPartBase::Site() const {
    return gutter_->Site();
}

// Switching off keeps the present width as the fixed one; switching on measures at once.
void TSynGutterPartBase::SetAutoSize(bool value) {
    if (autoSize_ == value) return;
    autoSize_ = value;
    DoAutoSize();
}

void TSynGutterPartBase::SetWidth(int value) {
    value = std::max(value, 0);
    if (autoSize_ || width_ == value) return;
    width_ = value;
    Resized();
}

void TSynGutterPartBase::SetVisible(bool value) {
    if (visible_ == value) return;
    visible_ = value;
    Resized();
}

// Notifies nobody: the gutter calls this while it lays out its parts, and a Resized() from here
// would start the layout again.
void TSynGutterPartBase::SetBounds(int left, int top, int height) {
    if (left == left_ && top == top_ && height == height_) return;
    left_ = left;
    top_ = top;
    height_ = height;
}

void TSynGutterPartBase::DoAutoSize() {
    if (!autoSize_) return;
    const int preferred = std::max(PreferredWidth(), 0);
    if (preferred == width_) return;
    width_ = preferred;
    Resized();
}

// The part's own listener hears first, then the gutter; before Attach there is no gutter to tell.
void TSynGutterPartBase::Changed() {
    if (OnChange) OnChange(*this);
    if (gutter_) gutter_->Changed();
}

void TSynGutterPartBase::Resized() {
    if (gutter_) gutter_->Resized();
}

// clNone means the gutter's colour shows through, which needs an attached part.
TColor TSynGutterPartBase::BackgroundColor() const {
    const TColor own = markupInfo_.Background();
    return own != clNone ? own : gutter_->Color();
}

const TSynEditMouseAction*
TSynGutterPartBase::FindMouseAction(const TSynEditMouseActionInfo& info) {
    return mouseActions_.ChooseAction(info);
}

// False lets MouseEvent offer the action to the next part.
bool TSynGutterPartBase::ExecuteMouseAction(const TSynEditMouseAction&,
                                            const TSynEditMouseActionInfo&) {
    return false;
}

// ---- gutter

TSynGutterBase::TSynGutterBase(TSynGutterSite& site, TSynGutterSide side)
    : site_(site), side_(side) {}

TSynGutterBase::~TSynGutterBase() = default;

TSynGutterPartBase* TSynGutterBase::PartByName(const std::string& name) const {
    for (const auto& p : parts_)
        if (p->Name() == name) return p.get();
    return nullptr;
}

TSynGutterPartBase& TSynGutterBase::AddPart(std::unique_ptr<TSynGutterPartBase> part) {
    TSynGutterPartBase& added = *part;
    parts_.push_back(std::move(part));
    added.Attach(*this);
    // Comes after Attach, so that a change of width reaches this gutter. A part whose width is
    // already right reports nothing, hence the Resized() that follows.
    added.DoAutoSize();
    Resized();
    return added;
}

void TSynGutterBase::ClearParts() {
    // Cleared before the parts are destroyed, as it may point to one of them.
    mouseDownPart_ = nullptr;
    parts_.clear();
    Resized();
}

void TSynGutterBase::SetColor(TColor value) {
    if (color_ == value) return;
    color_ = value;
    Changed();
}

void TSynGutterBase::SetWidth(int value) {
    value = std::max(value, 0);
    if (autoSize_ || width_ == value) return;
    width_ = value;
    Resized();
}

void TSynGutterBase::SetVisible(bool value) {
    if (visible_ == value) return;
    visible_ = value;
    Resized();
    Changed();
}

void TSynGutterBase::SetAutoSize(bool value) {
    if (autoSize_ == value) return;
    autoSize_ = value;
    if (autoSize_) DoAutoSize();
}

void TSynGutterBase::SetLeftOffset(int value) {
    value = std::max(value, 0);
    if (leftOffset_ == value) return;
    leftOffset_ = value;
    DoAutoSize();
    Changed();
}

void TSynGutterBase::SetRightOffset(int value) {
    value = std::max(value, 0);
    if (rightOffset_ == value) return;
    rightOffset_ = value;
    DoAutoSize();
    Changed();
}

// Parts are paired by position, not by name: with 5 parts here and 3 in the source, the first 3
// are set and the other 2 stay as they are.
void TSynGutterBase::Assign(const TSynGutterBase& source) {
    TSynGutterChangeGuard lock(*this);
    for (int i = 0; i < std::min(PartCount(), source.PartCount()); ++i) {
        Part(i).SetVisible(source.Part(i).Visible());
        // Goes before SetWidth, which ignores its value while the part sizes itself.
        Part(i).SetAutoSize(source.Part(i).AutoSize());
        Part(i).SetWidth(source.Part(i).Width());
    }
    color_ = source.color_;
    visible_ = source.visible_;
    autoSize_ = source.autoSize_;
    leftOffset_ = source.leftOffset_;
    rightOffset_ = source.rightOffset_;
    if (!autoSize_) width_ = source.width_;
    DoAutoSize();
    Resized();
    Changed();
}

// Only the outermost unlock delivers what was held back, the resize before the change. Each flag
// is cleared before its call, so a request held back during that call is not lost.
void TSynGutterBase::DecChangeLock() {
    if (changeLock_ <= 0 || --changeLock_ > 0) return;
    if (resizePending_) {
        resizePending_ = false;
        Resized();
    }
    if (changePending_) {
        changePending_ = false;
        Changed();
    }
}

// Sums the offsets and the visible parts: offsets 2 and 3 with a visible part of 20 and a hidden
// one of 10 give 25. Resized() calls back here, and the equal width then ends the recursion.
void TSynGutterBase::DoAutoSize() {
    if (!autoSize_) return;
    int width = leftOffset_ + rightOffset_;
    for (const auto& p : parts_)
        if (p->Visible()) width += p->Width();
    if (width == width_) return;
    width_ = width;
    Resized();
}

void TSynGutterBase::Changed() {
    if (changeLock_ > 0) {
        changePending_ = true;
        return;
    }
    // DoAutoSize below can come back here through Resized(), and a listener may change the gutter
    // again; such nested calls are dropped.
    if (changing_) return;
    changing_ = true;
    DoAutoSize();
    if (OnChange) OnChange(*this);
    changing_ = false;
}

void TSynGutterBase::Resized() {
    if (changeLock_ > 0) {
        resizePending_ = true;
        return;
    }
    DoAutoSize();
    RecalcPartBounds();
    // Without a resize listener, the change listener is told instead.
    if (OnResize)
        OnResize(*this);
    else
        Changed();
}

void TSynGutterBase::RecalcBounds() {
    const int clientWidth = site_.Host().ClientWidth();
    const int left = side_ == gsLeft ? 0 : clientWidth - Width();
    const int height = site_.Host().ClientHeight();
    if (left == left_ && height == height_ && top_ == 0) return;
    // Holds Resized() back until the new bounds are in place; the parts are therefore placed by a
    // direct call.
    TSynGutterChangeGuard lock(*this);
    left_ = left;
    top_ = 0;
    height_ = height;
    RecalcPartBounds();
    Resized();
}

void TSynGutterBase::RecalcPartBounds() {
    int x = left_ + leftOffset_;
    for (const auto& p : parts_) {
        // A hidden part takes no room and keeps its old bounds.
        if (!p->Visible()) continue;
        p->SetBounds(x, top_, height_);
        x += p->Width();
    }
}

void TSynGutterBase::Paint(TCanvas& canvas, const TRect& clip, int firstRow, int lastRow) {
    TheTextDrawer& drawer = site_.GutterDrawer();
    {
        drawer.StartDrawing(&canvas);
        drawer.SetBackColor(color_);
        drawer.SetForeColor(site_.GutterFontColor());
        drawer.SetFrameColor(clNone);
        drawer.DrawCells(clip.left, clip.top, etoOpaque, clip, {});
        drawer.FinishDrawing();
    }
    // The origin is worked out from the current client width, not from left_, just as PartAtX
    // does, so painting and hit testing agree.
    int x = (side_ == gsLeft ? 0 : site_.Host().ClientWidth() - Width()) + leftOffset_;
    for (const auto& p : parts_) {
        if (x >= clip.right) break;
        if (!p->Visible()) continue;
        // Only the right edge is clipped, so a part still learns where it begins: x 40, width 20
        // and a clip ending at 50 give 40 to 50.
        const TRect rect{x, clip.top, std::min(x + p->Width(), clip.right), clip.bottom};
        if (rect.right > clip.left && rect.right > rect.left) {
            // Whatever a part switches for its drawing, the next part and the text find as it was.
            TCanvasStateGuard restore(canvas);
            p->Paint(canvas, rect, firstRow, lastRow);
        }
        x = x + p->Width();
    }
}

// Walks the visible parts, taking off each width: with widths 20 and 12, x 25 becomes 5 and hits
// the second. Left of the parts gives the first, right of them the last; null means none is
// visible.
TSynGutterPartBase* TSynGutterBase::PartAtX(int x) const {
    x -= (side_ == gsLeft ? 0 : site_.Host().ClientWidth() - Width()) + leftOffset_;
    TSynGutterPartBase* last = nullptr;
    for (const auto& p : parts_) {
        if (!p->Visible()) continue;
        last = p.get();
        if (x < p->Width()) return last;
        x -= p->Width();
    }
    return last;
}

bool TSynGutterBase::MouseEvent(const TSynEditMouseActionInfo& info) {
    TSynGutterPartBase* part = PartAtX(info.mouseX);
    if (info.dir == cdDown) mouseDownPart_ = part;
    const TSynEditMouseAction* action = part ? part->FindMouseAction(info) : nullptr;
    // The part's own list goes first; the gutter's list serves only when that has no match.
    if (!action) action = mouseActions_.ChooseAction(info);
    if (!action) return false;
    const TSynEditMouseAction chosen = *action; // the part may rebuild its lists while running it
    // Every part is asked in turn, not just the one under the mouse, until one returns true.
    for (const auto& p : parts_)
        if (p->ExecuteMouseAction(chosen, info)) return true;
    if (chosen.command == mcGutterClick) {
        site_.GutterClicked(*this, info);
        return true;
    }
    // mcNone counts as handled, so an entry can swallow a click; any other command no part took,
    // such as mcContextMenu, returns false.
    return chosen.command == mcNone;
}

} // namespace quillet
