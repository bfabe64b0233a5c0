#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Prefab.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Transform;
}
class CharacterMove;

// The aim line: a row of dots on the floor from the player's character towards the ball it
// carries, ending where a ray that way first meets an obstacle (or at `length`). Sits on the
// character root beside its CharacterMove. Planar vectors are world (x, z).
class ViewTargetLine : public engine::Component {
public:
    static void Describe(engine::Schema<ViewTargetLine>& s);

    engine::Asset<engine::Prefab> sphereTemplate;  // one dot
    int countSpawnSpheres = 0;
    // The dots, from the character outwards; free-standing, not children of the character.
    std::vector<engine::Handle<engine::Transform>> spheres;
    float length = 0.0f;  // longest line, world units
    uint32_t mask = 0;    // layers that end the line
    bool isCalculate = false;
    glm::vec2 startPoint{0.0f};
    glm::vec2 finishPoint{0.0f};
    engine::Handle<CharacterMove> characterMove;  // looked up at start
    // Look: dots shrink by up to `fade` of their size towards the far end, and `endTemplate`
    // (when set) marks the point the line ends at.
    float fade = 0.0f;
    engine::Asset<engine::Prefab> endTemplate;
    engine::Handle<engine::Transform> endMarker;

    // Activates every dot, then lets the line follow the aim.
    void ShowSpheres();
    // Deactivates every dot and stops following.
    void HideSpheres();

    void Start() override;
    void LateUpdate() override;

private:
    void SetActiveAll(bool active);
};
