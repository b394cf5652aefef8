#pragma once
// The online services' build configuration: addresses, identifiers and limits, read from one JSON file
// (data/services.json by default; data/README.md describes it).

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/online/Http.h"

namespace stepstone {

class World;

struct ServicesConfig {
    std::string file;  // as shown in messages
    // Sections of texts by name, which the game reads into its own records (see ReadSection).
    using Section = std::map<std::string, std::string, std::less<>>;
    Section forms;            // "forms"
    Section gamesServiceIds;  // "GPGSIds"
    // Addresses; an empty one switches its service off.
    std::string storePage, privacyPage, remoteConfig, analyticsCollector;
    std::string localPlayerName = "Player";  // the local games service's player
    std::string messageAccount;              // the one games-service account the menu greets; empty: nobody
    HttpLimits http;

    // The section of that name, or null.
    const Section* Find(std::string_view name) const;
};

// Reads a services file; false with *error naming the file and the field when it is not valid.
bool ReadServicesConfig(const std::filesystem::path& file, ServicesConfig& config, std::string* error);

// Reads a section of the world's services file into a record's fields. A missing section leaves the
// record as it is; an unknown or mistyped field is logged as a data error and false is returned.
bool ReadSection(World& world, std::string_view section, void* self, const std::vector<FieldInfo>& fields);

template <ReflectedStruct S>
bool ReadSection(World& world, std::string_view section, S& record) {
    ClassBuilder<S> builder;
    S::Reflect(builder);
    return ReadSection(world, section, &record, builder.fields);
}

}  // namespace stepstone
