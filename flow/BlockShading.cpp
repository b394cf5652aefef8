#include "flow/BlockShading.h"

#include <cmath>
#include <set>
#include <tuple>

#include "platform/core/SceneObject.h"
#include "platform/render/Render.h"

namespace stepstone {
namespace {

using Cell = std::tuple<int, int, int>;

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

}  // namespace stepstone
