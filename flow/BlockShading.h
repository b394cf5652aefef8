#pragma once
// Depth for the block grid at almost no cost. Each block's top is shaded along the edges where another
// block rises beside it, gets a faint dark rim along the edges where it meets no top of its own height
// (a drop, a gap, the level's border), and its sides darken toward their foot; the renderer draws the
// shading from values baked into the blocks' mesh renderers. And each block casts a soft shadow straight
// down on the highest block top under it, or on the water, fainter and softer the higher it floats, so
// a player can tell which row a block is in and how high it stands.

#include <array>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class SceneObject;

// Bakes the top and side shading of the blocks, the direct children of `ground`, where they stand now.
void ShadeBlockGrid(SceneObject& ground);

// On the object whose direct children are the level's blocks: bakes the shading again whenever a block
// comes to rest in another cell, and moves the blocks' shadows with them every frame.
class BlockShading final : public Behaviour {
    STEPSTONE_COMPONENT(BlockShading)
  public:
    static void Reflect(ClassBuilder<BlockShading>& c);

    static constexpr float ShadowReach = 5;  // no shadow from higher than this above its surface

    Ref<SceneObject> water;  // the surface under the level, where no block top is below

    // A shadow's darkness and the width of its soft edge, `drop` units above what it falls on.
    static float ShadowStrength(float drop);
    static float ShadowSoftness(float drop);

    // Bakes the shading for where the blocks stand now and places their shadows.
    void Refresh();
    void LateUpdate() override;

  private:
    void PlaceShadows();

    struct Rest {
        Ref<SceneObject> block;
        std::array<int, 3> cell;
    };
    std::vector<Rest> rests_;  // where each block last stood on whole units, as last baked
};

}  // namespace stepstone
