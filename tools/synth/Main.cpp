// stepstone_synth: renders the game's sounds and music from their recipes into Ogg Vorbis files.
//
//     stepstone_synth OUTPUT_FOLDER [NAME ...]     all recipes, or only the named ones
//     stepstone_synth --list                       the recipe names

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "platform/core/Files.h"
#include "tools/synth/OggWriter.h"
#include "tools/synth/Recipes.h"

int main(int argc, char** argv) {
    using namespace synth;
    // Building the list is cheap, since nothing is rendered until `render` is called below.
    const std::vector<Recipe> recipes = AllRecipes();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [NAME ...] | --list\n", argv[0]);
        return 2;
    }
    if (std::string(argv[1]) == "--list") {
        for (const Recipe& r : recipes) std::printf("%s%s\n", r.name.c_str(), r.loop ? " (loop)" : "");
        return 0;
    }
    const std::filesystem::path folder = argv[1];
    // The argc check above guarantees argv + 2 is no further than the end. An empty set selects
    // every recipe.
    const std::set<std::string> only(argv + 2, argv + argc);
    std::size_t total = 0;
    int written = 0;
    for (const Recipe& r : recipes) {
        if (!only.empty() && !only.count(r.name)) continue;
        const Buffer samples = r.render();
        // Music is encoded at a lower quality setting than effects, trading fidelity for size.
        const std::string ogg = EncodeOgg(samples, r.loop, r.music ? 0.0f : 0.3f);
        std::string error;
        // An empty string is how EncodeOgg reports failure. The first failure ends the run,
        // leaving files already written in place.
        if (ogg.empty() || !stepstone::WriteFileAtomic(folder / (r.name + ".ogg"), ogg, &error)) {
            std::fprintf(stderr, "%s: %s\n", r.name.c_str(), ogg.empty() ? "encoding failed" : error.c_str());
            return 1;
        }
        std::printf("%-18s %6.2f s %7zu bytes\n", r.name.c_str(), static_cast<double>(samples.size()) / kRate,
                    ogg.size());
        total += ogg.size();
        ++written;
    }
    std::printf("%d files, %zu bytes\n", written, total);
    // Unknown names are skipped without a message, so a run in which no name matched is reported
    // through the exit code.
    return written > 0 ? 0 : 1;
}
