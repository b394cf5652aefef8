#pragma once
// Read-only game data: templates by resources path ("Levels/Chapter_2/Level_7"), all templates of a
// folder ("MenuChapters"), and the scene files. Files are parsed once and kept.

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace stepstone {

using Json = nlohmann::json;

struct Resource {
    Resource();
    ~Resource();
    std::string path;         // resources path without extension, or "scenes/<Name>" for a scene
    std::string displayName;  // file name as shown in messages, relative to the game data folder
    std::unique_ptr<Json> json;
};

class Resources {
  public:
    explicit Resources(std::filesystem::path assetsFolder);
    ~Resources();

    // A template under "resources/"; nullptr (and LastError) when missing or not valid JSON.
    const Resource* Load(std::string_view path);
    // Every template directly in a folder, ordered by file name with numbers compared by value
    // ("Level_2" before "Level_10").
    std::vector<const Resource*> LoadAll(std::string_view folder);
    // A scene file under "scenes/".
    const Resource* LoadScene(std::string_view name);
    // Any data file by its path relative to the game data folder, e.g. "project.json".
    const Resource* LoadFile(std::string_view relativePath);

    const std::string& LastError() const { return lastError_; }
    const std::filesystem::path& AssetsFolder() const { return assets_; }

  private:
    const Resource* LoadJson(const std::string& key, const std::string& relativeFile);

    std::filesystem::path assets_;
    std::unordered_map<std::string, std::unique_ptr<Resource>> cache_;
    std::string lastError_;
};

// Deeper than any real scene nests; refused before anything walks the value.
constexpr int kMaxJsonDepth = 256;

// Parses hand-written JSON (comments allowed), nested at most kMaxJsonDepth deep; nullptr and *error saying
// why for anything else, whatever the text.
std::unique_ptr<Json> ParseJson(std::string_view text, std::string& error);

// "Level_2" < "Level_10": digit runs compare by value.
bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace stepstone
