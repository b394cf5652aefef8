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

// Reads a whole file; std::nullopt when it does not exist, is a folder, cannot be read, or holds more than
// maxBytes (so a stray huge file cannot exhaust memory).
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::size_t maxBytes = 64u << 20);

}  // namespace stepstone
