#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include <glm/vec2.hpp>

#include "platform/render/GlProgram.h"
#include "platform/render/Image.h"
#include "platform/render/RenderOverlay.h"

namespace engine {

class UiDrawList;

/// Draws a UiDrawList with GL ES 3: one instanced call per batch, premultiplied blending.
/// Owns the instance buffer, the glyph atlas texture and one texture per picture.
class UiRenderer {
public:
    /// Needs a current GL context; nullptr (and one log line) if the program does not build.
    static std::unique_ptr<UiRenderer> Create();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Draws over the bound framebuffer of `size` pixels.
    void Draw(const UiDrawList& list, glm::ivec2 size);
    /// Draws nothing visible over the bound framebuffer: with the glyph atlas for a first frame, with a
    /// picture later, so that a software renderer builds its shader variants before a frame needs them.
    void WarmUp(glm::ivec2 size, RenderOverlay::Stage stage);
    /// Texture kinds (the atlas, pictures) a Draw sampled before they were warmed.
    int ColdDraws() const { return coldDraws_; }
    /// GL draw calls issued by the last Draw (for tests and benchmarks).
    int LastDrawCalls() const { return drawCalls_; }
    /// Textures of pictures that are gone kept for new pictures of their size: the next run's clip
    /// (45 frames of one size) is then drawn into the last one's textures, with no storage made in its
    /// frames and none freed at the restart.
    static constexpr std::size_t kSparePictureTextures = 48;
    /// Picture textures held: one per picture drawn, and the spares; beyond those, freed a few a frame
    /// once the picture is gone.
    std::size_t PictureTextures() const { return pictures_.size() + spares_.size(); }

private:
    struct PictureTexture {
        std::weak_ptr<const Image> image;
        std::uint64_t version = 0;
        unsigned int texture = 0;
        // The size its storage was made at.
        int width = 0;
        int height = 0;
    };

    UiRenderer() = default;
    bool Init();
    unsigned int AtlasTexture();
    unsigned int PictureFor(const std::shared_ptr<const Image>& image, std::uint64_t version);
    void DropExpiredPictures();
    void UseDrawState(glm::ivec2 size);
    void DrawInstances(std::size_t first, std::size_t count);
    void Use(unsigned kind);

    static constexpr unsigned kAtlasDraw = 1u << 0;
    static constexpr unsigned kPictureDraw = 1u << 1;

    std::unique_ptr<GlProgram> program_;
    int targetSizeUniform_ = -1;
    unsigned int vertexArray_ = 0;
    unsigned int instanceBuffer_ = 0;
    std::size_t capacity_ = 0;
    unsigned int atlas_ = 0;
    std::uint64_t atlasVersion_ = 0;
    std::map<const Image*, PictureTexture> pictures_;
    std::vector<PictureTexture> spares_;
    std::vector<std::uint8_t> scratch_;
    int drawCalls_ = 0;
    unsigned warm_ = 0;
    int coldDraws_ = 0;
};

}  // namespace engine
