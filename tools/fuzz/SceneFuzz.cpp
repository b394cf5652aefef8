// libFuzzer entry for the scene and template loader: the bytes are read as a game data file would be and
// built through the field registry and the scene builder into a headless world over the shipped data, so
// templates, tags and layers resolve. A scene ({"objects": [...]}) is built as it stands; any other value
// is created as a template, which wakes its behaviours. Nothing may crash, hang or leak; data errors are
// simply reported.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Game.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/World.h"
#include "tools/fuzz/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace stepstone;
    std::string error;
    Resource file;
    file.path = "Fuzz";
    file.displayName = "resources/Fuzz.json";
    file.json = ParseJson({reinterpret_cast<const char*>(data), size}, error);
    if (!file.json) return 0;

    World world(WorldConfig{STEPSTONE_FUZZ_ASSETS, ScratchFolder()});
    world.logSink = nullptr;
    RegisterGameTypes(world.types);
    if (file.json->is_object() && file.json->contains("objects")) {
        std::vector<SceneObject*> roots;
        SceneBuilder(world, file).BuildScene(roots);
    } else {
        world.Instantiate(file);
    }
    return 0;
}
