#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

/// A new, empty folder in the temporary directory, named after `prefix` and the running test plus a
/// unique suffix: the same test run at once from another build tree or checkout never shares it.
inline std::filesystem::path UniqueTempFolder(const std::string& prefix) {
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A parameterised test's name holds a slash.
    std::replace(test.begin(), test.end(), '/', '_');
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + test + "_XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
    }
    return pattern;
}
