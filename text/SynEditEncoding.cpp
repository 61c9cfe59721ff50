// Byte order marks, the UTF-8 check, UTF-16 and UTF-32 conversion, iconv for the rest, and the
// detector's proposal.
#include "text/SynEditEncoding.h"

#include "platform/utf8.h"

#include <uchardet.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <emmintrin.h>
#include <iconv.h>
#include <memory>

namespace quillet {

namespace {

bool Starts(std::string_view bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && bytes.compare(0, prefix.size(), prefix) == 0;
}

constexpr std::string_view kBomUtf8 = "\xEF\xBB\xBF";
constexpr std::string_view kBomUtf16Le = "\xFF\xFE";
constexpr std::string_view kBomUtf16Be = "\xFE\xFF";
// The explicit length is needed: taken as a plain literal, this mark would end at its first zero
// byte and equal the UTF-16LE one, and the next would be empty and match the start of any input.
constexpr std::string_view kBomUtf32Le{"\xFF\xFE\0\0", 4};
constexpr std::string_view kBomUtf32Be{"\0\0\xFE\xFF", 4};

// The encodings converted by the code here. None stands for the rest: UTF-8, which is only
// checked, and whatever goes to iconv.
enum class TWide { None, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// Matches the exact upper-case name; any other spelling gives None and so takes the iconv route.
TWide WideOf(std::string_view encoding) {
    if (encoding == "UTF-16LE") return TWide::Utf16Le;
    if (encoding == "UTF-16BE") return TWide::Utf16Be;
    if (encoding == "UTF-32LE") return TWide::Utf32Le;
    if (encoding == "UTF-32BE") return TWide::Utf32Be;
    return TWide::None;
}

// Writes one to four bytes and returns the position after them, for example C3 A9 for 0xE9. It
// checks neither the room nor the value; DecodeWideTo has refused surrogates and values above
// 0x10FFFF before it calls.
char* PutUtf8(char* out, std::uint32_t c) {
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

// The most UTF-8 bytes `size` bytes of wide text can give.
std::size_t WideDecodedBound(TWide kind, std::size_t size) {
    // A UTF-16 unit of two bytes gives at most three, and a surrogate pair of four bytes gives
    // only four. Four bytes of UTF-32 give at most four. The extra byte keeps the size above zero
    // for empty input.
    return kind == TWide::Utf16Le || kind == TWide::Utf16Be ? size / 2 * 3 + 1 : size + 1;
}

// Strict: an odd length, a lone surrogate or a value outside Unicode fails, so that every
// accepted input is the only one that gives its output. `out` holds WideDecodedBound bytes.
bool DecodeWideTo(TWide kind, std::string_view bytes, char* out, std::size_t& outSize) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    char* const first = out;
    if (kind == TWide::Utf16Le || kind == TWide::Utf16Be) {
        // The even length is also what lets unit() read two bytes at every i below n.
        if (n % 2) return false;
        const bool le = kind == TWide::Utf16Le;
        auto unit = [&](std::size_t at) {
            return le ? std::uint32_t(p[at] | (p[at + 1] << 8))
                      : std::uint32_t((p[at] << 8) | p[at + 1]);
        };
        // Eight ASCII units at a time: high bytes zero and low bytes below 0x80.
        const __m128i highMask =
            le ? _mm_set1_epi16(std::int16_t(0xFF80)) : _mm_set1_epi16(std::int16_t(0x80FF));
        std::size_t i = 0;
        // Each round first runs the fast loop as far as it goes, then converts one character by
        // hand and tries the fast loop again.
        while (i < n) {
            while (i + 16 <= n) {
                __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                // The mask keeps just the bits that must be zero, allowing for the swapped bytes
                // of big-endian text in the register. All 16 bytes have to compare equal to zero,
                // so a single 0x00E9 ends the fast loop.
                if (_mm_movemask_epi8(
                        _mm_cmpeq_epi8(_mm_and_si128(v, highMask), _mm_setzero_si128())) != 0xFFFF)
                    break;
                // Big-endian units sit in the register with their character in the upper half; the
                // shift turns them into plain values.
                if (!le) v = _mm_srli_epi16(v, 8);
                // Narrows eight units to eight bytes. All are below 0x80, so the saturation of the
                // pack changes nothing.
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
                out += 8;
                i += 16;
            }
            // The fast loop may have used up the input, and unit() would then read past the end.
            if (i >= n) break;
            std::uint32_t c = unit(i);
            i += 2;
            // The first half of a pair must be followed by a second half. D83D DE00 gives 0x10000
            // + (0x3D << 10) + 0x200 = 0x1F600.
            if (c >= 0xD800 && c <= 0xDBFF) {
                if (i + 2 > n) return false;
                const std::uint32_t low = unit(i);
                if (low < 0xDC00 || low > 0xDFFF) return false;
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else if (c >= 0xDC00 && c <= 0xDFFF) {
                // A second half with no first half before it.
                return false;
            }
            out = PutUtf8(out, c);
        }
        outSize = std::size_t(out - first);
        return true;
    }
    if (n % 4) return false;
    const bool le = kind == TWide::Utf32Le;
    for (std::size_t i = 0; i < n; i += 4) {
        const unsigned char* u = p + i;
        // The top byte is widened before its shift, since moving a value of 0x80 or more up 24
        // bits does not fit a signed int.
        const std::uint32_t c =
            le ? std::uint32_t(u[0] | (u[1] << 8) | (u[2] << 16)) | (std::uint32_t(u[3]) << 24)
               : (std::uint32_t(u[0]) << 24) | std::uint32_t((u[1] << 16) | (u[2] << 8) | u[3]);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        out = PutUtf8(out, c);
    }
    outSize = std::size_t(out - first);
    return true;
}

// Decodes into a string of the largest possible size and then cuts it to what was written.
std::optional<std::string> DecodeWide(TWide kind, std::string_view bytes) {
    std::string out(WideDecodedBound(kind, bytes.size()), '\0');
    std::size_t size = 0;
    if (!DecodeWideTo(kind, bytes, out.data(), size)) return std::nullopt;
    out.resize(size);
    return out;
}

// Reads one UTF-8 character at a time and writes it in the wanted width and byte order, without a
// byte order mark. On failure the result has no bytes, and failedAt is the offset of the bad
// character in `text`.
TSynEncoded EncodeWide(TWide kind, std::string_view text) {
    TSynEncoded result;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const bool wide32 = kind == TWide::Utf32Le || kind == TWide::Utf32Be;
    const bool le = kind == TWide::Utf16Le || kind == TWide::Utf32Le;
    std::string& out = result.bytes;
    // Enough for the whole output: no UTF-8 character grows beyond twice its bytes in UTF-16, nor
    // beyond four times in UTF-32.
    out.reserve(n * (wide32 ? 4 : 2));
    auto put16 = [&](std::uint32_t u) {
        if (le) {
            out += char(u & 0xFF);
            out += char(u >> 8);
        } else {
            out += char(u >> 8);
            out += char(u & 0xFF);
        }
    };
    for (std::size_t i = 0; i < n;) {
        // A character cut off by the end fails just like a malformed one, since no more text will
        // follow.
        const int length = Utf8ValidCharLength(p + i, n - i);
        if (length <= 0) {
            result.failedAt = i;
            result.bytes.clear();
            return result;
        }
        // The shift leaves the payload bits of the lead byte. For E4 B8 AD the length is 3, the
        // mask 0x0F and the start 4; the next two bytes bring it to 0x138 and then 0x4E2D.
        std::uint32_t c = length == 1 ? p[i] : p[i] & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k)
            c = (c << 6) | (p[i + std::size_t(k)] & 0x3F);
        i += std::size_t(length);
        if (wide32) {
            // Lowest byte first, which is the little-endian order; big-endian output walks it
            // backwards.
            const char b[4] = {char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF),
                               char(c >> 24)};
            if (le)
                out.append(b, 4);
            else
                for (int k = 3; k >= 0; --k)
                    out += b[k];
        } else if (c >= 0x10000) {
            // The reverse of the pair arithmetic in DecodeWideTo: 0x1F600 leaves 0xF600, which
            // splits into D83D and DE00.
            c -= 0x10000;
            put16(0xD800 + (c >> 10));
            put16(0xDC00 + (c & 0x3FF));
        } else {
            put16(c);
        }
    }
    result.ok = true;
    return result;
}

// Owns one iconv descriptor for one direction and closes it when it goes. It cannot be copied,
// because two owners would close the same descriptor. Opening fails for a pair iconv does not
// know, so Ok() must be asked before Convert.
struct TIconv {
    iconv_t cd;
    TIconv(std::string_view to, std::string_view from)
        : cd(::iconv_open(std::string(to).c_str(), std::string(from).c_str())) {}
    ~TIconv() {
        if (Ok()) ::iconv_close(cd);
    }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;
    [[nodiscard]] bool Ok() const { return cd != iconv_t(-1); }

    // Converts all of `in`; false at the first byte that does not convert (its offset in
    // `failedAt`) or when a character had no exact counterpart.
    bool Convert(std::string_view in, std::string& out, std::size_t& failedAt) {
        out.clear();
        // A first guess that grows on demand. The minimum of 64 also matters for empty input, as
        // doubling a size of zero would never make room.
        out.resize(std::max<std::size_t>(in.size() + in.size() / 2, 64));
        // iconv takes a pointer to non-const char but does not write to the source.
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        // Progress is kept as a count and not as a pointer, because resizing the string can move
        // its storage.
        std::size_t used = 0;
        // Shared by the text itself and the closing reset, since either can run out of room. iconv
        // moves `source` and `left` forward, so a retry after growing goes on where the last call
        // stopped.
        auto step = [&](char** source, std::size_t* left) -> bool {
            for (;;) {
                char* dst = out.data() + used;
                std::size_t dstLeft = out.size() - used;
                const std::size_t got = ::iconv(cd, source, left, &dst, &dstLeft);
                used = std::size_t(dst - out.data());
                if (got != std::size_t(-1)) {
                    if (got > 0) { // a character was replaced by something like it
                        failedAt = in.size() - srcLeft;
                        return false;
                    }
                    return true;
                }
                // Only a full output buffer is worth another try. The other errors mean a
                // malformed or cut-off sequence, or a character the target lacks.
                if (errno != E2BIG) {
                    failedAt = in.size() - srcLeft;
                    return false;
                }
                out.resize(out.size() * 2);
            }
        };
        if (!step(&src, &srcLeft)) return false;
        if (!step(nullptr, nullptr)) return false; // the shift state back to the initial one
        out.resize(used);
        return true;
    }
};

} // namespace

// The order of the checks counts: FF FE 00 00 also begins with the UTF-16LE mark, so UTF-32LE has
// to be asked first. It is accepted only if the size is a multiple of 4; six bytes with that start
// are taken as UTF-16LE text whose first character is zero. Without a mark the result is the
// default one.
TSynBom DetectBom(std::string_view bytes) {
    if (Starts(bytes, kBomUtf8)) return {kUtf8, 3};
    if (Starts(bytes, kBomUtf32Le) && bytes.size() % 4 == 0) return {"UTF-32LE", 4};
    if (Starts(bytes, kBomUtf32Be)) return {"UTF-32BE", 4};
    if (Starts(bytes, kBomUtf16Le)) return {"UTF-16LE", 2};
    if (Starts(bytes, kBomUtf16Be)) return {"UTF-16BE", 2};
    return {};
}

std::string_view BomBytes(std::string_view encoding) {
    if (encoding == kUtf8) return kBomUtf8;
    if (encoding == "UTF-16LE") return kBomUtf16Le;
    if (encoding == "UTF-16BE") return kBomUtf16Be;
    if (encoding == "UTF-32LE") return kBomUtf32Le;
    if (encoding == "UTF-32BE") return kBomUtf32Be;
    return {};
}

// `data` is the whole text so far, not just the new part: the check goes on from checked_, and the
// bytes before it are not read again. After "a" E4 B8 it rests at 1, so once AD has arrived the
// character is checked from its first byte. After an error, further calls do nothing.
void TSynUtf8Check::Continue(const char* data, std::size_t size) {
    if (!valid_) return;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    std::size_t i = checked_;
    const __m128i zero = _mm_setzero_si128();
    while (i < size) {
        // ASCII runs 32 bytes at a time: neither a high bit nor a zero byte.
        while (i + 32 <= size) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16));
            const int high = _mm_movemask_epi8(_mm_or_si128(a, b));
            const int zeros =
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(a, zero), _mm_cmpeq_epi8(b, zero)));
            // A zero byte ends the run although it is valid, because only the loop below records
            // it in nul_.
            if ((high | zeros) != 0) break;
            i += 32;
        }
        // Then byte by byte to the end of the window that stopped the fast loop.
        const std::size_t stop = std::min(size, i + 32);
        // After this window the fast loop gets another chance. A character that begins in the
        // window may reach beyond `stop`, as its length is checked against `size`.
        while (i < stop) {
            if (p[i] < 0x80) {
                nul_ = nul_ || p[i] == 0;
                ++i;
                continue;
            }
            const int length = Utf8ValidCharLength(p + i, size - i);
            // checked_ stays on the first byte of the bad character, and Encode reports it as the
            // place of the failure.
            if (length == 0) {
                valid_ = false;
                checked_ = i;
                return;
            }
            if (length < 0) { // cut by the end: checked again when more has come
                checked_ = i;
                return;
            }
            i += std::size_t(length);
        }
    }
    checked_ = i;
}

bool IsValidUtf8(std::string_view bytes) {
    TSynUtf8Check check;
    check.Continue(bytes.data(), bytes.size());
    return check.Valid(bytes.size());
}

// Accepts bytes only if the text would encode back to exactly the same bytes. UTF-8 is checked and
// copied, and the wide encodings are decoded strictly enough to need no second pass. The others go
// through iconv in both directions. An unknown encoding gives nullopt like a failed conversion.
std::optional<std::string> DecodeExact(std::string_view encoding, std::string_view bytes) {
    if (encoding == kUtf8) {
        if (!IsValidUtf8(bytes)) return std::nullopt;
        return std::string(bytes);
    }
    if (const TWide wide = WideOf(encoding); wide != TWide::None) return DecodeWide(wide, bytes);
    TIconv in(kUtf8, encoding);
    if (!in.Ok()) return std::nullopt;
    std::string text;
    std::size_t failedAt = 0;
    if (!in.Convert(bytes, text, failedAt)) return std::nullopt;
    // A clean decode is not enough: some encodings can write the same text in more than one way,
    // such as ISO-2022-JP with redundant escape sequences, and the original bytes would then be
    // lost.
    TIconv back(encoding, kUtf8);
    std::string again;
    if (!back.Ok() || !back.Convert(text, again, failedAt) || again != bytes) return std::nullopt;
    return text;
}

// The same test as DecodeExact, but the text ends up in a raw buffer. On false `buffer` keeps what
// it had, while `capacity` may already be overwritten, so the outputs count only after true.
bool DecodeExactTo(std::string_view encoding, std::string_view bytes,
                   std::unique_ptr<char[]>& buffer, std::size_t& size, std::size_t& capacity) {
    if (const TWide wide = WideOf(encoding); wide != TWide::None) {
        capacity = WideDecodedBound(wide, bytes.size());
        // Left uninitialized, which saves clearing memory that is about to be written; only the
        // first `size` bytes hold text.
        auto out = std::make_unique_for_overwrite<char[]>(capacity);
        if (!DecodeWideTo(wide, bytes, out.get(), size)) return false;
        buffer = std::move(out);
        return true;
    }
    const std::optional<std::string> text = DecodeExact(encoding, bytes);
    if (!text) return false;
    capacity = text->size() + 1;
    buffer = std::make_unique_for_overwrite<char[]>(capacity);
    if (!text->empty()) std::memcpy(buffer.get(), text->data(), text->size());
    size = text->size();
    return true;
}

// Succeeds only if the encoded bytes stand for the whole text without loss. On failure `ok` is not
// set and no partial output is handed out.
TSynEncoded Encode(std::string_view encoding, std::string_view text) {
    TSynEncoded result;
    if (encoding == kUtf8) {
        TSynUtf8Check check;
        check.Continue(text.data(), text.size());
        if (!check.Valid(text.size())) {
            result.failedAt = check.Checked();
            return result;
        }
        result.ok = true;
        result.bytes = std::string(text);
        return result;
    }
    if (const TWide wide = WideOf(encoding); wide != TWide::None) return EncodeWide(wide, text);
    TIconv out(encoding, kUtf8);
    if (!out.Ok()) return result;
    if (!out.Convert(text, result.bytes, result.failedAt)) {
        // Convert may have written part of the text before it stopped.
        result.bytes.clear();
        return result;
    }
    // What does not read back as the same text was not held exactly.
    TIconv back(kUtf8, encoding);
    std::string again;
    // A separate variable, because the way back counts offsets in the encoded bytes, while the
    // result's offset counts in `text`.
    std::size_t failedAt = 0;
    if (!back.Ok() || !back.Convert(result.bytes, again, failedAt) || again != text) {
        // Finds the first byte where the two texts part. Both ends are passed, so a shorter copy
        // is fine: "abc" against "ab" gives 2.
        const auto diff = std::mismatch(text.begin(), text.end(), again.begin(), again.end());
        result.failedAt = std::size_t(diff.first - text.begin());
        result.bytes.clear();
        return result;
    }
    result.ok = true;
    return result;
}

// Reading and writing need separate converters, so an encoding counts as known only if iconv opens
// both directions.
bool EncodingKnown(std::string_view encoding) {
    if (encoding == kUtf8 || WideOf(encoding) != TWide::None) return true;
    TIconv in(kUtf8, encoding);
    TIconv out(encoding, kUtf8);
    return in.Ok() && out.Ok();
}

std::string_view UnmarkedWideEncoding(std::string_view bytes) {
    // A few bytes with zeros among them are as likely to be bytes as wide text.
    constexpr std::size_t kFewest = 16;
    // Looks at 64 KiB at most and at whole groups of four, so that each of the four positions is
    // counted equally often.
    const std::size_t n = std::min<std::size_t>(bytes.size() & ~std::size_t(3), 1 << 16);
    if (n < kFewest) return {};
    // Zero bytes by position modulo 4: text in the Latin and common ranges has most of its
    // high bytes zero.
    std::size_t zeros[4] = {};
    for (std::size_t i = 0; i < n; ++i)
        zeros[i % 4] += bytes[i] == 0;
    const std::size_t units = n / 4;
    // At least 70% of the groups count as most, and at most 20% as few. With the minimum of 16
    // bytes there are four groups: most then needs three zeros, and few allows none.
    auto most = [&](std::size_t z) { return z * 10 >= units * 7; };
    auto few = [&](std::size_t z) { return z * 10 <= units * 2; };
    // For an A, UTF-32LE has 41 00 00 00 and UTF-16LE has 41 00 41 00. Position 2 tells them
    // apart, as it must be mostly zero for one and rarely for the other. The big-endian pair
    // differs in the same way at position 1.
    if (most(zeros[1]) && most(zeros[2]) && most(zeros[3]) && few(zeros[0])) return "UTF-32LE";
    if (most(zeros[0]) && most(zeros[1]) && most(zeros[2]) && few(zeros[3])) return "UTF-32BE";
    if (most(zeros[1]) && most(zeros[3]) && few(zeros[0]) && few(zeros[2])) return "UTF-16LE";
    if (most(zeros[0]) && most(zeros[2]) && few(zeros[1]) && few(zeros[3])) return "UTF-16BE";
    return {};
}

// Tries the pattern of zero bytes first, then asks uchardet if there are enough bytes above ASCII.
// An empty string means there is nothing to propose.
std::string ProposeEncoding(std::string_view bytes) {
    if (const std::string_view wide = UnmarkedWideEncoding(bytes); !wide.empty())
        return std::string(wide);
    // A guess from a few bytes above ASCII is noise (one such byte gets any of a dozen
    // encodings): those bytes stay as they are.
    constexpr std::size_t kFewestHighBytes = 4;
    std::size_t high = 0;
    // Stops at the fourth high byte, so only text with fewer of them is read to its end.
    for (std::size_t i = 0; i < bytes.size() && high < kFewestHighBytes; ++i)
        high += (static_cast<unsigned char>(bytes[i]) & 0x80) != 0;
    if (high < kFewestHighBytes) return {};
    // The deleter frees the detector on each of the returns below.
    std::unique_ptr<struct uchardet, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                    uchardet_delete);
    if (!detector) return {};
    // The head says enough, and the detector is slow on large inputs.
    constexpr std::size_t kLook = std::size_t(1) << 20;
    if (uchardet_handle_data(detector.get(), bytes.data(), std::min(bytes.size(), kLook)) != 0)
        return {};
    // The detector has to be told that the data is over before it is asked for its answer.
    uchardet_data_end(detector.get());
    const char* name = uchardet_get_charset(detector.get());
    if (!name || !*name) return {};
    // Copied, because the name belongs to the detector and goes away with it.
    std::string proposed(name);
    // Upper case matches the spelling used for names here, which are compared exactly. The
    // parameter is unsigned char because toupper is undefined for negative values.
    std::transform(proposed.begin(), proposed.end(), proposed.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    if (proposed == "ASCII" || proposed == "UTF-8") return {};
    return proposed;
}

// Built on the first call and kept until the program ends, so the reference stays good. The first
// five entries are handled by the code above and the others by iconv; EncodingKnown tells whether
// it supports one of them.
const std::vector<std::string_view>& ChoosableEncodings() {
    static const std::vector<std::string_view> list = {
        "UTF-8",        "UTF-16LE",     "UTF-16BE",     "UTF-32LE",     "UTF-32BE",
        "ISO-8859-1",   "WINDOWS-1252", "ISO-8859-15",  "ISO-8859-2",   "WINDOWS-1250",
        "WINDOWS-1251", "KOI8-R",       "ISO-8859-7",   "WINDOWS-1253", "ISO-8859-9",
        "WINDOWS-1254", "ISO-8859-8",   "WINDOWS-1255", "WINDOWS-1256", "SHIFT_JIS",
        "EUC-JP",       "ISO-2022-JP",  "GB18030",      "BIG5",         "EUC-KR",
        "CP437",        "CP850",        "MACINTOSH",
    };
    return list;
}

} // namespace quillet
