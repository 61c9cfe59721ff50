// The floor highlighter benchmarks are measured against: one 256-entry table look-up per byte,
// the least any table-driven scanner does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet::bench {

inline std::uint64_t ClassifyBytes(const std::vector<std::string>& lines) {
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[std::size_t(c)] = std::uint8_t((c * 7 + 3) % 11);
        return t;
    }();
    std::uint64_t sum = 0;
    for (const std::string& line : lines)
        for (unsigned char c : line)
            sum += table[c];
    return sum;
}

inline std::size_t TotalBytes(const std::vector<std::string>& lines) {
    std::size_t bytes = 0;
    for (const std::string& line : lines)
        bytes += line.size();
    return bytes;
}

} // namespace quillet::bench
