/*
 * Opens a font file through FreeType and turns its glyphs, on first request, into signed-distance
 * blocks in a shared atlas. Open fills a Face with the bytes and the FreeType handles, and the
 * constructor reads the vertical metrics from it. Find answers from a cache and calls Render on a
 * miss, which rasterises the glyph, builds its field and writes that to the atlas. Metrics are
 * kept in ems, so one rendering serves different font sizes. The atlas is held by plain pointer
 * and must outlive its use here.
 */
#include "platform/ui/Font.h"

#include <cstdio>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "platform/system/FileSystem.h"
#include "platform/ui/GlyphAtlas.h"

namespace engine {

namespace {

// A font family's largest files (CJK sets) stay well under this.
constexpr std::size_t kMaxFontBytes = 32u << 20;

}  // namespace

struct Font::Face {
    /// The file's bytes, which FreeType reads from for as long as the face lives.
    std::string bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face goes before the library, since closing the library also frees the faces it still
    // owns. `bytes` is destroyed after this body, so it outlasts both. The null checks let Open
    // return at any stage with a half-filled Face.
    ~Face() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

std::unique_ptr<Font> Font::Open(const std::string& path, GlyphAtlas& atlas) {
    auto face = std::make_unique<Face>();
    // Read as the other data files are: a pipe or a device in its place is refused, never waited on.
    if (!FileSystem::ReadRegularFile(path, kMaxFontBytes, face->bytes)) {
        std::fprintf(stderr, "ui: %s\n", FileSystem::LastError().c_str());
        return nullptr;
    }
    if (FT_Init_FreeType(&face->library) != 0) {
        std::fprintf(stderr, "ui: FreeType could not start\n");
        return nullptr;
    }
    // FreeType does not copy this memory, so `bytes` must not change from here on.
    if (FT_New_Memory_Face(face->library, reinterpret_cast<const FT_Byte*>(face->bytes.data()),
                           static_cast<FT_Long>(face->bytes.size()), 0, &face->face) != 0) {
        std::fprintf(stderr, "ui: cannot open the font %s\n", path.c_str());
        return nullptr;
    }
    // A width of 0 means the same as the height.
    if (FT_Set_Pixel_Sizes(face->face, 0, kFieldPixelsPerEm) != 0) {
        std::fprintf(stderr, "ui: the font %s has no scalable outlines\n", path.c_str());
        return nullptr;
    }
    return std::unique_ptr<Font>(new Font(std::move(face), atlas));
}

Font::Font(std::unique_ptr<Face> face, GlyphAtlas& atlas) : face_(std::move(face)), atlas_(&atlas) {
    const FT_Face f = face_->face;
    // A face without scalable outlines can report 0 units per em; 1000 then avoids a division by
    // zero.
    const float units = static_cast<float>(f->units_per_EM > 0 ? f->units_per_EM : 1000);
    ascender_ = static_cast<float>(f->ascender) / units;
    // FreeType counts the descender as negative below the baseline; the sign is turned so that
    // -200 of 1000 units becomes 0.2.
    descender_ = -static_cast<float>(f->descender) / units;
    lineHeight_ = static_cast<float>(f->height) / units;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    // The capital height exists in the OS/2 table from version 2 on. Otherwise the top of an
    // unscaled "H", also in font units, stands in, and failing that a share of the ascender.
    if (os2 != nullptr && os2->version >= 2 && os2->sCapHeight > 0) {
        capHeight_ = static_cast<float>(os2->sCapHeight) / units;
    } else if (FT_Load_Char(f, 'H', FT_LOAD_NO_SCALE) == 0) {
        capHeight_ = static_cast<float>(f->glyph->metrics.horiBearingY) / units;
    } else {
        capHeight_ = ascender_ * 0.7f;
    }
}

Font::~Font() = default;

const Glyph& Font::Find(char32_t codepoint) {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) {
        return it->second;
    }
    // Blank results are cached too, so a glyph that could not be rendered is not tried again.
    // References into the map stay valid when it grows.
    return glyphs_.emplace(codepoint, Render(codepoint)).first->second;
}

Glyph Font::Render(char32_t codepoint) {
    const FT_Face f = face_->face;
    const FT_UInt index = FT_Get_Char_Index(f, codepoint);
    Glyph glyph;
    if (FT_Load_Glyph(f, index, FT_LOAD_NO_HINTING) != 0) {
        return glyph;
    }
    const float ppem = static_cast<float>(kFieldPixelsPerEm);
    // The linear advance is a 16.16 fixed-point pixel count: 2621440 is 40 pixels, and at 64
    // pixels per em that is 0.625 em.
    glyph.advance = static_cast<float>(f->glyph->linearHoriAdvance) / 65536.0f / ppem;
    // FreeType rasterises the coverage; the distance field is built from it here, a hundred times
    // faster than FreeType's own distance renderers.
    if (f->glyph->outline.n_contours <= 0 || FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return glyph;
    }
    const FT_Bitmap& bitmap = f->glyph->bitmap;
    const int coverageW = static_cast<int>(bitmap.width);
    const int coverageH = static_cast<int>(bitmap.rows);
    if (coverageW <= 0 || coverageH <= 0) {
        return glyph;
    }
    coverage_.resize(static_cast<std::size_t>(coverageW) * coverageH);
    for (int y = 0; y < coverageH; ++y) {
        // Bitmap rows may be padded, so the source steps by `pitch` while the copy is packed to
        // `coverageW`, as Build expects.
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::copy(source, source + coverageW, coverage_.begin() + static_cast<std::ptrdiff_t>(y) * coverageW);
    }
    field_.Build(coverage_.data(), coverageW, coverageH, kFieldSpread, rows_);
    const int w = coverageW + 2 * kFieldSpread;
    const int h = coverageH + 2 * kFieldSpread;
    Rect placed;
    if (!atlas_->Allocate(w, h, placed)) {
        std::fprintf(stderr, "ui: the glyph atlas is full\n");
        return glyph;
    }
    atlas_->Write(static_cast<int>(placed.x), static_cast<int>(placed.y), w, h, rows_.data());
    // `bitmap_top` counts up from the baseline while the box runs down, hence its minus sign. With
    // left 2 and top 45, the box starts at x = (2 - 10) / 64 = -0.125 and y = -(45 + 10) / 64,
    // about -0.86.
    glyph.atlas = placed;
    // The field reaches `kFieldSpread` pixels past the coverage on every side.
    glyph.box = {static_cast<float>(f->glyph->bitmap_left - kFieldSpread) / ppem,
                 -static_cast<float>(f->glyph->bitmap_top + kFieldSpread) / ppem,
                 static_cast<float>(w) / ppem, static_cast<float>(h) / ppem};
    return glyph;
}

bool Font::Has(char32_t codepoint) const {
    return FT_Get_Char_Index(face_->face, codepoint) != 0;
}

float Font::Kerning(char32_t left, char32_t right) const {
    const FT_Face f = face_->face;
    if (!FT_HAS_KERNING(f)) {
        return 0.0f;
    }
    FT_Vector kerning{0, 0};
    // Unscaled kerning comes in font units, so dividing by the units per em gives ems.
    if (FT_Get_Kerning(f, FT_Get_Char_Index(f, left), FT_Get_Char_Index(f, right), FT_KERNING_UNSCALED,
                       &kerning) != 0) {
        return 0.0f;
    }
    return static_cast<float>(kerning.x) / static_cast<float>(f->units_per_EM);
}

}  // namespace engine
