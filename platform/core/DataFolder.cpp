/*
 * Works out where the program keeps its data and, as a separate step, creates a folder.
 * ResolveDataFolder only computes a path and leaves the disk alone, so the folder it returns may
 * not exist until EnsureFolder has run on it.
 */
#include "platform/core/DataFolder.h"

#include <cstdlib>
#include <system_error>

namespace stepstone {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> NonEmptyVariable(const std::function<const char*(const char*)>& getEnv,
                                            const char* name) {
    const char* value = getEnv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    // Copied because a later getenv or a change to the environment may invalidate the returned
    // pointer.
    return std::string(value);
}

}  // namespace

const char* ProcessEnvironment(const char* name) {
    return std::getenv(name);
}

fs::path ResolveDataFolder(const std::optional<std::string>& commandLineValue,
                           const std::function<const char*(const char*)>& getEnv) {
    if (commandLineValue && !commandLineValue->empty()) return *commandLineValue;
    if (auto explicitFolder = NonEmptyVariable(getEnv, "STEPSTONE_DATA_DIR")) return *explicitFolder;
    auto xdgDataHome = NonEmptyVariable(getEnv, "XDG_DATA_HOME");
    // A relative value such as "data" is skipped, and the search moves on to HOME.
    if (xdgDataHome && fs::path(*xdgDataHome).is_absolute()) return fs::path(*xdgDataHome) / "stepstone";
    if (auto home = NonEmptyVariable(getEnv, "HOME"))
        return fs::path(*home) / ".local" / "share" / "stepstone";
    return fs::path(".") / "stepstone-data";
}

bool EnsureFolder(const fs::path& folder, std::string* error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories also returns false for a folder that already exists, so ec is tested
    // instead of its result.
    if (!ec && fs::is_directory(folder, ec)) return true;
    if (error) {
        std::string reason = ec ? ec.message() : "something else is in the way";
        *error = "cannot create folder '" + folder.string() + "': " + reason;
    }
    return false;
}

}  // namespace stepstone
