/*
 * Turns a UTF-8 string into positioned glyph quads. Build decodes the text, normalises its
 * whitespace, splits it into lines as index ranges over the code points, measures each line, and
 * then walks the same ranges again to place the quads. Measuring and placing both add kerning and
 * advance through the font, so a change to one loop has to be made in the other. AlignedTop uses
 * the metrics of the last Build, so it must be called after it.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

#include "platform/ui/Font.h"

namespace engine {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}
}  // namespace

// Replaces the previous contents of `out`. A bad sequence consumes only its lead byte, and
// decoding resumes at the very next one: E2 82 41 gives U+FFFD, U+FFFD and 'A', so a valid
// character after a broken one is not lost.
void DecodeUtf8(const std::string& text, std::vector<char32_t>& out) {
    out.clear();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        int length = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Checked first so that a sequence cut off by the end of the text is never read past it.
        bool valid = i + length <= size;
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = bytes[i + k];
            valid = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            value = (value << 6) | (next & 0x3F);
        }
        // Smallest value that needs each length, indexed by length; it rejects overlong forms such
        // as C0 AF, which would decode to 0x2F in two bytes.
        constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(value);
        i += length;
    }
}

// Kerning applies only between pairs inside the range, so the first glyph of a line is not kerned
// against the character before the break.
float TextLayout::Width(Font& font, std::size_t begin, std::size_t end) const {
    float pen = 0.0f;
    for (std::size_t i = begin; i < end; ++i) {
        if (i > begin) {
            pen += font.Kerning(codepoints_[i - 1], codepoints_[i]) * fontSize_;
        }
        pen += font.Find(codepoints_[i]).advance * fontSize_;
    }
    return pen;
}

void TextLayout::Build(const std::string& text, Font* font, float fontSize, float width, bool wrap,
                       TextAlign align, float lineSpacing) {
    glyphs_.clear();
    lineWidths_.clear();
    lines_.clear();
    size_ = {0.0f, 0.0f};
    lineCount_ = 0;
    fontSize_ = fontSize;
    firstBaseline_ = lastBaseline_ = capHeight_ = 0.0f;
    if (font == nullptr || text.empty() || fontSize <= 0.0f) {
        return;
    }
    DecodeUtf8(text, codepoints_);
    // A tab takes the width of one space, and dropping carriage returns below makes "\r\n" a
    // single break.
    for (char32_t& c : codepoints_) {
        if (c == U'\t') {
            c = U' ';
        }
    }
    codepoints_.erase(std::remove(codepoints_.begin(), codepoints_.end(), U'\r'), codepoints_.end());

    // Greedy breaking: a line takes words while they fit; the spaces at a break are dropped.
    const std::size_t count = codepoints_.size();
    std::size_t paragraph = 0;
    // `<=` lets a final newline produce its empty last line: "a\n" has a count of 2 and gives two
    // lines.
    while (paragraph <= count) {
        std::size_t paragraphEnd = paragraph;
        while (paragraphEnd < count && codepoints_[paragraphEnd] != U'\n') {
            ++paragraphEnd;
        }
        std::size_t lineBegin = paragraph;
        std::size_t lineEnd = paragraph;
        std::size_t i = paragraph;
        while (i < paragraphEnd) {
            std::size_t wordEnd = i;
            while (wordEnd < paragraphEnd && IsSpace(codepoints_[wordEnd])) {
                ++wordEnd;
            }
            const std::size_t letters = wordEnd;
            // Only dropped once the line has content; a paragraph made of spaces alone keeps them
            // and their width.
            if (letters == paragraphEnd && lineEnd > lineBegin) {
                break;  // trailing spaces
            }
            while (wordEnd < paragraphEnd && !IsSpace(codepoints_[wordEnd])) {
                ++wordEnd;
            }
            // The first word on a line is accepted whatever its width; otherwise a word wider than
            // the box could never be placed.
            const bool startsLine = lineEnd == lineBegin;
            // The measured range includes the spaces before the word. With width 100, two words of
            // 60 and a space of 10 measure 130, so the line ends after the first word and the next
            // begins at the second word's letters, leaving the space in neither.
            if (wrap && !startsLine && Width(*font, lineBegin, wordEnd) > width) {
                lines_.push_back({lineBegin, lineEnd});
                lineBegin = letters;
            }
            lineEnd = wordEnd;
            i = wordEnd;
        }
        lines_.push_back({lineBegin, lineEnd});
        paragraph = paragraphEnd + 1;
    }

    const float lineAdvance = font->LineHeight() * fontSize * lineSpacing;
    float widest = 0.0f;
    for (const Line& line : lines_) {
        lineWidths_.push_back(Width(*font, line.begin, line.end));
        widest = std::max(widest, lineWidths_.back());
    }
    // Without a positive width, lines align against the widest one: for widths 80 and 50, centring
    // starts the shorter line at 15.
    const float box = width > 0.0f ? width : widest;
    for (std::size_t l = 0; l < lines_.size(); ++l) {
        const float baseline = font->Ascender() * fontSize + static_cast<float>(l) * lineAdvance;
        float pen = 0.0f;
        if (align == TextAlign::Center) {
            pen = (box - lineWidths_[l]) * 0.5f;
        } else if (align == TextAlign::Right) {
            pen = box - lineWidths_[l];
        }
        for (std::size_t i = lines_[l].begin; i < lines_[l].end; ++i) {
            if (i > lines_[l].begin) {
                pen += font->Kerning(codepoints_[i - 1], codepoints_[i]) * fontSize;
            }
            const Glyph& glyph = font->Find(codepoints_[i]);
            // A space has no quad but still moves the pen below.
            if (!glyph.atlas.Empty()) {
                glyphs_.push_back({{pen + glyph.box.x * fontSize, baseline + glyph.box.y * fontSize,
                                    glyph.box.width * fontSize, glyph.box.height * fontSize},
                                   glyph.atlas});
            }
            pen += glyph.advance * fontSize;
        }
    }
    lineCount_ = static_cast<int>(lines_.size());
    firstBaseline_ = font->Ascender() * fontSize;
    // Line spacing stretches only the distance between baselines, so a single line keeps its
    // height whatever the spacing.
    lastBaseline_ = firstBaseline_ + static_cast<float>(lineCount_ - 1) * lineAdvance;
    capHeight_ = font->CapHeight() * fontSize;
    size_ = {widest, lastBaseline_ + font->Descender() * fontSize};
}

float TextLayout::AlignedTop(VerticalAlign align, float height) const {
    switch (align) {
        case VerticalAlign::Top:
            return 0.0f;
        case VerticalAlign::Bottom:
            return height - size_.y;
        case VerticalAlign::Middle:
            break;
    }
    // With first baseline 16, cap height 14 and last baseline 40, the span runs from 2 to 40 and
    // its middle is 21; in a height of 100 the top goes to 29. Text taller than the rectangle can
    // give a negative top.
    return height * 0.5f - (firstBaseline_ - capHeight_ + lastBaseline_) * 0.5f;
}

}  // namespace engine
