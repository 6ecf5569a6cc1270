#include <gtest/gtest.h>

#include "server/api/PlayerName.h"

TEST(PlayerName, TakesOneToSixteenPrintableCharacters) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"Ann", true},
        {"a", true},
        {"Sixteen chars!!!", true},
        {"Seventeen chars!!", false},
        {"Zoë Ünal", true},
        {"日本語の名前", true},
        {"\xF0\x9F\x98\x80 smile", true},  // an emoji is printable
        {"", false},
        {" Ann", false},
        {"Ann ", false},
        {"An\tn", false},
        {"An\nn", false},
        {"Ann\x7F", false},
        {"A\xC2\x85", false},  // C1 control (NEL)
        {"A\xE2\x80\x8B"
         "B",
         false},  // zero-width space
        {"A\xE2\x80\xAE"
         "B",
         false},                   // right-to-left override
        {"A\xEF\xBB\xBF", false},  // byte order mark
        {"\xE3\x85\xA4", false},   // Hangul filler
        {"A\xC2\xAD"
         "B",
         false},                       // soft hyphen
        {"A\xF3\xA0\x80\x81", false},  // tag character
        {"A\xEE\x80\x80", false},      // private use
        {"\xFF\xFE", false},           // not UTF-8
        {"\xC0\x80", false},           // overlong NUL
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(server::ValidPlayerName(c.name, reason), c.valid) << '"' << c.name << "\" " << reason;
    }
}
