#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/match/EnPlayingSide.h"

namespace engine {
class GameObject;
}  // namespace engine
class FinishZone;
class GateMove;

// The end of a half. Closed by a wall while the half has towers; when the last one falls it
// opens as a static or a moving goal, each with its own finish zone, and may bring out a
// goalkeeper. The form and the goalkeeper are drawn anew at every opening.
class Gate : public engine::Component {
public:
    static void Describe(engine::Schema<Gate>& s);

    EnPlayingSide side = EnPlayingSide::PLAYER;
    engine::Handle<engine::GameObject> wall;
    engine::Handle<GateMove> gateMove;  // its object is shown only while it is the open form
    engine::Handle<FinishZone> moveGateFinish;
    engine::Handle<engine::GameObject> gateStatic;
    engine::Handle<FinishZone> staticGateFinish;
    // Set by the side when it is built.
    int PercentGateMove = 0;
    int PercentSpawnGoalkeeper = 0;
    int IndexGoalkeeper = -1;  // -1: any goalkeeper of this side
    bool IsOpen = false;

    void Open();
    void Close();

private:
    // The goalkeeper placed, or null when this side has none to give.
    engine::GameObject* SpawnGoalkeeper();
};
