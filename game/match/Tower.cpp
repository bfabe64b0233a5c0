/*
 * Runs a tower as a stack of blocks that loses its bottom block with each hit. The list of views
 * holds the standing blocks from the bottom up; Init fills it from the child objects, Spawn from
 * newly made ones. A collision with the other side's ball leads to Damage, which removes the first
 * entry and then either lets the rest fall or, when none is left, has the tower destroyed through
 * its side manager. Side, owner and material come from Init alone, so a tower made by Spawn still
 * needs it.
 */
#include "game/match/Tower.h"

#include "game/missions/MissionsManager.h"

#include <glm/glm.hpp>

#include "engine/core/Euler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/characters/Ball.h"
#include "game/characters/TutorialManager.h"
#include "game/match/CameraPosition.h"
#include "game/match/ColorsManager.h"
#include "game/match/GameManager.h"
#include "game/match/SideManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrateManager.h"

void Tower::TowerView::Describe(engine::Schema<TowerView>& s) {
    s.Field("view", &TowerView::view);
    s.Field("crash", &TowerView::crash);
}

void Tower::Describe(engine::Schema<Tower>& s) {
    s.Field("bigTower", &Tower::bigTower);
    s.Field("miggleTower", &Tower::miggleTower);
    s.Field("smallTower", &Tower::smallTower);
    s.Field("playerMaterial", &Tower::playerMaterial);
    s.Field("enemyMaterial", &Tower::enemyMaterial);
    s.Field("destroyEffect", &Tower::destroyEffect);
    s.Field("offsetY", &Tower::offsetY, engine::FieldRange::Between(0.0, 100.0));
    s.Field("currentTypeTower", &Tower::currentTypeTower);
}

const Tower::TowerView& Tower::CurrentView() const {
    switch (currentTypeTower) {
        case EnTypeTower::SMALL:
            return smallTower;
        case EnTypeTower::MIDDLE:
            return miggleTower;
        // Any type other than small or middle uses the big tower's templates.
        default:
            return bigTower;
    }
}

void Tower::Init(SideManager* field, EnPlayingSide towerSide) {
    side = towerSide;
    parentField.Reset(field);
    // Cleared first, so that a second Init does not list blocks twice. Child order becomes
    // stacking order: the first child is taken as the bottom block.
    views.clear();
    for (const auto& child : GetGameObject().Children()) {
        views.emplace_back(child.get());
    }
    SetMaterial();
}

void Tower::SetMaterial() {
    const engine::Asset<engine::Material>& material =
        side == EnPlayingSide::ENEMY ? enemyMaterial : playerMaterial;
    // Without a material for this side the blocks keep the one from their template.
    if (!material) {
        return;
    }
    for (const auto& block : views) {
        if (!block) {
            continue;
        }
        if (auto* renderer = block->GetComponent<engine::MeshRenderer>()) {
            renderer->SetSharedMaterial(material);
        }
    }
}

void Tower::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (!other || !other->CompareTag("Ball")) {
        return;
    }
    // The tagged object that was hit may be only a part of the ball, so the component is looked
    // for up through its parents.
    const Ball* ball = other->GetComponentInParent<Ball>();
    // A ball belonging to this tower's own side does no damage.
    if (ball && ball->CurrentSide != side) {
        Damage();
    }
}

void Tower::Damage() {
    // A crushed tower lingers until the end of the frame and may still be touched.
    if (views.empty()) {
        return;
    }
    SoundManager::Play("crash");
    engine::World& world = GetWorld();
    engine::GameObject* bottom = views.front().Get();
    const TowerView& type = CurrentView();
    if (type.crash) {
        // If the bottom block is already gone, the effect appears at the tower's own pose.
        const engine::Transform& at = bottom ? bottom->GetTransform() : GetTransform();
        engine::GameObject* effect = type.crash->Instantiate(world, at.Position(), at.Rotation());
        std::shared_ptr<const engine::Material> colour;
        if (const GameManager* manager = GameManager::Instance(); manager && manager->colorsManager) {
            colour = side == EnPlayingSide::ENEMY ? manager->colorsManager->enemyTowerMaterial.Shared()
                                                  : manager->colorsManager->playerTowerMaterial.Shared();
        }
        // Without a colours manager or a material the particles keep their authored look;
        // otherwise only the effect's direct children are recoloured.
        if (colour) {
            for (const auto& child : effect->Children()) {
                if (auto* particles = child->GetComponent<engine::ParticleSystem>()) {
                    particles->SetMaterial(colour);
                }
            }
        }
        world.Destroy(effect, 3.0f);
    }
    if (bottom) {
        world.Destroy(bottom);
    }
    // Erased even when its handle was empty, so every hit takes exactly one entry off and a stack
    // of three falls on the third.
    views.erase(views.begin());
    if (const GameManager* manager = GameManager::Instance(); manager && manager->cameraPosition) {
        manager->cameraPosition->Shake();
    }
    if (views.empty()) {
        DestroyTower();
    } else {
        ViewsFall();
    }
}

void Tower::ViewsFall() {
    for (size_t i = 0; i < views.size(); ++i) {
        if (views[i]) {
            // Targets come from the new index, not from the block's present height, so a second
            // hit during a fall does not add up the drops.
            engine::Tweens::MoveY(views[i]->GetTransform(), offsetY * static_cast<float>(i), 0.1f);
        }
    }
}

void Tower::DestroyTower() {
    engine::World& world = GetWorld();
    // The pose is read up front, because the tower is handed over for destruction before the
    // effect is placed.
    const glm::vec3 position = GetTransform().Position();
    const float yaw = GetTransform().EulerAngles().y;
    if (side == EnPlayingSide::ENEMY) {
        // One crushed enemy tower advances all three missions by one; the player's own losses
        // count for none.
        for (const char* id : {"Crush25Towers", "Crush50Towers", "Crush100Towers"}) {
            MissionSystem::MissionsManager::AddLevel(id, 1.0f);
        }
        VibrateManager::VibratePop();
        const GameManager* manager = GameManager::Instance();
        // Both counters start at zero, so this is the very first sublevel of the game.
        if (manager && manager->Level() == 0 && manager->Sublevel() == 0) {
            TutorialManager::Instance()->ShowStep(2);
        }
    }
    if (parentField) {
        // The side manager counts the tower, destroys its object and may open the gate; a tower
        // without an owner removes itself instead.
        parentField->DestroyTower(this);
    } else {
        world.Destroy(&GetGameObject());
    }
    if (destroyEffect) {
        // The tilt is the effect's own and the heading is the tower's: a template pitched by 30 on
        // a tower turned by 45 gives (30, 45, 0).
        const float pitch = engine::EulerFromQuat(destroyEffect->Compiled().nodes.front().rotation).x;
        engine::GameObject* effect = destroyEffect->Instantiate(world, position + glm::vec3(0.05f),
                                                                engine::QuatFromEuler({pitch, yaw, 0.0f}));
        world.Destroy(effect, 1.0f);
    }
}

void Tower::Spawn(int height, EnTypeTower typeTower) {
    engine::World& world = GetWorld();
    engine::GameObject& self = GetGameObject();
    while (!self.Children().empty()) {
        // Must be immediate: the loop ends only when the child list shrinks, which a removal put
        // off to the end of the frame would not do.
        world.DestroyImmediate(self.Children().back().get());
    }
    views.clear();
    currentTypeTower = typeTower;
    const TowerView& type = CurrentView();
    // The old blocks are already gone here, so a type without a block template leaves an empty
    // tower, which Damage ignores.
    if (!type.view) {
        return;
    }
    const glm::vec3 base = GetTransform().Position();
    const glm::quat rotation = GetTransform().Rotation();
    for (int i = 0; i < height; ++i) {
        // With an offsetY of 0.5 and a height of 3 the blocks stand 0, 0.5 and 1 above the base. A
        // height of zero or less makes none.
        const glm::vec3 position = base + glm::vec3(0.0f, offsetY * static_cast<float>(i), 0.0f);
        views.emplace_back(type.view->Instantiate(world, position, rotation, &self));
    }
    auto* collider = GetComponent<engine::MeshCollider>();
    if (!collider) {
        return;
    }
    // The block's mesh lives on its renderer; a tower of no blocks borrows one for a moment.
    engine::GameObject* sample =
        views.empty() ? type.view->Instantiate(world, base, rotation) : views.front().Get();
    const auto* renderer = sample->GetComponent<engine::MeshRenderer>();
    if (renderer && renderer->GetMesh()) {
        std::vector<glm::vec3> vertices;
        // The collider takes bare positions, so they are copied out of the full vertices; the
        // indices stay valid because the order is kept. The shape is that of a single block,
        // whatever the height.
        for (const auto& vertex : renderer->GetMesh()->Vertices()) {
            vertices.push_back(vertex.position);
        }
        collider->SetMesh(std::move(vertices), renderer->GetMesh()->Indices());
    }
    // An empty list means the sample was borrowed rather than the first block, so it is removed at
    // once and never seen.
    if (views.empty()) {
        world.DestroyImmediate(sample);
    }
}
