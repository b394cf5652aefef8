#pragma once
// Every sound of the game as a recipe: its name (the file is <name>.ogg), whether it loops, and how
// to render it.

#include <functional>
#include <string>
#include <vector>

#include "tools/synth/Music.h"

namespace synth {

struct Recipe {
    std::string name;
    bool music;  // rendered as a loop at the music's lower encoding quality
    std::function<Buffer()> render;
    bool loop = music;
    std::vector<float> sections = {};  // music: the seconds where its sections begin
};

void AddMusic(std::vector<Recipe>& recipes);
void AddEffects(std::vector<Recipe>& recipes);

inline std::vector<Recipe> AllRecipes() {
    std::vector<Recipe> all;
    AddMusic(all);
    AddEffects(all);
    return all;
}

}  // namespace synth
