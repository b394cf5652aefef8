#pragma once
// A world over the test data folder, with a temporary data folder and captured log lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/World.h"

namespace stepstone::test {

inline std::filesystem::path FreshFolder(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto folder = std::filesystem::temp_directory_path() / "stepstone-tests" /
                  (name + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

class RuntimeTest : public ::testing::Test {
protected:
    RuntimeTest() : world(WorldConfig{std::filesystem::path(STEPSTONE_TEST_DATA) / "runtime", FreshFolder("data")}) {
        world.logSink = [this](LogLevel level, std::string_view line) {
            (level == LogLevel::Error ? errors : infos).emplace_back(line);
        };
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }

    World world;
    std::vector<std::string> errors, infos;
};

}  // namespace stepstone::test
