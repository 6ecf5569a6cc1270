/*
 * Collects UI quads in draw order and groups neighbouring ones into batches that share a clip and
 * a texture. Only the last batch can grow, because joining an earlier one would change what is
 * drawn on top.
 */
#include "platform/ui/UiDrawList.h"

namespace engine {

void UiDrawList::Clear() {
    instances_.clear();
    batches_.clear();
}

void UiDrawList::Add(const UiInstance& instance, UiTextureSource texture, bool clipped, const Rect& clip) {
    bool merged = false;
    if (!batches_.empty()) {
        UiBatch& last = batches_.back();
        // The rectangle matters only when clipping is on.
        const bool sameClip = last.clipped == clipped && (!clipped || last.clip == clip);
        // Shapes sample nothing, so they join any batch, and a shape batch takes the first texture.
        const bool textureFits = texture.kind == UiTextureSource::None ||
                                 last.texture.kind == UiTextureSource::None || last.texture == texture;
        if (sameClip && textureFits) {
            // Shape, glyph, shape thus stay one batch, which takes the atlas at the glyph; a
            // picture after them starts a second.
            if (last.texture.kind == UiTextureSource::None) {
                last.texture = texture;
            }
            ++last.count;
            merged = true;
        }
    }
    if (!merged) {
        UiBatch batch;
        // Read before the instance is appended below, so it is that instance's index.
        batch.first = static_cast<std::uint32_t>(instances_.size());
        batch.count = 1;
        batch.texture = texture;
        batch.clipped = clipped;
        batch.clip = clip;
        batches_.push_back(batch);
    }
    instances_.push_back(instance);
}

}  // namespace engine
