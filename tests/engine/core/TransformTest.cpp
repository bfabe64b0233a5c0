/*
 * Tests Euler angle conversion, then the poses and version numbers of transforms in a parent
 * chain. Most transform tests build a fresh Chain, read from its grandchild c so that results may
 * be kept, change something in the chain, and read c again. The expected pose comes from the
 * reference functions, which use only local values and parent links. The version tests check that
 * c's number rises whenever c or an ancestor moves, including across changes of parent.
 */
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Euler.h"
#include "engine/core/GameObject.h"
#include "engine/core/SameBits.h"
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
        // Angles are in degrees, in the order x, y, z. A yaw of 90 turns +Z onto +X.
        const glm::vec3 f = QuatFromEuler({0, c.yaw, 0}) * glm::vec3(0, 0, 1);
        EXPECT_NEAR(f.x, c.forward.x, 1e-5) << c.yaw;
        EXPECT_NEAR(f.z, c.forward.z, 1e-5) << c.yaw;
    }
}

TEST(Euler, AppliesZThenXThenYAndRoundTrips) {
    const glm::quat q = QuatFromEuler({30, 45, 60});
    // In a quaternion product the rightmost factor acts first, so this applies Z, then X, then Y.
    const glm::quat expected =
        QuatFromEuler({0, 45, 0}) * QuatFromEuler({30, 0, 0}) * QuatFromEuler({0, 0, 60});
    EXPECT_NEAR(glm::dot(q, expected), 1.0f, 1e-5);
    for (const glm::vec3 e : {glm::vec3(30, 45, 60), glm::vec3(350, 10, 200), glm::vec3(0, 270, 0)}) {
        const glm::vec3 back = EulerFromQuat(QuatFromEuler(e));
        // Rotations are compared instead of angles, as different angle triples can describe one
        // rotation. The absolute value is needed because q and -q turn things the same way.
        EXPECT_NEAR(std::abs(glm::dot(QuatFromEuler(back), QuatFromEuler(e))), 1.0f, 1e-5);
        EXPECT_GE(back.y, 0.0f);
        EXPECT_LT(back.y, 360.0f);
    }
    // The result is the shorter signed turn from the first angle to the second: 10 - 350 = -340,
    // which is the same as +20.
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
    // The child's offset of 2 along Z is doubled to 4 by the scale, turned onto X by the yaw, and
    // then shifted by 1, giving 5.
    EXPECT_NEAR(p.x, 5.0f, 1e-4);
    EXPECT_NEAR(p.z, 0.0f, 1e-4);
    EXPECT_NEAR(child->GetTransform().EulerAngles().y, 90.0f, 1e-3);
}

// Root "a" holding "b" holding "c", plus a separate root "other"; all posed off identity.
struct Chain {
    Chain() {
        a = &world.CreateObject("a")->GetTransform();
        b = &world.CreateObject("b", &a->GetGameObject())->GetTransform();
        c = &world.CreateObject("c", &b->GetGameObject())->GetTransform();
        other = &world.CreateObject("other")->GetTransform();
        a->SetLocalPosition({1, 2, 3});
        a->SetLocalEulerAngles({10, 20, 30});
        b->SetLocalPosition({0, 1, 0});
        // Uneven scale above c's own rotation skews c's world matrix, so a shortcut that works
        // only for even scale would show up.
        b->SetLocalScale({2, 1, 0.5f});
        c->SetLocalPosition({0.5f, 0, -1});
        c->SetLocalEulerAngles({0, 45, 0});
        other->SetLocalPosition({-4, 0, 0});
        other->SetLocalEulerAngles({0, 0, 90});
    }

    // The world holds the objects that the pointers below lead into, so those pointers are good
    // only as long as this Chain lives.
    World world;
    Transform* a = nullptr;
    Transform* b = nullptr;
    Transform* c = nullptr;
    Transform* other = nullptr;
};

// World pose worked out from the local values alone, as a check on whatever the getters keep.
glm::mat4 ReferenceMatrix(const Transform& t) {
    // The order of these products matters to the last bit, because c's matrix is compared with
    // SameBits. Regrouping them would be equal on paper but could round differently.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.LocalPosition()) *
                            glm::mat4_cast(t.LocalRotation()) * glm::scale(glm::mat4(1.0f), t.LocalScale());
    // The recursion ends at a root, whose local matrix is its world matrix.
    return t.Parent() ? ReferenceMatrix(*t.Parent()) * local : local;
}
// Multiplies the rotations down the chain and leaves scale out, since a skewed matrix gives no
// clean rotation to compare with.
glm::quat ReferenceRotation(const Transform& t) {
    return t.Parent() ? ReferenceRotation(*t.Parent()) * t.LocalRotation() : t.LocalRotation();
}

// One named change to a Chain. The name becomes part of the test's name, so in the parameterised
// suite it must be unique and made of letters and digits.
struct Move {
    std::string name;
    std::function<void(Chain&)> apply;
};

// GoogleTest finds this by overload lookup and prints the name in place of the object's raw bytes.
void PrintTo(const Move& m, std::ostream* os) {
    *os << m.name;
}

class TransformMoves : public ::testing::TestWithParam<Move> {};

TEST_P(TransformMoves, NewVersionAndWorldPoseReachTheGrandchild) {
    Chain chain;
    Transform& c = *chain.c;
    // Read everything first, so that any kept result would be stale after the move.
    (void)c.LocalToWorldMatrix();
    (void)c.WorldToLocalMatrix();
    (void)c.Rotation();
    (void)c.Position();
    (void)chain.b->WorldToLocalMatrix();
    const uint64_t before = c.Version();
    EXPECT_EQ(c.Version(), before) << "reading changes nothing";

    GetParam().apply(chain);

    // The version is read before any pose getter, so the move has to be noticed without a matrix
    // being rebuilt first.
    const uint64_t after = c.Version();
    // This also holds for the reparenting that keeps the world pose: the number must rise even
    // though c stays about where it was.
    EXPECT_GT(after, before);
    EXPECT_EQ(c.Version(), after);
    // The kept matrices must be exactly what a fresh walk up the chain gives.
    const glm::mat4 expected = ReferenceMatrix(c);
    EXPECT_TRUE(SameBits(c.LocalToWorldMatrix(), expected));
    // The inverse must match glm's inverse of the whole world matrix bit for bit; one pieced
    // together from the parents' inverses could round differently.
    EXPECT_TRUE(SameBits(c.WorldToLocalMatrix(), glm::inverse(expected)));
    const glm::vec3 position = c.Position();
    EXPECT_NEAR(glm::distance(position, glm::vec3(expected[3])), 0.0f, 1e-5f);
    // The world position is the image of the local origin, so mapping it back must give zero.
    EXPECT_NEAR(glm::distance(c.InverseTransformPoint(position), glm::vec3(0.0f)), 0.0f, 1e-5f);
    // Both signs of a quaternion mean the same rotation, hence the absolute value. The reference
    // is normalized because a product of quaternions can drift from unit length.
    EXPECT_NEAR(std::abs(glm::dot(c.Rotation(), glm::normalize(ReferenceRotation(c)))), 1.0f, 1e-6f);
    const glm::vec3 forward = c.Forward();
    const glm::vec3 expectedForward = glm::normalize(ReferenceRotation(c)) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::distance(forward, expectedForward), 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    TransformTest, TransformMoves,
    ::testing::Values(Move{"OwnPosition",
                           [](Chain& ch) {
                               ch.c->SetLocalPosition({3, 3, 3});
                           }},
                      Move{"OwnRotation",
                           [](Chain& ch) {
                               ch.c->SetLocalEulerAngles({15, 0, 5});
                           }},
                      Move{"OwnScale",
                           [](Chain& ch) {
                               ch.c->SetLocalScale({0.5f, 4, 1});
                           }},
                      Move{"OwnValuesWrittenAgainThenChanged",
                           [](Chain& ch) {
                               // Writes back equal values and reads the matrix, so that a fresh
                               // result is kept just before the real change. That change must
                               // still be noticed.
                               ch.c->SetLocalPosition(ch.c->LocalPosition());
                               ch.c->SetLocalRotation(ch.c->LocalRotation());
                               (void)ch.c->LocalToWorldMatrix();
                               ch.c->SetLocalRotation(glm::angleAxis(0.5f, glm::vec3(1, 0, 0)));
                           }},
                      Move{"OwnWorldPosition",
                           [](Chain& ch) {
                               // Sets a world position; the reference then works from whatever
                               // local position this stored.
                               ch.c->SetPosition({-2, 5, 1});
                           }},
                      Move{"ParentRotation",
                           [](Chain& ch) {
                               ch.b->SetLocalEulerAngles({0, 90, 0});
                           }},
                      Move{"ParentScale",
                           [](Chain& ch) {
                               ch.b->SetLocalScale({1, 3, 1});
                           }},
                      Move{"GrandparentPosition",
                           [](Chain& ch) {
                               ch.a->SetPosition({7, 0, 0});
                           }},
                      Move{"GrandparentRotate",
                           [](Chain& ch) {
                               ch.a->Rotate({0, 30, 0}, true);
                           }},
                      Move{"ReparentKeepingWorldPose", [](Chain& ch) { ch.c->SetParent(ch.other, true); }},
                      Move{"ReparentKeepingLocalPose", [](Chain& ch) { ch.c->SetParent(ch.other, false); }},
                      Move{"ParentReparented", [](Chain& ch) { ch.b->SetParent(ch.other, false); }},
                      Move{"ReparentToTheRoot", [](Chain& ch) { ch.c->SetParent(nullptr, false); }}),
    [](const auto& info) { return info.param.name; });

TEST(TransformTest, PlacingInTheWorldUsesTheParentsPoseOfNow) {
    // The parent's inverse is kept between moves; each kind of parent move must be seen by it.
    const std::vector<Move> parentMoves{
        {"Position",
         [](Chain& ch) {
             ch.b->SetLocalPosition({4, -1, 2});
         }},
        {"Rotation",
         [](Chain& ch) {
             ch.b->SetLocalEulerAngles({0, 70, 20});
         }},
        {"Scale",
         [](Chain& ch) {
             ch.b->SetLocalScale({3, 1, 1});
         }},
        {"GrandparentMove",
         [](Chain& ch) {
             ch.a->SetLocalPosition({0, -5, 0});
         }},
        {"Reparent", [](Chain& ch) { ch.b->SetParent(ch.other, false); }},
    };
    for (const Move& move : parentMoves) {
        Chain chain;
        const glm::vec3 target(2, 3, -4);
        // The first placing needs the parent's inverse, so it can be kept before the parent moves.
        chain.c->SetPosition(target);
        move.apply(chain);
        // The parent's move has carried c off the target. Placing it again with the old inverse
        // would leave it somewhere else.
        chain.c->SetPosition(target);
        EXPECT_NEAR(glm::distance(chain.c->Position(), target), 0.0f, 1e-4f) << move.name;
    }
}

TEST(TransformTest, VersionAloneNoticesEveryAncestorMove) {
    // Services often read only the version of a deep transform, never its parents' poses.
    Chain chain;
    uint64_t last = chain.c->Version();
    for (int i = 0; i < 3; ++i) {
        // The value differs from the current one on each pass (y is 0, 1, 2, and the scale below
        // is 2, 3, 4), so each write is a real change. No pose is read in between that could
        // refresh anything.
        chain.a->SetLocalPosition({0, static_cast<float>(i), 0});
        const uint64_t now = chain.c->Version();
        EXPECT_GT(now, last) << "move " << i;
        last = now;
        chain.b->SetLocalScale({1, 1, static_cast<float>(i + 2)});
        EXPECT_GT(chain.c->Version(), last) << "move " << i;
        last = chain.c->Version();
    }
}

TEST(TransformTest, VersionNeverGoesBackWhenMovedUnderAQuieterParent) {
    // c's old parents moved many times, its new one never: its version must still only grow, or
    // a service holding an old number could take the new pose for one it has seen.
    Chain chain;
    for (int i = 0; i < 20; ++i) {
        chain.a->SetLocalPosition({static_cast<float>(i), 0, 0});
    }
    World& world = chain.world;
    Transform& fresh = world.CreateObject("fresh")->GetTransform();
    std::vector<uint64_t> seen{chain.c->Version()};
    // A version formed just by adding up the ancestors' counts would fall here, from a much-moved
    // chain to a parent that never moved.
    chain.c->SetParent(&fresh, false);
    seen.push_back(chain.c->Version());
    fresh.SetLocalPosition({0, 1, 0});
    seen.push_back(chain.c->Version());
    // Coming back under b must give a new number too, not the one c had there before.
    chain.c->SetParent(chain.b, false);
    seen.push_back(chain.c->Version());
    for (size_t i = 1; i < seen.size(); ++i) {
        // Each step must be strictly greater than the last; an equal number would hide the change.
        EXPECT_GT(seen[i], seen[i - 1]) << "step " << i;
    }
}

}  // namespace
}  // namespace engine
