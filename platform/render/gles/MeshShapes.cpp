/*
 * Generates triangle meshes for the built-in shapes, reads meshes from OBJ text and paints the
 * coverage masks of particles. The mesh builders append to a MeshData through the same small
 * helpers, taking the index of the next vertex before they add any, so several pieces can share
 * one mesh. Vertices are repeated wherever neighbouring faces need different normals, which keeps
 * hard edges hard. Nothing is kept between calls: each result is built anew and handed to the
 * caller.
 */
#include "platform/render/gles/MeshShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "platform/core/Math.h"
#include "platform/core/Text.h"

namespace stepstone {
namespace {

// Fixes the vertex layout at six floats, position then normal. MeshRenderer::HalfExtents steps
// through the array by the same six, so a change here has to be made there too.
void AddVertex(MeshData& mesh, Vec3 p, Vec3 n) {
    mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// Read this before adding a piece's vertices: it is the offset that makes the piece's indices
// right when the mesh already holds others.
uint32_t NextIndex(const MeshData& mesh) {
    return static_cast<uint32_t>(mesh.VertexCount());
}

// Corners go round the outline in order; the quad is split along the diagonal from a to c, and
// both triangles keep the winding of a, b, c, d.
void AddQuad(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

MeshData Box() {
    MeshData mesh;
    const std::array<Vec3, 6> normals{{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
    for (Vec3 n : normals) {
        // Two axes across the face, so its four corners are n/2 +- u/2 +- v/2.
        const Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        // With v = n x u, u x v points along n, so the corner order below runs counter-clockwise
        // seen from outside on all six faces.
        const Vec3 v = Cross(n, u);
        const uint32_t first = NextIndex(mesh);
        for (auto [su, sv] : std::array<std::array<float, 2>, 4>{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}})
            AddVertex(mesh, n * 0.5f + u * (0.5f * su) + v * (0.5f * sv), n);
        AddQuad(mesh, first, first + 1, first + 2, first + 3);
    }
    return mesh;
}

// A unit box whose edges are cut at 45 degrees, `bevel` deep: the faces shrink by the bevel, a slanted
// strip joins each pair of faces and a small triangle closes each corner, so light catches the edges.
MeshData BevelBox(float bevel) {
    MeshData mesh;
    // For a bevel of 0.06, `in` is 0.44: the +x face then lies at x = 0.5 and its corners reach
    // only 0.44 along y and z.
    const float h = 0.5f, in = 0.5f - bevel;
    // Corner `s` (signs per axis) as seen from the face across `axis`.
    auto at = [&](std::array<float, 3> s, int axis) {
        Vec3 p{s[0] * in, s[1] * in, s[2] * in};
        // Only the face's own axis goes out to the full half size. Each corner of the box thus
        // yields three points, one per face that meets there, and the strips and triangles below
        // reuse exactly these, so no gaps open.
        p[axis] = s[axis] * h;
        return p;
    };
    auto polygon = [&](std::vector<Vec3> points, Vec3 normal) {
        const uint32_t first = NextIndex(mesh);
        // Wound counter-clockwise seen from outside, whichever order the points came in.
        if (Dot(Cross(points[1] - points[0], points[2] - points[0]), normal) < 0)
            std::reverse(points.begin() + 1, points.end());
        for (Vec3 p : points) AddVertex(mesh, p, normal);
        // A fan from the first point, which is enough because the polygons passed in are convex:
        // four points give two triangles, three give one.
        for (uint32_t i = 1; i + 1 < points.size(); ++i)
            mesh.indices.insert(mesh.indices.end(), {first, first + i, first + i + 1});
    };
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            std::vector<Vec3> face;
            for (auto [su, sv] : std::array<std::array<float, 2>, 4>{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}}) {
                std::array<float, 3> s{};
                s[axis] = side, s[u] = su, s[v] = sv;
                face.push_back(at(s, axis));
            }
            Vec3 n;
            n[axis] = side;
            polygon(face, n);
        }
    for (int a = 0; a < 3; ++a)
        for (int c = a + 1; c < 3; ++c) {
            // The axes add up to 0 + 1 + 2 = 3, so d is the one the edge runs along. Three pairs
            // of axes with four sign choices each give the box's twelve edges.
            const int d = 3 - a - c;
            for (float sa : {-1.0f, 1.0f})
                for (float sc : {-1.0f, 1.0f}) {
                    std::array<float, 3> low{}, high{};
                    low[a] = high[a] = sa, low[c] = high[c] = sc, low[d] = -1, high[d] = 1;
                    Vec3 n;
                    n[a] = sa, n[c] = sc;
                    polygon({at(low, a), at(high, a), at(high, c), at(low, c)}, n.Normalized());
                }
        }
    // The three low bits of `corner` choose the signs of x, y and z: corner 5 is (+, -, +).
    for (int corner = 0; corner < 8; ++corner) {
        const std::array<float, 3> s{corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f,
                                     corner & 4 ? 1.0f : -1.0f};
        polygon({at(s, 0), at(s, 1), at(s, 2)}, Vec3{s[0], s[1], s[2]}.Normalized());
    }
    return mesh;
}

// A ring-by-ring surface of revolution about y: each ring is (radius, height, normal's y share).
struct Ring {
    // The normal's upward and outward shares are given apart from the radius, so a ring can belong
    // to a curved cap or to a straight wall, as in Cylinder, where ny is 0 and nr is 1.
    float radius, y, ny, nr;
};

// Rings must come from top to bottom; the other way round the quads would be wound to face inward.
// A ring of radius 0 is allowed and closes a pole, where one triangle of each quad collapses to
// nothing.
void Revolve(MeshData& mesh, const std::vector<Ring>& rings, int segments) {
    const uint32_t first = NextIndex(mesh);
    for (const Ring& ring : rings) {
        // The inclusive bound repeats the first vertex at the end of each ring, so 24 segments
        // make 25 vertices and the last quad needs no wrap-around.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(a), sn = std::sin(a);
            AddVertex(mesh, {ring.radius * c, ring.y, ring.radius * sn},
                      Vec3{ring.nr * c, ring.ny, ring.nr * sn});
        }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r + 1 < rings.size(); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = first + r * stride + s;
            AddQuad(mesh, a, a + 1, a + 1 + stride, a + stride);
        }
}

// Has vertices of its own rather than sharing the wall's rim, because its normals point along y
// while the wall's point outward; sharing would round off the edge.
void Disc(MeshData& mesh, float y, float radius, float ny, int segments) {
    const uint32_t centre = NextIndex(mesh);
    AddVertex(mesh, {0, y, 0}, {0, ny, 0});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        AddVertex(mesh, {radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
        mesh.indices.insert(mesh.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

// Half a sphere's rings, from the pole (sign +1 top, -1 bottom) to the equator, centred at `centreY`.
std::vector<Ring> Cap(float radius, float centreY, float sign, int steps) {
    std::vector<Ring> rings;
    for (int i = 0; i <= steps; ++i) {
        const float polar = (kPi / 2) * static_cast<float>(i) / static_cast<float>(steps);
        // Sine and cosine of one angle make a unit normal, and scaling it by the radius gives the
        // position. At the pole ny is `sign` and nr is 0; at the equator the shares are swapped.
        const float ny = std::cos(polar) * sign, nr = std::sin(polar);
        rings.push_back({radius * nr, centreY + radius * ny, ny, nr});
    }
    return rings;
}

MeshData Sphere() {
    MeshData mesh;
    std::vector<Ring> rings = Cap(0.5f, 0, 1, 8);
    std::vector<Ring> lower = Cap(0.5f, 0, -1, 8);
    // The lower cap is reversed to keep the rings running downward, and its equator is skipped
    // because the upper cap already ends there: 9 + 8 = 17 rings.
    rings.insert(rings.end(), lower.rbegin() + 1, lower.rend());
    Revolve(mesh, rings, 24);
    return mesh;
}

MeshData Cylinder() {
    MeshData mesh;
    Revolve(mesh, {{0.5f, 1, 0, 1}, {0.5f, -1, 0, 1}}, 24);
    Disc(mesh, 1, 0.5f, 1, 24);
    Disc(mesh, -1, 0.5f, -1, 24);
    return mesh;
}

MeshData Capsule() {
    MeshData mesh;
    std::vector<Ring> rings = Cap(0.5f, 0.5f, 1, 6);
    std::vector<Ring> lower = Cap(0.5f, -0.5f, -1, 6);
    // Here both equators stay, unlike in Sphere. They lie at y = 0.5 and y = -0.5, and the quads
    // between them form the straight wall.
    rings.insert(rings.end(), lower.rbegin(), lower.rend());
    Revolve(mesh, rings, 24);
    return mesh;
}

MeshData Plane() {
    MeshData mesh;
    for (auto [x, z] : std::array<std::array<float, 2>, 4>{{{-5, -5}, {-5, 5}, {5, 5}, {5, -5}}})
        AddVertex(mesh, {x, 0, z}, {0, 1, 0});
    AddQuad(mesh, 0, 1, 2, 3);
    return mesh;
}

// One "a/b/c" corner of a face: position and normal indices, 0-based, -1 for none.
bool ReadCorner(std::string_view corner, int positions, int normals, int& p, int& n) {
    auto resolve = [](std::string_view text, int count, int& out) {
        if (text.empty()) return true;
        auto v = ParseNumber<int>(text);
        if (!v || *v == 0) return false;
        // Positive indices count from 1, negative ones back from the latest entry: with 5
        // positions, "5" and "-1" both give 4. Zero is refused.
        out = *v > 0 ? *v - 1 : count + *v;
        return out >= 0 && out < count;
    };
    const auto slash = corner.find('/');
    p = n = -1;
    // An empty index passes `resolve` and leaves -1, which is fine for a normal but not for a
    // position, hence the extra test.
    if (!resolve(corner.substr(0, slash), positions, p) || p < 0) return false;
    if (slash == std::string_view::npos) return true;
    const auto second = corner.find('/', slash + 1);
    if (second == std::string_view::npos) return true;
    return resolve(corner.substr(second + 1), normals, n);
}

}  // namespace

// A cut gem standing on y, a unit tall and wide: a six-sided crown over a girdle and a longer pavilion
// to a point below, each facet flat, so light catches them one by one.
MeshData Crystal() {
    MeshData mesh;
    constexpr int sides = 6;
    const Vec3 top{0, 0.5f, 0}, bottom{0, -0.5f, 0};
    auto ring = [](int i, float y, float radius) {
        const float a = static_cast<float>(i) * 2 * kPi / sides;
        return Vec3{std::cos(a) * radius, y, std::sin(a) * radius};
    };
    auto facet = [&](Vec3 a, Vec3 b, Vec3 c) {
        Vec3 n = Cross(b - a, c - a).Normalized();
        // The gem is convex and holds the origin, so the sum of a facet's corners points outward
        // and shows whether the normal does too. Swapping b and c turns the winding to match the
        // flipped normal.
        if (Dot(n, a + b + c) < 0) {  // wound counter-clockwise seen from outside
            std::swap(b, c);
            n = n * -1.0f;
        }
        const uint32_t first = NextIndex(mesh);
        for (Vec3 p : {a, b, c}) AddVertex(mesh, p, n);
        mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
    };
    // Each side adds two triangles for the sloping crown, one up to the top point and one down to
    // the bottom, 24 in all.
    for (int i = 0; i < sides; ++i) {
        const Vec3 crownLow = ring(i, 0.15f, 0.5f), crownLowNext = ring(i + 1, 0.15f, 0.5f);
        const Vec3 table = ring(i, 0.38f, 0.22f), tableNext = ring(i + 1, 0.38f, 0.22f);
        facet(crownLow, crownLowNext, tableNext);
        facet(crownLow, tableNext, table);
        facet(table, tableNext, top);
        facet(crownLow, crownLowNext, bottom);
    }
    return mesh;
}

// Names are matched exactly, including case. An empty result means the name is no built-in shape,
// which MeshRenderer::HalfExtents answers with a unit box.
std::optional<MeshData> BuiltInShape(std::string_view name) {
    if (name == "crystal") return Crystal();
    if (name == "box") return Box();
    if (name == "bevelbox") return BevelBox(0.06f);
    if (name == "sphere") return Sphere();
    if (name == "cylinder") return Cylinder();
    if (name == "capsule") return Capsule();
    if (name == "plane") return Plane();
    return std::nullopt;
}

// Reads `v`, `vn` and `f` lines and skips the others. The first bad line ends the parse and no
// partial mesh is returned; `error` may be null and is written only on failure.
std::optional<MeshData> ParseObj(std::string_view text, std::string* error) {
    std::vector<Vec3> positions, normals;
    MeshData mesh;
    std::istringstream lines{std::string(text)};
    int lineNumber = 0;
    auto fail = [&](const std::string& what) -> std::optional<MeshData> {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "v" || kind == "vn") {
            std::array<std::string, 3> xyz;
            // Values after the third are ignored.
            words >> xyz[0] >> xyz[1] >> xyz[2];
            Vec3 v;
            for (int i = 0; i < 3; ++i) {
                auto number = ParseNumber<float>(xyz[static_cast<std::size_t>(i)]);
                if (!number) return fail("expected three numbers after '" + kind + "'");
                v[i] = *number;
            }
            (kind == "v" ? positions : normals).push_back(v);
        } else if (kind == "f") {
            std::vector<std::array<int, 2>> corners;
            for (std::string corner; words >> corner;) {
                int p = 0, n = 0;
                if (!ReadCorner(corner, static_cast<int>(positions.size()), static_cast<int>(normals.size()),
                                p, n))
                    return fail("face corner '" + corner + "' names no earlier vertex");
                corners.push_back({p, n});
            }
            if (corners.size() < 3) return fail("a face needs three corners");
            // The flat normal comes from the first three corners and serves those that name none,
            // so one face may mix given and computed normals.
            const Vec3 a = positions[static_cast<std::size_t>(corners[0][0])];
            const Vec3 faceNormal = Cross(positions[static_cast<std::size_t>(corners[1][0])] - a,
                                          positions[static_cast<std::size_t>(corners[2][0])] - a)
                                        .Normalized();
            // Each face gets its own vertices, even where positions repeat, since a vertex also
            // carries a normal. A face of n corners becomes n - 2 triangles.
            const uint32_t first = NextIndex(mesh);
            for (auto [p, n] : corners)
                AddVertex(mesh, positions[static_cast<std::size_t>(p)],
                          n >= 0 ? normals[static_cast<std::size_t>(n)] : faceNormal);
            for (uint32_t i = 1; i + 1 < corners.size(); ++i)
                mesh.indices.insert(mesh.indices.end(), {first, first + i, first + i + 1});
        }
    }
    if (mesh.indices.empty()) return fail("no faces");
    return mesh;
}

namespace {

// u to the right, v up, both from -1 to 1 across the picture.
bool InBat(float u, float v) {
    // Only the distance from the middle line matters from here on, which makes the bat
    // symmetrical. The tests add up a body ellipse, a round head, two ears and the wings.
    const float a = std::abs(u);
    const float bodyU = u / 0.16f, bodyV = (v + 0.05f) / 0.32f;
    if (bodyU * bodyU + bodyV * bodyV <= 1) return true;
    if (u * u + (v - 0.3f) * (v - 0.3f) <= 0.13f * 0.13f) return true;
    if (v >= 0.3f && v <= 0.52f - 3 * std::abs(a - 0.09f)) return true;  // ears
    if (a < 0.1f || a > 0.95f) return false;
    // Wings sweep up to their tips; the trailing edge is scalloped between the fingers.
    const float top = 0.05f + 0.45f * a;
    // The scallop vanishes at a = 1/3 and 2/3, where the wing hangs down to its full depth, and is
    // highest between. At a = 0.5 the top is 0.275 and the bottom 0.275 - 0.275 + 0.12 = 0.12.
    const float bottom = top - (0.45f * (1 - a) + 0.05f) + 0.12f * std::abs(std::sin(a * 3 * kPi));
    return v <= top && v >= bottom;
}

}  // namespace

// Returns one byte of coverage per texel, row by row with the top row first. Names are lower case
// here, so "Bat" is refused like any unknown shape, as is a size below 8.
std::optional<std::vector<uint8_t>> ParticleMask(std::string_view shape, int size) {
    const bool bat = shape == "bat";
    if ((!bat && shape != "spark") || size < 8) return std::nullopt;
    std::vector<uint8_t> mask(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    constexpr int kSamples = 4;  // per side of a texel, for smooth edges
    for (int row = 0; row < size; ++row)
        for (int col = 0; col < size; ++col) {
            float cover = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the middles of a 4 by 4 grid inside the texel. For size 8,
                    // the leftmost one has u = 0.125 / 8 * 2 - 1, about -0.97.
                    const float u = (static_cast<float>(col) + (static_cast<float>(sx) + 0.5f) / kSamples) /
                                        static_cast<float>(size) * 2 -
                                    1;
                    const float v =
                        1 - (static_cast<float>(row) + (static_cast<float>(sy) + 0.5f) / kSamples) /
                                static_cast<float>(size) * 2;
                    if (bat) {
                        cover += InBat(u, v) ? 1.0f : 0.0f;
                    } else {
                        // Full in the centre and zero from the unit circle outward, so the mask's
                        // corners stay empty. Squaring softens the rim: halfway out, 0.75 squared
                        // is about 0.56.
                        const float fall = std::max(0.0f, 1 - (u * u + v * v));
                        cover += fall * fall;
                    }
                }
            // Each sample adds at most 1, so dividing by the 16 samples keeps the rounded value
            // within 0..255.
            mask[static_cast<std::size_t>(row * size + col)] =
                static_cast<uint8_t>(std::lround(255 * cover / (kSamples * kSamples)));
        }
    return mask;
}

}  // namespace stepstone
