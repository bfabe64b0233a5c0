#pragma once

#include <glm/glm.hpp>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace engine {

// glm's mat4 and mat4 x vec4 products done four lanes at a time. Every lane does glm's own
// multiplications and additions in glm's own order, so the results are the same to the bit; only
// the instruction count drops (transform chains multiply matrices every time something moves).
class MatrixProduct {
public:
    static glm::mat4 Multiply(const glm::mat4& a, const glm::mat4& b) {
#if defined(__SSE__)
        const __m128 a0 = _mm_loadu_ps(&a[0][0]);
        const __m128 a1 = _mm_loadu_ps(&a[1][0]);
        const __m128 a2 = _mm_loadu_ps(&a[2][0]);
        const __m128 a3 = _mm_loadu_ps(&a[3][0]);
        glm::mat4 result;
        for (glm::length_t j = 0; j < 4; ++j) {
            const __m128 column = _mm_loadu_ps(&b[j][0]);
            // ((a0 * b0 + a1 * b1) + a2 * b2) + a3 * b3, as glm sums a column.
            __m128 sum = _mm_mul_ps(a0, _mm_shuffle_ps(column, column, 0x00));
            sum = _mm_add_ps(sum, _mm_mul_ps(a1, _mm_shuffle_ps(column, column, 0x55)));
            sum = _mm_add_ps(sum, _mm_mul_ps(a2, _mm_shuffle_ps(column, column, 0xAA)));
            sum = _mm_add_ps(sum, _mm_mul_ps(a3, _mm_shuffle_ps(column, column, 0xFF)));
            _mm_storeu_ps(&result[j][0], sum);
        }
        return result;
#else
        return a * b;
#endif
    }

    static glm::vec4 Multiply(const glm::mat4& m, const glm::vec4& v) {
#if defined(__SSE__)
        // (m0 * v0 + m1 * v1) + (m2 * v2 + m3 * v3), glm's pairing for a matrix times a vector.
        const __m128 low = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(&m[0][0]), _mm_set1_ps(v.x)),
                                      _mm_mul_ps(_mm_loadu_ps(&m[1][0]), _mm_set1_ps(v.y)));
        const __m128 high = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(&m[2][0]), _mm_set1_ps(v.z)),
                                       _mm_mul_ps(_mm_loadu_ps(&m[3][0]), _mm_set1_ps(v.w)));
        glm::vec4 result;
        _mm_storeu_ps(&result[0], _mm_add_ps(low, high));
        return result;
#else
        return m * v;
#endif
    }
};

}  // namespace engine
