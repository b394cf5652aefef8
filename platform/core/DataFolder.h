#pragma once

#include <filesystem>
#include <functional>
#include <memory>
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

// Where the game's own read-only data lies: the command-line value; STEPSTONE_ASSETS; an installed copy at
// `installedRelative` from the executable's folder (GNU layout: bin/ beside share/stepstone/), when it
// holds the first scene; else `sourceTree`, the data folder of the tree the program was built from.
std::filesystem::path ResolveAssetsFolder(
    const std::optional<std::string>& commandLineValue, const std::filesystem::path& executableFolder,
    const std::filesystem::path& installedRelative, const std::filesystem::path& sourceTree,
    const std::function<const char*(const char*)>& getEnv = ProcessEnvironment);

// The folder of the running executable (empty when the system does not say).
std::filesystem::path ExecutableFolder();

// Where the log goes: $XDG_STATE_HOME/stepstone (absolute paths only), else $HOME/.local/state/stepstone,
// else ./stepstone-data.
std::filesystem::path ResolveStateFolder(
    const std::function<const char*(const char*)>& getEnv = ProcessEnvironment);

// Creates the folder and its parents if missing. Returns false and fills *error (if given) when it cannot,
// including when something that is not a folder already sits at that path.
bool EnsureFolder(const std::filesystem::path& folder, std::string* error = nullptr);

// One game at a time per data folder: an exclusive lock on a file in the folder, held for the lifetime of
// this object and let go by the system when the process ends in any way. Whoever takes it also clears what
// writes killed half-way left in the folder.
class DataFolderLock {
  public:
    enum class Outcome { Held, Busy, Unavailable };
    // Busy when another process holds the folder; Unavailable (with *error) when no lock file can be opened,
    // as on a read-only disk, where nothing can be written and so nothing lost.
    static Outcome Take(const std::filesystem::path& folder, std::unique_ptr<DataFolderLock>& lock,
                        std::string* error = nullptr);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

  private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace stepstone
