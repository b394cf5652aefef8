/*
 * Works out where a run keeps its data, assets and log, then claims the data folder for one
 * process. The Resolve functions build paths from an argument and environment lookups and create
 * nothing, so a folder they name may not exist until EnsureFolder has made it.
 * DataFolderLock::Take needs the folder in place, because open creates the lock file but no
 * parents. Holding that lock is what entitles Take to clear the temporaries WriteFileAtomic leaves
 * behind when killed.
 */
#include "platform/core/DataFolder.h"

#include "platform/core/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace stepstone {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> NonEmptyVariable(const std::function<const char*(const char*)>& getEnv,
                                            const char* name) {
    const char* value = getEnv(name);
    // A variable set to nothing counts as unset; an empty HOME would otherwise give the relative
    // path .local/share/stepstone.
    if (value == nullptr || *value == '\0') return std::nullopt;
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
    if (xdgDataHome && fs::path(*xdgDataHome).is_absolute()) return fs::path(*xdgDataHome) / "stepstone";
    if (auto home = NonEmptyVariable(getEnv, "HOME"))
        return fs::path(*home) / ".local" / "share" / "stepstone";
    return fs::path(".") / "stepstone-data";
}

fs::path ResolveAssetsFolder(const std::optional<std::string>& commandLineValue,
                             const fs::path& executableFolder, const fs::path& installedRelative,
                             const fs::path& sourceTree,
                             const std::function<const char*(const char*)>& getEnv) {
    if (commandLineValue && !commandLineValue->empty()) return *commandLineValue;
    if (auto explicitFolder = NonEmptyVariable(getEnv, "STEPSTONE_ASSETS")) return *explicitFolder;
    if (!executableFolder.empty()) {
        // Normalized textually, without touching the disk: /usr/bin with ../share/stepstone gives
        // /usr/share/stepstone.
        const fs::path installed = (executableFolder / installedRelative).lexically_normal();
        std::error_code ec;
        if (fs::is_regular_file(installed / "scenes" / "InitScene.json", ec)) return installed;
    }
    return sourceTree;
}

fs::path ExecutableFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // The empty path on failure makes ResolveAssetsFolder skip the installed copy.
    return ec ? fs::path() : self.parent_path();
}

fs::path ResolveStateFolder(const std::function<const char*(const char*)>& getEnv) {
    auto xdgStateHome = NonEmptyVariable(getEnv, "XDG_STATE_HOME");
    if (xdgStateHome && fs::path(*xdgStateHome).is_absolute()) return fs::path(*xdgStateHome) / "stepstone";
    if (auto home = NonEmptyVariable(getEnv, "HOME"))
        return fs::path(*home) / ".local" / "state" / "stepstone";
    return fs::path(".") / "stepstone-data";
}

bool EnsureFolder(const fs::path& folder, std::string* error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // When ec is clear but this test fails, the path exists as something other than a folder,
    // hence the fallback reason below.
    if (!ec && fs::is_directory(folder, ec)) return true;
    if (error) {
        std::string reason = ec ? ec.message() : "something else is in the way";
        *error = "cannot create folder '" + folder.string() + "': " + reason;
    }
    return false;
}

DataFolderLock::Outcome DataFolderLock::Take(const fs::path& folder, std::unique_ptr<DataFolderLock>& lock,
                                             std::string* error) {
    const fs::path file = folder / "stepstone.lock";
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
    // An existing lock file may deny this user writing; a read-only descriptor is enough for flock
    // on a local file system.
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = "cannot open '" + file.string() + "': " + std::generic_category().message(errno);
        return Outcome::Unavailable;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Saved first because close may overwrite errno.
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return Outcome::Busy;
        if (error) *error = "cannot lock '" + file.string() + "': " + std::generic_category().message(why);
        return Outcome::Unavailable;
    }
    // The constructor is private, so std::make_unique could not call it. From here the object owns
    // fd.
    lock.reset(new DataFolderLock(fd));
    // Only now: before, another game's temporaries could have been in flight.
    RemoveLeftoverTemporaries(folder);
    return Outcome::Held;
}

// Closing the descriptor drops the flock; the lock file itself stays in the folder for the next
// run to reopen.
DataFolderLock::~DataFolderLock() {
    ::close(fd_);
}

}  // namespace stepstone
