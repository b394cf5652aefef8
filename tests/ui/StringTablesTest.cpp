// The string tables: every text a player can read comes from them by key, every language has every
// English key, and a reference is looked up with its arguments and the English fallback.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Resources.h"
#include "platform/core/Strings.h"

namespace stepstone {
namespace {

// GameCodeSetsNoLiteralTextOnAControl takes the parent of this path as the source root, so the
// macro has to name the folder without a trailing slash: the parent of "x/assets/" is "x/assets",
// not "x".
const std::filesystem::path kData = STEPSTONE_ASSET_DIR;

// The fields whose strings reach the screen (directly, or copied there by a behaviour).
const std::set<std::string> kShownFields = {"text",        "label",        "placeholder",  "options",
                                            "chapterInfo", "chapterNames", "JourneyNames", "textToType"};

// A file that cannot be opened gives an empty string, just as an empty file does, since the stream
// state is not checked.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The message is evaluated only when the expectation fails, so problems.front() is reached only
// with at least one entry. A failure does not stop the caller, which still gets the tables.
StringTable ShippedTables() {
    Resources resources(kData);
    StringTable tables;
    std::vector<std::string> problems;
    tables.Load(resources, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    return tables;
}

// A text is fine as a reference to an English key (its arguments too), or when it has no letters at all
// ("<", "0 /20").
void CheckShown(const StringTable& tables, const std::string& where, const std::string& text,
                std::vector<std::string>& problems) {
    static const std::regex letter("[A-Za-z]");
    if (!IsStringReference(text)) {
        if (std::regex_search(text, letter)) problems.push_back(where + ": literal text \"" + text + "\"");
        return;
    }
    // Splits at each bar: "@a|3|@b" gives "@a", "3" and "@b", so a and b are looked up and 3 is
    // passed over as a plain argument.
    std::stringstream parts(text);
    for (std::string part; std::getline(parts, part, '|');)
        if (IsStringReference(part) && !tables.Find(StringTable::English, part.substr(1)))
            problems.push_back(where + ": unknown key '" + part.substr(1) + "'");
}

// Visits the whole JSON tree depth first. An object gives each child its own key as the field,
// while an array hands on the field it stands in, so both strings in "options": ["@a", "@b"] are
// judged as options.
void Walk(const StringTable& tables, const Json& value, const std::string& where, const std::string& field,
          std::vector<std::string>& problems) {
    if (value.is_object()) {
        const std::string name = value.contains("name") && value["name"].is_string()
                                     ? where + "/" + value["name"].get<std::string>()
                                     : where;
        for (const auto& [key, child] : value.items()) Walk(tables, child, name, key, problems);
    } else if (value.is_array()) {
        for (const Json& child : value) Walk(tables, child, where, field, problems);
    } else if (value.is_string() && kShownFields.contains(field)) {
        CheckShown(tables, where + " field '" + field + "'", value.get<std::string>(), problems);
    }
}

TEST(StringTablesTest, EveryShownTextInTheDataIsAKeyOfTheEnglishTable) {
    const StringTable tables = ShippedTables();
    std::vector<std::string> problems;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kData)) {
        // The tables hold the texts themselves, not references to them, so they stay out of the
        // walk.
        if (entry.path().extension() != ".json" || entry.path().parent_path().filename() == "strings")
            continue;
        std::string error;
        const auto json = ParseJson(ReadFile(entry.path()), error);
        // This has to be an ASSERT: it leaves the test before the null result would be
        // dereferenced below.
        ASSERT_TRUE(json) << entry.path() << ": " << error;
        Walk(tables, *json, std::filesystem::relative(entry.path(), kData).string(), "", problems);
        ++files;
    }
    // Keeps the test from passing on a nearly empty walk, where no problem turns up because hardly
    // a file was read.
    EXPECT_GT(files, 40);
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

// Game code sets texts on controls only from references.
TEST(StringTablesTest, GameCodeSetsNoLiteralTextOnAControl) {
    const std::filesystem::path root = kData.parent_path();
    // Looks for a quoted literal with a letter before any @: label->text = "Play" matches, while
    // "@play" and "0/20" do not.
    static const std::regex assignment(
        R"((\.|->)(label|text|placeholder)\s*=[^;]*"[^"@]*[A-Za-z][^"]*"|SetFace\("[^@])");
    std::vector<std::string> problems;
    for (const char* folder : {"game", "mechanics", "player", "ui", "audio", "services", "flow"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
            std::stringstream lines(ReadFile(entry.path()));
            int number = 0;
            static const std::regex escape(R"(\\(u[0-9A-Fa-f]{4}|.))");
            for (std::string line; std::getline(lines, line);) {
                ++number;
                if (std::regex_search(std::regex_replace(line, escape, ""), assignment))
                    problems.push_back(std::filesystem::relative(entry.path(), root).string() + ":" +
                                       std::to_string(number) + ": " + line);
            }
        }
    }
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

// A table missing a key still shows English there; this is where the gap is reported.
TEST(StringTablesTest, EveryLanguageHasEveryEnglishKeyWithTheSameArguments) {
    const StringTable tables = ShippedTables();
    // With English alone the loop below would compare the table with itself and prove nothing.
    ASSERT_GE(tables.Languages().size(), 2u);
    EXPECT_EQ(tables.Languages().front(), StringTable::English);
    static const std::regex argument(R"(\{\d\})");
    // Collects the distinct markers as a set, so a translation may reorder or repeat them: "{2}:
    // {1}" agrees with "{1} of {2}", but a text that drops {2} fails.
    auto arguments = [](const std::string& text) {
        std::set<std::string> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), argument); it != std::sregex_iterator();
             ++it)
            found.insert(it->str());
        return found;
    };
    const auto& english = *tables.Table(StringTable::English);
    for (const std::string& code : tables.Languages()) {
        // MissingKeys finds the keys a language lacks; the loop after it finds the opposite, keys
        // that English does not have.
        for (const std::string& key : tables.MissingKeys(code))
            ADD_FAILURE() << "strings/" << code << ".json lacks '" << key << "'";
        for (const auto& [key, text] : *tables.Table(code)) {
            const auto source = english.find(key);
            if (source == english.end()) {
                ADD_FAILURE() << "strings/" << code << ".json: '" << key << "' is not an English key";
                continue;
            }
            EXPECT_EQ(arguments(text), arguments(source->second)) << "strings/" << code << ".json: " << key;
            EXPECT_FALSE(text.empty()) << "strings/" << code << ".json: " << key;
        }
    }
}

TEST(StringTablesTest, ReferencesResolveWithArgumentsAndFallBackToEnglish) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "strings_test";
    std::filesystem::create_directories(folder / "strings");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(folder / "strings/en.json")
        << R"({"a": "Level {1} of {2}", "b": "Night", "c": "only English"})";
    std::ofstream(folder / "strings/de.json") << R"({"a": "Level {1} von {2}", "b": "Nacht"})";
    Resources resources(folder);
    StringTable tables;
    std::vector<std::string> problems;
    tables.Load(resources, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(tables.Languages(), (std::vector<std::string>{"en", "de"}));
    // A language without a table is refused, and the one in use stays selected.
    EXPECT_FALSE(tables.Select("fr"));
    EXPECT_EQ(tables.Language(), "en");
    ASSERT_TRUE(tables.Select("de"));
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"@a|3|@b", "Level 3 von Nacht"},  // an argument that is a reference is looked up too
        {"@c", "only English"},            // missing from German: the English text
        {"@missing", "missing"},           // unknown everywhere: the key itself
        {"plain text", "plain text"},     {"@", "@"}, {"@a", "Level {1} von {2}"},
    };
    for (const auto& c : cases) EXPECT_EQ(tables.Resolve(c.text), c.shown) << c.text;
    EXPECT_EQ(tables.MissingKeys("de"), std::vector<std::string>{"c"});
    EXPECT_EQ(tables.LanguageForLocale("de_AT.UTF-8"), "de");
    // German is still selected here, so this shows that an unknown locale falls back to English
    // and not to the current language.
    EXPECT_EQ(tables.LanguageForLocale("fr_FR"), "en");
    EXPECT_EQ(tables.LanguageForLocale("C"), "en");
    EXPECT_EQ(StringTable::UnpackCode(StringTable::PackCode("de")), "de");
    EXPECT_EQ(StringTable::PackCode("deu"), 0);
}

}  // namespace
}  // namespace stepstone
