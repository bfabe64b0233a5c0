/*
 * Swaps a half's end between a wall and one of two goal forms. Open rolls for the form, gives that
 * form's finish zone the gate's side, and rolls again for a goalkeeper; Close puts the wall back.
 * IsOpen guards both, so a repeated call does nothing. The percentages and the goalkeeper index
 * are read during Open and must be set before it.
 */
#include "game/match/Gate.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/core/GameTrace.h"
#include "game/match/FinishZone.h"
#include "game/match/GameManager.h"
#include "game/match/GateMove.h"
#include "game/match/SideManager.h"

void Gate::Describe(engine::Schema<Gate>& s) {
    s.Field("side", &Gate::side);
    s.Field("wall", &Gate::wall);
    s.Field("gateMove", &Gate::gateMove);
    s.Field("moveGateFinish", &Gate::moveGateFinish);
    s.Field("gateStatic", &Gate::gateStatic);
    s.Field("staticGateFinish", &Gate::staticGateFinish);
}

void Gate::Open() {
    if (IsOpen) {
        return;
    }
    if (wall) {
        wall->SetActive(false);
    }
    engine::World& world = GetWorld();
    // The upper bound is exclusive, so the draw is 0 to 99: with 30, the values 0 to 29 give the
    // moving goal, 0 rules it out and 100 forces it.
    const bool moving = world.random.Range(0, 100) < PercentGateMove;
    FinishZone* finish = nullptr;
    if (moving) {
        if (gateMove) {
            // The same state SetIsMove(true) would leave, prepared before the object is shown so
            // that it appears centred.
            gateMove->moveIsLeft = true;
            gateMove->isMove = true;
            gateMove->SetStartPosition();
            gateMove->GetGameObject().SetActive(true);
        }
        finish = moveGateFinish.Get();
    } else {
        if (gateStatic) {
            gateStatic->SetActive(true);
        }
        finish = staticGateFinish.Get();
    }
    // Only the zone of the form just opened is updated.
    if (finish) {
        finish->Side = side;
    }
    engine::GameObject* goalkeeper = nullptr;
    // A separate draw, so a goalkeeper can come with either form.
    if (world.random.Range(0, 100) < PercentSpawnGoalkeeper) {
        goalkeeper = SpawnGoalkeeper();
    }
    IsOpen = true;
    GameTrace("gateOpened", {{"side", SideName(side)},
                             {"moving", moving},
                             {"goalkeeper", goalkeeper ? goalkeeper->name : std::string()}});
    // By now SpawnGoalkeeper has returned and dropped its own references to the prefabs it loaded,
    // including the candidates it did not pick.
    if (engine::ContentLibrary* content = engine::ContentLibrary::Of(world)) {
        content->UnloadUnused();
    }
}

engine::GameObject* Gate::SpawnGoalkeeper() {
    engine::World& world = GetWorld();
    engine::ContentLibrary* content = engine::ContentLibrary::Of(world);
    if (!content) {
        return nullptr;
    }
    const std::string sideName(SideName(side));
    std::shared_ptr<const engine::Prefab> chosen;
    // -1 picks at random from the side's whole folder, and an empty folder leaves nothing chosen.
    // Another index names one prefab: 2 gives a path ending in "/Goalkeeper2".
    if (IndexGoalkeeper == -1) {
        const std::vector<std::shared_ptr<const engine::Prefab>> all =
            content->LoadAll<engine::Prefab>("Goalkeepers/" + sideName);
        if (!all.empty()) {
            chosen = all[static_cast<size_t>(world.random.Range(0, static_cast<int>(all.size())))];
        }
    } else {
        chosen = content->Load<engine::Prefab>("Goalkeepers/" + sideName + "/Goalkeeper" +
                                               std::to_string(IndexGoalkeeper));
    }
    if (!chosen) {
        return nullptr;
    }
    // The pose comes from the prefab's first node, so the goalkeeper's starting place is set in
    // the prefab and not derived from this gate.
    const engine::Prototype::Node& stored = chosen->Compiled().nodes.front();
    engine::GameObject* goalkeeper = chosen->Instantiate(world, stored.position, stored.rotation);
    GameManager* manager = GameManager::Instance();
    manager->InitCharacter(goalkeeper, side);
    // Under its half, so that clearing the half removes it.
    const engine::Handle<SideManager>& owner =
        side == EnPlayingSide::ENEMY ? manager->enemySide : manager->playerSide;
    if (owner) {
        goalkeeper->GetTransform().SetParent(&owner->GetTransform(), true);
    }
    return goalkeeper;
}

// Hides both forms because the result of the roll is not kept. A goalkeeper already brought out is
// left alone.
void Gate::Close() {
    if (!IsOpen) {
        return;
    }
    if (wall) {
        wall->SetActive(true);
    }
    if (gateMove) {
        gateMove->GetGameObject().SetActive(false);
    }
    if (gateStatic) {
        gateStatic->SetActive(false);
    }
    IsOpen = false;
}
