#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/Ease.h"

namespace engine {
class Transform;
}

// Sits on the camera rig, whose first child is the camera. The rig glides between fixed
// viewpoints with one shared duration and easing; the camera child shakes when a tower is hit.
class CameraPosition : public engine::Component {
public:
    static void Describe(engine::Schema<CameraPosition>& s);

    float timeAnimation = 0.5f;  // seconds, every glide
    engine::EnEase typeAnimation = engine::EnEase::IN_QUAD;
    engine::Handle<engine::Transform> menuPosition;
    engine::Handle<engine::Transform> gamePosition;
    engine::Handle<engine::Transform> aimPosition;
    engine::Handle<engine::Transform> player;
    glm::vec3 offsetPlayerPosition{0.0f};
    glm::vec3 rotatePlayerPosition{0.0f};  // Euler degrees
    // The close-up's lens stays over the floor, inside these half extents (x, z; zero: anywhere),
    // and looks past every tower by this much (metres from a tower's centre).
    glm::vec2 closeUpBounds{0.0f};
    float closeUpClearance = 0.9f;
    float closeUpFacing = 135.0f;  // the player's turn (degrees) for the close-up from behind
    // The close-up's picture on a wide window, as a viewpoint's ViewLens would place it.
    glm::vec2 closeUpWideShift{0.0f};
    float closeUpWideZoom = 1.0f;
    engine::Handle<engine::Transform> cam;

    // A tower's place on the floor and how far the lens keeps from it.
    struct Blocker {
        glm::vec2 at{0.0f};  // world (x, z)
        float radius = 0.0f;
    };
    // The turn (degrees about the vertical) of the close-up offset round the player at `player`:
    // the first of a few turns, nearest behind first, whose lens is inside `bounds` with no
    // blocker between it and the player; when none is, the inside one that passes closest to
    // none, and 0 when no turn keeps the lens inside.
    static float CloseUpYaw(glm::vec2 player, glm::vec2 offset, const std::vector<Blocker>& blockers,
                            glm::vec2 bounds);

    // Glides to a world position and Euler rotation; running glides are left to run.
    void MoveTo(const glm::vec3& pos, const glm::vec3& rot);
    // Glides to a hand-composed viewpoint (moved by `offset`), its picture placed on a wide
    // window as its ViewLens says.
    void MoveToView(const engine::Transform& viewpoint, const glm::vec3& offset = glm::vec3(0.0f));
    void MoveToMenuPosition();
    void MoveToGamePosition();
    void MoveToAimPosition();
    // Close-up on the player where it stands now, from the side nothing stands in the way of
    // (the player turns to it); the rig does not follow it afterwards.
    void MoveToPlayer();
    void Shake();
    // Jumps at once to a viewpoint's world position and rotation.
    void SetPosition(const engine::Transform* targetPos);

    void Start() override;

private:
    void MoveToViewpoint(const engine::Transform* viewpoint);
    // Field views keep the arena clear of the HUD; the menu and close-ups are composed as authored.
    void Frame(bool framed);
    // The picture's place on a wide window for a viewpoint (none: as the camera sees it).
    void Compose(const engine::Transform* viewpoint);
    void Compose(glm::vec2 wideShift, float wideZoom);

    glm::vec3 camRestPosition{0.0f};  // the camera's place relative to the rig
};
