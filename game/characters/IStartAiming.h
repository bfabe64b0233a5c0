#pragma once

#include <glm/glm.hpp>

// The controller of a character that catches: told when its pickup trigger takes the ball, and
// asked to end aiming (which throws). Planar vectors are world (x, z).
class IStartAiming {
public:
    virtual ~IStartAiming() = default;
    virtual void StartAiming(glm::vec2 playerPosition, glm::vec2 ballPosition) = 0;
    virtual void StopAiming() = 0;
};
