/*
 * Tests the JSON layer without a server. ParseJson turns text into a value or gives a reason for
 * refusing it, and CheckJsonObject then holds a parsed value against a list of fields and their
 * types. JsonWriter goes the other way, and its output is parsed again to show that both sides
 * agree. The tests share no state, and each passes in its own string for the reason.
 */
#include <gtest/gtest.h>

#include "server/json/Json.h"

using server::JsonValue;

TEST(StrictJson, AcceptsOnlyWhatItShould) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {R"({"name":"Ann"})", true},
        {R"(  {"a":[1,-2,true,false,null,{"b":"\u00e9\ud83d\ude00"}]} )", true},
        {R"({"n":9223372036854775807})", true},
        {R"({"n":18446744073709551615})", true},   // held as unsigned (a seed), refused by request checks
        {R"({"n":18446744073709551616})", false},  // beyond 64 bits
        {R"({"n":-9223372036854775809})", false},
        {R"({"n":1.5})", false},
        {R"({"n":1e3})", false},
        {R"({"n":01})", false},
        {R"({"a":1,"a":2})", false},  // duplicate names
        {R"({"a":1,})", false},
        {R"({"a":1} x)", false},
        {R"({'a':1})", false},
        {"{\"a\":\"line\nbreak\"}", false},  // raw control character
        {R"({"a":"\x"})", false},
        {R"({"a":"\ud800"})", false},             // lone surrogate
        {"{\"a\":\"\xC0\xAF\"}", false},          // overlong UTF-8
        {"{\"a\":\"\xED\xA0\x80\"}", false},      // surrogate as UTF-8
        {"{\"a\":\"\xF4\x90\x80\x80\"}", false},  // above U+10FFFF
        {"{\"a\":\"\xE2\x82\"}", false},          // cut sequence
        {R"([[[[[[[[1]]]]]]]])", true},           // 8 deep
        {R"([[[[[[[[[1]]]]]]]]])", false},        // 9 deep
        {"", false},
        {"nul", false},
    };
    for (const Case& c : cases) {
        std::string reason;
        auto value = server::ParseJson(c.text, reason);
        EXPECT_EQ(value.has_value(), c.accepted) << c.text << " -> " << reason;
        if (!c.accepted) {
            // A refusal without a reason would leave the caller with nothing to report.
            EXPECT_FALSE(reason.empty()) << c.text;
        }
    }
}

TEST(StrictJson, ChecksRequestObjectsMemberByMember) {
    struct Case {
        const char* text;
        const char* reason;  // empty: accepted
    };
    // Both listed fields are required and no others are allowed. The reasons are compared word for
    // word, so a new wording has to be changed here as well.
    const Case cases[] = {
        {R"({"player":"p","secret":"s"})", ""},
        {R"({"player":"p"})", "missing field \"secret\""},
        {R"({"player":"p","secret":"s","admin":true})", "unknown field \"admin\""},
        {R"({"player":1,"secret":"s"})", "field \"player\" must be a string"},
        {R"(["player","secret"])", "expected a JSON object"},
    };
    for (const Case& c : cases) {
        std::string reason;
        auto value = server::ParseJson(c.text, reason);
        // Stops the test if parsing failed, since an empty optional must not be dereferenced
        // below.
        ASSERT_TRUE(value) << c.text;
        bool ok = server::CheckJsonObject(
            *value, {{"player", JsonValue::Type::String}, {"secret", JsonValue::Type::String}}, reason);
        EXPECT_EQ(ok, std::string(c.reason).empty()) << c.text;
        if (!ok) {
            EXPECT_EQ(reason, c.reason);
        }
    }
}

TEST(StrictJson, RefusesTooManyItemsAndTooLongText) {
    std::string many = "[";
    for (int i = 0; i < 5000; ++i) {
        many += (i ? ",1" : "1");
    }
    many += "]";
    std::string reason;
    // The array is 10001 bytes long and one level deep, far within the first two limits, so only
    // the third, of 4096 items, can refuse it.
    EXPECT_FALSE(server::ParseJson(many, reason, {1 << 20, 8, 4096}));
    EXPECT_EQ(reason, "too many JSON items");
    // Would be valid JSON if it were shorter: leading spaces count towards the length, here 20001
    // against the default limit.
    EXPECT_FALSE(server::ParseJson(std::string(20000, ' ') + "1", reason));
    EXPECT_EQ(reason, "JSON text too long");
}

TEST(JsonWriter, EscapesWhatAPageCouldMisread) {
    std::string text = server::JsonWriter()
                           .BeginObject()
                           .Key("name")
                           .String("<b>\"A&B\"\\\n\x01\xE2\x80\xA8")
                           .Key("list")
                           .BeginArray()
                           .Int(-3)
                           .Bool(true)
                           .Null()
                           .EndArray()
                           .EndObject()
                           .Take();
    // Angle brackets and the ampersand are escaped so that the text cannot end a script element or
    // start an entity inside HTML. U+2028 is escaped because older JavaScript takes it for a line
    // break within a string.
    EXPECT_EQ(text, R"({"name":"\u003cb\u003e\"A\u0026B\"\\\n\u0001\u2028","list":[-3,true,null]})");
    std::string reason;
    auto back = server::ParseJson(text, reason);
    ASSERT_TRUE(back) << reason;
    // The escapes exist only in the text: parsing gives back the very bytes that were written.
    EXPECT_EQ(back->Find("name")->stringValue, "<b>\"A&B\"\\\n\x01\xE2\x80\xA8");
}
