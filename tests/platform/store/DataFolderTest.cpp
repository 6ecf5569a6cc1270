/*
 * Checks the order in which the data folder is chosen: a non-empty override, then an absolute
 * XDG_DATA_HOME, then the default place below HOME. The fixture saves both environment variables
 * before a test and puts them back after it, because they belong to the whole process and would
 * leak into later tests.
 */
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/store/DataFolder.h"

namespace engine {
namespace {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedHome = Get("HOME");
        savedXdg = Get("XDG_DATA_HOME");
    }
    void TearDown() override {
        Set("HOME", savedHome);
        Set("XDG_DATA_HOME", savedXdg);
    }

    static std::optional<std::string> Get(const char* name) {
        const char* value = std::getenv(name);
        // Unset becomes nullopt and empty stays an empty string, so TearDown can restore either
        // exactly.
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::optional<std::string> savedHome;
    std::optional<std::string> savedXdg;
};

TEST_F(DataFolderTest, OverrideThenXdgThenHome) {
    // The override is used as it stands, while the other two get a subfolder appended.
    const struct {
        const char* overrideDir;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    } cases[] = {
        {"/tmp/mine", "/xdg", "/home/p", "/tmp/mine"},
        {"", "/xdg", "/home/p", "/xdg/blockhop"},
        {"", "", "/home/p", "/home/p/.local/share/blockhop"},
        {"", std::nullopt, "/home/p", "/home/p/.local/share/blockhop"},
        {"", "relative/xdg", "/home/p", "/home/p/.local/share/blockhop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Set("XDG_DATA_HOME", c.xdg);
        Set("HOME", c.home);
        EXPECT_EQ(DataFolder::Resolve(c.overrideDir), c.expected);
    }
    EXPECT_STREQ(DataFolder::kStoreFileName, "settings.db");
}

}  // namespace
}  // namespace engine
