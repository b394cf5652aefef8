// The navigation mesh on Recast (building) and Detour (queries), in tiles rebuilt where geometry changed.
//
// Recast and Detour only need y to be up; the cross products they take match the runtime's winding rule
// (front faces clockwise seen from the front in this left-handed frame), so coordinates pass unchanged.

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/navigation/Navigation.h"

namespace stepstone {

namespace {

constexpr int kMaxNodes = 2048;
constexpr int kMaxPathPolys = 256;
constexpr int kMaxQueryPolys = 256;
constexpr unsigned short kWalkableFlag = 1;
// Where a path end or an agent's position is looked for on the mesh.
constexpr float kEndSearch[3] = {0.5f, 1.0f, 0.5f};

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
struct NavMeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

Vec3 At(const float* p) {
    return {p[0], p[1], p[2]};
}

// The mesh is cut into square tiles on a grid anchored half a unit off whole multiples of the tile size,
// so with a cell size that divides half a unit, block edges stay on cell edges. Each tile is built only
// from the triangles that reach it (its border included), so a tile whose triangles are unchanged since
// the last build would come out the same and is kept.
struct Grid {
    NavMeshBuildSettings settings;
    int tileCells = 0;
    float origin[2] = {0, 0};
    int width = 0, depth = 0;  // tiles along x and z

    bool operator==(const Grid& o) const {
        const auto& a = settings;
        const auto& b = o.settings;
        return a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight &&
               a.agentClimb == b.agentClimb && a.agentSlope == b.agentSlope && a.cellSize == b.cellSize &&
               a.cellHeight == b.cellHeight && tileCells == o.tileCells && origin[0] == o.origin[0] &&
               origin[1] == o.origin[1] && width == o.width && depth == o.depth;
    }
};

rcConfig TileConfig(const NavMeshBuildSettings& s, int tileCells) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Single block tops must survive: they are small but reachable by jumps and teleports.
    cfg.minRegionArea = 4;
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    cfg.tileSize = tileCells;
    // Neighbouring geometry within this border shapes the tile's edges, so tiles meet seamlessly.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.height = tileCells + 2 * cfg.borderSize;
    return cfg;
}

// Builds one tile's Detour data from its triangles (nine coordinates each); null when nothing walkable.
unsigned char* BuildTile(const NavMeshBuildSettings& s, const Grid& grid, int tx, int tz,
                         const std::vector<float>& tris, int& dataSize) {
    rcConfig cfg = TileConfig(s, grid.tileCells);
    const int nt = static_cast<int>(tris.size() / 9);
    const int nv = nt * 3;
    const float tile = static_cast<float>(grid.tileCells) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    float low = tris[1], high = tris[1];
    for (std::size_t i = 1; i < tris.size(); i += 3) {
        low = std::min(low, tris[i]);
        high = std::max(high, tris[i]);
    }
    // Heights snap to whole cells so that a tile's spans do not depend on which triangles it holds.
    cfg.bmin[0] = grid.origin[0] + static_cast<float>(tx) * tile - border;
    cfg.bmin[1] = std::floor(low / cfg.ch) * cfg.ch;
    cfg.bmin[2] = grid.origin[1] + static_cast<float>(tz) * tile - border;
    cfg.bmax[0] = cfg.bmin[0] + tile + 2 * border;
    cfg.bmax[1] = (std::ceil(high / cfg.ch) + 1) * cfg.ch;
    cfg.bmax[2] = cfg.bmin[2] + tile + 2 * border;

    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return nullptr;
    std::vector<int> indices(static_cast<std::size_t>(nv));
    for (int i = 0; i < nv; ++i) indices[static_cast<std::size_t>(i)] = i;
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, tris.data(), nv, indices.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, tris.data(), nv, indices.data(), areas.data(), nt, *solid,
                              cfg.walkableClimb))
        return nullptr;
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    // No ledge filter: erosion already keeps the agent's radius from every drop, and a ledge ring on top of
    // it would leave nothing of a single block's top at this cell size.
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return nullptr;
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return nullptr;
    if (!rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return nullptr;

    std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return nullptr;
    if (contours->nconts == 0) return nullptr;
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) return nullptr;
    if (polys->npolys == 0) return nullptr;
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return nullptr;
    for (int i = 0; i < polys->npolys; ++i)
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    params.tileX = tx;
    params.tileY = tz;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return nullptr;
    return data;
}

// Keeps the tile count within what 32-bit polygon references can address.
constexpr int kMaxTiles = 1024;
constexpr int kTileTarget = 4;  // world units a tile spans, before it grows for large levels
// Tile edges run half a unit off the whole multiples, along the edges of blocks centred on whole
// coordinates: a lone block cut in two or four by a tile edge would leave pieces too narrow to keep.
constexpr double kTileEdge = 0.5;

// The tiling for a level spanning low..high: tiles of the target size, grown until they are few enough to
// address; none for a level too large to tile.
std::optional<Grid> GridFor(const NavMeshBuildSettings& s, Vec3 low, Vec3 high) {
    Grid g;
    g.settings = s;
    g.tileCells = static_cast<int>(std::lround(std::clamp(kTileTarget / s.cellSize, 8.0f, 16384.0f)));
    for (;;) {
        const double tile = static_cast<double>(g.tileCells) * s.cellSize;
        const double ox = std::floor((low.x - kTileEdge) / tile) * tile + kTileEdge;
        const double oz = std::floor((low.z - kTileEdge) / tile) * tile + kTileEdge;
        const double w = std::floor((high.x - ox) / tile) + 1, d = std::floor((high.z - oz) / tile) + 1;
        if (w * d <= kMaxTiles) {
            g.origin[0] = static_cast<float>(ox);
            g.origin[1] = static_cast<float>(oz);
            g.width = static_cast<int>(w);
            g.depth = static_cast<int>(d);
            return g;
        }
        if (g.tileCells > (1 << 14)) return std::nullopt;
        g.tileCells *= 2;
    }
}

// The triangle's corners, or none when an index is bad or a corner is not finite or lies beyond the
// navigable extent: such a triangle is left out rather than trusted.
std::optional<std::array<float, 9>> Corners(std::span<const Vec3> vertices, std::span<const int> triangle) {
    std::array<float, 9> t{};
    for (std::size_t k = 0; k < 3; ++k) {
        const int index = triangle[k];
        if (index < 0 || index >= static_cast<int>(vertices.size())) return std::nullopt;
        const Vec3 v = vertices[static_cast<std::size_t>(index)];
        if (!InsideNavigableExtent(v)) return std::nullopt;
        t[3 * k] = v.x;
        t[3 * k + 1] = v.y;
        t[3 * k + 2] = v.z;
    }
    return t;
}

bool HasWalkableTile(const dtNavMesh& mesh) {
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (t->header && t->header->polyCount > 0) return true;
    }
    return false;
}

}  // namespace

struct Navigation::Impl {
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    dtQueryFilter filter;
    NavMeshBuildSettings settings;
    const void* owner = nullptr;
    Grid grid;
    std::vector<std::vector<float>> tileInput;  // the triangles each present tile was built from
    // Scratch of each build, kept for its capacity: the valid triangles and, per tile, those reaching it.
    std::vector<std::array<float, 9>> tris;
    std::vector<std::vector<int>> reaching;

    void Reset() {
        query.reset();
        mesh.reset();
        tileInput.clear();
    }
    bool Update(std::span<const Vec3> vertices, std::span<const int> triangles,
                const NavMeshBuildSettings& s);
    void CollectTriangles(std::span<const Vec3> vertices, std::span<const int> triangles, Vec3& low,
                          Vec3& high);
    bool StartMesh(const Grid& g, float floor);
    void SortIntoTiles();
    bool TileUnchanged(std::size_t tile) const;
    void RebuildChangedTiles();
    dtPolyRef Nearest(Vec3 p, Vec3* nearest) const {
        dtPolyRef ref = 0;
        float point[3] = {p.x, p.y, p.z};
        if (dtStatusFailed(query->findNearestPoly(&p.x, kEndSearch, &filter, &ref, point))) return 0;
        if (nearest) *nearest = At(point);
        return ref;
    }
};

bool Navigation::Impl::Update(std::span<const Vec3> vertices, std::span<const int> triangles,
                              const NavMeshBuildSettings& s) {
    if (!(s.cellSize > 0) || !(s.cellHeight > 0)) return false;
    Vec3 low{INFINITY, INFINITY, INFINITY}, high = -low;
    CollectTriangles(vertices, triangles, low, high);
    if (tris.empty() || !NavBuildProblem(low, high, s).empty()) return false;
    const std::optional<Grid> g = GridFor(s, low, high);
    if (!g) return false;
    if ((!mesh || !(*g == grid)) && !StartMesh(*g, low.y)) return false;
    settings = s;
    SortIntoTiles();
    RebuildChangedTiles();
    return HasWalkableTile(*mesh);
}

// Keeps the valid triangles in `tris`, widening low..high to take in their corners.
void Navigation::Impl::CollectTriangles(std::span<const Vec3> vertices, std::span<const int> triangles,
                                        Vec3& low, Vec3& high) {
    tris.clear();
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const std::optional<std::array<float, 9>> t = Corners(vertices, triangles.subspan(i, 3));
        if (!t) continue;
        for (std::size_t k = 0; k < 9; k += 3) {
            low = {std::min(low.x, (*t)[k]), std::min(low.y, (*t)[k + 1]), std::min(low.z, (*t)[k + 2])};
            high = {std::max(high.x, (*t)[k]), std::max(high.y, (*t)[k + 1]), std::max(high.z, (*t)[k + 2])};
        }
        tris.push_back(*t);
    }
}

// A new tiling starts an empty mesh and its query; every tile is built afresh.
bool Navigation::Impl::StartMesh(const Grid& g, float floor) {
    Reset();
    grid = g;
    int bits = 0;
    while ((1 << bits) < g.width * g.depth) ++bits;
    dtNavMeshParams params{};
    params.orig[0] = g.origin[0];
    params.orig[1] = floor;
    params.orig[2] = g.origin[1];
    params.tileWidth = params.tileHeight = static_cast<float>(g.tileCells) * g.settings.cellSize;
    params.maxTiles = 1 << bits;
    params.maxPolys = 1 << std::min(16, 22 - bits);
    std::unique_ptr<dtNavMesh, NavMeshDeleter> navMesh(dtAllocNavMesh());
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> navQuery(dtAllocNavMeshQuery());
    if (!navMesh || dtStatusFailed(navMesh->init(&params)) || !navQuery ||
        dtStatusFailed(navQuery->init(navMesh.get(), kMaxNodes)))
        return false;
    mesh = std::move(navMesh);
    query = std::move(navQuery);
    tileInput.assign(static_cast<std::size_t>(g.width * g.depth), {});
    filter.setIncludeFlags(kWalkableFlag);
    filter.setExcludeFlags(0);
    return true;
}

// Hands each triangle to every tile whose bordered square its footprint overlaps.
void Navigation::Impl::SortIntoTiles() {
    const rcConfig cfg = TileConfig(settings, grid.tileCells);
    const float tile = static_cast<float>(grid.tileCells) * settings.cellSize;
    const float border = static_cast<float>(cfg.borderSize) * settings.cellSize;
    reaching.resize(tileInput.size());
    for (std::vector<int>& list : reaching) list.clear();
    const auto span = [&](float lo, float hi, float origin, int tiles, int& first, int& last) {
        first = std::max(0, static_cast<int>(std::floor((lo - border - origin) / tile)));
        last = std::min(tiles - 1, static_cast<int>(std::floor((hi + border - origin) / tile)));
    };
    for (std::size_t i = 0; i < tris.size(); ++i) {
        const auto& t = tris[i];
        int x0, x1, z0, z1;
        span(std::min({t[0], t[3], t[6]}), std::max({t[0], t[3], t[6]}), grid.origin[0], grid.width, x0, x1);
        span(std::min({t[2], t[5], t[8]}), std::max({t[2], t[5], t[8]}), grid.origin[1], grid.depth, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                reaching[static_cast<std::size_t>(z * grid.width + x)].push_back(static_cast<int>(i));
    }
}

// Whether the tile's triangles are, in order, those it was last built from.
bool Navigation::Impl::TileUnchanged(std::size_t tile) const {
    const std::vector<int>& now = reaching[tile];
    const std::vector<float>& before = tileInput[tile];
    if (before.size() != now.size() * 9) return false;
    for (std::size_t k = 0; k < now.size(); ++k)
        if (std::memcmp(tris[static_cast<std::size_t>(now[k])].data(), before.data() + 9 * k,
                        sizeof(float) * 9))
            return false;
    return true;
}

void Navigation::Impl::RebuildChangedTiles() {
    for (int z = 0; z < grid.depth; ++z)
        for (int x = 0; x < grid.width; ++x) {
            const auto i = static_cast<std::size_t>(z * grid.width + x);
            if (TileUnchanged(i)) continue;
            if (const dtTileRef old = mesh->getTileRefAt(x, z, 0)) mesh->removeTile(old, nullptr, nullptr);
            std::vector<float>& input = tileInput[i];
            input.clear();
            for (const int t : reaching[i])
                input.insert(input.end(), tris[static_cast<std::size_t>(t)].begin(),
                             tris[static_cast<std::size_t>(t)].end());
            if (input.empty()) continue;
            int size = 0;
            unsigned char* data = BuildTile(settings, grid, x, z, input, size);
            if (data && dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr)))
                dtFree(data);
        }
}

Navigation::Navigation() : impl_(std::make_unique<Impl>()) {}
Navigation::~Navigation() = default;

bool Navigation::Build(std::span<const Vec3> vertices, std::span<const int> triangles,
                       const NavMeshBuildSettings& settings, const void* owner) {
    ++version_;
    impl_->owner = owner;
    if (impl_->Update(vertices, triangles, settings)) return true;
    impl_->Reset();
    return false;
}

void Navigation::Clear(const void* owner) {
    if (impl_->owner != owner || !impl_->mesh) return;
    ++version_;
    impl_->Reset();
    impl_->owner = nullptr;
}

bool Navigation::HasMesh() const {
    return impl_->query != nullptr;
}
const NavMeshBuildSettings& Navigation::Settings() const {
    return impl_->settings;
}

bool Navigation::SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance) const {
    hit = {};
    if (!HasMesh() || !(maxDistance >= 0)) return false;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    std::array<dtPolyRef, kMaxQueryPolys> polys{};
    int count = 0;
    impl_->query->queryPolygons(&source.x, extents, &impl_->filter, polys.data(), &count, kMaxQueryPolys);
    float best = maxDistance;
    for (int i = 0; i < count; ++i) {
        float closest[3];
        if (dtStatusFailed(impl_->query->closestPointOnPoly(polys[static_cast<std::size_t>(i)], &source.x,
                                                            closest, nullptr)))
            continue;
        const float d = Distance(At(closest), source);
        // Strictly nearer only, so ties go to the polygon found first.
        if (d < best || (!hit.hit && d <= best)) {
            best = d;
            hit = {At(closest), d, true};
        }
    }
    return hit.hit;
}

bool Navigation::CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path) const {
    path.corners.clear();
    path.status = NavMeshPathStatus::PathInvalid;
    if (!HasMesh()) return false;
    Vec3 start, end;
    const dtPolyRef startRef = impl_->Nearest(from, &start);
    const dtPolyRef endRef = impl_->Nearest(to, &end);
    if (!startRef || !endRef) return false;
    std::array<dtPolyRef, kMaxPathPolys> polys{};
    int count = 0;
    const dtStatus status = impl_->query->findPath(startRef, endRef, &start.x, &end.x, &impl_->filter,
                                                   polys.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    const dtPolyRef last = polys[static_cast<std::size_t>(count - 1)];
    const bool complete = last == endRef && !dtStatusDetail(status, DT_PARTIAL_RESULT);
    if (!complete) impl_->query->closestPointOnPoly(last, &end.x, &end.x, nullptr);
    std::array<float, kMaxPathPolys * 3> straight{};
    int corners = 0;
    impl_->query->findStraightPath(&start.x, &end.x, polys.data(), count, straight.data(), nullptr, nullptr,
                                   &corners, kMaxPathPolys);
    for (int i = 0; i < corners; ++i) path.corners.push_back(At(&straight[static_cast<std::size_t>(i) * 3]));
    path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

bool Navigation::MoveAlongSurface(Vec3 from, Vec3 to, Vec3& reached) const {
    if (!HasMesh()) return false;
    Vec3 start;
    const dtPolyRef startRef = impl_->Nearest(from, &start);
    if (!startRef) return false;
    std::array<dtPolyRef, 16> visited{};
    int count = 0;
    Vec3 result;
    if (dtStatusFailed(impl_->query->moveAlongSurface(startRef, &start.x, &to.x, &impl_->filter, &result.x,
                                                      visited.data(), &count,
                                                      static_cast<int>(visited.size()))) ||
        count == 0)
        return false;
    float height = result.y;
    if (dtStatusSucceed(
            impl_->query->getPolyHeight(visited[static_cast<std::size_t>(count - 1)], &result.x, &height)))
        result.y = height;
    reached = result;
    return true;
}

}  // namespace stepstone
