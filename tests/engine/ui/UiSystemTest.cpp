/*
 * Checks how pointer input reaches UI elements: which one is hit, when a press becomes a click or
 * a drag, and how a button looks while held. Tests build their own scene, place elements by pixel
 * rects and send touches through the world's input, with one tick for each press, move or release.
 * Clicks collect in a ClickLog that is compared whole, so a click too many fails just as a missing
 * one does.
 */
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandlers.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

// Counts clicks per button by name.
struct ClickLog {
    // The handler holds a pointer to this log, so the log must stay in place while the button can
    // still be clicked. The name is copied at once and needs no live button later.
    void Watch(Button* b) {
        b->onClick.Subscribe([this, name = b->GetGameObject().name] { clicks.push_back(name); });
    }
    std::vector<std::string> clicks;
};

Button* AddButton(UiTestScene& scene, GameObject* parent, const std::string& name, glm::vec2 min,
                  glm::vec2 size) {
    return scene.AddImage(parent, name, min, size)->GetGameObject().AddComponent<Button>();
}

TEST(UiSystemTest, TopmostElementWins) {
    struct Case {
        const char* label;
        int firstCanvasOrder;
        int secondCanvasOrder;
        std::string expected;
    };
    // "Back" and "Front" overlap in the first canvas (Front is the later sibling); "Other" covers
    // the same point from a second canvas created after the first.
    const Case cases[] = {
        {"same order: later canvas on top", 0, 0, "Other"},
        {"higher sort order wins over hierarchy", 1, 0, "Front"},
        {"lower sort order loses", 0, -1, "Front"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        UiTestScene scene;
        ClickLog log;
        GameObject* first = scene.AddCanvas(c.firstCanvasOrder);
        log.Watch(AddButton(scene, first, "Back", {100, 100}, {400, 400}));
        log.Watch(AddButton(scene, first, "Front", {300, 300}, {400, 400}));
        GameObject* second = scene.AddCanvas(c.secondCanvasOrder);
        log.Watch(AddButton(scene, second, "Other", {350, 350}, {100, 100}));

        // All three buttons hold this point: Back spans 100 to 500 on both axes, Front 300 to 700
        // and Other 350 to 450.
        scene.Tap({400, 400});
        EXPECT_EQ(log.clicks, std::vector<std::string>{c.expected});
    }
}

// The button list is found again only after the tree changes; every kind of change must show in
// the next look, both in the list and in what a tap reaches.
TEST(UiSystemTest, ButtonListFollowsEveryChangeOfTheTree) {
    // The objects belong to `ui.world`. Some changes destroy one of them, so these pointers are
    // not read after the change.
    struct Scene {
        UiTestScene ui;
        GameObject* canvas = nullptr;
        GameObject* panel = nullptr;
        Button* play = nullptr;
        Button* shop = nullptr;
    };
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        std::vector<std::string> buttons;
    };
    // Play sits under the panel, which comes before Shop among the canvas's children, so the list
    // starts as Play, Shop. Moved directly under the canvas, Play becomes the last child and the
    // order turns round.
    const std::vector<Case> cases = {
        {"nothing changes", [](Scene&) {}, {"Play", "Shop"}},
        {"a button is added",
         [](Scene& s) {
             AddButton(s.ui, s.canvas, "Coins", {600, 100}, {100, 100});
         },
         {"Play", "Shop", "Coins"}},
        {"a button's object is hidden", [](Scene& s) { s.shop->GetGameObject().SetActive(false); }, {"Play"}},
        {"a parent is hidden", [](Scene& s) { s.panel->SetActive(false); }, {"Shop"}},
        {"a button's object is destroyed",
         [](Scene& s) { s.ui.world.Destroy(&s.play->GetGameObject()); },
         {"Shop"}},
        {"a button component is removed", [](Scene& s) { s.ui.world.Destroy(s.shop); }, {"Play"}},
        {"a button moves behind another",
         [](Scene& s) { s.play->GetTransform().SetParent(&s.canvas->GetTransform()); },
         {"Shop", "Play"}},
        {"a button moves under a hidden parent",
         [](Scene& s) {
             GameObject* hidden = s.ui.world.CreateObject("Hidden", s.canvas);
             hidden->SetActive(false);
             s.play->GetTransform().SetParent(&hidden->GetTransform());
         },
         {"Shop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.canvas = s.ui.AddCanvas();
        s.panel = &s.ui.AddRect(s.canvas, "Buttons", {0, 0}, {1080, 1920})->GetGameObject();
        s.play = AddButton(s.ui, s.panel, "Play", {100, 100}, {100, 100});
        s.shop = AddButton(s.ui, s.canvas, "Shop", {300, 100}, {100, 100});
        ClickLog log;
        log.Watch(s.play);
        log.Watch(s.shop);
        s.ui.Frame();
        ASSERT_EQ(s.ui.ui->Buttons().size(), 2u);  // found once before the change
        c.change(s);
        // Compared before another tick: where a change acts at once, a list kept from the first
        // look would still hold the old buttons or order.
        EXPECT_EQ(s.ui.ui->Buttons(), s.ui.world.FindObjectsOfType<Button>());
        s.ui.Frame();  // the destruction asked for takes place
        std::vector<std::string> names;
        for (const Button* b : s.ui.ui->Buttons()) {
            names.push_back(b->GetGameObject().name);
        }
        EXPECT_EQ(names, c.buttons);
        EXPECT_EQ(s.ui.ui->Buttons(), s.ui.world.FindObjectsOfType<Button>());
        s.ui.Tap({150, 150});  // Play
        s.ui.Tap({350, 150});  // Shop
        // Expected clicks follow the order of the taps, not that of the list: with Shop, Play in
        // the list the log still reads Play, Shop. Coins is neither watched nor tapped.
        std::vector<std::string> tapped;
        for (const char* name : {"Play", "Shop"}) {
            if (std::find(names.begin(), names.end(), name) != names.end()) {
                tapped.push_back(name);
            }
        }
        EXPECT_EQ(log.clicks, tapped);
    }
}

TEST(UiSystemTest, ClickNeedsDownAndUpOnTheSameElement) {
    UiTestScene scene;
    ClickLog log;
    GameObject* canvas = scene.AddCanvas();
    log.Watch(AddButton(scene, canvas, "A", {0, 0}, {200, 200}));
    log.Watch(AddButton(scene, canvas, "B", {500, 0}, {200, 200}));

    // A spans 0 to 200 in x and B 500 to 700, so both gestures start on one button and end on the
    // other.
    scene.Press({100, 100});
    scene.Release({600, 100});
    scene.Press({600, 100});
    scene.Release({100, 100});
    EXPECT_TRUE(log.clicks.empty());

    scene.Press({100, 100});
    scene.Move({105, 103});  // a wobble under the drag threshold
    scene.Release({105, 103});
    EXPECT_EQ(log.clicks, std::vector<std::string>{"A"});
}

// Elements that answer only the start of a gesture: the rest of it must pass them by.
struct PressOnly final : Component, IPointerDownHandler {
    void OnPointerDown(const PointerEventData&) override { ++downs; }
    int downs = 0;
};
struct DragStartOnly final : Component, IBeginDragHandler {
    void OnBeginDrag(const PointerEventData&) override { ++starts; }
    int starts = 0;
};

TEST(UiSystemTest, GestureEndsOnElementsThatAnswerOnlyItsStart) {
    UiTestScene scene;
    GameObject* canvas = scene.AddCanvas();
    auto* press =
        scene.AddImage(canvas, "Press", {0, 0}, {200, 200})->GetGameObject().AddComponent<PressOnly>();
    auto* drag =
        scene.AddImage(canvas, "Drag", {500, 0}, {200, 200})->GetGameObject().AddComponent<DragStartOnly>();

    scene.Tap({100, 100});
    scene.Press({600, 100});
    // This move goes some 206 pixels from the press and starts the drag; the next one continues it
    // and must not start another. The pointer is already above the element, which ends at y 200,
    // so the start goes to the pressed object, not to what lies under the pointer.
    scene.Move({650, 300});
    scene.Move({700, 500});
    scene.Release({700, 500});
    EXPECT_EQ(press->downs, 1);
    EXPECT_EQ(drag->starts, 1);
}

TEST(UiSystemTest, ButtonLooksPressedWhileHeld) {
    UiTestScene scene;
    Button* button = AddButton(scene, scene.AddCanvas(), "Play", {100, 100}, {400, 160});
    auto* image = button->GetComponent<Image>();
    // Blue is at its full 1.0, so any darkening while pressed shows in that channel.
    image->color = {0.2f, 0.6f, 1.0f, 1.0f};

    // The middle of the button at rest. Shrunk to 0.95 about its lower-left corner it spans x 100
    // to 480 and y 100 to 252, so the release still lands on it.
    scene.Press({300, 180});
    EXPECT_TRUE(button->IsPressed());
    EXPECT_FLOAT_EQ(button->GetTransform().LocalScale().x, 0.95f);
    EXPECT_LT(image->DrawColor().b, 1.0f);
    EXPECT_FLOAT_EQ(image->DrawColor().a, 1.0f);
    // Shrunk about its pivot: the pixel rect is inside the resting one.
    const UiRect held = button->GetComponent<RectTransform>()->ScreenRect();
    // 400 * 0.95 = 380: ScreenRect includes the scale.
    EXPECT_NEAR(held.size.x, 380.0f, 0.01f);

    scene.Release({300, 180});
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FLOAT_EQ(button->GetTransform().LocalScale().x, 1.0f);
    EXPECT_EQ(image->DrawColor(), image->color);
}

TEST(UiSystemTest, CanvasGroupsBlockOrPassThePointer) {
    struct Case {
        const char* label;
        bool overlayBlocks;  // a full-screen overlay above the buttons
        bool buttonGroupInteractable;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"overlay blocks the button below", true, true, {}},
        {"overlay lets the pointer through", false, true, {"Under"}},
        // Not interactable: the button swallows the press without reacting, nothing behind it fires.
        {"non-interactable group", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        UiTestScene scene;
        ClickLog log;
        GameObject* canvas = scene.AddCanvas();
        // Fills the window at the very back, so a press that slips past the elements above it
        // shows up in the log as Behind.
        log.Watch(AddButton(scene, canvas, "Behind", {0, 0}, {1080, 1920}));
        GameObject* panel = &scene.AddRect(canvas, "Panel", {0, 0}, {1080, 1920})->GetGameObject();
        panel->AddComponent<CanvasGroup>()->interactable = c.buttonGroupInteractable;
        Button* under = AddButton(scene, panel, "Under", {300, 300}, {400, 200});
        log.Watch(under);
        GameObject* overlay = &scene.AddImage(canvas, "Overlay", {0, 0}, {1080, 1920})->GetGameObject();
        overlay->AddComponent<CanvasGroup>()->blocksRaycasts = c.overlayBlocks;

        // The centre of Under, which spans x 300 to 700 and y 300 to 500; Behind and the overlay
        // cover it too.
        scene.Tap({500, 400});
        EXPECT_EQ(log.clicks, c.expected);
        EXPECT_FALSE(under->IsPressed());
    }
}

TEST(UiSystemTest, RaycastSkipsInactiveAndNonTargets) {
    UiTestScene scene;
    GameObject* canvas = scene.AddCanvas();
    Image* bottom = scene.AddImage(canvas, "Bottom", {0, 0}, {500, 500});
    Image* label = scene.AddImage(canvas, "Label", {0, 0}, {500, 500});
    label->raycastTarget = false;
    Image* hidden = scene.AddImage(canvas, "Hidden", {0, 0}, {500, 500});
    hidden->GetGameObject().SetActive(false);

    // Three images share this rect. Hidden and Label lie above Bottom but are passed over, one for
    // being inactive, the other for its cleared raycastTarget.
    EXPECT_EQ(scene.ui->Raycast({250, 250}), &bottom->GetGameObject());
    // Right of the images there is only the canvas, which is no hit by itself.
    EXPECT_EQ(scene.ui->Raycast({600, 250}), nullptr);
}

}  // namespace
}  // namespace engine
