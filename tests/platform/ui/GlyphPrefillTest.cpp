/*
 * Renders glyphs ahead of use and checks that showing a label later costs no atlas work and looks
 * identical. GlyphPrefill first lists what the labels in the runtime need, hidden ones included,
 * and Step is then called until it returns false. All fonts draw into the one atlas behind Fonts,
 * so its version number reveals whether a later frame rendered anything. Fonts are loaded for each
 * test and cleared after it, which keeps glyphs of one test out of the next.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Font.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/GlyphPrefill.h"
#include "platform/ui/TextLayout.h"
#include "tests/platform/ui/UiFixture.h"

namespace engine::testing {
namespace {

class GlyphPrefillTest : public UiTest {
protected:
    void SetUp() override { LoadTestFonts(); }
    void TearDown() override { Fonts::Clear(); }

    UiLabel* Label(const std::string& text, const std::string& font, bool shown) {
        GameObject* object = Box(text, {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 80.0f});
        auto* label = object->AddComponent<UiLabel>();
        label->font = font;
        label->SetText(text);
        object->SetActive(shown);
        return label;
    }

    // The pixels of each glyph of `text` as laid out, with where it is drawn.
    struct Drawn {
        Rect quad;
        std::vector<std::uint8_t> field;
    };
    // Copies the pixels out of the atlas rather than keeping positions, because the caller clears
    // the fonts between two calls and the glyphs may land elsewhere the second time. The field is
    // stored row by row, using the atlas width as the stride.
    static std::vector<Drawn> Draw(const std::string& text) {
        TextLayout layout;
        layout.Build(text, Fonts::Find("display"), 48.0f, 1000.0f, false, TextAlign::Left);
        std::vector<Drawn> drawn;
        const GlyphAtlas& atlas = Fonts::Atlas();
        for (const PlacedGlyph& glyph : layout.Glyphs()) {
            Drawn d{glyph.quad, {}};
            for (int y = 0; y < static_cast<int>(glyph.atlas.height); ++y) {
                for (int x = 0; x < static_cast<int>(glyph.atlas.width); ++x) {
                    d.field.push_back(
                        atlas.Pixels()[static_cast<std::size_t>(glyph.atlas.y + y) * atlas.Width() +
                                       static_cast<std::size_t>(glyph.atlas.x + x)]);
                }
            }
            drawn.push_back(std::move(d));
        }
        return drawn;
    }
};

TEST_F(GlyphPrefillTest, TheGlyphsOfEveryLabelAndOfAsciiAreRenderedAheadAStepAtATime) {
    Label("Next gift in 3:59", "display", false);
    Label("\uf04b", "icons", true);
    GlyphPrefill prefill;
    prefill.List(runtime);
    Font& display = *Fonts::Find("display");
    Font& icons = *Fonts::Find("icons");
    EXPECT_FALSE(display.Rendered(U'g'));
    const std::size_t pending = prefill.Pending();
    // ASCII 0x21 to 0x7E is 94 characters, the space left out; the icon adds one.
    EXPECT_GE(pending, 94u + 1u) << "printable ASCII in the display font and the icon";
    int steps = 0;
    while (prefill.Step()) {
        ++steps;
    }
    // Bounds the work of one step to about three glyphs: 95 pending needs at least 95 / 3 - 1 = 30
    // counted steps. The call that returns false is not counted, hence the minus one.
    EXPECT_GE(steps, static_cast<int>(pending / 3) - 1) << "a few glyphs a step";
    EXPECT_EQ(prefill.Pending(), 0u);
    for (char32_t c : std::u32string(U"Next gift in 3:59~!0Zz")) {
        EXPECT_TRUE(display.Rendered(c)) << static_cast<unsigned>(c);
    }
    EXPECT_TRUE(icons.Rendered(0xf04b));
    EXPECT_FALSE(icons.Rendered(U'A')) << "a font without a letter gets no box for it";

    // The hidden screen shows its text without rendering a glyph in that frame.
    const std::uint64_t version = Fonts::Atlas().Version();
    runtime.Find("Next gift in 3:59")->SetActive(true);
    ui.BuildDrawList();
    EXPECT_EQ(Fonts::Atlas().Version(), version);
}

TEST_F(GlyphPrefillTest, TextLooksTheSameRenderedAheadOrWhenFirstShown) {
    const std::string text = "Best 42: Quick-Jump!";
    const std::vector<Drawn> whenShown = Draw(text);
    // Empties the glyphs rendered by the first Draw; otherwise the second would only read them
    // back and the comparison would prove nothing.
    Fonts::Clear();
    LoadTestFonts();
    Label(text, "display", false);
    GlyphPrefill prefill;
    prefill.List(runtime);
    while (prefill.Step()) {
    }
    const std::vector<Drawn> ahead = Draw(text);
    ASSERT_EQ(ahead.size(), whenShown.size());
    for (std::size_t i = 0; i < ahead.size(); ++i) {
        EXPECT_EQ(ahead[i].quad.x, whenShown[i].quad.x) << i;
        EXPECT_EQ(ahead[i].quad.y, whenShown[i].quad.y) << i;
        EXPECT_EQ(ahead[i].quad.width, whenShown[i].quad.width) << i;
        EXPECT_EQ(ahead[i].quad.height, whenShown[i].quad.height) << i;
        EXPECT_EQ(ahead[i].field, whenShown[i].field) << i;
    }
}

}  // namespace
}  // namespace engine::testing
