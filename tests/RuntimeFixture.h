#pragma once
// A world over the test data folder, with a temporary data folder and captured log lines.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace stepstone::test {

// This process's scratch folder, removed when the process ends: two test runs at once (the optimised
// and the sanitizer build, or parallel ctest) never share one.
inline const std::filesystem::path& ProcessFolder() {
    struct Owned {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / "stepstone-tests" / std::to_string(::getpid());
        ~Owned() {
            std::error_code ec;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Owned folder;
    return folder.path;
}

// An empty folder named after the running test, inside this process's folder.
inline std::filesystem::path FreshFolder(const std::string& name) {
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto folder = ProcessFolder() / (name + "-" + info->test_suite_name() + "-" + info->name());
    // A test may have left a read-only folder behind.
    std::error_code ec;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

inline ::testing::AssertionResult VecNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within " << tolerance
           << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// A world whose log lines are kept for the test to read, stepped at 60 frames per second by default.
class CapturedWorld {
  public:
    CapturedWorld(std::filesystem::path assets, std::filesystem::path dataFolder)
        : world(WorldConfig{std::move(assets), std::move(dataFolder), 720, 1280, "9.8.7"}) {
        world.logSink = [this](LogLevel level, std::string_view line) {
            (level == LogLevel::Error ? errors : infos).emplace_back(line);
        };
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    // Real seconds at 60 frames per second.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    bool Logged(std::string_view text) const {
        for (const std::string& l : infos)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    bool LoggedError(std::string_view text) const {
        for (const std::string& l : errors)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    World world;
    std::vector<std::string> errors, infos;
};

class RuntimeTest : public ::testing::Test, public CapturedWorld {
  protected:
    RuntimeTest()
        : CapturedWorld(std::filesystem::path(STEPSTONE_TEST_DATA) / "runtime", FreshFolder("data")) {}
};

}  // namespace stepstone::test
