// The navigation mesh on Recast (building) and Detour (queries), as one tile over the whole level.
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
#include <memory>

#include "platform/Navigation.h"

namespace stepstone {

namespace {

// Size of the search node pool given to the query in Create. A search that uses it up ends early
// with a partial result, so large levels can yield partial paths even where a full route exists.
constexpr int kMaxNodes = 2048;
// Caps both the polygon corridor and the corner list in CalculatePath. A route through more
// polygons is cut after the first 256, so its last polygon is not the goal's and the path is
// reported as partial.
constexpr int kMaxPathPolys = 256;
// SamplePosition picks the nearest among at most this many polygons; further ones overlapping its
// search box are not looked at.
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

}  // namespace

// The query keeps a raw pointer to the mesh. Declaring it after the mesh makes it be destroyed
// first; keep that order. Both are set together at the end of Create, and owner is compared by
// address only, never dereferenced.
struct Navigation::Impl {
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    dtQueryFilter filter;
    NavMeshBuildSettings settings;
    const void* owner = nullptr;

    bool Create(std::span<const Vec3> vertices, std::span<const int> triangles,
                const NavMeshBuildSettings& s);
    // Snaps p to the mesh inside a box of half extents kEndSearch: for p.y = 3 it looks from 2 to
    // 4. Finding no polygon is not a failure to Detour, which then leaves ref at 0, so callers
    // must test the returned ref before using nearest.
    dtPolyRef Nearest(Vec3 p, Vec3* nearest) const {
        dtPolyRef ref = 0;
        float point[3] = {p.x, p.y, p.z};
        if (dtStatusFailed(query->findNearestPoly(&p.x, kEndSearch, &filter, &ref, point))) return 0;
        if (nearest) *nearest = At(point);
        return ref;
    }
};

// Builds everything in local owners and touches query, mesh and settings only after the last step
// that can fail. An early return therefore frees the intermediates and leaves those members as
// they were.
bool Navigation::Impl::Create(std::span<const Vec3> vertices, std::span<const int> triangles,
                              const NavMeshBuildSettings& s) {
    const int nv = static_cast<int>(vertices.size());
    const int nt = static_cast<int>(triangles.size() / 3);
    // Guards the vertices[0] access and the divisions by cell size below. One or two leftover
    // indices are ignored by the integer division: 7 indices give 2 triangles.
    if (nv == 0 || nt == 0 || s.cellSize <= 0 || s.cellHeight <= 0) return false;
    const float* verts = &vertices[0].x;
    static_assert(sizeof(Vec3) == 3 * sizeof(float));

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Recast wants these three in cells. Height and radius round up and climb rounds down, so
    // rounding never lets an agent through where it doesn't fit. For instance, with ch 0.3 a
    // height of 2.0 becomes 7 cells and a climb of 0.4 becomes 1; with cs 0.2 a radius of 0.5
    // becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // Twelve world units expressed in cells, for example 48 at a cell size of 0.25, whereas the
    // simplification error below is already in cells.
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Single block tops must survive: they are small but reachable by jumps and teleports.
    cfg.minRegionArea = 4;
    // Counted in cells, like minRegionArea, so the real area changes with the cell size: at 0.25,
    // 400 cells are 25 square units and 4 cells are 0.25. Regions below this size are merged into
    // neighbours where possible.
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Unlike the fields above, the two detail values are in world units.
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // False turns off Recast's logging and timers, so a failed step shows only in its return
    // value.
    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    // Starts as not walkable because the marking call only sets triangles whose upward normal is
    // within the slope limit and leaves the others untouched. Downward-facing triangles stay
    // unwalkable, which is why winding matters.
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, triangles.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, triangles.data(), areas.data(), nt, *solid, cfg.walkableClimb))
        return false;
    // This filter must run first: it makes low obstacles within climb height walkable, and the
    // next two then remove ledges and spots with too little headroom. Run later, it could bring
    // back spans they had rejected.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return false;
    // The compact heightfield holds what the later steps need, so the large solid one is released
    // early to lower peak memory.
    solid.reset();
    // Detour moves a point, not a body. Pulling the walkable area in by the radius here is what
    // keeps an agent's sides clear of walls.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
    // Monotone partitioning needs no distance field, unlike rcBuildRegions, which requires
    // rcBuildDistanceField beforehand. The border size is 0 because no neighbouring tiles have to
    // be joined.
    if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;

    std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return false;
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) return false;
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return false;
    // Geometry without any walkable surface counts as a failed build, so HasMesh stays false.
    if (polys->npolys == 0) return false;
    // The query filter accepts only polygons sharing a flag with its include mask. Without this
    // loop no query would find anything.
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
    // World units again, unlike the cell counts of the same names in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return false;

    std::unique_ptr<dtNavMesh, NavMeshDeleter> navMesh(dtAllocNavMesh());
    // DT_TILE_FREE_DATA hands the buffer to the mesh, which frees it together with the tile, so it
    // must not be freed elsewhere once init has succeeded.
    if (!navMesh || dtStatusFailed(navMesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        if (!navMesh) dtFree(data);
        return false;
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> navQuery(dtAllocNavMeshQuery());
    if (!navQuery || dtStatusFailed(navQuery->init(navMesh.get(), kMaxNodes))) return false;
    filter.setIncludeFlags(kWalkableFlag);
    filter.setExcludeFlags(0);
    query = std::move(navQuery);
    mesh = std::move(navMesh);
    settings = s;
    return true;
}

Navigation::Navigation() : impl_(std::make_unique<Impl>()) {}
Navigation::~Navigation() = default;

// Replaces the current mesh whoever owns it. The version rises even if the build then fails,
// because the old mesh is gone either way and results taken from it are stale.
bool Navigation::Build(std::span<const Vec3> vertices, std::span<const int> triangles,
                       const NavMeshBuildSettings& settings, const void* owner) {
    ++version_;
    impl_->query.reset();
    impl_->mesh.reset();
    impl_->owner = owner;
    return impl_->Create(vertices, triangles, settings);
}

// Only the owner of the latest Build can remove the mesh. If A builds, B builds and A then clears,
// nothing happens and B's mesh stays. The version rises only when a mesh was really dropped.
void Navigation::Clear(const void* owner) {
    if (impl_->owner != owner || !impl_->mesh) return;
    ++version_;
    impl_->query.reset();
    impl_->mesh.reset();
    impl_->owner = nullptr;
}

bool Navigation::HasMesh() const {
    return impl_->query != nullptr;
}
// Holds the values of the last successful build; neither Clear nor a failed Build resets them.
const NavMeshBuildSettings& Navigation::Settings() const {
    return impl_->settings;
}

// Collects the polygons overlapping a cube around source, then keeps the closest point by true
// distance. The cube's corners reach about 1.73 times maxDistance, so the distance test is what
// turns the range into a sphere.
bool Navigation::SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance) const {
    hit = {};
    // Written as a negated comparison so that NaN is refused along with negative distances.
    if (!HasMesh() || !(maxDistance >= 0)) return false;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    std::array<dtPolyRef, kMaxQueryPolys> polys{};
    int count = 0;
    impl_->query->queryPolygons(&source.x, extents, &impl_->filter, polys.data(), &count, kMaxQueryPolys);
    // Starting at the limit lets the first hit lie exactly on it. With maxDistance 2, a first
    // point at 2 is taken, a second at 2 is not, and one at 1.5 replaces it.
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

// Snaps both ends to the mesh, finds a corridor of polygons between them and pulls a straight line
// through it to get the corners. A partial path also returns true, so callers that need to arrive
// must check path.status. On false, the corners are empty and the status is PathInvalid.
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
    // The corridor stops short of the goal, so the end moves to the point of its last polygon
    // closest to the wanted one.
    if (!complete) impl_->query->closestPointOnPoly(last, &end.x, &end.x, nullptr);
    std::array<float, kMaxPathPolys * 3> straight{};
    int corners = 0;
    // The corners include the start and the end: a walk within one polygon gives just those two.
    // Each takes three floats in the buffer.
    impl_->query->findStraightPath(&start.x, &end.x, polys.data(), count, straight.data(), nullptr, nullptr,
                                   &corners, kMaxPathPolys);
    for (int i = 0; i < corners; ++i) path.corners.push_back(At(&straight[static_cast<std::size_t>(i) * 3]));
    path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

// Walks from the snapped start towards to, staying on the mesh and stopping or sliding at its
// edges, without a path search. The value of reached is written only on success.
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
    // Detour's move does not project its result onto the surface, so the height is read from the
    // last visited polygon. If that lookup fails, the y from the move is kept.
    float height = result.y;
    if (dtStatusSucceed(
            impl_->query->getPolyHeight(visited[static_cast<std::size_t>(count - 1)], &result.x, &height)))
        result.y = height;
    reached = result;
    return true;
}

}  // namespace stepstone
