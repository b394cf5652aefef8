/*
 * Loads one key-to-text table per language from JSON files and answers lookups against the
 * language currently chosen. Load rebuilds the tables and the ordered language list, Select moves
 * the choice only to a code that has a table, and Resolve tries the chosen table, then English,
 * then falls back to the key itself. The pointers given out by Find and Table point into the
 * tables, so the next Load invalidates them.
 */
#include "platform/core/Strings.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Resources.h"

namespace stepstone {

void StringTable::Load(Resources& resources, std::vector<std::string>& problems) {
    tables_.clear();
    languages_.clear();
    // With an error code the iterator yields nothing for a missing folder instead of throwing, so
    // the program then runs with no tables and references show their keys.
    std::error_code ec;
    const std::filesystem::path folder = resources.AssetsFolder() / "strings";
    std::vector<std::string> codes;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") codes.push_back(entry.path().stem().string());
    for (const std::string& code : codes) {
        const Resource* file = resources.LoadFile("strings/" + code + ".json");
        if (!file) {
            problems.push_back(resources.LastError());
            continue;
        }
        if (!file->json->is_object()) {
            problems.push_back(file->displayName + ": expected an object of key: text");
            continue;
        }
        // The table is created only once the file has passed the checks above, so a broken file
        // adds no language, while a single bad key costs only that key.
        auto& table = tables_[code];
        for (const auto& [key, text] : file->json->items()) {
            if (!text.is_string()) {
                problems.push_back(file->displayName + ": key '" + key + "': expected a text");
                continue;
            }
            table[key] = text.get<std::string>();
        }
    }
    for (const auto& [code, table] : tables_) languages_.push_back(code);
    // The map yields codes in order and a stable partition keeps it: de, en, fr becomes en, de,
    // fr.
    std::stable_partition(languages_.begin(), languages_.end(),
                          [](const std::string& code) { return code == English; });
    if (!tables_.contains(language_)) language_ = English;
}

bool StringTable::Select(std::string_view code) {
    if (!tables_.contains(code)) return false;
    language_ = std::string(code);
    return true;
}

const std::map<std::string, std::string, std::less<>>* StringTable::Table(std::string_view code) const {
    const auto table = tables_.find(code);
    return table == tables_.end() ? nullptr : &table->second;
}

const std::string* StringTable::Find(std::string_view code, std::string_view key) const {
    const auto* table = Table(code);
    if (!table) return nullptr;
    const auto text = table->find(key);
    return text == table->end() ? nullptr : &text->second;
}

std::string StringTable::Resolve(std::string_view text) const {
    if (!IsStringReference(text)) return std::string(text);
    std::vector<std::string_view> parts;
    // Starts after the '@': "@hp|3|10" splits into "hp", "3" and "10".
    for (std::size_t from = 1;;) {
        const std::size_t bar = text.find('|', from);
        parts.push_back(text.substr(from, bar == std::string_view::npos ? bar : bar - from));
        if (bar == std::string_view::npos) break;
        from = bar + 1;
    }
    const std::string* found = Find(language_, parts[0]);
    if (!found) found = Find(English, parts[0]);
    // An unknown key shows itself, which the string-table check catches before any player does.
    std::string result = found ? *found : std::string(parts[0]);
    for (std::size_t i = 1; i < parts.size() && i <= 9; ++i) {
        const std::string placeholder = "{" + std::to_string(i) + "}";
        const std::string argument = IsStringReference(parts[i]) ? Resolve(parts[i]) : std::string(parts[i]);
        // The search goes on behind the inserted argument, so an argument that contains its own
        // placeholder cannot loop forever.
        for (std::size_t at = result.find(placeholder); at != std::string::npos;
             at = result.find(placeholder, at + argument.size()))
            result.replace(at, placeholder.size(), argument);
    }
    return result;
}

std::vector<std::string> StringTable::MissingKeys(std::string_view code) const {
    std::vector<std::string> missing;
    const auto* english = Table(English);
    if (!english) return missing;
    for (const auto& [key, text] : *english)
        if (!Find(code, key)) missing.push_back(key);
    return missing;
}

std::string StringTable::LanguageForLocale(std::string_view locale) const {
    // Cuts at the first separator: "de_DE.UTF-8" gives "de". Without a separator the whole name is
    // the code.
    const std::string code(locale.substr(0, std::min(locale.find_first_of("_.@"), locale.size())));
    return tables_.contains(code) ? code : std::string(English);
}

int StringTable::PackCode(std::string_view code) {
    // "de" packs to 100 * 256 + 101 = 25701; UnpackCode divides by 256 to get both letters back.
    if (code.size() != 2) return 0;
    return static_cast<unsigned char>(code[0]) * 256 + static_cast<unsigned char>(code[1]);
}

std::string StringTable::UnpackCode(int packed) {
    if (packed <= 0 || packed > 0xFFFF) return {};
    return {static_cast<char>(packed / 256), static_cast<char>(packed % 256)};
}

}  // namespace stepstone
