#include "engine/render/ContactShadow.h"

#include <gtest/gtest.h>

namespace {

TEST(ContactShadow, FadesSmoothlyAsTheObjectRisesAndIsGoneAtTheFadeHeight) {
    engine::ContactShadow shadow;
    shadow.strength = 0.5f;
    shadow.floorHeight = 0.2f;
    shadow.fadeHeight = 1.0f;
    struct Case {
        float y;
        float opacity;
    };
    for (const Case& c : {
             Case{0.2f, 0.5f},    // standing on the floor
             Case{-0.3f, 0.5f},   // sunk into it (a falling piece): still full
             Case{0.7f, 0.25f},   // half way up: half as dark
             Case{0.3f, 0.486f},  // a hop: barely lighter, no pop
             Case{1.2f, 0.0f},    // at the fade height
             Case{5.0f, 0.0f},    // thrown high
         }) {
        EXPECT_NEAR(shadow.OpacityAt(c.y), c.opacity, 1e-3f) << c.y;
    }
}

TEST(ContactShadow, WithNoFadeHeightOnlyTouchesTheFloor) {
    engine::ContactShadow shadow;
    shadow.strength = 0.4f;
    shadow.fadeHeight = 0.0f;
    EXPECT_FLOAT_EQ(shadow.OpacityAt(0.0f), 0.4f);
    EXPECT_FLOAT_EQ(shadow.OpacityAt(0.01f), 0.0f);
}

}  // namespace
