/*
 * Lists the glyphs a scene is likely to need and renders them a few at a time through Font::Find,
 * so that later lookups find them ready. List has to run first and fixes the order, with label
 * texts ahead of general ASCII; Step then moves a cursor through that list. RenderAscii uses no
 * list and handles a font's printable ASCII in one call.
 */
#include "platform/ui/GlyphPrefill.h"

#include <algorithm>
#include <set>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Font.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiLabel.h"

namespace engine {

namespace {
// About 0.3 ms of work a step.
constexpr int kGlyphsPerStep = 3;
}  // namespace

void GlyphPrefill::List(Runtime& runtime) {
    fonts_.clear();
    todo_.clear();
    next_ = 0;
    std::set<std::pair<std::size_t, char32_t>> listed;
    const auto add = [&](std::size_t font, char32_t codepoint) {
        if (listed.insert({font, codepoint}).second) {
            todo_.emplace_back(font, codepoint);
        }
    };
    std::vector<char32_t> codepoints;
    for (GameObject* object : runtime.SceneObjects()) {
        const UiLabel* label = object->GetComponent<UiLabel>();
        if (label == nullptr || Fonts::Find(label->font) == nullptr) {
            continue;
        }
        const auto found = std::find(fonts_.begin(), fonts_.end(), label->font);
        // For a new name this equals fonts_.size(), which is the slot the push_back below fills.
        const auto font = static_cast<std::size_t>(found - fonts_.begin());
        if (found == fonts_.end()) {
            fonts_.push_back(label->font);
        }
        DecodeUtf8(label->Text(), codepoints);
        for (char32_t codepoint : codepoints) {
            add(font, codepoint);
        }
    }
    for (std::size_t font = 0; font < fonts_.size(); ++font) {
        const Font* face = Fonts::Find(fonts_[font]);
        for (char32_t codepoint = U'!'; codepoint <= U'~'; ++codepoint) {
            if (face->Has(codepoint)) {
                add(font, codepoint);
            }
        }
    }
}

void GlyphPrefill::RenderAscii(Font& font) {
    for (char32_t codepoint = U'!'; codepoint <= U'~'; ++codepoint) {
        if (font.Has(codepoint)) {
            font.Find(codepoint);
        }
    }
}

bool GlyphPrefill::Step() {
    // Only real renders use up the budget: with five entries of which the first two are rendered
    // already, one step skips those, renders the other three and returns false.
    for (int rendered = 0; rendered < kGlyphsPerStep && next_ < todo_.size(); ++next_) {
        const auto& [font, codepoint] = todo_[next_];
        // Looked up by name each time, because the font may have been cleared or replaced since
        // List ran.
        Font* face = Fonts::Find(fonts_[font]);
        if (face == nullptr || face->Rendered(codepoint)) {
            continue;
        }
        face->Find(codepoint);
        ++rendered;
    }
    return next_ < todo_.size();
}

}  // namespace engine
