/*
 * Checks how a paged scroll view picks the page to rest on after a drag. Whole gestures are played
 * first, with the number of frames between moves setting their speed, and then the two static
 * helpers that make the choice are tested directly. One rounds the content's position to the
 * nearest page; the other adds a step for a quick flick. Page numbers are zero or negative, like
 * the content's x.
 */
#include "engine/ui/ScrollViewAlign.h"

#include <gtest/gtest.h>

#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

// A full-screen paged view over three pages of 1080 units, starting on the middle one.
struct PagedScene {
    PagedScene() {
        GameObject* canvas = scene.AddCanvas();
        Image* view = scene.AddImage(canvas, "View", {0, 0}, {1080, 1920});
        view->raycastTarget = true;
        scroll = view->GetGameObject().AddComponent<ScrollRect>();
        content = scene.AddRect(&view->GetGameObject(), "Content", {0, 0}, {3 * 1080, 1920});
        content->anchoredPosition.x = -1080.0f;
        scroll->content = content;
        align = view->GetGameObject().AddComponent<ScrollViewAlign>();
        align->SetWidthPage(1080.0f);
    }

    // Drags left by `fraction` of the screen in five moves, `framesPerMove` frames each, then
    // lets the snap run out.
    void DragLeft(float fraction, int framesPerMove) {
        const glm::vec2 start(700.0f, 960.0f);
        scene.Press(start);
        for (int i = 1; i <= 5; ++i) {
            // Starts at 1 because the Move below accounts for the last frame of each step.
            for (int f = 1; f < framesPerMove; ++f) {
                scene.Frame();
            }
            scene.Move(start - glm::vec2(1080.0f * fraction * static_cast<float>(i) / 5.0f, 0.0f));
        }
        scene.Release(start - glm::vec2(1080.0f * fraction, 0.0f));
        for (int f = 0; f < 60; ++f) {
            scene.Frame();
        }
    }

    UiTestScene scene;
    ScrollRect* scroll;
    RectTransform* content;
    ScrollViewAlign* align;
};

TEST(ScrollViewAlignTest, AQuickFlickMovesOnePageAndASlowDragSnapsBack) {
    struct Case {
        const char* what;
        float fraction;
        int framesPerMove;
        float expectedX;
    };
    // From -1080, a drag of 40 % ends at -1512, or page -1.4, and returns to -1; 60 % ends at page
    // -1.6 and goes on to -2. The 15 % flick is nearest to -1 too, but its speed earns a step. The
    // 5 % nudge is as quick yet too short for one.
    const Case cases[] = {
        {"flick of 15 % in 0.1 s", 0.15f, 1, -2160.0f},
        {"slow drag of 40 % over a second", 0.40f, 12, -1080.0f},
        {"slow drag of 60 % lands on the next page", 0.60f, 12, -2160.0f},
        {"quick nudge of 5 %", 0.05f, 1, -1080.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PagedScene s;
        s.DragLeft(c.fraction, c.framesPerMove);
        EXPECT_NEAR(s.content->anchoredPosition.x, c.expectedX, 0.5f);
    }
}

TEST(ScrollViewAlignTest, NearestPageRoundsHalvesToEven) {
    // Page -0.5 goes to 0, where rounding halves away from zero would give -1; -1.5 goes to the
    // even -2.
    EXPECT_EQ(ScrollViewAlign::NearestPage(-540.0f, 1080.0f), 0);
    EXPECT_EQ(ScrollViewAlign::NearestPage(-1620.0f, 1080.0f), -2);
    EXPECT_EQ(ScrollViewAlign::NearestPage(-1000.0f, 1080.0f), -1);
}

TEST(ScrollViewAlignTest, AFlickThatAlreadyCrossedAPageDoesNotAddAnother) {
    // The position has already gone from page -1 to -2, so a further step would skip a page. In
    // the next two calls the page is unchanged, and the sign of the last argument sets the
    // direction; in the final one 0.6 in place of 0.2 is too slow for a flick.
    EXPECT_EQ(ScrollViewAlign::FlickStep(0.2f, -1, -2, 0.6f), 0);
    EXPECT_EQ(ScrollViewAlign::FlickStep(0.2f, -1, -1, 0.2f), -1);
    EXPECT_EQ(ScrollViewAlign::FlickStep(0.2f, -1, -1, -0.2f), 1);
    EXPECT_EQ(ScrollViewAlign::FlickStep(0.6f, -1, -1, 0.2f), 0);
}

}  // namespace
}  // namespace engine
