#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Euler angles in degrees, applied z first, then x, then y (so q = Ry * Rx * Rz).
glm::quat QuatFromEuler(const glm::vec3& degrees);
// Inverse of QuatFromEuler; each angle in [0, 360).
glm::vec3 EulerFromQuat(const glm::quat& rotation);
// Angle in [0, 360).
float WrapAngle360(float degrees);
// Signed shortest difference b - a in (-180, 180].
float DeltaAngle(float a, float b);

}  // namespace engine
