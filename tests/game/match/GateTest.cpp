/*
 * Covers a gate's whole life: opening into a still or a sliding goal, the sliding itself, closing,
 * and the ball that enters the finish zone. Opening hides the wall, draws the goal's form and a
 * possible goalkeeper from the world's random generator, and tells the zone in use which side it
 * counts against. The sliding goal moves its collider object and bends the goal mesh by a blend
 * weight in step, so the two are checked together. The goalkeeper belongs to the side's object
 * rather than to the gate, and so outlives a closed gate.
 */
#include "game/match/Gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Euler.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/game/match/SidesTestWorld.h"

namespace {

using sidestest::GateParts;
using sidestest::SidesWorld;

// Destroyed objects stay in the child list until a later frame removes them, so those already
// marked are skipped. The pointers are borrowed and hold only while the objects exist.
std::vector<engine::GameObject*> LiveChildren(const engine::GameObject& object) {
    std::vector<engine::GameObject*> children;
    for (const auto& child : object.Children()) {
        if (!child->IsDestroying()) {
            children.push_back(child.get());
        }
    }
    return children;
}

// Odds of 0 and 100 leave nothing to chance, so the three seeds must agree on the form and on
// whether a goalkeeper appears. An IndexGoalkeeper of -1 asks for a random one, and only there
// does the seed matter.
TEST(GateOpen, TheOddsPickTheFormAndTheGoalkeeper) {
    struct Case {
        int percentGateMove;
        int percentSpawnGoalkeeper;
        int indexGoalkeeper;
        bool moving;
        bool goalkeeper;
    };
    const std::vector<Case> cases{
        {0, 0, 0, false, false},
        {100, 0, 0, true, false},
        {0, 100, 1, false, true},
        {100, 100, -1, true, true},
    };
    for (const Case& c : cases) {
        for (const uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::to_string(c.percentGateMove) + "/" + std::to_string(c.percentSpawnGoalkeeper) +
                         " seed " + std::to_string(seed));
            SidesWorld scene(seed);
            const GateParts& parts = scene.enemy;
            parts.gate->PercentGateMove = c.percentGateMove;
            parts.gate->PercentSpawnGoalkeeper = c.percentSpawnGoalkeeper;
            parts.gate->IndexGoalkeeper = c.indexGoalkeeper;
            // The zones and the sliding direction start out wrong on purpose, so the checks below
            // pass only if Open sets them.
            parts.staticFinish->Side = EnPlayingSide::PLAYER;
            parts.moveFinish->Side = EnPlayingSide::PLAYER;
            parts.gateMove->moveIsLeft = false;
            // A copy of the generator, taken before Open, foretells its draws without disturbing
            // them. Open draws the form, then the goalkeeper's odds, then the index; a change in
            // that order or number breaks the random case here.
            engine::Random draws = scene.world.random;
            draws.Range(0, 100);
            draws.Range(0, 100);
            const int anyIndex = draws.Range(0, 2);

            parts.gate->Open();
            EXPECT_TRUE(parts.gate->IsOpen);
            EXPECT_FALSE(parts.wall->ActiveSelf());
            EXPECT_EQ(parts.gateStatic->ActiveSelf(), !c.moving);
            EXPECT_EQ(parts.gateMove->GetGameObject().ActiveSelf(), c.moving);
            const FinishZone* finish = c.moving ? parts.moveFinish : parts.staticFinish;
            EXPECT_EQ(finish->Side, EnPlayingSide::ENEMY);
            if (c.moving) {
                EXPECT_TRUE(parts.gateMove->IsMove());
                EXPECT_TRUE(parts.gateMove->moveIsLeft);
                // Only x is centred; the slider keeps the height and depth it has in the scene. A
                // blend weight of 50 is the mesh's middle position.
                const glm::vec3 slider = parts.slider->LocalPosition();
                EXPECT_FLOAT_EQ(slider.x, 0.0f);
                EXPECT_FLOAT_EQ(slider.y, 0.5f);
                EXPECT_FLOAT_EQ(slider.z, 0.25f);
                EXPECT_FLOAT_EQ(parts.goalMesh->GetBlendShapeWeight(0), 50.0f);
            }

            // The goalkeeper is looked for among the children of the side, not of the gate.
            const std::vector<engine::GameObject*> placed = LiveChildren(scene.enemySide->GetGameObject());
            const std::string expected =
                "Goalkeeper" + std::to_string(c.indexGoalkeeper == -1 ? anyIndex : c.indexGoalkeeper);
            ASSERT_EQ(placed.size(), c.goalkeeper ? 1u : 0u);
            if (c.goalkeeper) {
                EXPECT_EQ(placed[0]->name, expected);
                const engine::Transform& keeper = placed[0]->GetTransform();
                // The two goalkeepers stand in different places, so the position also proves that
                // the right one was loaded.
                const glm::vec3 stored =
                    expected == "Goalkeeper1" ? glm::vec3(1.0f, 0.0f, 18.5f) : glm::vec3(0, 0, 18);
                EXPECT_NEAR(glm::distance(keeper.Position(), stored), 0.0f, 1e-5f);
                // A quaternion and its negative describe the same rotation, hence the absolute
                // value: 1 means that the goalkeeper is turned by exactly 180 degrees.
                EXPECT_NEAR(
                    std::abs(glm::dot(keeper.Rotation(), engine::QuatFromEuler({0.0f, 180.0f, 0.0f}))), 1.0f,
                    1e-5f);
            }
            const auto opened = scene.Traced("gateOpened");
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0]["side"], "ENEMY");
            EXPECT_EQ(opened[0]["moving"], c.moving);
            EXPECT_EQ(opened[0]["goalkeeper"], c.goalkeeper ? expected : "");
        }
    }
}

TEST(GateOpen, OpeningAnOpenGateChangesNothing) {
    SidesWorld scene;
    const GateParts& parts = scene.enemy;
    parts.gate->PercentGateMove = 100;
    parts.gate->PercentSpawnGoalkeeper = 100;
    parts.gate->IndexGoalkeeper = 0;
    parts.gate->Open();
    // Moves the goal off the middle, so a second opening that centred it again would be noticed.
    scene.Frames(3);
    const float slid = parts.slider->LocalPosition().x;
    ASSERT_LT(slid, 0.0f);

    // With these odds a new draw would choose the still goal, so the sliding one staying active
    // shows that nothing was chosen again.
    parts.gate->PercentGateMove = 0;
    // The copy and the world's generator give the same next number only if Open drew nothing in
    // between. The wide range makes a chance match very unlikely.
    engine::Random before = scene.world.random;
    parts.gate->Open();
    EXPECT_EQ(scene.world.random.Range(0, 1 << 30), before.Range(0, 1 << 30));  // nothing drawn
    EXPECT_FALSE(parts.gateStatic->ActiveSelf());
    EXPECT_TRUE(parts.gateMove->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(parts.slider->LocalPosition().x, slid);
    EXPECT_EQ(LiveChildren(scene.enemySide->GetGameObject()).size(), 1u);
    EXPECT_EQ(scene.Traced("gateOpened").size(), 1u);
}

TEST(GateClose, ClosesAnOpenGateAndLeavesAClosedOneAlone) {
    SidesWorld scene;
    const GateParts& parts = scene.enemy;
    // A closed gate is left exactly as the scene has it.
    parts.gateStatic->SetActive(true);
    parts.gate->Close();
    EXPECT_TRUE(parts.gateStatic->ActiveSelf());
    EXPECT_TRUE(parts.wall->ActiveSelf());
    EXPECT_FALSE(parts.gate->IsOpen);
    // Put back by hand, as Close left it alone, so the second half starts from a properly closed
    // gate.
    parts.gateStatic->SetActive(false);

    parts.gate->PercentGateMove = 100;
    parts.gate->PercentSpawnGoalkeeper = 100;
    parts.gate->IndexGoalkeeper = 1;
    parts.gate->Open();
    parts.gate->Close();
    EXPECT_FALSE(parts.gate->IsOpen);
    EXPECT_TRUE(parts.wall->ActiveSelf());
    EXPECT_FALSE(parts.gateStatic->ActiveSelf());
    EXPECT_FALSE(parts.gateMove->GetGameObject().ActiveSelf());
    // The goalkeeper goes with its half, not with the gate.
    scene.Frames(1);
    EXPECT_EQ(LiveChildren(scene.enemySide->GetGameObject()).size(), 1u);
    // Clears the half, goalkeeper included; the child list is empty only after the next frame.
    scene.enemySide->DestroyAllObjects();
    scene.Frames(1);
    EXPECT_TRUE(scene.enemySide->GetGameObject().Children().empty());
}

TEST(GateOpen, AGateAuthoredAsContentOpensIntoItsMovingGoal) {
    SidesWorld scene;
    const auto prefab = engine::ContentLibrary::Of(scene.world)->Load<engine::Prefab>("Gates/EnemyGate");
    ASSERT_TRUE(prefab) << engine::ContentLibrary::Of(scene.world)->Errors().size();
    Gate* gate = prefab->Instantiate(scene.world)->GetComponent<Gate>();
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(gate->gateMove && gate->moveGateFinish && gate->gateStatic && gate->staticGateFinish &&
                gate->wall);
    const GateMove& moving = *gate->gateMove;
    EXPECT_FLOAT_EQ(moving.leftColliderPosition, -1.25f);
    EXPECT_FLOAT_EQ(moving.speed, 1.5f);

    gate->PercentGateMove = 100;
    gate->Open();
    EXPECT_FALSE(gate->wall->ActiveSelf());
    EXPECT_TRUE(moving.GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(gate->moveGateFinish->Side, EnPlayingSide::ENEMY);
    EXPECT_FLOAT_EQ(moving.colliderObject->LocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(moving.colliderObject->LocalPosition().z, 0.5f);
    // The goal's mesh on the same object was found and bent to the middle.
    ASSERT_TRUE(moving.meshRenderer);
    EXPECT_FLOAT_EQ(moving.meshRenderer->GetBlendShapeWeight(0), 50.0f);
    scene.Frames(10);
    // Ten frames at speed 1.5 cover 0.3 to the left. That is 24% of the 1.25 to the left end, so
    // the weight drops by the same share, from 50 to 38.
    EXPECT_NEAR(moving.colliderObject->LocalPosition().x, -0.3f, 1e-5f);
    EXPECT_NEAR(moving.meshRenderer->GetBlendShapeWeight(0), 38.0f, 1e-3f);
}

TEST(GateMoveSlide, FromTheMiddleToTheLeftEndThenToTheRightEnd) {
    // Frames of 1/32 s are exact in binary, so the arrival frames are exact too.
    constexpr double kFrame = 1.0 / 32.0;
    SidesWorld scene;
    const GateParts& parts = scene.enemy;
    // Ends at -1 and 1 with speed 2 give 2 / 32 = 0.0625 per frame, or 16 frames from the middle
    // to an end. The weight follows the position as (x + 1) / 2 * 100, so x = -0.5 gives 25.
    parts.gateMove->leftColliderPosition = -1.0f;
    parts.gateMove->rightColliderPosition = 1.0f;
    parts.gateMove->speed = 2.0f;
    parts.gate->PercentGateMove = 100;
    parts.gate->Open();

    // One stretch of sliding and the state expected at its end. Frames add up from row to row, so
    // changing one count shifts all the rows after it.
    struct Step {
        int frames;  // since the previous step
        float x;
        float weight;
    };
    // The rows one frame before each end show that the goal neither turns early nor overshoots: 15
    // frames reach 0.9375, and the 16th reaches 1 exactly.
    const std::vector<Step> steps{
        {8, -0.5f, 25.0f},                                                 // 0.25 s
        {7, -0.9375f, 3.125f}, {1, -1.0f, 0.0f},                           // 0.5 s: the left end
        {16, 0.0f, 50.0f},     {15, 0.9375f, 96.875f}, {1, 1.0f, 100.0f},  // 1 s later: the right end
        {16, 0.0f, 50.0f},                                                 // and back
    };
    int frame = 0;
    for (const Step& step : steps) {
        scene.Frames(step.frames, kFrame);
        frame += step.frames;
        SCOPED_TRACE(frame);
        EXPECT_FLOAT_EQ(parts.slider->LocalPosition().x, step.x);
        EXPECT_FLOAT_EQ(parts.goalMesh->GetBlendShapeWeight(0), step.weight);
        EXPECT_FLOAT_EQ(parts.slider->LocalPosition().y, 0.5f);
        EXPECT_FLOAT_EQ(parts.slider->LocalPosition().z, 0.25f);
    }
}

TEST(GateMoveSlide, KeyGStopsAndRestartsTheSliding) {
    SidesWorld scene;
    const GateParts& parts = scene.enemy;
    parts.gateMove->speed = 2.0f;
    parts.gate->PercentGateMove = 100;
    parts.gate->Open();
    scene.Frames(5);
    // Five steps left of the middle, so stopping here and restarting from the middle give clearly
    // different positions.
    const float stoppedAt = parts.slider->LocalPosition().x;

    // The key is held for a single frame and then released, so the later press counts as a new
    // one.
    scene.world.input.PressKey(engine::KeyCode::G);
    scene.Frames(1);
    scene.world.input.ReleaseKey(engine::KeyCode::G);
    EXPECT_FALSE(parts.gateMove->IsMove());
    scene.Frames(5);
    EXPECT_FLOAT_EQ(parts.slider->LocalPosition().x, stoppedAt);

    scene.world.input.PressKey(engine::KeyCode::G);
    scene.Frames(1);
    scene.world.input.ReleaseKey(engine::KeyCode::G);
    EXPECT_TRUE(parts.gateMove->IsMove());
    EXPECT_TRUE(parts.gateMove->moveIsLeft);
    // Back to the middle, then one frame's step to the left.
    EXPECT_NEAR(parts.slider->LocalPosition().x, -2.0f * static_cast<float>(sidestest::kFrame), 1e-6f);
}

TEST(FinishZoneGoal, TheBallEnteringEndsTheSublevelAgainstTheZonesSide) {
    struct Case {
        std::string tag;
        EnPlayingSide zoneSide;
        bool goal;
    };
    // The untagged object has the same shape and path as the ball, so only its tag can keep it
    // from scoring.
    for (const Case& c : {Case{"Ball", EnPlayingSide::ENEMY, true}, Case{"Ball", EnPlayingSide::PLAYER, true},
                          Case{"Untagged", EnPlayingSide::ENEMY, false}}) {
        SCOPED_TRACE(c.tag + " " + std::string(SideName(c.zoneSide)));
        SidesWorld scene;
        // A zone ignores the ball when no sublevel is being played, so play has to be on.
        scene.manager->IsGame = true;
        scene.world.BeginBatch();
        engine::GameObject* zoneObject = scene.world.CreateObject("Zone");
        zoneObject->GetTransform().SetPosition({0.0f, 0.5f, 30.0f});
        auto* trigger = zoneObject->AddComponent<engine::BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = {4.0f, 1.0f, 1.0f};
        auto* zone = zoneObject->AddComponent<FinishZone>();
        zone->Side = c.zoneSide;
        engine::GameObject* ball = scene.world.CreateObject("Ball");
        ball->tag = c.tag;
        // The ball's front starts at z = 27.3 and the zone's near face is at 30 - 0.5 = 29.5. At
        // speed 10 it covers the 2.2 between them in about 0.22 s, well within the 20 frames run
        // below.
        ball->GetTransform().SetPosition({0.0f, 0.5f, 27.0f});
        ball->AddComponent<engine::SphereCollider>()->radius = 0.3f;
        auto* body = ball->AddComponent<engine::Rigidbody>();
        // Keeps the ball at height 0.5, the middle of the zone, for the whole flight.
        body->useGravity = false;
        scene.world.EndBatch();
        body->SetVelocity({0.0f, 0.0f, 10.0f});

        scene.Frames(20);
        const auto goals = scene.Traced("goal");
        // Exactly one goal, although the ball stays inside the zone for several frames.
        ASSERT_EQ(goals.size(), c.goal ? 1u : 0u);
        EXPECT_EQ(scene.manager->IsGame, !c.goal);
        if (c.goal) {
            EXPECT_EQ(goals[0]["side"], SideName(c.zoneSide));
            // A goal against the enemy wins the sublevel: the next one is on its way.
            EXPECT_EQ(scene.manager->IsNextSublevelPending(), c.zoneSide == EnPlayingSide::ENEMY);
        }
    }
}

}  // namespace
