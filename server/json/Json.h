#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

/// A parsed JSON value. Numbers are whole numbers that fit in 64 bits, signed or not (what the API and the
/// worker exchange); an object keeps its members by name, which is safe because the parser refuses duplicate
/// names.
struct JsonValue {
    enum class Type { Null, Bool, Int, String, Array, Object };
    Type type = Type::Null;
    bool boolValue = false;
    int64_t intValue = 0;
    uint64_t uintValue = 0;   ///< the value of a non-negative number, which may exceed int64
    bool aboveInt64 = false;  ///< a number in uint64 only (intValue is then meaningless)
    std::string stringValue;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue, std::less<>> members;

    /// The member `name` of an object, or nullptr when absent (or this is not an object).
    const JsonValue* Find(std::string_view name) const;
};

/// Limits of the strict parser; anything beyond them is refused, never truncated.
struct JsonLimits {
    size_t maxBytes = 16 * 1024;  ///< the whole text
    int maxDepth = 8;             ///< nested arrays and objects
    size_t maxItems = 4096;       ///< array items and object members, all together
};

/// Parses `text` as one JSON value with nothing but white space around it. Strict: duplicate object
/// names, fractions and exponents, numbers outside 64 bits, invalid UTF-8 or escapes, control
/// characters in strings and any nesting deeper than the limits make it fail with a plain reason.
std::optional<JsonValue> ParseJson(std::string_view text, std::string& reason, const JsonLimits& limits = {});

/// One expected member of a request object.
struct JsonField {
    std::string_view name;
    JsonValue::Type type;
    bool required = true;
};

/// Checks that `value` is an object with exactly these members (no unknown names, the right types,
/// every required one present). Fails with a plain reason naming the member.
bool CheckJsonObject(const JsonValue& value, std::initializer_list<JsonField> fields, std::string& reason);

/// Builds compact JSON text. Strings are escaped so that the result can be put into a page as is:
/// besides quotes, backslashes and control characters, '<', '>', '&' and the line separators U+2028
/// and U+2029 are written as \u escapes.
class JsonWriter {
public:
    JsonWriter() = default;
    /// A writer whose text has room for `bytes` before it grows.
    explicit JsonWriter(size_t bytes) { text_.reserve(bytes); }

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    /// The name of the next member of the current object.
    JsonWriter& Key(std::string_view name);
    JsonWriter& String(std::string_view value);
    JsonWriter& Int(int64_t value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    /// Text that is already valid JSON, placed as one value.
    JsonWriter& Raw(std::string_view json);

    const std::string& Text() const { return text_; }
    std::string Take() { return std::move(text_); }

private:
    void BeforeValue();

    std::string text_;
    std::vector<bool> first_;  // per open container: no member written yet
    bool afterKey_ = false;
};

/// `value` as a JSON string literal, with the escaping of JsonWriter.
std::string JsonQuote(std::string_view value);

}  // namespace server
