// Vertex data of the built-in shapes and of model files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/gles/MeshShapes.h"

namespace stepstone {
namespace {

// Vertices lie interleaved as six floats each, the position in slots 0 to 2 and the normal in
// slots 3 to 5. Vertex 2 therefore starts at float 12, and its normal at float 15.
Vec3 Position(const MeshData& m, std::size_t v) {
    return {m.vertices[v * 6], m.vertices[v * 6 + 1], m.vertices[v * 6 + 2]};
}
Vec3 Normal(const MeshData& m, std::size_t v) {
    return {m.vertices[v * 6 + 3], m.vertices[v * 6 + 4], m.vertices[v * 6 + 5]};
}

TEST(MeshShapesTest, BuiltInShapesHaveTheirSizeAndFaceOutward) {
    struct Case {
        const char* name;
        Vec3 half;  // half extent on x, y, z
    } cases[] = {{"box", {0.5f, 0.5f, 0.5f}},          {"bevelbox", {0.5f, 0.5f, 0.5f}},
                 {"sphere", {0.5f, 0.5f, 0.5f}},       {"cylinder", {0.5f, 1, 0.5f}},
                 {"capsule", {0.5f, 1, 0.5f}},         {"plane", {5, 0, 5}},
                 {"crystal", {0.5f, 0.5f, 0.4330127f}}};  // six sides: corners on x, flats on z
    for (const Case& c : cases) {
        const auto mesh = BuiltInShape(c.name);
        ASSERT_TRUE(mesh) << c.name;
        ASSERT_EQ(mesh->indices.size() % 3, 0u) << c.name;
        // Gathers the farthest reach from the origin on each axis, on either side, to be held
        // against the half extents. The crystal's 0.4330127 is 0.5 * cos 30°, the distance from
        // the centre of a hexagon to its flats.
        Vec3 high;
        for (std::size_t v = 0; v < mesh->VertexCount(); ++v) {
            const Vec3 p = Position(*mesh, v), n = Normal(*mesh, v);
            for (int k = 0; k < 3; ++k) high[k] = std::max(high[k], std::fabs(p[k]));
            EXPECT_NEAR(n.Length(), 1, 1e-4f) << c.name;
            // These shapes surround the origin, so an outward normal never points back toward it:
            // the box corner (0.5, 0.5, 0.5) with normal (1, 0, 0) gives 0.5. The plane passes
            // through the origin, where this product tells nothing about its facing.
            if (std::string(c.name) != "plane") {
                EXPECT_GE(Dot(n, p), 0) << c.name << " vertex " << v;
            }
        }
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(high[k], c.half[k], 1e-4f) << c.name << " axis " << k;
        for (uint32_t index : mesh->indices) EXPECT_LT(index, mesh->VertexCount()) << c.name;
    }
    EXPECT_FALSE(BuiltInShape("teapot"));
}

TEST(MeshShapesTest, ModelFilesAreReadOrRefused) {
    std::string error;
    // Four corners make a fan of two triangles, hence six indices. The last corner, -1, counts
    // back from the newest vertex and means vertex 4.
    const auto quad =
        ParseObj("# a quad\nv 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nvt 0 0\nf 1/1 2/1 3/1 -1/1\n", &error);
    ASSERT_TRUE(quad) << error;
    EXPECT_EQ(quad->indices.size(), 6u) << "fanned into two triangles";
    EXPECT_NEAR(std::fabs(Normal(*quad, 0).y), 1, 1e-5f) << "a face normal where the file gives none";
    const auto normals = ParseObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 -1\nf 1//1 2//1 3//1\n", &error);
    ASSERT_TRUE(normals) << error;
    EXPECT_EQ(Normal(*normals, 2).z, -1);

    // In order: a missing coordinate, a face index past the last vertex, a face with two corners,
    // a coordinate that is no number, empty text, and index 0 where OBJ counts from 1.
    const char* bad[] = {"v 0 0\n",  "v 0 0 0\nv 1 0 0\nf 1 2 3\n", "v 0 0 0\nf 1 1\n", "v 0 0 x\n", "",
                         "f 0 1 2\n"};
    for (const char* text : bad) {
        // Cleared each round, so that a message left by the previous text cannot pass for this
        // one's.
        error.clear();
        EXPECT_FALSE(ParseObj(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
// Particles are pictures, not squares: corners stay clear and each shape covers where it should.
TEST(MeshShapesTest, ParticleMasksDrawTheirShapes) {
    constexpr int n = 32;
    // Maps u and v from -1..1 to a cell, with v pointing up and row 0 at the top: (0, 0.25) is
    // column 16, row 12. The clamp keeps u = 1, which would give column 32, inside the mask.
    auto at = [](const std::vector<uint8_t>& mask, float u, float v) {
        const int col = std::clamp(static_cast<int>((u + 1) / 2 * n), 0, n - 1);
        const int row = std::clamp(static_cast<int>((1 - v) / 2 * n), 0, n - 1);
        return mask[static_cast<std::size_t>(row * n + col)];
    };
    const auto spark = ParticleMask("spark", n), bat = ParticleMask("bat", n);
    ASSERT_TRUE(spark && bat);
    ASSERT_EQ(spark->size(), std::size_t{n * n});
    for (const auto* mask : {&*spark, &*bat})
        for (const float u : {-0.97f, 0.97f})
            for (const float v : {-0.97f, 0.97f}) EXPECT_EQ(at(*mask, u, v), 0) << u << " " << v;
    EXPECT_GT(at(*spark, 0, 0), 230);
    EXPECT_GT(at(*spark, 0, 0), at(*spark, 0.5f, 0));
    EXPECT_GT(at(*spark, 0.5f, 0), at(*spark, 0.85f, 0));
    // A bat: a solid body, two wings reaching out and up, clear sky under the wings and below the body.
    EXPECT_EQ(at(*bat, 0, 0), 255);
    for (const float u : {-0.75f, 0.75f}) {
        EXPECT_GT(at(*bat, u * 0.8f, 0.25f), 200) << u;
        EXPECT_EQ(at(*bat, u, -0.3f), 0) << u;
    }
    EXPECT_EQ(at(*bat, 0, -0.7f), 0);
    // Column 0 must equal column 31, and so on inward, exactly and not just nearly.
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col)
            EXPECT_EQ((*bat)[static_cast<std::size_t>(row * n + col)],
                      (*bat)[static_cast<std::size_t>(row * n + n - 1 - col)]);
    EXPECT_FALSE(ParticleMask("square", n));
    EXPECT_FALSE(ParticleMask("bat", 4));
}

}  // namespace stepstone
