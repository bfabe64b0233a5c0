#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/EnumNames.h"
#include "engine/content/Prefab.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "game/match/EnPlayingSide.h"

namespace engine {
class GameObject;
}  // namespace engine
class SideManager;

// A stack of blocks, its direct children, bottom first. Each hit by a ball of the other side
// knocks out the bottom block and the rest drop one step; with no block left the tower is
// crushed and reported to its side. The tower's collider is a MeshCollider shaped like one
// block at the tower's base, where the bottom block always stands.
class Tower : public engine::Component {
public:
    enum class EnTypeTower { BIG = 0, MIDDLE = 1, SMALL = 2 };

    // Block and crash-effect templates of one tower type.
    struct TowerView {
        static void Describe(engine::Schema<TowerView>& s);

        engine::Asset<engine::Prefab> view;
        engine::Asset<engine::Prefab> crash;
    };

    static void Describe(engine::Schema<Tower>& s);

    TowerView bigTower;
    TowerView miggleTower;
    TowerView smallTower;
    engine::Asset<engine::Material> playerMaterial;
    engine::Asset<engine::Material> enemyMaterial;
    engine::Asset<engine::Prefab> destroyEffect;
    float offsetY = 0.78f;  // height of one block, world units
    std::vector<engine::Handle<engine::GameObject>> views;
    engine::Handle<SideManager> parentField;
    EnTypeTower currentTypeTower = EnTypeTower::BIG;
    EnPlayingSide side = EnPlayingSide::PLAYER;

    void Init(SideManager* field, EnPlayingSide towerSide);
    void Damage();
    void ViewsFall();
    void DestroyTower();
    void SetMaterial();
    // Authoring aid: rebuilds the tower as `height` blocks of the given type.
    void Spawn(int height, EnTypeTower typeTower);

    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    const TowerView& CurrentView() const;
};

template <>
struct engine::EnumNames<Tower::EnTypeTower> {
    static constexpr std::array<std::string_view, 3> names{"BIG", "MIDDLE", "SMALL"};
};
