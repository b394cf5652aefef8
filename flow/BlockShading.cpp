#include "flow/BlockShading.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "platform/core/SceneObject.h"
#include "platform/render/Render.h"

namespace stepstone {
namespace {

using Cell = std::array<int, 3>;

// Rounds to the nearest whole unit, so a position of 1.9999 lands in cell 2, where a plain cast
// would give 1.
Cell CellOf(const SceneObject& block) {
    const Vec3 p = block.Position();
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)),
            static_cast<int>(std::lround(p.z))};
}

void Bake(SceneObject& object, const std::array<float, 4>& shade) {
    for (MeshRenderer* renderer : object.GetComponents<MeshRenderer>()) {
        renderer->gridShaded = true;
        renderer->edgeShade = shade;
    }
    for (SceneObject* child : object.Children()) Bake(*child, shade);
}

// Off a whole-unit cell by less than this, a block stands in that cell.
constexpr float RestTolerance = 0.02f;

bool AtRest(Vec3 p) {
    for (int k = 0; k < 3; ++k)
        if (std::fabs(p[k] - std::round(p[k])) > RestTolerance) return false;
    return true;
}

}  // namespace

void ShadeBlockGrid(SceneObject& ground) {
    std::set<Cell> filled;
    for (const SceneObject* block : ground.Children()) filled.insert(CellOf(*block));
    for (SceneObject* block : ground.Children()) {
        const Cell cell = CellOf(*block);
        // 1 where a block rises beside the top, 0 where a top of the same height goes on, -1 where the
        // top meets no neighbour it could be walked to.
        auto edge = [&](int dx, int dz) {
            const auto [x, y, z] = cell;
            if (filled.contains({x + dx, y + 1, z + dz})) return 1.0f;
            return filled.contains({x + dx, y, z + dz}) ? 0.0f : -1.0f;
        };
        Bake(*block, {edge(1, 0), edge(-1, 0), edge(0, 1), edge(0, -1)});
    }
}

void BlockShading::Reflect(ClassBuilder<BlockShading>& c) {
    c.Field("water", &BlockShading::water);
}

float BlockShading::ShadowStrength(float drop) {
    const float left = 1 - std::clamp(drop, 0.0f, ShadowReach) / ShadowReach;
    return 0.6f * left * left;
}

float BlockShading::ShadowSoftness(float drop) {
    return 0.06f + 0.22f * std::clamp(drop, 0.0f, ShadowReach);
}

void BlockShading::Refresh() {
    ShadeBlockGrid(Owner());
    rests_.clear();
    for (SceneObject* block : Owner().Children()) rests_.push_back({Ref<SceneObject>(block), CellOf(*block)});
    PlaceShadows();
}

void BlockShading::LateUpdate() {
    const std::vector<SceneObject*>& blocks = Owner().Children();
    bool moved = blocks.size() != rests_.size();
    for (std::size_t i = 0; i < blocks.size() && !moved; ++i)
        moved = rests_[i].block.Get() != blocks[i] ||
                (AtRest(blocks[i]->Position()) && CellOf(*blocks[i]) != rests_[i].cell);
    if (moved) {
        Refresh();
        return;
    }
    PlaceShadows();
}

// A block's shadow falls on the highest top under its foot in its column, else on the water. A block
// resting right on another needs none: the baked shading already darkens the tops round its foot.
void BlockShading::PlaceShadows() {
    const std::vector<SceneObject*>& blocks = Owner().Children();
    std::vector<Vec3> at;
    at.reserve(blocks.size());
    for (const SceneObject* block : blocks) at.push_back(block->Position());
    const float waterHeight = water ? water->Position().y : -std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Vec3 p = at[i];
        const float foot = p.y - 0.5f;
        float surface = -std::numeric_limits<float>::infinity();
        for (std::size_t j = 0; j < blocks.size(); ++j) {
            const Vec3 q = at[j];
            if (j == i || std::lround(q.x) != std::lround(p.x) || std::lround(q.z) != std::lround(p.z))
                continue;
            if (q.y + 0.5f <= foot + 0.05f) surface = std::max(surface, q.y + 0.5f);
        }
        const bool onBlock = std::isfinite(surface);
        // The water takes the shadow when it is the higher of the two and the block has not sunk under it.
        const bool onWater = water && waterHeight > surface && waterHeight <= foot + 0.25f;
        if (onWater) surface = waterHeight;
        const float drop = std::max(foot - surface, 0.0f);
        const bool casts = (onWater || (onBlock && drop > 0.05f)) && drop < ShadowReach;
        SceneObject& block = *blocks[i];
        ContactShadow* shadow = block.GetComponent<ContactShadow>();
        if (!casts) {
            if (shadow) shadow->strength = 0;
            continue;
        }
        if (!shadow) shadow = block.AddComponent<ContactShadow>();
        const Vec3 scale = block.LossyScale();
        shadow->surface = surface;
        shadow->size = {scale.x, scale.z};
        shadow->strength = ShadowStrength(drop);
        shadow->softness = ShadowSoftness(drop);
    }
}

}  // namespace stepstone
