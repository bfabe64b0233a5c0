/*
 * Checks ray tests against single collision shapes in three ways: spheres, boxes and capsules
 * against results worked out by hand, hulls against Bullet's own convex cast, and the hull feature
 * lists against known counts. A ray is two end points, and the answer is an outcome plus a
 * fraction of the way and a world-space normal. The exact test takes a hull once its user pointer
 * leads to a HullFeatures object, which FeaturedHull sets up and the plain hull case leaves out.
 */
#include "engine/physics/RayShapeTest.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/HullFeatures.h"
#include "engine/physics/MeshCollider.h"

namespace {

using engine::RayShapeTest;

// For a miss, fraction and normal are fillers that the loop does not read. For a hit, fraction is
// the share of the way from `from` to `to`, and normal is in world space, facing against the ray.
struct RayCase {
    std::string name;
    std::shared_ptr<btCollisionShape> shape;
    btTransform pose;
    btVector3 from;
    btVector3 to;
    bool hits;
    float fraction;
    btVector3 normal;
};

// The turn comes before the move, so At(5, 0, 0, 90) keeps the centre at x = 5 and swaps a box's x
// and z extents.
btTransform At(float x, float y, float z, float yawDegrees = 0.0f) {
    btQuaternion q;
    q.setRotation(btVector3(0, 1, 0), yawDegrees * SIMD_PI / 180.0f);
    return btTransform(q, btVector3(x, y, z));
}

// A ray that starts inside a shape counts as a miss here, for all three kinds: the exit point is
// never reported as a hit.
TEST(RayShapeTest, EntryPointsOfSpheresBoxesAndCapsules) {
    const auto sphere = std::make_shared<btSphereShape>(1.0f);
    const auto box = std::make_shared<btBoxShape>(btVector3(1.0f, 2.0f, 0.5f));
    const auto capsule = std::make_shared<btCapsuleShape>(0.5f, 2.0f);  // upright, caps at y = +-1
    const auto capsuleX = std::make_shared<btCapsuleShapeX>(0.5f, 2.0f);
    // Fractions follow from the entry point. The sphere off centre is crossed at height 0.6, where
    // its half chord is sqrt(1 - 0.36) = 0.8, so the ray enters at x = 4.2 of 10. The capsule's
    // cap edge is met 0.3 above the cap centre: sqrt(0.25 - 0.09) = 0.4 gives x = 4.6 and the
    // normal (-0.4, 0.3) / 0.5. The turned box shows its 0.5 half extent to the ray, hence 4.5.
    // The capsule along x reaches 1 + 0.5 from its centre, hence 3.5.
    const RayCase cases[] = {
        {"sphere head on", sphere, At(5, 0, 0), {0, 0, 0}, {10, 0, 0}, true, 0.4f, {-1, 0, 0}},
        {"sphere off centre",
         sphere,
         At(5, 0, 0),
         {0, 0.6f, 0},
         {10, 0.6f, 0},
         true,
         0.42f,
         {-0.8f, 0.6f, 0}},
        {"sphere missed", sphere, At(5, 0, 0), {0, 1.01f, 0}, {10, 1.01f, 0}, false, 0, {}},
        {"sphere out of reach", sphere, At(5, 0, 0), {0, 0, 0}, {3.9f, 0, 0}, false, 0, {}},
        {"sphere from inside", sphere, At(5, 0, 0), {5.2f, 0, 0}, {10, 0, 0}, false, 0, {}},
        {"sphere behind", sphere, At(-5, 0, 0), {0, 0, 0}, {10, 0, 0}, false, 0, {}},
        {"box face", box, At(5, 0, 0), {0, 1.5f, 0}, {10, 1.5f, 0}, true, 0.4f, {-1, 0, 0}},
        {"box from above", box, At(0, 0, 0), {0.3f, 10, 0}, {0.3f, 0, 0}, true, 0.8f, {0, 1, 0}},
        {"box turned", box, At(5, 0, 0, 90), {0, 0, 0}, {10, 0, 0}, true, 0.45f, {-1, 0, 0}},
        {"box parallel outside", box, At(5, 0, 0), {0, 2.5f, 0}, {10, 2.5f, 0}, false, 0, {}},
        {"box from inside", box, At(5, 0, 0), {5, 0, 0}, {10, 0, 0}, false, 0, {}},
        {"capsule side", capsule, At(5, 0, 0), {0, 0.5f, 0}, {10, 0.5f, 0}, true, 0.45f, {-1, 0, 0}},
        {"capsule cap", capsule, At(5, 0, 0), {5, 10, 0}, {5, 0, 0}, true, 0.85f, {0, 1, 0}},
        {"capsule cap edge",
         capsule,
         At(5, 0, 0),
         {0, 1.3f, 0},
         {10, 1.3f, 0},
         true,
         0.46f,
         {-0.8f, 0.6f, 0}},
        {"capsule above cap", capsule, At(5, 0, 0), {0, 1.51f, 0}, {10, 1.51f, 0}, false, 0, {}},
        {"capsule from inside", capsule, At(5, 0, 0), {5, 1.2f, 0}, {10, 1.2f, 0}, false, 0, {}},
        {"capsule lying along x", capsuleX, At(5, 0, 0), {0, 0, 0}, {10, 0, 0}, true, 0.35f, {-1, 0, 0}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RayShapeTest::Supports(*c.shape));
        RayShapeTest::Hit hit;
        const auto outcome = RayShapeTest::Intersect(*c.shape, c.pose, c.from, c.to, hit);
        ASSERT_EQ(outcome == RayShapeTest::EnOutcome::HIT, c.hits);
        if (!c.hits) {
            // The check above only tells a hit from anything else; this one makes sure that
            // UNSUPPORTED does not pass for a miss.
            EXPECT_EQ(outcome, RayShapeTest::EnOutcome::MISS);
            continue;
        }
        EXPECT_NEAR(hit.fraction, c.fraction, 1e-4f);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(hit.normal[axis], c.normal[axis], 1e-4f) << "axis " << axis;
        }
    }
}

// This ray does run through the tetrahedron, so MISS would be a wrong answer. UNSUPPORTED tells
// the caller that nothing was decided; the hull has no features attached.
TEST(RayShapeTest, OtherShapesAreLeftToTheGeneralTest) {
    btConvexHullShape hull;
    hull.addPoint(btVector3(0, 0, 0));
    hull.addPoint(btVector3(1, 0, 0));
    hull.addPoint(btVector3(0, 1, 0));
    hull.addPoint(btVector3(0, 0, 1));
    RayShapeTest::Hit hit;
    EXPECT_FALSE(RayShapeTest::Supports(hull));
    EXPECT_EQ(RayShapeTest::Intersect(hull, At(0, 0, 0), {-5, 0.1f, 0.1f}, {5, 0.1f, 0.1f}, hit),
              RayShapeTest::EnOutcome::UNSUPPORTED);
}

// A hull as MeshCollider builds it: the mesh's points, optimised, with the features attached.
struct FeaturedHull {
    // Points go in without updating the bounds each time, and recalcLocalAabb does it once for
    // all. The corners are read back only after optimizeConvexHull, which may drop and reorder
    // points, so that the features describe the points the shape really holds.
    explicit FeaturedHull(const std::vector<glm::vec3>& points, float margin = 0.01f) {
        for (const glm::vec3& p : points) {
            shape.addPoint(btVector3(p.x, p.y, p.z), false);
        }
        shape.recalcLocalAabb();
        shape.optimizeConvexHull();
        shape.setMargin(margin);
        std::vector<btVector3> corners(shape.getUnscaledPoints(),
                                       shape.getUnscaledPoints() + shape.getNumPoints());
        features = engine::HullFeatures::Of(corners);
        // The shape now points into this same object. A copied or moved FeaturedHull would still
        // point at the features of the old one, so build it in place and keep it alive as long as
        // its shape is used.
        shape.setUserPointer(&features);
    }
    btConvexHullShape shape;
    engine::HullFeatures features;
};

// Scales each axis on its own about the origin. Only the points matter for a hull, so the triangle
// indices are dropped.
std::vector<glm::vec3> Primitive(engine::EnPrimitiveMesh kind, glm::vec3 scale) {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;
    engine::MeshCollider::BuildPrimitive(kind, vertices, indices);
    for (glm::vec3& v : vertices) {
        v *= scale;
    }
    return vertices;
}

TEST(RayShapeTest, HullsAreMetWhereBulletsConvexCastMeetsThem) {
    // For a cube of side 1, the tower's half extents are 0.3, 0.39 and 0.3. The edge and corner
    // rays below pass 0.005 and about 0.004 outside it, within the 0.01 margin, so they try the
    // rounded skin around the hull.
    FeaturedHull tower(Primitive(engine::EnPrimitiveMesh::CUBE, {0.6f, 0.78f, 0.6f}));
    FeaturedHull drum(Primitive(engine::EnPrimitiveMesh::CYLINDER, {1.0f, 0.5f, 1.0f}));
    // A square base of side 2 with its tip at y = 1 above one corner. The slope case comes down at
    // x = z = 0.5 on the ridge from the tip to (2, 0, 2), at y = 0.75 before the margin is added.
    FeaturedHull wedge({{0, 0, 0}, {2, 0, 0}, {0, 0, 2}, {0, 1, 0}, {2, 0, 2}});
    struct HullCase {
        std::string name;
        btConvexHullShape* shape;
        btTransform pose;
        btVector3 from;
        btVector3 to;
    };
    const HullCase cases[] = {
        {"tower face head on", &tower.shape, At(3, 0, 0), {0, 0, 0}, {6, 0, 0}},
        {"tower face slanting", &tower.shape, At(3, 0, 0), {0, 0.2f, -1}, {6, 0.1f, 1}},
        {"tower turned", &tower.shape, At(3, 0, 0, 30), {0, 0, 0.1f}, {6, 0, 0.1f}},
        {"tower from above", &tower.shape, At(0, 0, 0), {0.1f, 5, 0.2f}, {0.1f, -5, 0.2f}},
        {"tower near an edge", &tower.shape, At(3, 0, 0), {0, 0, 0.305f}, {6, 0, 0.305f}},
        {"tower near a corner", &tower.shape, At(3, 0, 0), {0, 0.393f, 0.303f}, {6, 0.393f, 0.303f}},
        {"tower passed by", &tower.shape, At(3, 0, 0), {0, 0, 0.35f}, {6, 0, 0.35f}},
        {"tower out of reach", &tower.shape, At(3, 0, 0), {0, 0, 0}, {2.5f, 0, 0}},
        {"tower from inside", &tower.shape, At(3, 0, 0), {3, 0, 0}, {6, 0, 0}},
        {"drum side", &drum.shape, At(0, 0, 4), {0.1f, 0, 0}, {0.1f, 0, 8}},
        {"drum side off centre", &drum.shape, At(0, 0, 4), {0.3f, 0.2f, 0}, {0.3f, 0.2f, 8}},
        {"drum top", &drum.shape, At(0, 0, 0), {0.2f, 3, 0.1f}, {0.2f, -3, 0.1f}},
        {"drum missed above", &drum.shape, At(0, 0, 4), {0, 0.6f, 0}, {0, 0.6f, 8}},
        {"wedge slope", &wedge.shape, At(0, 0, 0), {0.5f, 3, 0.5f}, {0.5f, -3, 0.5f}},
        {"wedge back", &wedge.shape, At(0, 0, 0), {-3, 0.2f, 0.5f}, {3, 0.2f, 0.5f}},
    };
    for (const HullCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RayShapeTest::Supports(*c.shape));
        btCollisionObject object;
        object.setCollisionShape(c.shape);
        object.setWorldTransform(c.pose);
        btCollisionWorld::ClosestRayResultCallback bullet(c.from, c.to);
        // Selects the GJK convex cast, the reference that the tolerances below are meant for, in
        // place of Bullet's default ray cast against convex shapes.
        bullet.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), c.from),
                                        btTransform(btQuaternion::getIdentity(), c.to), &object, c.shape,
                                        c.pose, bullet);
        // The case's name decides this: a ray that starts within the hull needs "inside" in its
        // name, and no other case may have it.
        const bool inside = c.name.find("inside") != std::string::npos;
        RayShapeTest::Hit exact;
        const auto outcome = RayShapeTest::Intersect(*c.shape, c.pose, c.from, c.to, exact);
        if (inside) {
            EXPECT_EQ(outcome, RayShapeTest::EnOutcome::MISS);  // whatever Bullet says from in there
            continue;
        }
        ASSERT_EQ(outcome == RayShapeTest::EnOutcome::HIT, bullet.hasHit());
        RayShapeTest::Hit bound;
        const float length = (c.to - c.from).length();
        // The outcome of HullBound is only checked for rays that Bullet lets hit. For the others
        // the loop moves on, so a bound that reports a hit there is allowed.
        const auto bounded = RayShapeTest::HullBound(*c.shape, c.pose, c.from, c.to, 0.005f, bound);
        if (!bullet.hasHit()) {
            continue;
        }
        // Bullet stops within a millimetre of the surface, never past it.
        EXPECT_NEAR(exact.fraction * length, bullet.m_closestHitFraction * length, 1.5e-3f);
        // The distance check above would accept an error on either side. This one pins the
        // direction: Bullet may stop early but not later than the exact entry, apart from
        // rounding.
        EXPECT_LE(bullet.m_closestHitFraction, exact.fraction + 1e-5f);
        // Bullet's normal is brought to unit length first, so the dot product is the cosine of the
        // angle between the two; 0.99 allows about 8 degrees.
        EXPECT_GT(exact.normal.dot(bullet.m_hitNormalWorld.normalized()), 0.99f);
        ASSERT_EQ(bounded, RayShapeTest::EnOutcome::HIT);
        // A bound must not lie beyond the real hit, or a caller that skips shapes by it could lose
        // the nearest one.
        EXPECT_LE(bound.fraction, bullet.m_closestHitFraction);
    }
}

// Flat neighbouring triangles count as one face: a cube has 6 faces, not 12. The cylinder's 18 are
// 16 sides and 2 caps, with 16 edges around each cap and 16 upright ones. The solid cases satisfy
// corners - edges + faces = 2, for example 32 - 48 + 18, a quick check for new rows.
TEST(HullFeatures, FindTheFacesEdgesAndCornersOfAHull) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> points;
        size_t corners;
        size_t faces;
        size_t edges;
    };
    const Case cases[] = {
        {"cube", Primitive(engine::EnPrimitiveMesh::CUBE, glm::vec3(1.0f)), 8, 6, 12},
        {"cube with a point inside",
         [] {
             auto points = Primitive(engine::EnPrimitiveMesh::CUBE, glm::vec3(1.0f));
             points.push_back({0.1f, 0.1f, 0.1f});
             return points;
         }(),
         8, 6, 12},
        {"cylinder", Primitive(engine::EnPrimitiveMesh::CYLINDER, glm::vec3(1.0f)), 32, 18, 48},
        {"tetrahedron", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 4, 4, 6},
        {"line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The points go in as they are, without the optimising that FeaturedHull does first, so Of
        // itself has to leave out a point that is no corner.
        std::vector<btVector3> points;
        for (const glm::vec3& p : c.points) {
            points.emplace_back(p.x, p.y, p.z);
        }
        const engine::HullFeatures hull = engine::HullFeatures::Of(points);
        EXPECT_EQ(hull.Faces().size(), c.faces);
        EXPECT_EQ(hull.Edges().size(), c.edges);
        // Points on one line span no solid, and the result is then empty as a whole.
        if (c.faces == 0) {
            EXPECT_TRUE(hull.Empty());
            continue;
        }
        EXPECT_EQ(hull.Corners().size(), c.corners);
        // Every corner lies on or behind every face, and each face touches the hull.
        for (const auto& face : hull.Faces()) {
            float highest = -1e9f;
            for (const btVector3& corner : hull.Corners()) {
                // The signed distance of the corner from the face's plane, negative on the inner
                // side.
                const float height = face.normal.dot(corner) - face.offset;
                EXPECT_LE(height, 1e-5f);
                highest = std::max(highest, height);
            }
            // Without this, a plane pushed too far outwards would pass, since each corner would
            // still lie behind it.
            EXPECT_NEAR(highest, 0.0f, 1e-5f);
        }
    }
}

}  // namespace
