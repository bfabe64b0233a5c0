#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

// Compares with a tolerance of 0.01 because scaling leaves rounding errors; each component is
// checked apart, so a failure names the one that is off.
void ExpectRect(const UiRect& actual, const UiRect& expected) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 0.01f);
    EXPECT_NEAR(actual.min.y, expected.min.y, 0.01f);
    EXPECT_NEAR(actual.size.x, expected.size.x, 0.01f);
    EXPECT_NEAR(actual.size.y, expected.size.y, 0.01f);
}

TEST(CanvasTest, ScaleBlendsWidthAndHeightRatios) {
    struct Case {
        glm::vec2 window;
        float match;
        float scale;
    };
    // A match of 0 takes the width ratio and 1 the height ratio. In between the blend is
    // geometric: 1920 x 1080 gives ratios of 1.778 and 0.5625, whose product is 1, so a match of
    // 0.5 yields 1. A plain average would give about 1.17.
    const Case cases[] = {
        {{540, 960}, 0.5f, 0.5f},
        {{1080, 1920}, 0.5f, 1.0f},
        {{1920, 1080}, 0.5f, 1.0f},
        {{1920, 1080}, 0.0f, 1920.0f / 1080.0f},
        {{1920, 1080}, 1.0f, 1080.0f / 1920.0f},
        {{1170, 2532}, 0.0f, 1170.0f / 1080.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y << " match " << c.match);
        EXPECT_NEAR(Canvas::ScaleFactorFor(c.window, {1080, 1920}, c.match), c.scale, 1e-4f);
    }
}

enum EnLayout { CORNER, BOTTOM_BAR, NESTED, NESTED_SCALED };

// The expected rect is in window pixels, while Build lays out in canvas units, so each case also
// covers the canvas scale.
struct RectCase {
    EnLayout layout;
    glm::vec2 window;
    UiRect pixels;
};

class RectTransformLayoutTest : public testing::TestWithParam<RectCase> {};

// The element measured is the last one each layout builds.
RectTransform* Build(UiTestScene& scene, EnLayout layout) {
    GameObject* canvas = scene.AddCanvas();
    auto* r = scene.world.CreateObject("Element", canvas)->AddComponent<RectTransform>();
    switch (layout) {
        case CORNER:
            // Top-right badge 20 units in from both edges.
            r->anchorMin = r->anchorMax = r->pivot = glm::vec2(1.0f);
            // With anchor and pivot both at the top right, this offset is the gap itself. In a 540
            // x 960 window the scale is 0.5, so the badge ends at (530, 950) and, being 100 x 50
            // pixels, starts at (430, 900).
            r->anchoredPosition = {-20, -20};
            r->sizeDelta = {200, 100};
            return r;
        case BOTTOM_BAR:
            // Full width minus 20 each side, 150 tall, 30 above the bottom.
            r->anchorMin = {0, 0};
            r->anchorMax = {1, 0};
            r->pivot = {0.5f, 0};
            r->anchoredPosition = {0, 30};
            // Size is added to the span between the anchors: 1080 - 40 = 1040 units wide, or 520
            // pixels at scale 0.5. The anchors meet vertically, so there 150 is the full height.
            r->sizeDelta = {-40, 150};
            return r;
        case NESTED:
        case NESTED_SCALED: {
            // A 600x400 panel with its lower-left corner at the centre; a 100 square centred in it.
            r->pivot = {0, 0};
            r->sizeDelta = {600, 400};
            if (layout == NESTED_SCALED) {
                // The child's corner lies (250, 150) from the panel's pivot; halved, that is (125,
                // 75), which puts it at (665, 1035) with a size of 50.
                r->GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
            }
            auto* child =
                scene.world.CreateObject("Child", &r->GetGameObject())->AddComponent<RectTransform>();
            child->sizeDelta = {100, 100};
            return child;
        }
    }
    return r;
}

TEST_P(RectTransformLayoutTest, GivesPixelRectForWindow) {
    const RectCase& c = GetParam();
    UiTestScene scene(c.window);
    const RectTransform* r = Build(scene, c.layout);
    ExpectRect(r->ScreenRect(), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RectTransformLayoutTest,
                         testing::Values(RectCase{CORNER, {540, 960}, {{430, 900}, {100, 50}}},
                                         RectCase{CORNER, {1080, 1920}, {{860, 1800}, {200, 100}}},
                                         RectCase{CORNER, {1920, 1080}, {{1700, 960}, {200, 100}}},
                                         RectCase{BOTTOM_BAR, {540, 960}, {{10, 15}, {520, 75}}},
                                         RectCase{BOTTOM_BAR, {1080, 1920}, {{20, 30}, {1040, 150}}},
                                         RectCase{BOTTOM_BAR, {1920, 1080}, {{20, 30}, {1880, 150}}},
                                         RectCase{NESTED, {540, 960}, {{395, 555}, {50, 50}}},
                                         RectCase{NESTED, {1080, 1920}, {{790, 1110}, {100, 100}}},
                                         RectCase{NESTED, {1920, 1080}, {{1210, 690}, {100, 100}}},
                                         // Scaled about the panel's pivot (its lower-left corner at 540,960).
                                         RectCase{NESTED_SCALED, {1080, 1920}, {{665, 1035}, {50, 50}}},
                                         RectCase{NESTED_SCALED, {540, 960}, {{332.5f, 517.5f}, {25, 25}}}));

TEST(RectTransformTest, RootCanvasCoversWindowInCanvasUnits) {
    UiTestScene scene({1920, 1080});
    const auto* root = scene.AddCanvas()->GetComponent<RectTransform>();
    ExpectRect(root->CanvasRect(), {{0, 0}, {1920, 1080}});
    ExpectRect(root->ScreenRect(), {{0, 0}, {1920, 1080}});
    // The same canvas must answer for the new window at once: the scale drops to 0.5, so 540
    // pixels become 1080 units.
    scene.ui->SetWindowSize({540, 960});
    ExpectRect(root->CanvasRect(), {{0, 0}, {1080, 1920}});
}

// The root canvas and its scale are remembered between questions; every change of the tree or of
// the canvas's settings must still be seen at the next one.
TEST(RectTransformTest, RootCanvasAndScaleFollowTheTree) {
    UiTestScene scene({540, 960});
    GameObject* inner = scene.AddCanvas();
    RectTransform* element = scene.AddRect(inner, "Element", {0, 0}, {100, 100});
    EXPECT_EQ(element->RootCanvas(), inner->GetComponent<Canvas>());
    EXPECT_NEAR(element->ScreenRect().size.x, 50.0f, 0.01f);

    GameObject* outer = scene.AddCanvas();
    inner->GetTransform().SetParent(&outer->GetTransform(), false);
    EXPECT_EQ(element->RootCanvas(), outer->GetComponent<Canvas>());

    // The outer canvas's settings now apply: matching width on a wider reference halves it again.
    Canvas* outerCanvas = outer->GetComponent<Canvas>();
    outerCanvas->referenceResolution = {2160, 3840};
    EXPECT_NEAR(element->ScreenRect().size.x, 25.0f, 0.01f);

    scene.world.Destroy(outerCanvas);
    EXPECT_EQ(element->RootCanvas(), inner->GetComponent<Canvas>());
    EXPECT_NEAR(element->ScreenRect().size.x, 50.0f, 0.01f);

    element->GetTransform().SetParent(nullptr, false);
    EXPECT_EQ(element->RootCanvas(), nullptr);
}

// Elements under different, scaled parents share one world frame: putting one element on
// another's world position makes their pivots meet on the canvas.
TEST(RectTransformTest, WorldPositionIsSharedAcrossParentsAndScales) {
    UiTestScene scene({540, 960});
    GameObject* canvas = scene.AddCanvas();
    RectTransform* panel = scene.AddRect(canvas, "Panel", {100, 200}, {400, 300});
    panel->GetTransform().SetLocalScale(glm::vec3(0.5f, 0.5f, 1.0f));
    RectTransform* target = scene.AddRect(&panel->GetGameObject(), "Target", {40, 60}, {80, 80});
    // Moving the pivot keeps the offset of (40, 60), so the pivot is now the point at that offset
    // and also the centre of the rect.
    target->pivot = glm::vec2(0.5f);
    RectTransform* flyer = scene.AddRect(canvas, "Flyer", {900, 1500}, {50, 50});
    flyer->anchorMin = flyer->anchorMax = glm::vec2(1.0f);  // anchors unlike the target's

    // The panel is halved about its lower-left corner (100, 200); the target's pivot sits 40, 60
    // beyond that corner, so 20, 30 on the canvas.
    EXPECT_NEAR(target->WorldPosition().x, 120.0f, 0.01f);
    EXPECT_NEAR(target->WorldPosition().y, 230.0f, 0.01f);
    EXPECT_NEAR(target->WorldPosition().x, target->CanvasRect().Center().x, 0.01f);

    // The flyer hangs from the top-right corner, so the shared position has to be turned into an
    // offset from its own anchors.
    flyer->SetWorldPosition(target->WorldPosition());
    EXPECT_NEAR(flyer->WorldPosition().x, 120.0f, 0.01f);
    EXPECT_NEAR(flyer->WorldPosition().y, 230.0f, 0.01f);

    // Here the way back goes through the panel's scale: (300, 400) is (200, 200) from the panel's
    // corner on the canvas, which makes (400, 400) in the panel's own units.
    target->SetWorldPosition({300.0f, 400.0f});
    EXPECT_NEAR(target->CanvasRect().Center().x, 300.0f, 0.01f);
    EXPECT_NEAR(target->CanvasRect().Center().y, 400.0f, 0.01f);
}

}  // namespace
}  // namespace engine
