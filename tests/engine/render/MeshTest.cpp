/*
 * Checks generated meshes by their geometry instead of by lists of expected vertices. Small
 * helpers turn a mesh and its blend weights into positions, then ask whether triangles agree with
 * their normals, whether the surface is closed and what volume it encloses. Two parameterised
 * suites feed tables of cases through these helpers, one for the primitives and one for a wall
 * whose opening moves with a blend weight. The remaining tests cover how blend weights add up and
 * which shapes and index ranges are refused, including that a refusal leaves the mesh as it was.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::Bounds;
using engine::EnAxis;
using engine::Mesh;

using Key = std::tuple<int, int, int>;

// Positions welded across UV seams (vertices that repeat a position for another uv).
Key Weld(const glm::vec3& p) {
    // Snaps to a grid of 0.0001, so 0.5 and 0.50001 both become 5000. Integers are needed because
    // the result is a map key, where tiny float differences would split one corner into two.
    const glm::ivec3 q(glm::round(p * 1.0e4f));
    return {q.x, q.y, q.z};
}

// Not normalised: the length is twice the triangle's area, which is what lets callers recognise a
// degenerate triangle. `tri` must point at three consecutive indices.
glm::vec3 FaceNormal(const std::vector<glm::vec3>& positions, const uint32_t* tri) {
    const glm::vec3 a = positions[tri[0]], b = positions[tri[1]], c = positions[tri[2]];
    return glm::cross(b - a, c - a);
}

// With no weights given, the shapes count as zero and the result is the base mesh.
std::vector<glm::vec3> Positions(const Mesh& mesh, std::vector<float> weights = {}) {
    std::vector<glm::vec3> out;
    mesh.BlendedPositions(weights, out);
    return out;
}

// Every non-degenerate triangle is wound so that its geometric normal agrees with the normals
// of its vertices.
::testing::AssertionResult WindingFollowsNormals(const Mesh& mesh, const std::vector<glm::vec3>& positions) {
    const auto& indices = mesh.Indices();
    // Written as t + 2 < size, not t < size - 2, because size_t would wrap round for an empty
    // index list.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const glm::vec3 n = FaceNormal(positions, &indices[t]);
        // A triangle without area has no direction to compare. Blending can flatten triangles, so
        // they are skipped here and not reported.
        if (glm::length(n) < 1e-7f) {
            continue;
        }
        for (size_t k = 0; k < 3; ++k) {
            // Normals come from the unblended vertices while the positions are the caller's, so a
            // blended pose is held against the base normals. A normal lying in the triangle's
            // plane (dot product 0) fails too.
            if (glm::dot(n, mesh.Vertices()[indices[t + k]].normal) <= 0.0f) {
                return ::testing::AssertionFailure()
                       << "triangle " << t / 3 << " is wound against its normals";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Closed and consistently wound: each directed edge (welded) appears once, its reverse once.
::testing::AssertionResult IsClosed(const Mesh& mesh) {
    const auto positions = Positions(mesh);
    std::map<std::pair<Key, Key>, int> edges;
    const auto& indices = mesh.Indices();
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        for (size_t k = 0; k < 3; ++k) {
            const Key from = Weld(positions[indices[t + k]]);
            const Key to = Weld(positions[indices[t + (k + 1) % 3]]);
            // An edge between equal keys would be its own reverse and confuse the count below, so
            // it fails at once. This makes closed solids stricter than the winding check, which
            // skips flat triangles.
            if (from == to) {
                return ::testing::AssertionFailure() << "triangle " << t / 3 << " has a collapsed edge";
            }
            ++edges[{from, to}];
        }
    }
    // Neighbours run along their shared edge in opposite directions, A to B and B to A. If one of
    // them is flipped, A to B is counted twice; if one is absent, the reverse is not found.
    for (const auto& [edge, count] : edges) {
        const auto reverse = edges.find({edge.second, edge.first});
        if (count != 1 || reverse == edges.end() || reverse->second != 1) {
            return ::testing::AssertionFailure()
                   << "an edge is used " << count << " times one way and "
                   << (reverse == edges.end() ? 0 : reverse->second) << " the other";
        }
    }
    return ::testing::AssertionSuccess();
}

// Enclosed volume by the divergence theorem; positive when the faces point outwards.
float SignedVolume(const Mesh& mesh) {
    const auto positions = Positions(mesh);
    const auto& indices = mesh.Indices();
    double volume = 0.0;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const glm::vec3 a = positions[indices[t]], b = positions[indices[t + 1]],
                        c = positions[indices[t + 2]];
        // Each term is the signed volume of the tetrahedron between the origin and one triangle.
        // Parts outside the solid cancel, so the origin need not lie inside: for the box standing
        // on its origin the bottom face adds 0 and the other faces add 2 + 2 + 2 = 6.
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(volume);
}

// Compares each axis on its own, so the tolerance is a box around `b` and not a distance.
bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(tolerance)));
}

// One row of the primitive table. `make` is a function so that the mesh is built inside the test
// and not while the suite is being registered.
struct PrimitiveCase {
    std::string name;
    std::function<Mesh()> make;
    glm::vec3 min, max;
    // Without a volume the case is an open, flat surface: the test then expects upward normals and
    // skips the closed and volume checks.
    std::optional<float> volume;   // closed solids: expected volume
    float volumeTolerance = 0.0f;  // relative
};

constexpr float kPi = glm::pi<float>();

// The relative tolerances make room for flat facets: a 24-sided prism inside a circle has about
// 98.9% of its area, within the 2% of "Cylinder". The triangular cylinder has an exact volume, 3 *
// sqrt(3) / 4 for radius 1 and height 1, and so a tight tolerance.
std::vector<PrimitiveCase> PrimitiveCases() {
    // The capsule's height of 2 includes its caps: a cylinder of length 2 - 2 * 0.5 = 1 plus one
    // sphere of radius 0.5, about 0.785 + 0.524 = 1.309.
    const float capsule = kPi * 0.25f * 1.0f + 4.0f / 3.0f * kPi * 0.125f;
    return {
        {"Box",
         [] {
             return Mesh::Box({1, 2, 3});
         },
         {-0.5f, -1, -1.5f},
         {0.5f, 1, 1.5f},
         6.0f,
         1e-5f},
        {"BoxStandingOnItsOrigin",
         [] {
             // The second argument moves the box, here by +1 in y, so that y runs from 0 to 2.
             return Mesh::Box({1, 2, 3}, {0, 1, 0});
         },
         {-0.5f, 0, -1.5f},
         {0.5f, 2, 1.5f},
         6.0f,
         1e-5f},
        {"Sphere", [] { return Mesh::Sphere(0.5f, 24); }, glm::vec3(-0.5f), glm::vec3(0.5f),
         4.0f / 3.0f * kPi * 0.125f, 0.03f},
        {"CoarseSphere", [] { return Mesh::Sphere(1.0f, 8); }, glm::vec3(-1), glm::vec3(1), 4.0f / 3.0f * kPi,
         0.4f},
        {"CapsuleY",
         [] { return Mesh::Capsule(0.5f, 2.0f, EnAxis::Y, 24); },
         {-0.5f, -1, -0.5f},
         {0.5f, 1, 0.5f},
         capsule,
         0.03f},
        {"CapsuleX",
         [] { return Mesh::Capsule(0.5f, 2.0f, EnAxis::X, 24); },
         {-1, -0.5f, -0.5f},
         {1, 0.5f, 0.5f},
         capsule,
         0.03f},
        {"CapsuleZ",
         [] { return Mesh::Capsule(0.5f, 2.0f, EnAxis::Z, 24); },
         {-0.5f, -0.5f, -1},
         {0.5f, 0.5f, 1},
         capsule,
         0.03f},
        {"ShortCapsuleIsASphere", [] { return Mesh::Capsule(0.5f, 0.6f, EnAxis::Y, 24); }, glm::vec3(-0.5f),
         glm::vec3(0.5f), 4.0f / 3.0f * kPi * 0.125f, 0.03f},
        {"Cylinder",
         [] { return Mesh::Cylinder(0.5f, 2.0f, 24); },
         {-0.5f, -1, -0.5f},
         {0.5f, 1, 0.5f},
         kPi * 0.25f * 2.0f,
         0.02f},
        {"TriangularCylinder",
         [] { return Mesh::Cylinder(1.0f, 1.0f, 3); },
         {-0.8660254f, -0.5f, -0.5f},
         {0.8660254f, 0.5f, 1.0f},
         3.0f * std::sqrt(3.0f) / 4.0f,
         1e-4f},
        {"Plane", [] { return Mesh::Plane(2.0f, 3.0f); }, {-1, 0, -1.5f}, {1, 0, 1.5f}, std::nullopt},
        {"SubdividedPlane",
         [] { return Mesh::Plane(2.0f, 3.0f, 4); },
         {-1, 0, -1.5f},
         {1, 0, 1.5f},
         std::nullopt},
    };
}

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the bytes of
// the struct.
void PrintTo(const PrimitiveCase& c, std::ostream* os) {
    *os << c.name;
}

class PrimitiveMesh : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveMesh, IsWellWoundWithOutwardNormalsAndTightBounds) {
    const PrimitiveCase& c = GetParam();
    const Mesh mesh = c.make();
    ASSERT_TRUE(mesh.IsWellFormed());
    ASSERT_GT(mesh.TriangleCount(), 0u);
    // An assertion that ends the test, because the next line reads element 0.
    ASSERT_EQ(mesh.SubMeshes().size(), 1u);
    EXPECT_EQ(mesh.SubMeshes()[0].indexCount, mesh.Indices().size());

    EXPECT_TRUE(Near(mesh.GetBounds().min, c.min)) << "min";
    EXPECT_TRUE(Near(mesh.GetBounds().max, c.max)) << "max";
    // Outward is judged from the middle of the bounds and not from the origin. The bottom of the
    // box standing on its origin lies at y = 0, where the origin would give a dot product of 0.
    // This works because the solids in the table are convex.
    const glm::vec3 centre = mesh.GetBounds().Center();
    for (const Mesh::Vertex& v : mesh.Vertices()) {
        ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        ASSERT_TRUE(mesh.GetBounds().Contains(v.position));
        ASSERT_TRUE(glm::all(glm::greaterThanEqual(v.uv, glm::vec2(0))) &&
                    glm::all(glm::lessThanEqual(v.uv, glm::vec2(1))));
        if (c.volume) {
            ASSERT_GT(glm::dot(v.normal, v.position - centre), 0.0f)
                << "inward normal at " << v.position.x << ", " << v.position.y << ", " << v.position.z;
        } else {
            ASSERT_TRUE(Near(v.normal, {0, 1, 0}));
        }
    }
    EXPECT_TRUE(WindingFollowsNormals(mesh, Positions(mesh)));
    if (c.volume) {
        EXPECT_TRUE(IsClosed(mesh));
        EXPECT_NEAR(SignedVolume(mesh), *c.volume, *c.volume * c.volumeTolerance);
    }
}

// The case names become part of the test names, so they must be unique and contain only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Mesh, PrimitiveMesh, ::testing::ValuesIn(PrimitiveCases()),
                         [](const auto& info) { return info.param.name; });

// The opening of Mesh::WithSlidingOpening(4, 1, 0.5, 1.5) for each blend weight.
struct OpeningCase {
    // Percent of the way from the left end to the right. The centre can travel 4 - 1.5 = 2.5, so
    // weight 25 gives -1.25 + 0.25 * 2.5 = -0.625.
    float weight;
    float centre;
};

void PrintTo(const OpeningCase& c, std::ostream* os) {
    *os << "weight " << c.weight;
}

class SlidingOpening : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(SlidingOpening, BlendWeightMovesTheOpening) {
    constexpr float kWidth = 4.0f, kOpening = 1.5f;
    const Mesh mesh = Mesh::WithSlidingOpening(kWidth, 1.0f, 0.5f, kOpening);
    ASSERT_TRUE(mesh.IsWellFormed());
    // Weights are matched to shapes by position, so the single weight passed below reaches
    // "opening" only if its index is 0.
    ASSERT_EQ(mesh.BlendShapeIndex("opening"), 0);
    ASSERT_EQ(mesh.SubMeshes().size(), 2u);
    const auto positions = Positions(mesh, {GetParam().weight});
    // At weight 0 the gap runs from -2 to -0.5, starting exactly at the wall's left end; at 100 it
    // runs from 0.5 to 2.
    const float gapLeft = GetParam().centre - kOpening / 2, gapRight = GetParam().centre + kOpening / 2;

    // Goes through the indices, so that only vertices this part really uses count towards its
    // bounds.
    const auto range = [&](const Mesh::SubMesh& part) {
        Bounds b = Bounds::Empty();
        for (uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; ++i) {
            b.Encapsulate(positions[mesh.Indices()[i]]);
        }
        return b;
    };
    const Bounds wall = range(mesh.SubMeshes()[0]);
    const Bounds net = range(mesh.SubMeshes()[1]);
    EXPECT_NEAR(net.min.x, gapLeft, 1e-4f);
    EXPECT_NEAR(net.max.x, gapRight, 1e-4f);
    EXPECT_NEAR(net.max.z, 0.25f, 1e-4f) << "the net closes the back of the opening";
    // The wall must keep its full width at every tested weight, even when the opening touches one
    // end.
    EXPECT_NEAR(wall.min.x, -kWidth / 2, 1e-4f);
    EXPECT_NEAR(wall.max.x, kWidth / 2, 1e-4f);
    const auto& wallRange = mesh.SubMeshes()[0];
    for (uint32_t i = wallRange.firstIndex; i < wallRange.firstIndex + wallRange.indexCount; ++i) {
        const float x = positions[mesh.Indices()[i]].x;
        // The margin lets wall vertices lie exactly on the sides of the gap.
        ASSERT_FALSE(x > gapLeft + 1e-4f && x < gapRight - 1e-4f) << "wall inside the opening at x = " << x;
    }
    EXPECT_TRUE(WindingFollowsNormals(mesh, positions));
}

INSTANTIATE_TEST_SUITE_P(Mesh, SlidingOpening,
                         ::testing::Values(OpeningCase{0, -1.25f}, OpeningCase{25, -0.625f},
                                           OpeningCase{50, 0.0f}, OpeningCase{75, 0.625f},
                                           OpeningCase{100, 1.25f}),
                         [](const auto& info) {
                             // Converted to int because a decimal point is not allowed in a test
                             // name.
                             return "Weight" + std::to_string(static_cast<int>(info.param.weight));
                         });

TEST(MeshBlendShapes, WeightsAddUpAndMissingOnesCountAsZero) {
    Mesh mesh = Mesh::Box(glm::vec3(2.0f));
    // One offset per vertex, applied in full at weight 100.
    std::vector<glm::vec3> up(mesh.Vertices().size(), {0, 1, 0});
    std::vector<glm::vec3> right(mesh.Vertices().size(), {2, 0, 0});
    ASSERT_TRUE(mesh.AddBlendShape("up", up));
    ASSERT_TRUE(mesh.AddBlendShape("right", right));

    // 50% of (0, 1, 0) plus 25% of (2, 0, 0) moves the box by (0.5, 0.5, 0).
    const Bounds both = mesh.BlendedBounds(std::vector<float>{50, 25});
    EXPECT_TRUE(Near(both.min, {-1 + 0.5f, -1 + 0.5f, -1}));
    EXPECT_TRUE(Near(both.max, {1 + 0.5f, 1 + 0.5f, 1}));
    // Only "up" gets a weight, so x stays at -1 while y rises from -1 to 0.
    const Bounds first = mesh.BlendedBounds(std::vector<float>{100});
    EXPECT_TRUE(Near(first.min, {-1, 0, -1}));
    EXPECT_TRUE(Near(mesh.BlendedBounds({}).min, mesh.GetBounds().min));
}

TEST(MeshBlendShapes, InvalidShapesAndRangesAreRefused) {
    Mesh mesh = Mesh::Box(glm::vec3(1.0f));
    // Holds the number of indices, not of triangles, as the ranges below are counted in indices.
    const auto triangles = static_cast<uint32_t>(mesh.Indices().size());
    EXPECT_FALSE(mesh.AddBlendShape("short", std::vector<glm::vec3>(3)));
    EXPECT_EQ(mesh.BlendShapeCount(), 0u);
    EXPECT_EQ(mesh.BlendShapeIndex("short"), -1);

    EXPECT_FALSE(mesh.SetSubMeshes({{0, 6}, {12, triangles - 12}})) << "a gap";
    // These ranges join up and cover everything; only the length 4, not a multiple of 3, is wrong.
    EXPECT_FALSE(mesh.SetSubMeshes({{0, 4}, {4, triangles - 4}})) << "not whole triangles";
    EXPECT_FALSE(mesh.SetSubMeshes({{0, 6}})) << "indices left over";
    // After three refusals the single range the box was made with is still in place.
    EXPECT_EQ(mesh.SubMeshes().size(), 1u);
    EXPECT_TRUE(mesh.SetSubMeshes({{0, 6}, {6, triangles - 6}}));
    EXPECT_EQ(mesh.SubMeshes().size(), 2u);
}

}  // namespace
