// The costliest navigation builds the bounds let through, which must stay well under a frame's second:
// unit blocks at uneven heights over the whole area kMaxNavCells allows, at the default cell size and at
// the finest cells with the widest agent.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/navigation/Navigation.h"

namespace stepstone {
namespace {

void BM_NavMeshLargestAllowedBuild(benchmark::State& state) {
    NavMeshBuildSettings settings;
    settings.cellSize = state.range(0) == 0 ? settings.cellSize : kMinNavCellSize;
    settings.agentRadius = state.range(0) == 0 ? settings.agentRadius : kMaxNavAgentRadius;
    // Square blocks one unit apart whose footprint spans just the allowed number of cells.
    const int side = static_cast<int>(std::sqrt(kMaxNavCells) * settings.cellSize) - 1;
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z) {
            const int base = static_cast<int>(vertices.size());
            const float top = 0.3f * static_cast<float>((x * 7 + z * 13) % 5);
            for (int i = 0; i < 4; ++i)
                vertices.push_back({x + (i & 1 ? 0.5f : -0.5f), top, z + (i & 2 ? 0.5f : -0.5f)});
            triangles.insert(triangles.end(), {base, base + 3, base + 1, base, base + 2, base + 3});
        }
    for (auto _ : state) {
        Navigation navigation;  // a fresh mesh each time: a rebuild would redo only the changed tiles
        benchmark::DoNotOptimize(navigation.Build(vertices, triangles, settings, nullptr));
    }
    state.counters["blocks"] = side * side;
}
BENCHMARK(BM_NavMeshLargestAllowedBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace stepstone
