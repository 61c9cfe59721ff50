// The JSON value, its recursive-descent parser (depth-bounded) and its writer.
#include "lsp/LspJson.h"

#include "lsp/LspUtf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace quillet::lsp {

namespace {

// Parses JSON text into TJson values, answers typed reads of them and writes them back as compact
// text. ParseJson runs a TParser, whose ParseValue picks a method by the first character and
// recurs through ParseArray and ParseObject; they share one cursor, and a failure travels up as
// false. Readers that return references fall back on the constants here, which outlive the call.
// Arrays and objects sit behind shared pointers, so copying a TJson shares them, and the builders
// clone a container that another value still holds before changing it.
const TJson kNull;
const std::string kEmptyString;
const TJsonArray kEmptyArray;
const TJsonObject kEmptyObject;

// One parser serves one text. A Parse method starts with pos_ on the first character of its
// construct and, on success, leaves it just past the last one; on failure pos_ stays where reading
// stopped, which is the place Where reports.
class TParser {
public:
    explicit TParser(std::string_view text) : text_(text) {}

    // Fills either value or error, never both. Text left after the first value is an error, so "1
    // 2" is refused at 1:3.
    TJsonParseResult Run() {
        TJsonParseResult result;
        SkipBlanks();
        TJson value;
        if (!ParseValue(value, 0)) {
            result.error = Where() + ": " + error_;
            return result;
        }
        SkipBlanks();
        if (pos_ != text_.size()) {
            result.error = Where() + ": unexpected text after the value";
            return result;
        }
        result.value = std::move(value);
        return result;
    }

private:
    // Returns false in every case, so a caller can report and leave in one statement; the first
    // message wins.
    bool Fail(const char* what) {
        if (error_.empty()) error_ = what;
        return false;
    }
    // Recounts from the start of the text, which is affordable because Run calls it once at most,
    // on failure. Columns count bytes from 1, so a two-byte character moves the column by two.
    std::string Where() const {
        int line = 1, column = 1;
        for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return std::to_string(line) + ":" + std::to_string(column);
    }
    void SkipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    // substr stops at the end of the text, so a cut-off "tru" just compares unequal. On a mismatch
    // pos_ stays at the start of the word. What follows the word is left to the caller: "nullx"
    // passes here and is refused at the x.
    bool Literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return Fail("unknown literal");
        pos_ += word.size();
        return true;
    }

    // The outermost value has depth 0 and each container adds one, so a number inside 200 arrays
    // is still read and one inside 201 is refused. out may already be set when this returns false,
    // so use it only on success.
    bool ParseValue(TJson& out, int depth) {
        if (depth > kJsonMaxDepth) return Fail("nesting too deep");
        if (pos_ >= text_.size()) return Fail("unexpected end of text");
        switch (text_[pos_]) {
        case 'n':
            out = TJson();
            return Literal("null");
        case 't':
            out = TJson(true);
            return Literal("true");
        case 'f':
            out = TJson(false);
            return Literal("false");
        case '"': {
            std::string s;
            if (!ParseString(s)) return false;
            out = TJson(std::move(s));
            return true;
        }
        case '[':
            return ParseArray(out, depth);
        case '{':
            return ParseObject(out, depth);
        default:
            return ParseNumber(out);
        }
    }

    // Starts on the '['. The empty array is settled before the loop because the loop demands a
    // value on each pass; that is also why "[1,]" fails, as ParseValue meets the ']' after the
    // comma.
    bool ParseArray(TJson& out, int depth) {
        ++pos_;
        TJsonArray items;
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            out = TJson(std::move(items));
            return true;
        }
        for (;;) {
            SkipBlanks();
            TJson item;
            if (!ParseValue(item, depth + 1)) return false;
            items.push_back(std::move(item));
            SkipBlanks();
            if (pos_ >= text_.size()) return Fail("unterminated array");
            if (text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (text_[pos_] == ']') {
                ++pos_;
                out = TJson(std::move(items));
                return true;
            }
            return Fail("expected ',' or ']'");
        }
    }

    // Starts on the '{' and follows the same plan as ParseArray, with a quoted name and ':' before
    // each value. out is assigned only at the closing '}', so a failed object leaves it untouched.
    bool ParseObject(TJson& out, int depth) {
        ++pos_;
        TJsonObject members;
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            out = TJson(std::move(members));
            return true;
        }
        for (;;) {
            SkipBlanks();
            if (pos_ >= text_.size() || text_[pos_] != '"') return Fail("expected a member name");
            std::string key;
            if (!ParseString(key)) return false;
            SkipBlanks();
            if (pos_ >= text_.size() || text_[pos_] != ':') return Fail("expected ':'");
            ++pos_;
            SkipBlanks();
            TJson value;
            if (!ParseValue(value, depth + 1)) return false;
            // A repeated name keeps the last value, as most readers do.
            bool replaced = false;
            // The name keeps its first place in the order: {"a":1,"b":2,"a":3} gives a = 3, then b
            // = 2. The search is linear, so the cost of an object grows with the square of its
            // member count.
            for (auto& [k, v] : members)
                if (k == key) {
                    v = std::move(value);
                    replaced = true;
                    break;
                }
            if (!replaced) members.emplace_back(std::move(key), std::move(value));
            SkipBlanks();
            if (pos_ >= text_.size()) return Fail("unterminated object");
            if (text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (text_[pos_] == '}') {
                ++pos_;
                out = TJson(std::move(members));
                return true;
            }
            return Fail("expected ',' or '}'");
        }
    }

    // Shifts four hex digits into value, four bits each, so "00e9" gives 0xE9. The length check up
    // front lets the loop read without testing for the end.
    bool Hex4(unsigned& value) {
        if (pos_ + 4 > text_.size()) return Fail("short \\u escape");
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= unsigned(c - 'A' + 10);
            else
                return Fail("bad \\u escape");
        }
        return true;
    }

    bool ParseString(std::string& out) {
        ++pos_; // the opening quote
        for (;;) {
            if (pos_ >= text_.size()) return Fail("unterminated string");
            // Unsigned, because a plain char may be negative, and then every byte of a multi-byte
            // character would count as a control character in the test against 0x20.
            const unsigned char c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c < 0x20) return Fail("control character in a string");
            if (c == '\\') {
                ++pos_;
                if (pos_ >= text_.size()) return Fail("unterminated string");
                const char e = text_[pos_++];
                switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned unit = 0;
                    if (!Hex4(unit)) return false;
                    char32_t code = unit;
                    if (unit >= 0xD800 && unit <= 0xDBFF) {
                        unsigned low = 0;
                        if (text_.substr(pos_, 2) == "\\u") {
                            const std::size_t back = pos_;
                            pos_ += 2;
                            if (!Hex4(low)) return false;
                            if (low >= 0xDC00 && low <= 0xDFFF) {
                                code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                            } else {
                                code = 0xFFFD;
                                pos_ = back; // the next escape stands on its own
                            }
                        } else {
                            code = 0xFFFD;
                        }
                    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                        // A low half that no high half introduced stands for no character.
                        code = 0xFFFD;
                    }
                    AppendUtf8(out, code);
                    break;
                }
                default:
                    return Fail("bad escape");
                }
                continue;
            }
            // Plain bytes: a run up to the next quote, backslash or control byte; invalid UTF-8
            // from the server is replaced, so every string we hold is valid.
            const TUtf8Char ch = DecodeUtf8(text_, pos_);
            if (ch.valid)
                out.append(text_.substr(pos_, std::size_t(ch.length)));
            else
                AppendUtf8(out, 0xFFFD);
            pos_ += std::size_t(ch.length);
        }
    }

    // Walks the JSON grammar by hand before converting, because from_chars is laxer and would take
    // "1." or "inf". A leading 0 ends the integer part, so for "01" the number is 0 and the caller
    // refuses the 1.
    bool ParseNumber(TJson& out) {
        const std::size_t start = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        // Steps over a run of digits and returns how many there were; 0 means a required digit is
        // missing.
        const auto digits = [&] {
            const std::size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
                ++pos_;
            return pos_ - from;
        };
        if (pos_ >= text_.size()) return Fail("unexpected end of text");
        if (text_[pos_] == '0') {
            ++pos_;
        } else if (digits() == 0) {
            return Fail("unexpected character");
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (digits() == 0) return Fail("bad number");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (digits() == 0) return Fail("bad number");
        }
        double value = 0;
        const auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + pos_, value);
        (void)end;
        if (ec == std::errc::result_out_of_range) {
            // Too large for a double (a tiny one reads as 0 on some libraries, as an error on
            // others): no message needs either, so both are refused alike.
            return Fail("number out of range");
        } else if (ec != std::errc()) {
            return Fail("bad number");
        }
        out = TJson(value);
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
};

void WriteNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null"; // JSON has no infinities
        return;
    }
    // Whole numbers in this range are exact in a double and fit an int64, so 3.0 is written as 3,
    // without fraction or exponent. The size test also keeps the cast within the integer's range.
    if (value == std::floor(value) && std::fabs(value) < 9.0e15) {
        out += std::to_string(std::int64_t(value));
        return;
    }
    char buffer[32];
    // With no format given, to_chars writes the shortest text that reads back as the same double,
    // so 0.1 stays 0.1. That takes 24 characters at most, which fits the buffer.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ec == std::errc() ? std::size_t(end - buffer) : 0);
}

} // namespace

bool TJson::AsBool(bool fallback) const {
    return IsBool() ? std::get<bool>(value_) : fallback;
}
double TJson::AsDouble(double fallback) const {
    return IsNumber() ? std::get<double>(value_) : fallback;
}
std::int64_t TJson::AsInt(std::int64_t fallback) const {
    if (!IsNumber()) return fallback;
    const double d = std::get<double>(value_);
    // Both tests must precede the cast, which is undefined for a double outside the integer's
    // range. 1.5 fails the first test; 1e300 is whole and fails the second, as does infinity. NaN
    // differs from itself and so fails the first.
    if (d != std::floor(d) || std::fabs(d) > 9007199254740992.0) return fallback;
    return std::int64_t(d);
}
// For a string the reference points into this value, so it lasts only until the value is changed
// or destroyed; do not keep one taken from a temporary.
const std::string& TJson::AsString() const {
    return IsString() ? std::get<std::string>(value_) : kEmptyString;
}
const TJsonArray& TJson::Items() const {
    return IsArray() ? *std::get<std::shared_ptr<TJsonArray>>(value_) : kEmptyArray;
}
const TJsonObject& TJson::Members() const {
    return IsObject() ? *std::get<std::shared_ptr<TJsonObject>>(value_) : kEmptyObject;
}
// Counts elements or members. Any other kind gives 0, a string included, because Members is empty
// for it.
std::size_t TJson::Size() const {
    return IsArray() ? Items().size() : Members().size();
}
// Chained lookups such as v["a"]["b"] need no checks between them: a missing step gives kNull, and
// looking into that gives kNull again. A missing member and one that holds null look alike here;
// Has tells them apart.
const TJson& TJson::operator[](std::string_view key) const {
    for (const auto& [k, v] : Members())
        if (k == key) return v;
    return kNull;
}
// An index past the end, or a value that is not an array, gives null too.
const TJson& TJson::operator[](std::size_t index) const {
    const TJsonArray& items = Items();
    return index < items.size() ? items[index] : kNull;
}
bool TJson::Has(std::string_view key) const {
    for (const auto& member : Members())
        if (member.first == key) return true;
    return false;
}

// Copies of a TJson share one container, so it is cloned here while another holder exists; a write
// that went round this would show up in those copies. The clone is shallow: nested containers stay
// shared until they are changed in turn.
TJsonObject& TJson::MutableObject() {
    if (!IsObject()) value_ = std::make_shared<TJsonObject>();
    auto& held = std::get<std::shared_ptr<TJsonObject>>(value_);
    if (held.use_count() > 1) held = std::make_shared<TJsonObject>(*held);
    return *held;
}
TJsonArray& TJson::MutableArray() {
    if (!IsArray()) value_ = std::make_shared<TJsonArray>();
    auto& held = std::get<std::shared_ptr<TJsonArray>>(value_);
    if (held.use_count() > 1) held = std::make_shared<TJsonArray>(*held);
    return *held;
}
// value arrives as its own TJson, so even v.Set("x", v) makes no cycle: the copy raises the use
// count, MutableObject clones, and the new member keeps the old container.
TJson& TJson::Set(std::string_view key, TJson value) {
    TJsonObject& members = MutableObject();
    for (auto& [k, v] : members)
        if (k == key) {
            v = std::move(value);
            return *this;
        }
    members.emplace_back(std::string(key), std::move(value));
    return *this;
}
TJson& TJson::Push(TJson value) {
    MutableArray().push_back(std::move(value));
    return *this;
}

// Kinds are compared first, so 0 and false differ. Objects compare as ordered lists, so the same
// members in another order are unequal. Comparing the vectors comes back here for each nested
// value.
bool operator==(const TJson& a, const TJson& b) {
    if (a.GetKind() != b.GetKind()) return false;
    switch (a.GetKind()) {
    case TJson::Kind::Null:
        return true;
    case TJson::Kind::Bool:
        return a.AsBool() == b.AsBool();
    case TJson::Kind::Number:
        return a.AsDouble() == b.AsDouble();
    case TJson::Kind::String:
        return a.AsString() == b.AsString();
    case TJson::Kind::Array:
        return a.Items() == b.Items();
    case TJson::Kind::Object:
        return a.Members() == b.Members();
    }
    return false;
}

void WriteJsonString(std::string& out, std::string_view bytes) {
    out += '"';
    // Only a large text is worth it: an exact reserve per small string would defeat the growth.
    if (bytes.size() > 65536) out.reserve(out.size() + bytes.size() + 2);
    // Quote, backslash, control bytes and 0x7F are excluded because they are escaped below; bytes
    // from 0x80 up are excluded so that DecodeUtf8 can check them.
    const auto plain = [](unsigned char c) {
        return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
    };
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // A run of characters that stand for themselves goes in one piece (a whole text sent
        // at an opening is mostly that).
        std::size_t run = pos;
        while (run < bytes.size() && plain(static_cast<unsigned char>(bytes[run])))
            ++run;
        if (run > pos) {
            out.append(bytes.substr(pos, run - pos));
            pos = run;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(bytes[pos]);
        if (c < 0x80) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", unsigned(c));
                    out += buffer;
                } else {
                    out += char(c);
                }
            }
            ++pos;
            continue;
        }
        const TUtf8Char ch = DecodeUtf8(bytes, pos);
        // A valid character is copied as it is rather than escaped. The bytes in the other branch
        // are U+FFFD in UTF-8.
        if (ch.valid)
            out.append(bytes.substr(pos, std::size_t(ch.length)));
        else
            out += "\xEF\xBF\xBD";
        pos += std::size_t(ch.length);
    }
    out += '"';
}

// Nested values append to the same string, so no temporary text is built per level. The recursion
// goes as deep as the value is nested.
void TJson::WriteTo(std::string& out) const {
    switch (GetKind()) {
    case Kind::Null:
        out += "null";
        break;
    case Kind::Bool:
        out += AsBool() ? "true" : "false";
        break;
    case Kind::Number:
        WriteNumber(out, AsDouble());
        break;
    case Kind::String:
        WriteJsonString(out, AsString());
        break;
    case Kind::Array: {
        out += '[';
        bool first = true;
        for (const TJson& item : Items()) {
            if (!first) out += ',';
            first = false;
            item.WriteTo(out);
        }
        out += ']';
        break;
    }
    case Kind::Object: {
        out += '{';
        bool first = true;
        for (const auto& [k, v] : Members()) {
            if (!first) out += ',';
            first = false;
            // Names need the same escaping as string values, since they may hold quotes or line
            // breaks.
            WriteJsonString(out, k);
            out += ':';
            v.WriteTo(out);
        }
        out += '}';
        break;
    }
    }
}

std::string TJson::Write() const {
    std::string out;
    WriteTo(out);
    return out;
}

// text must stay alive only during this call: the parser reads it through a view, but the result
// owns its strings.
TJsonParseResult ParseJson(std::string_view text) {
    return TParser(text).Run();
}

} // namespace quillet::lsp
