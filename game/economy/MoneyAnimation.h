#pragma once

#include <functional>
#include <optional>

#include <glm/glm.hpp>

#include "engine/content/Asset.h"
#include "engine/content/Prefab.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

// Flying coins: icons burst one after another around a start point, then fly in arcs to the coin
// counter, which pulses as each lands. Positions are UI world units (RectTransform::WorldPosition).
class MoneyAnimation : public engine::Component {
public:
    static void Describe(engine::Schema<MoneyAnimation>& s);

    engine::Handle<engine::RectTransform> defaultStartTransform;
    engine::Handle<engine::RectTransform> finishTransform;
    int countSpawnedIcons = 10;
    engine::Asset<engine::Prefab> iconTemplate;
    float circleRadius = 300.0f;  // UI world units
    engine::Handle<engine::Transform> finishIcon;
    float finishScale = 0.0f;
    float timeBetweenSpawn = 0.1f;  // seconds
    float spawnTime = 0.5f;
    float flyTime = 0.5f;
    float deviationTime = 0.1f;

    // Starts one burst; `onSpawned` runs once, after the wait that follows the last icon.
    void Play(std::function<void()> onSpawned, std::optional<glm::vec2> startPosition = std::nullopt);

private:
    engine::Routine Fly(std::function<void()> onSpawned, glm::vec2 start);
    void SpawnIcon(glm::vec2 start);
    void Arrive(engine::GameObject& icon);
};
