#pragma once
// Vertex data of the built-in shapes and of simple model files, ready for a vertex buffer.
// Sizes follow the usual conventions of these shapes: a unit box, a sphere of diameter 1, a cylinder and a
// capsule of height 2 and diameter 1 standing on y, and a 10 x 10 plane facing up.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stepstone {

struct MeshData {
    std::vector<float> vertices;  // position xyz, normal xyz per vertex
    std::vector<uint32_t> indices;
    std::size_t VertexCount() const { return vertices.size() / 6; }
};

// "box", "bevelbox" (a unit box with chamfered edges), "sphere", "cylinder", "capsule", "plane" or
// "crystal" (a faceted gem a unit tall and wide); nullopt for any other name.
std::optional<MeshData> BuiltInShape(std::string_view name);

// A Wavefront OBJ model: "v", "vn" and polygon "f" lines (v, v/t, v//n, v/t/n, negative indices too);
// polygons are fanned into triangles, missing normals become face normals. Anything else in the file is
// skipped. nullopt with *error set when an index points outside the file or nothing is left to draw.
std::optional<MeshData> ParseObj(std::string_view text, std::string* error);

// The coverage (0 to 255) of a particle's picture, size x size texels, row 0 at the top: "spark" is a soft
// round dot, "bat" a bat with spread wings. nullopt for any other name or a size below 8.
std::optional<std::vector<uint8_t>> ParticleMask(std::string_view shape, int size);

}  // namespace stepstone
