/*
 * These tests compose a card from a plain still, a score and a link, then judge the band added
 * under the still. Text is checked by counting pixels close to a style colour inside a rectangle,
 * and the code by writing the card to a PNG and reading it back with a QR reader. The fixture
 * loads the "display" font before each test, then clears the fonts and deletes the test's
 * temporary folder afterwards.
 */
#include "game/sharing/SharedPicture.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/ImageWriter.h"
#include "platform/ui/Fonts.h"
#include "tests/support/QrReader.h"
#include "tests/support/UniqueTempFolder.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;

// An opaque, single-colour picture, so a test can tell from one pixel whether the composer left
// the still alone; blue is 230 everywhere.
engine::Image Still() {
    engine::Image still;
    still.width = kWidth;
    still.height = kHeight;
    still.rgba.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (std::size_t i = 0; i < still.rgba.size(); i += 4) {
        still.rgba[i] = 90;
        still.rgba[i + 1] = 140;
        still.rgba[i + 2] = 230;
        still.rgba[i + 3] = 255;
    }
    return still;
}

// Pixels of the band's rectangle (fractions of the card's width, from the band's top) close to `color`.
int CountNear(const engine::Image& card, float x0, float y0, float x1, float y1, const engine::Color& color) {
    // Vertical fractions are also scaled by the width, not by the band's height. On the 360-wide
    // card y0 = 0.03 and y1 = 0.14 give offsets 10 and 50, so rows 650 to 689 are scanned.
    int count = 0;
    const float w = static_cast<float>(card.width);
    for (int y = kHeight + static_cast<int>(y0 * w); y < kHeight + static_cast<int>(y1 * w); ++y) {
        for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
            const std::uint8_t* p = card.At(x, y);
            bool near = true;
            for (int c = 0; c < 3; ++c) {
                // The float channel is rounded to a byte first, and each of red, green and blue
                // may then differ by at most 11, which takes in slightly blended edges; alpha is
                // ignored.
                near = near && std::abs(p[c] - static_cast<int>(color[c] * 255.0f + 0.5f)) < 12;
            }
            count += near ? 1 : 0;
        }
    }
    return count;
}

class SharedPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            engine::Fonts::Load("display", std::string(BLOCKHOP_TEST_ASSETS) + "/fonts/Comfortaa-Bold.ttf"));
    }
    void TearDown() override {
        engine::Fonts::Clear();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder = UniqueTempFolder("blockhop_card_");
};

TEST_F(SharedPictureTest, TheBandCarriesTheScoreTheNameAndAReadableCodeOfTheLink) {
    const SharedPictureStyle style;
    const struct {
        const char* name;
        std::string link;
    } cases[] = {
        {"a link",
         "http://127.0.0.1:8080/blockhop/#c=AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcYGRobHB0eHyAhIiMkJSYnKCkq"},
        {"a bare code",
         "AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcYGRobHB0eHyAhIiMkJSYnKCkqKywtLi8wMTIzNDU2Nzg5Ojs8PT4_"},
    };
    for (const auto& c : cases) {
        const engine::Image card = ComposeSharedPicture(Still(), 45, c.link, style);
        ASSERT_EQ(card.width, kWidth) << c.name;
        ASSERT_GT(card.height, kHeight + kWidth / 3) << c.name;
        // The run's picture stays as it was above the band.
        EXPECT_EQ(card.At(kWidth / 2, kHeight / 2)[2], 230) << c.name;
        // The title and the score are drawn in their colours at the band's left, the code at its right.
        EXPECT_GT(CountNear(card, 0.05f, 0.03f, 0.5f, 0.14f, style.text), 300) << c.name;
        EXPECT_GT(CountNear(card, 0.05f, 0.14f, 0.5f, 0.30f, style.accent), 800) << c.name;
        // No near-black pixel may lie in the text's half, so dark parts of the code must not
        // spread into it.
        EXPECT_EQ(CountNear(card, 0.05f, 0.03f, 0.5f, 0.30f, {0.0f, 0.0f, 0.0f, 1.0f}), 0) << c.name;
        const std::string path = (folder / "card.png").string();
        ASSERT_TRUE(engine::ImageWriter::WritePng(path, card));
        EXPECT_EQ(ReadQrCode(path), c.link) << c.name;
    }
}

TEST_F(SharedPictureTest, WithoutALinkOrWithOneTooLongTheBandHasNoCode) {
    const SharedPictureStyle style;
    // The empty string stands for no link, and 5000 characters are more than the largest QR code
    // can hold.
    for (const std::string& link : {std::string(), std::string(5000, 'A')}) {
        const engine::Image card = ComposeSharedPicture(Still(), 7, link, style);
        // The code's area must show no near-white pixel, so a light backing without a code would
        // fail too.
        EXPECT_EQ(CountNear(card, 0.6f, 0.05f, 0.95f, 0.37f, {1.0f, 1.0f, 1.0f, 1.0f}), 0) << link.size();
        EXPECT_GT(CountNear(card, 0.05f, 0.14f, 0.5f, 0.30f, style.accent), 100) << link.size();
    }
}

}  // namespace
