/*
 * Keeps a label's text and the layout cached for it: a changed text raises a version number, and
 * the next layout request compares that number and the other layout inputs with those of the
 * cached build.
 */
#include "platform/ui/UiLabel.h"

#include "platform/ui/Fonts.h"

namespace engine {

void UiLabel::SetText(std::string text) {
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    ++textVersion_;
}

const TextLayout& UiLabel::LayoutFor(float width) const {
    TextLayout::Key key;
    key.textVersion = textVersion_;
    key.fontsGeneration = Fonts::Generation();
    key.fontSize = fontSize;
    key.width = width;
    key.lineSpacing = lineSpacing;
    key.wrap = wrap;
    key.align = align;
    // The font name is compared before it is copied: no allocation while nothing changed.
    if (!(key.textVersion == layoutKey_.textVersion && key.fontsGeneration == layoutKey_.fontsGeneration &&
          key.fontSize == layoutKey_.fontSize && key.width == layoutKey_.width &&
          key.lineSpacing == layoutKey_.lineSpacing && key.wrap == layoutKey_.wrap &&
          key.align == layoutKey_.align && font == layoutKey_.font)) {
        key.font = font;
        layoutKey_ = std::move(key);
        layout_.Build(text_, Fonts::Find(font), fontSize, width, wrap, align, lineSpacing);
        ++builds_;
    }
    // The same object is returned for every width, so a call with another width rewrites what an
    // earlier caller still refers to.
    return layout_;
}

}  // namespace engine
