/*
 * Covers the way from UTF-8 text to placed glyphs: decoding, line breaking, alignment, and reuse
 * of a label's layout while its text stays the same. Most tests build two layouts from related
 * input and compare them, so they hold without fixed numbers from the font file. Font metrics are
 * per unit of font size and are multiplied by the size before use. The last group covers loading
 * fonts that are refused and laying out text without a font.
 */
#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"
#include "tests/platform/ui/UiFixture.h"

namespace engine::testing {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadTestFonts();
        font = Fonts::Find("display");
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override { Fonts::Clear(); }

    /// Where the pen stood after the last glyph of a line whose last glyph is `glyph` for `last`.
    float PenAfter(const PlacedGlyph& glyph, char32_t last, float size) {
        const Glyph& metrics = font->Find(last);
        return glyph.quad.x - metrics.box.x * size + metrics.advance * size;
    }

    Font* font = nullptr;
};

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidthAndGivesLongWordsTheirOwnLine) {
    TextLayout layout;
    const float size = 40.0f;
    const float width = 300.0f;
    layout.Build("one two three four five six seven eight", font, size, width, true, TextAlign::Left);
    ASSERT_GT(layout.LineCount(), 1);
    for (float line : layout.LineWidths()) {
        EXPECT_LE(line, width);
    }
    TextLayout single;
    single.Build("one two three four five six seven eight", font, size, width, false, TextAlign::Left);
    EXPECT_EQ(single.LineCount(), 1) << "without wrap the text stays on one line";
    EXPECT_GT(single.Size().x, width);

    TextLayout longWord;
    // The long word gets a line of its own and is not split, so that line alone may exceed the
    // width.
    longWord.Build("a extraordinarily b", font, size, 100.0f, true, TextAlign::Left);
    EXPECT_EQ(longWord.LineCount(), 3);
    EXPECT_GT(longWord.LineWidths()[1], 100.0f);

    TextLayout lines;
    lines.Build("up\ndown\n", font, size, width, true, TextAlign::Left);
    EXPECT_EQ(lines.LineCount(), 3) << "every newline breaks, a final one leaves an empty line";
    // Taking off the part above the first baseline and the descent below the last leaves the
    // distance between them, two line heights for three lines.
    EXPECT_FLOAT_EQ(lines.Size().y - lines.FirstBaseline() - font->Descender() * size,
                    2.0f * font->LineHeight() * size);
}

TEST_F(TextLayoutTest, SpacesAtABreakAreDropped) {
    TextLayout wrapped;
    const float size = 40.0f;
    // A width of 1 is narrower than any word, so each gap must break. The two trailing spaces must
    // neither widen the second line nor start a third.
    wrapped.Build("aaaa    bbbb  ", font, size, 1.0f, true, TextAlign::Left);
    ASSERT_EQ(wrapped.LineCount(), 2);
    TextLayout first;
    first.Build("aaaa", font, size, 1.0f, true, TextAlign::Left);
    TextLayout second;
    second.Build("bbbb", font, size, 1.0f, true, TextAlign::Left);
    EXPECT_FLOAT_EQ(wrapped.LineWidths()[0], first.LineWidths()[0]);
    EXPECT_FLOAT_EQ(wrapped.LineWidths()[1], second.LineWidths()[0]);
    // Spaces place no glyph, so index 4 is the first "b".
    ASSERT_EQ(wrapped.Glyphs().size(), 8u);
    EXPECT_FLOAT_EQ(wrapped.Glyphs()[4].quad.x, second.Glyphs()[0].quad.x)
        << "the second line starts at the margin";
}

struct AlignCase {
    const char* name;
    TextAlign align;
    float share;  // of the free width left of each line
};

void PrintTo(const AlignCase& c, std::ostream* out) {
    *out << c.name;
}

// TextLayoutTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TextAlignTest : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, EachLineIsPlacedByItsMeasuredWidth) {
    const float size = 50.0f;
    const float width = 420.0f;
    // Contains pairs such as "AV" and "To", which fonts commonly kern, so a width measured without
    // the spacing used for placing would show up below.
    const std::string text = "AVATAR Wave To\nyou 1234567890";
    TextLayout left;
    left.Build(text, font, size, width, false, TextAlign::Left);
    TextLayout aligned;
    aligned.Build(text, font, size, width, false, GetParam().align);
    ASSERT_EQ(left.Glyphs().size(), aligned.Glyphs().size());
    ASSERT_EQ(aligned.LineCount(), 2);
    // Glyphs of line 1 come first; "AVATARWaveTo" has 12 inked glyphs.
    const std::size_t firstLine = 12;
    for (std::size_t i = 0; i < aligned.Glyphs().size(); ++i) {
        const int line = i < firstLine ? 0 : 1;
        const float shift = (width - aligned.LineWidths()[line]) * GetParam().share;
        EXPECT_NEAR(aligned.Glyphs()[i].quad.x - left.Glyphs()[i].quad.x, shift, 1e-3f) << "glyph " << i;
    }
    // Measuring and placing agree: the pen after each line's last glyph is exactly its measured width.
    EXPECT_NEAR(PenAfter(left.Glyphs()[firstLine - 1], U'o', size), left.LineWidths()[0], 1e-3f);
    EXPECT_NEAR(PenAfter(left.Glyphs().back(), U'0', size), left.LineWidths()[1], 1e-3f);
}

const AlignCase kAlignCases[] = {
    {"left", TextAlign::Left, 0.0f},
    {"centre", TextAlign::Center, 0.5f},
    {"right", TextAlign::Right, 1.0f},
};
INSTANTIATE_TEST_SUITE_P(Aligns, TextAlignTest, ::testing::ValuesIn(kAlignCases));

TEST_F(TextLayoutTest, VerticalAlignmentPutsTheTextAtTopMiddleOrBottom) {
    TextLayout layout;
    const float size = 100.0f;
    layout.Build("HOP", font, size, 500.0f, false, TextAlign::Center);
    const float height = 300.0f;
    EXPECT_FLOAT_EQ(layout.AlignedTop(VerticalAlign::Top, height), 0.0f);
    EXPECT_FLOAT_EQ(layout.AlignedTop(VerticalAlign::Bottom, height) + layout.Size().y, height);
    // Capitals sit centred: as far from the top as their baseline is from the bottom.
    const float top = layout.AlignedTop(VerticalAlign::Middle, height);
    // If capitals were 0.7 of the size, they would be 70 high in a height of 300: top at 115,
    // baseline at 185, and 115 left below. Middle thus centres the capitals, not the whole line
    // box.
    const float capTop = top + layout.FirstBaseline() - font->CapHeight() * size;
    const float baseline = top + layout.FirstBaseline();
    EXPECT_NEAR(capTop, height - baseline, 1e-3f);
}

TEST_F(TextLayoutTest, MalformedUtf8BecomesReplacementCharacters) {
    std::vector<char32_t> codepoints;
    // C3 A9 and EF 81 8B are complete sequences for U+00E9 and U+F04B. FF can never occur in
    // UTF-8, and the cut-off E2 82 gives one replacement per byte, three in total.
    DecodeUtf8("a\xC3\xA9\xEF\x81\x8B\xFF\xE2\x82", codepoints);
    const std::vector<char32_t> expected = {U'a', 0xE9, 0xF04B, 0xFFFD, 0xFFFD, 0xFFFD};
    EXPECT_EQ(codepoints, expected);
    // Reuses the filled vector: exactly five entries afterwards show that decoding replaces the
    // old contents instead of appending.
    DecodeUtf8("\xC0\x80\xED\xA0\x80", codepoints);
    EXPECT_EQ(codepoints, std::vector<char32_t>(5, 0xFFFD)) << "overlong forms and surrogates are refused";
}

TEST_F(UiTest, SettingTheSameTextEveryFrameBuildsItsLayoutOnce) {
    LoadTestFonts();
    GameObject* object = Box("Score", {0.5f, 0.5f}, {0, 0}, {400, 200});
    auto* label = object->AddComponent<UiLabel>();
    label->SetText("12");
    for (int frame = 0; frame < 5; ++frame) {
        // Builds a fresh string with equal contents each time, so the label has to compare text,
        // not storage.
        label->SetText(std::string("1") + "2");
        ui.BuildDrawList();
        Frame();
    }
    EXPECT_EQ(label->LayoutBuilds(), 1u);
    label->SetText("13");
    ui.BuildDrawList();
    EXPECT_EQ(label->LayoutBuilds(), 2u);
    // fontSize is a plain field without a setter, so the change can only be noticed when the draw
    // list is built.
    label->fontSize = 60.0f;
    ui.BuildDrawList();
    EXPECT_EQ(label->LayoutBuilds(), 3u) << "a new size is a new layout";
    Fonts::Clear();
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

struct FontFileCase {
    const char* name;
    const char* file;
};

void PrintTo(const FontFileCase& c, std::ostream* out) {
    *out << c.name;
}

const FontFileCase kBadFontFiles[] = {
    {"missing", "no-such-font.ttf"},
    {"not a font", "Comfortaa-LICENSE.txt"},
};

class BadFontTest : public ::testing::TestWithParam<FontFileCase> {
protected:
    void TearDown() override { Fonts::Clear(); }
};

// A failed load must leave the table of fonts as it was: a known name keeps the very same Font
// object, and a new name is not registered at all. Build accepts the resulting null font and
// places nothing.
TEST_P(BadFontTest, RefusedFileKeepsTheFontAlreadyRegistered) {
    ASSERT_TRUE(Fonts::Load("display", FontPath("Comfortaa-Bold.ttf")));
    Font* before = Fonts::Find("display");
    EXPECT_FALSE(Fonts::Load("display", FontPath(GetParam().file)));
    EXPECT_EQ(Fonts::Find("display"), before);
    EXPECT_FALSE(Fonts::Load("other", FontPath(GetParam().file)));
    EXPECT_EQ(Fonts::Find("other"), nullptr);
    TextLayout layout;
    layout.Build("text", Fonts::Find("other"), 40.0f, 100.0f, false, TextAlign::Left);
    EXPECT_TRUE(layout.Glyphs().empty()) << "a label in an unknown font stays blank";
}

INSTANTIATE_TEST_SUITE_P(Files, BadFontTest, ::testing::ValuesIn(kBadFontFiles));

}  // namespace
}  // namespace engine::testing
