#pragma once
// The player's texts, one table per language ("strings/<code>.json": an object of key: text). A text
// field holds either plain text or a reference "@key", optionally followed by "|argument" parts that
// replace "{1}", "{2}", ... in the looked-up text (an argument that is itself "@key" is looked up too).
// References are resolved when the text is drawn, so choosing another language changes every text on
// screen at once. A key missing from the chosen table falls back to English.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace stepstone {

class Resources;

class StringTable {
  public:
    static constexpr std::string_view English = "en";

    // Reads every "strings/*.json" table; each problem (file, key) is appended to `problems`.
    void Load(Resources& resources, std::vector<std::string>& problems);

    // The language codes with a table, English first, then by code.
    const std::vector<std::string>& Languages() const { return languages_; }
    // False (and the choice kept) when there is no table for the code.
    bool Select(std::string_view code);
    const std::string& Language() const { return language_; }

    // The text of a reference in the chosen language; any other text unchanged.
    std::string Resolve(std::string_view text) const;
    // The raw text of a key in one language, nullptr when that table lacks it.
    const std::string* Find(std::string_view code, std::string_view key) const;
    // English keys the table of `code` does not have, in key order.
    std::vector<std::string> MissingKeys(std::string_view code) const;
    const std::map<std::string, std::string, std::less<>>* Table(std::string_view code) const;

    // The language of a locale name such as "de_DE.UTF-8" when a table exists for it, else English.
    std::string LanguageForLocale(std::string_view locale) const;
    // Two-letter codes packed into one number, as the preferences store integers only; 0 for none.
    static int PackCode(std::string_view code);
    static std::string UnpackCode(int packed);

  private:
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> tables_;
    std::vector<std::string> languages_;
    std::string language_{English};
};

// Whether a text field's value is a reference into the tables.
inline bool IsStringReference(std::string_view text) {
    return text.size() > 1 && text.front() == '@';
}

}  // namespace stepstone
