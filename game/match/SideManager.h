#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/match/EnPlayingSide.h"

class Gate;
class Tower;

// One half of the arena. Builds its towers from a stored layout as children of its own object,
// sets up its gate's odds from the layout's gate settings, keeps the standing towers and opens
// the gate when the last one falls.
class SideManager : public engine::Component {
public:
    static void Describe(engine::Schema<SideManager>& s);

    EnPlayingSide side = EnPlayingSide::PLAYER;
    // Standing towers, in spawn order.
    std::vector<engine::Handle<Tower>> Towers;
    glm::vec3 ballStartPosition{0.0f};
    glm::vec2 characterStartPosition{0.0f};  // ground (x, z)
    engine::Handle<Gate> gate;
    // Towers crushed since the half was last cleared.
    int CountCrashesTowers = 0;

    // Builds the towers of layout `indexLocation` and loads gate settings `realIndexLocation`
    // (none for -1 or a missing record: the gate's odds are then drawn at random).
    void CreateObjects(int indexLocation, int realIndexLocation);
    // Places the templates of a layout at their stored poses and registers their towers.
    void Spawn(const std::vector<std::shared_ptr<const engine::Prefab>>& spawnObjects);
    // Removes everything placed on this half; the gate is left as it is.
    void DestroyAllObjects();
    // A tower of this half reports that it is crushed.
    void DestroyTower(Tower* tower);

private:
    void AddTower(Tower& tower);
};
