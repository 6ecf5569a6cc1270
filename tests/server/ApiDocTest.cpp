/*
 * Runs the examples of docs/api.md against a live server, so that the document cannot drift from
 * the behaviour. ReadExamples pairs request and response blocks, Substitute fills placeholders
 * into a request, and Matches compares the reply and records the values that placeholders stand
 * for. Those values carry over to later examples, so the order of the document matters: an answer
 * can supply what a later request uses.
 */
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/server/ServerFixture.h"
#include "tests/support/ReplayMaker.h"

using server::JsonValue;

namespace {

struct Example {
    std::string method, path;
    std::vector<std::string> headers;
    std::string body;
    int status = 0;
    std::string expected;  // JSON, may hold "{name}" placeholders
};

// The request and response blocks of docs/api.md, in order.
std::vector<Example> ReadExamples(const std::string& file) {
    std::ifstream in(file);
    std::vector<Example> examples;
    std::string line;
    while (std::getline(in, line)) {
        // Just lines that equal these fences open a block; other text and other code blocks are
        // passed over. A file that cannot be opened yields no examples, which the caller's minimum
        // count catches.
        if (line != "```request" && line != "```response") {
            continue;
        }
        bool request = line == "```request";
        std::vector<std::string> block;
        while (std::getline(in, line) && line != "```") {
            block.push_back(line);
        }
        if (block.empty()) {
            continue;
        }
        if (request) {
            Example example;
            std::istringstream first(block[0]);
            first >> example.method >> example.path;
            size_t i = 1;
            // Headers run up to the first blank line. The ++i below steps over that line; without
            // one, i is already past the end and the body stays empty.
            for (; i < block.size() && !block[i].empty(); ++i) {
                example.headers.push_back(block[i]);
            }
            for (++i; i < block.size(); ++i) {
                example.body += block[i] + (i + 1 < block.size() ? "\n" : "");
            }
            examples.push_back(example);
        } else if (!examples.empty()) {
            // A response belongs to the latest request. atoi reads the leading number, so "200 OK"
            // gives 200.
            examples.back().status = std::atoi(block[0].c_str());
            for (size_t i = 1; i < block.size(); ++i) {
                examples.back().expected += block[i];
            }
        }
    }
    return examples;
}

std::string Substitute(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [name, value] : values) {
        std::string key = "{" + name + "}";
        // The search resumes behind the inserted value, so a value that contains its own key
        // cannot cause an endless loop. Placeholders without a known value stay as they are.
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
            text.replace(at, key.size(), value);
        }
    }
    return text;
}

std::string Scalar(const JsonValue& value) {
    switch (value.type) {
        case JsonValue::Type::String:
            return value.stringValue;
        case JsonValue::Type::Int:
            return std::to_string(value.intValue);
        case JsonValue::Type::Bool:
            return value.boolValue ? "true" : "false";
        default:
            return "";
    }
}

// Compares an answer with the documented one; a "{name}" string matches any value and names it.
bool Matches(const JsonValue& expected, const JsonValue& actual, std::map<std::string, std::string>& values,
             std::string& why) {
    // The size check keeps "{}" from counting as a placeholder with an empty name.
    if (expected.type == JsonValue::Type::String && expected.stringValue.size() > 2 &&
        expected.stringValue.front() == '{' && expected.stringValue.back() == '}') {
        std::string name = expected.stringValue.substr(1, expected.stringValue.size() - 2);
        auto known = values.find(name);
        if (known != values.end() && actual.type != JsonValue::Type::Array &&
            known->second != Scalar(actual)) {
            why = name + " is " + Scalar(actual) + ", documented earlier as " + known->second;
            return false;
        }
        // Arrays have no scalar text, so a placeholder accepts one without recording or comparing
        // it.
        if (actual.type != JsonValue::Type::Array) {
            values[name] = Scalar(actual);
        }
        return true;
    }
    if (expected.type != actual.type) {
        why = "a value of another type";
        return false;
    }
    switch (expected.type) {
        case JsonValue::Type::Object:
            // Equal counts, together with finding each documented field below, also rule out
            // undocumented extra fields.
            if (expected.members.size() != actual.members.size()) {
                why = "other fields";
                return false;
            }
            for (const auto& [name, member] : expected.members) {
                const JsonValue* other = actual.Find(name);
                if (!other) {
                    why = "no field " + name;
                    return false;
                }
                if (!Matches(member, *other, values, why)) {
                    // Names are put in front on the way out, so a nested mismatch reads like
                    // "player: score: 5 instead of 6".
                    why = name + ": " + why;
                    return false;
                }
            }
            return true;
        case JsonValue::Type::Array:
            if (expected.items.size() != actual.items.size()) {
                why = "another number of items";
                return false;
            }
            for (size_t i = 0; i < expected.items.size(); ++i) {
                if (!Matches(expected.items[i], actual.items[i], values, why)) {
                    return false;
                }
            }
            return true;
        default:
            if (Scalar(expected) != Scalar(actual)) {
                why = Scalar(actual) + " instead of " + Scalar(expected);
                return false;
            }
            return true;
    }
}

}  // namespace

TEST_F(ServerFixture, EveryExampleOfTheApiDocumentIsTrue) {
    const char* source = std::getenv("BLOCKHOP_SOURCE_DIR");
    ASSERT_TRUE(source);
    std::vector<Example> examples = ReadExamples(std::string(source) + "/docs/api.md");
    ASSERT_GE(examples.size(), 15u);

    MadeReplay run = MakeScoringReplays(1, 400).at(0);
    // These two come from the test itself, since no reply could supply them; other names are
    // learned from replies.
    std::map<std::string, std::string> values = {{"replay", run.code}, {"forged", ForgeScore(run.code, 5)}};
    Start({"--verifiers", "1"});
    for (const Example& example : examples) {
        std::vector<std::string> headers;
        for (const std::string& header : example.headers) {
            headers.push_back(Substitute(header, values));
        }
        std::string path = Substitute(example.path, values);
        HttpReply reply = Call(example.method, path, Substitute(example.body, values), headers);
        // Later failures in this pass then name the request they belong to.
        SCOPED_TRACE(example.method + " " + path);
        EXPECT_EQ(reply.status, example.status) << reply.body;
        if (example.expected.empty()) {
            continue;
        }
        std::string reason, why;
        auto expected = server::ParseJson(example.expected, reason);
        ASSERT_TRUE(expected) << "docs/api.md: " << example.expected << ": " << reason;
        EXPECT_TRUE(Matches(*expected, Json(reply), values, why)) << why << "\n" << reply.body;
    }
    // The score is learned from a reply's placeholder. If no reply supplied it, the lookup yields
    // an empty string and the check fails.
    EXPECT_EQ(values["score"], std::to_string(run.score));
}
