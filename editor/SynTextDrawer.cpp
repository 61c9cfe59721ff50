// The font cache (measured once per base font and style) and the cell-exact text drawer.
#include "editor/SynTextDrawer.h"

#include "platform/log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quillet {

namespace {

// Bits of TFontStyles in the order of the 4-bit style index.
constexpr TFontStyle kIndexBits[4] = {fsBold, fsItalic, fsStrikeOut, fsUnderline};

void LogAdvance(const TFontDesc& font, const std::string& message) {
    if (!DebugLogEnabled()) return;
    std::string line = "TheFontStock.CalcFontAdvance: ";
    if (font.pixelSize != 0)
        line += "Font=" + font.name + " Size=" + std::to_string(font.pixelSize) + " ";
    DebugLog(line + message);
}

// Waved lines take the solid pen too, since DrawFrame draws their zigzag as a polyline.
TPenStyle PenStyleOf(TSynLineStyle style) {
    switch (style) {
    case TSynLineStyle::slsDashed:
        return psDash;
    case TSynLineStyle::slsDotted:
        return psDot;
    default:
        return psSolid;
    }
}

// A zigzag along a horizontal or vertical line, three pixels deep on the inner side.
std::vector<TPoint> WavePoints(TPoint from, TPoint to) {
    // The end is exclusive, like the rectangle edges passed in: from x 0 to 6 gives x 0, 2, 4 at
    // offsets 0, 2, 0 and a closing point at x 5 with offset 2. The vertical case does the same
    // with the axes swapped.
    std::vector<TPoint> points;
    constexpr int kAmplitude = 2; // offsets 0..2: three pixel rows
    if (from.y == to.y) {
        const int step = from.x <= to.x ? 2 : -2;
        bool up = false;
        for (int x = from.x; step > 0 ? x < to.x : x > to.x; x += step, up = !up)
            points.push_back({x, from.y + (up ? kAmplitude : 0)});
        points.push_back({to.x - (step > 0 ? 1 : -1), from.y + (up ? kAmplitude : 0)});
    } else {
        const int step = from.y <= to.y ? 2 : -2;
        bool right = false;
        for (int y = from.y; step > 0 ? y < to.y : y > to.y; y += step, right = !right)
            points.push_back({from.x + (right ? kAmplitude : 0), y});
        points.push_back({from.x + (right ? kAmplitude : 0), to.y - (step > 0 ? 1 : -1)});
    }
    return points;
}

} // namespace

// Bold is bit 0 and underline bit 3, so bold with underline gives 1 + 8 = 9. The index picks the
// style record in the shared font info, and FontStyleOfIndex must read the same table to turn it
// back.
int FontStyleIndex(TFontStyles style) {
    int index = 0;
    for (int bit = 0; bit < 4; ++bit)
        if (style & kIndexBits[bit]) index |= 1 << bit;
    return index;
}

TFontStyles FontStyleOfIndex(int index) {
    TFontStyles style = 0;
    for (int bit = 0; bit < 4; ++bit)
        if (index & (1 << bit)) style |= kIndexBits[bit];
    return style;
}

// ---- font-info registry

TheFontsInfoManager& TheFontsInfoManager::Instance() {
    // Leaked on purpose: drawers of static controls may release records during shutdown.
    static auto* manager = new TheFontsInfoManager();
    return *manager;
}

// Records are shared by callers with an equal base font on the same device object, compared by
// address. The manager owns them; each call adds one reference that the caller must give back
// through ReleaseFontsInfo. They are held by unique_ptr, so the pointers handed out stay valid
// when the list grows.
TheSharedFontsInfo* TheFontsInfoManager::GetFontsInfo(const TFontDesc& baseFont,
                                                      const TControlHost& device) {
    for (const auto& record : records_) {
        if (record->device == &device && record->baseFont == baseFont) {
            ++record->refCount;
            return record.get();
        }
    }
    auto record = std::make_unique<TheSharedFontsInfo>();
    record->refCount = 1;
    record->baseFont = baseFont;
    record->device = &device;
    record->isTrueType = true; // the backends only give scalable fonts
    records_.push_back(std::move(record));
    return records_.back().get();
}

// Null is ignored, and a pointer not in the list throws. Dropping the last reference destroys the
// record with its measured styles, so pointers into it must be given up by then.
void TheFontsInfoManager::ReleaseFontsInfo(TheSharedFontsInfo* info) {
    if (!info) return;
    const auto it = std::find_if(records_.begin(), records_.end(),
                                 [info](const auto& record) { return record.get() == info; });
    if (it == records_.end())
        throw EheTextDrawerAssertion("TheFontsInfoManager.ReleaseFontsInfo: unknown record");
    if (--info->refCount <= 0) records_.erase(it);
}

// While the count is above zero, TheFontStock::SetBaseFont refuses to change fonts. Each lock
// needs its own unlock; one unlock too many throws.
void TheFontsInfoManager::LockFontsInfo(TheSharedFontsInfo* info) {
    if (info) ++info->lockCount;
}

void TheFontsInfoManager::UnLockFontsInfo(TheSharedFontsInfo* info) {
    if (!info) return;
    if (info->lockCount < 1)
        throw EheTextDrawerAssertion("TheFontsInfoManager.UnLockFontsInfo: not locked");
    --info->lockCount;
}

// ---- font stock

TheFontStock::~TheFontStock() {
    ReleaseFontsInfo();
}

// current_ points into the record's style array, so it is cleared together with info_, and the
// style index is reset so that the next SetStyle looks the record up again.
void TheFontStock::ReleaseFontsInfo() {
    if (!info_) return;
    TheFontsInfoManager::Instance().ReleaseFontsInfo(info_);
    info_ = nullptr;
    current_ = nullptr;
    styleIndex_ = -1;
}

void TheFontStock::SetBaseFont(const TFontDesc* font) {
    if (!font) throw EheFontStockException("SetBaseFont: 'Value' must be specified.");
    if (info_ && info_->lockCount > 0)
        throw EheFontStockException("Call DeactivateFontsInfo before calling this.");
    // The new record is taken before the old one is released. When both are the same the count
    // goes up and down again, say 1 to 2 to 1, and the measured styles survive.
    TheSharedFontsInfo* info = TheFontsInfoManager::Instance().GetFontsInfo(*font, device_);
    if (info == info_) {
        // Already ours: give back the reference just taken.
        TheFontsInfoManager::Instance().ReleaseFontsInfo(info);
        return;
    }
    ReleaseFontsInfo();
    info_ = info;
    SetStyle(font->styles);
}

void TheFontStock::SetStyle(TFontStyles style) {
    const int index = FontStyleIndex(style);
    if (index < 0 || index >= kFontStyleCount)
        throw EheTextDrawerAssertion("TheFontStock.SetStyle: bad style index");
    if (!info_) return;
    if (index == styleIndex_ && current_) return;
    TheFontStyleRecord& record = info_->styles[std::size_t(index)];
    // Styles are measured on first use and the result is shared by the users of the record.
    // created is set after CalcFontAdvance, so a throw there leaves the style to be measured
    // again.
    if (!record.created) {
        record.font = info_->baseFont;
        record.font.styles = FontStyleOfIndex(index);
        CalcFontAdvance(device_, record);
        record.created = true;
    }
    styleIndex_ = index;
    current_ = &record;
}

// Finds a cell width that holds the probe characters. Each is measured one, two and three times in
// a row, the differences give its advance, and the widest wins; needsAdvances is set when text
// drawn at its natural widths would not keep to such cells. Missing or zero metrics end in the
// fallbacks at the bottom, so advance and height come out at least 1.
void TheFontStock::CalcFontAdvance(const TControlHost& device, TheFontStyleRecord& record) {
    const TFontDesc& font = record.font;
    const std::unique_ptr<TTextMetrics> metrics = device.CreateTextMetrics(font);
    int advance = 0;
    int height = 0;
    bool needsAdvances = false;
    if (!metrics) {
        LogAdvance(font, "Failed to get GetTextExtentPoint for " + font.name);
    } else {
        int firstAdvance = -1;
        for (const char c : std::string_view("MW@Xmi:'")) {
            const int w1 = metrics->TextWidth(std::string(1, c));
            const int w2 = metrics->TextWidth(std::string(2, c));
            const int w3 = metrics->TextWidth(std::string(3, c));
            if (w1 <= 0 || w2 <= 0 || w3 <= 0) {
                LogAdvance(font, std::string("Failed to get GetTextExtentPoint for ") + c);
                continue;
            }
            const int diff1 = w2 - w1;
            const int diff2 = w3 - w2;
            // An advance of 7.2 pixels gives widths 8, 15 and 22, so both differences are 7 and
            // the single width raises the result to 8.
            int charAdvance = std::max(diff1, diff2);
            if (std::abs(diff1 - diff2) > 1)
                LogAdvance(font, Format("Variable Overhang w=%d w2=%d w3=%d", w1, w2, w3));
            // Widths here are advances rounded up to whole pixels, so a single width above the
            // differences is rounding, not overhang: the cell must hold the rounded width.
            if (w1 > charAdvance) {
                if (w1 - charAdvance > 1)
                    LogAdvance(font,
                               Format("Size diff to bi for fractioanl (greater 1) w=%d w2=%d w3=%d",
                                      w1, w2, w3));
                charAdvance = w1;
            }
            if (firstAdvance >= 0 && charAdvance != firstAdvance) needsAdvances = true;
            if (firstAdvance < 0) firstAdvance = charAdvance;
            advance = std::max(advance, charAdvance);
        }
        height = metrics->Height();
        // Catches pairs set closer than two cells: at 7.2 pixels a character, Ta measures 15, less
        // than 2 * 8 = 16.
        if (!needsAdvances && advance > 0 && metrics->TextWidth("Ta") < 2 * advance)
            needsAdvances = true;

        const int metricWidth = metrics->CellWidth();
        if (advance == 0) {
            LogAdvance(font, "No Width from GetTextExtentPoint");
            advance = metricWidth;
        } else if (metricWidth >= 1 && advance > metricWidth) {
            LogAdvance(font, Format("Width(%d) > tmMaxWidth+Over(%d)", advance, metricWidth));
            // An advance up to a fifth above the font's cell width is kept and a larger one is
            // cut: for a cell of 10, 11 stays 11 and 14 becomes 12.
            advance = std::min(advance, int(std::lround(metricWidth * 1.2)));
            needsAdvances = true;
        }
        const int metricHeight = metrics->Ascent() + metrics->Descent();
        if (height == 0) {
            LogAdvance(font,
                       Format("No Height from GetTextExtentPoint, tmHeight=%d", metricHeight));
            height = metricHeight;
        } else if (height < metricHeight) {
            LogAdvance(font, Format("Height from GetTextExtentPoint to low Height=%d, tmHeight=%d",
                                    height, metricHeight));
            height = metricHeight;
        }
    }
    if (height <= 0) {
        LogAdvance(font, "SynTextDrawer: Fallback on FontHeight");
        height = std::max(font.pixelSize, 1);
    }
    if (advance < 1) {
        LogAdvance(font, "SynTextDrawer: Fallback on Width");
        // A height of 16 gives 128 / 10 + 1 = 13; the added 1 keeps the width positive for a
        // height of 1.
        advance = height * 8 / 10 + 1;
    }
    record.advance = advance;
    record.height = height;
    record.needsAdvances = needsAdvances;
}

// ---- text drawer

TheTextDrawer::TheTextDrawer(const TControlHost& device) : fontStock_(device) {
    frameStyle_.fill(TSynLineStyle::slsSolid);
}

TheTextDrawer::~TheTextDrawer() = default;

// Calls nest for the same canvas and need one FinishDrawing each; a second canvas throws until the
// first is let go. The first call hands the canvas the font and colours set while none was
// attached.
void TheTextDrawer::StartDrawing(TCanvas* canvas) {
    if (canvas_ && canvas_ == canvas) {
        ++attachCount_;
        return;
    }
    if (canvas_ || !canvas || attachCount_ != 0)
        throw EheTextDrawerAssertion(
            "TheTextDrawer.StartDrawing: a canvas is attached already or none was given");
    canvas_ = canvas;
    if (currentFont_) canvas_->SetFont(*currentFont_);
    canvas_->SetTextColor(foreColor_);
    canvas_->SetTextBackColor(backColor_);
    ++attachCount_;
}

void TheTextDrawer::FinishDrawing() {
    if (attachCount_ < 1) throw EheTextDrawerAssertion("TheTextDrawer.FinishDrawing: not drawing");
    if (--attachCount_ == 0) canvas_ = nullptr;
}

void TheTextDrawer::SetBaseFont(const TFontDesc* font) {
    if (!font) throw EheTextDrawerException("SetBaseFont: 'Value' must be specified.");
    {
        // The guard holds back the notice in SetMetricsStyle; FontChanged runs after it, when
        // metrics and drawing style both belong to the new font.
        TheTextDrawerUpdateGuard lock(*this);
        advances_.clear();
        advances_.shrink_to_fit();
        fontStock_.SetBaseFont(font);
        // Zeroed because SetMetricsStyle takes the maximum with the old cell size and skips an
        // unchanged style while the width is not 0.
        baseCharWidth_ = 0;
        baseCharHeight_ = 0;
        SetMetricsStyle(font->styles);
        baseStyle_ = font->styles;
        SetStyle(font->styles);
    }
    FontChanged();
}

// Grows the cell to hold the given style as well; it does not shrink until SetBaseFont resets it.
// With regular at 8 pixels and bold at 9, asking for both leaves 9.
void TheTextDrawer::SetMetricsStyle(TFontStyles style) {
    if (style == metricsStyle_ && baseCharWidth_ != 0) return;
    metricsStyle_ = style;
    advances_.clear();
    fontStock_.SetStyle(style);
    baseCharWidth_ = std::max(baseCharWidth_, fontStock_.CharAdvance());
    baseCharHeight_ = std::max(baseCharHeight_, fontStock_.CharHeight());
    // The stock now holds the metrics style; drawing goes on in the current one.
    fontStock_.SetStyle(style_);
    currentFont_ = fontStock_.FontHandle();
    if (updateLock_ == 0) FontChanged();
}

void TheTextDrawer::SetStyle(TFontStyles style) {
    style_ = style;
    fontStock_.SetStyle(style);
    currentFont_ = fontStock_.FontHandle();
    if (canvas_ && currentFont_) canvas_->SetFont(*currentFont_);
}

void TheTextDrawer::SetForeColor(TColor color) {
    foreColor_ = color;
    if (canvas_) canvas_->SetTextColor(color);
}

void TheTextDrawer::SetBackColor(TColor color) {
    backColor_ = color;
    if (canvas_) canvas_->SetTextBackColor(color);
}

void TheTextDrawer::DrawFrame(const TRect& rect, int frameBottom) {
    if (frameBottom < 0) frameBottom = rect.bottom;
    bool havePen = false;
    TColor penColor = clNone;
    TSynLineStyle penStyle = TSynLineStyle::slsSolid;
    // Sides with colour clNone are skipped, and the pen is set again only when colour or style
    // differs from the side drawn before, so a uniform frame sets it once.
    for (int s = sfdLeft; s <= sfdBottom; ++s) {
        const auto side = TSynFrameSide(s);
        const TColor color = frameColor_[side];
        if (color == clNone) continue;
        const TSynLineStyle style = frameStyle_[side];
        if (!havePen || color != penColor || style != penStyle) {
            canvas_->SetPen(color, PenStyleOf(style), 1);
            havePen = true;
            penColor = color;
            penStyle = style;
        }
        TPoint from, to;
        switch (side) {
        case sfdLeft:
            from = {rect.left, rect.top};
            to = {rect.left, frameBottom};
            break;
        case sfdTop:
            from = {rect.left, rect.top};
            to = {rect.right, rect.top};
            break;
        case sfdRight: {
            // The zigzag reaches 2 pixels to the right of its line, so starting at right - 3 ends
            // it on right - 1, the last column inside.
            const int x = style == TSynLineStyle::slsWaved ? rect.right - 3 : rect.right - 1;
            from = {x, rect.top};
            to = {x, frameBottom};
            break;
        }
        case sfdBottom: {
            const int y = style == TSynLineStyle::slsWaved ? frameBottom - 3 : frameBottom - 1;
            from = {rect.left, y};
            to = {rect.right, y};
            break;
        }
        }
        if (style == TSynLineStyle::slsWaved) {
            const std::vector<TPoint> wave = WavePoints(from, to);
            canvas_->Polyline(wave);
        } else {
            canvas_->Line(from, to);
        }
    }
}

void TheTextDrawer::DrawCells(int x, int y, TTextOutOptions options, const TRect& rect,
                              std::string_view utf8, std::span<const std::uint8_t> charCells,
                              int frameBottom) {
    if (!canvas_) throw EheTextDrawerAssertion("TheTextDrawer.DrawCells: no canvas attached");
    const bool framed =
        std::any_of(frameColor_.begin(), frameColor_.end(), [](TColor c) { return c != clNone; });
    if (framed) {
        if (options & etoOpaque) canvas_->FillRect(rect, backColor_);
        // The background is filled before the frame, so the text call must not fill again or it
        // would wipe the frame out.
        options &= ~TTextOutOptions(etoOpaque);
        DrawFrame(rect, frameBottom);
    }

    const bool explicitAdvances =
        forceCellPositions_ || charSpacing_ > 0 || fontStock_.CharAdvance() != baseCharWidth_ ||
        fontStock_.NeedETO() ||
        std::any_of(charCells.begin(), charCells.end(), [](std::uint8_t c) { return c != 1; });
    // The request holds for one call; the next one decides afresh.
    forceCellPositions_ = false;
    if (!explicitAdvances) {
        canvas_->TextOutCells(x, y, options, rect, utf8, {});
        return;
    }
    const int charWidth = CharWidth();
    std::size_t count = 0;
    std::size_t index = 0;
    char32_t codePoint = 0;
    while (const int length = DecodeUtf8(utf8, index, codePoint)) {
        index += std::size_t(length);
        ++count;
    }
    // The buffer grows and is reused, so the span below passes count entries rather than its full
    // size. With 8 pixel cells and charCells 1 and 2, three code points get 8, 16 and 8.
    if (advances_.size() < count) advances_.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        advances_[i] = (i < charCells.size() ? int(charCells[i]) : 1) * charWidth;
    canvas_->TextOutCells(x, y, options, rect, utf8, std::span<const int>(advances_.data(), count));
}

void TheTextDrawer::DrawSolidLine(int x1, int y1, int x2, int y2, TColor color) {
    if (!canvas_) throw EheTextDrawerAssertion("TheTextDrawer.DrawSolidLine: no canvas attached");
    canvas_->SetPen(color, psSolid, 1);
    canvas_->Line({x1, y1}, {x2, y2});
}

void TheTextDrawer::RegisterOnFontChangeHandler(const void* owner, TFontChangedHandler handler) {
    fontChangedHandlers_.push_back(
        {owner, std::make_shared<TFontChangedHandler>(std::move(handler))});
}

// Removes every handler of the owner, since the list accepts several under one owner.
void TheTextDrawer::UnRegisterOnFontChangeHandler(const void* owner) {
    std::erase_if(fontChangedHandlers_, [owner](const THandler& h) { return h.owner == owner; });
}

void TheTextDrawer::FontChanged() {
    // Newest first; a handler may unregister itself or others while called.
    for (int i = int(fontChangedHandlers_.size()) - 1; i >= 0; --i) {
        if (i >= int(fontChangedHandlers_.size())) continue;
        // The copied pointer keeps the function alive while it runs, even when it takes itself off
        // the list.
        const std::shared_ptr<TFontChangedHandler> fn = fontChangedHandlers_[std::size_t(i)].fn;
        (*fn)(*this);
    }
}

} // namespace quillet
