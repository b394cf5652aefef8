#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace stepstone {

// Writes `bytes` so that a crash at any moment leaves either the old file or the new one, never a torn mix:
// the bytes go to a temporary file in the same folder, which is flushed and synced, renamed over `path`,
// and then the folder is synced so the rename itself survives a power cut.
// Creates missing parent folders. On failure returns false, fills *error (if given) and leaves the old file
// intact.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// Appends `line` and its newline to a log of lines in one write, so a crash can tear only the line being
// written, never interleave it with another; a torn last line left by an earlier crash is ended first, so the
// new line stands on its own. Creates the file; anything but a regular file is refused without blocking.
bool AppendLine(const std::filesystem::path& path, std::string_view line, std::string* error = nullptr);

enum class ReadFailure { None, Missing, NotAFile, TooLarge, Unreadable };

// Reads a whole regular file; std::nullopt when it does not exist, is anything but a regular file (a folder,
// a FIFO, a device: those are never opened in a way that could block), cannot be read, or holds more than
// maxBytes (so a stray huge file cannot exhaust memory). *failure (if given) says which.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::size_t maxBytes = 64u << 20,
                                    ReadFailure* failure = nullptr);

// "no such file", "not a regular file", "too large", "cannot be read"; empty for None.
std::string_view Describe(ReadFailure failure);

// Renames an unreadable file to "<file>.damaged" (replacing an older one), so it is kept for inspection and
// nothing written in its place can destroy it. The new path, or nullopt with *error saying why not.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                               std::string* error = nullptr);

// Removes what a write killed half-way left behind in `folder`: regular files named as WriteFileAtomic names
// its temporaries (".<name>.tmp-<digits>"). Nothing else is touched, and nothing in sub-folders.
void RemoveLeftoverTemporaries(const std::filesystem::path& folder);

}  // namespace stepstone
