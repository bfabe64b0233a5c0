#include "game/match/Obstacles.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/TweenManager.h"

namespace {

constexpr double kFrame = 0.02;

// Runs the start frame, then `seconds` of 0.02 s frames.
void RunFor(engine::World& world, double seconds) {
    // Rounding keeps a quotient that lands just under a whole number from losing a frame: 0.5 s
    // gives 25 ticks.
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
        world.Tick(kFrame);
    }
}

TEST(ObstaclesMotion, SlidesBackAndForthFacingAlongTheLine) {
    engine::World world;
    auto* obstacle = world.CreateObject("o")->AddComponent<Obstacles>();
    obstacle->GetTransform().SetPosition({5, 0.5f, 5});
    obstacle->canMoveXZ = true;
    obstacle->startPoint = {-2, 0};
    obstacle->finishPoint = {2, 0};
    obstacle->moveXZTime = 1.0f;
    world.Tick(kFrame);  // Start
    const engine::Transform& t = obstacle->GetTransform();
    // The first tick replaces the authored x of 5 with startPoint's -2, while the height of 0.5
    // stays.
    EXPECT_FLOAT_EQ(t.Position().x, -2.0f);
    EXPECT_FLOAT_EQ(t.Position().y, 0.5f);
    EXPECT_NEAR(t.Right().x, 1.0f, 1e-5);
    RunFor(world, 0.5);
    EXPECT_NEAR(t.Position().x, 0.0f, 1e-4);
    RunFor(world, 0.5);
    EXPECT_FLOAT_EQ(t.Position().x, 2.0f);
    // One leg lasts moveXZTime, so 2 s in all is out and back.
    RunFor(world, 1.0);
    EXPECT_NEAR(t.Position().x, -2.0f, 1e-4);
}

TEST(ObstaclesMotion, FacesAlongADiagonalLine) {
    engine::World world;
    auto* obstacle = world.CreateObject("o")->AddComponent<Obstacles>();
    obstacle->canMoveXZ = true;
    obstacle->startPoint = {0, 0};
    obstacle->finishPoint = {0, 3};
    world.Tick(kFrame);
    const glm::vec3 right = obstacle->GetTransform().Right();
    EXPECT_NEAR(right.x, 0.0f, 1e-5);
    // The second component of the points is world z, so a line from (0, 0) to (0, 3) turns the
    // obstacle's right axis to +z.
    EXPECT_NEAR(right.z, 1.0f, 1e-5);
}

TEST(ObstaclesMotion, BobsBetweenDownAndUp) {
    engine::World world;
    auto* obstacle = world.CreateObject("o")->AddComponent<Obstacles>();
    obstacle->GetTransform().SetPosition({1, 3, 2});
    obstacle->canMoveY = true;
    obstacle->downPoint = 0.0f;
    obstacle->upPoint = 1.0f;
    obstacle->moveYTime = 0.5f;
    world.Tick(kFrame);
    const engine::Transform& t = obstacle->GetTransform();
    // The bob runs between absolute heights: the authored y of 3 gives way to downPoint, and x and
    // z keep their values.
    EXPECT_FLOAT_EQ(t.Position().y, 0.0f);
    RunFor(world, 0.5);
    EXPECT_FLOAT_EQ(t.Position().y, 1.0f);
    RunFor(world, 0.5);
    EXPECT_NEAR(t.Position().y, 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(t.Position().x, 1.0f);
    EXPECT_FLOAT_EQ(t.Position().z, 2.0f);
}

TEST(ObstaclesMotion, SpinsOneTurnPerTurnoverTimeEitherWay) {
    for (const bool invert : {false, true}) {
        engine::World world;
        auto* obstacle = world.CreateObject("o")->AddComponent<Obstacles>();
        obstacle->canRotate = true;
        obstacle->turnoverTime = 1.0f;
        obstacle->isInvertRotate = invert;
        world.Tick(kFrame);
        RunFor(world, 0.2);  // a fifth of a turn
        // 0.2 s of a 1 s turn is 72 degrees; the inverted spin reaches -72, which reads back as
        // 288.
        EXPECT_NEAR(obstacle->GetTransform().EulerAngles().y, invert ? 288.0f : 72.0f, 0.05) << invert;
        RunFor(world, 1.0);  // a full turn later it is back at the same angle: the spin goes on
        EXPECT_NEAR(obstacle->GetTransform().EulerAngles().y, invert ? 288.0f : 72.0f, 0.05) << invert;
    }
}

TEST(ObstaclesMotion, NoFlagsNoMotion) {
    engine::World world;
    auto* obstacle = world.CreateObject("o")->AddComponent<Obstacles>();
    obstacle->GetTransform().SetPosition({1, 2, 3});
    RunFor(world, 2.0);
    EXPECT_EQ(obstacle->GetTransform().Position(), glm::vec3(1, 2, 3));
    // An unmoved position could also come from a tween that goes nowhere, so the count shows that
    // none is running.
    EXPECT_EQ(engine::TweenManager::Of(world).ActiveCount(), 0u);
}

}  // namespace

// The floor each kind of motion sweeps, as characters choosing where to stand see it: a slide's
// whole run, a spin's circle, the foot of a bob that comes up through the floor, and nothing for
// an obstacle that stands still or only bobs below the floor.
TEST(ObstaclesSweptFloor, CoversWhatTheMotionsReachAndPushesPointsToItsEdge) {
    struct Case {
        const char* name;
        void (*set)(Obstacles&);
        glm::vec2 inside;  // {0, 0} when nothing is swept
        glm::vec2 outside;
        glm::vec2 pushedTo;  // where `inside` is pushed, with margin 0.5
    };
    const Case cases[] = {
        {"slide",
         [](Obstacles& o) {
             o.canMoveXZ = true;
             o.startPoint = {-2, 1};
             o.finishPoint = {2, 1};
         },
         {2.8f, 1.1f},
         {3.5f, 1.0f},
         {2.8f, 1.7f}},  // beyond the far end by the box's half length
        {"spin",
         [](Obstacles& o) { o.canRotate = true; },
         {0.0f, -0.9f},
         {0.0f, -1.6f},
         {0.0f, -1.4220f}},  // arm tip 0.922 out
        {"bob through the floor",
         [](Obstacles& o) {
             o.canMoveY = true;
             o.downPoint = -1.0f;
             o.upPoint = 0.4f;
         },
         {0.95f, 0.0f},
         {0.0f, 0.9f},
         {1.4f, 0.0f}},
        {"bob under the floor",
         [](Obstacles& o) {
             o.canMoveY = true;
             o.downPoint = -2.0f;
             o.upPoint = -0.5f;
         },
         {0.0f, 0.0f},
         {0.0f, 0.0f},
         {0.0f, 0.0f}},
        {"still", [](Obstacles&) {}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        engine::GameObject* object = world.CreateObject("o");
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->size = {1.8f, 0.8f, 0.4f};
        auto* obstacle = object->AddComponent<Obstacles>();
        c.set(*obstacle);
        world.Tick(kFrame);
        RunFor(world, 0.3);  // somewhere along its motion: the swept floor does not move with it
        if (c.inside == glm::vec2(0.0f)) {
            EXPECT_FALSE(obstacle->Sweeps({0.0f, 0.0f}, 0.5f));
            EXPECT_FALSE(Obstacles::AnySweeps(Obstacles::AllOf(world), {0.3f, 0.1f}, 0.5f));
            continue;
        }
        EXPECT_TRUE(obstacle->Sweeps(c.inside, 0.5f));
        EXPECT_FALSE(obstacle->Sweeps(c.outside, 0.5f));
        const glm::vec2 pushed = Obstacles::OutsideAll(Obstacles::AllOf(world), c.inside, 0.5f);
        EXPECT_NEAR(pushed.x, c.pushedTo.x, 1e-3f);
        EXPECT_NEAR(pushed.y, c.pushedTo.y, 1e-3f);
        EXPECT_FALSE(obstacle->Sweeps(pushed, 0.49f));
    }
}
