// Writing the tool's JSON lines.
#include "bench/quillet_bench/report.h"

#include <cmath>

namespace quillet::bench {

namespace {

// Bytes from 0x20 up pass through unchanged apart from the quote and the backslash, so UTF-8 text
// survives. The loop reads unsigned chars because signed ones above 0x7f would be negative and be
// escaped as control characters.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

} // namespace

void TJsonLine::Add(const std::string& key, double value) {
    if (!std::isfinite(value)) {
        fields_.emplace_back(key, "null");
        return;
    }
    if (std::fabs(value) < 0.0005) value = 0; // no "-0.000"
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    fields_.emplace_back(key, text);
}

void TJsonLine::Add(const std::string& key, const std::string& value) {
    fields_.emplace_back(key, Quoted(value));
}

void TJsonLine::Write(std::FILE* out) const {
    std::string line = "{";
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (i) line += ", ";
        line += Quoted(fields_[i].first);
        line += ": ";
        line += fields_[i].second;
    }
    line += "}\n";
    std::fputs(line.c_str(), out);
    // Flushed per line, so finished results are already out if a later run fails.
    std::fflush(out);
}

} // namespace quillet::bench
