#include "platform/core/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <random>
#include <system_error>

namespace stepstone {
namespace {

namespace fs = std::filesystem;

bool Fail(std::string* error, const fs::path& path, std::string_view reason) {
    if (error) *error = "cannot write '" + path.string() + "': " + std::string(reason);
    return false;
}

std::string ErrnoText(int err) {
    return std::generic_category().message(err);
}

// The temporary name keeps the target's name for easier diagnosis of leftovers after a crash,
// but is cut short so a long target name cannot push it past the file-system limit.
fs::path TempName(const fs::path& target, unsigned salt) {
    std::string base = target.filename().string().substr(0, 200);
    return "." + base + ".tmp-" + std::to_string(salt);
}

// O_EXCL guarantees we never write into a file someone else owns; the 0666 mode lets the umask decide.
int CreateUniqueTemp(const fs::path& target, fs::path& tempPath) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = target.parent_path() / TempName(target, random());
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Loops over partial writes and interrupted calls so the whole buffer lands.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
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
    bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int writeErrno = errno;
    bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(tempPath.c_str());
        return Fail(error, path, ErrnoText(written ? errno : writeErrno));
    }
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
    if (path.filename().empty()) return Fail(error, path, "not a file name");
    fs::path target = path.has_parent_path() ? path : fs::path(".") / path;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return Fail(error, path, "cannot create folder: " + ec.message());
    return WriteTempAndRename(target, bytes, error);
}

std::optional<std::string> ReadFile(const fs::path& path, std::size_t maxBytes) {
    std::error_code ec;
    if (!fs::exists(path, ec) || fs::is_directory(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    std::array<char, 1 << 16> chunk;
    while (in) {
        in.read(chunk.data(), chunk.size());
        auto got = static_cast<std::size_t>(in.gcount());
        if (got > maxBytes - bytes.size()) return std::nullopt;
        bytes.append(chunk.data(), got);
    }
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace stepstone
