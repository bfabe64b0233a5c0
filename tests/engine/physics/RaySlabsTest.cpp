/*
 * Holds RaySlabs to the same yes or no as Bullet's btRayAabb2, first on a table of edge cases and
 * then on many random rays. BulletCrosses prepares the inverse direction and signs that Bullet
 * expects, while RaySlabs takes the start and direction once and is then asked about bounds and a
 * reach. The comparison is exact, so changes to RaySlabs must keep the strictness of its
 * comparisons and its handling of zero, infinite and NaN values.
 */
#include "engine/physics/RaySlabs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>

namespace {

using engine::RaySlabs;

// Bullet's own answer, set up as its broadphase sets up a ray.
bool BulletCrosses(const btVector3& from, const btVector3& direction, const btVector3& mins,
                   const btVector3& maxs, float reach) {
    btVector3 inverse;
    unsigned int signs[3];
    for (int axis = 0; axis < 3; ++axis) {
        // A zero component gets a large finite number instead of infinity. A start exactly on a
        // face then gives 0 times that number, which is 0, where infinity would give NaN.
        inverse[axis] = direction[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[axis];
        // The sign is used as an index into bounds: 1 makes maxs the near side on an axis along
        // which the ray runs backwards.
        signs[axis] = inverse[axis] < 0.0f;
    }
    const btVector3 bounds[2] = {mins, maxs};
    btScalar entry = 0.0f;
    // Both ends are strict: the entry must come before the reach and the exit after 0. The entry
    // distance itself is not used here.
    return btRayAabb2(from, inverse, signs, bounds, entry, 0.0f, reach);
}

TEST(RaySlabs, AnswersAsBulletsSlabTestOnEdgeCases) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const btVector3 unitMin(-1, -1, -1);
    const btVector3 unitMax(1, 1, 1);
    const btVector3 diagonal = btVector3(1, 1, 0).normalized();
    struct Case {
        std::string name;
        btVector3 from;
        btVector3 direction;
        btVector3 mins;
        btVector3 maxs;
        float reach;
        bool crosses;
    };
    // Touching does not give one answer for all faces. Gliding along the top face, the y slab ends
    // at (1 - 1) * large = 0, before x is entered at 4, so it misses. Along the bottom face the y
    // slab begins at 0 and ends far away, so it crosses. On the touched edge, x is entered and y
    // left at the same distance, about 1.414, and a tie counts as crossing. A NaN fails the final
    // comparisons and so misses.
    const Case cases[] = {
        {"straight through", {-5, 0, 0}, {1, 0, 0}, unitMin, unitMax, 10, true},
        {"backwards through", {5, 0.5f, -0.5f}, {-1, 0, 0}, unitMin, unitMax, 10, true},
        {"starting inside", {0.2f, 0.3f, 0}, {0, 0, -1}, unitMin, unitMax, 0.5f, true},
        {"bounds behind the start", {5, 0, 0}, {1, 0, 0}, unitMin, unitMax, 10, false},
        {"bounds beyond the reach", {-5, 0, 0}, {1, 0, 0}, unitMin, unitMax, 3.5f, false},
        {"reach ending on the near face", {-5, 0, 0}, {1, 0, 0}, unitMin, unitMax, 4, false},
        {"start on the far face", {1, 0, 0}, {1, 0, 0}, unitMin, unitMax, 10, false},
        {"gliding along the top face", {-5, 1, 0}, {1, 0, 0}, unitMin, unitMax, 10, false},
        {"gliding along the bottom face", {-5, -1, 0}, {1, 0, 0}, unitMin, unitMax, 10, true},
        {"beside the bounds", {-5, 1.5f, 0}, {1, 0, 0}, unitMin, unitMax, 10, false},
        {"touching an edge", {-2, 0, 0}, diagonal, {-1, -1, -1}, {0, 1, 1}, 10, true},
        {"just past an edge", {-2, 0.001f, 0}, diagonal, {-1, -1, -1}, {0, 1, 1}, 10, false},
        {"flat bounds across the ray", {-5, 0, 0}, {1, 0, 0}, {0, -1, -1}, {0, 1, 1}, 10, true},
        {"endless bounds", {-5, 0, 0}, {1, 0, 0}, {-kInf, -1, -1}, {kInf, 1, 1}, 10, true},
        {"endless bounds behind", {5, 0, 0}, {1, 0, 0}, {-kInf, -1, -1}, {0, 1, 1}, 10, false},
        {"bounds not a number", {-5, 0, 0}, {1, 0, 0}, {kNaN, -1, -1}, {1, 1, 1}, 10, false},
        {"start not a number", {kNaN, 0, 0}, {1, 0, 0}, unitMin, unitMax, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool bullet = BulletCrosses(c.from, c.direction, c.mins, c.maxs, c.reach);
        // Checked first, so that a wrong row in the table shows up as such and is not blamed on
        // RaySlabs.
        ASSERT_EQ(bullet, c.crosses);  // the table itself reads Bullet right
        EXPECT_EQ(RaySlabs(c.from, c.direction).Crosses(c.mins, c.maxs, c.reach), bullet);
    }
}

// Rays and bounds on a coarse grid, so that rays often start on faces, run along them and meet
// edges and corners exactly, where rounding decides.
TEST(RaySlabs, AnswersAsBulletsSlabTestOnManyGridRays) {
    // The fixed seed makes a failure repeatable, and the ray number in the message finds it again.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> cell(-8, 8);
    std::uniform_int_distribution<int> axisStep(-2, 2);
    // Gives quarters from -2 to 2, which floats hold exactly, so starts and faces can coincide to
    // the last bit.
    const auto onGrid = [&] { return 0.25f * static_cast<float>(cell(random)); };
    int crossing = 0;
    for (int i = 0; i < 20000; ++i) {
        const btVector3 from(onGrid(), onGrid(), onGrid());
        btVector3 direction(static_cast<float>(axisStep(random)), static_cast<float>(axisStep(random)),
                            static_cast<float>(axisStep(random)));
        // All three steps are zero in about one of 125 draws, and a zero vector cannot be
        // normalised.
        if (direction.fuzzyZero()) {
            direction.setX(1.0f);
        }
        direction.normalize();
        btVector3 mins(onGrid(), onGrid(), onGrid());
        btVector3 maxs(onGrid(), onGrid(), onGrid());
        // Bounds need mins <= maxs on each axis. Equal values stay, so flat bounds are tried too.
        for (int axis = 0; axis < 3; ++axis) {
            if (maxs[axis] < mins[axis]) {
                std::swap(mins[axis], maxs[axis]);
            }
        }
        // Runs from 0 to 4. With a reach of 0 only a ray that starts within the bounds can cross,
        // as its entry lies behind the start.
        const float reach = onGrid() + 2.0f;
        const bool bullet = BulletCrosses(from, direction, mins, maxs, reach);
        crossing += bullet ? 1 : 0;
        ASSERT_EQ(RaySlabs(from, direction).Crosses(mins, maxs, reach), bullet)
            << "ray " << i << " from " << from.x() << "," << from.y() << "," << from.z() << " along "
            << direction.x() << "," << direction.y() << "," << direction.z() << " reach " << reach;
    }
    EXPECT_GT(crossing, 1000);  // both answers well represented
    EXPECT_LT(crossing, 18000);
}

}  // namespace
