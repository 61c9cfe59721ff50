// UTF-8 decoding and encoding shared by the canvas backends and their doubles, and the state guard.
#include "platform/canvas.h"

namespace quillet {

// Restores a canvas's pen, smoothing and clip rectangle at scope end, and converts between UTF-8
// bytes and code points. The decoder is driven by its return value: a caller adds it to the index
// until it gets 0. The two halves share no state.
TCanvasStateGuard::~TCanvasStateGuard() {
    // Only what changed: a guard around a part that touched nothing costs no calls.
    if (canvas_.Antialiasing() != antialiasing_) canvas_.SetAntialiasing(antialiasing_);
    if (!(canvas_.Pen() == pen_)) canvas_.SetPen(pen_.color, pen_.style, pen_.width);
    if (!(canvas_.ClipRect() == clip_)) canvas_.SetClipRect(clip_);
}

int DecodeUtf8(std::string_view utf8, std::size_t index, char32_t& codePoint) {
    if (index >= utf8.size()) return 0;
    const auto lead = static_cast<unsigned char>(utf8[index]);
    // Set before the checks, so each early return of 1 below already yields U+FFFD; at the end of
    // the text codePoint is left untouched.
    codePoint = 0xFFFD;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // C0 and C1 pass this mask too; the minimum rejects them later, as C0 80 gives value 0, below
    // 0x80.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 1;
    }
    if (index + std::size_t(length) > utf8.size()) return 1;
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(utf8[index + std::size_t(i)]);
        if ((next & 0xC0) != 0x80) return 1;
        // For E2 82 AC, value goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past the last plane are not characters.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 1;
    codePoint = value;
    return length;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    // Replaced before the length is chosen, so a surrogate such as 0xD800 is written as EF BF BD.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = 0xFFFD;
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | (codePoint >> 6));
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += char(0xE0 | (codePoint >> 12));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | (codePoint >> 18));
        out += char(0x80 | ((codePoint >> 12) & 0x3F));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

} // namespace quillet
