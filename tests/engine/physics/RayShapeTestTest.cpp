#include "engine/physics/RayShapeTest.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using engine::RayShapeTest;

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

btTransform At(float x, float y, float z, float yawDegrees = 0.0f) {
    btQuaternion q;
    q.setRotation(btVector3(0, 1, 0), yawDegrees * SIMD_PI / 180.0f);
    return btTransform(q, btVector3(x, y, z));
}

TEST(RayShapeTest, EntryPointsOfSpheresBoxesAndCapsules) {
    const auto sphere = std::make_shared<btSphereShape>(1.0f);
    const auto box = std::make_shared<btBoxShape>(btVector3(1.0f, 2.0f, 0.5f));
    const auto capsule = std::make_shared<btCapsuleShape>(0.5f, 2.0f);  // upright, caps at y = +-1
    const auto capsuleX = std::make_shared<btCapsuleShapeX>(0.5f, 2.0f);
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
            EXPECT_EQ(outcome, RayShapeTest::EnOutcome::MISS);
            continue;
        }
        EXPECT_NEAR(hit.fraction, c.fraction, 1e-4f);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(hit.normal[axis], c.normal[axis], 1e-4f) << "axis " << axis;
        }
    }
}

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

}  // namespace
