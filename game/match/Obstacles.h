#pragma once

#include <glm/glm.hpp>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"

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
};
