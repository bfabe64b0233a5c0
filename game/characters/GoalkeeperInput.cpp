/*
 * Walks the goalkeeper round its points by handing the current one to CharacterMove every frame,
 * and moves the index on once the character is near enough. Patrolling pauses while the bot aims
 * or is inactive; the index is kept, so the walk resumes towards the same point.
 */
#include "game/characters/GoalkeeperInput.h"

#include "engine/core/Transform.h"
#include "game/characters/CharacterMove.h"
#include "game/characters/TakeBall.h"
#include "game/shop/ShopManager.h"

void GoalkeeperInput::Describe(engine::Schema<GoalkeeperInput>& s) {
    s.Field("points", &GoalkeeperInput::points);
    DescribeAiming(s);
}

void GoalkeeperInput::Start() {
    // Opponents wear a character from the shop, never the player's own.
    if (ShopManager* shop = ShopManager::Find()) {
        shop->SetRandomCharacterItem(GetGameObject());
    }
    if (points.empty()) {
        return;
    }
    engine::Transform& self = GetTransform();
    // A point's y is world z; the height stays as the scene placed it.
    self.SetPosition({points.front().x, self.Position().y, points.front().y});
}

void GoalkeeperInput::Update() {
    if (isAiming || !isActive || points.empty() || !characterMove) {
        return;
    }
    if (indexCurrentPoint < 0 || indexCurrentPoint >= static_cast<int>(points.size())) {
        indexCurrentPoint = 0;
    }
    const glm::vec2 point = points[static_cast<size_t>(indexCurrentPoint)];
    characterMove->SetTargetPosition(point);
    const glm::vec3 p = GetTransform().Position();
    if (glm::distance(glm::vec2(p.x, p.z), point) < kArrivalDistance) {
        // The modulo closes the loop: with 4 points, index 3 goes to 0.
        indexCurrentPoint = (indexCurrentPoint + 1) % static_cast<int>(points.size());
    }
}
