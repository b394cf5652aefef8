/*
 * Reads, appends to and replaces whole files through POSIX descriptors, reporting failure by
 * return value plus an optional message or ReadFailure. WriteFileAtomic prepares the folder and
 * hands over to WriteTempAndRename, which fills a uniquely named neighbour of the target and
 * renames it into place. TempName and IsTempName must agree on the name format, since
 * RemoveLeftoverTemporaries deletes whatever regular file IsTempName accepts. That cleanup cannot
 * tell a dead write from a live one, so it belongs under the folder lock, as DataFolderLock::Take
 * arranges.
 */
#include "platform/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <random>
#include <system_error>

namespace stepstone {
namespace {

namespace fs = std::filesystem;

// Returns false in every case so that callers can report and leave in one statement.
bool Fail(std::string* error, const fs::path& path, std::string_view reason) {
    if (error) *error = "cannot write '" + path.string() + "': " + std::string(reason);
    return false;
}

std::string ErrnoText(int err) {
    return std::generic_category().message(err);
}

constexpr std::string_view kTempMark = ".tmp-";

// The temporary name keeps the target's name for easier diagnosis of leftovers after a crash,
// but is cut short so a long target name cannot push it past the file-system limit.
fs::path TempName(const fs::path& target, unsigned salt) {
    // At most 1 + 200 + 5 + 10 = 216 bytes with a 32-bit salt, under the usual 255-byte limit for
    // a name.
    std::string base = target.filename().string().substr(0, 200);
    return "." + base + std::string(kTempMark) + std::to_string(salt);
}

// ".<target>.tmp-<digits>", as TempName makes them.
bool IsTempName(std::string_view name) {
    // For ".save.json.tmp-42" the mark is found at 10 and the digits are "42". The last mark
    // counts, as the target's own name may contain one. A mark below 2 would leave no target name
    // after the dot. The name must not be empty, because front() is read unchecked.
    const std::size_t mark = name.rfind(kTempMark);
    if (name.front() != '.' || mark == std::string_view::npos || mark < 2) return false;
    const std::string_view digits = name.substr(mark + kTempMark.size());
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), digit);
}

// O_EXCL guarantees we never write into a file someone else owns; the 0666 mode lets the umask decide.
int CreateUniqueTemp(const fs::path& target, fs::path& tempPath) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = target.parent_path() / TempName(target, random());
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name collision is worth another salt; other errors would recur. On -1 errno still
        // holds the cause, which the caller reports.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Loops over partial writes and interrupted calls so the whole buffer lands.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            // Nothing was written by an interrupted call, so the same bytes are offered again.
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Best effort: the rename has already replaced the file, so a failure here only weakens durability
// and must not be reported as if the old file were still in place.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool WriteTempAndRename(const fs::path& path, std::string_view bytes, std::string* error) {
    fs::path tempPath;
    int fd = CreateUniqueTemp(path, tempPath);
    if (fd < 0) return Fail(error, path, "cannot create temporary file: " + ErrnoText(errno));
    // The data is synced before the rename; otherwise a power cut could leave the new name
    // pointing at incomplete contents.
    bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Kept now because close and unlink may change errno.
    int writeErrno = errno;
    // Some file systems report a failed write only at close, so its result decides whether the
    // rename may go ahead.
    bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(tempPath.c_str());
        return Fail(error, path, ErrnoText(written ? errno : writeErrno));
    }
    // Both names lie in one folder, so the rename stays within a file system and replaces the
    // target in one step.
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        int renameErrno = errno;
        ::unlink(tempPath.c_str());
        return Fail(error, path, ErrnoText(renameErrno));
    }
    SyncFolder(path.parent_path());
    return true;
}

}  // namespace

bool WriteFileAtomic(const fs::path& path, std::string_view bytes, std::string* error) {
    // Catches an empty path and one ending in a slash, such as "saves/".
    if (path.filename().empty()) return Fail(error, path, "not a file name");
    // A bare "save.json" becomes "./save.json", giving the folder steps below a real parent to
    // create, open and sync.
    fs::path target = path.has_parent_path() ? path : fs::path(".") / path;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return Fail(error, path, "cannot create folder: " + ec.message());
    return WriteTempAndRename(target, bytes, error);
}

bool AppendLine(const fs::path& path, std::string_view line, std::string* error) {
    // Read access is needed for the look at the last byte; O_APPEND puts each write at the current
    // end of the file.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return Fail(error, path, ErrnoText(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Fail(error, path, "not a regular file");
    }
    std::string bytes;
    char last = '\n';
    // A file holding "a\nb" has size 3, so the byte at offset 2 is 'b' and a newline goes in front
    // of the new line. An empty file, or a last byte that cannot be read, adds none.
    if (info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n') bytes += '\n';
    bytes.append(line);
    bytes += '\n';
    const bool written = WriteAll(fd, bytes);
    const int writeErrno = errno;
    ::close(fd);
    return written || Fail(error, path, ErrnoText(writeErrno));
}

// O_NONBLOCK keeps the open of a FIFO from waiting for a writer; only regular files are then read, and for
// those the flag changes nothing.
std::optional<std::string> ReadFile(const fs::path& path, std::size_t maxBytes, ReadFailure* failure) {
    ReadFailure ignored;
    ReadFailure& why = failure ? *failure : ignored;
    why = ReadFailure::None;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means a parent in the path is not a folder, so the file cannot exist either.
        why = errno == ENOENT || errno == ENOTDIR ? ReadFailure::Missing : ReadFailure::Unreadable;
        return std::nullopt;
    }
    struct stat info {};
    std::string bytes;
    if (::fstat(fd, &info) != 0) {
        why = ReadFailure::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        why = ReadFailure::NotAFile;
    } else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        why = ReadFailure::TooLarge;
    } else {
        std::array<char, 1 << 16> chunk;
        for (;;) {
            const ssize_t got = ::read(fd, chunk.data(), chunk.size());
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                why = ReadFailure::Unreadable;
                break;
            }
            if (got == 0) break;
            // The file may have grown since it was measured.
            if (static_cast<std::size_t>(got) > maxBytes - bytes.size()) {
                why = ReadFailure::TooLarge;
                break;
            }
            bytes.append(chunk.data(), static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    // A failure part-way through discards what was already read, so callers never get a truncated
    // file.
    if (why != ReadFailure::None) return std::nullopt;
    return bytes;
}

std::string_view Describe(ReadFailure failure) {
    switch (failure) {
        case ReadFailure::None:
            return "";
        case ReadFailure::Missing:
            return "no such file";
        case ReadFailure::NotAFile:
            return "not a regular file";
        case ReadFailure::TooLarge:
            return "too large";
        case ReadFailure::Unreadable:
            return "cannot be read";
    }
    // Reached only by a value outside the enumerators.
    return "cannot be read";
}

std::optional<fs::path> MoveAside(const fs::path& path, std::string* error) {
    fs::path aside = path;
    // Appends to the name itself, where / would add a path component: "save.json" becomes
    // "save.json.damaged".
    aside += ".damaged";
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (!ec) return aside;
    if (error) *error = "could not move '" + path.string() + "' aside: " + ec.message();
    return std::nullopt;
}

void RemoveLeftoverTemporaries(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, so one entry that cannot be examined or removed does not end the
        // loop.
        std::error_code entryError;
        // symlink_status does not follow links, so a link with a matching name is left alone.
        if (it->symlink_status(entryError).type() == fs::file_type::regular &&
            IsTempName(it->path().filename().string()))
            fs::remove(it->path(), entryError);
    }
}

}  // namespace stepstone
