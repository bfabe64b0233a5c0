/*
 * Builds, tracks and clears the towers of one half of the arena. CreateObjects loads a layout,
 * Spawn places it under this object, and AddTower lists each tower and gives it a link back. A
 * tower that has lost its last block reports through that link to DestroyTower, which opens the
 * gate once the list is empty. CreateObjects adds to what is already there, so a half being
 * rebuilt needs DestroyAllObjects first, or old towers would keep the gate shut.
 */
#include "game/match/SideManager.h"

#include <algorithm>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "game/characters/BotInput.h"
#include "game/core/GameTrace.h"
#include "game/match/GameManager.h"
#include "game/match/Gate.h"
#include "game/match/GateSettings.h"
#include "game/match/Tower.h"

void SideManager::Describe(engine::Schema<SideManager>& s) {
    s.Field("side", &SideManager::side);
    s.Field("ballStartPosition", &SideManager::ballStartPosition, engine::FieldRange::Coordinate());
    s.Field("characterStartPosition", &SideManager::characterStartPosition, engine::FieldRange::Coordinate());
    s.Field("gate", &SideManager::gate);
}

void SideManager::CreateObjects(int indexLocation, int realIndexLocation) {
    engine::World& world = GetWorld();
    engine::ContentLibrary* content = engine::ContentLibrary::Of(world);
    if (!content) {
        return;
    }
    const std::string sideName(SideName(side));
    {
        // Scoped so that the layout's templates are released before unloading.
        const auto layout = content->LoadAll<engine::Prefab>("TowersLocations" + sideName + "/Location" +
                                                             std::to_string(indexLocation));
        Spawn(layout);
        const std::shared_ptr<const GateSettings> settings = content->Load<GateSettings>(
            "GateSettings/" + sideName + "/GateSetting" + std::to_string(realIndexLocation));
        // A settings record decides both odds; without one each is drawn separately, so the two
        // are unrelated.
        const int percentGateMove = settings ? settings->percentGateMove : world.random.Range(0, 100);
        int percentSpawnGoalkeeper = settings ? settings->percentSpawnGoalkeeper : world.random.Range(0, 100);
        // The player's own gate never brings out a goalkeeper.
        if (side == EnPlayingSide::PLAYER) {
            percentSpawnGoalkeeper = 0;
        }
        if (gate) {
            gate->PercentGateMove = percentGateMove;
            gate->PercentSpawnGoalkeeper = percentSpawnGoalkeeper;
            gate->IndexGoalkeeper = settings ? settings->indexGoalkeeper : -1;
        }
    }
    content->UnloadUnused();
}

void SideManager::Spawn(const std::vector<std::shared_ptr<const engine::Prefab>>& spawnObjects) {
    engine::World& world = GetWorld();
    for (const auto& prefab : spawnObjects) {
        if (!prefab) {
            continue;
        }
        // The first node is the template's root, and its stored pose is where the layout wants the
        // object.
        const engine::Prototype::Node& stored = prefab->Compiled().nodes.front();
        engine::GameObject* placed =
            prefab->Instantiate(world, stored.position, stored.rotation, &GetGameObject());
        if (Tower* tower = placed->GetComponent<Tower>()) {
            AddTower(*tower);
        } else {
            // A group of towers: only its direct children count.
            for (const auto& child : placed->Children()) {
                if (Tower* childTower = child->GetComponent<Tower>()) {
                    AddTower(*childTower);
                }
            }
        }
        // A layout may also bring a bot character, which must be registered with the game manager
        // as an enemy.
        if (placed->GetComponent<BotInput>()) {
            GameManager::Instance()->InitCharacter(placed, EnPlayingSide::ENEMY);
        }
    }
}

void SideManager::AddTower(Tower& tower) {
    Towers.emplace_back(&tower);
    // Init collects the tower's child blocks, so they must exist by now.
    tower.Init(this, side);
}

void SideManager::DestroyAllObjects() {
    engine::World& world = GetWorld();
    for (const auto& child : GetGameObject().Children()) {
        // Tweens go first, so that none keeps moving an object that is about to disappear.
        engine::TweenManager::Of(world).KillTarget(child->GetTransform(), false);
        world.Destroy(child.get());
    }
    CountCrashesTowers = 0;
    // Emptying the list here does not open the gate; only DestroyTower does. It also makes late
    // reports from towers still waiting to be removed fall through without counting.
    Towers.clear();
}

void SideManager::DestroyTower(Tower* tower) {
    const auto found = std::find(Towers.begin(), Towers.end(), tower);
    // Only a standing tower of this half counts (a cleared half has none).
    if (!tower || found == Towers.end()) {
        return;
    }
    ++CountCrashesTowers;
    Towers.erase(found);
    GetWorld().Destroy(&tower->GetGameObject());
    GameTrace("towerCrushed", {{"side", SideName(side)}, {"towersLeft", Towers.size()}});
    // Checked after the erase: with two towers the first report leaves one and the second opens
    // the gate. A half built without towers never gets here.
    if (Towers.empty() && gate) {
        gate->Open();
    }
}
