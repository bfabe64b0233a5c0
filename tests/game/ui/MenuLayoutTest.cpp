/*
 * Checks the layout of the game's menu and match HUD against real windows: the parameterised
 * fixture loads the game scene, sets one window shape and lets frames pass, and the tests then
 * read screen rectangles by object path. Both tests feed their paths through one shared check for
 * bounds and overlap. The menu test adds the order, alignment and spacing of the three buttons,
 * while the HUD test has to start a match first.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/match/GameManager.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

struct Shape {
    const char* name;
    glm::vec2 window;
};

// Google Test finds this by argument lookup, so a failing case prints the shape's name instead of
// its raw bytes.
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

// The real game scene's menu and match HUD in a window of each shape, as the player sees them.
class MenuLayout : public GameSceneFixture, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        engine::UiSystem* ui = engine::UiSystem::Of(world);
        if (!ui) {
            ui = engine::UiSystem::Install(world);
        }
        ui->SetWindowSize(GetParam().window);
        Frames(5);
    }

    engine::UiRect ScreenRectOf(const std::string& path) {
        engine::GameObject* object = world.Find(path);
        EXPECT_NE(object, nullptr) << path;
        // A missing object is recorded as a failure and yields an empty rect, so the remaining
        // checks still run. An object that is found must carry a RectTransform.
        return object ? object->GetComponent<engine::RectTransform>()->ScreenRect() : engine::UiRect{};
    }

    // Each rect lies inside the window and meets none of the others.
    void ExpectApartAndOnScreen(const std::vector<std::string>& paths) {
        const glm::vec2 window = GetParam().window;
        std::vector<engine::UiRect> rects;
        for (const std::string& path : paths) {
            const engine::UiRect r = ScreenRectOf(path);
            EXPECT_GE(r.min.x, -0.5f) << path;
            EXPECT_GE(r.min.y, -0.5f) << path;
            EXPECT_LE(r.Max().x, window.x + 0.5f) << path;
            EXPECT_LE(r.Max().y, window.y + 0.5f) << path;
            rects.push_back(r);
        }
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                // Two rects collide only when they overlap on both axes by more than half a pixel.
                // An overlap of 0.4 x 200 passes as rounding at a shared edge, while 3 x 200
                // fails.
                const glm::vec2 overlap = rects[i].Intersect(rects[j]).size;
                EXPECT_TRUE(overlap.x <= 0.5f || overlap.y <= 0.5f)
                    << paths[i] << " overlaps " << paths[j] << " by " << overlap.x << " x " << overlap.y;
            }
        }
    }
};

const std::string kMain = "UI/Screens/MainScreen";
const std::string kGame = "UI/Screens/GameScreen";

TEST_P(MenuLayout, ShopPlayAndMissionsStandApartInOneRowAcrossTheMiddle) {
    const std::string shop = kMain + "/Actions/ButtonShop";
    const std::string start = kMain + "/Actions/ButtonStart";
    const std::string missions = kMain + "/Actions/ButtonMission";
    ExpectApartAndOnScreen({shop, start, missions, kMain + "/Level"});
    const engine::UiRect left = ScreenRectOf(shop);
    const engine::UiRect middle = ScreenRectOf(start);
    const engine::UiRect right = ScreenRectOf(missions);
    // Left to right on one line, grouped about the centre rather than pinned to the edges.
    EXPECT_LT(left.Max().x, middle.min.x);
    EXPECT_LT(middle.Max().x, right.min.x);
    EXPECT_NEAR(left.Center().y, middle.Center().y, 1.0f);
    EXPECT_NEAR(right.Center().y, middle.Center().y, 1.0f);
    // The outer edges of the group must average to the window's middle: in a 540 wide window,
    // edges at 40 and 500 give 270.
    EXPECT_NEAR((left.min.x + right.Max().x) / 2.0f, GetParam().window.x / 2.0f, 1.0f);
    // The allowed gap scales with the start button: at a width of 200 it must stay below 50.
    EXPECT_LT(middle.min.x - left.Max().x, middle.size.x / 4.0f) << "the shop button drifts away";
}

TEST_P(MenuLayout, PauseButtonKeepsClearOfTheLevelStrip) {
    manager->StartGame();
    Frames(30);
    ExpectApartAndOnScreen({kGame + "/ButtonPause", kGame + "/ProgressLevel"});
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuLayout,
                         ::testing::Values(Shape{"Phone9x16", {540, 960}}, Shape{"Phone9x21", {450, 1050}},
                                           Shape{"Landscape16x9", {1280, 720}},
                                           Shape{"Landscape960", {960, 540}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
