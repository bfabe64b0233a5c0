/*
 * Multiplies every ordered pair from a pool of 55 matrices, 3025 in all, and checks the result
 * against glm's own product. One column of the right-hand matrix also serves as a vector. The
 * first mismatch ends the test and prints the two indices.
 */
#include "engine/core/MatrixProduct.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/SameBits.h"

namespace engine {
namespace {

std::vector<glm::mat4> Matrices() {
    std::vector<glm::mat4> found{glm::mat4(1.0f), glm::mat4(0.0f), glm::mat4(-0.0f)};
    // The kinds transforms make: translate * rotate * scale, with signed zeros in the mix.
    found.push_back(glm::translate(glm::mat4(1.0f), glm::vec3(-0.0f, 0.0f, 2.5f)) *
                    glm::mat4_cast(glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0))) *
                    glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, -0.0f, 3.0f)));
    glm::mat4 odd(1.0f);
    // Infinity times a zero gives NaN, and the square of the largest float overflows. Plain ==
    // would call equal NaNs different and signed zeros the same.
    odd[1][2] = std::numeric_limits<float>::infinity();
    odd[3][0] = std::numeric_limits<float>::denorm_min();
    odd[2][2] = -std::numeric_limits<float>::max();
    found.push_back(odd);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
    for (int i = 0; i < 50; ++i) {
        glm::mat4 m;
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                // Every third matrix is scaled down to at most about 1e-17, so tiny and ordinary
                // factors meet in the pairs.
                m[c][r] = value(random) * (i % 3 == 0 ? 1e-20f : 1.0f);
            }
        }
        found.push_back(m);
    }
    return found;
}

TEST(MatrixProduct, GivesGlmsBitsForEveryPair) {
    const std::vector<glm::mat4> matrices = Matrices();
    for (size_t i = 0; i < matrices.size(); ++i) {
        for (size_t j = 0; j < matrices.size(); ++j) {
            const glm::mat4& a = matrices[i];
            const glm::mat4& b = matrices[j];
            ASSERT_TRUE(SameBits(MatrixProduct::Multiply(a, b), a * b)) << i << " x " << j;
            // The column rotates with j, so j = 5 takes column 1.
            const glm::vec4 v = b[j % 4];
            ASSERT_TRUE(SameBits(MatrixProduct::Multiply(a, v), a * v)) << i << " x column of " << j;
        }
    }
}

}  // namespace
}  // namespace engine
