#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace stepstone {

// A small store of named integers kept in one JSON file, e.g. {"Plays": 2, "ID": 123}.
// Every change is written to disk at once, atomically, so nothing is lost or torn by a crash.
// Keys are UTF-8 strings; a key that is not valid UTF-8 works in memory but comes back altered after a
// reload.
class Preferences {
  public:
    // Loads the file if present; a missing file is the normal first run. A damaged or foreign file is moved
    // aside to "<file>.damaged" and the store starts empty, with LastError telling what was wrong.
    explicit Preferences(std::filesystem::path file);

    int GetInt(std::string_view key) const;  // a missing key reads 0
    int GetInt(std::string_view key, int fallback) const;
    bool HasKey(std::string_view key) const;

    // Each of these writes the file at once. When writing fails the in-memory change stays and LastError says
    // why.
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);
    void DeleteAll();  // clears memory and removes the file

    const std::filesystem::path& File() const;
    const std::string& LastError() const;  // empty when the last load or write went fine

    // Told "could not save <file>: <why>" when a write fails after the previous one succeeded, so a folder
    // that stays unwritable is reported once, not at every change.
    std::function<void(std::string_view)> reportWriteError;

  private:
    void Load();
    void SetAsideDamaged(std::string_view problem);
    void Save();

    std::filesystem::path file;
    std::map<std::string, int, std::less<>> values;
    std::string lastError;
    bool writeFailing = false;
};

}  // namespace stepstone
