/*
 * Runs a ball made from a prefab through a physics world and checks how it answers contacts,
 * borders, catches, carrying and throws, and which effects it leaves. BallScene sets up physics,
 * content and the trace log before it makes objects. MakeBall then starts a ball at rest and gives
 * it a velocity, and Frames moves the world on. ContactProbe records each contact after the ball
 * has answered it, so tests can compare the velocity read before with the one that resulted.
 * Changes of side and fire are read back from the trace.
 */
#include "game/characters/Ball.h"
#include "game/characters/CharacterMove.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Euler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/TraceLog.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/TrailRenderer.h"
#include "game/match/GameManager.h"
#include "game/match/Tower.h"
#include "tests/support/TraceEvents.h"
#include "tests/support/WorldQueries.h"

namespace {

// Fifty frames make a second, so the effect tests look after 45 frames, 0.9 s, and again after 55,
// 1.1 s.
constexpr double kFrame = 0.02;

// Notes what the ball's contacts leave behind; added after Ball, so it sees the ball's answer.
class ContactProbe : public engine::Component {
public:
    struct Entry {
        std::string other;
        glm::vec3 position;
        glm::vec3 velocity;
        glm::vec2 incoming;  // the ball's planar velocity read before the contact
        glm::vec3 normal;
    };

    void OnCollisionEnter(const engine::Collision& collision) override {
        const auto* body = GetComponent<engine::Rigidbody>();
        // The body's velocity is already the ball's answer, while lastVelocity is still the one
        // from before the contact. Having both in one entry lets a test work out the mirror
        // itself. Without contact points the normal is zero, and the mirror formula then gives
        // back the incoming velocity.
        entries.push_back({collision.collider->GetGameObject().name, GetTransform().Position(),
                           body->Velocity(), GetComponent<Ball>()->lastVelocity,
                           collision.contacts.empty() ? glm::vec3(0.0f) : collision.contacts.front().normal});
    }

    std::vector<Entry> entries;
};

// The ball template of tests/data/ball in a world with physics, a captured trace and a disabled
// GameManager (found by the ball, but running no match of its own).
class BallScene {
public:
    BallScene() {
        auto service = std::make_unique<engine::PhysicsWorld>(world);
        world.SetPhysics(std::move(service));
        engine::ComponentRegistry registry;
        engine::RegisterRenderComponents(registry);
        registry.Register<engine::SphereCollider>("SphereCollider");
        registry.Register<engine::Rigidbody>("Rigidbody");
        registry.Register<Ball>("Ball");
        world.SetContent(
            std::make_unique<engine::ContentLibrary>(TOWERBALL_TEST_DATA_DIR "/ball", std::move(registry)));
        world.services.Set(std::make_unique<engine::TraceLog>(traceText));

        world.BeginBatch();
        manager = world.CreateObject("GameManager")->AddComponent<GameManager>();
        manager->SetEnabled(false);
        world.EndBatch();
    }

    // A ball from the template, started (one frame at rest), then given `velocity`.
    Ball* MakeBall(const glm::vec3& position, const glm::vec3& velocity = glm::vec3(0.0f)) {
        const auto prefab = engine::ContentLibrary::Of(world)->Load<engine::Prefab>("Ball");
        engine::GameObject* object = prefab->Instantiate(world, position, std::nullopt);
        ball = object->GetComponent<Ball>();
        body = object->GetComponent<engine::Rigidbody>();
        probe = object->AddComponent<ContactProbe>();
        // This frame runs before the velocity is set, so the ball starts up at rest and its first
        // moving frame belongs to the test. The members ball, body and probe now refer to this
        // ball; a second call would replace them.
        world.Tick(kFrame);
        body->SetVelocity(velocity);
        return ball;
    }

    engine::GameObject* Box(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                            const std::string& tag = "Untagged") {
        engine::GameObject* object = world.CreateObject(name);
        object->tag = tag;
        object->GetTransform().SetPosition(position);
        // A collider without a Rigidbody, so the box stays where it is. The position is its
        // centre: x = 2.5 with a width of 1 puts the near face at 2.
        object->AddComponent<engine::BoxCollider>()->size = size;
        return object;
    }

    // Four walls 1 thick whose inner faces are `half` away from the origin.
    void Arena(float half) {
        // With half = 4 the centre is at 4.5 and the inner face at 4. The length of 10 reaches
        // from -5 to 5, which closes the corners where two walls meet.
        Box("wall+x", {half + 0.5f, 0, 0}, {1, 2, 2 * half + 2});
        Box("wall-x", {-half - 0.5f, 0, 0}, {1, 2, 2 * half + 2});
        Box("wall+z", {0, 0, half + 0.5f}, {2 * half + 2, 2, 1});
        Box("wall-z", {0, 0, -half - 0.5f}, {2 * half + 2, 2, 1});
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Tick(kFrame);
        }
    }

    std::vector<nlohmann::json> Traced(const std::string& event) const {
        return TraceEvents(traceText.str(), event);
    }

    std::vector<engine::GameObject*> RootsNamed(const std::string& name) const {
        return LiveRootsNamed(world, name);
    }

    engine::World world;
    std::ostringstream traceText;
    GameManager* manager = nullptr;
    Ball* ball = nullptr;
    engine::Rigidbody* body = nullptr;
    ContactProbe* probe = nullptr;
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    // Each axis is checked on its own. Failures point into this helper, so the callers' scoped
    // traces are what tells the cases apart.
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(BallTemplate, CarriesTheTagBodyTrailAndAnUnlitFire) {
    BallScene scene;
    Ball* ball = scene.MakeBall({0, 0.3f, 0});
    const engine::GameObject& object = ball->GetGameObject();
    EXPECT_TRUE(object.CompareTag("Ball"));
    EXPECT_EQ(ball->rig.Get(), scene.body);
    EXPECT_EQ(ball->trail.Get(), object.GetComponent<engine::TrailRenderer>());
    EXPECT_FALSE(scene.body->useGravity);
    // Equality, not a bit test: height is the one thing frozen, and the ball stays free to turn.
    EXPECT_EQ(scene.body->constraints, static_cast<uint32_t>(engine::FREEZE_POSITION_Y));
    ASSERT_TRUE(ball->fireEffect);
    EXPECT_EQ(ball->fireEffect->Parent(), &object);
    EXPECT_FALSE(ball->fireEffect->ActiveSelf());
    EXPECT_EQ(ball->collisionEffect.Path(), "Effects/BallHit");
    EXPECT_EQ(ball->ballDestroyEffect.Path(), "Effects/BallBurst");
    EXPECT_FLOAT_EQ(ball->rightBorder, 6.0f);
    EXPECT_FALSE(ball->SuperMode);
    // The starting side matters to the catch test, where setting PLAYER on a new ball leaves no
    // trace entry.
    EXPECT_EQ(ball->CurrentSide, EnPlayingSide::PLAYER);
}

TEST(BallBounce, AWallMirrorsTheIncomingVelocityAndLiftsItToTheFloorSpeed) {
    struct Case {
        const char* name;
        glm::vec3 start;
        glm::vec3 velocity;
        // The part of the velocity into the wall is turned round and the part along it kept, so
        // (6, 0, 8) leaves as (-6, 0, 8). A speed of 3 would leave as -3, but is raised to the
        // floor of 5.
        glm::vec3 leaving;
    };
    // The wall's face is at x = 2. The slow ball reaches it in its first step, so the velocity
    // read before the contact is still the slow one (the frame's clamp has lifted the body's).
    for (const Case& c : {Case{"head-on at 10", {0, 0.3f, 0}, {10, 0, 0}, {-10, 0, 0}},
                          Case{"slanted at 10", {0, 0.3f, 0}, {6, 0, 8}, {-6, 0, 8}},
                          Case{"head-on at 3", {1.67f, 0.3f, 0}, {3, 0, 0}, {-5, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        BallScene scene;
        scene.Box("wall", {2.5f, 0, 0}, {1, 2, 20});
        scene.MakeBall(c.start, c.velocity);
        // Stops at the first contact. The limit of 40 frames is 0.8 s, enough for the slanted
        // ball, at 6 units a second towards the wall, to cross a gap of less than 2.
        for (int i = 0; i < 40 && scene.probe->entries.empty(); ++i) {
            scene.Frames(1);
            printf("DBG frame %d x=%f last=%f v=%f\n", i, scene.ball->GetTransform().Position().x,
                   scene.ball->lastVelocity.x, scene.body->Velocity().x);
        }
        ASSERT_EQ(scene.probe->entries.size(), 1u);
        ExpectNear(scene.probe->entries[0].velocity, c.leaving, 1e-3f);
        scene.Frames(1);
        ExpectNear(scene.body->Velocity(), c.leaving, 1e-3f);
    }
}

TEST(BallBounce, WhatTheBallHitsDecidesWhetherItMirrorsAndCounts) {
    struct Case {
        const char* name;
        std::string tag;
        bool tower;
        bool mirrors;
        int counted;
    };
    // With a dead (bounciness 0) surface the engine alone would leave only the sliding part
    // (0, 0, 6), so a mirrored (-8, 0, 6) shows the ball's own answer.
    for (const Case& c :
         {Case{"wall", "Untagged", false, true, 1}, Case{"tower", "Untagged", true, true, 0},
          Case{"player body", "Player", false, false, 0}, Case{"enemy body", "Enemy", false, false, 0}}) {
        SCOPED_TRACE(c.name);
        BallScene scene;
        engine::GameObject* wall = scene.Box("obstacle", {2.5f, 0, 0}, {1, 2, 20}, c.tag);
        // A tower is known by its component, since its tag is the same as the wall's. It mirrors
        // the ball but does not count as a bounce.
        if (c.tower) {
            wall->AddComponent<Tower>();
        }
        Ball* ball = scene.MakeBall({0, 0.3f, 0});
        engine::PhysicMaterial dead;
        dead.dynamicFriction = dead.staticFriction = 0.0f;
        // MINIMUM takes the lower of the two frictions, so the zero here wins over the wall's
        // value and the sliding speed of 6 is kept.
        dead.frictionCombine = engine::EnPhysicMaterialCombine::MINIMUM;
        ball->GetComponent<engine::SphereCollider>()->material = dead;
        // The speed is 10, and 6 if the x part is lost, both above the floor of 5. The clamp
        // therefore does not blur the result.
        scene.body->SetVelocity({8, 0, 6});
        for (int i = 0; i < 40 && scene.probe->entries.empty(); ++i) {
            scene.Frames(1);
        }
        ASSERT_EQ(scene.probe->entries.size(), 1u);
        const glm::vec3 leaving = scene.probe->entries[0].velocity;
        EXPECT_NEAR(leaving.x, c.mirrors ? -8.0f : 0.0f, 0.05f);
        EXPECT_NEAR(leaving.z, 6.0f, 0.05f);
        EXPECT_EQ(ball->countBounces, c.counted);
        // A body contact is not the ball's first contact either: the next one is still silent.
        EXPECT_EQ(ball->firstCollision, !c.mirrors);
    }
}

TEST(BallBounce, FirstContactIsSilentButCountedLaterOnesLeaveAnEffectForASecond) {
    BallScene scene;
    scene.Box("wall+x", {2.5f, 0, 0}, {1, 2, 20});
    scene.Box("wall-x", {-2.5f, 0, 0}, {1, 2, 20});
    Ball* ball = scene.MakeBall({0, 0.3f, 0.5f}, {10, 0, 0});
    for (int i = 0; i < 40 && scene.probe->entries.empty(); ++i) {
        scene.Frames(1);
    }
    ASSERT_EQ(scene.probe->entries.size(), 1u);
    EXPECT_EQ(ball->countBounces, 1);
    EXPECT_TRUE(scene.RootsNamed("BallHit").empty());

    for (int i = 0; i < 60 && scene.probe->entries.size() < 2; ++i) {
        scene.Frames(1);
    }
    ASSERT_EQ(scene.probe->entries.size(), 2u);
    scene.body->SetVelocity(glm::vec3(0.0f));  // no third contact to muddle the count
    EXPECT_EQ(ball->countBounces, 2);
    const std::vector<engine::GameObject*> effects = scene.RootsNamed("BallHit");
    ASSERT_EQ(effects.size(), 1u);
    const glm::vec3 at = scene.probe->entries[1].position;
    // The effect is put near the floor, at 0.05, under the ball's place at the contact instead of
    // at the ball's own height.
    ExpectNear(effects[0]->GetTransform().Position(), {at.x, 0.05f, at.z}, 1e-4f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(effects[0]->GetTransform().Rotation(), glm::quat(1, 0, 0, 0))), 1.0f,
                1e-6f);

    scene.Frames(45);
    EXPECT_EQ(scene.RootsNamed("BallHit").size(), 1u);
    scene.Frames(10);
    EXPECT_TRUE(scene.RootsNamed("BallHit").empty());
}

TEST(BallBounce, TooManyBouncesSendTheBallAtThePlayerOnEveryLaterContact) {
    BallScene scene;
    scene.Arena(4.0f);
    engine::GameObject* player = scene.world.CreateObject("PlayerCharacter");
    player->GetTransform().SetPosition({1.5f, 0, -2.0f});
    scene.manager->playerCharacterMove = player->AddComponent<CharacterMove>();

    // Faster than the floor speed of 5, so that "its current speed" is not the floor's.
    const glm::vec2 direction = glm::normalize(glm::vec2(1.0f, 0.37f));
    Ball* ball = scene.MakeBall({-1.0f, 0.3f, 1.5f}, glm::vec3(direction.x, 0, direction.y) * 10.0f);
    auto runUntil = [&](size_t contacts) {
        // Contacts are counted from the start of the scene, so a caller wanting one more passes
        // the present count plus one. The 400 frames limit the wait to 8 s.
        for (int i = 0; i < 400 && scene.probe->entries.size() < contacts; ++i) {
            scene.Frames(1);
        }
        return scene.probe->entries.size() >= contacts;
    };
    ASSERT_TRUE(runUntil(8));
    const std::vector<ContactProbe::Entry> contacts = scene.probe->entries;
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE("contact " + std::to_string(i + 1));
        const ContactProbe::Entry& c = contacts[i];
        const glm::vec2 leaving(c.velocity.x, c.velocity.z);
        if (i < 5) {
            const glm::vec2 n(c.normal.x, c.normal.z);
            // The mirror of v at a wall with normal n is v - 2 dot(v, n) n. For v = (3, 4) and n =
            // (-1, 0) the dot product is -3 and the result (-3, 4). Contacts 1 to 5 follow this;
            // from the sixth on the ball is aimed.
            const glm::vec2 mirror = c.incoming - 2.0f * glm::dot(c.incoming, n) * n;
            EXPECT_NEAR(glm::distance(leaving, mirror), 0.0f, 1e-3f);
        } else {
            // Aimed from the ball's place at the contact to the player, on the floor plane. This
            // branch compares the direction alone; the check after it covers the speed of both
            // kinds.
            const glm::vec2 toPlayer =
                glm::normalize(glm::vec2(1.5f, -2.0f) - glm::vec2(c.position.x, c.position.z));
            EXPECT_NEAR(glm::dot(glm::normalize(leaving), toPlayer), 1.0f, 1e-5f);
        }
        EXPECT_NEAR(glm::length(leaving), 10.0f, 0.05f);
    }

    // A catch and a throw start the count again: the next contact is a plain mirror.
    engine::GameObject* catcher = scene.world.CreateObject("Catcher");
    catcher->GetTransform().SetPosition({-1.0f, 0.3f, 0.5f});
    ball->StopMove(&catcher->GetTransform());
    scene.Frames(2);
    ball->StartMove(direction);
    // Taken after the throw and before the next frame, so that it is the index of the first
    // contact that follows.
    const size_t before = scene.probe->entries.size();
    ASSERT_TRUE(runUntil(before + 1));
    const ContactProbe::Entry& next = scene.probe->entries[before];
    const glm::vec2 n(next.normal.x, next.normal.z);
    const glm::vec2 mirror = next.incoming - 2.0f * glm::dot(next.incoming, n) * n;
    EXPECT_NEAR(glm::distance(glm::vec2(next.velocity.x, next.velocity.z), mirror), 0.0f, 1e-3f);
}

TEST(BallBorders, ABallBeyondABorderGoesToTheCentreKeepingItsVelocity) {
    struct Case {
        const char* name;
        glm::vec3 start;
        glm::vec3 velocity;
        bool reset;
    };
    // Borders are x in [-6, 6], z in [-6, 6]; the ball runs along the border it tests.
    const float hair = 1e-3f;
    for (const Case& c : {Case{"on the right border", {6, 0.3f, 1}, {0, 0, 7}, false},
                          Case{"beyond the right border", {6 + hair, 0.3f, 1}, {0, 0, 7}, true},
                          Case{"on the left border", {-6, 0.3f, 1}, {0, 0, 7}, false},
                          Case{"beyond the left border", {-6 - hair, 0.3f, 1}, {0, 0, 7}, true},
                          Case{"on the up border", {1, 0.3f, 6}, {7, 0, 0}, false},
                          Case{"beyond the up border", {1, 0.3f, 6 + hair}, {7, 0, 0}, true},
                          Case{"beyond the down border", {1, 0.3f, -6 - hair}, {7, 0, 0}, true}}) {
        SCOPED_TRACE(c.name);
        BallScene scene;
        scene.MakeBall({0, 0.3f, 0});
        // Moved after MakeBall's frame, because that frame would already have sent a ball beyond
        // the border back to the centre.
        scene.ball->GetTransform().SetPosition(c.start);
        scene.body->SetVelocity(c.velocity);
        scene.Frames(1);
        // At 7 units a second a frame covers 0.14. The speed lies between 5 and 50, so the clamp
        // leaves it alone.
        const glm::vec3 moved = c.start + c.velocity * static_cast<float>(kFrame);
        // A reset ends the frame exactly at the centre, without that frame's movement, and the
        // next frame moves on from there by 0.14. Standing exactly on a border does not count as
        // beyond it.
        ExpectNear(scene.ball->GetTransform().Position(), c.reset ? glm::vec3(0, 0.3f, 0) : moved, 1e-4f);
        ExpectNear(scene.body->Velocity(), c.velocity, 1e-4f);
        scene.Frames(1);
        ExpectNear(scene.ball->GetTransform().Position(),
                   (c.reset ? glm::vec3(0, 0.3f, 0) : moved) + c.velocity * static_cast<float>(kFrame),
                   1e-4f);
    }
}

TEST(BallSpeed, AFreeBallIsHeldBetweenTheFloorAndTheCeilingAndRollsWhileTimeRuns) {
    struct Case {
        const char* name;
        glm::vec3 velocity;
        float timeScale;
        glm::vec3 after;
        bool spins;
    };
    // The floor is 5 and the ceiling 50, with the direction kept. A ball at rest has no direction
    // to speed up along and stays at rest. A time scale of 0 stops the rolling but not the clamp.
    for (const Case& c : {Case{"at rest", {0, 0, 0}, 1.0f, {0, 0, 0}, false},
                          Case{"too slow", {2, 0, 0}, 1.0f, {5, 0, 0}, true},
                          Case{"in range", {0, 0, 20}, 1.0f, {0, 0, 20}, true},
                          Case{"too fast", {0, 0, -60}, 1.0f, {0, 0, -50}, true},
                          Case{"too slow while paused", {2, 0, 0}, 0.0f, {5, 0, 0}, false}}) {
        SCOPED_TRACE(c.name);
        BallScene scene;
        scene.MakeBall({0, 0.3f, 0}, c.velocity);
        const glm::quat before = scene.ball->GetTransform().Rotation();
        scene.world.time.SetTimeScale(c.timeScale);
        scene.Frames(1);
        ExpectNear(scene.body->Velocity(), c.after, 1e-3f);
        // The roll per frame comes from the velocity after clamping: (5, 0, 0) gives Euler angles
        // of (0, 0, -5). The turn goes on the left of the old rotation, so it is about the world's
        // axes.
        const glm::quat turn =
            c.spins ? engine::QuatFromEuler({c.after.z, 0, -c.after.x}) : glm::quat(1, 0, 0, 0);
        EXPECT_NEAR(std::abs(glm::dot(scene.ball->GetTransform().Rotation(), turn * before)), 1.0f, 1e-5f);
    }
}

TEST(BallCarry, ACarriedBallFollowsTheTurningTriggerOneUnitAheadAtRest) {
    BallScene scene;
    engine::GameObject* character = scene.world.CreateObject("Character");
    character->tag = "Player";
    character->GetTransform().SetPosition({1, 0.3f, -2});
    character->AddComponent<engine::SphereCollider>()->radius = 0.3f;
    auto* characterBody = character->AddComponent<engine::Rigidbody>();
    characterBody->useGravity = false;
    engine::GameObject* trigger = scene.world.CreateObject("Trigger", character);
    trigger->tag = "Player";
    trigger->GetTransform().SetLocalPosition({0, 0, 0.4f});

    Ball* ball = scene.MakeBall({-3, 0.3f, 3}, {4, 0, 3});
    scene.Frames(1);
    // The spin is on the parent's body while the trigger is what gets passed in, so StopMove has
    // to reach the body above the trigger to stop it.
    characterBody->SetAngularVelocity({0, 3, 0});
    ball->StopMove(&trigger->GetTransform());
    EXPECT_TRUE(ball->IsTied);
    EXPECT_EQ(glm::length(characterBody->AngularVelocity()), 0.0f);

    for (const float yaw : {0.0f, 90.0f, 210.0f, 315.0f}) {
        SCOPED_TRACE(yaw);
        character->GetTransform().SetEulerAngles({0, yaw, 0});
        // The place changes along with the yaw, and adds up from case to case, so the ball has to
        // follow movement as well as turning.
        character->GetTransform().SetPosition(character->GetTransform().Position() +
                                              glm::vec3(0.5f, 0, 0.25f));
        scene.body->SetVelocity({3, 0, 1});  // a push while carried does not carry it off
        scene.Frames(2);
        const glm::vec3 root = trigger->GetTransform().Position();
        // One unit ahead at yaw 90 is (sin 90, cos 90) = (1, 0), which puts the ball on the +x
        // side of the trigger.
        const float radians = glm::radians(yaw);
        ExpectNear(ball->GetTransform().Position(),
                   {root.x + std::sin(radians), 0.3f, root.z + std::cos(radians)}, 1e-3f);
        EXPECT_EQ(scene.body->Velocity(), glm::vec3(0.0f));
        EXPECT_EQ(scene.body->AngularVelocity(), glm::vec3(0.0f));
    }
}

TEST(BallCatch, TheCatcherDecidesTheSideAndTheTrailShowsItsColour) {
    struct Case {
        const char* name;
        std::string rootTag;
        EnPlayingSide before;
        EnPlayingSide after;
    };
    const engine::Color player(0.1f, 0.4f, 0.9f, 0.8f);
    const engine::Color enemy(0.9f, 0.2f, 0.1f, 1.0f);
    for (const Case& c :
         {Case{"player takes an enemy ball", "Player", EnPlayingSide::ENEMY, EnPlayingSide::PLAYER},
          Case{"player keeps its own ball", "Player", EnPlayingSide::PLAYER, EnPlayingSide::PLAYER},
          Case{"an untagged catcher leaves the side", "Untagged", EnPlayingSide::ENEMY,
               EnPlayingSide::ENEMY}}) {
        SCOPED_TRACE(c.name);
        BallScene scene;
        engine::GameObject* root = scene.world.CreateObject("Trigger");
        root->tag = c.rootTag;
        Ball* ball = scene.MakeBall({0, 0.3f, 0});
        ball->ColorPlayer = player;
        ball->ColorEnemy = enemy;
        // The colours are set first, because the side change is what puts them on the trail.
        ball->SetSide(c.before);
        scene.body->SetVelocity({8, 0, 0});
        scene.Frames(5);
        auto* trail = ball->GetComponent<engine::TrailRenderer>();
        // Makes sure there is a trail to clear; otherwise the check for an empty one would prove
        // nothing.
        ASSERT_FALSE(trail->Points().empty());

        ball->StopMove(&root->GetTransform());
        EXPECT_EQ(ball->CurrentSide, c.after);
        const engine::Color colour = c.after == EnPlayingSide::ENEMY ? enemy : player;
        EXPECT_EQ(trail->startColor, colour);
        EXPECT_EQ(trail->endColor, engine::Color(colour.r, colour.g, colour.b, 0.0f));
        // Only a side given by the catcher restarts the trail.
        EXPECT_EQ(trail->Points().empty(), c.rootTag == "Player");
        EXPECT_EQ(scene.body->Velocity(), glm::vec3(0.0f));

        std::vector<std::string> sides;
        for (const nlohmann::json& e : scene.Traced("ballSide")) {
            sides.push_back(e.value("side", ""));
        }
        std::vector<std::string> expected;
        // The trace holds changes, not calls. The first case gives ENEMY then PLAYER, the second
        // nothing, as a new ball is already PLAYER, and the third ENEMY alone.
        if (c.before == EnPlayingSide::ENEMY) {
            expected.push_back("ENEMY");
        }
        if (c.after != c.before) {
            expected.push_back("PLAYER");
        }
        EXPECT_EQ(sides, expected);
    }
}

TEST(BallSuperMode, EveryFourthPlayerCatchLightsTheFireAndTheNextPutsItOut) {
    BallScene scene;
    Ball* ball = scene.MakeBall({0, 0.3f, 0});
    struct Step {
        float progress;
        bool burning;
    };
    // Progress is the number of catches over 4. The fourth gives 1 and lights the fire; the fifth
    // puts it out and gives 0, and the sixth begins again at 0.25.
    const std::vector<Step> steps{{0.25f, false}, {0.5f, false}, {0.75f, false},
                                  {1.0f, true},   {0.0f, false}, {0.25f, false}};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("catch " + std::to_string(i + 1));
        EXPECT_FLOAT_EQ(ball->AddTouchPlayer(), steps[i].progress);
        EXPECT_EQ(ball->SuperMode, steps[i].burning);
        EXPECT_EQ(ball->fireEffect->ActiveSelf(), steps[i].burning);
    }
    std::vector<bool> traced;
    for (const nlohmann::json& e : scene.Traced("superMode")) {
        traced.push_back(e.value("on", false));
    }
    EXPECT_EQ(traced, (std::vector<bool>{true, false}));
}

TEST(BallThrow, ThrowSetsTheVelocityAndMakesItTheNewFloorSpeed) {
    struct Case {
        const char* name;
        float speed;
        glm::vec2 force;
        glm::vec3 thrown;
        glm::vec3 afterAFrame;
    };
    // Velocity is force times speed: (0.6, 0.8) times 10 gives (6, 0, 8). The throw at 80 is set
    // in full and cut to 50 a frame later, so the ceiling wins over the floor that the throw has
    // just raised to 80.
    for (const Case& c : {Case{"a normal throw", 10.0f, {0.6f, 0.8f}, {6, 0, 8}, {6, 0, 8}},
                          Case{"a throw above the ceiling", 80.0f, {-1, 0}, {-80, 0, 0}, {-50, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        BallScene scene;
        engine::GameObject* root = scene.world.CreateObject("Trigger");
        Ball* ball = scene.MakeBall({0, 0.3f, 0});
        ball->speed = c.speed;
        ball->StopMove(&root->GetTransform());
        scene.Frames(1);
        ball->StartMove(c.force);
        EXPECT_FALSE(ball->IsTied);
        ExpectNear(scene.body->Velocity(), c.thrown, 1e-4f);
        EXPECT_NEAR(ball->minSpeed, glm::length(c.thrown), 1e-4f);
        scene.Frames(1);
        ExpectNear(scene.body->Velocity(), c.afterAFrame, 1e-3f);
    }
}

TEST(BallDestroy, TheDestroyEffectAppearsAtTheBallAndGoesAfterASecond) {
    BallScene scene;
    Ball* ball = scene.MakeBall({1.5f, 0.3f, -2});
    ball->GetTransform().SetEulerAngles({0, 40, 0});
    ball->SpawnDestroyEffect();
    const std::vector<engine::GameObject*> effects = scene.RootsNamed("BallBurst");
    ASSERT_EQ(effects.size(), 1u);
    ExpectNear(effects[0]->GetTransform().Position(), {1.5f, 0.3f, -2}, 1e-5f);
    // Unlike the bounce effect, this one takes the ball's height and rotation. The 40 degree turn
    // above makes a lost rotation visible.
    EXPECT_NEAR(std::abs(glm::dot(effects[0]->GetTransform().Rotation(), ball->GetTransform().Rotation())),
                1.0f, 1e-5f);
    scene.Frames(45);
    EXPECT_EQ(scene.RootsNamed("BallBurst").size(), 1u);
    scene.Frames(10);
    EXPECT_TRUE(scene.RootsNamed("BallBurst").empty());
}

}  // namespace
