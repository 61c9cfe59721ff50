// Text in fixed character cells: the font cache shared per base font and the drawer that puts runs
// of cells on a canvas.
#pragma once

#include "platform/canvas.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace quillet {

class EheTextDrawerException : public ESynError {
public:
    using ESynError::ESynError;
};

class EheFontStockException : public ESynError {
public:
    using ESynError::ESynError;
};

// Misuse of the drawer or the font cache that no caller can recover from (unbalanced attach,
// bad style index, a record locked while replaced).
class EheTextDrawerAssertion : public ESynError {
public:
    using ESynError::ESynError;
};

// The sides of a token's frame, in the order they are drawn.
enum TSynFrameSide : std::uint8_t { sfdLeft, sfdTop, sfdRight, sfdBottom };
constexpr int kFrameSideCount = 4;

// The 4-bit index of a style set: bit 0 bold, bit 1 italic, bit 2 strike-out, bit 3 underline.
[[nodiscard]] int FontStyleIndex(TFontStyles style);
[[nodiscard]] TFontStyles FontStyleOfIndex(int index);
constexpr int kFontStyleCount = 16;

// One style of a base font, measured on first use.
struct TheFontStyleRecord {
    bool created = false;
    TFontDesc font;  // the base font with this style: what the canvas is given
    int advance = 0; // width of one cell in whole pixels
    int height = 0;
    bool needsAdvances = false; // the font's own advances differ between characters
};

// The sixteen styles of one base font, shared by every drawer that uses an equal base font on
// the same measuring device.
struct TheSharedFontsInfo {
    int refCount = 0;
    int lockCount = 0;
    TFontDesc baseFont;
    const TControlHost* device = nullptr;
    bool isTrueType = true;
    std::array<TheFontStyleRecord, kFontStyleCount> styles;
};

// The process-wide registry of font-info records; records live while some font stock uses them.
class TheFontsInfoManager {
public:
    [[nodiscard]] static TheFontsInfoManager& Instance();

    // Adds a reference; creates the record on the first request.
    [[nodiscard]] TheSharedFontsInfo* GetFontsInfo(const TFontDesc& baseFont,
                                                   const TControlHost& device);
    // Drops a reference; the last one frees the record.
    void ReleaseFontsInfo(TheSharedFontsInfo* info);
    void LockFontsInfo(TheSharedFontsInfo* info);
    void UnLockFontsInfo(TheSharedFontsInfo* info);
    [[nodiscard]] int Count() const { return int(records_.size()); }

private:
    std::vector<std::unique_ptr<TheSharedFontsInfo>> records_;
};

// Selects among the styles of one base font for one drawer, creating and measuring them lazily.
class TheFontStock {
public:
    explicit TheFontStock(const TControlHost& device) : device_(device) {}
    ~TheFontStock();
    TheFontStock(const TheFontStock&) = delete;
    TheFontStock& operator=(const TheFontStock&) = delete;

    // Raises EheFontStockException without a font.
    void SetBaseFont(const TFontDesc* font);
    void SetStyle(TFontStyles style);
    // Null before a base font is set.
    [[nodiscard]] const TFontDesc* FontHandle() const {
        return current_ ? &current_->font : nullptr;
    }
    [[nodiscard]] int CharAdvance() const { return current_ ? current_->advance : 0; }
    [[nodiscard]] int CharHeight() const { return current_ ? current_->height : 0; }
    [[nodiscard]] bool NeedETO() const { return current_ && current_->needsAdvances; }
    [[nodiscard]] TheSharedFontsInfo* FontsInfo() const { return info_; }

    // Measures one style of a font on the device: whole-pixel cell advance and height, and
    // whether the font's characters differ in width. Problems are logged and replaced by fallbacks.
    static void CalcFontAdvance(const TControlHost& device, TheFontStyleRecord& record);

private:
    void ReleaseFontsInfo();

    const TControlHost& device_;
    TheSharedFontsInfo* info_ = nullptr;
    int styleIndex_ = -1;
    TheFontStyleRecord* current_ = nullptr;
};

// Puts text on a canvas in cells of one width, with the current colours, style and frame.
class TheTextDrawer {
public:
    using TFontChangedHandler = std::function<void(TheTextDrawer& sender)>;

    explicit TheTextDrawer(const TControlHost& device);
    ~TheTextDrawer();
    TheTextDrawer(const TheTextDrawer&) = delete;
    TheTextDrawer& operator=(const TheTextDrawer&) = delete;

    // Attaching the attached canvas again only counts; any other canvas needs the drawer to be
    // detached. Raises EheTextDrawerAssertion on misuse.
    void StartDrawing(TCanvas* canvas);
    void FinishDrawing();
    [[nodiscard]] TCanvas* Canvas() const { return canvas_; }

    // Raises EheTextDrawerException without a font. Forgets the measured cell size.
    void SetBaseFont(const TFontDesc* font);
    [[nodiscard]] TFontStyles BaseStyle() const { return baseStyle_; }
    // Widens and heightens the cell to hold this style as well.
    void SetMetricsStyle(TFontStyles style);
    [[nodiscard]] TFontStyles MetricsStyle() const { return metricsStyle_; }
    void SetStyle(TFontStyles style);
    [[nodiscard]] TFontStyles Style() const { return style_; }

    [[nodiscard]] int CharWidth() const { return baseCharWidth_ + charSpacing_; }
    [[nodiscard]] int CharHeight() const { return baseCharHeight_; }
    [[nodiscard]] int CharSpacing() const { return charSpacing_; }
    void SetCharSpacing(int value) { charSpacing_ = value; }

    [[nodiscard]] TColor ForeColor() const { return foreColor_; }
    void SetForeColor(TColor color);
    [[nodiscard]] TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor color);
    [[nodiscard]] TColor FrameColor(TSynFrameSide side) const { return frameColor_[side]; }
    void SetFrameColor(TSynFrameSide side, TColor color) { frameColor_[side] = color; }
    void SetFrameColor(TColor color) { frameColor_.fill(color); }
    [[nodiscard]] TSynLineStyle FrameStyle(TSynFrameSide side) const { return frameStyle_[side]; }
    void SetFrameStyle(TSynFrameSide side, TSynLineStyle style) { frameStyle_[side] = style; }

    // Puts the next DrawCells' characters at exact cell positions; every DrawCells clears it.
    void SetForceCellPositions(bool value) { forceCellPositions_ = value; }
    [[nodiscard]] bool ForceCellPositions() const { return forceCellPositions_; }

    // Draws utf8 from (x, y), clipped to rect (filled first with etoOpaque). charCells gives the
    // cells of each code point (a wide character 2, a combining mark 0); missing entries are 1.
    // frameBottom < 0: the rectangle's bottom. Needs an attached canvas.
    void DrawCells(int x, int y, TTextOutOptions options, const TRect& rect, std::string_view utf8,
                   std::span<const std::uint8_t> charCells = {}, int frameBottom = -1);
    // A one-pixel line; the end point is left out.
    void DrawSolidLine(int x1, int y1, int x2, int y2, TColor color);

    // Called after the base font or the metrics style changed the cell.
    void RegisterOnFontChangeHandler(const void* owner, TFontChangedHandler handler);
    void UnRegisterOnFontChangeHandler(const void* owner);

    // Under the update lock font changes are not announced.
    void BeginUpdate() { ++updateLock_; }
    void EndUpdate() { --updateLock_; }

    [[nodiscard]] const TheFontStock& FontStock() const { return fontStock_; }

private:
    void FontChanged();
    void DrawFrame(const TRect& rect, int frameBottom);

    TheFontStock fontStock_;
    TCanvas* canvas_ = nullptr;
    int attachCount_ = 0;
    TFontStyles baseStyle_ = 0;
    TFontStyles metricsStyle_ = 0;
    TFontStyles style_ = 0;
    int baseCharWidth_ = 0;
    int baseCharHeight_ = 0;
    int charSpacing_ = 0;
    const TFontDesc* currentFont_ = nullptr;
    TColor foreColor_ = clWindowText;
    TColor backColor_ = clWindow;
    std::array<TColor, kFrameSideCount> frameColor_{clNone, clNone, clNone, clNone};
    std::array<TSynLineStyle, kFrameSideCount> frameStyle_{};
    std::vector<int> advances_;
    bool forceCellPositions_ = false;
    struct THandler {
        const void* owner;
        std::shared_ptr<TFontChangedHandler> fn;
    };
    std::vector<THandler> fontChangedHandlers_;
    int updateLock_ = 0;
};

// Holds a drawer's update lock for its lifetime.
class TheTextDrawerUpdateGuard {
public:
    explicit TheTextDrawerUpdateGuard(TheTextDrawer& drawer) : drawer_(drawer) {
        drawer_.BeginUpdate();
    }
    ~TheTextDrawerUpdateGuard() { drawer_.EndUpdate(); }
    TheTextDrawerUpdateGuard(const TheTextDrawerUpdateGuard&) = delete;
    TheTextDrawerUpdateGuard& operator=(const TheTextDrawerUpdateGuard&) = delete;

private:
    TheTextDrawer& drawer_;
};

// Keeps a drawer attached to a canvas for its lifetime.
class TheDrawingGuard {
public:
    TheDrawingGuard(TheTextDrawer& drawer, TCanvas* canvas) : drawer_(drawer) {
        drawer_.StartDrawing(canvas);
    }
    ~TheDrawingGuard() { drawer_.FinishDrawing(); }
    TheDrawingGuard(const TheDrawingGuard&) = delete;
    TheDrawingGuard& operator=(const TheDrawingGuard&) = delete;

private:
    TheTextDrawer& drawer_;
};

} // namespace quillet
