/*
 * Checks the shelf that keeps built collision hulls for reuse, keyed by their points and scale.
 * Two tests work on the shelf directly, one for exact matching and one for which hull is dropped
 * when it is full. The last goes through MeshCollider in a full physics scene and compares a ray
 * hit and a fall with and without an earlier twin of the same shape.
 */
#include "engine/physics/HullShelf.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;
using physicstest::PhysicsScene;

namespace {

// Any shape will do, since the shelf tests compare pointers only. Each call makes a new one.
std::shared_ptr<btCollisionShape> AnyHull() {
    return std::make_shared<btSphereShape>(1.0f);
}

}  // namespace

TEST(HullShelf, AnswersOnlyForTheSameBits) {
    const std::vector<glm::vec3> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const glm::vec3 scale(1, 2, 1);
    HullShelf shelf;
    const auto hull = AnyHull();
    shelf.Keep(points, scale, hull);
    EXPECT_EQ(shelf.Find(points, scale), hull);

    struct Case {
        const char* name;
        std::vector<glm::vec3> points;
        glm::vec3 scale;
    };
    std::vector<glm::vec3> negativeZero = points;
    negativeZero[0].x = -0.0f;  // equal by ==, built differently by no one, but not the same bits
    std::vector<glm::vec3> oneMore = points;
    oneMore.push_back({1, 1, 1});
    // Same four points with the first two swapped: order is part of the key.
    const std::vector<glm::vec3> reordered = {points[1], points[0], points[2], points[3]};
    const Case misses[] = {
        {"other scale", points, {1, 2.0000002f, 1}},
        {"a zero of the other sign", negativeZero, scale},
        {"one point more", oneMore, scale},
        {"points in another order", reordered, scale},
        {"no points", {}, scale},
    };
    for (const Case& c : misses) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shelf.Find(c.points, c.scale), nullptr);
    }
}

TEST(HullShelf, DropsTheHullUnusedLongestWhenFull) {
    HullShelf shelf;
    // Holding every hull here keeps a dropped one alive, so its address cannot be reused by a
    // later hull and match by accident.
    std::vector<std::shared_ptr<btCollisionShape>> hulls;
    // One point (i, i, i) per index gives each hull its own key.
    const auto pointsOf = [](size_t i) { return std::vector<glm::vec3>{glm::vec3(static_cast<float>(i))}; };
    for (size_t i = 0; i < HullShelf::kMaxKept; ++i) {
        hulls.push_back(AnyHull());
        shelf.Keep(pointsOf(i), glm::vec3(1), hulls.back());
    }
    // This lookup is more than a check: it makes hull 0 recently used, which leaves hull 1 as the
    // one to drop.
    ASSERT_EQ(shelf.Find(pointsOf(0), glm::vec3(1)), hulls[0]);  // the first, used again
    hulls.push_back(AnyHull());
    shelf.Keep(pointsOf(HullShelf::kMaxKept), glm::vec3(1), hulls.back());
    EXPECT_EQ(shelf.Size(), HullShelf::kMaxKept);
    EXPECT_EQ(shelf.Find(pointsOf(1), glm::vec3(1)), nullptr);  // unused longest
    EXPECT_EQ(shelf.Find(pointsOf(0), glm::vec3(1)), hulls[0]);
    EXPECT_EQ(shelf.Find(pointsOf(2), glm::vec3(1)), hulls[2]);
    EXPECT_EQ(shelf.Find(pointsOf(HullShelf::kMaxKept), glm::vec3(1)), hulls.back());
}

// A hull built once and used by several colliders must act for each as its own would: after its
// first owner is gone, and for a body falling on it beside a static twin.
TEST(HullShelf, SharedHullActsAsItsOwn) {
    // Same primitive, turn and scale each time, so only the position differs between these
    // objects.
    const auto hullAt = [](PhysicsScene& scene, const char* name, const glm::vec3& position) {
        GameObject* o = scene.world.CreateObject(name);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles({0, 20, 0});
        auto* mesh = o->AddComponent<MeshCollider>();
        mesh->SetPrimitive(EnPrimitiveMesh::CYLINDER);
        mesh->SetConvex(true);
        return o;
    };
    struct Outcome {
        bool found = false;
        float distance = 0.0f;
        glm::vec3 normal{0.0f};
        glm::vec3 fallen{0.0f};
    };
    const auto play = [&](bool withTwin) {
        PhysicsScene scene;
        scene.Box("floor", {0, -0.5f, 0}, {40, 1, 40});
        if (withTwin) {
            GameObject* twin = hullAt(scene, "twin", {-10, 0.5f, 0});
            scene.Steps(1);  // built, so the hull is on the shelf
            scene.world.DestroyImmediate(twin);
            hullAt(scene, "static twin", {-10, 0.5f, 5});
        }
        hullAt(scene, "hull", {3, 0.5f, 0});
        // Created after the twin's extra step, so the body falls for the same 40 steps in both
        // runs.
        GameObject* faller = hullAt(scene, "faller", {8, 3, 0});
        faller->AddComponent<Rigidbody>();
        Outcome out;
        RaycastHit hit;
        // Cast before those steps, along +x at height 0.6: it meets the hull at x = 3, while the
        // faller is still up at y = 3 and the twin lies behind the origin.
        out.found = scene.physics->Raycast({0, 0.6f, 0}, {1, 0, 0}, 10, hit);
        out.distance = hit.distance;
        out.normal = hit.normal;
        scene.Steps(40);
        out.fallen = faller->GetTransform().Position();
        return out;
    };
    const Outcome alone = play(false);
    const Outcome shared = play(true);
    ASSERT_TRUE(alone.found);
    ASSERT_TRUE(shared.found);
    // Compared without tolerance, because a reused hull must give the very same numbers, not close
    // ones.
    EXPECT_EQ(shared.distance, alone.distance);
    EXPECT_EQ(shared.normal, alone.normal);
    EXPECT_EQ(shared.fallen, alone.fallen);
    EXPECT_LT(alone.fallen.y, 3.0f);  // it did fall
}
