/*
 * Reads catalogues and voxel models from disk and checks which lines and files are taken, which
 * are refused and what is logged about them. The shipped assets are checked through the game
 * fixture; the tests of bad input each fill an AssetsFolder first and start the StderrCapture only
 * then, so that the log holds what the loader says. Counting the messages as well as matching them
 * shows that nothing is reported twice or without cause. A model that is built in memory checks
 * the size of the resulting mesh.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/scene/SceneAssets.h"
#include "platform/render/VoxelMesher.h"
#include "tests/support/GameFixture.h"
#include "tests/support/StderrCapture.h"

namespace {

using engine::CountLinesWith;
using engine::StderrCapture;

// GoogleTest does not let TEST and TEST_F share a suite, so the tests without this fixture need a
// suite name of their own.
class CharacterCatalogueTest : public GameFixture {};

// The shipped catalogue, read by the game's own loader: every model listed once, in price order,
// only the first character free, and the loaded characters are the catalogue's.
TEST_F(CharacterCatalogueTest, ListsEveryShippedModelOnceInPriceOrderWithOnlyTheFirstFree) {
    const std::vector<CatalogueEntry> entries = ReadCharacterCatalogue(BLOCKHOP_TEST_ASSETS);
    ASSERT_GE(entries.size(), 8u);
    std::set<std::string> files;
    std::set<std::string> names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CatalogueEntry& entry = entries[i];
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.isFree, i == 0) << "only the first character is free";
        // Together with the line above, this makes the first price 0 and every other price
        // something else.
        EXPECT_EQ(entry.isFree, entry.price == 0);
        if (i > 0) {
            // Strictly greater: two characters at the same price fail too, since their order would
            // not be settled by price.
            EXPECT_GT(entry.price, entries[i - 1].price);
        }
        // insert reports false in second when the value is already in the set.
        EXPECT_TRUE(names.insert(entry.name).second) << "duplicate name";
        EXPECT_TRUE(files.insert(entry.file).second) << "duplicate file";
    }
    // The other direction: a model that lies in the folder but was never listed is found here.
    // Files with another extension, such as the catalogue itself, are passed over.
    const std::filesystem::path shipped = std::filesystem::path(BLOCKHOP_TEST_ASSETS) / "characters";
    for (const auto& file : std::filesystem::directory_iterator(shipped)) {
        if (file.path().extension() == ".vox") {
            EXPECT_EQ(files.count(file.path().filename().string()), 1u)
                << file.path() << " is not in the catalogue";
        }
    }

    const auto& characters = Assets()->characters;
    // The loop below uses one index for both lists, so their sizes have to agree before it starts.
    ASSERT_EQ(characters.size(), entries.size()) << "a listed model did not load";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(characters[i].name, entries[i].name);
        EXPECT_EQ(characters[i].price, entries[i].price);
        EXPECT_EQ(characters[i].isFree, entries[i].isFree);
        EXPECT_TRUE(characters[i].mesh && !characters[i].mesh->Empty()) << entries[i].name;
    }
}

// An assets folder of its own: the shipped fonts and one shipped model, plus what a test writes.
class AssetsFolder {
public:
    // The characters folder is created together with its parents. The fonts are a link into the
    // shipped assets, so nothing may be written through it; the model is a copy, which a test can
    // remove without touching the shipped one.
    AssetsFolder() {
        std::filesystem::create_directories(Characters());
        std::filesystem::create_directory_symlink(std::filesystem::path(BLOCKHOP_TEST_ASSETS) / "fonts",
                                                  temp.Path() + "/fonts");
        std::filesystem::copy_file(std::filesystem::path(BLOCKHOP_TEST_ASSETS) / "characters" / "chick.vox",
                                   Characters() + "/chick.vox");
    }
    std::string Path() const { return temp.Path(); }
    std::string Characters() const { return temp.Path() + "/characters"; }
    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the loader reads it. A file of the same name is replaced.
        std::ofstream(Characters() + "/" + name) << text;
    }

private:
    TempFolder temp;
};

// A cube of `size` voxels, filled everywhere, or only where x + y + z is even (every face exposed).
std::string CubeModel(int size, bool checkerboard) {
    std::string text = "voxel 1\nsize " + std::to_string(size) + " " + std::to_string(size) + " " +
                       std::to_string(size) + "\nanchor 0 0 0\npalette\na ffffff\n";
    // Each layer is one y, each row one z and each character one x. For size 2 as a checkerboard,
    // layer 0 has the rows "a." and ".a", and layer 1 has ".a" and "a.".
    for (int y = 0; y < size; ++y) {
        text += "layer " + std::to_string(y) + "\n";
        for (int z = 0; z < size; ++z) {
            for (int x = 0; x < size; ++x) {
                // The conditional operator binds more weakly than ||, so the whole test before the
                // question mark chooses the character.
                text += !checkerboard || (x + y + z) % 2 == 0 ? 'a' : '.';
            }
            text += '\n';
        }
    }
    return text;
}

TEST(CharacterCatalogueFileTest, BadLinesAreLeftOutWithAMessageNamingTheirLine) {
    AssetsFolder assets;
    // Only the first and last lines are good. The last is taken although refused lines named
    // other.vox before it, so a refused line does not reserve its file or name. It is also taken
    // with no other.vox in the folder: reading the catalogue does not need the models to exist.
    assets.Write("catalogue.txt",
                 "chick.vox Chick 0 1\n"
                 "chick.vox Minus -50 0\n"
                 "chick.vox Seven 10 7\n"
                 "other.vox Chick 5 0\n"
                 "chick.vox Again 5 0\n"
                 "other.vox Plus +5 0\n"
                 "other.vox Zeros 007 0\n"
                 "other.vox Huge 99999999999 0\n"
                 "other.vox Extra 10 1 more\n"
                 "../chick.vox Up 1 0\n"
                 "other.vox Short 10\n"
                 "other.vox Kept 20 0\n");
    StderrCapture capture;
    const std::vector<CatalogueEntry> entries = ReadCharacterCatalogue(assets.Path());
    const std::string log = capture.Finish();
    ASSERT_EQ(entries.size(), 2u) << log;
    EXPECT_EQ(entries[0].name, "Chick");
    EXPECT_EQ(entries[1].name, "Kept");
    EXPECT_EQ(entries[1].price, 20);
    const std::string path = assets.Characters() + "/catalogue.txt:";
    for (int line = 2; line <= 11; ++line) {
        EXPECT_EQ(CountLinesWith(log, "characters: " + path + std::to_string(line) + ": "), 1) << line << "\n"
                                                                                               << log;
    }
    EXPECT_EQ(CountLinesWith(log, "characters:"), 10) << log;
    EXPECT_EQ(CountLinesWith(log, "the price '-50' must be a whole number"), 1) << log;
    EXPECT_EQ(CountLinesWith(log, "the free flag '7' must be 0 or 1"), 1) << log;
    EXPECT_EQ(CountLinesWith(log, "'Chick' is listed already"), 1) << log;
    // chick.vox stands on three refused lines, but the lines of Minus and Seven are refused for
    // their price and flag, which leaves this message to Again alone.
    EXPECT_EQ(CountLinesWith(log, "'chick.vox' is listed already"), 1) << log;
}

// The catalogue holds at most kMaxCatalogueEntries characters: a full one is read whole and quietly,
// one line more is left out with one message naming it.
TEST(CharacterCatalogueFileTest, TakesAtMostTheLimitOfCharactersAndSaysWhereItStopped) {
    for (const std::size_t lines : {kMaxCatalogueEntries, kMaxCatalogueEntries + 1}) {
        SCOPED_TRACE(lines);
        AssetsFolder assets;
        std::string text;
        // Prices run 0, 10, 20 and so on, with only the first free, so that the number of lines is
        // the one thing that can be wrong.
        for (std::size_t i = 0; i < lines; ++i) {
            text += "m" + std::to_string(i) + ".vox Character" + std::to_string(i) + " " +
                    std::to_string(i * 10) + (i == 0 ? " 1\n" : " 0\n");
        }
        assets.Write("catalogue.txt", text);
        StderrCapture capture;
        const std::vector<CatalogueEntry> entries = ReadCharacterCatalogue(assets.Path());
        const std::string log = capture.Finish();
        ASSERT_EQ(entries.size(), kMaxCatalogueEntries) << log;
        EXPECT_EQ(entries.back().name, "Character" + std::to_string(kMaxCatalogueEntries - 1));
        const bool over = lines > kMaxCatalogueEntries;
        EXPECT_EQ(CountLinesWith(log, "characters:"), over ? 1 : 0) << log;
        EXPECT_EQ(CountLinesWith(log, "catalogue.txt:" + std::to_string(lines) + ": more than 64 characters"),
                  over ? 1 : 0)
            << log;
    }
}

TEST(CharacterCatalogueFileTest, FilesThatAreNotPlainOrTooLargeLeaveThePlainBlockWithOneMessage) {
    // A reader that opened the pipe would wait for a writer, and /dev/zero never ends. If the kind
    // of file were not checked before reading, these cases would hang or fill memory rather than
    // fail.
    const struct {
        const char* name;
        std::string file;  // what is made in the characters folder
        std::function<void(const std::string& path)> make;
        std::string message;
    } cases[] = {
        {"catalogue as a pipe", "catalogue.txt", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); },
         "not a regular file"},
        {"catalogue as a device", "catalogue.txt",
         [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }, "not a regular file"},
        {"model as a pipe", "big.vox", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); },
         "not a regular file"},
        {"model as a device", "big.vox",
         [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }, "not a regular file"},
        {"model of a gigabyte", "big.vox",
         [](const std::string& p) {
             std::ofstream(p) << "voxel 1\n";
             // Growing the file gives it 1 << 30 = 1073741824 bytes without writing them out, and
             // the start still reads as a model.
             std::filesystem::resize_file(p, 1ULL << 30);
         },
         "1073741824 bytes, more than the limit of 1048576"},
        {"model of too many faces", "big.vox",
         [](const std::string& p) { std::ofstream(p) << CubeModel(64, true); },
         "its surface needs 786432 faces, more than the limit of 65536"},
    };
    // In the checkerboard of 64, half of the 64 * 64 * 64 voxels are filled, 131072, and each
    // shows all 6 faces: 786432. Its text is only about 270 kB, below the size limit, so it is the
    // face limit that refuses it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AssetsFolder assets;
        // With the copied model gone, the folder holds no good model that could load in place of
        // the block.
        std::filesystem::remove(assets.Characters() + "/chick.vox");
        // In the catalogue cases the path must stay free: a pipe or link cannot be made where a
        // file already exists.
        if (c.file != "catalogue.txt") {
            assets.Write("catalogue.txt", "big.vox Big 0 1\n");
        }
        c.make(assets.Characters() + "/" + c.file);
        StderrCapture capture;
        const auto loaded = LoadGameSceneAssets(assets.Path());
        const std::string log = capture.Finish();
        ASSERT_EQ(loaded->characters.size(), 1u) << log;
        EXPECT_EQ(loaded->characters[0].name, "Block");
        EXPECT_EQ(CountLinesWith(log, c.message), 1) << log;
        EXPECT_EQ(CountLinesWith(log, "playing as a plain block"), 1) << log;
        // One message gives the reason and one says that the plain block is played.
        EXPECT_EQ(CountLinesWith(log, "characters:"), 2) << log;
    }
}

TEST(CharacterCatalogueFileTest, ASolidModelOfTheLargestSizeMeshesToItsSurfaceAlone) {
    engine::VoxelModel model;
    std::string error;
    ASSERT_TRUE(engine::VoxelModel::Parse(CubeModel(64, false), model, error)) << error;
    // Each of the 6 sides shows 64 * 64 faces, 24576 in all. Faces between two filled voxels are
    // not counted, which keeps even the largest solid cube below the limit of 65536.
    EXPECT_EQ(engine::VoxelSurfaceFaces(model), 6 * 64 * 64);
    const engine::MeshData mesh = engine::MeshVoxels(model, 0.09f);
    // Every face has four corners of its own: 98304 positions, with none shared between neighbours
    // and no faces merged.
    EXPECT_EQ(mesh.positions.size(), 4u * 6 * 64 * 64);
    // Built in one allocation per array: no doubling slack held beside the mesh.
    EXPECT_EQ(mesh.positions.capacity(), mesh.positions.size());
    EXPECT_EQ(mesh.indices.capacity(), mesh.indices.size());
}

}  // namespace
