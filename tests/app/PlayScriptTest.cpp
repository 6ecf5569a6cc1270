#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/UniqueTempFolder.h"

namespace {

namespace fs = std::filesystem;

struct ScriptRun {
    int code = -1;
    std::string out;
};

// `make play` as a newcomer on a machine without a display runs it: only the variables below, a
// home of their own and a bounded time.
ScriptRun RunPlayScript(const fs::path& home, const fs::path& temp) {
    const std::string command = "env -i PATH=/usr/bin:/bin HOME='" + home.string() + "' TMPDIR='" +
                                temp.string() + "' SDL_AUDIODRIVER=dummy BLOCKHOP_GAME='" +
                                BLOCKHOP_EXECUTABLE + "' timeout -s KILL 60 sh '" +
                                std::getenv("BLOCKHOP_SOURCE_DIR") + "/scripts/play' 2>&1";
    ScriptRun run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(PlayScriptTest, WithoutADisplayTheDemoPlaysInAThrowawayFolderAndSaysSo) {
    ASSERT_NE(std::getenv("BLOCKHOP_SOURCE_DIR"), nullptr);
    const fs::path root = UniqueTempFolder("play-script-");
    const fs::path home = root / "home";
    const fs::path temp = root / "tmp";
    fs::create_directories(home);
    fs::create_directories(temp);

    const ScriptRun run = RunPlayScript(home, temp);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("\"run\":3"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("throwaway folder"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("your own progress is untouched"), std::string::npos) << run.out;

    // Nothing of the demo is left: no data folder in the player's home, no leftover in the temp folder.
    EXPECT_FALSE(fs::exists(home / ".local/share/blockhop")) << "the demo played on the player's own data";
    EXPECT_TRUE(fs::is_empty(home));
    EXPECT_TRUE(fs::is_empty(temp)) << "the throwaway folder was left behind";
    fs::remove_all(root);
}

}  // namespace
