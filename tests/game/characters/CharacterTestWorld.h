#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/TraceLog.h"
#include "game/characters/AnimationController.h"
#include "game/characters/Ball.h"
#include "game/characters/CharacterMove.h"
#include "game/characters/TakeBall.h"
#include "game/match/GameManager.h"

namespace charactertest {

constexpr double kFrame = 0.02;
// Characters and the ball share one height, so planar geometry is all that matters.
constexpr float kHeight = 0.5f;

// One character as a scene holds it: a root with a free-sliding body, a capsule, the movement
// and the animation controller, and a pickup trigger 0.6 ahead of the root whose volume covers
// the body and reaches 2.6 units ahead of it (world z -1 to 2.6 for a character at the origin).
struct CharacterParts {
    engine::GameObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::CapsuleCollider* capsule = nullptr;
    CharacterMove* move = nullptr;
    AnimationController* animation = nullptr;
    engine::GameObject* trigger = nullptr;
    TakeBall* takeBall = nullptr;
};

// Physics, a captured trace, haptics that record, and a GameManager that is there to be found
// but kept disabled, so no match runs unless a test says IsGame.
class CharacterWorld {
public:
    explicit CharacterWorld(uint64_t seed = 11) {
        world.random.SetSeed(seed);
        auto service = std::make_unique<engine::PhysicsWorld>(world);
        physics = service.get();
        world.SetPhysics(std::move(service));
        world.services.Set(std::make_unique<engine::TraceLog>(traceText));
        haptics = world.services.Set(std::make_unique<engine::Haptics>());
        world.BeginBatch();
        manager = world.CreateObject("GameManager")->AddComponent<GameManager>();
        manager->SetEnabled(false);
        world.EndBatch();
    }

    // Components added by `extra` (controller, judge) wake with the rest of the character.
    template <class Extra>
    CharacterParts MakeCharacter(const std::string& name, glm::vec2 at, Extra&& extra) {
        CharacterParts parts;
        world.BeginBatch();
        parts.root = world.CreateObject(name);
        parts.root->tag = "Enemy";
        parts.root->GetTransform().SetPosition({at.x, kHeight, at.y});
        parts.body = parts.root->AddComponent<engine::Rigidbody>();
        parts.body->useGravity = false;
        parts.body->constraints =
            engine::FREEZE_POSITION_Y | engine::FREEZE_ROTATION_X | engine::FREEZE_ROTATION_Z;
        parts.capsule = parts.root->AddComponent<engine::CapsuleCollider>();
        parts.animation = parts.root->AddComponent<AnimationController>();
        parts.move = parts.root->AddComponent<CharacterMove>();
        parts.move->animationController = parts.animation;
        parts.trigger = world.CreateObject("Trigger", parts.root);
        parts.trigger->GetTransform().SetLocalPosition({0.0f, 0.0f, 0.6f});
        auto* volume = parts.trigger->AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        volume->center = {0.0f, 0.0f, 0.2f};
        volume->size = {1.5f, 2.0f, 3.6f};
        parts.takeBall = parts.trigger->AddComponent<TakeBall>();
        parts.takeBall->animationController = parts.animation;
        extra(parts);
        world.EndBatch();
        return parts;
    }
    CharacterParts MakeCharacter(const std::string& name, glm::vec2 at) {
        return MakeCharacter(name, at, [](CharacterParts&) {});
    }

    // A free ball like the match's: no gravity, height locked, a full bounce.
    Ball* MakeBall(glm::vec2 at, glm::vec2 velocity = glm::vec2(0.0f)) {
        world.BeginBatch();
        engine::GameObject* object = world.CreateObject("Ball");
        object->tag = "Ball";
        object->GetTransform().SetPosition({at.x, kHeight, at.y});
        auto* sphere = object->AddComponent<engine::SphereCollider>();
        sphere->radius = 0.25f;
        sphere->material.bounciness = 1.0f;
        auto* body = object->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        body->constraints = engine::FREEZE_POSITION_Y;
        Ball* ball = object->AddComponent<Ball>();
        ball->ColorPlayer = {0.0f, 0.0f, 1.0f, 1.0f};
        ball->ColorEnemy = {1.0f, 0.0f, 0.0f, 1.0f};
        world.EndBatch();
        body->SetVelocity({velocity.x, 0.0f, velocity.y});
        return ball;
    }

    engine::GameObject* Wall(const std::string& name, glm::vec2 at, glm::vec3 size) {
        engine::GameObject* object = world.CreateObject(name);
        object->GetTransform().SetPosition({at.x, kHeight, at.y});
        object->AddComponent<engine::BoxCollider>()->size = size;
        return object;
    }

    void Frames(int count, double seconds = kFrame) {
        for (int i = 0; i < count; ++i) {
            world.Tick(seconds);
        }
    }

    engine::World world;
    engine::PhysicsWorld* physics = nullptr;
    engine::Haptics* haptics = nullptr;
    std::ostringstream traceText;
    GameManager* manager = nullptr;
};

inline glm::vec2 Planar(const glm::vec3& v) {
    return {v.x, v.z};
}

}  // namespace charactertest
