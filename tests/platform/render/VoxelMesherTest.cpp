/*
 * Checks the path from voxel text to triangle mesh: parsing, its error messages, meshing, and
 * finally the character models on disk. Tests write small models as text, parse them and compare
 * cells, face counts, bounds, colours or the enclosed volume with values counted by hand. The mesh
 * tests rely on one layout, four vertices and six indices per visible voxel face, and step through
 * the vertices in fours. The last test sends each shipped model through the same loader and
 * mesher.
 */
#include "platform/render/VoxelMesher.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include "tests/platform/render/MeshChecks.h"

#include "platform/render/VoxelModel.h"
#include "tests/support/UniqueTempFolder.h"

namespace engine {
namespace {

using testing::CheckMeshAndVolume;

// Starts from an inverted box so that the first vertex sets both corners. An empty mesh leaves low
// above high.
void Bounds(const MeshData& mesh, glm::vec3& low, glm::vec3& high) {
    low = glm::vec3(1e9f);
    high = glm::vec3(-1e9f);
    for (const glm::vec3& p : mesh.positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
}

VoxelModel ParseOrFail(const std::string& text) {
    VoxelModel model;
    std::string error;
    // An expectation, because GoogleTest's fatal assertions work only in functions returning void.
    // After a failed parse the test goes on with whatever the model holds.
    EXPECT_TRUE(VoxelModel::Parse(text, model, error)) << error;
    return model;
}

// Mixes what the format tolerates: a comment, both kinds of line ending, a blank line, indented
// palette entries, a colour with and without '#', and spaces after a row.
const char* kTiny =
    "# two cells side by side, a third above the first\r\n"
    "voxel 1\r\n"
    "size 2 2 1\n"
    "anchor 1 0 0.5\n"
    "\n"
    "palette\n"
    "  r ff0000\n"
    "  g #00FF80\n"
    "layer 0\n"
    "rg\n"
    "layer 1\n"
    "r.   \n";

TEST(VoxelModelParse, ReadsSizeAnchorCellsAndLinearColours) {
    const VoxelModel model = ParseOrFail(kTiny);
    EXPECT_EQ(model.Width(), 2);
    EXPECT_EQ(model.Height(), 2);
    EXPECT_EQ(model.Depth(), 1);
    EXPECT_EQ(model.Anchor(), glm::vec3(1.0f, 0.0f, 0.5f));
    ASSERT_EQ(model.PaletteSize(), 2);
    // Palette entries are numbered from 1 in the order they are listed, so r is 1 and g is 2; a
    // dot reads as kEmpty.
    EXPECT_EQ(model.At(0, 0, 0), 1);
    EXPECT_EQ(model.At(1, 0, 0), 2);
    EXPECT_EQ(model.At(0, 1, 0), 1);
    EXPECT_EQ(model.At(1, 1, 0), VoxelModel::kEmpty);
    EXPECT_EQ(model.FilledCount(), 3);
    EXPECT_EQ(model.Color(1), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // 0x80 in sRGB is about 0.2159 in linear light.
    EXPECT_NEAR(model.Color(2).b, 0.2159f, 1e-3f);
    EXPECT_EQ(model.Color(2).g, 1.0f);
}

TEST(VoxelModelParse, CellsOutsideTheGridReadAsEmpty) {
    const VoxelModel model = ParseOrFail(kTiny);
    // Valid cells have x and y of 0 or 1 and z of 0. Each entry steps just past one of the grid's
    // six sides.
    for (const glm::ivec3& cell : {glm::ivec3(-1, 0, 0), glm::ivec3(2, 0, 0), glm::ivec3(0, -1, 0),
                                   glm::ivec3(0, 2, 0), glm::ivec3(0, 0, -1), glm::ivec3(0, 0, 1)}) {
        EXPECT_FALSE(model.Filled(cell.x, cell.y, cell.z)) << cell.x << "," << cell.y << "," << cell.z;
    }
}

TEST(VoxelModelParse, RowsMapToDepthWithTheFrontLast) {
    const VoxelModel model = ParseOrFail(
        "voxel 1\nsize 1 1 3\nanchor 0 0 0\npalette\na 111111\nb 222222\n"
        "layer 0\na\n.\nb\n");
    // Within a layer, each text row is one step in z: the first row is z = 0 and the last, with b,
    // is z = 2.
    EXPECT_EQ(model.At(0, 0, 0), 1);
    EXPECT_EQ(model.At(0, 0, 1), VoxelModel::kEmpty);
    EXPECT_EQ(model.At(0, 0, 2), 2);
}

struct ParseErrorCase {
    const char* name;
    /// Whether `text` follows a valid header, size, anchor and one-colour palette.
    bool afterHead;
    const char* text;
    // The line the message must name, counted from 1. If the text ends too early it is the last
    // line read, which makes it 0 for an empty text.
    int line;
    const char* fragment;
};

const std::string kHead = "voxel 1\nsize 2 2 1\nanchor 1 0 0\npalette\na ffffff\n";

TEST(VoxelModelParse, RejectsBadInputNamingSourceAndLine) {
    const std::vector<ParseErrorCase> cases = {
        {"empty", false, "", 0, "before its first layer"},
        {"wrong version", false, "voxel 2\n", 1, "header"},
        {"header missing", false, "size 1 1 1\n", 1, "header"},
        {"size not numbers", false, "voxel 1\nsize 2 x 1\n", 2, "size W H D"},
        {"size too small", false, "voxel 1\nsize 2 0 1\n", 2, "1..64"},
        {"size too large", false, "voxel 1\nsize 65 1 1\n", 2, "1..64"},
        {"anchor missing", false, "voxel 1\nsize 1 1 1\npalette\n", 3, "anchor X Y Z"},
        {"anchor not a number", false, "voxel 1\nsize 1 1 1\nanchor 0 y 0\n", 3, "anchor X Y Z"},
        {"palette keyword missing", false, "voxel 1\nsize 1 1 1\nanchor 0 0 0\na ffffff\n", 4, "'palette'"},
        {"bad hex", false, "voxel 1\nsize 1 1 1\nanchor 0 0 0\npalette\na fffff\n", 5, "palette entry"},
        {"long palette key", false, "voxel 1\nsize 1 1 1\nanchor 0 0 0\npalette\nab ffffff\n", 5,
         "palette entry"},
        {"dot as palette key", false, "voxel 1\nsize 1 1 1\nanchor 0 0 0\npalette\n. ffffff\n", 5,
         "reserved"},
        {"palette key twice", false, "voxel 1\nsize 1 1 1\nanchor 0 0 0\npalette\na ffffff\na 000000\n", 6,
         "twice"},
        {"row too short", true, "layer 0\na\n", 7, "row has 1 characters, expected 2"},
        {"row too long", true, "layer 0\naaa\n", 7, "row has 3 characters, expected 2"},
        {"unknown palette char", true, "layer 0\naq\n", 7, "unknown palette character 'q'"},
        {"layer skipped", true, "layer 1\naa\n", 6, "expected 'layer 0'"},
        {"layer repeated", true, "layer 0\naa\nlayer 0\naa\n", 8, "expected 'layer 1'"},
        {"layer above height", true, "layer 0\naa\nlayer 1\naa\nlayer 2\naa\n", 10, "above the height 2"},
        {"too many rows", true, "layer 0\naa\naa\n", 8, "already has its 1 rows"},
        {"missing layer", true, "layer 0\naa\n\n", 8, "missing layer 1"},
        {"no layers", true, "", 5, "before its first layer"},
    };
    for (const ParseErrorCase& c : cases) {
        const std::string text = c.afterHead ? kHead + c.text : std::string(c.text);
        // Filled with a valid model of three cells first, so the last check can tell whether a
        // failed parse cleared or changed it.
        VoxelModel model = ParseOrFail(kTiny);
        std::string error;
        EXPECT_FALSE(VoxelModel::Parse(text, model, error, "chick.vox")) << c.name;
        const std::string where = "chick.vox:" + std::to_string(c.line) + ": ";
        // Searching backwards from position 0 can match at the very start only, so this tests that
        // the message begins with source and line.
        EXPECT_EQ(error.rfind(where, 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(model.FilledCount(), 3) << c.name << ": a failed parse must leave the model alone";
    }
}

TEST(VoxelModelParse, LoadReportsAnUnreadablePath) {
    VoxelModel model;
    std::string error;
    EXPECT_FALSE(VoxelModel::Load("/nonexistent/ghost.vox", model, error));
    EXPECT_NE(error.find("/nonexistent/ghost.vox"), std::string::npos) << error;
}

TEST(VoxelModelParse, LoadNamesTheFileInParseErrors) {
    const std::filesystem::path folder = UniqueTempFolder("blockhop_vox_");
    const std::string path = (folder / "voxel_model_load_test.vox").string();
    std::ofstream(path) << kHead << "layer 0\nab\n";
    VoxelModel model;
    std::string error;
    EXPECT_FALSE(VoxelModel::Load(path, model, error));
    EXPECT_EQ(error.rfind(path + ":7: ", 0), 0u) << error;
    std::filesystem::remove_all(folder);
}

TEST(VoxelMesher, SingleVoxelMakesAClosedOutwardCube) {
    const VoxelModel model =
        ParseOrFail("voxel 1\nsize 1 1 1\nanchor 0.5 0.5 0.5\npalette\na 808080\nlayer 0\na\n");
    const MeshData mesh = MeshVoxels(model, 2.0f);
    // Six faces with four vertices each give 24, and two triangles per face give 36 indices.
    // Corners are not shared between faces, since each face needs its own normal. With an edge of
    // 2 the volume is 8.
    EXPECT_EQ(mesh.positions.size(), 24u);
    EXPECT_EQ(mesh.indices.size(), 36u);
    EXPECT_NEAR(CheckMeshAndVolume(mesh), 8.0f, 1e-4f);
    std::set<std::tuple<float, float, float>> normals;
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        // Centred on the origin, so every outward normal points the same way as its corner.
        EXPECT_GT(glm::dot(mesh.positions[i], mesh.normals[i]), 0.0f);
        normals.insert({mesh.normals[i].x, mesh.normals[i].y, mesh.normals[i].z});
    }
    EXPECT_EQ(normals.size(), 6u);
}

TEST(VoxelMesher, SharedFacesAreCulledAlongEachAxis) {
    struct PairCase {
        const char* name;
        int axis;
        const char* body;
    };
    const std::vector<PairCase> cases = {
        {"x", 0, "size 2 1 1\nanchor 0 0 0\npalette\na ffffff\nlayer 0\naa\n"},
        {"y", 1, "size 1 2 1\nanchor 0 0 0\npalette\na ffffff\nlayer 0\na\nlayer 1\na\n"},
        {"z", 2, "size 1 1 2\nanchor 0 0 0\npalette\na ffffff\nlayer 0\na\na\n"},
        {"x, two colours", 0, "size 2 1 1\nanchor 0 0 0\npalette\na ffffff\nb 000000\nlayer 0\nab\n"},
    };
    for (const PairCase& c : cases) {
        const MeshData mesh = MeshVoxels(ParseOrFail(std::string("voxel 1\n") + c.body), 1.0f);
        // Two separate cubes have 12 faces. The two that touch are dropped, which leaves 10, also
        // when the cells differ in colour.
        EXPECT_EQ(mesh.indices.size(), 10u * 6u) << c.name;
        EXPECT_EQ(mesh.positions.size(), 10u * 4u) << c.name;
        EXPECT_NEAR(CheckMeshAndVolume(mesh), 2.0f, 1e-4f) << c.name;
        for (std::size_t v = 0; v + 3 < mesh.positions.size(); v += 4) {
            // Vertices v and v + 2 are opposite corners, so their mean is the face's centre. With
            // voxel size 1 and the anchor at 0 the cells meet at 1, while the outer faces along
            // this axis lie at 0 and 2.
            const float centre = (mesh.positions[v][c.axis] + mesh.positions[v + 2][c.axis]) / 2.0f;
            if (mesh.normals[v][c.axis] != 0.0f) {
                EXPECT_NE(centre, 1.0f) << c.name << ": a face lies between the two cells";
            }
        }
    }
}

TEST(VoxelMesher, EnclosedVoxelsAddNoFaces) {
    std::string text = "voxel 1\nsize 3 3 3\nanchor 0 0 0\npalette\na ffffff\n";
    for (int y = 0; y < 3; ++y) {
        text += "layer " + std::to_string(y) + "\naaa\naaa\naaa\n";
    }
    const MeshData mesh = MeshVoxels(ParseOrFail(text), 1.0f);
    // Each of the six sides shows 9 voxel faces with 6 indices each, 324 in all. The volume still
    // counts all 27 cells, because it is measured from the closed surface.
    EXPECT_EQ(mesh.indices.size(), 6u * 9u * 6u);
    EXPECT_NEAR(CheckMeshAndVolume(mesh), 27.0f, 1e-3f);
}

TEST(VoxelMesher, EmptyModelGivesEmptyMesh) {
    // A valid grid whose cells are all dots, with a palette that has no entries: parsing must
    // succeed and meshing must return nothing.
    const MeshData mesh =
        MeshVoxels(ParseOrFail("voxel 1\nsize 2 1 1\nanchor 0 0 0\npalette\nlayer 0\n..\n"), 1.0f);
    EXPECT_TRUE(mesh.Empty());
    EXPECT_TRUE(mesh.positions.empty());
}

struct AnchorCase {
    const char* anchor;
    float voxelSize;
    glm::vec3 low;
    glm::vec3 high;
};

// The low corner is the anchor times the voxel size, negated; the high corner is the size minus
// the anchor, times the voxel size. For anchor x = 0.5 and voxel size 2 that gives -1 and (2 -
// 0.5) * 2 = 3.
TEST(VoxelMesher, AnchorLandsOnTheOrigin) {
    // A 2 x 3 x 4 block of voxels.
    const std::vector<AnchorCase> cases = {
        {"0 0 0", 1.0f, {0, 0, 0}, {2, 3, 4}},
        {"1 0 2", 1.0f, {-1, 0, -2}, {1, 3, 2}},
        {"1 0 2", 0.1f, {-0.1f, 0, -0.2f}, {0.1f, 0.3f, 0.2f}},
        {"2 3 4", 0.5f, {-1, -1.5f, -2}, {0, 0, 0}},
        {"0.5 1.5 0.25", 2.0f, {-1, -3, -0.5f}, {3, 3, 7.5f}},
    };
    std::string layers;
    for (int y = 0; y < 3; ++y) {
        layers += "layer " + std::to_string(y) + "\naa\naa\naa\naa\n";
    }
    for (const AnchorCase& c : cases) {
        const std::string text =
            std::string("voxel 1\nsize 2 3 4\nanchor ") + c.anchor + "\npalette\na ffffff\n" + layers;
        glm::vec3 low, high;
        Bounds(MeshVoxels(ParseOrFail(text), c.voxelSize), low, high);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(low[axis], c.low[axis], 1e-5f) << c.anchor << " x" << c.voxelSize << " axis " << axis;
            EXPECT_NEAR(high[axis], c.high[axis], 1e-5f)
                << c.anchor << " x" << c.voxelSize << " axis " << axis;
        }
    }
}

TEST(VoxelMesher, FacesCarryTheirPaletteColourLightlyShaded) {
    const VoxelModel model = ParseOrFail(kTiny);
    const MeshData mesh = MeshVoxels(model, 1.0f);
    for (std::size_t v = 0; v < mesh.positions.size(); v += 4) {
        const glm::vec4 color = mesh.colors[v];
        for (std::size_t k = 1; k < 4; ++k) {
            EXPECT_EQ(mesh.colors[v + k], color) << "one colour per face";
        }
        // Going half a normal inwards from the face's centre reaches the middle of its voxel, and
        // adding the anchor (1, 0, 0.5) leads back to grid cells. The right face of cell (1, 0, 0)
        // has its centre at x = 1, so 1 - 0.5 + 1 = 1.5 rounds down to cell 1.
        const glm::vec3 centre = (mesh.positions[v] + mesh.positions[v + 2]) / 2.0f - 0.5f * mesh.normals[v];
        const int cell =
            model.At(static_cast<int>(std::floor(centre.x + 1.0f)), static_cast<int>(std::floor(centre.y)),
                     static_cast<int>(std::floor(centre.z + 0.5f)));
        ASSERT_NE(cell, VoxelModel::kEmpty);
        const glm::vec4 base = model.Color(cell);
        // The ratio of the colours' lengths is the shade. It needs palette colours other than
        // black, as a black one would divide by zero. The checks per channel then show that
        // shading scales the colour without shifting its hue.
        const float shade = glm::length(glm::vec3(color)) / glm::length(glm::vec3(base));
        EXPECT_GE(shade, 0.7f);
        EXPECT_LE(shade, 1.0f);
        EXPECT_NEAR(color.r, base.r * shade, 1e-6f);
        EXPECT_NEAR(color.g, base.g * shade, 1e-6f);
        EXPECT_NEAR(color.b, base.b * shade, 1e-6f);
        EXPECT_EQ(color.a, 1.0f);
        if (mesh.normals[v].y > 0.5f) {
            EXPECT_EQ(shade, 1.0f) << "tops keep the palette colour";
        }
    }
}

// True as soon as one cell of the lowest layer is filled; a model floating above its grid's floor
// gives false.
bool StandsOnTheGround(const VoxelModel& model) {
    for (int z = 0; z < model.Depth(); ++z) {
        for (int x = 0; x < model.Width(); ++x) {
            if (model.Filled(x, 0, z)) {
                return true;
            }
        }
    }
    return false;
}

std::filesystem::path SourceDir() {
    const char* dir = std::getenv("BLOCKHOP_SOURCE_DIR");
    // A variable that is set but empty counts as unset, otherwise the asset folder would be looked
    // up relative to the working directory.
    if (dir != nullptr && *dir != '\0') {
        return dir;
    }
    // Without the variable, this file's own path (tests/platform/render/) leads to the root.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

// Every character model shipped: its size, palette and anchor, and the mesh made of it.
TEST(CharacterAssets, EveryShippedModelIsAnAnchoredFigureOfTheRightSize) {
    const std::filesystem::path folder = SourceDir() / "assets/characters";
    int models = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".vox") {
            continue;
        }
        ++models;
        const std::string file = entry.path().filename().string();
        VoxelModel model;
        std::string error;
        // Fatal, because the checks below would otherwise measure an empty model; the error text
        // names the file.
        ASSERT_TRUE(VoxelModel::Load(entry.path().string(), model, error)) << error;
        EXPECT_GE(model.Width(), 8) << file;
        EXPECT_LE(model.Width(), 10) << file;
        EXPECT_GE(model.Depth(), 8) << file;
        EXPECT_LE(model.Depth(), 10) << file;
        EXPECT_GE(model.Height(), 10) << file;
        EXPECT_LE(model.Height(), 14) << file;
        EXPECT_GE(model.PaletteSize(), 3) << file;
        EXPECT_LE(model.PaletteSize(), 6) << file;
        // The anchor is the centre of the feet, on the ground, inside the footprint.
        EXPECT_EQ(model.Anchor().y, 0.0f) << file;
        EXPECT_GT(model.Anchor().x, 0.0f) << file;
        EXPECT_LT(model.Anchor().x, static_cast<float>(model.Width())) << file;
        EXPECT_GT(model.Anchor().z, 0.0f) << file;
        EXPECT_LT(model.Anchor().z, static_cast<float>(model.Depth())) << file;
        EXPECT_TRUE(StandsOnTheGround(model)) << file;

        const MeshData mesh = MeshVoxels(model, 0.1f);
        EXPECT_FALSE(mesh.Empty()) << file;
        // At a voxel size of 0.1 each filled cell contributes 0.1 * 0.1 * 0.1 = 0.001 to the
        // volume, so the mesh must enclose exactly the cells that were read.
        EXPECT_NEAR(CheckMeshAndVolume(mesh), model.FilledCount() * 0.001f, 1e-3f) << file;
        glm::vec3 low, high;
        Bounds(mesh, low, high);
        EXPECT_NEAR(low.y, 0.0f, 1e-6f) << file;
        // The sum of both bounds is twice the distance from the anchor to the middle of the
        // figure. Staying below 0.25 allows 0.125, or one and a quarter voxels, off centre.
        EXPECT_LT(std::abs(low.x + high.x), 0.25f) << file << " is not centred on its anchor";
        EXPECT_LT(std::abs(low.z + high.z), 0.25f) << file << " is not centred on its anchor";
    }
    // Without this count, a folder holding no models would let the test pass without checking
    // anything.
    EXPECT_GE(models, 8) << "no models in " << folder << "; set BLOCKHOP_SOURCE_DIR";
}

}  // namespace
}  // namespace engine
