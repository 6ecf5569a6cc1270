#pragma once

// A voxel figure in a small text format, one statement per line:
//
//   voxel 1                  header: format version 1
//   size W H D               voxels along x (width), y (height, up), z (depth); each 1..64
//   anchor X Y Z             alignment anchor in voxel units (voxel (i,j,k) spans i..i+1, ...);
//                            for a character: the centre of its feet on the ground, e.g. 5 0 5
//   palette                  then one line per colour: <char> <rrggbb> (sRGB hex, '#' optional)
//   a ffd93b
//   layer 0                  then H layers, bottom (y = 0) to top, numbered in order; each holds
//   ..aa..                   D rows of W characters: column = x, row = z (the last row is the
//   ..aa..                   front, the figure faces +z); '.' is empty, any other is a palette char
//
// Lines starting with '#' and blank lines are ignored; trailing spaces are trimmed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// A dense grid of palette indices read from the text format above.
class VoxelModel {
public:
    /// Index of an empty cell; filled cells hold 1..PaletteSize().
    static constexpr int kEmpty = 0;
    /// Largest accepted size along each axis, in voxels.
    static constexpr int kMaxSize = 64;
    /// Largest accepted file: a full 64 x 64 x 64 model with its layer lines takes about 270 KB.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    /// Parses `text`; on failure leaves `out` untouched and sets `error` to "<sourceName>:<line>: <why>".
    static bool Parse(const std::string& text, VoxelModel& out, std::string& error,
                      const std::string& sourceName = "<text>");
    /// Reads and parses the file at `path` (a regular file of at most kMaxFileBytes); errors name the path
    /// (and the line when it parsed).
    static bool Load(const std::string& path, VoxelModel& out, std::string& error);

    /// Voxels along x.
    int Width() const { return width_; }
    /// Voxels along y (up).
    int Height() const { return height_; }
    /// Voxels along z (the front is at z = Depth()).
    int Depth() const { return depth_; }
    /// Alignment anchor in voxel units.
    glm::vec3 Anchor() const { return anchor_; }

    /// Palette index of the cell, kEmpty for empty cells and for any cell outside the grid.
    int At(int x, int y, int z) const;
    /// True when the cell lies inside the grid and holds a colour.
    bool Filled(int x, int y, int z) const { return At(x, y, z) != kEmpty; }
    /// Number of filled cells.
    int FilledCount() const;

    /// Number of palette colours.
    int PaletteSize() const { return static_cast<int>(palette_.size()); }
    /// Linear RGBA colour of palette index 1..PaletteSize().
    glm::vec4 Color(int index) const;

private:
    int width_ = 0;
    int height_ = 0;
    int depth_ = 0;
    glm::vec3 anchor_{0.0f};
    std::vector<glm::vec4> palette_;
    /// x fastest, then z, then y.
    std::vector<std::uint8_t> cells_;
};

}  // namespace engine
