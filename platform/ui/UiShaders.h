#pragma once

namespace engine::ui_shaders {

/// One program for every UI quad: rounded rectangles with border and soft edge, pictures, and
/// signed-distance glyphs with outline. Output is premultiplied.
extern const char* const kVertex;
extern const char* const kFragment;

}  // namespace engine::ui_shaders
