// One JSON object per line, keys in the order they were added.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace quillet::bench {

class TJsonLine {
public:
    void Add(const std::string& key, std::int64_t value) {
        fields_.emplace_back(key, std::to_string(value));
    }
    void Add(const std::string& key, int value) { Add(key, std::int64_t(value)); }
    // Non-finite values (a ratio to a floor of 0) are written as null.
    void Add(const std::string& key, double value);
    void Add(const std::string& key, const std::string& value);
    void Write(std::FILE* out) const;

private:
    std::vector<std::pair<std::string, std::string>> fields_; // key, value already in JSON form
};

} // namespace quillet::bench
