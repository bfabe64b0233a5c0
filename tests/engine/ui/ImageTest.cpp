/*
 * Checks how an image turns its fill amount into a filled rectangle and how its final alpha is
 * worked out. The fill test uses a bare image with no scene, since the amount and the rectangle
 * depend on the image's own fields and the rect passed in. The alpha test needs a real tree,
 * because the groups above the image take part.
 */
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

TEST(ImageTest, FillAmountIsClampedAndShapesTheFilledPart) {
    struct Case {
        EnFillMethod method;
        float set;
        float amount;
        UiRect part;
    };
    const UiRect rect{{10, 20}, {200, 100}};
    // Linear fills grow from the rect's min corner: a quarter of 200 wide gives 50. RADIAL returns
    // the whole rect whatever the amount, and NaN counts as 0.
    const Case cases[] = {
        {HORIZONTAL, 0.25f, 0.25f, {{10, 20}, {50, 100}}},
        {HORIZONTAL, 1.5f, 1.0f, {{10, 20}, {200, 100}}},
        {VERTICAL, -0.5f, 0.0f, {{10, 20}, {200, 0}}},
        {VERTICAL, 0.5f, 0.5f, {{10, 20}, {200, 50}}},
        {RADIAL, 0.3f, 0.3f, rect},
        {HORIZONTAL, std::nanf(""), 0.0f, {{10, 20}, {0, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        Image image;
        image.fillMethod = c.method;
        image.SetFillAmount(c.set);
        EXPECT_FLOAT_EQ(image.FillAmount(), c.amount);
        EXPECT_EQ(image.FilledPart(rect), c.part);
        // A value written straight into the field (from content) is clamped on use too.
        image.fillAmount = c.set;
        EXPECT_FLOAT_EQ(image.FillAmount(), c.amount);
    }
}

TEST(ImageTest, GroupAlphaMultipliesDownTheTree) {
    UiTestScene scene;
    GameObject* canvas = scene.AddCanvas();
    GameObject* outer = &scene.AddRect(canvas, "Outer", {0, 0}, {100, 100})->GetGameObject();
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = &scene.AddRect(outer, "Inner", {0, 0}, {100, 100})->GetGameObject();
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    Image* image = scene.AddImage(inner, "Icon", {0, 0}, {50, 50});
    image->color = {1, 1, 1, 0.8f};
    EXPECT_FLOAT_EQ(image->DrawColor().a, 0.2f);
    // With both groups on, 0.8 * 0.5 * 0.5 = 0.2; a disabled group drops out, leaving 0.8 * 0.5 =
    // 0.4.
    innerGroup->SetEnabled(false);
    EXPECT_FLOAT_EQ(image->DrawColor().a, 0.4f);
}

}  // namespace
}  // namespace engine
