/*
 * Prepares a ray for repeated bounds tests: per-axis reciprocals and direction signs, with
 * BT_LARGE_FLOAT where a division by zero would occur, plus SSE copies of both vectors.
 */
#include "engine/physics/RaySlabs.h"

namespace engine {

RaySlabs::RaySlabs(const btVector3& rayFrom, const btVector3& direction) : from(rayFrom) {
    for (int axis = 0; axis < 3; ++axis) {
        inverse[axis] = direction[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[axis];
        signs[axis] = inverse[axis] < 0.0f;
    }
#if defined(__SSE2__)
    from4 = _mm_setr_ps(from.x(), from.y(), from.z(), 0.0f);
    inverse4 = _mm_setr_ps(inverse.x(), inverse.y(), inverse.z(), 0.0f);
#endif
}

}  // namespace engine
