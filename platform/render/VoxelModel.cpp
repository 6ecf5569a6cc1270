/*
 * Turns the text form of a voxel figure into a dense grid of palette indices and answers lookups
 * on it. Load reads a file and hands its text to Parse, which walks the lines once as a state
 * machine and fills a local model that replaces the caller's only after the last check. Indices
 * are one-based with 0 for empty: Parse stores them, At returns them and Color subtracts the one
 * again. Parse and At must also keep the same cell order.
 */
#include "platform/render/VoxelModel.h"

#include <array>
#include <cassert>
#include <cmath>
#include <sstream>

#include "platform/system/FileSystem.h"

namespace engine {

namespace {

// Stripping '\r' lets files with Windows line ends pass the exact row width check in Parse. Once a
// first non-space character exists, the search for the last one cannot fail.
std::string Trim(const std::string& text) {
    const char* space = " \t\r\n";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

// The whole word must be a number: "12x" reads 12, but the peek then finds 'x' and the word is
// refused. A value too large for int fails in the stream itself.
bool ParseInt(const std::string& word, int& value) {
    std::istringstream stream(word);
    return static_cast<bool>(stream >> value) && stream.peek() == std::char_traits<char>::eof();
}

bool ParseFloat(const std::string& word, float& value) {
    std::istringstream stream(word);
    return static_cast<bool>(stream >> value) && stream.peek() == std::char_traits<char>::eof() &&
           std::isfinite(value);
}

// Undoes the sRGB curve, which is a straight line near black and a power above it. For example
// 0x80 is 0.502 and becomes about 0.216.
float SrgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

bool ParseHexColor(std::string word, glm::vec4& color) {
    if (!word.empty() && word[0] == '#') {
        word.erase(0, 1);
    }
    // Checked before std::stoul, which would throw on a word without digits and would accept a
    // sign or a "0x" prefix.
    if (word.size() != 6 || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return false;
    }
    // Red is the top byte: "ffd93b" splits into 255, 217 and 59 before scaling to 0..1.
    const unsigned long rgb = std::stoul(word, nullptr, 16);
    color = glm::vec4(SrgbToLinear(static_cast<float>((rgb >> 16) & 0xff) / 255.0f),
                      SrgbToLinear(static_cast<float>((rgb >> 8) & 0xff) / 255.0f),
                      SrgbToLinear(static_cast<float>(rgb & 0xff) / 255.0f), 1.0f);
    return true;
}

}  // namespace

bool VoxelModel::Parse(const std::string& text, VoxelModel& out, std::string& error,
                       const std::string& sourceName) {
    enum class Stage { Header, Size, Anchor, Palette, Colors, Rows };
    Stage stage = Stage::Header;
    VoxelModel model;
    // Maps a character's byte to its one-based palette index. Zero means not defined, so the zero
    // fill relies on kEmpty being 0.
    std::array<std::uint8_t, 256> paletteIndex{};
    // Starting at -1 makes `layer + 1` the next expected number from the first layer on.
    int layer = -1;
    int rows = 0;
    int lineNumber = 0;
    // Captures by reference, so the message carries the line being read, or the last one for
    // errors found after the loop.
    const auto fail = [&](const std::string& why) {
        error = sourceName + ":" + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    const auto layerComplete = [&] { return rows == model.depth_; };
    const auto incompleteLayer = [&] {
        return fail("layer " + std::to_string(layer) + " has " + std::to_string(rows) + " rows, expected " +
                    std::to_string(model.depth_));
    };

    std::istringstream stream(text);
    std::string raw;
    while (std::getline(stream, raw)) {
        ++lineNumber;
        const std::string line = Trim(raw);
        // This also skips a palette entry or row that starts with '#', so '#' can never become a
        // palette character.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::vector<std::string> words = Split(line);
        // A valid row holds no whitespace, since no palette key can be whitespace, so a two-word
        // line cannot be mistaken for one.
        const bool layerLine = words.size() == 2 && words[0] == "layer";
        switch (stage) {
            case Stage::Header:
                if (words != std::vector<std::string>{"voxel", "1"}) {
                    return fail("expected the header 'voxel 1'");
                }
                stage = Stage::Size;
                break;
            case Stage::Size: {
                int size[3] = {};
                if (words.size() != 4 || words[0] != "size" || !ParseInt(words[1], size[0]) ||
                    !ParseInt(words[2], size[1]) || !ParseInt(words[3], size[2])) {
                    return fail("expected 'size W H D'");
                }
                // The range check comes before the multiplication below: at most 64 * 64 * 64 =
                // 262144 cells, which fits an int.
                for (int s : size) {
                    if (s < 1 || s > kMaxSize) {
                        return fail("each size must lie in 1.." + std::to_string(kMaxSize));
                    }
                }
                model.width_ = size[0];
                model.height_ = size[1];
                model.depth_ = size[2];
                model.cells_.assign(static_cast<std::size_t>(size[0] * size[1] * size[2]), kEmpty);
                stage = Stage::Anchor;
                break;
            }
            case Stage::Anchor:
                if (words.size() != 4 || words[0] != "anchor" || !ParseFloat(words[1], model.anchor_.x) ||
                    !ParseFloat(words[2], model.anchor_.y) || !ParseFloat(words[3], model.anchor_.z)) {
                    return fail("expected 'anchor X Y Z'");
                }
                stage = Stage::Palette;
                break;
            case Stage::Palette:
                if (words != std::vector<std::string>{"palette"}) {
                    return fail("expected 'palette'");
                }
                stage = Stage::Colors;
                break;
            case Stage::Colors:
            case Stage::Rows:
                // A layer line ends either the palette or the previous layer, which is why both
                // stages share this case.
                if (layerLine) {
                    int y = 0;
                    if (stage == Stage::Rows && !layerComplete()) {
                        return incompleteLayer();
                    }
                    // Refuses gaps, repeats and wrong order alike: after layer 0 only layer 1 is
                    // accepted.
                    if (!ParseInt(words[1], y) || y != layer + 1) {
                        return fail("expected 'layer " + std::to_string(layer + 1) + "'");
                    }
                    // Keeps the cell index further down inside `cells_`; with height 4 the last
                    // valid layer is 3.
                    if (y >= model.height_) {
                        return fail("layer " + std::to_string(y) + " lies above the height " +
                                    std::to_string(model.height_));
                    }
                    layer = y;
                    rows = 0;
                    stage = Stage::Rows;
                } else if (stage == Stage::Colors) {
                    glm::vec4 color;
                    if (words.size() != 2 || words[0].size() != 1 || !ParseHexColor(words[1], color)) {
                        return fail("expected a palette entry '<char> <rrggbb>'");
                    }
                    // The unsigned cast keeps bytes above 127 from becoming negative array
                    // indices.
                    const auto key = static_cast<unsigned char>(words[0][0]);
                    if (key == '.' || paletteIndex[key] != kEmpty) {
                        return fail("palette character '" + words[0] + "' is reserved or used twice");
                    }
                    // Indices are stored in one byte and 0 is taken by kEmpty, which leaves
                    // 1..255.
                    if (model.palette_.size() >= 255) {
                        return fail("too many palette colours (255 at most)");
                    }
                    model.palette_.push_back(color);
                    // Taken after the push, so the first colour gets index 1 while sitting at
                    // `palette_[0]`.
                    paletteIndex[key] = static_cast<std::uint8_t>(model.palette_.size());
                } else {
                    if (layerComplete()) {
                        return fail("layer " + std::to_string(layer) + " already has its " +
                                    std::to_string(model.depth_) + " rows");
                    }
                    // The width is counted in bytes of the trimmed line, so empty cells at a row's
                    // ends must be written as '.'.
                    if (static_cast<int>(line.size()) != model.width_) {
                        return fail("row has " + std::to_string(line.size()) + " characters, expected " +
                                    std::to_string(model.width_));
                    }
                    for (int x = 0; x < model.width_; ++x) {
                        const auto key = static_cast<unsigned char>(line[static_cast<std::size_t>(x)]);
                        if (key == '.') {
                            continue;
                        }
                        if (paletteIndex[key] == kEmpty) {
                            return fail(std::string("unknown palette character '") + static_cast<char>(key) +
                                        "'");
                        }
                        const int z = rows;
                        // Same order as in At. With width 5 and depth 3, layer 1, z 2, x 4 gives
                        // (1 * 3 + 2) * 5 + 4 = 29, the last cell of that layer.
                        model
                            .cells_[static_cast<std::size_t>((layer * model.depth_ + z) * model.width_ + x)] =
                            paletteIndex[key];
                    }
                    // The count of finished rows doubles as the z of the next one.
                    ++rows;
                }
                break;
        }
    }

    if (stage != Stage::Rows) {
        return fail("the file ends before its first layer");
    }
    // The last layer has no layer line after it to trigger this check, so it is made here.
    if (!layerComplete()) {
        return incompleteLayer();
    }
    if (layer + 1 < model.height_) {
        return fail("missing layer " + std::to_string(layer + 1) + " (the size gives " +
                    std::to_string(model.height_) + " layers)");
    }
    // The only write to `out`; every failure returns earlier and leaves it as it was.
    out = std::move(model);
    return true;
}

bool VoxelModel::Load(const std::string& path, VoxelModel& out, std::string& error) {
    std::string text;
    if (!FileSystem::ReadRegularFile(path, kMaxFileBytes, text)) {
        error = FileSystem::LastError();
        return false;
    }
    return Parse(text, out, error, path);
}

// Callers may ask for a neighbour past the edge without a bounds check of their own. A
// default-constructed model has zero sizes, so it answers kEmpty everywhere.
int VoxelModel::At(int x, int y, int z) const {
    if (x < 0 || y < 0 || z < 0 || x >= width_ || y >= height_ || z >= depth_) {
        return kEmpty;
    }
    return cells_[static_cast<std::size_t>((y * depth_ + z) * width_ + x)];
}

int VoxelModel::FilledCount() const {
    int count = 0;
    for (std::uint8_t cell : cells_) {
        count += cell != kEmpty ? 1 : 0;
    }
    return count;
}

// Callers must sort out kEmpty first, because 0 has no colour; the assert vanishes in builds with
// NDEBUG.
glm::vec4 VoxelModel::Color(int index) const {
    assert(index >= 1 && index <= PaletteSize() && "palette index out of range");
    return palette_[static_cast<std::size_t>(index - 1)];
}

}  // namespace engine
