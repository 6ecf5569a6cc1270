#include <gtest/gtest.h>

#include "platform/online/ServerUrl.h"

namespace {

TEST(ServerUrl, HttpOnlyToThisMachineAndOnlyAnOrigin) {
    struct Case {
        const char* url;
        bool allowed;
        const char* base;
    };
    const Case cases[] = {
        {"https://scores.example.org", true, "https://scores.example.org"},
        {"https://scores.example.org:8443/", true, "https://scores.example.org:8443"},
        {"http://127.0.0.1:8080", true, "http://127.0.0.1:8080"},
        {"HTTP://LOCALHOST:8080/", true, "HTTP://LOCALHOST:8080"},
        {"http://[::1]:8080", true, "http://[::1]:8080"},
        {"http://example.com", false, ""},
        {"http://127.0.0.1.example.com:8080", false, ""},
        {"http://localhost@example.com", false, ""},
        {"http://10.0.0.2:8080", false, ""},
        {"ftp://127.0.0.1", false, ""},
        {"127.0.0.1:8080", false, ""},
        {"https://", false, ""},
        {"https://scores.example.org/v1", false, ""},
        {"http://127.0.0.1:8080?x=1", false, ""},
    };
    for (const Case& c : cases) {
        // Fresh strings for each case, so a result cannot be left over from the one before.
        std::string base;
        std::string reason;
        EXPECT_EQ(engine::CheckServerUrl(c.url, base, reason), c.allowed) << c.url;
        if (c.allowed) {
            // A closing slash is dropped, while port and letter case stay as given.
            EXPECT_EQ(base, c.base) << c.url;
        } else {
            EXPECT_FALSE(reason.empty()) << c.url;
        }
    }
}

}  // namespace
