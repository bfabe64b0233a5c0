#include "engine/ui/LandscapeRect.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

// A card laid out under the field in portrait moves beside it while the window is wide, and
// back when the window turns tall again, with its portrait layout intact.
TEST(LandscapeRectTest, TakesItsLandscapePlacementOnlyWhileTheWindowIsWide) {
    UiTestScene scene({540, 960});
    GameObject* canvas = scene.AddCanvas();
    RectTransform* card = scene.AddRect(canvas, "Card", {0, 170}, {920, 300});
    card->anchorMin = card->anchorMax = {0.5f, 0.0f};
    card->pivot = {0.5f, 0.0f};
    auto* side = card->GetGameObject().AddComponent<LandscapeRect>();
    side->anchorMin = side->anchorMax = side->pivot = {0.0f, 0.5f};
    side->anchoredPosition = {40.0f, 0.0f};
    side->sizeDelta = {560.0f, 460.0f};
    const glm::vec2 portraitPosition = card->anchoredPosition;

    struct Step {
        glm::vec2 window;
        bool landscape;
    };
    for (const Step& step : {Step{{540, 960}, false}, Step{{1280, 720}, true}, Step{{960, 540}, true},
                             Step{{450, 1050}, false}}) {
        SCOPED_TRACE(step.window.x);
        scene.ui->SetWindowSize(step.window);
        scene.Frame();
        EXPECT_EQ(side->InLandscape(), step.landscape);
        if (step.landscape) {
            EXPECT_EQ(card->anchorMin, glm::vec2(0.0f, 0.5f));
            EXPECT_EQ(card->sizeDelta, glm::vec2(560.0f, 460.0f));
            EXPECT_EQ(card->anchoredPosition, glm::vec2(40.0f, 0.0f));
        } else {
            EXPECT_EQ(card->anchorMin, glm::vec2(0.5f, 0.0f));
            EXPECT_EQ(card->pivot, glm::vec2(0.5f, 0.0f));
            EXPECT_EQ(card->sizeDelta, glm::vec2(920.0f, 300.0f));
            EXPECT_EQ(card->anchoredPosition, portraitPosition);
        }
    }
}

}  // namespace
}  // namespace engine
