/*
 * Builds a small match arena in code for the tests of halves and towers. The SidesWorld
 * constructor sets up the services first (random seed, physics, content, trace), then creates the
 * managers, the two gates and the two halves in one batch and links them. Tests then act on a half
 * or a tower, step time with Frames, and read the effects from the exposed pointers or from the
 * captured trace. Those pointers refer to things the world holds, so they must not be used beyond
 * its life or after their object is destroyed.
 */
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/TraceLog.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "game/match/ColorsManager.h"
#include "game/match/FinishZone.h"
#include "game/match/GameManager.h"
#include "game/match/Gate.h"
#include "game/match/GateMove.h"
#include "game/match/GateSettings.h"
#include "game/match/SideManager.h"
#include "game/match/Tower.h"
#include "tests/support/TraceEvents.h"
#include "tests/support/WorldQueries.h"

namespace sidestest {

// In seconds, so 50 frames make one second; the frame counts in the tests are worked out from
// this.
constexpr double kFrame = 0.02;

// The fixture under tests/data/match-sides with the types its documents name.
inline std::unique_ptr<engine::ContentLibrary> SidesContent() {
    // Every type the fixture's documents name has to be registered before the registry is moved
    // into the library below; a new component in the data needs a line here too.
    engine::ComponentRegistry registry;
    engine::RegisterRenderComponents(registry);
    registry.Register<engine::MeshCollider>("MeshCollider");
    registry.Register<engine::BoxCollider>("BoxCollider");
    registry.Register<SideManager>("SideManager");
    registry.Register<Tower>("Tower");
    registry.Register<Gate>("Gate");
    registry.Register<GateMove>("GateMove");
    registry.Register<FinishZone>("FinishZone");
    registry.RegisterRecord<GateSettings>("GateSettings");
    // The macro has to expand to a string literal, as it is joined to the folder name at compile
    // time.
    return std::make_unique<engine::ContentLibrary>(TOWERBALL_TEST_DATA_DIR "/match-sides",
                                                    std::move(registry));
}

// One half's gate as a scene holds it: a wall, a static goal and a moving goal (closed: both
// goals hidden), each goal with its finish-zone trigger.
struct GateParts {
    // Pointers to parts that MakeGate creates in the world; the struct owns none of them.
    Gate* gate = nullptr;
    engine::GameObject* wall = nullptr;
    engine::GameObject* gateStatic = nullptr;
    GateMove* gateMove = nullptr;
    engine::MeshRenderer* goalMesh = nullptr;
    engine::Transform* slider = nullptr;
    FinishZone* staticFinish = nullptr;
    FinishZone* moveFinish = nullptr;
};

// A match arena reduced to what the halves need: physics, the content fixture, both halves with
// their gates, colour materials, and a GameManager that is there to be found and called but
// kept disabled so that it does not start a match of its own. The trace is captured.
class SidesWorld {
public:
    // The seed is set before anything is built, so a test run twice with the same seed gets the
    // same draws. Tests that depend on chance pass several seeds in turn.
    explicit SidesWorld(uint64_t seed = 7) {
        world.random.SetSeed(seed);
        auto service = std::make_unique<engine::PhysicsWorld>(world);
        // Taken before the move, because the unique_ptr is empty afterwards.
        physics = service.get();
        world.SetPhysics(std::move(service));
        world.SetContent(SidesContent());
        world.services.Set(std::make_unique<engine::TraceLog>(traceText));

        // Everything is created and linked before EndBatch. The gates come before the halves
        // because MakeSide stores a pointer to its gate.
        world.BeginBatch();
        engine::GameObject* managers = world.CreateObject("GameManager");
        manager = managers->AddComponent<GameManager>();
        manager->SetEnabled(false);
        colors = managers->AddComponent<ColorsManager>();
        colors->SetEnabled(false);
        // A separate material for each half, so tests can tell from the pointer alone whose colour
        // an effect has taken.
        colors->playerTowerMaterial = engine::Asset<engine::Material>(
            "", engine::Material::CreateRuntime(engine::Color(0.1f, 0.3f, 0.9f, 1.0f)));
        colors->enemyTowerMaterial = engine::Asset<engine::Material>(
            "", engine::Material::CreateRuntime(engine::Color(0.9f, 0.2f, 0.2f, 1.0f)));
        manager->colorsManager = colors;
        // The gates stand at opposite ends of the z axis, the player's at -20 and the enemy's at
        // 20.
        player = MakeGate(EnPlayingSide::PLAYER, -20.0f);
        enemy = MakeGate(EnPlayingSide::ENEMY, 20.0f);
        playerSide = MakeSide(EnPlayingSide::PLAYER, player.gate);
        enemySide = MakeSide(EnPlayingSide::ENEMY, enemy.gate);
        manager->playerSide = playerSide;
        manager->enemySide = enemySide;
        world.EndBatch();
    }

    SideManager* Side(EnPlayingSide side) const {
        return side == EnPlayingSide::ENEMY ? enemySide : playerSide;
    }
    const GateParts& GateOf(EnPlayingSide side) const {
        return side == EnPlayingSide::ENEMY ? enemy : player;
    }

    // With the default step, ten frames advance the world by 0.2 s.
    void Frames(int count, double seconds = kFrame) {
        for (int i = 0; i < count; ++i) {
            world.Tick(seconds);
        }
    }

    // The fields of every traced event of that name, in order.
    std::vector<nlohmann::json> Traced(const std::string& event) const {
        // Reads the whole trace from the start on each call, so the result holds all matching
        // events since the world was built, not just those since the last call.
        return TraceEvents(traceText.str(), event);
    }

    // Roots named `name` still alive.
    std::vector<engine::GameObject*> RootsNamed(const std::string& name) const {
        return LiveRootsNamed(world, name);
    }

    engine::World world;
    // Owned by the world since SetPhysics; kept here for access only.
    engine::PhysicsWorld* physics = nullptr;
    std::ostringstream traceText;
    GameManager* manager = nullptr;
    ColorsManager* colors = nullptr;
    GateParts player;
    GateParts enemy;
    SideManager* playerSide = nullptr;
    SideManager* enemySide = nullptr;

private:
    // Creates a half with no towers; tests fill it through CreateObjects or Spawn.
    SideManager* MakeSide(EnPlayingSide side, Gate* gate) {
        engine::GameObject* object =
            world.CreateObject(side == EnPlayingSide::ENEMY ? "EnemySide" : "PlayerSide");
        // Off the origin, so that a template placed local to it instead of at its stored world
        // pose shows.
        object->GetTransform().SetPosition({0.5f, 0.0f, side == EnPlayingSide::ENEMY ? 1.0f : -1.0f});
        // This local hides the GameManager member of the same name.
        auto* manager = object->AddComponent<SideManager>();
        manager->side = side;
        manager->gate = gate;
        return manager;
    }

    // Builds a gate in its shut state: the wall stays active and both goals are switched off. An
    // opened gate can therefore be told by its IsOpen flag and by the wall going inactive.
    GateParts MakeGate(EnPlayingSide side, float z) {
        GateParts parts;
        engine::GameObject* root =
            world.CreateObject(side == EnPlayingSide::ENEMY ? "EnemyGate" : "PlayerGate");
        root->GetTransform().SetPosition({0.0f, 0.0f, z});
        parts.gate = root->AddComponent<Gate>();
        parts.gate->side = side;
        parts.wall = world.CreateObject("Wall", root);
        parts.gateStatic = world.CreateObject("GateStatic", root);
        parts.gateStatic->SetActive(false);
        parts.staticFinish = MakeFinish(parts.gateStatic);
        engine::GameObject* moving = world.CreateObject("GateMove", root);
        parts.goalMesh = moving->AddComponent<engine::MeshRenderer>();
        parts.gateMove = moving->AddComponent<GateMove>();
        // The transform that GateMove gets as its collider object. It is set off from the goal on
        // all three axes, so it does not share the goal's position.
        engine::GameObject* slider = world.CreateObject("Collider", moving);
        slider->GetTransform().SetLocalPosition({0.3f, 0.5f, 0.25f});
        parts.slider = &slider->GetTransform();
        parts.gateMove->colliderObject = parts.slider;
        parts.moveFinish = MakeFinish(moving);
        // Switched off last, once its components and its finish zone are in place.
        moving->SetActive(false);
        // The gate finds its parts through these fields, so each one created above has to be
        // linked here as well as in the returned struct.
        parts.gate->wall = parts.wall;
        parts.gate->gateStatic = parts.gateStatic;
        parts.gate->gateMove = parts.gateMove;
        parts.gate->staticGateFinish = parts.staticFinish;
        parts.gate->moveGateFinish = parts.moveFinish;
        return parts;
    }

    // Adds a finish zone as a child of the goal, so it is switched on and off together with it.
    // The collider is a trigger: it reports a ball without stopping it.
    FinishZone* MakeFinish(engine::GameObject* goal) {
        engine::GameObject* zone = world.CreateObject("Finish", goal);
        zone->GetTransform().SetLocalPosition({0.0f, 0.5f, 1.0f});
        auto* trigger = zone->AddComponent<engine::BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = {4.0f, 1.0f, 1.0f};
        return zone->AddComponent<FinishZone>();
    }
};

}  // namespace sidestest
