/*
 * Loads JSON files from below the assets folder and keeps each parsed result in a cache for the
 * life of the Resources object. The public loaders differ mainly in how they turn their argument
 * into a cache key and a relative file; LoadJson then does the lookup, path check, read and parse.
 * Failures come back as nullptr, or as a missing entry in a list, with the reason in lastError_,
 * which a later success does not clear. ParseJson and NaturalLess are free functions that use none
 * of this state.
 */
#include "platform/core/Resources.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"

namespace stepstone {

namespace {

// 16 * 1,048,576 = 16,777,216 bytes. The "too large" message in LoadJson spells the limit out as
// 16 MiB, so change both together.
constexpr std::size_t kMaxDataFileBytes = 16u << 20;

// Resource paths come from data; keep them inside the game data folder.
bool SafeRelativePath(std::string_view path) {
    // An empty path is refused as well, so LoadAll("") fails instead of listing the whole
    // resources folder.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    // Compares whole path components, so "a/../b" is refused while a name such as "v1..2" passes.
    for (const auto& part : std::filesystem::path(path))
        if (part == ".." || part == ".") return false;
    return true;
}

}  // namespace

// Defined here because destroying the unique_ptr<Json> needs the complete Json type, and the
// header only sees its forward declaration.
Resource::Resource() = default;
Resource::~Resource() = default;

Resources::Resources(std::filesystem::path assetsFolder) : assets_(std::move(assetsFolder)) {}
Resources::~Resources() = default;

const Resource* Resources::LoadJson(const std::string& key, const std::string& relativeFile) {
    // Only successful loads are cached, so a file that failed is read again on the next call.
    if (auto it = cache_.find(key); it != cache_.end()) return it->second.get();
    if (!SafeRelativePath(relativeFile)) {
        lastError_ = "'" + key + "': not a path inside the game data folder";
        return nullptr;
    }
    ReadFailure failure;
    const std::optional<std::string> text = ReadFile(assets_ / relativeFile, kMaxDataFileBytes, &failure);
    if (!text) {
        lastError_ = relativeFile + ": " +
                     (failure == ReadFailure::Missing    ? std::string("no such data file")
                      : failure == ReadFailure::TooLarge ? "too large (a data file holds at most 16 MiB)"
                                                         : std::string(Describe(failure)));
        return nullptr;
    }
    auto resource = std::make_unique<Resource>();
    resource->path = key;
    resource->displayName = relativeFile;
    std::string error;
    resource->json = ParseJson(*text, error);
    if (!resource->json) {
        lastError_ = relativeFile + ": " + error;
        return nullptr;
    }
    // The map holds unique_ptrs, so the returned pointer stays valid when later inserts rehash the
    // cache.
    return (cache_[key] = std::move(resource)).get();
}

const Resource* Resources::Load(std::string_view path) {
    return LoadJson(std::string(path), "resources/" + std::string(path) + ".json");
}

const Resource* Resources::LoadScene(std::string_view name) {
    return LoadJson("scenes/" + std::string(name), "scenes/" + std::string(name) + ".json");
}

const Resource* Resources::LoadFile(std::string_view relativePath) {
    return LoadJson(std::string(relativePath), std::string(relativePath));
}

std::vector<const Resource*> Resources::LoadAll(std::string_view folder) {
    std::vector<const Resource*> found;
    if (!SafeRelativePath(folder)) {
        lastError_ = "'" + std::string(folder) + "': not a path inside the game data folder";
        return found;
    }
    std::error_code ec;
    std::vector<std::string> names;
    // With an error code passed in, a folder that cannot be opened gives an empty range rather
    // than an exception; ec is checked after the loop.
    for (const auto& entry : std::filesystem::directory_iterator(assets_ / "resources" / folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    if (ec) {
        lastError_ = "resources/" + std::string(folder) + ": no such folder";
        return found;
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    // A file that fails to load is left out and the rest are still returned, so a shorter list can
    // come with a reason in lastError_.
    for (const std::string& name : names)
        if (const Resource* r = Load(std::string(folder) + "/" + name)) found.push_back(r);
    return found;
}

std::unique_ptr<Json> ParseJson(std::string_view text, std::string& error) {
    bool tooDeep = false;
    // Called as values open and close; refusing at the first level too deep stops the file from being built.
    const Json::parser_callback_t depthCheck = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        if (depth > kMaxJsonDepth) tooDeep = true;
        return !tooDeep;
    };
    try {
        auto json = std::make_unique<Json>(Json::parse(text, depthCheck, true, true));
        // A refusal by the callback does not make the parser throw, it only drops values, so the
        // flag must be checked before the result is used.
        if (!tooDeep) return json;
        error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } catch (const Json::exception& e) {
        // Out-of-range numbers (1e999) throw too, not only syntax errors.
        error = std::string("not valid JSON: ") + e.what();
    }
    return nullptr;
}

bool NaturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = std::isdigit(static_cast<unsigned char>(a[i])),
                   db = std::isdigit(static_cast<unsigned char>(b[j]));
        if (da && db) {
            const std::size_t si = i, sj = j;
            while (i < a.size() && std::isdigit(static_cast<unsigned char>(a[i]))) ++i;
            while (j < b.size() && std::isdigit(static_cast<unsigned char>(b[j]))) ++j;
            // Without leading zeros, the longer run is the larger number, and runs of equal length
            // compare as text. No conversion takes place, so long runs cannot overflow. "Level_2"
            // against "Level_10" compares lengths 1 and 2, so "Level_2" comes first; "07" and "7"
            // count as equal.
            std::string_view na = a.substr(si, i - si), nb = b.substr(sj, j - sj);
            while (na.size() > 1 && na.front() == '0') na.remove_prefix(1);
            while (nb.size() > 1 && nb.front() == '0') nb.remove_prefix(1);
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    // One name has run out, so the one with less left comes first: "Level" before "Level_2".
    return a.size() - i < b.size() - j;
}

}  // namespace stepstone
