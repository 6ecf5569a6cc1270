/*
 * Turns a finished draw list into GL calls: the instances go into one vertex buffer, then each
 * batch binds the glyph atlas or a picture texture, sets its scissor and draws its range as
 * instanced quads. Textures are made on first use and brought up to date by comparing version
 * numbers. Textures of expired pictures are kept as spares for new pictures of the same size, up
 * to a limit. A current GL context is needed from creation through destruction.
 */
#include "platform/ui/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Gl.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiShaders.h"

namespace engine {

namespace {
// The vec4 inputs of the vertex shader, locations 0 to 6; an instance is read as that many vec4s
// in a row.
constexpr int kAttributes = 7;
constexpr std::size_t kInitialCapacity = 1024;
constexpr int kTexturesFreedPerFrame = 2;

// Glyphs and pictures are scaled smoothly and never repeat at their edges.
void SetLinearClampSampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

std::unique_ptr<UiRenderer> UiRenderer::Create() {
    std::unique_ptr<UiRenderer> renderer(new UiRenderer());
    if (!renderer->Init()) {
        return nullptr;
    }
    return renderer;
}

bool UiRenderer::Init() {
    program_ = GlProgram::Build("ui", ui_shaders::kVertex, ui_shaders::kFragment);
    if (!program_) {
        return false;
    }
    program_->Use();
    // A sampler uniform keeps its value in the program, so unit 0 is set once here; UseDrawState
    // makes that unit active before textures are bound.
    glUniform1i(program_->Uniform("uTexture"), 0);
    targetSizeUniform_ = program_->Uniform("uTargetSize");
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &instanceBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    capacity_ = kInitialCapacity;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(UiInstance)), nullptr,
                 GL_DYNAMIC_DRAW);
    for (int i = 0; i < kAttributes; ++i) {
        glEnableVertexAttribArray(i);
        // Divisor 1 moves an attribute on once per quad instead of once per vertex. The pointers
        // themselves depend on the batch and are set in DrawInstances.
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    return true;
}

UiRenderer::~UiRenderer() {
    for (auto& [key, picture] : pictures_) {
        glDeleteTextures(1, &picture.texture);
    }
    for (PictureTexture& spare : spares_) {
        glDeleteTextures(1, &spare.texture);
    }
    // GL ignores the name 0, so this also holds after a failed Init, when nothing was created.
    glDeleteTextures(1, &atlas_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
}

unsigned int UiRenderer::AtlasTexture() {
    GlyphAtlas& atlas = Fonts::Atlas();
    if (atlas_ == 0) {
        glGenTextures(1, &atlas_);
        glBindTexture(GL_TEXTURE_2D, atlas_);
        SetLinearClampSampling();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     nullptr);
        // Version 0 stands for storage not filled yet, so the first upload below covers the full
        // height.
        atlasVersion_ = 0;
    }
    glBindTexture(GL_TEXTURE_2D, atlas_);
    if (atlasVersion_ != atlas.Version()) {
        // A fresh texture takes every row; later only the rows new glyphs went into.
        int first = 0;
        int count = atlas.Height();
        if (atlasVersion_ != 0) {
            atlas.TakeDirtyRows(first, count);
        } else {
            int ignored = 0;
            atlas.TakeDirtyRows(ignored, ignored);
        }
        // Rows of one-byte texels need not be a multiple of four bytes long, as the default
        // alignment of 4 assumes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (count > 0) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, atlas.Width(), count, GL_RED, GL_UNSIGNED_BYTE,
                            atlas.Pixels().data() + static_cast<std::size_t>(first) * atlas.Width());
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        atlasVersion_ = atlas.Version();
    }
    return atlas_;
}

unsigned int UiRenderer::PictureFor(const std::shared_ptr<const Image>& image, std::uint64_t version) {
    PictureTexture& entry = pictures_[image.get()];
    // The map key is a bare address, which a new Image can get once the old one is freed. The weak
    // pointer tells the two apart: a stale entry keeps its texture, but its pixels are uploaded
    // again.
    const bool reused = entry.texture != 0 && !entry.image.expired() && entry.image.lock() == image;
    if (entry.texture == 0) {
        const auto spare = std::find_if(spares_.begin(), spares_.end(), [&](const PictureTexture& s) {
            return s.width == image->width && s.height == image->height;
        });
        if (spare != spares_.end()) {
            // The spare brings its size along, so the upload below can write into its storage.
            // `reused` was settled before this copy and is false here, so the old pixels are
            // always replaced.
            entry = *spare;
            spares_.erase(spare);
        } else {
            glGenTextures(1, &entry.texture);
        }
    }
    // Bound before the early return, because the caller draws with whatever texture is bound.
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    if (reused && entry.version == version) {
        return entry.texture;
    }
    entry.image = image;
    entry.version = version;
    // Premultiplied once here, so filtering never bleeds the colour of transparent texels. An opaque
    // picture (a clip frame, 15 a second while one plays) is its own premultiplied form.
    bool opaque = true;
    for (std::size_t i = 3; i < image->rgba.size(); i += 4) {
        opaque = opaque && image->rgba[i] == 255;
    }
    if (!opaque) {
        scratch_.resize(image->rgba.size());
        for (std::size_t i = 0; i + 3 < image->rgba.size(); i += 4) {
            const unsigned a = image->rgba[i + 3];
            for (int c = 0; c < 3; ++c) {
                // Adding 127 rounds to the nearest value: a channel of 3 at alpha 128 gives (384 +
                // 127) / 255 = 2, where plain division would give 1.
                scratch_[i + c] = static_cast<std::uint8_t>((image->rgba[i + c] * a + 127) / 255);
            }
            scratch_[i + 3] = static_cast<std::uint8_t>(a);
        }
    }
    SetLinearClampSampling();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::uint8_t* pixels = opaque ? image->rgba.data() : scratch_.data();
    if (entry.width == image->width && entry.height == image->height) {
        // A picture drawn again in its own memory (the game-over picture, 2 MB, at every death) is
        // written into the storage it has: making new storage would take its page faults in the frame.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image->width, image->height, GL_RGBA, GL_UNSIGNED_BYTE,
                        pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
        entry.width = image->width;
        entry.height = image->height;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return entry.texture;
}

void UiRenderer::DropExpiredPictures() {
    // A played clip leaves a texture per frame, all expiring at once when its clip goes; freeing them
    // a few a frame keeps that frame (a restart's) from paying for tens of megabytes.
    int dropped = 0;
    // Only deletions count towards the limit, not moves into the spares. With the spares full and
    // five pictures expired, three calls are needed: they delete two, two and one.
    for (auto it = pictures_.begin(); it != pictures_.end() && dropped < kTexturesFreedPerFrame;) {
        if (!it->second.image.expired()) {
            ++it;
            continue;
        }
        if (spares_.size() < kSparePictureTextures) {
            spares_.push_back(it->second);
        } else {
            glDeleteTextures(1, &it->second.texture);
            ++dropped;
        }
        it = pictures_.erase(it);
    }
}

void UiRenderer::Draw(const UiDrawList& list, glm::ivec2 size) {
    drawCalls_ = 0;
    // Comes before the early return, so expired pictures are released even while the list is
    // empty.
    DropExpiredPictures();
    const auto& instances = list.Instances();
    if (instances.empty() || size.x <= 0 || size.y <= 0) {
        return;
    }
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (instances.size() > capacity_) {
        // Capacity at least doubles, so a slowly growing list does not need new storage each
        // frame: 1100 instances raise 1024 to 2048, while 5000 raise it straight to 5000.
        capacity_ = std::max(instances.size(), capacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(UiInstance)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(UiInstance)),
                    instances.data());
    UseDrawState(size);
    for (const UiBatch& batch : list.Batches()) {
        switch (batch.texture.kind) {
            case UiTextureSource::None:
            case UiTextureSource::Atlas:
                // Plain shapes sample nothing in the shader, so they can share the atlas binding
                // with glyphs.
                Use(kAtlasDraw);
                AtlasTexture();
                break;
            case UiTextureSource::Picture: {
                const auto& picture = batch.texture.image->Picture();
                // GL reads width * height * 4 bytes from the pixel array, so a shorter one would
                // be read past its end. Such a batch is skipped and not counted as a draw call.
                if (!picture ||
                    picture->rgba.size() < static_cast<std::size_t>(picture->width) * picture->height * 4) {
                    continue;
                }
                Use(kPictureDraw);
                PictureFor(picture, batch.texture.image->PictureVersion());
                break;
            }
        }
        if (batch.clipped) {
            // Floor and ceil widen the clip to whole pixels, so partly covered edge pixels stay.
            // GL counts scissor rows from the bottom: in a target 1000 high, a clip from y 100 to
            // 300 starts at row 1000 - 300 = 700.
            const int x0 = static_cast<int>(std::floor(batch.clip.x));
            const int y0 = static_cast<int>(std::floor(batch.clip.y));
            const int x1 = static_cast<int>(std::ceil(batch.clip.x + batch.clip.width));
            const int y1 = static_cast<int>(std::ceil(batch.clip.y + batch.clip.height));
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, size.y - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        DrawInstances(batch.first, batch.count);
        ++drawCalls_;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void UiRenderer::UseDrawState(glm::ivec2 size) {
    program_->Use();
    glUniform2f(targetSizeUniform_, static_cast<float>(size.x), static_cast<float>(size.y));
    // Depth test, depth writes and culling stay off after the UI is drawn; the callers turn only
    // blending and scissoring off again.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The shader's output is already multiplied by its alpha, so the source factor is one;
    // GL_SRC_ALPHA would apply alpha twice.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
}

void UiRenderer::DrawInstances(std::size_t first, std::size_t count) {
    // ES 3.0 has no base instance: the attributes start at the batch's first instance instead.
    const std::size_t base = first * sizeof(UiInstance);
    for (int i = 0; i < kAttributes; ++i) {
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(UiInstance),
                              reinterpret_cast<const void*>(base + i * sizeof(glm::vec4)));
    }
    // Four vertices without a vertex buffer of their own: the shader derives each corner from
    // gl_VertexID.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
}

void UiRenderer::Use(unsigned kind) {
    // A kind is counted once at most, on its first draw, and not at all when WarmUp set its bit
    // earlier.
    if ((warm_ & kind) == 0) {
        warm_ |= kind;
        ++coldDraws_;
    }
}

void UiRenderer::WarmUp(glm::ivec2 size, RenderOverlay::Stage stage) {
    if (size.x <= 0 || size.y <= 0) {
        return;
    }
    // One transparent quad: sampling the glyph atlas for a first frame, else a picture of a size that is
    // not a power of two, as the game's pictures are.
    UiInstance quad;
    // Origin (0, 0), axes (1, 0) and (0, 1), and a size of 2 by 2 pixels.
    quad.placement = {0.0f, 0.0f, 1.0f, 0.0f};
    quad.extent = {0.0f, 1.0f, 2.0f, 2.0f};
    quad.uv = {0.0f, 0.0f, 1.0f, 1.0f};
    const bool first = stage == RenderOverlay::Stage::FirstFrame;
    if (!first) {
        quad.params.w = static_cast<float>(UiInstance::Picture);
    }
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Overwriting the first instance does no harm, because Draw uploads its own list from offset 0
    // before it draws.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(UiInstance)), &quad);
    UseDrawState(size);
    glDisable(GL_SCISSOR_TEST);
    unsigned int picture = 0;
    if (first) {
        warm_ |= kAtlasDraw;
        AtlasTexture();
    } else {
        warm_ |= kPictureDraw;
        glGenTextures(1, &picture);
        glBindTexture(GL_TEXTURE_2D, picture);
        SetLinearClampSampling();
        const std::uint8_t pixels[3 * 5 * 4] = {};
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 3, 5, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    DrawInstances(0, 1);
    if (picture != 0) {
        // GL allows this right after the draw call; the draw still completes with the texture.
        glDeleteTextures(1, &picture);
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace engine
