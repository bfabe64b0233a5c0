/*
 * Presses a button through simulated pointer input and checks what moves, what stays and what is
 * counted. Each test builds its own scene, feeds the pointer or a tap, and reads the state back.
 * The hit image that carries the button keeps its size, while the child set as its face takes the
 * pressed offset, scale and tint.
 */
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

// A 400 x 200 button at (100, 100) whose face (a child) moves down onto an edge that stays.
struct FacedButton {
    FacedButton() {
        GameObject* canvas = scene.AddCanvas();
        Image* hit = scene.AddImage(canvas, "Button", {100, 100}, {400, 200});
        button = hit->GetGameObject().AddComponent<Button>();
        button->pressedScale = 0.96f;
        button->pressedOffset = {0.0f, -8.0f};
        edge = scene.AddImage(&hit->GetGameObject(), "Edge", {0, 0}, {400, 200});
        face = scene.AddImage(&hit->GetGameObject(), "Face", {0, 12}, {400, 188});
        button->face = face->Rect();
        // The handler captures this, so a FacedButton has to stay where it was built; a copy would
        // still count into the original.
        button->onClick.Subscribe([this] { ++clicks; });
        scene.Frame();
    }

    UiTestScene scene;
    Button* button = nullptr;
    Image* edge = nullptr;
    Image* face = nullptr;
    int clicks = 0;
};

TEST(ButtonTest, WhileHeldOnlyTheFaceMovesDownAndShrinksThenSpringsBack) {
    FacedButton b;
    b.scene.world.input.PressPointer({300, 200});
    b.scene.Frame();
    EXPECT_TRUE(b.button->IsPressed());
    // The face rests at y = 12 and the pressed offset is -8, so 12 - 8 = 4.
    EXPECT_EQ(b.face->Rect()->anchoredPosition, glm::vec2(0.0f, 4.0f));
    EXPECT_FLOAT_EQ(b.face->GetTransform().LocalScale().x, 0.96f);
    EXPECT_NE(b.face->tint, Color(1.0f));
    EXPECT_EQ(b.edge->Rect()->anchoredPosition, glm::vec2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(b.button->GetTransform().LocalScale().x, 1.0f);
    b.scene.world.input.ReleasePointer({300, 200});
    b.scene.Frame();
    EXPECT_EQ(b.clicks, 1);
    EXPECT_EQ(b.face->Rect()->anchoredPosition, glm::vec2(0.0f, 12.0f));
    EXPECT_FLOAT_EQ(b.face->GetTransform().LocalScale().x, 1.0f);
    EXPECT_EQ(b.face->tint, Color(1.0f));
}

TEST(ButtonTest, ABlockedButtonNeitherPressesNorClicks) {
    FacedButton b;
    // The group sits on the button's own object, so blocking covers that object as well as what
    // lies below it.
    b.button->GetGameObject().AddComponent<CanvasGroup>()->interactable = false;
    b.scene.Tap({300, 200});
    EXPECT_EQ(b.clicks, 0);
    EXPECT_EQ(b.face->Rect()->anchoredPosition, glm::vec2(0.0f, 12.0f));
}

}  // namespace
}  // namespace engine
