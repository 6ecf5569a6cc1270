/*
 * Runs the file helpers against real files in a temporary folder that is made for each test and
 * removed after it. Calls report success as a bool and leave the reason for a failure in
 * FileSystem::LastError, so the tests check the result first and read the reason right after.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/system/FileSystem.h"
#include "tests/support/UniqueTempFolder.h"

namespace engine {
namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override { directory = UniqueTempFolder("blockhop_fs_"); }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::string PathOf(const std::string& name) const { return (directory / name).string(); }

    std::filesystem::path directory;
};

// Flushed to the disk or left to the system's cache, a write is complete and in place when it returns.
TEST_F(FileSystemTest, AtomicWriteReplacesTheContentAndLeavesNoTemporaryFiles) {
    // The length is given because a string built from the bare literal would end at the zero byte:
    // 5 + 1 + 16 = 22.
    const std::string first("first\0with a zero byte", 22);
    const std::string second(200'000, 'x');
    for (const FileSystem::Durability durability :
         {FileSystem::Durability::Flushed, FileSystem::Durability::Cached}) {
        const bool flushed = durability == FileSystem::Durability::Flushed;
        const std::string path = PathOf(flushed ? "flushed.bin" : "cached.bin");
        // The same path is written three times, from short to long to empty, so a write that left
        // part of the longer content behind would show up.
        for (const std::string& content : {first, second, std::string()}) {
            ASSERT_TRUE(FileSystem::WriteFileAtomic(path, content, durability)) << FileSystem::LastError();
            // Filled beforehand to show that ReadFile replaces the string and does not append to
            // it.
            std::string read = "stale";
            ASSERT_TRUE(FileSystem::ReadFile(path, read));
            EXPECT_EQ(read, content) << flushed;
        }
        // The plain write starts from the empty file the loop left.
        ASSERT_TRUE(FileSystem::WriteFile(path, second, durability)) << FileSystem::LastError();
        std::string read;
        ASSERT_TRUE(FileSystem::ReadFile(path, read));
        EXPECT_EQ(read, second) << flushed;
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        EXPECT_TRUE(entry.path().filename() == "flushed.bin" || entry.path().filename() == "cached.bin")
            << entry.path();
        ++files;
    }
    // One file per durability; a leftover temporary file would make it more.
    EXPECT_EQ(files, 2);
}

TEST_F(FileSystemTest, FailuresReturnFalseWithAReasonAndTouchNothing) {
    const std::string file = PathOf("file");
    ASSERT_TRUE(FileSystem::WriteFileAtomic(file, "keep"));

    std::string out = "stale";
    EXPECT_FALSE(FileSystem::ReadFile(PathOf("missing"), out));
    // A failed read clears the output, so old content cannot pass for the file's.
    EXPECT_TRUE(out.empty());
    EXPECT_NE(FileSystem::LastError().find("missing"), std::string::npos);

    EXPECT_FALSE(FileSystem::WriteFileAtomic(PathOf("no/such/folder/x"), "data"));
    // The parent is a regular file, so no directory can be made below it.
    EXPECT_FALSE(FileSystem::CreateDirectories(file + "/below"));
    EXPECT_FALSE(FileSystem::Rename(PathOf("missing"), PathOf("other")));
    // A directory exists but cannot be read as a file.
    EXPECT_FALSE(FileSystem::ReadFile(directory.string(), out));

    ASSERT_TRUE(FileSystem::ReadFile(file, out));
    EXPECT_EQ(out, "keep");
}

TEST_F(FileSystemTest, DirectoriesExistenceRenameAndParents) {
    const std::string nested = PathOf("a/b/c");
    EXPECT_FALSE(FileSystem::Exists(nested));
    ASSERT_TRUE(FileSystem::CreateDirectories(nested));
    // A directory that is already there counts as success.
    EXPECT_TRUE(FileSystem::CreateDirectories(nested));
    EXPECT_TRUE(FileSystem::Exists(nested));

    // Source and target are in different folders, so this is a move and not just a new name.
    const std::string from = nested + "/one";
    const std::string to = PathOf("two");
    ASSERT_TRUE(FileSystem::WriteFileAtomic(from, "moved"));
    ASSERT_TRUE(FileSystem::Rename(from, to));
    EXPECT_FALSE(FileSystem::Exists(from));
    std::string out;
    ASSERT_TRUE(FileSystem::ReadFile(to, out));
    EXPECT_EQ(out, "moved");

    const struct {
        const char* path;
        const char* parent;
    } parents[] = {{"/a/b/settings.db", "/a/b"}, {"settings.db", ""}, {"/settings.db", "/"}, {"a/b/", "a/b"}};
    // The cut is at the last slash: a bare name gives an empty parent, a file in the root keeps
    // "/", and a trailing slash is simply dropped.
    for (const auto& p : parents) {
        EXPECT_EQ(FileSystem::ParentPath(p.path), p.parent) << p.path;
    }
}

}  // namespace
}  // namespace engine
