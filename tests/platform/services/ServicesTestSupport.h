#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/FixedClockDriver.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"

namespace engine {

/// A fresh runtime at 60 frames per second with all static state (the services included) reset, and a
/// fresh folder for files, removed afterwards.
class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() {
        StaticState::ResetAll();
        folder = std::filesystem::temp_directory_path() /
                 ("blockhop_services_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = (folder / "settings.db").string();
    }
    ~ServicesTest() override {
        StaticState::ResetAll();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    std::string path;
    Runtime runtime;
    FixedClockDriver driver{runtime};
};

}  // namespace engine
