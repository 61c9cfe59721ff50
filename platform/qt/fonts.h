// Qt fonts for font descriptions, shared process-wide, and the text metrics measured on them.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>

#include <cstdint>
#include <vector>

#include "platform/canvas.h"

namespace quillet {

// Where a character's glyph comes from: slot 0 is the font itself, higher slots the fonts the
// system falls back to; slot -1: no font has it (drawn as shaped text).
struct TQtGlyph {
    int slot = -1;
    std::uint32_t index = 0;
    qreal advance = 0;
};

// One resolved font: the QFont for shaped fallback drawing, the raw font whose glyphs are put
// at cell positions, and whole-pixel measurements.
class TQtFont {
public:
    explicit TQtFont(const TFontDesc& desc);

    [[nodiscard]] const TFontDesc& Desc() const { return desc_; }
    [[nodiscard]] const QFont& Font() const { return font_; }
    [[nodiscard]] const QRawFont& RawFont() const { return rawFont_; }
    [[nodiscard]] const QFontMetricsF& Metrics() const { return metrics_; }
    [[nodiscard]] int CellWidth() const { return cellWidth_; }
    [[nodiscard]] int Ascent() const { return ascent_; }
    [[nodiscard]] int Descent() const { return descent_; }
    [[nodiscard]] bool Antialiased() const { return desc_.quality != fqNonAntialiased; }

    // The raw font's glyph for a code point, 0 when the raw font lacks it (drawn by fallback).
    [[nodiscard]] std::uint32_t GlyphIndex(char32_t codePoint) const;
    // The glyph for a code point from this font or its fallback; looked up once per character.
    [[nodiscard]] TQtGlyph Glyph(char32_t codePoint) const;
    [[nodiscard]] const QRawFont& SlotFont(int slot) const { return slots_[std::size_t(slot)]; }

    // The shared font for a description; lives until the process ends.
    [[nodiscard]] static const TQtFont& Get(const TFontDesc& desc);

private:
    TFontDesc desc_;
    QFont font_;
    QRawFont rawFont_;
    QFontMetricsF metrics_;
    int cellWidth_ = 0;
    int ascent_ = 0;
    int descent_ = 0;
    mutable QHash<char32_t, std::uint32_t> glyphs_;
    mutable QHash<char32_t, TQtGlyph> fallbackGlyphs_;
    mutable std::vector<QRawFont> slots_; // slot 0: rawFont_
};

[[nodiscard]] QFont MakeQFont(const TFontDesc& desc);

class TQtTextMetrics final : public TTextMetrics {
public:
    explicit TQtTextMetrics(const TFontDesc& desc) : font_(TQtFont::Get(desc)) {}

    [[nodiscard]] int CellWidth() const override { return font_.CellWidth(); }
    [[nodiscard]] int Height() const override { return font_.Ascent() + font_.Descent(); }
    [[nodiscard]] int Ascent() const override { return font_.Ascent(); }
    [[nodiscard]] int Descent() const override { return font_.Descent(); }
    [[nodiscard]] int CharWidth(char32_t codePoint) const override;
    [[nodiscard]] int TextWidth(std::string_view utf8) const override;
    [[nodiscard]] bool IsFixedPitch() const override;

private:
    const TQtFont& font_;
};

} // namespace quillet
