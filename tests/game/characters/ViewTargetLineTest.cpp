/*
 * Checks the row of dots that shows where the player's ball would go. LineScene puts a character,
 * a carried ball and a dot template into a world with real physics, and its first tick lets
 * ViewTargetLine create the dots. Each test then places the ball, calls ShowSpheres and ticks
 * once, after which the line runs from the character towards the ball until it meets a wall on a
 * masked layer or reaches its full length. Hiding the dots or losing the ball must leave the last
 * line untouched.
 */
#include "game/characters/ViewTargetLine.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <memory>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/CharacterMove.h"
#include "tests/engine/content/TempContent.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWallLayer = 9;
constexpr int kDots = 10;
constexpr float kLength = 10.0f;
// Off the origin on all three axes, so a line that forgot to add the character's position would
// miss the expected points.
const glm::vec3 kCharacterAt{1.0f, 0.5f, 2.0f};

bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    return glm::all(glm::epsilonEqual(a, b, tolerance));
}

// The player's character with its aim line, a ball it carries and a dot template, on the real
// physics.
struct LineScene {
    LineScene() {
        content.Write("resources/Dot.json", R"({"name": "Dot"})");
        world.SetContent(
            std::make_unique<engine::ContentLibrary>(content.Root(), engine::ComponentRegistry()));
        world.SetPhysics(std::make_unique<engine::PhysicsWorld>(world));

        world.BeginBatch();
        character = world.CreateObject("PlayerCharacter");
        character->GetTransform().SetPosition(kCharacterAt);
        auto* body = character->AddComponent<engine::Rigidbody>();
        // Without gravity and as a kinematic body the character stays where the test puts it, so
        // expected points can be worked out from kCharacterAt.
        body->useGravity = false;
        body->isKinematic = true;
        move = character->AddComponent<CharacterMove>();
        move->IsStop = true;
        line = character->AddComponent<ViewTargetLine>();
        line->sphereTemplate = engine::Asset<engine::Prefab>(
            "Dot", engine::ContentLibrary::Of(world)->Load<engine::Prefab>("Dot"));
        line->countSpawnSpheres = kDots;
        line->length = kLength;
        // The mask has one bit per layer, so the line meets walls on layer 9 and passes through
        // those on layer 0.
        line->mask = 1u << kWallLayer;
        ball = &world.CreateObject("Ball")->GetTransform();
        move->Ball = ball;
        world.EndBatch();
        // The dots are made during this first tick; a test that reads spheres straight after
        // construction relies on it.
        world.Tick(kFrame);
    }

    // A wall across +z whose near face is `distance` ahead of the character.
    void WallAhead(float distance, int layer) {
        engine::GameObject* wall = world.CreateObject("Wall");
        wall->layer = layer;
        // The box is 1 deep, so its centre lies half a unit behind the near face. For a distance
        // of 3 the centre is at z = 2 + 3 + 0.5 = 5.5 and the face at 5. With a height of 4 it
        // spans y from -2 to 2, which includes the character's 0.5.
        wall->GetTransform().SetPosition({kCharacterAt.x, 0.0f, kCharacterAt.z + distance + 0.5f});
        wall->AddComponent<engine::BoxCollider>()->size = {20.0f, 4.0f, 1.0f};
    }
    void CarryBallTowards(glm::vec2 direction) {
        // The tests pass unit directions, such as (0.6, 0.8), so the ball is one unit from the
        // character and the direction can be scaled directly by the expected length.
        ball->SetPosition(kCharacterAt + glm::vec3(direction.x, 0.0f, direction.y));
    }
    std::vector<glm::vec3> Dots() const {
        std::vector<glm::vec3> out;
        for (const auto& dot : line->spheres) {
            out.push_back(dot->Position());
        }
        return out;
    }

    TempContent content;
    engine::World world;
    engine::GameObject* character = nullptr;
    CharacterMove* move = nullptr;
    ViewTargetLine* line = nullptr;
    engine::Transform* ball = nullptr;
};

TEST(ViewTargetLine, StartMakesFreeStandingHiddenDots) {
    LineScene scene;
    ASSERT_EQ(scene.line->spheres.size(), static_cast<size_t>(kDots));
    EXPECT_EQ(scene.line->characterMove.Get(), scene.move);
    for (const auto& dot : scene.line->spheres) {
        // Dots without a parent do not move along with the character; their positions change only
        // when the line places them.
        EXPECT_EQ(dot->Parent(), nullptr);
        EXPECT_FALSE(dot->GetGameObject().ActiveSelf());
    }
    EXPECT_FALSE(scene.line->isCalculate);
    scene.line->ShowSpheres();
    for (const auto& dot : scene.line->spheres) {
        EXPECT_TRUE(dot->GetGameObject().ActiveSelf());
    }
    EXPECT_TRUE(scene.line->isCalculate);
}

TEST(ViewTargetLine, RunsTowardsTheBallUntilTheFirstObstacle) {
    struct Case {
        const char* label;
        glm::vec2 direction;
        int wallLayer;  // -1: no wall
        float expectedLength;
    };
    const Case cases[] = {
        {"open floor", {0.6f, 0.8f}, -1, kLength},
        {"wall 3 ahead", {0.0f, 1.0f}, kWallLayer, 3.0f},
        {"wall on a layer the line ignores", {0.0f, 1.0f}, 0, kLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LineScene scene;
        if (c.wallLayer >= 0) {
            scene.WallAhead(3.0f, c.wallLayer);
        }
        scene.CarryBallTowards(c.direction);
        scene.line->ShowSpheres();
        scene.world.Tick(kFrame);

        const glm::vec2 start(kCharacterAt.x, kCharacterAt.z);
        // With the wall 3 ahead this is (1, 2) + (0, 1) * 3 = (1, 5), exactly on its near face. On
        // open floor it is the full 10 units away.
        const glm::vec2 finish = start + c.direction * c.expectedLength;
        EXPECT_NEAR(scene.line->startPoint.x, start.x, 1e-4f);
        EXPECT_NEAR(scene.line->startPoint.y, start.y, 1e-4f);
        EXPECT_NEAR(scene.line->finishPoint.x, finish.x, 1e-3f);
        EXPECT_NEAR(scene.line->finishPoint.y, finish.y, 1e-3f);
        const std::vector<glm::vec3> dots = scene.Dots();
        for (int i = 0; i < kDots; ++i) {
            SCOPED_TRACE(i);
            // Dividing by the number of dots, not by one less, puts the first dot on the start and
            // leaves the last short of the finish. Over 10 units the ten dots stand 1 apart and
            // end at 9; over 3 units they stand 0.3 apart and end at 2.7. All lie at height 0,
            // although the character is at 0.5.
            const glm::vec2 p = glm::mix(start, finish, static_cast<float>(i) / kDots);
            EXPECT_TRUE(Near(dots[i], {p.x, 0.0f, p.y}));
        }
    }
}

TEST(ViewTargetLine, StaysPutWhileHiddenOrWithoutABall) {
    struct Case {
        const char* label;
        bool hide;
        bool dropBall;
    };
    for (const Case& c : {Case{"hidden", true, false}, Case{"no ball", false, true}}) {
        SCOPED_TRACE(c.label);
        LineScene scene;
        scene.CarryBallTowards({1.0f, 0.0f});
        scene.line->ShowSpheres();
        scene.world.Tick(kFrame);
        // Taken after one tick with the line live, so the later comparison is against real
        // positions and not against dots that were never placed.
        const std::vector<glm::vec3> before = scene.Dots();
        const glm::vec2 finish = scene.line->finishPoint;
        if (c.hide) {
            scene.line->HideSpheres();
        }
        if (c.dropBall) {
            scene.move->Ball = nullptr;
        }
        // Character and ball both move, and the ball ends up ahead along +z instead of +x. Any
        // recalculation would change the start and the direction, so equal dots prove that none
        // took place.
        scene.character->GetTransform().SetPosition(kCharacterAt + glm::vec3(0.0f, 0.0f, -4.0f));
        scene.ball->SetPosition(kCharacterAt + glm::vec3(0.0f, 0.0f, -3.0f));
        scene.world.Tick(kFrame);
        EXPECT_EQ(scene.Dots(), before);
        EXPECT_EQ(scene.line->finishPoint, finish);
    }
}

}  // namespace
