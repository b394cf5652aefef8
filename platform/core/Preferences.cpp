/*
 * Keeps named integers in a map and mirrors them to a JSON file. The constructor loads the file
 * once; from then on lookups are answered from memory, while setting or deleting a key changes the
 * map first and then rewrites the whole file. Content that cannot be read or decoded takes one
 * shared path that moves the file away and leaves the map empty. Loading, saving and clearing all
 * report through the same error string, so it tells about the latest of them.
 */
#include "platform/core/Preferences.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/core/Files.h"

namespace stepstone {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Values = std::map<std::string, int, std::less<>>;

// A preference file is a handful of numbers; anything this large is not ours.
constexpr std::size_t kMaxFileBytes = 1u << 20;

std::string Quoted(const std::string& key) {
    return Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Expects a JSON integer, which Decode has checked. Unsigned numbers are compared as unsigned
// first: 18446744073709551615 read straight into a signed 64-bit number would turn into -1 and
// pass the range check below.
std::optional<int> AsInt32(const Json& value) {
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(number);
    }
    auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

// Returns the problem with `text`, or an empty string when it decoded into `values`.
std::string Decode(std::string_view text, Values& values) {
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) return "not valid JSON";
    if (!json.is_object()) return "not a JSON object";
    for (const auto& [key, value] : json.items()) {
        // The test goes by how the number is written, so 2 is accepted but 2.0 is refused.
        if (!value.is_number_integer()) return "value of " + Quoted(key) + " is not a whole number";
        auto number = AsInt32(value);
        if (!number) return "value of " + Quoted(key) + " does not fit in 32 bits";
        values.emplace(key, *number);
    }
    return {};
}

std::string Encode(const Values& values) {
    Json json = Json::object();
    for (const auto& [key, value] : values) json[key] = value;
    // The replace handler substitutes bytes that are not valid UTF-8. With the default handler,
    // dump would throw on such a key and the exception would leave SetInt.
    return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

Preferences::Preferences(fs::path path) : file(std::move(path)) {
    Load();
}

void Preferences::Load() {
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    if (fs::is_directory(file, ec)) {
        lastError = file.string() + ": is a folder, not a preference file";
        return;
    }
    ReadFailure failure;
    auto text = ReadFile(file, kMaxFileBytes, &failure);
    if (!text) return SetAsideDamaged(Describe(failure));
    // Decode adds entries as it goes and may fail halfway, so it fills a local map that replaces
    // the real one only after complete success.
    Values loaded;
    std::string problem = Decode(*text, loaded);
    if (!problem.empty()) return SetAsideDamaged(problem);
    values = std::move(loaded);
}

// Keeps the damaged file for inspection rather than letting the next write destroy it.
void Preferences::SetAsideDamaged(std::string_view problem) {
    std::string error;
    const std::optional<fs::path> aside = MoveAside(file, &error);
    lastError = file.string() + ": " + std::string(problem) + "; starting with empty preferences";
    lastError += aside ? " (kept as " + aside->string() + ")" : " (" + error + ")";
}

void Preferences::Save() {
    lastError.clear();
    const bool written = WriteFileAtomic(file, Encode(values), &lastError);
    // Reports only the step from working to failing: after fail, fail, success, fail, the callback
    // has run for the first and the last.
    if (!written && !writeFailing && reportWriteError)
        reportWriteError("could not save " + file.string() + ": " + lastError);
    writeFailing = !written;
}

int Preferences::GetInt(std::string_view key) const {
    return GetInt(key, 0);
}

int Preferences::GetInt(std::string_view key, int fallback) const {
    auto found = values.find(key);
    return found == values.end() ? fallback : found->second;
}

bool Preferences::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

void Preferences::SetInt(std::string_view key, int value) {
    auto found = values.find(key);
    if (found == values.end()) {
        values.emplace(std::string(key), value);
    } else {
        found->second = value;
    }
    Save();
}

void Preferences::DeleteKey(std::string_view key) {
    auto found = values.find(key);
    if (found != values.end()) values.erase(found);
    // Runs even when the key was absent, which also gives changes left over from a failed save
    // another chance to reach the disk.
    Save();
}

void Preferences::DeleteAll() {
    values.clear();
    std::error_code ec;
    // Removing a file that does not exist is not an error here, so clearing a store that was never
    // saved leaves lastError empty.
    fs::remove(file, ec);
    lastError = ec ? "cannot remove '" + file.string() + "': " + ec.message() : std::string();
}

const fs::path& Preferences::File() const {
    return file;
}

const std::string& Preferences::LastError() const {
    return lastError;
}

}  // namespace stepstone
