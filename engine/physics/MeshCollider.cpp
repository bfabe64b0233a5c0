/*
 * Turns a mesh, given as vertices and indices or generated from a primitive, into a Bullet shape
 * with the scale baked into its points. Convex colliders, and those asked for convexOnly, get a
 * hull; the rest get a triangle mesh. SharedShape is the entry that reuses hulls through the
 * shelf, while CreateShape builds afresh each time. The setters raise a revision that Signature
 * reports, which is how a change of mesh data shows without comparing vertices.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/content/Schema.h"
#include "engine/core/GameObject.h"
#include "engine/physics/HullFeatures.h"
#include "engine/physics/HullShelf.h"

namespace engine {

namespace {

constexpr float kHullMargin = 0.01f;
constexpr int kRoundSegments = 16;
constexpr int kSphereRings = 8;

// A concave mesh shape that owns its triangles.
class OwnedMeshShape final : public btBvhTriangleMeshShape {
public:
    // The base takes the raw pointer first, as bases are initialised before members; the move then
    // changes the owner but not the address. Bullet does not own the triangles, so they must live
    // as long as the shape.
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> triangles)
        : btBvhTriangleMeshShape(triangles.get(), true), mesh(std::move(triangles)) {}

private:
    std::unique_ptr<btTriangleMesh> mesh;
};

// A convex hull that carries its faces and edges, so rays meet it exactly (see RayShapeTest).
class FeaturedHullShape final : public btConvexHullShape {
public:
    // Call once the points are final, since the features are computed from them here and not
    // updated later. The user pointer leads into this object, so it must stay at its address.
    void Finish() {
        std::vector<btVector3> corners;
        for (int i = 0; i < getNumPoints(); ++i) {
            corners.push_back(getUnscaledPoints()[i]);
        }
        features = HullFeatures::Of(corners);
        setUserPointer(&features);
    }

private:
    HullFeatures features;
};

std::unique_ptr<btCollisionShape> BuildHull(const std::vector<glm::vec3>& points, const glm::vec3& scale) {
    auto hull = std::make_unique<FeaturedHullShape>();
    for (const glm::vec3& p : points) {
        const glm::vec3 scaled = p * scale;
        // False puts off the bounds update for each point; recalcLocalAabb does it once after the
        // loop.
        hull->addPoint(btVector3(scaled.x, scaled.y, scaled.z), false);
    }
    hull->recalcLocalAabb();
    // Can drop and reorder points, so Finish has to come after it.
    hull->optimizeConvexHull();
    hull->setMargin(kHullMargin);
    hull->Finish();
    return hull;
}

// Splits the quad along a-c into a, b, c and a, c, d, both turning the same way as the corners
// given.
void AddQuad(std::vector<uint32_t>& out, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    out.insert(out.end(), {a, b, c, a, c, d});
}

}  // namespace

void MeshCollider::Describe(Schema<MeshCollider>& s) {
    DescribeCollider(s);
    s.Field("convex", &MeshCollider::convex)
        .Field("primitive", &MeshCollider::primitive)
        .Field("vertices", &MeshCollider::vertices, FieldRange::Coordinate())
        .Field("indices", &MeshCollider::indices, FieldRange::LengthMultipleOf(3));
}

void MeshCollider::SetMesh(std::vector<glm::vec3> meshVertices, std::vector<uint32_t> meshIndices) {
    vertices = std::move(meshVertices);
    indices = std::move(meshIndices);
    // A primitive left set would take precedence over the new vertices.
    primitive = EnPrimitiveMesh::NONE;
    ++revision;
    ShapeEdited();
}

// Leaves vertices and indices alone, so setting NONE brings the given mesh back.
void MeshCollider::SetPrimitive(EnPrimitiveMesh value) {
    primitive = value;
    ++revision;
    ShapeEdited();
}

void MeshCollider::SetConvex(bool value) {
    convex = value;
    ++revision;
    ShapeEdited();
}

// Vertices and indices count only through the revision: writing to them directly leaves the
// signature as it was, whereas convex and primitive are compared by value.
Collider::ShapeSignature MeshCollider::Signature() const {
    return {{convex ? 1.0f : 0.0f, static_cast<float>(primitive)}, revision};
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const glm::vec3& scale, bool convexOnly) const {
    std::vector<glm::vec3> generatedVertices;
    std::vector<uint32_t> generatedIndices;
    if (primitive != EnPrimitiveMesh::NONE) {
        BuildPrimitive(primitive, generatedVertices, generatedIndices);
    }
    const auto& v = primitive != EnPrimitiveMesh::NONE ? generatedVertices : vertices;
    const auto& idx = primitive != EnPrimitiveMesh::NONE ? generatedIndices : indices;
    if (v.empty()) {
        return nullptr;
    }
    if (convex || convexOnly) {
        WarnOfHull(convex);
        return BuildHull(v, scale);
    }
    auto triangles = std::make_unique<btTriangleMesh>();
    // Leftover indices that make no full triangle are ignored: with 7, triangles start at 0 and 3
    // and the last index is unused. Writing i + 2 on the left also avoids unsigned wrap-around
    // when there are fewer than two.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) {
            spdlog::error("MeshCollider on '{}': triangle {} names a vertex past the {} there are",
                          GetGameObject().PathName(), i / 3, v.size());
            // Only the bad triangle is left out; the others still collide.
            continue;
        }
        const glm::vec3 a = v[idx[i]] * scale;
        const glm::vec3 b = v[idx[i + 1]] * scale;
        const glm::vec3 c = v[idx[i + 2]] * scale;
        triangles->addTriangle(btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z), btVector3(c.x, c.y, c.z));
    }
    if (triangles->getNumTriangles() == 0) {
        return nullptr;
    }
    return std::make_unique<OwnedMeshShape>(std::move(triangles));
}

// Must pick its points exactly as CreateShape does. The points themselves are the key, so two
// cubes of equal scale share a hull, as does a given mesh with the same vertices in the same
// order.
std::shared_ptr<btCollisionShape> MeshCollider::SharedShape(HullShelf& hulls, const glm::vec3& scale,
                                                            bool convexOnly) const {
    if (!convex && !convexOnly) {
        return CreateShape(scale, convexOnly);  // triangle meshes are not shared
    }
    std::vector<glm::vec3> generatedVertices;
    std::vector<uint32_t> generatedIndices;
    if (primitive != EnPrimitiveMesh::NONE) {
        BuildPrimitive(primitive, generatedVertices, generatedIndices);
    }
    const auto& v = primitive != EnPrimitiveMesh::NONE ? generatedVertices : vertices;
    if (v.empty()) {
        return nullptr;
    }
    // Comes before the lookup so that a collider served from the shelf warns too.
    WarnOfHull(convex);
    if (auto kept = hulls.Find(v, scale)) {
        return kept;
    }
    std::shared_ptr<btCollisionShape> hull = BuildHull(v, scale);
    hulls.Keep(v, scale, hull);
    return hull;
}

void MeshCollider::WarnOfHull(bool asked) const {
    if (!asked) {
        spdlog::warn("MeshCollider on '{}' moves with a dynamic body: using its convex hull",
                     GetGameObject().PathName());
    }
}

void MeshCollider::BuildPrimitive(EnPrimitiveMesh kind, std::vector<glm::vec3>& out,
                                  std::vector<uint32_t>& tris) {
    out.clear();
    tris.clear();
    switch (kind) {
        case EnPrimitiveMesh::NONE:
            return;
        case EnPrimitiveMesh::CUBE: {
            for (int i = 0; i < 8; ++i) {
                // Bits 0, 1 and 2 of the index choose the sign of x, y and z: corner 5 (binary
                // 101) is (0.5, -0.5, 0.5). The faces below rely on this numbering and list their
                // corners counter-clockwise seen from outside.
                out.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
            }
            AddQuad(tris, 0, 2, 3, 1);  // -z
            AddQuad(tris, 4, 5, 7, 6);  // +z
            AddQuad(tris, 0, 4, 6, 2);  // -x
            AddQuad(tris, 1, 3, 7, 5);  // +x
            AddQuad(tris, 0, 1, 5, 4);  // -y
            AddQuad(tris, 2, 6, 7, 3);  // +y
            return;
        }
        case EnPrimitiveMesh::PLANE:
            out = {{-5.0f, 0.0f, -5.0f}, {-5.0f, 0.0f, 5.0f}, {5.0f, 0.0f, 5.0f}, {5.0f, 0.0f, -5.0f}};
            AddQuad(tris, 0, 1, 2, 3);
            return;
        case EnPrimitiveMesh::QUAD:
            out = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
            AddQuad(tris, 0, 3, 2, 1);
            return;
        case EnPrimitiveMesh::CYLINDER: {
            const auto n = static_cast<uint32_t>(kRoundSegments);
            for (uint32_t i = 0; i < n; ++i) {
                const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(n);
                // Vertex 2 * i is on the bottom rim and 2 * i + 1 right above it. With 16
                // segments, i = 4 is at 90 degrees, x = 0.5 and z = 0, and the cap centres follow
                // as 32 and 33.
                out.emplace_back(0.5f * std::sin(a), -1.0f, 0.5f * std::cos(a));
                out.emplace_back(0.5f * std::sin(a), 1.0f, 0.5f * std::cos(a));
            }
            const uint32_t bottom = 2 * n;
            out.emplace_back(0.0f, -1.0f, 0.0f);
            out.emplace_back(0.0f, 1.0f, 0.0f);
            for (uint32_t i = 0; i < n; ++i) {
                // Wraps the last segment to the first (15 joins 0), closing the side without
                // repeated vertices.
                const uint32_t j = (i + 1) % n;
                AddQuad(tris, 2 * i, 2 * j, 2 * j + 1, 2 * i + 1);
                // The bottom cap runs from j to i and the top from i to j, so that each faces
                // outward.
                tris.insert(tris.end(), {bottom, 2 * j, 2 * i, bottom + 1, 2 * i + 1, 2 * j + 1});
            }
            return;
        }
        case EnPrimitiveMesh::SPHERE: {
            const auto segments = static_cast<uint32_t>(kRoundSegments);
            const auto rings = static_cast<uint32_t>(kSphereRings);
            // Rings run from the bottom pole to the top one, both included, hence r <= rings: 9
            // rings of 16 make 144 vertices, and vertex i of ring r is r * 16 + i.
            for (uint32_t r = 0; r <= rings; ++r) {
                const float polar = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
                for (uint32_t i = 0; i < segments; ++i) {
                    const float a =
                        glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
                    out.emplace_back(0.5f * std::sin(polar) * std::sin(a), -0.5f * std::cos(polar),
                                     0.5f * std::sin(polar) * std::cos(a));
                }
            }
            for (uint32_t r = 0; r < rings; ++r) {
                for (uint32_t i = 0; i < segments; ++i) {
                    const uint32_t j = (i + 1) % segments;
                    // A pole's ring is 16 points at practically one place, so in the first and
                    // last bands one triangle of each quad has next to no area and the other
                    // closes the cap.
                    AddQuad(tris, r * segments + i, r * segments + j, (r + 1) * segments + j,
                            (r + 1) * segments + i);
                }
            }
            return;
        }
    }
}

}  // namespace engine
