#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace stepstone {

// Reads the real process environment; the default source for ResolveDataFolder.
const char* ProcessEnvironment(const char* name);

// Picks the persistent per-user data folder (saves, preferences). The first non-empty source wins:
// the command-line value; the STEPSTONE_DATA_DIR environment variable; $XDG_DATA_HOME/stepstone (absolute
// paths only, as the XDG rules ask); $HOME/.local/share/stepstone; and finally ./stepstone-data.
// `getEnv` is injected so tests need not touch the process environment.
std::filesystem::path ResolveDataFolder(
    const std::optional<std::string>& commandLineValue,
    const std::function<const char*(const char*)>& getEnv = ProcessEnvironment);

// Creates the folder and its parents if missing. Returns false and fills *error (if given) when it cannot,
// including when something that is not a folder already sits at that path.
bool EnsureFolder(const std::filesystem::path& folder, std::string* error = nullptr);

}  // namespace stepstone
