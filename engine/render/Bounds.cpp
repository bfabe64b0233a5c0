/*
 * Box arithmetic in which an empty box is inverted infinities, so growing one needs no special
 * case for the first point.
 */
#include "engine/render/Bounds.h"

#include <limits>

namespace engine {

Bounds Bounds::Empty() {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    return {glm::vec3(kInf), glm::vec3(-kInf)};
}

Bounds Bounds::FromCenterSize(const glm::vec3& center, const glm::vec3& size) {
    // With abs, a negative size gives the same box as a positive one, and min stays at or below
    // max.
    const glm::vec3 half = glm::abs(size) * 0.5f;
    return {center - half, center + half};
}

void Bounds::Encapsulate(const glm::vec3& point) {
    min = glm::min(min, point);
    max = glm::max(max, point);
}

void Bounds::Encapsulate(const Bounds& other) {
    // A box inverted on one axis is already empty, yet its other axes may hold finite values that
    // would wrongly widen this one.
    if (!other.IsEmpty()) {
        min = glm::min(min, other.min);
        max = glm::max(max, other.max);
    }
}

bool Bounds::Contains(const glm::vec3& point) const {
    return glm::all(glm::greaterThanEqual(point, min)) && glm::all(glm::lessThanEqual(point, max));
}

bool Bounds::Intersects(const Bounds& other) const {
    return !IsEmpty() && !other.IsEmpty() && glm::all(glm::lessThanEqual(min, other.max)) &&
           glm::all(glm::lessThanEqual(other.min, max));
}

Bounds Bounds::Transformed(const glm::mat4& matrix) const {
    // The infinities of an empty box would turn into NaN in the matrix product.
    if (IsEmpty()) {
        return *this;
    }
    Bounds result = Empty();
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 choose max over min in x, y and z: corner 5 is (max.x, min.y, max.z).
        const glm::vec3 local((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y,
                              (corner & 4) ? max.z : min.z);
        result.Encapsulate(glm::vec3(matrix * glm::vec4(local, 1.0f)));
    }
    return result;
}

}  // namespace engine
