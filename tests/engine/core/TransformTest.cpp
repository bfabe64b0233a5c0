#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include "engine/core/Euler.h"
#include "engine/core/World.h"

namespace engine {
namespace {

TEST(Euler, YawFacesFromPlusZTowardsPlusX) {
    struct Case {
        float yaw;
        glm::vec3 forward;
    };
    for (const Case c :
         {Case{0, {0, 0, 1}}, Case{90, {1, 0, 0}}, Case{180, {0, 0, -1}}, Case{270, {-1, 0, 0}}}) {
        const glm::vec3 f = QuatFromEuler({0, c.yaw, 0}) * glm::vec3(0, 0, 1);
        EXPECT_NEAR(f.x, c.forward.x, 1e-5) << c.yaw;
        EXPECT_NEAR(f.z, c.forward.z, 1e-5) << c.yaw;
    }
}

TEST(Euler, AppliesZThenXThenYAndRoundTrips) {
    const glm::quat q = QuatFromEuler({30, 45, 60});
    const glm::quat expected =
        QuatFromEuler({0, 45, 0}) * QuatFromEuler({30, 0, 0}) * QuatFromEuler({0, 0, 60});
    EXPECT_NEAR(glm::dot(q, expected), 1.0f, 1e-5);
    for (const glm::vec3 e : {glm::vec3(30, 45, 60), glm::vec3(350, 10, 200), glm::vec3(0, 270, 0)}) {
        const glm::vec3 back = EulerFromQuat(QuatFromEuler(e));
        EXPECT_NEAR(std::abs(glm::dot(QuatFromEuler(back), QuatFromEuler(e))), 1.0f, 1e-5);
        EXPECT_GE(back.y, 0.0f);
        EXPECT_LT(back.y, 360.0f);
    }
    EXPECT_NEAR(DeltaAngle(350, 10), 20.0f, 1e-5);
    EXPECT_NEAR(DeltaAngle(10, 350), -20.0f, 1e-5);
}

TEST(TransformTest, ChildFollowsParentPose) {
    World world;
    GameObject* parent = world.CreateObject("p");
    GameObject* child = world.CreateObject("c", parent);
    child->GetTransform().SetLocalPosition({0, 0, 2});
    parent->GetTransform().SetPosition({1, 0, 0});
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    const glm::vec3 p = child->GetTransform().Position();
    EXPECT_NEAR(p.x, 5.0f, 1e-4);
    EXPECT_NEAR(p.z, 0.0f, 1e-4);
    EXPECT_NEAR(child->GetTransform().EulerAngles().y, 90.0f, 1e-3);
}

}  // namespace
}  // namespace engine
