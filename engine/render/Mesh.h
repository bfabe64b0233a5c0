#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/EnumNames.h"
#include "engine/content/ResourceKind.h"
#include "engine/render/Bounds.h"

namespace engine {

enum class EnAxis { X, Y, Z };

template <>
struct EnumNames<EnAxis> {
    static constexpr std::array<std::string_view, 3> names{"X", "Y", "Z"};
};

// Triangle geometry in mesh space (y up, z forward, left-handed, metres).
//
// Winding: for every triangle (a, b, c), cross(b - a, c - a) points out of the surface, so a
// front face is seen clockwise, as left-handed engines do it; a GL renderer using the view and
// projection of Camera draws with glFrontFace(GL_CW) and back-face culling.
//
// Index ranges (submeshes) tile the index list in order; submesh i is drawn with the renderer's
// material i (the last material when there are fewer). Blend shapes are per-vertex position
// offsets; with weights w (0..100) a vertex sits at position + sum(w / 100 * delta).
//
// Meshes are built once and then shared read-only (std::shared_ptr<const Mesh>); a renderer may
// key GPU buffers on the object's address for as long as it holds the pointer.
class Mesh {
public:
    struct Vertex {
        glm::vec3 position{0.0f};
        glm::vec3 normal{0.0f, 1.0f, 0.0f};
        glm::vec2 uv{0.0f};
    };
    struct SubMesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    struct BlendShape {
        std::string name;
        std::vector<glm::vec3> deltas;  // one per vertex
    };

    static constexpr float kFullWeight = 100.0f;

    Mesh() = default;
    // One submesh over all indices. Every index must name a vertex and their count be a
    // multiple of three; IsWellFormed tells.
    Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices);

    // Centred on `center` (the origin by default).
    static Mesh Box(const glm::vec3& size, const glm::vec3& center = glm::vec3(0.0f));
    // `segments` around the vertical axis (at least 3), half as many from pole to pole.
    static Mesh Sphere(float radius, int segments = 24);
    // Total `height` along `axis`, caps included; below 2 * radius it is a sphere.
    static Mesh Capsule(float radius, float height, EnAxis axis = EnAxis::Y, int segments = 24);
    // Along y, centred, with flat caps.
    static Mesh Cylinder(float radius, float height, int segments = 24);
    // In the xz plane facing +y, centred, split into subdivisions x subdivisions quads.
    static Mesh Plane(float width, float depth, int subdivisions = 1);
    // A wall `width` long (x, centred), `height` tall (from y = 0 up) and `depth` thick (z,
    // centred) with a full-height opening `openingWidth` wide. Submesh 0 is the wall, submesh 1
    // the net closing the opening at the back (+z). Blend shape 0 ("opening") slides the opening:
    // weight 0 puts it at the left end (-x), 50 in the middle, 100 at the right end.
    static Mesh WithSlidingOpening(float width, float height, float depth, float openingWidth);

    const std::vector<Vertex>& Vertices() const { return vertices; }
    const std::vector<uint32_t>& Indices() const { return indices; }
    size_t TriangleCount() const { return indices.size() / 3; }
    const std::vector<SubMesh>& SubMeshes() const { return subMeshes; }
    // Around the vertices without blend shapes.
    const Bounds& GetBounds() const { return bounds; }
    bool IsWellFormed() const;

    // False (and nothing changes) unless the ranges tile the index list in order, each a whole
    // number of triangles.
    bool SetSubMeshes(std::vector<SubMesh> ranges);

    const std::vector<BlendShape>& BlendShapes() const { return blendShapes; }
    size_t BlendShapeCount() const { return blendShapes.size(); }
    // -1 when there is none of that name.
    int BlendShapeIndex(std::string_view name) const;
    // False (and nothing changes) unless there is one delta per vertex.
    bool AddBlendShape(std::string name, std::vector<glm::vec3> deltas);

    // Vertex positions with `weights[i]` (0..100) applied to blend shape i; missing weights are 0.
    void BlendedPositions(std::span<const float> weights, std::vector<glm::vec3>& out) const;
    Bounds BlendedBounds(std::span<const float> weights) const;

private:
    void RecalculateBounds();

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subMeshes;
    std::vector<BlendShape> blendShapes;
    Bounds bounds = Bounds::Empty();
};

// Content names meshes by path: resources/<path>.json holding {"mesh": {"primitive": ...}}, or
// {"mesh": {"parts": [...]}} for one put together from primitives (MeshParts)
// (MeshPrimitive has the parameters and the loader, MeshParts the parts).
// Vertices upload to a GL buffer as they are: position at 0, normal at 12, uv at 24 bytes.
static_assert(sizeof(Mesh::Vertex) == 8 * sizeof(float));

template <>
struct ResourceTraits<Mesh> {
    static const ResourceKind& Kind();
};

}  // namespace engine
