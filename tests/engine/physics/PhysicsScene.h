#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physicstest {

constexpr double kStep = 0.02;

// The ball of the game: no friction, full bounce whatever it hits, kept on the floor plane.
inline engine::PhysicMaterial BallMaterial() {
    engine::PhysicMaterial m;
    m.bounciness = 1.0f;
    m.dynamicFriction = 0.0f;
    m.staticFriction = 0.0f;
    m.frictionCombine = engine::EnPhysicMaterialCombine::MINIMUM;
    m.bounceCombine = engine::EnPhysicMaterialCombine::MAXIMUM;
    return m;
}

// Writes down the physics callbacks its object receives.
class ContactLog : public engine::Component {
public:
    struct Entry {
        std::string what;   // "collision", "enter" or "exit"
        std::string other;  // name of the other collider's object
        engine::Collision collision;
    };

    void OnCollisionEnter(const engine::Collision& c) override {
        Note("collision", c.gameObject->name, c);
        if (onCollision) {
            onCollision(c);
        }
    }
    void OnTriggerEnter(engine::Collider& other) override { Note("enter", other.GetGameObject().name, {}); }
    void OnTriggerExit(engine::Collider& other) override { Note("exit", other.GetGameObject().name, {}); }

    size_t Count(const std::string& what) const {
        size_t n = 0;
        for (const Entry& e : entries) {
            n += e.what == what ? 1 : 0;
        }
        return n;
    }

    std::vector<Entry> entries;
    std::function<void(const engine::Collision&)> onCollision;
    // Also written to, as "object:what:other", when set; it may outlive the object.
    std::vector<std::string>* journal = nullptr;

private:
    void Note(const std::string& what, const std::string& other, const engine::Collision& c) {
        entries.push_back({what, other, c});
        if (journal) {
            journal->push_back(GetGameObject().name + ":" + what + ":" + other);
        }
    }
};

// Moves its object at a constant velocity in every physics step, through the Transform or the
// Rigidbody.
class Mover : public engine::Component {
public:
    explicit Mover(const glm::vec3& v, bool throughRigidbody = false)
        : velocity(v), viaBody(throughRigidbody) {}
    void FixedUpdate() override {
        const glm::vec3 next = GetTransform().Position() + velocity * static_cast<float>(kStep);
        if (viaBody) {
            GetComponent<engine::Rigidbody>()->MovePosition(next);
        } else {
            GetTransform().SetPosition(next);
        }
    }
    glm::vec3 velocity;
    bool viaBody;
};

// A world with physics installed and helpers to fill it.
class PhysicsScene {
public:
    PhysicsScene() {
        auto service = std::make_unique<engine::PhysicsWorld>(world);
        physics = service.get();
        world.SetPhysics(std::move(service));
    }

    engine::GameObject* Box(const std::string& name, const glm::vec3& position, const glm::vec3& size) {
        engine::GameObject* o = world.CreateObject(name);
        o->GetTransform().SetPosition(position);
        o->AddComponent<engine::BoxCollider>()->size = size;
        return o;
    }

    // A dynamic sphere of radius 0.3 moving at `velocity`, height locked.
    engine::GameObject* Ball(const std::string& name, const glm::vec3& position, const glm::vec3& velocity) {
        engine::GameObject* o = world.CreateObject(name);
        o->GetTransform().SetPosition(position);
        auto* sphere = o->AddComponent<engine::SphereCollider>();
        sphere->radius = 0.3f;
        sphere->material = BallMaterial();
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->constraints = engine::FREEZE_POSITION_Y | engine::FREEZE_ROTATION;
        body->SetVelocity(velocity);
        return o;
    }

    // A closed square arena of walls 0.5 thick around the origin, inner half size `half`, with a floor
    // under y = 0.
    void Arena(float half) {
        Box("floor", {0, -0.5f, 0}, {2 * half + 2, 1, 2 * half + 2});
        Box("wall+x", {half + 0.25f, 1, 0}, {0.5f, 2, 2 * half + 1});
        Box("wall-x", {-half - 0.25f, 1, 0}, {0.5f, 2, 2 * half + 1});
        Box("wall+z", {0, 1, half + 0.25f}, {2 * half + 1, 2, 0.5f});
        Box("wall-z", {0, 1, -half - 0.25f}, {2 * half + 1, 2, 0.5f});
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            world.Tick(kStep);
        }
    }

    engine::World world;
    engine::PhysicsWorld* physics = nullptr;
};

}  // namespace physicstest
