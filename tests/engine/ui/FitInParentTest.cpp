#include "engine/ui/FitInParent.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

TEST(FitInParentTest, ShrinksAnElementThatDoesNotFitItsParentAndNeverGrowsOne) {
    struct Case {
        glm::vec2 window;
        float expected;
    };
    // A 900 x 1500 panel with a 50 margin under a full-window canvas (reference 1080 x 1920).
    const Case cases[] = {
        {{1080, 1920}, 1.0f},                    // portrait: fits as laid out
        {{1920, 1080}, (1080.0f - 100) / 1500},  // landscape: a canvas of 1920 x 1080 units, too short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.x);
        UiTestScene scene(c.window);
        GameObject* canvas = scene.AddCanvas();
        RectTransform* panel = scene.AddRect(canvas, "Panel", {0, 0}, {900, 1500});
        auto* fit = panel->GetGameObject().AddComponent<FitInParent>();
        fit->margin = {50.0f, 50.0f};
        scene.Frame();
        EXPECT_NEAR(fit->FittingScale(), c.expected, 1e-3f);
        EXPECT_NEAR(panel->GetTransform().LocalScale().y, c.expected, 1e-3f);
    }
}

}  // namespace
}  // namespace engine
