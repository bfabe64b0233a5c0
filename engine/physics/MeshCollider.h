#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "engine/content/EnumNames.h"
#include "engine/physics/Collider.h"

namespace engine {

// Ready-made meshes, sized like the renderer's primitives: a unit cube, a sphere of radius 0.5, a
// cylinder of radius 0.5 and height 2 along y, a 10 x 10 plane facing +y, a 1 x 1 quad facing -z.
enum class EnPrimitiveMesh { NONE, CUBE, SPHERE, CYLINDER, PLANE, QUAD };

template <>
struct EnumNames<EnPrimitiveMesh> {
    static constexpr std::array<std::string_view, 6> names{"NONE",     "CUBE",  "SPHERE",
                                                           "CYLINDER", "PLANE", "QUAD"};
};

// A triangle mesh in the object's local space: a primitive, or vertices with three indices per
// triangle (a triangle's front is the side its vertices turn counter-clockwise around by the
// right-hand rule). A mesh that is not convex collides only while static or kinematic; on a dynamic
// body, or with `convex` set, its convex hull is used. Change the mesh of a live collider through
// SetMesh or SetPrimitive.
class MeshCollider final : public Collider {
public:
    bool convex = false;
    EnPrimitiveMesh primitive = EnPrimitiveMesh::NONE;  // used instead of vertices and indices
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;

    static void Describe(Schema<MeshCollider>& s);

    void SetMesh(std::vector<glm::vec3> meshVertices, std::vector<uint32_t> meshIndices);
    void SetPrimitive(EnPrimitiveMesh value);
    void SetConvex(bool value);

    // Vertices and triangle indices of a primitive mesh (nothing for NONE).
    static void BuildPrimitive(EnPrimitiveMesh kind, std::vector<glm::vec3>& outVertices,
                               std::vector<uint32_t>& outIndices);

protected:
    ShapeSignature Signature() const override;
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool convexOnly) const override;
    std::shared_ptr<btCollisionShape> SharedShape(HullShelf& hulls, const glm::vec3& scale,
                                                  bool convexOnly) const override;

private:
    // A hull used on a body for a mesh not marked convex is worth a warning.
    void WarnOfHull(bool asked) const;

    uint64_t revision = 0;
};

}  // namespace engine
