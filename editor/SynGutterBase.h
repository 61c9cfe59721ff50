// The gutter's common state and the base of its parts: layout, auto-size, change and resize
// signals under a lock, painting part by part, and the mouse actions parts answer to.
#pragma once

#include "editor/SynEditMarkup.h"
#include "editor/SynEditMouseCmds.h"
#include "editor/SynGutterSite.h"
#include "platform/canvas.h"
#include "platform/host.h"
#include "platform/types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillet {

class TSynGutterBase;

enum TSynGutterSide : std::uint8_t { gsLeft, gsRight };

// One strip of the gutter. Parts get their bounds from the gutter and paint rows of the screen.
class TSynGutterPartBase {
public:
    explicit TSynGutterPartBase(std::string name);
    virtual ~TSynGutterPartBase();
    TSynGutterPartBase(const TSynGutterPartBase&) = delete;
    TSynGutterPartBase& operator=(const TSynGutterPartBase&) = delete;

    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    [[nodiscard]] int Width() const { return width_; }
    // Ignored while AutoSize is on.
    void SetWidth(int value);
    [[nodiscard]] bool Visible() const { return visible_; }
    void SetVisible(bool value);
    [[nodiscard]] int Left() const { return left_; }
    [[nodiscard]] TSynSelectedColor& MarkupInfo() { return markupInfo_; }
    [[nodiscard]] TSynEditMouseActions& MouseActions() { return mouseActions_; }
    [[nodiscard]] TSynGutterBase* Gutter() const { return gutter_; }
    std::function<void(TSynGutterPartBase&)> OnChange;

    // Called once the part is in a gutter of a control.
    virtual void Attach(TSynGutterBase& gutter);
    [[nodiscard]] virtual int PreferredWidth() const { return 12; }
    void SetBounds(int left, int top, int height);
    // Follows the preferred width when AutoSize is on.
    void DoAutoSize();
    virtual void Paint(TCanvas& canvas, const TRect& rect, int firstRow, int lastRow) = 0;
    // The action of this part's own lists for a click; nullptr when none matches.
    [[nodiscard]] virtual const TSynEditMouseAction*
    FindMouseAction(const TSynEditMouseActionInfo& info);
    // Runs an action; false when the part does not handle its command.
    virtual bool ExecuteMouseAction(const TSynEditMouseAction& action,
                                    const TSynEditMouseActionInfo& info);

protected:
    [[nodiscard]] TSynGutterSite& Site() const;
    void Changed();
    void Resized();
    // The colour of MarkupInfo's background, or the gutter's when that is clNone.
    [[nodiscard]] TColor BackgroundColor() const;

    std::string name_;
    TSynGutterBase* gutter_ = nullptr;
    bool autoSize_ = true;
    int width_ = 10;
    bool visible_ = true;
    int left_ = 0;
    int top_ = 0;
    int height_ = 0;
    TSynSelectedColor markupInfo_;
    TSynEditMouseActions mouseActions_;
};

// Shared gutter state: the parts side by side, colour, offsets, width and the signals.
class TSynGutterBase {
public:
    TSynGutterBase(TSynGutterSite& site, TSynGutterSide side);
    virtual ~TSynGutterBase();
    TSynGutterBase(const TSynGutterBase&) = delete;
    TSynGutterBase& operator=(const TSynGutterBase&) = delete;

    [[nodiscard]] TSynGutterSite& Site() const { return site_; }
    [[nodiscard]] TSynGutterSide Side() const { return side_; }
    [[nodiscard]] int PartCount() const { return int(parts_.size()); }
    [[nodiscard]] TSynGutterPartBase& Part(int index) const { return *parts_[std::size_t(index)]; }
    // The part with this name; nullptr when none.
    [[nodiscard]] TSynGutterPartBase* PartByName(const std::string& name) const;
    template <typename P> [[nodiscard]] P* PartOf() const {
        for (const auto& p : parts_)
            if (auto* found = dynamic_cast<P*>(p.get())) return found;
        return nullptr;
    }
    TSynGutterPartBase& AddPart(std::unique_ptr<TSynGutterPartBase> part);
    void ClearParts();

    [[nodiscard]] TColor Color() const { return color_; }
    void SetColor(TColor value);
    // -1 until first computed.
    [[nodiscard]] int Width() const { return width_ < 0 ? 0 : width_; }
    void SetWidth(int value);
    [[nodiscard]] bool Visible() const { return visible_; }
    void SetVisible(bool value);
    [[nodiscard]] bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    [[nodiscard]] int LeftOffset() const { return leftOffset_; }
    void SetLeftOffset(int value);
    [[nodiscard]] int RightOffset() const { return rightOffset_; }
    void SetRightOffset(int value);
    [[nodiscard]] int Left() const { return left_; }
    [[nodiscard]] TSynEditMouseActions& MouseActions() { return mouseActions_; }
    // Copies parts' visibility and widths, colour, visibility, auto-size, width and offsets.
    void Assign(const TSynGutterBase& source);

    std::function<void(TSynGutterBase&)> OnResize;
    std::function<void(TSynGutterBase&)> OnChange;

    void IncChangeLock() { ++changeLock_; }
    void DecChangeLock();
    // The control's size changed: left x, height, the parts' bounds.
    void RecalcBounds();
    void DoAutoSize();
    void Changed();
    void Resized();
    // Paints the clip for the rows first..last (rows past the text paint as background).
    void Paint(TCanvas& canvas, const TRect& clip, int firstRow, int lastRow);
    // The visible part under client x; the last one answers for anything beyond.
    [[nodiscard]] TSynGutterPartBase* PartAtX(int x) const;
    // A press or release in the gutter: offered to the part under it (its own lists first),
    // then to the gutter's list. True when an action ran.
    // info.newCaretCell.y is the clicked row's line.
    bool MouseEvent(const TSynEditMouseActionInfo& info);

protected:
    void RecalcPartBounds();

    TSynGutterSite& site_;
    TSynGutterSide side_;
    std::vector<std::unique_ptr<TSynGutterPartBase>> parts_;
    TColor color_ = clBtnFace;
    int left_ = 0;
    int width_ = -1;
    int top_ = 0;
    int height_ = 0;
    bool visible_ = true;
    bool autoSize_ = true;
    int leftOffset_ = 0;
    int rightOffset_ = 0;
    bool changing_ = false;
    int changeLock_ = 0;
    bool changePending_ = false;
    bool resizePending_ = false;
    TSynEditMouseActions mouseActions_;
    TSynGutterPartBase* mouseDownPart_ = nullptr;
};

// Holds a gutter's change lock for its lifetime.
class TSynGutterChangeGuard {
public:
    explicit TSynGutterChangeGuard(TSynGutterBase& gutter) : gutter_(gutter) {
        gutter_.IncChangeLock();
    }
    ~TSynGutterChangeGuard() { gutter_.DecChangeLock(); }
    TSynGutterChangeGuard(const TSynGutterChangeGuard&) = delete;
    TSynGutterChangeGuard& operator=(const TSynGutterChangeGuard&) = delete;

private:
    TSynGutterBase& gutter_;
};

} // namespace quillet
