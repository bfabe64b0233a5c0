/*
 * Converts between quaternions and Euler angles in degrees, and brings angles and their
 * differences into a fixed range.
 */
#include "engine/core/Euler.h"

#include <cmath>

namespace engine {

glm::quat QuatFromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 EulerFromQuat(const glm::quat& rotation) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // m[col][row]; the matrix is Ry * Rx * Rz.
    auto at = [&](int row, int col) { return m[col][row]; };
    // In Ry * Rx * Rz this element is -sin(x).
    const float sx = -at(1, 2);
    float x, y, z;
    // Near x = 90 or -90 degrees cos(x) vanishes, leaving the atan2 arguments below close to zero.
    // There y and z turn about the same axis, so z is set to 0 and y takes the whole turn.
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0.0f;
    }
    return {WrapAngle360(glm::degrees(x)), WrapAngle360(glm::degrees(y)), WrapAngle360(glm::degrees(z))};
}

float WrapAngle360(float degrees) {
    // fmod keeps the sign of its input: -450 gives -90, then 270.
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) {
        a += 360.0f;
    }
    // fmod of a tiny negative number can round up to exactly 360.
    return a >= 360.0f ? 0.0f : a;
}

float DeltaAngle(float a, float b) {
    // From 350 to 10 the raw difference is -340, which becomes 20. Exactly -180 becomes 180.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d <= -180.0f) {
        d += 360.0f;
    }
    return d;
}

}  // namespace engine
