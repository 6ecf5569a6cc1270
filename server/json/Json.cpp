/*
 * Reads JSON text into a tree of values, checks such a tree against a list of expected members,
 * and writes compact JSON text. Reading goes through a recursive-descent parser that keeps one
 * position in the text: a parse step starts there, moves past what it accepted, and returns false
 * on failure, which its caller passes straight up. Checking works on the finished tree and does
 * not look inside nested values. Writing appends to a single string and keeps a stack with one
 * flag per open container to place the commas, so begin and end calls must pair up and a key must
 * be followed by its value.
 */
#include "server/json/Json.h"

#include <array>
#include <charconv>

namespace server {

// The map's transparent comparison lets the lookup run on the view without building a string. The
// pointer leads into this value's own map, so it must not be used after the value is gone.
const JsonValue* JsonValue::Find(std::string_view name) const {
    if (type != Type::Object) {
        return nullptr;
    }
    auto it = members.find(name);
    return it == members.end() ? nullptr : &it->second;
}

namespace {

// One parse of one text. Position, item count and first error carry over between steps and are not
// reset, so a Parser is run once. It holds a view and a reference, so the text and the limits must
// outlive it.
class Parser {
public:
    Parser(std::string_view text, const JsonLimits& limits) : text_(text), limits_(limits) {}

    // White space is skipped on both sides of the value, so whatever is left afterwards is an
    // error: "1 2" parses the 1, stops at the 2 and is refused. The reason is written only on
    // failure.
    std::optional<JsonValue> Run(std::string& reason) {
        JsonValue value;
        SkipSpace();
        if (!ParseValue(value, 0)) {
            reason = error_;
            return std::nullopt;
        }
        SkipSpace();
        if (pos_ != text_.size()) {
            reason = "unexpected text after the JSON value";
            return std::nullopt;
        }
        return value;
    }

private:
    // Returns false in every case, so a step can report and give up in one statement. The first
    // reason stands, being the one nearest to the fault.
    bool Fail(const char* why) {
        if (error_.empty()) {
            error_ = why;
        }
        return false;
    }

    void SkipSpace() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    // At the end of the text substr returns a shorter view, so "tru" compares unequal instead of
    // being read past its end. What follows the word is left to the caller: in "truex" the x is
    // refused later.
    bool Literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) {
            return Fail("invalid JSON literal");
        }
        pos_ += word.size();
        return true;
    }

    // One counter serves the whole text and is raised before the item is parsed, so the limit also
    // holds when the items are spread over many small containers.
    bool CountItem() {
        if (++items_ > limits_.maxItems) {
            return Fail("too many JSON items");
        }
        return true;
    }

    // The first character settles the type; white space must already be skipped. Only containers
    // raise the depth, so the outermost array or object runs at 1, and with maxDepth 8 a ninth
    // nested level is refused.
    bool ParseValue(JsonValue& out, int depth) {
        if (pos_ >= text_.size()) {
            return Fail("unexpected end of JSON");
        }
        char c = text_[pos_];
        switch (c) {
            case '{':
                return ParseObject(out, depth + 1);
            case '[':
                return ParseArray(out, depth + 1);
            case '"':
                out.type = JsonValue::Type::String;
                return ParseString(out.stringValue);
            case 't':
                out.type = JsonValue::Type::Bool;
                out.boolValue = true;
                return Literal("true");
            case 'f':
                out.type = JsonValue::Type::Bool;
                // boolValue keeps its default of false, which is right because callers pass a
                // fresh value.
                return Literal("false");
            case 'n':
                out.type = JsonValue::Type::Null;
                return Literal("null");
            default:
                if (c == '-' || (c >= '0' && c <= '9')) {
                    return ParseNumber(out);
                }
                return Fail("invalid JSON value");
        }
    }

    // Finds the extent of the number first, then converts the digits without the sign as an
    // unsigned magnitude, which lets one conversion cover INT64_MIN up to UINT64_MAX. The type is
    // set only after every check has passed.
    bool ParseNumber(JsonValue& out) {
        size_t start = pos_;
        if (text_[pos_] == '-') {
            ++pos_;
        }
        size_t digits = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            ++pos_;
        }
        if (pos_ == digits) {
            return Fail("invalid JSON number");
        }
        // A single 0 passes, also after a minus; "01" and "-01" do not, since JSON has no leading
        // zeros.
        if (text_[digits] == '0' && pos_ - digits > 1) {
            return Fail("JSON number with a leading zero");
        }
        // This gives 1.5 and 1e3 a reason of their own. Without it the number would end after the
        // 1 and the rest would be reported as stray text.
        if (pos_ < text_.size() && (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E')) {
            return Fail("only whole numbers are accepted");
        }
        bool negative = text_[start] == '-';
        uint64_t magnitude = 0;
        auto [end, ec] = std::from_chars(text_.data() + digits, text_.data() + pos_, magnitude);
        if (ec != std::errc() || end != text_.data() + pos_) {
            return Fail("number out of range");
        }
        if (negative) {
            // With a minus, the magnitude may reach INT64_MAX + 1, that is 9223372036854775808.
            // That one value is mapped to INT64_MIN directly, because its positive form does not
            // fit int64_t and cannot be negated there.
            if (magnitude > uint64_t(INT64_MAX) + 1) {
                return Fail("number out of range");
            }
            out.intValue = magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(magnitude);
        } else {
            // 18446744073709551615 fits uintValue but comes out as -1 in intValue; aboveInt64
            // tells readers which of the two to use.
            out.uintValue = magnitude;
            out.intValue = int64_t(magnitude);
            out.aboveInt64 = magnitude > uint64_t(INT64_MAX);
        }
        out.type = JsonValue::Type::Int;
        return true;
    }

    static int HexDigit(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Expects pos_ just behind the u, and moves it only when all four digits are valid. "00e9"
    // gives 0xE9.
    bool ReadHex4(uint32_t& value) {
        if (pos_ + 4 > text_.size()) {
            return Fail("bad \\u escape");
        }
        value = 0;
        for (int i = 0; i < 4; ++i) {
            int d = HexDigit(text_[pos_ + i]);
            if (d < 0) {
                return Fail("bad \\u escape");
            }
            value = value * 16 + uint32_t(d);
        }
        pos_ += 4;
        return true;
    }

    // The code point must be at most 0x10FFFF and no surrogate, which ParseString ensures. 0xE9
    // takes the two-byte form: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
    static void AppendUtf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    // One UTF-8 sequence starting at pos_, checked for overlong forms and surrogates.
    bool CopyUtf8(std::string& out) {
        auto byte = [&](size_t i) { return uint8_t(text_[i]); };
        uint8_t lead = byte(pos_);
        int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        // Leads below C2 are stray continuation bytes or overlong two-byte forms, and leads above
        // F4 would go beyond 0x10FFFF. The length test makes sure that the last byte, at pos_ +
        // extra, is inside the text before the loop reads it.
        if (lead < 0xC2 || lead > 0xF4 || pos_ + size_t(extra) >= text_.size()) {
            return Fail("invalid UTF-8 in a JSON string");
        }
        // The lead's payload bits come first, then six bits from each following byte: E2 82 AC
        // builds up 2, 0x82 and finally 0x20AC.
        uint32_t cp = lead & (extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07);
        for (int i = 1; i <= extra; ++i) {
            uint8_t b = byte(pos_ + i);
            if ((b & 0xC0) != 0x80) {
                return Fail("invalid UTF-8 in a JSON string");
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        // Three bytes can spell a value that fits in two, and four bytes one that fits in three;
        // refusing those leaves one spelling per character. A lead of F4 can still pass 0x10FFFF,
        // hence the upper bound.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return Fail("invalid UTF-8 in a JSON string");
        }
        out.append(text_.substr(pos_, size_t(extra) + 1));
        pos_ += size_t(extra) + 1;
        return true;
    }

    // Appends the decoded text to out, which callers pass empty, and leaves pos_ behind the
    // closing quote. Member names are read here too, so they reach the object already unescaped.
    bool ParseString(std::string& out) {
        ++pos_;  // opening quote
        while (true) {
            if (pos_ >= text_.size()) {
                return Fail("unterminated JSON string");
            }
            uint8_t c = uint8_t(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c < 0x20) {
                return Fail("control character in a JSON string");
            }
            // CopyUtf8 moves pos_ over the whole character, so the code below deals with ASCII
            // only.
            if (c >= 0x80) {
                if (!CopyUtf8(out)) {
                    return false;
                }
                continue;
            }
            if (c != '\\') {
                out += char(c);
                ++pos_;
                continue;
            }
            // Steps from the backslash to the escape letter; a text that ends here has nothing
            // left to read. Once the letter is read, pos_ is where ReadHex4 expects its digits.
            if (++pos_ >= text_.size()) {
                return Fail("unterminated JSON string");
            }
            char e = text_[pos_++];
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
                    uint32_t cp = 0;
                    if (!ReadHex4(cp)) {
                        return false;
                    }
                    // The low half of a pair is valid only behind a high half, which the next
                    // branch reads together with it.
                    if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return Fail("lone surrogate in a JSON string");
                    }
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t low = 0;
                        // pos_ may be at the end of the text here; substr then yields an empty
                        // view, which fails the comparison.
                        if (text_.substr(pos_, 2) != "\\u") {
                            return Fail("lone surrogate in a JSON string");
                        }
                        pos_ += 2;
                        if (!ReadHex4(low)) {
                            return false;
                        }
                        if (low < 0xDC00 || low > 0xDFFF) {
                            return Fail("lone surrogate in a JSON string");
                        }
                        // Each half carries ten bits. D83D and DE00 give 0x10000 + (0x3D << 10) +
                        // 0x200, which is 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    return Fail("bad escape in a JSON string");
            }
        }
    }

    // The empty array is dealt with before the loop, so inside it a value must follow every comma:
    // "[1,]" brings ParseValue to the ] and fails.
    bool ParseArray(JsonValue& out, int depth) {
        // Checking on entry bounds the recursion, and with it the call stack, whatever the text
        // holds.
        if (depth > limits_.maxDepth) {
            return Fail("JSON nested too deeply");
        }
        out.type = JsonValue::Type::Array;
        ++pos_;
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return true;
        }
        while (true) {
            if (!CountItem()) {
                return false;
            }
            JsonValue item;
            SkipSpace();
            if (!ParseValue(item, depth)) {
                return false;
            }
            out.items.push_back(std::move(item));
            SkipSpace();
            if (pos_ >= text_.size()) {
                return Fail("unexpected end of JSON");
            }
            char c = text_[pos_++];
            if (c == ']') {
                return true;
            }
            if (c != ',') {
                return Fail("expected ',' or ']' in a JSON array");
            }
        }
    }

    // Works like ParseArray with a name and a colon before each value. In {"a":1,} the second
    // round finds } where a quote must be, so a trailing comma fails here as well.
    bool ParseObject(JsonValue& out, int depth) {
        if (depth > limits_.maxDepth) {
            return Fail("JSON nested too deeply");
        }
        out.type = JsonValue::Type::Object;
        ++pos_;
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return true;
        }
        while (true) {
            if (!CountItem()) {
                return false;
            }
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != '"') {
                return Fail("expected a member name in a JSON object");
            }
            std::string name;
            if (!ParseString(name)) {
                return false;
            }
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ':') {
                return Fail("expected ':' in a JSON object");
            }
            ++pos_;
            SkipSpace();
            JsonValue value;
            if (!ParseValue(value, depth)) {
                return false;
            }
            if (!out.members.emplace(std::move(name), std::move(value)).second) {
                return Fail("duplicate member in a JSON object");
            }
            SkipSpace();
            if (pos_ >= text_.size()) {
                return Fail("unexpected end of JSON");
            }
            char c = text_[pos_++];
            if (c == '}') {
                return true;
            }
            if (c != ',') {
                return Fail("expected ',' or '}' in a JSON object");
            }
        }
    }

    std::string_view text_;
    const JsonLimits& limits_;
    size_t pos_ = 0;
    size_t items_ = 0;
    std::string error_;
};

// The article is part of the text because CheckJsonObject puts it after "must be".
const char* TypeName(JsonValue::Type type) {
    switch (type) {
        case JsonValue::Type::Null:
            return "null";
        case JsonValue::Type::Bool:
            return "a boolean";
        case JsonValue::Type::Int:
            return "a whole number";
        case JsonValue::Type::String:
            return "a string";
        case JsonValue::Type::Array:
            return "an array";
        case JsonValue::Type::Object:
            return "an object";
    }
    return "?";
}

// Which bytes go into a string as they are; a table, since every answer's text passes through here.
constexpr std::array<bool, 256> kPlainInString = [] {
    // Bytes below 0x20 stay false from the initialization. 0xE2 is held back only because U+2028
    // and U+2029 begin with it; the other bytes from 0x80 up pass, so UTF-8 text is not escaped.
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 256; ++c) {
        plain[size_t(c)] =
            c != '"' && c != '\\' && c != '<' && c != '>' && c != '&' && c != 0x7F && c != 0xE2;
    }
    return plain;
}();

bool PlainInString(uint8_t c) {
    return kPlainInString[c];
}

// Alternates between copying a run of plain bytes and handling the one byte that ended it. UTF-8
// is not validated here: malformed bytes in the value come out as they went in.
void AppendQuoted(std::string& out, std::string_view value) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    size_t i = 0;
    while (i < value.size()) {
        // Runs of characters that need no escape go in at once.
        size_t run = i;
        while (run < value.size() && PlainInString(uint8_t(value[run]))) {
            ++run;
        }
        out.append(value.data() + i, run - i);
        i = run;
        if (i >= value.size()) {
            break;
        }
        uint8_t c = uint8_t(value[i]);
        ++i;
        // Each continue goes on with the outer loop, so only bytes without a short escape get past
        // the switch.
        switch (c) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            default:
                break;
        }
        // U+2028 and U+2029 end a line in script text.
        if (c == 0xE2) {
            // i is already past the E2, so the other two bytes are at i and i + 1. Any other
            // character starting with E2 keeps that byte, and its remaining bytes follow with the
            // next run.
            if (i + 1 < value.size() && uint8_t(value[i]) == 0x80 &&
                (uint8_t(value[i + 1]) == 0xA8 || uint8_t(value[i + 1]) == 0xA9)) {
                out += uint8_t(value[i + 1]) == 0xA8 ? "\\u2028" : "\\u2029";
                i += 2;
            } else {
                out += char(c);
            }
            continue;
        }
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    out += '"';
}

}  // namespace

// The size is checked before any parsing; a text of exactly maxBytes still passes. The parser
// borrows the limits only during this call, so the default temporary lives long enough.
std::optional<JsonValue> ParseJson(std::string_view text, std::string& reason, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes) {
        reason = "JSON text too long";
        return std::nullopt;
    }
    return Parser(text, limits).Run(reason);
}

// Goes through the given members first and the expected ones second, so an unknown or mistyped
// member is reported ahead of a missing one. An optional field may be left out, but a null in its
// place fails unless its type is Null.
bool CheckJsonObject(const JsonValue& value, std::initializer_list<JsonField> fields, std::string& reason) {
    if (value.type != JsonValue::Type::Object) {
        reason = "expected a JSON object";
        return false;
    }
    for (const auto& [name, member] : value.members) {
        const JsonField* field = nullptr;
        for (const JsonField& f : fields) {
            if (f.name == name) {
                field = &f;
            }
        }
        if (!field) {
            reason = "unknown field " + JsonQuote(name);
            return false;
        }
        // Numbers above INT64_MAX are of type Int too. Refusing them here means that intValue
        // holds the real number for every Int field that passed.
        if (member.type != field->type || member.aboveInt64) {
            reason = "field " + JsonQuote(name) + " must be " + TypeName(field->type);
            return false;
        }
    }
    for (const JsonField& f : fields) {
        if (f.required && !value.Find(f.name)) {
            reason = "missing field " + JsonQuote(f.name);
            return false;
        }
    }
    return true;
}

std::string JsonQuote(std::string_view value) {
    std::string out;
    AppendQuoted(out, value);
    return out;
}

// Places the comma, if one is due, ahead of a key or value. In {"a":1,"b":2} the key a finds the
// flag true and clears it, the 1 only resets afterKey_, and the key b finds the flag false and
// writes the comma. At the top level the stack is empty and nothing is written.
void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) {
            text_ += ',';
        }
        first_.back() = false;
    }
}

// BeforeValue must run before the push, since the comma belongs to the enclosing container, not to
// the new one.
JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    text_ += '{';
    first_.push_back(true);
    return *this;
}

// Must match the innermost open Begin call: the stack does not record whether that was an object
// or an array, and it must not be empty.
JsonWriter& JsonWriter::EndObject() {
    text_ += '}';
    first_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    text_ += '[';
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    text_ += ']';
    first_.pop_back();
    return *this;
}

// The comma goes before the name; afterKey_ then keeps the value from adding another behind the
// colon.
JsonWriter& JsonWriter::Key(std::string_view name) {
    BeforeValue();
    AppendQuoted(text_, name);
    text_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
    BeforeValue();
    AppendQuoted(text_, value);
    return *this;
}

JsonWriter& JsonWriter::Int(int64_t value) {
    BeforeValue();
    // The longest value, INT64_MIN, takes 20 characters. to_chars writes no terminator, so the
    // length comes from the returned end.
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text_.append(digits, size_t(end - digits));
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    text_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    text_ += "null";
    return *this;
}

// The text goes in unchecked and without escaping, so it must be one complete value, already
// escaped for wherever the result is used.
JsonWriter& JsonWriter::Raw(std::string_view json) {
    BeforeValue();
    text_ += json;
    return *this;
}

}  // namespace server
