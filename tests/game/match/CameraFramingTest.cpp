#include "game/match/CameraFraming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/match/CameraPosition.h"
#include "game/match/Tower.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

TEST(CameraFramingSolve, FitsTheTallerOrTheWiderExtentAndCentresItInTheBand) {
    struct Case {
        std::vector<glm::vec2> points;
        float bottom, top, side;
        float zoom, shift;
    };
    const std::vector<Case> cases{
        // Already exactly fits: nothing to do.
        {{{-1.0f, -1.0f}, {1.0f, 1.0f}}, -1.0f, 1.0f, 1.0f, 1.0f, 0.0f},
        // Too wide: zoom out by the overshoot, then centre the (now shorter) field.
        {{{-2.0f, -1.0f}, {2.0f, 1.0f}}, -1.0f, 1.0f, 1.0f, 2.0f, 0.0f},
        // A band below a HUD at the top: the field moves down under it.
        {{{-0.5f, -1.0f}, {0.5f, 1.0f}}, -1.0f, 0.5f, 1.0f, 2.0f / 1.5f, -0.25f},
        // Small and high: moves in as far as allowed and comes down to the middle.
        {{{-0.2f, 0.4f}, {0.2f, 0.6f}}, -1.0f, 1.0f, 1.0f, 0.5f, -1.0f},
    };
    for (const Case& c : cases) {
        const CameraFraming::Fit fit = CameraFraming::Solve(c.points, c.bottom, c.top, c.side, 0.5f);
        EXPECT_NEAR(fit.zoom, c.zoom, 1e-5f);
        EXPECT_NEAR(fit.shift, c.shift, 1e-5f);
        for (const glm::vec2& p : c.points) {
            const glm::vec2 framed = p / fit.zoom + glm::vec2(0.0f, fit.shift);
            EXPECT_LE(std::abs(framed.x), c.side + 1e-5f);
            EXPECT_GE(framed.y, c.bottom - 1e-5f);
            EXPECT_LE(framed.y, c.top + 1e-5f);
        }
    }
    EXPECT_FLOAT_EQ(CameraFraming::Solve({}, -1.0f, 1.0f, 1.0f, 0.5f).zoom, 1.0f) << "nothing to frame";
}

struct Shape {
    std::string name;
    glm::vec2 window;
};

void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

// The real game scene in a window of each shape: in the field views every tower, both gates and
// the side walls are on screen and none lies under the level strip.
class GameViewFraming : public GameSceneFixture, public ::testing::WithParamInterface<Shape> {
protected:
    void SettleAt(const char* viewpoint) {
        engine::UiSystem* ui = engine::UiSystem::Of(world);
        if (!ui) {
            ui = engine::UiSystem::Install(world);
        }
        ui->SetWindowSize(GetParam().window);
        // In play, as a person sees it: the game screen with its HUD is up.
        manager->StartGame();
        Frames(30);
        auto* rig = world.Find("CameraRig")->GetComponent<CameraPosition>();
        if (std::string(viewpoint) == "Aim") {
            rig->MoveToAimPosition();
        } else {
            rig->MoveToGamePosition();
        }
        Frames(90);
    }

    // Every corner of every renderer under these objects, as the main camera puts it on screen.
    std::vector<glm::vec3> ScreenCorners(const std::vector<engine::GameObject*>& objects) {
        engine::Camera* camera = engine::Camera::Main(world);
        std::vector<glm::vec3> out;
        for (engine::GameObject* object : objects) {
            std::vector<engine::MeshRenderer*> renderers;
            object->GetComponentsInChildren(renderers);
            for (const engine::MeshRenderer* r : renderers) {
                const engine::Bounds b = r->WorldBounds();
                for (int c = 0; c < 8; ++c) {
                    const glm::vec3 corner((c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y,
                                           (c & 4) ? b.max.z : b.min.z);
                    out.push_back(camera->WorldToScreenPoint(corner, GetParam().window));
                }
            }
        }
        return out;
    }

    void ExpectClearOfTheHud() {
        std::vector<engine::GameObject*> targets;
        for (Tower* tower : world.FindObjectsOfType<Tower>()) {
            targets.push_back(&tower->GetGameObject());
        }
        ASSERT_FALSE(targets.empty());
        targets.push_back(world.Find("Arena/EnemyGate"));
        targets.push_back(world.Find("Arena/PlayerGate"));
        targets.push_back(world.Find("Arena/WallLeft"));
        targets.push_back(world.Find("Arena/WallRight"));
        // The HUD over the field: the level strip and the pause button.
        float hudBottom = GetParam().window.y;
        for (const char* path :
             {"UI/Screens/GameScreen/ProgressLevel", "UI/Screens/GameScreen/ButtonPause"}) {
            engine::GameObject* hud = world.Find(path);
            ASSERT_NE(hud, nullptr) << path;
            hudBottom = std::min(hudBottom, hud->GetComponent<engine::RectTransform>()->ScreenRect().min.y);
        }
        const glm::vec2 window = GetParam().window;
        for (const glm::vec3& p : ScreenCorners(targets)) {
            EXPECT_GT(p.z, 0.0f);
            EXPECT_GE(p.x, -0.5f);
            EXPECT_LE(p.x, window.x + 0.5f);
            EXPECT_GE(p.y, -0.5f);
            EXPECT_LT(p.y, hudBottom) << "under the HUD at " << p.x << ", " << p.y;
        }
    }
};

TEST_P(GameViewFraming, GameViewShowsTheWholeArenaUnderTheStrip) {
    SettleAt("Game");
    ExpectClearOfTheHud();
}

TEST_P(GameViewFraming, AimViewShowsTheWholeArenaUnderTheStrip) {
    SettleAt("Aim");
    ExpectClearOfTheHud();
}

INSTANTIATE_TEST_SUITE_P(Windows, GameViewFraming,
                         ::testing::Values(Shape{"Phone9x16", {540, 960}}, Shape{"Phone9x19_5", {540, 1170}},
                                           Shape{"Phone9x21", {450, 1050}}, Shape{"Tablet3x4", {768, 1024}},
                                           Shape{"Landscape16x9", {960, 540}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
