/*
 * Turns a wheel through several angles with a label as its child, runs a scene frame after each
 * turn, and checks that the label's world up direction is still straight up.
 */
#include "engine/ui/KeepUpright.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

// A label on a turning wheel stays level, whatever the wheel's angle, laps included.
TEST(KeepUprightTest, AnElementOnATurningParentNeverTilts) {
    UiTestScene scene({1080, 1920});
    GameObject* canvas = scene.AddCanvas();
    RectTransform* wheel = scene.AddRect(canvas, "Wheel", {0, 0}, {700, 700});
    RectTransform* label = scene.AddRect(&wheel->GetGameObject(), "Label", {0, 0}, {100, 50});
    label->GetGameObject().AddComponent<KeepUpright>();
    for (const float degrees : {0.0f, 45.0f, 180.0f, 270.0f, 725.0f}) {
        SCOPED_TRACE(degrees);
        wheel->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
        scene.Frame();
        // If the label followed the wheel, 45 degrees would give an up.x near -0.71, while 180
        // would leave up.x at 0 and show just in up.y as -1, so both are checked.
        const glm::vec3 up = label->GetTransform().Rotation() * glm::vec3(0, 1, 0);
        EXPECT_NEAR(up.x, 0.0f, 1e-4f);
        EXPECT_NEAR(up.y, 1.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace engine
