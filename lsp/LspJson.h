// A small JSON value with a parser and writer for language-server messages: bounded depth,
// exact UTF-8 handling, and a clear error for bad input instead of a crash.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quillet::lsp {

class TJson;
using TJsonArray = std::vector<TJson>;
using TJsonObject = std::vector<std::pair<std::string, TJson>>; // members in their order

class TJson {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    TJson() = default;
    TJson(std::nullptr_t) {}
    TJson(bool value) : value_(value) {}
    TJson(int value) : value_(double(value)) {}
    TJson(std::int64_t value) : value_(double(value)) {}
    TJson(double value) : value_(value) {}
    TJson(const char* value) : value_(std::string(value)) {}
    TJson(std::string value) : value_(std::move(value)) {}
    TJson(std::string_view value) : value_(std::string(value)) {}
    TJson(TJsonArray value) : value_(std::make_shared<TJsonArray>(std::move(value))) {}
    TJson(TJsonObject value) : value_(std::make_shared<TJsonObject>(std::move(value))) {}

    [[nodiscard]] static TJson Object() { return TJson(TJsonObject{}); }
    [[nodiscard]] static TJson Array() { return TJson(TJsonArray{}); }

    [[nodiscard]] Kind GetKind() const { return Kind(value_.index()); }
    [[nodiscard]] bool IsNull() const { return GetKind() == Kind::Null; }
    [[nodiscard]] bool IsBool() const { return GetKind() == Kind::Bool; }
    [[nodiscard]] bool IsNumber() const { return GetKind() == Kind::Number; }
    [[nodiscard]] bool IsString() const { return GetKind() == Kind::String; }
    [[nodiscard]] bool IsArray() const { return GetKind() == Kind::Array; }
    [[nodiscard]] bool IsObject() const { return GetKind() == Kind::Object; }

    // Readers answer the fallback for a value of another kind, never throw.
    [[nodiscard]] bool AsBool(bool fallback = false) const;
    [[nodiscard]] double AsDouble(double fallback = 0) const;
    // Integral numbers only (within ±2^53); others give the fallback.
    [[nodiscard]] std::int64_t AsInt(std::int64_t fallback = 0) const;
    [[nodiscard]] const std::string& AsString() const;
    // Elements of an array; empty for any other kind.
    [[nodiscard]] const TJsonArray& Items() const;
    [[nodiscard]] const TJsonObject& Members() const;
    [[nodiscard]] std::size_t Size() const;
    // A member by name, or a null value.
    [[nodiscard]] const TJson& operator[](std::string_view key) const;
    [[nodiscard]] const TJson& operator[](std::size_t index) const;
    [[nodiscard]] bool Has(std::string_view key) const;

    // Builders: Set replaces a member of that name or appends one; Push appends to an array.
    // Both turn a value of another kind into an empty object or array first.
    TJson& Set(std::string_view key, TJson value);
    TJson& Push(TJson value);

    // Compact text; bytes of strings that are not UTF-8 are written as U+FFFD each.
    [[nodiscard]] std::string Write() const;
    void WriteTo(std::string& out) const;

    friend bool operator==(const TJson& a, const TJson& b);

private:
    TJsonObject& MutableObject();
    TJsonArray& MutableArray();
    std::variant<std::monostate, bool, double, std::string, std::shared_ptr<TJsonArray>,
                 std::shared_ptr<TJsonObject>>
        value_;
};

struct TJsonParseResult {
    std::optional<TJson> value;
    std::string error; // "line:column: what", empty when the value parsed
};

// Nesting deeper than this is refused: a message never needs it, and recursion stays bounded.
constexpr int kJsonMaxDepth = 200;

// Parses one JSON text (surrounding white space allowed). Strings keep their UTF-8; escapes
// are decoded, a lone surrogate becomes U+FFFD.
[[nodiscard]] TJsonParseResult ParseJson(std::string_view text);

// Appends `bytes` as a JSON string literal (with quotes).
void WriteJsonString(std::string& out, std::string_view bytes);

} // namespace quillet::lsp
