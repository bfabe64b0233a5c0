/*
 * Drags and taps a horizontal scroll view through pointer events and checks where its content ends
 * up and who receives the press. The press begins on a button inside the content, so view and
 * button compete for it: a drag goes to the view and cancels the click, a tap goes to the button.
 * Positions are in canvas units, pointer moves in pixels.
 */
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

// A full-width 400-unit-tall strip in the middle of the screen scrolling a 3000-unit-wide row.
struct ScrollScene {
    explicit ScrollScene(glm::vec2 window) : scene(window) {
        GameObject* canvas = scene.AddCanvas();
        Image* view = scene.AddImage(canvas, "View", {0, 760}, {1080, 400});
        scroll = view->GetGameObject().AddComponent<ScrollRect>();
        content = scene.AddRect(&view->GetGameObject(), "Content", {0, 0}, {3000, 400});
        scroll->content = content;
        // As wide as the view and at the content's start, so a press in the middle of the window
        // lands on it.
        item = scene.AddImage(&content->GetGameObject(), "Item", {0, 0}, {1080, 400})
                   ->GetGameObject()
                   .AddComponent<Button>();
        scroll->onBeginDrag.Subscribe([this](const engine::PointerEventData&) { ++begins; });
        scroll->onEndDrag.Subscribe([this](const engine::PointerEventData&) { ++ends; });
        item->onClick.Subscribe([this] { ++clicks; });
    }

    // Drags by `pixels` in five steps starting at the middle of the window.
    void Drag(glm::vec2 start, float pixels) {
        scene.Press(start);
        for (int i = 1; i <= 5; ++i) {
            scene.Move(start + glm::vec2(pixels * static_cast<float>(i) / 5.0f, 0.0f));
        }
        scene.Release(start + glm::vec2(pixels, 0.0f));
    }

    UiTestScene scene;
    ScrollRect* scroll;
    RectTransform* content;
    Button* item;
    int begins = 0;
    int ends = 0;
    int clicks = 0;
};

TEST(ScrollRectTest, DragMovesContentAndRaisesBeginAndEnd) {
    struct Case {
        glm::vec2 window;
        float dragPixels;
        float expectedX;  // content position, canvas units
    };
    // The content can travel 3000 - 1080 = 1920 units, so x stays between -1920 and 0. At 540 x
    // 960 the scale is 0.5, and a drag of 150 pixels moves it 300 units.
    const Case cases[] = {
        {{1080, 1920}, -300.0f, -300.0f},
        {{540, 960}, -150.0f, -300.0f},
        {{1080, 1920}, 500.0f, 0.0f},        // cannot pull past the start
        {{1080, 1920}, -5000.0f, -1920.0f},  // nor past the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.x << " drag " << c.dragPixels);
        ScrollScene s(c.window);
        s.Drag(c.window * 0.5f, c.dragPixels);
        EXPECT_NEAR(s.content->anchoredPosition.x, c.expectedX, 0.01f);
        EXPECT_FLOAT_EQ(s.content->anchoredPosition.y, 0.0f);
        EXPECT_EQ(s.begins, 1);
        EXPECT_EQ(s.ends, 1);
        EXPECT_FALSE(s.scroll->IsDragging());
        // The drag took the press away from the item under it.
        EXPECT_EQ(s.clicks, 0);
        EXPECT_FALSE(s.item->IsPressed());
        // The normalized position runs from 0 at the start to 1 at the end while x goes negative,
        // hence the sign: -300 gives 300 / 1920 = 0.15625.
        EXPECT_NEAR(s.scroll->NormalizedPosition().x, -c.expectedX / 1920.0f, 1e-4f);
    }
}

TEST(ScrollRectTest, TapOnItemStillClicks) {
    ScrollScene s({1080, 1920});
    s.scene.Tap({540, 960});
    EXPECT_EQ(s.clicks, 1);
    EXPECT_EQ(s.begins, 0);
}

TEST(ScrollRectTest, NormalizedPositionPlacesContent) {
    ScrollScene s({1080, 1920});
    s.scroll->SetNormalizedPosition({0.5f, 0.0f});
    EXPECT_NEAR(s.content->anchoredPosition.x, -960.0f, 0.01f);
    // Values beyond 1 are clamped to the end. Content and view are equally tall, so y has no range
    // to travel.
    s.scroll->SetNormalizedPosition({2.0f, 0.0f});
    EXPECT_NEAR(s.content->anchoredPosition.x, -1920.0f, 0.01f);
    EXPECT_NEAR(s.scroll->NormalizedPosition().x, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
