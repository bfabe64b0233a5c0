/*
 * Checks how the camera rig glides between viewpoints, picks a close-up angle round the player and
 * shakes on tower hits. The glide tests build a RigScene, a small world with known positions, and
 * tick it in fixed steps so that the expected place can be worked out by hand. The glide moves the
 * rig object while the shake moves its child camera in local space, so both can run at once. The
 * last fixture repeats the checks in the loaded game scene, where the match manager's calls and a
 * tower's damage set the camera off.
 */
#include "game/match/CameraPosition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/epsilon.hpp>
#include <vector>

#include "engine/core/Euler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "game/characters/CharacterMove.h"
#include "game/match/SideManager.h"
#include "game/match/Tower.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

// Seconds per tick, so a half-second glide takes 25 ticks.
constexpr double kStep = 0.02;

// Compares axis by axis, not by distance: each component must be within the tolerance by itself.
bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    return glm::all(glm::epsilonEqual(a, b, tolerance));
}

// A rig with its camera child, three viewpoints and a player, as the game scene lays them out.
struct RigScene {
    RigScene() {
        world.random.SetSeed(7);
        // All of the rig's fields are filled in before the batch ends and the first tick runs
        // Start, which already needs the menu viewpoint.
        world.BeginBatch();
        menu = Viewpoint("Menu", {0.0f, 10.0f, -20.0f}, {40.0f, 0.0f, 0.0f});
        game = Viewpoint("Game", {0.0f, 20.0f, -12.0f}, {60.0f, 0.0f, 0.0f});
        aim = Viewpoint("Aim", {1.0f, 22.0f, -13.0f}, {65.0f, 10.0f, 0.0f});
        player = &world.CreateObject("Player")->GetTransform();
        player->SetPosition({2.0f, 0.0f, -5.0f});
        engine::GameObject* rigObject = world.CreateObject("CameraRig");
        camera = &world.CreateObject("Camera", rigObject)->GetTransform();
        camera->SetLocalPosition(kRest);
        // A second child, created after the camera, so that the test can tell the first child from
        // any other.
        world.CreateObject("Other", rigObject);
        rig = rigObject->AddComponent<CameraPosition>();
        rig->menuPosition = menu;
        rig->gamePosition = game;
        rig->aimPosition = aim;
        rig->player = player;
        rig->offsetPlayerPosition = {0.0f, 3.0f, -4.0f};
        rig->rotatePlayerPosition = {30.0f, 0.0f, 0.0f};
        world.EndBatch();
        world.Tick(kStep);  // Start
    }

    engine::Transform* Viewpoint(const char* name, const glm::vec3& position, const glm::vec3& degrees) {
        engine::Transform* t = &world.CreateObject(name)->GetTransform();
        t->SetPosition(position);
        t->SetEulerAngles(degrees);
        return t;
    }
    void Seconds(double seconds) {
        // Adding 0.5 rounds to the nearest tick, so a quotient just under a whole number does not
        // lose one; 0.6 seconds gives 30 ticks.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i) {
            world.Tick(kStep);
        }
    }
    engine::Transform& Rig() const { return rig->GetTransform(); }

    // Deliberately not zero: a shake that ended at the local origin would be noticed.
    static constexpr glm::vec3 kRest{0.0f, 0.5f, -1.0f};
    // The pointers below refer to objects in this world and must not be used after the scene is
    // gone.
    engine::World world;
    engine::Transform* menu = nullptr;
    engine::Transform* game = nullptr;
    engine::Transform* aim = nullptr;
    engine::Transform* player = nullptr;
    engine::Transform* camera = nullptr;
    CameraPosition* rig = nullptr;
};

TEST(CameraPositionGlide, StartsOnTheMenuViewAndFindsTheFirstChild) {
    RigScene scene;
    EXPECT_EQ(scene.rig->cam.Get(), scene.camera);
    EXPECT_TRUE(Near(scene.Rig().Position(), scene.menu->Position()));
    EXPECT_TRUE(Near(scene.Rig().EulerAngles(), {40.0f, 0.0f, 0.0f}, 1e-2f));
    // The opening view is set at once; no glide leads to it.
    EXPECT_FALSE(engine::TweenManager::Of(scene.world).IsTweening(scene.Rig()));
}

TEST(CameraPositionGlide, EasesInQuadOverHalfASecond) {
    struct Case {
        double elapsed;
        float eased;  // share of the way covered
    };
    // The share is the square of elapsed / 0.5: at 0.2 s that is 0.4 squared, or 0.16. The 0.8 s
    // case checks that the rig stays put after arriving.
    const std::vector<Case> cases = {{0.1, 0.04f}, {0.2, 0.16f}, {0.3, 0.36f},
                                     {0.4, 0.64f}, {0.5, 1.0f},  {0.8, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        // A fresh scene for each case, so that the elapsed time counts from the start of the
        // glide.
        RigScene scene;
        const glm::vec3 from = scene.menu->Position();
        const glm::vec3 to = scene.game->Position();
        scene.rig->MoveToGamePosition();
        scene.Seconds(c.elapsed);
        // From (0, 10, -20) to (0, 20, -12), a share of 0.04 puts the rig at (0, 10.4, -19.68).
        EXPECT_TRUE(Near(scene.Rig().Position(), from + (to - from) * c.eased, 2e-3f));
        if (c.eased == 1.0f) {
            EXPECT_TRUE(Near(scene.Rig().EulerAngles(), {60.0f, 0.0f, 0.0f}, 1e-2f));
        }
    }
}

TEST(CameraPositionGlide, EachViewpointIsReadWhenCalled) {
    struct Case {
        void (CameraPosition::*move)();
        glm::vec3 position;
        glm::vec3 degrees;
    };
    // Positions are those of RigScene with 5 added to x, as the loop below shifts the views; the
    // aim view goes from 1 to 6.
    const std::vector<Case> cases = {
        {&CameraPosition::MoveToGamePosition, {5.0f, 20.0f, -12.0f}, {60.0f, 0.0f, 0.0f}},
        {&CameraPosition::MoveToAimPosition, {6.0f, 22.0f, -13.0f}, {65.0f, 10.0f, 0.0f}},
        {&CameraPosition::MoveToMenuPosition, {5.0f, 10.0f, -20.0f}, {40.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        RigScene scene;
        scene.rig->MoveToAimPosition();  // somewhere else first
        scene.Seconds(0.6);
        // The views move after Start and after an earlier glide, so a rig that had kept their old
        // positions would end 5 units off.
        for (engine::Transform* view : {scene.menu, scene.game, scene.aim}) {
            view->SetPosition(view->Position() + glm::vec3(5.0f, 0.0f, 0.0f));
        }
        (scene.rig->*c.move)();
        scene.Seconds(0.6);
        EXPECT_TRUE(Near(scene.Rig().Position(), c.position));
        EXPECT_TRUE(Near(scene.Rig().EulerAngles(), c.degrees, 1e-2f));
    }
}

TEST(CameraPositionGlide, MoveToPlayerTakesThePlayerWhereItIsAtTheCall) {
    RigScene scene;
    scene.rig->MoveToPlayer();
    scene.player->SetPosition({-3.0f, 0.0f, 1.0f});
    scene.Seconds(0.6);
    // The player's place at the call plus the offset: (2, 0, -5) + (0, 3, -4). Neither the move
    // during the glide nor the one after it may change this.
    EXPECT_TRUE(Near(scene.Rig().Position(), glm::vec3(2.0f, 3.0f, -9.0f)));
    EXPECT_TRUE(Near(scene.Rig().EulerAngles(), {30.0f, 0.0f, 0.0f}, 1e-2f));
    scene.player->SetPosition({4.0f, 0.0f, 4.0f});
    scene.Seconds(0.5);
    EXPECT_TRUE(Near(scene.Rig().Position(), glm::vec3(2.0f, 3.0f, -9.0f)));
}

TEST(CameraPositionCloseUp, TurnsRoundThePlayerPastTowersAndWalls) {
    using Blocker = CameraPosition::Blocker;
    const glm::vec2 behind(0.0f, -4.0f);  // the close-up offset: 4 m behind the player
    const glm::vec2 floor(4.0f, 7.6f);
    struct Case {
        const char* what;
        glm::vec2 player;
        std::vector<Blocker> blockers;
        float expected;
    };
    // A positive yaw swings the lens towards negative x. With a tower 2 m behind, a 35 degree turn
    // passes it at 2 * sin(35), about 1.15 m, which clears 0.9. The second tower of the third case
    // lies almost on that line, so the answer flips to -35. Near the end wall, 35 degrees still
    // leaves the lens at z = -8.3, outside 7.6, while 70 brings it to -6.4.
    const Case cases[] = {
        {"open floor: from behind", {0.0f, 0.0f}, {}, 0.0f},
        {"a tower behind the player: the nearest clear turn", {0.0f, 0.0f}, {{{0.0f, -2.0f}, 0.9f}}, 35.0f},
        {"towers on both near turns", {0.0f, 0.0f}, {{{0.0f, -2.0f}, 0.9f}, {{-1.2f, -1.6f}, 0.9f}}, -35.0f},
        {"a tower beyond the player does not count", {0.0f, 0.0f}, {{{0.0f, 2.0f}, 0.9f}}, 0.0f},
        {"near the end wall: round to where the lens is over the floor", {0.0f, -5.0f}, {}, 70.0f},
        {"in a corner: the first turn inside", {3.5f, -7.0f}, {}, 110.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CameraPosition::CloseUpYaw(c.player, behind, c.blockers, floor), c.expected)
            << c.what;
    }
    // Towers all round: the turn that passes furthest from any.
    std::vector<Blocker> ring;
    // Neighbours stand 30 degrees apart at 2 m, so even a line midway between two passes them at 2
    // * sin(15), about 0.52 m. That is under 1.2, so no turn is clear and the least bad one must
    // be chosen.
    for (int i = 0; i < 12; ++i) {
        const float a = glm::radians(30.0f * static_cast<float>(i));
        ring.push_back({{2.0f * std::sin(a), 2.0f * std::cos(a)}, 1.2f});
    }
    const float yaw = CameraPosition::CloseUpYaw({0.0f, 0.0f}, behind, ring, glm::vec2(0.0f));
    // The towers stand at multiples of 30 degrees, so a remainder of zero would mean looking
    // straight through one.
    EXPECT_NE(std::fmod(std::abs(yaw), 30.0f), 0.0f) << "between two towers, not straight through one";
}

TEST(CameraPositionShake, OverlappingShakesLeaveTheCameraOnItsRestOffset) {
    struct Case {
        int shakes;
        double gap;  // seconds between hits
    };
    // A gap of 0.1 s is 5 ticks; a gap of 0 starts all the shakes with no tick between them.
    for (const Case c : {Case{1, 0.0}, Case{2, 0.1}, Case{3, 0.1}, Case{3, 0.0}, Case{4, 0.25}}) {
        SCOPED_TRACE(testing::Message() << c.shakes << " shakes " << c.gap << " s apart");
        RigScene scene;
        scene.rig->MoveToGamePosition();  // the rig glides meanwhile; the shake is local
        float furthest = 0.0f;
        for (int i = 0; i < c.shakes; ++i) {
            scene.rig->Shake();
            for (int f = 0; f < static_cast<int>(c.gap / kStep + 0.5); ++f) {
                scene.world.Tick(kStep);
                furthest = std::max(furthest, glm::length(scene.camera->LocalPosition() - RigScene::kRest));
            }
        }
        for (int f = 0; f < 20; ++f) {
            scene.world.Tick(kStep);
            furthest = std::max(furthest, glm::length(scene.camera->LocalPosition() - RigScene::kRest));
        }
        EXPECT_GT(furthest, 0.01f);  // it did shake
        // Exact equality on purpose: an overlapping shake that took a displaced position as its
        // rest would leave an offset behind.
        EXPECT_EQ(scene.camera->LocalPosition(), RigScene::kRest);
        EXPECT_FALSE(engine::TweenManager::Of(scene.world).IsTweening(*scene.camera));
    }
}

TEST(CameraPositionShake, WithoutACameraChildNothingShakes) {
    engine::World world;
    // This rig has no child, no viewpoints and no player, so each call below has to do nothing and
    // start no tween.
    CameraPosition* rig = world.CreateObject("CameraRig")->AddComponent<CameraPosition>();
    world.Tick(kStep);
    rig->Shake();
    rig->MoveToGamePosition();
    rig->MoveToPlayer();
    world.Tick(kStep);
    EXPECT_EQ(engine::TweenManager::Of(world).ActiveCount(), 0u);
}

// The game scene's rig: the match flow drives it and tower hits shake it.
class CameraPositionScene : public GameSceneFixture {
protected:
    CameraPosition& Rig() const { return *manager->cameraPosition; }
    glm::vec3 View(const char* name) const { return world.Find(name)->GetTransform().Position(); }
};

TEST_F(CameraPositionScene, FollowsTheMatchFromMenuToGameToPlayerAndBack) {
    // Checked before the first Rig() call, which dereferences it.
    ASSERT_TRUE(manager->cameraPosition);
    ASSERT_NE(Rig().cam.Get(), nullptr);
    EXPECT_EQ(Rig().cam->GetGameObject().name, "MainCamera");
    EXPECT_TRUE(Near(Rig().GetTransform().Position(), View("CameraViews/MenuPosition")));

    manager->StartGame();
    Frames(40);
    EXPECT_TRUE(Near(Rig().GetTransform().Position(), View("CameraViews/GamePosition")));

    manager->FinishGame(EnPlayingSide::PLAYER);
    Frames(40);
    // The close-up: the offset's length from the player, over the floor, with no tower in the way.
    const glm::vec3 player = manager->playerCharacterMove->GetTransform().Position();
    const glm::vec3 lens = Rig().GetTransform().Position();
    // The close-up may be turned round the player, so the distance on the floor is compared, not
    // the position; a turn about the vertical axis keeps both that distance and the height.
    EXPECT_NEAR(glm::length(glm::vec2(lens.x - player.x, lens.z - player.z)),
                glm::length(glm::vec2(Rig().offsetPlayerPosition.x, Rig().offsetPlayerPosition.z)), 0.05f);
    EXPECT_NEAR(lens.y, player.y + Rig().offsetPlayerPosition.y, 0.05f);
    // The bounds are half extents measured from the arena's origin.
    EXPECT_LE(std::abs(lens.x), Rig().closeUpBounds.x + 0.01f);
    EXPECT_LE(std::abs(lens.z), Rig().closeUpBounds.y + 0.01f);
    for (const Tower* tower : world.FindObjectsOfType<Tower>()) {
        const glm::vec2 at(tower->GetTransform().Position().x, tower->GetTransform().Position().z);
        const glm::vec2 from(lens.x, lens.z);
        const glm::vec2 sight = glm::vec2(player.x, player.z) - from;
        // Finds the point on the line of sight nearest the tower, with 0 at the lens and 1 at the
        // player. For a lens at (0, -4), a player at (0, 0) and a tower at (1, -2), t is 8 / 16 =
        // 0.5 and the distance is 1. Clamping measures towers beyond either end from that end.
        const float t = std::clamp(glm::dot(at - from, sight) / glm::dot(sight, sight), 0.0f, 1.0f);
        EXPECT_GE(glm::length(at - (from + sight * t)), Rig().closeUpClearance - 0.01f)
            << "a tower between the lens and the player";
    }

    manager->StartSecondChance();
    Frames(40);
    EXPECT_TRUE(Near(Rig().GetTransform().Position(), View("CameraViews/GamePosition")));

    manager->ResetLevel();
    Frames(40);
    EXPECT_TRUE(Near(Rig().GetTransform().Position(), View("CameraViews/MenuPosition")));
}

TEST_F(CameraPositionScene, ATowerHitShakesTheCamera) {
    ASSERT_FALSE(manager->playerSide->Towers.empty());
    Tower* tower = manager->playerSide->Towers.front().Get();
    // Read before the hit, because Damage starts the shake within the call, as the next check
    // shows.
    const glm::vec3 rest = Rig().cam->LocalPosition();
    tower->Damage();
    EXPECT_TRUE(engine::TweenManager::Of(world).IsTweening(*Rig().cam));
    Frames(30);
    EXPECT_EQ(Rig().cam->LocalPosition(), rest);
}

}  // namespace
