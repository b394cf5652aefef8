/*
 * Turns one JSON file into a ServicesConfig and copies its text sections into the game's own
 * records. ReadServicesConfig refuses unknown top-level names first, then lets ConfigReader check
 * and store the fields, stopping at the first problem. Values collect in a local config that
 * replaces the caller's at the very end, so a refused file leaves the caller's config as it was.
 * ReadSection works later, on the config the world holds: it looks a section up with Find and
 * hands its texts to the reflection reader.
 */
#include "platform/online/ServicesConfig.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/World.h"
#include "platform/online/Online.h"

namespace stepstone {

using nlohmann::json;

const ServicesConfig::Section* ServicesConfig::Find(std::string_view name) const {
    if (name == "forms") return &forms;
    if (name == "GPGSIds") return &gamesServiceIds;
    return nullptr;
}

namespace {

// Holds references to the parsed JSON and to the config being filled, so both must outlive it. An
// absent field counts as success and leaves the default in place.
struct ConfigReader {
    const json& j;
    ServicesConfig& config;
    std::string problem;

    // Returns false so that a check can report and leave in one statement. The first problem wins,
    // and config.file must already be set because the message starts with it.
    bool Fail(const std::string& field, const std::string& what) {
        if (problem.empty()) problem = config.file + ": field '" + field + "': " + what;
        return false;
    }
    bool Address(const char* key, std::string& value) {
        if (!j.contains(key)) return true;
        if (!j[key].is_string()) return Fail(key, "expected text");
        value = j[key].get<std::string>();
        // An empty address skips CheckAddress, since it is the way to switch a service off.
        if (value.empty()) return true;
        const std::string refused = CheckAddress(value);
        return refused.empty() || Fail(key, refused);
    }
    bool Section(const char* key, ServicesConfig::Section& value) {
        if (!j.contains(key)) return true;
        if (!j[key].is_object()) return Fail(key, "expected an object");
        for (auto it = j[key].begin(); it != j[key].end(); ++it) {
            if (!it->is_string()) return Fail(std::string(key) + "." + it.key(), "expected text");
            value[it.key()] = it->get<std::string>();
        }
        return true;
    }
    // In "forms", every value but the "...Entry" field keys is a form's address.
    bool FormAddresses() {
        // Reads what Section stored, so "forms" must have been read before. A key such as
        // "bugEntry" is skipped, while "bug" must hold an address or be empty.
        for (const auto& [key, value] : config.forms) {
            if (key.ends_with("Entry") || value.empty()) continue;
            if (std::string refused = CheckAddress(value); !refused.empty())
                return Fail("forms." + key, refused);
        }
        return true;
    }
    bool Seconds(const json& http, const char* key, double& value) {
        if (!http.contains(key)) return true;
        // The type is tested before the value is converted. 0 is refused; 0.5 and 600 pass.
        if (!http[key].is_number() || !(http[key].get<double>() > 0 && http[key].get<double>() <= 600))
            return Fail(std::string("http.") + key, "expected seconds above 0 and at most 600");
        value = http[key].get<double>();
        return true;
    }
    bool Http() {
        if (!j.contains("http")) return true;
        const json& http = j["http"];
        if (!http.is_object()) return Fail("http", "expected an object");
        // Names are checked before values, so a misspelt limit is an error instead of quietly
        // leaving the default in force.
        for (auto it = http.begin(); it != http.end(); ++it) {
            const std::string& k = it.key();
            if (k != "timeoutSeconds" && k != "connectTimeoutSeconds" && k != "maxResponseBytes" &&
                k != "caFile")
                return Fail("http." + k, "unknown field");
        }
        if (!Seconds(http, "timeoutSeconds", config.http.timeoutSeconds) ||
            !Seconds(http, "connectTimeoutSeconds", config.http.connectTimeoutSeconds))
            return false;
        if (http.contains("maxResponseBytes")) {
            const json& bytes = http["maxResponseBytes"];
            // The integer test comes first because get would turn 1.5 into 1 and throw on text.
            if (!bytes.is_number_integer() || bytes.get<int64_t>() < 1 || bytes.get<int64_t>() > (64 << 20))
                return Fail("http.maxResponseBytes", "expected a whole number from 1 to 67108864");
            config.http.maxResponseBytes = bytes.get<std::size_t>();
        }
        if (http.contains("caFile")) {
            if (!http["caFile"].is_string()) return Fail("http.caFile", "expected text");
            config.http.caFile = http["caFile"].get<std::string>();
        }
        return true;
    }
};

}  // namespace

bool ReadServicesConfig(const std::filesystem::path& file, ServicesConfig& config, std::string* error) {
    ServicesConfig read;
    read.file = file.filename().string();
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    ReadFailure failure;
    const auto text = ReadFile(file, 1u << 20, &failure);
    if (!text) return fail(read.file + ": " + std::string(Describe(failure)));
    // The last two arguments turn exceptions off and allow comments in the file; malformed text
    // then yields a discarded value, tested next.
    const json j = json::parse(*text, nullptr, false, true);
    if (j.is_discarded()) return fail(read.file + ": not valid JSON");
    if (!j.is_object()) return fail(read.file + ": expected a JSON object, got " + j.type_name());
    static const char* const known[] = {"forms",           "GPGSIds",      "storePage",
                                        "privacyPage",     "remoteConfig", "analyticsCollector",
                                        "localPlayerName", "http",         "messageAccount"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
            return fail(read.file + ": field '" + it.key() + "': unknown field");
    ConfigReader r{j, read, {}};
    // The chain stops at the first false, and r.problem then holds the whole message with the file
    // name, so it is passed on unchanged.
    const bool ok = r.Section("forms", read.forms) && r.FormAddresses() &&
                    r.Section("GPGSIds", read.gamesServiceIds) && r.Address("storePage", read.storePage) &&
                    r.Address("privacyPage", read.privacyPage) &&
                    r.Address("remoteConfig", read.remoteConfig) &&
                    r.Address("analyticsCollector", read.analyticsCollector) && r.Http();
    if (!ok) return fail(r.problem);
    if (j.contains("localPlayerName")) {
        // Without this field the name stays "Player"; an empty one is refused, unlike an empty
        // messageAccount.
        if (!j["localPlayerName"].is_string() || j["localPlayerName"].get<std::string>().empty())
            return fail(read.file + ": field 'localPlayerName': expected non-empty text");
        read.localPlayerName = j["localPlayerName"].get<std::string>();
    }
    if (j.contains("messageAccount")) {
        if (!j["messageAccount"].is_string())
            return fail(read.file + ": field 'messageAccount': expected text");
        read.messageAccount = j["messageAccount"].get<std::string>();
    }
    config = std::move(read);
    return true;
}

// `self` is untyped, so it must point to the very record that `fields` describes; the template
// overload in the header pairs them.
bool ReadSection(World& world, std::string_view section, void* self, const std::vector<FieldInfo>& fields) {
    const ServicesConfig& config = world.online.config;
    const ServicesConfig::Section* values = config.Find(section);
    // A section name that Find does not know is treated like an empty section: nothing is written
    // and the read succeeds.
    if (!values || values->empty()) return true;
    ReadContext ctx(config.file, world.resources, world.types);
    ctx.field = std::string(section);
    if (ReadRecord(json(*values), self, fields, ctx)) return true;
    world.LogError(ctx.error);
    return false;
}

}  // namespace stepstone
