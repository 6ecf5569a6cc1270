/*
 * Gives store tests a folder and a database path inside it, plus helpers that read and write raw
 * file bytes.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/UniqueTempFolder.h"

namespace engine {

// A fresh folder per test, removed afterwards.
class StoreTestFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = UniqueTempFolder("blockhop_store_");
        // Just a name: no file exists here until a test makes one.
        path = (folder / "settings.db").string();
    }
    void TearDown() override {
        std::error_code ignored;
        // A test may have taken rights away from the folder, which would make remove_all fail.
        // Errors go to a code so that clean-up does not throw.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(folder, ignored);
    }

    static std::string ReadBytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteBytes(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::filesystem::path folder;
    std::string path;
};

}  // namespace engine
