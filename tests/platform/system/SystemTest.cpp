/*
 * Checks which addresses may be opened, and how System handles opening an address, naming the
 * platform and quitting. IsOpenableUrl is first tried alone on a table of addresses. The System
 * tests then install a recording opener, so an address that is let through ends in a list instead
 * of a browser, while refusals are counted in the captured stderr text.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/OpenableUrl.h"
#include "platform/system/System.h"
#include "tests/support/StderrCapture.h"

namespace engine {
namespace {

class RecordingOpener : public UrlOpener {
public:
    void Open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

TEST(OpenableUrlTest, OnlyWebAndStoreAddressesPass) {
    // The scheme matches in any letter case, but the rest counts too: nothing after the slashes, a
    // leading space, or a control character such as a newline or 0x7f makes the address fail.
    const struct {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://play.google.com/store/apps/details?id=com.example.blockhop", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"market://details?id=com.example.blockhop", true},
        {"itms-apps://itunes.apple.com/app/id123", true},
        {"ITMS-Apps://itunes.apple.com/app/id123", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"mailto:someone@example.com", false},
        {"https:example.com", false},
        {"https://", false},
        {"//example.com", false},
        {"example.com", false},
        {"", false},
        {" https://example.com", false},
        {"xhttps://example.com", false},
        {"https://example.com/\nrm", false},
        {"https://exa\x7fmple.com", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsOpenableUrl(c.url), c.openable) << '"' << c.url << '"';
    }
}

class SystemTest : public ::testing::Test {
protected:
    void SetUp() override { System::SetUrlOpener(&opener); }

    RecordingOpener opener;
};

TEST_F(SystemTest, OpenUrlForwardsAllowedAddressesAndLogsEachRefusedSchemeOnce) {
    StderrCapture capture;
    // Five of these seven calls are refused but leave three log lines: the two file addresses
    // share one despite their letter case, and so do the two texts without a scheme.
    System::OpenURL("https://example.com/a");
    System::OpenURL("file:///tmp/x");
    System::OpenURL("FILE:///tmp/y");
    System::OpenURL("javascript:void(0)");
    System::OpenURL("market://details?id=x");
    System::OpenURL("no scheme at all");
    System::OpenURL("also none");
    const std::string log = capture.Finish();

    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.com/a", "market://details?id=x"}));
    EXPECT_EQ(CountLinesWith(log, "system: refused to open a 'file' address"), 1) << log;
    EXPECT_EQ(CountLinesWith(log, "system: refused to open a 'javascript' address"), 1) << log;
    EXPECT_EQ(CountLinesWith(log, "system: refused to open an address without a known scheme"), 1) << log;
    EXPECT_EQ(CountLinesWith(log, "system:"), 3) << log;
}

TEST_F(SystemTest, PlatformIsOtherOnTheDesktopUnlessOverridden) {
    EXPECT_EQ(System::Platform(), RuntimePlatform::OtherPlatform);
    System::SetPlatformOverride(RuntimePlatform::Android);
    EXPECT_EQ(System::Platform(), RuntimePlatform::Android);
    // An empty override hands the choice back to the detected platform, so Android does not stay
    // set after this test.
    System::SetPlatformOverride(std::nullopt);
    EXPECT_EQ(System::Platform(), RuntimePlatform::OtherPlatform);
}

TEST_F(SystemTest, QuitMarksTheRequestAndCallsTheHandler) {
    int calls = 0;
    System::SetQuitHandler([&calls] { ++calls; });
    EXPECT_FALSE(System::QuitRequested());
    System::Quit();
    EXPECT_TRUE(System::QuitRequested());
    // The count is read straight after Quit, so the handler has to run inside that call, and once.
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine
