// Font resolution and measuring; widths are rounded up so that glyphs never spill into the next
// cell.
#include "platform/qt/fonts.h"

#include <QGlyphRun>
#include <QString>
#include <QTextLayout>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace quillet {
namespace {

// Resolves font descriptions to shared Qt fonts, finds the glyph for each character and measures
// text in whole pixels. TQtFont::Get builds a font once per distinct description, and
// TQtTextMetrics measures on that shared object. Glyph tries the font's own glyphs through
// GlyphIndex first and then asks Qt's text layout for a fallback font. Both lookups fill caches
// inside const methods.
int Ceil(qreal value) {
    // The small subtraction absorbs floating-point noise: 8.0000001 stays 8, while 8.2 becomes 9.
    return int(std::ceil(value - 1e-6));
}

QString FromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString FromCodePoint(char32_t codePoint) {
    const char32_t chars[1] = {codePoint};
    return QString::fromUcs4(chars, 1);
}

// Descriptions equal in all five fields share one font; a difference in any of them gives a
// separate one.
struct TDescLess {
    bool operator()(const TFontDesc& a, const TFontDesc& b) const {
        return std::tie(a.name, a.pixelSize, a.styles, a.pitch, a.quality) <
               std::tie(b.name, b.pixelSize, b.styles, b.pitch, b.quality);
    }
};

} // namespace

QFont MakeQFont(const TFontDesc& desc) {
    QFont font(QString::fromStdString(desc.name));
    // A size of zero or less falls back to 13 pixels.
    font.setPixelSize(desc.pixelSize > 0 ? desc.pixelSize : 13);
    font.setBold((desc.styles & fsBold) != 0);
    font.setItalic((desc.styles & fsItalic) != 0);
    font.setUnderline((desc.styles & fsUnderline) != 0);
    font.setStrikeOut((desc.styles & fsStrikeOut) != 0);
    if (desc.pitch == fpFixed) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
    }
    // Cells are whole pixels: hint glyphs to the pixel grid so that they sit in them cleanly.
    font.setHintingPreference(QFont::PreferFullHinting);
    // Any other quality value leaves Qt's default style strategy in place.
    if (desc.quality == fqNonAntialiased)
        font.setStyleStrategy(QFont::NoAntialias);
    else if (desc.quality == fqAntialiased || desc.quality == fqCleartype ||
             desc.quality == fqCleartypeNatural)
        font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

TQtFont::TQtFont(const TFontDesc& desc)
    : desc_(desc), font_(MakeQFont(desc)), rawFont_(QRawFont::fromFont(font_)), metrics_(font_) {
    // The cell takes the widest of a few broad sample characters, so a proportional font also gets
    // a cell that fits them.
    qreal widest = 0;
    for (QChar c : QStringLiteral("MW@Xm0"))
        widest = std::max(widest, metrics_.horizontalAdvance(c));
    cellWidth_ = std::max(1, Ceil(widest));
    ascent_ = std::max(1, Ceil(metrics_.ascent()));
    descent_ = std::max(0, Ceil(metrics_.descent()));
    // Slot 0 has to be the font itself, since Glyph hands out slot 0 for its own glyphs.
    slots_.push_back(rawFont_);
}

TQtGlyph TQtFont::Glyph(char32_t codePoint) const {
    // Failed lookups are cached as well, with slot -1, so the costly layout below runs at most
    // once per character.
    if (auto it = fallbackGlyphs_.constFind(codePoint); it != fallbackGlyphs_.constEnd())
        return it.value();
    TQtGlyph glyph;
    if (const std::uint32_t index = GlyphIndex(codePoint); index != 0) {
        glyph = {0, index, 0};
        const QList<QPointF> advances = rawFont_.advancesForGlyphIndexes(QList<quint32>{index});
        if (!advances.isEmpty()) glyph.advance = advances.front().x();
    } else {
        // Let the text layout pick the fallback font, as shaped drawing would.
        QTextLayout layout(FromCodePoint(codePoint), font_);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // Only a single real glyph can be placed on its own. Several runs or glyphs, or glyph 0,
        // leave slot -1.
        if (runs.size() == 1 && runs.front().glyphIndexes().size() == 1 &&
            runs.front().glyphIndexes().front() != 0) {
            const QRawFont fallback = runs.front().rawFont();
            int slot = -1;
            // Reuses the slot of a fallback font met before; the first new one gets slot 1.
            for (std::size_t i = 0; i < slots_.size(); ++i)
                if (slots_[i] == fallback) slot = int(i);
            if (slot < 0) {
                // Growing the vector may move its elements, so a reference from SlotFont must not
                // be held across a call that can add a slot.
                slots_.push_back(fallback);
                slot = int(slots_.size()) - 1;
            }
            const quint32 index = runs.front().glyphIndexes().front();
            glyph = {slot, index, 0};
            const QList<QPointF> advances = fallback.advancesForGlyphIndexes(QList<quint32>{index});
            if (!advances.isEmpty()) glyph.advance = advances.front().x();
        }
    }
    fallbackGlyphs_.insert(codePoint, glyph);
    return glyph;
}

std::uint32_t TQtFont::GlyphIndex(char32_t codePoint) const {
    if (auto it = glyphs_.constFind(codePoint); it != glyphs_.constEnd()) return it.value();
    std::uint32_t glyph = 0;
    if (rawFont_.isValid() && rawFont_.supportsCharacter(uint(codePoint))) {
        const QList<quint32> indexes = rawFont_.glyphIndexesForString(FromCodePoint(codePoint));
        if (!indexes.isEmpty()) glyph = indexes.front();
    }
    // A missing glyph is stored as 0, which spares asking the font again.
    glyphs_.insert(codePoint, glyph);
    return glyph;
}

const TQtFont& TQtFont::Get(const TFontDesc& desc) {
    // Never freed: fonts are few, and drawers keep references to them across the whole run.
    static auto* cache = new std::map<TFontDesc, std::unique_ptr<TQtFont>, TDescLess>();
    auto it = cache->find(desc);
    if (it == cache->end()) it = cache->emplace(desc, std::make_unique<TQtFont>(desc)).first;
    return *it->second;
}

int TQtTextMetrics::CharWidth(char32_t codePoint) const {
    return Ceil(font_.Metrics().horizontalAdvance(FromCodePoint(codePoint)));
}

// Rounds once for the whole text, so the result can be less than the sum of CharWidth: three
// characters of 7.2 give 22 here, but 8 each alone.
int TQtTextMetrics::TextWidth(std::string_view utf8) const {
    return Ceil(font_.Metrics().horizontalAdvance(FromUtf8(utf8)));
}

// Compares a narrow and a wide letter; the tolerance allows for fractional rounding in the
// advances.
bool TQtTextMetrics::IsFixedPitch() const {
    const QFontMetricsF& metrics = font_.Metrics();
    return std::abs(metrics.horizontalAdvance(QLatin1Char('i')) -
                    metrics.horizontalAdvance(QLatin1Char('W'))) < 0.01;
}

} // namespace quillet
