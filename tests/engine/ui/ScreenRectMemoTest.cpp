/*
 * Checks a memo of an element's rectangle against the element itself, which is the reference in
 * each comparison. The parameterized test primes two memos, one per question, applies one change
 * somewhere in a canvas, bar, panel and button chain, then asks again. A second test keeps one
 * memo and switches the element and the question between calls. Priming has to come before the
 * change, or there would be no old answer to catch.
 */
#include "engine/ui/ScreenRectMemo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Transform.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

// Exact equality with no tolerance, so even a small drift between the memo's answer and the rect's
// own counts as a failure.
bool Same(const UiRect& a, const UiRect& b) {
    return a.min == b.min && a.size == b.size;
}

// A button inside a panel inside a bar on a canvas, asked about once, then changed somewhere.
struct MemoScene {
    // Members initialize in declaration order and each one uses those above it, so the order must
    // stay.
    UiTestScene scene{{540.0f, 960.0f}};
    GameObject* canvas = scene.AddCanvas();
    RectTransform* bar = scene.AddRect(canvas, "Bar", {0, 1700}, {1080, 220});
    RectTransform* panel = scene.AddRect(&bar->GetGameObject(), "Panel", {100, 20}, {600, 180});
    RectTransform* button = scene.AddRect(&panel->GetGameObject(), "Button", {40, 30}, {200, 100});
};

struct ChangeCase {
    // Also becomes the test's name suffix, so it must be unique and made of characters GoogleTest
    // accepts in names.
    std::string name;
    std::function<void(MemoScene&)> change;
    bool moves;  // whether the change moves the button on screen
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ChangeCase.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreenRectMemoChanges : public testing::TestWithParam<ChangeCase> {};

// Whatever changes up the chain, the memo answers what the rect itself says now, for either
// question.
TEST_P(ScreenRectMemoChanges, AnswersAsTheRectDoesAfterTheChange) {
    MemoScene s;
    ScreenRectMemo memo;
    // Kept apart from the other memo so that each holds an answer to its own question when the
    // change comes.
    ScreenRectMemo local;
    const UiRect before = memo.ScreenRect(*s.button);
    ASSERT_TRUE(Same(before, s.button->ScreenRect()));
    ASSERT_TRUE(Same(local.LocalRect(*s.button), s.button->LocalRect()));
    GetParam().change(s);
    const UiRect fresh = s.button->ScreenRect();
    EXPECT_TRUE(Same(memo.ScreenRect(*s.button), fresh));
    EXPECT_TRUE(Same(local.LocalRect(*s.button), s.button->LocalRect()));
    // Guards the table itself: a change that left the button in place by mistake would let a stale
    // answer pass.
    EXPECT_EQ(!Same(fresh, before), GetParam().moves) << "the case should test what it says";
}

INSTANTIATE_TEST_SUITE_P(
    ScreenRectMemo, ScreenRectMemoChanges,
    testing::Values(
        ChangeCase{"Nothing", [](MemoScene&) {}, false},
        ChangeCase{"OwnSize", [](MemoScene& s) { s.button->sizeDelta.x += 10.0f; }, true},
        ChangeCase{"ParentTweenedOffset", [](MemoScene& s) { s.panel->anchoredPosition.y -= 0.5f; }, true},
        ChangeCase{"GrandparentPivot", [](MemoScene& s) { s.bar->pivot = glm::vec2(0.5f); }, true},
        ChangeCase{"ParentAnchors", [](MemoScene& s) { s.panel->anchorMin = glm::vec2(0.5f); }, true},
        ChangeCase{"ParentScaledPop",
                   [](MemoScene& s) { s.panel->GetTransform().SetLocalScale(glm::vec3(1.1f)); }, true},
        ChangeCase{"OwnScale", [](MemoScene& s) { s.button->GetTransform().SetLocalScale(glm::vec3(0.5f)); },
                   true},
        ChangeCase{"WindowResized",
                   [](MemoScene& s) {
                       // The canvas scale goes from 0.5 to 1, so the button grows from 100x50 to
                       // 200x100 pixels with no rect edited.
                       s.scene.ui->SetWindowSize({1080.0f, 1920.0f});
                   },
                   true},
        ChangeCase{"CanvasReference",
                   [](MemoScene& s) {
                       // The scale becomes 540 / 720 = 0.75, up from 0.5, through a canvas setting
                       // alone.
                       s.canvas->GetComponent<Canvas>()->referenceResolution = {720.0f, 1280.0f};
                   },
                   true},
        ChangeCase{"UnrelatedObjectCreated",
                   [](MemoScene& s) {
                       s.scene.AddRect(s.canvas, "Other", {0, 0}, {50, 50});
                   },
                   false},
        ChangeCase{"ObjectCreatedAndParentMoved",
                   [](MemoScene& s) {
                       // Pairs a tree change with a field change, so noticing the new object must
                       // not hide the panel's move.
                       s.scene.AddRect(s.canvas, "Other", {0, 0}, {50, 50});
                       s.panel->anchoredPosition.x += 3.0f;
                   },
                   true},
        ChangeCase{
            "MovedUnderALookalikePanel",
            [](MemoScene& s) {
                // Same parent, size and height as the panel; x alone differs, 300 against 100,
                // which puts the button 100 pixels further right at scale 0.5.
                RectTransform* twin = s.scene.AddRect(&s.bar->GetGameObject(), "Twin", {300, 20}, {600, 180});
                s.button->GetTransform().SetParent(&twin->GetTransform(), false);
            },
            true},
        ChangeCase{"Reparented",
                   [](MemoScene& s) { s.button->GetTransform().SetParent(&s.bar->GetTransform(), false); },
                   true}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// A memo asked about another element answers for that one.
TEST(ScreenRectMemo, FollowsTheElementItIsAskedAbout) {
    MemoScene s;
    ScreenRectMemo memo;
    // The result is dropped; the call leaves the button's answer in the memo before the panel is
    // asked about.
    memo.ScreenRect(*s.button);
    EXPECT_TRUE(Same(memo.ScreenRect(*s.panel), s.panel->ScreenRect()));
    EXPECT_TRUE(Same(memo.ScreenRect(*s.button), s.button->ScreenRect()));
    // The same element asked the other question: its rect before the scales, not after.
    s.panel->GetTransform().SetLocalScale(glm::vec3(0.5f));
    EXPECT_TRUE(Same(memo.LocalRect(*s.button), s.button->LocalRect()));
    // The panel was scaled after the last screen answer for this button, so that earlier one would
    // now be wrong.
    EXPECT_TRUE(Same(memo.ScreenRect(*s.button), s.button->ScreenRect()));
}

}  // namespace
}  // namespace engine
