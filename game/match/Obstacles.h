#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class World;
}

// An arena object in the ball's way, animated by up to three endless, independent motions set
// up when it starts: a slide along a ground line, a bob up and down, a spin about the vertical.
class Obstacles : public engine::Component {
public:
    static void Describe(engine::Schema<Obstacles>& s);

    bool canMoveXZ = false;
    glm::vec2 startPoint{0.0f};   // world (x, z)
    glm::vec2 finishPoint{0.0f};  // world (x, z)
    float moveXZTime = 1.0f;      // seconds from one end to the other
    bool canMoveY = false;
    float upPoint = 0.0f;    // world height of the top of the bob
    float downPoint = 0.0f;  // world height of the bottom
    float moveYTime = 1.0f;  // seconds from bottom to top
    bool canRotate = false;
    float turnoverTime = 1.0f;  // seconds per turn
    bool isInvertRotate = false;

    void Start() override;

    // The floor its motions sweep, grown by `margin`: the whole run of a slide, the circle of a
    // spin, the foot of a bob that rises above the floor. A still obstacle sweeps nothing (rays
    // see it where it stands).
    bool Sweeps(glm::vec2 point, float margin) const;
    // The nearest point to `point` that lies outside the swept floor (grown by `margin`).
    glm::vec2 NearestOutside(glm::vec2 point, float margin) const;

    // The same over a list of obstacles (gone ones are skipped), for characters choosing where
    // to stand, and over every obstacle of the world.
    static bool AnySweeps(const std::vector<engine::Handle<Obstacles>>& obstacles, glm::vec2 point,
                          float margin);
    static glm::vec2 OutsideAll(const std::vector<engine::Handle<Obstacles>>& obstacles, glm::vec2 point,
                                float margin);
    static std::vector<engine::Handle<Obstacles>> AllOf(const engine::World& world);

private:
    // The swept floor as a segment with a rounded or a square outline around it.
    struct Sweep {
        glm::vec2 from{0.0f};
        glm::vec2 to{0.0f};
        glm::vec2 along{1.0f, 0.0f};  // unit, the box's own x axis for a square outline
        glm::vec2 half{0.0f};         // square outline: half extents along and across
        float radius = 0.0f;          // rounded outline (a spin) when above 0
    };
    bool SweptFloor(Sweep& sweep) const;
};
