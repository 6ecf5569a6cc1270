/*
 * Keeps one registry of named fonts that all render into the same atlas, and raises a generation
 * number on each load or clear so cached text layouts know to rebuild.
 */
#include "platform/ui/Fonts.h"

#include <map>
#include <memory>

#include "platform/ui/Font.h"
#include "platform/ui/GlyphAtlas.h"

namespace engine {

namespace {
struct Registry {
    GlyphAtlas atlas;
    // Declared after the atlas, so at exit the fonts are destroyed before the atlas they point to.
    std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts;
    unsigned long long generation = 1;
};

Registry& Get() {
    static Registry registry;
    return registry;
}
}  // namespace

bool Fonts::Load(const std::string& name, const std::string& path) {
    std::unique_ptr<Font> font = Font::Open(path, Get().atlas);
    if (!font) {
        return false;
    }
    // Reusing a name destroys the old Font, so pointers from an earlier Find must not be kept
    // across a Load.
    Get().fonts[name] = std::move(font);
    ++Get().generation;
    return true;
}

Font* Fonts::Find(const std::string& name) {
    auto& fonts = Get().fonts;
    auto it = fonts.find(name);
    return it != fonts.end() ? it->second.get() : nullptr;
}

GlyphAtlas& Fonts::Atlas() {
    return Get().atlas;
}

void Fonts::Clear() {
    Get().fonts.clear();
    Get().atlas.Clear();
    ++Get().generation;
}

unsigned long long Fonts::Generation() {
    return Get().generation;
}

}  // namespace engine
