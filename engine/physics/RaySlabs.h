#pragma once

#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btVector3.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

// Whether a ray crosses axis-aligned bounds before a given distance: the slab test a broadphase
// walk makes at every node. It answers as Bullet's btRayAabb2 does, with the same arithmetic, but
// on all three axes at once. Bounds never run backwards, so on each axis the ray enters before it
// leaves, and Bullet's pairwise checks come down to the latest entry against the earliest exit.
// Anything not a number is left to Bullet's test itself.
class RaySlabs {
public:
    // `direction` of unit length.
    RaySlabs(const btVector3& from, const btVector3& direction);

    // Whether the ray meets [mins, maxs] somewhere between its start and `reach` along it (the
    // near end of the bounds before `reach`, the far end beyond the start).
    bool Crosses(const btVector3& mins, const btVector3& maxs, float reach) const {
#if defined(__SSE2__)
        const __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(mins.m_floats), from4), inverse4);
        const __m128 b = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(maxs.m_floats), from4), inverse4);
        if ((_mm_movemask_ps(_mm_cmpunord_ps(a, b)) & 7) == 0) {
            const float entry = LargestOfXyz(_mm_min_ps(a, b));
            const float exit = SmallestOfXyz(_mm_max_ps(a, b));
            return entry <= exit && entry < reach && exit > 0.0f;
        }
#endif
        const btVector3 bounds[2] = {mins, maxs};
        btScalar entry = 1.0f;
        return btRayAabb2(from, inverse, signs, bounds, entry, 0.0f, reach);
    }

private:
#if defined(__SSE2__)
    static float LargestOfXyz(__m128 v) {
        const __m128 xy = _mm_max_ss(v, _mm_shuffle_ps(v, v, 1));
        return _mm_cvtss_f32(_mm_max_ss(xy, _mm_shuffle_ps(v, v, 2)));
    }
    static float SmallestOfXyz(__m128 v) {
        const __m128 xy = _mm_min_ss(v, _mm_shuffle_ps(v, v, 1));
        return _mm_cvtss_f32(_mm_min_ss(xy, _mm_shuffle_ps(v, v, 2)));
    }

    __m128 from4;  // `from` and `inverse`, the fourth lane unused
    __m128 inverse4;
#endif
    btVector3 from;
    btVector3 inverse;      // of the direction, per axis; a large number along an axis it does not move on
    unsigned int signs[3];  // whether the direction runs backwards, per axis
};

}  // namespace engine
