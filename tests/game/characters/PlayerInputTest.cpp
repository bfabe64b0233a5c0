/*
 * Plays the player's touch control from window pixel to character: steering, aiming, the camera's
 * moves, the walk back to the start and the catch gauge. Each test builds a PlayerScene, feeds its
 * world's input with presses, moves and releases, and reads the state of PlayerInput and the
 * objects it is wired to. The pointer helpers run one frame themselves, so the number of calls
 * decides which frame's state a test sees. Planar values hold world x and z.
 */
#include "game/characters/PlayerInput.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/characters/Ball.h"
#include "game/characters/CharacterMove.h"
#include "game/characters/PlayerBallController.h"
#include "game/characters/TakeBall.h"
#include "game/characters/ViewTargetLine.h"
#include "game/match/CameraPosition.h"
#include "game/match/GameManager.h"
#include "game/match/SideManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr glm::vec2 kWindow{1080.0f, 1920.0f};
// Layers are bit indexes; a raycast mask is built by shifting, so layer 3 becomes 1u << 3 = 8.
constexpr int kFloorLayer = 3;
constexpr int kCharacterLayer = 7;
// The camera looks straight down, orthographic: the window shows x in [-kHalfWidth, kHalfWidth]
// and z in [-kHalfHeight, kHalfHeight], screen right = +x, screen up = +z.
constexpr float kHalfHeight = 10.0f;
// 10 * 1080 / 1920 = 5.625, so a floor point at x = 5 is still inside the window though it lies
// beyond the floor's edge at 4.
constexpr float kHalfWidth = kHalfHeight * kWindow.x / kWindow.y;
// The floor covers |x| <= 4 only, so the side strips of the view are off the floor.
constexpr float kFloorHalfX = 4.0f;

// Both components must be within the tolerance; it is not a distance check.
bool Near(glm::vec2 a, glm::vec2 b, float tolerance = 1e-3f) {
    return glm::all(glm::epsilonEqual(a, b, tolerance));
}

glm::vec2 Planar(const glm::vec3& v) {
    return {v.x, v.z};
}

// Yaw in (-180, 180].
float SignedYaw(const engine::Transform& t) {
    // Euler angles may come back as 0 to 360, so a turn to the left that reads 320 becomes -40.
    const float y = t.EulerAngles().y;
    return y > 180.0f ? y - 360.0f : y;
}

// The window pixel above a floor point.
glm::vec2 PixelOver(glm::vec2 floor) {
    // Inverse of the camera's view, with pixel y growing upwards. Floor (1.5, -3) gives x = (1.5 /
    // 5.625 + 1) * 540 = 684 and y = (-0.3 + 1) * 960 = 672.
    return {(floor.x / kHalfWidth + 1.0f) * kWindow.x / 2.0f,
            (floor.y / kHalfHeight + 1.0f) * kWindow.y / 2.0f};
}

// The player's part of the game scene on the real physics: a floor seen from a camera straight
// above, the full-screen touch panel, the player's character with its pickup trigger, the camera
// rig with its game and aim views, the player's half and a GameManager that runs no match.
struct PlayerScene {
    // The objects are made and wired inside one batch, so their references are in place before the
    // components wake.
    PlayerScene() {
        world.SetPhysics(std::make_unique<engine::PhysicsWorld>(world));
        ui = engine::UiSystem::Install(world);
        ui->SetWindowSize(kWindow);

        world.BeginBatch();
        engine::GameObject* floor = world.CreateObject("Floor");
        floor->layer = kFloorLayer;
        // Half the box's height of 1 below zero, which puts the floor's top face at y = 0.
        floor->GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        floor->AddComponent<engine::BoxCollider>()->size = {2.0f * kFloorHalfX, 1.0f, 40.0f};

        // This camera turns pixels into floor points and is not part of the camera rig, so
        // PixelOver stays valid while the rig travels between its views.
        engine::GameObject* eye = world.CreateObject("Camera");
        eye->GetTransform().SetPosition({0.0f, 20.0f, 0.0f});
        eye->GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
        auto* camera = eye->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = kHalfHeight;

        gameView = Viewpoint("GameView", {0.0f, 20.0f, -12.0f});
        aimView = Viewpoint("AimView", {0.0f, 14.0f, -9.0f});
        engine::GameObject* rigObject = world.CreateObject("CameraRig");
        world.CreateObject("RigCamera", rigObject);
        rig = rigObject->AddComponent<CameraPosition>();
        // Menu and game share one view, so the rig rests at gameView unless something sends it to
        // the aim view.
        rig->menuPosition = gameView;
        rig->gamePosition = gameView;
        rig->aimPosition = aimView;

        side = world.CreateObject("PlayerSide")->AddComponent<SideManager>();
        engine::GameObject* managerObject = world.CreateObject("GameManager");
        manager = managerObject->AddComponent<GameManager>();
        manager->SetEnabled(false);
        manager->playerSide = side;
        manager->cameraPosition = rig;

        engine::GameObject* character = world.CreateObject("PlayerCharacter");
        character->tag = "Player";
        // Kept off the floor's layer so that the floor mask lets rays pass through the character.
        character->layer = kCharacterLayer;
        auto* capsule = character->AddComponent<engine::CapsuleCollider>();
        capsule->center = {0.0f, 0.8f, 0.0f};
        capsule->radius = 0.35f;
        capsule->height = 1.6f;
        auto* body = character->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        // Rotation about Y stays free because aiming turns the character.
        body->constraints = engine::FREEZE_POSITION_Y | engine::FREEZE_ROTATION_X | engine::FREEZE_ROTATION_Z;
        move = character->AddComponent<CharacterMove>();
        line = character->AddComponent<ViewTargetLine>();
        engine::GameObject* trigger = world.CreateObject("Trigger", character);
        trigger->tag = "Player";
        trigger->GetTransform().SetLocalPosition({0.0f, 0.5f, 0.8f});
        auto* sphere = trigger->AddComponent<engine::SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.6f;
        takeBall = trigger->AddComponent<TakeBall>();
        ballController = trigger->AddComponent<PlayerBallController>();
        engine::GameObject* barParent = world.CreateObject("BarParent", trigger);
        bar = &world.CreateObject("Bar", barParent)->GetTransform();
        // x and z differ from 1 and from each other, so a test can tell that filling scales x by
        // its original 2 and leaves z at 0.3.
        bar->SetLocalScale({2.0f, 1.0f, 0.3f});
        ballController->bar = bar;

        engine::GameObject* canvas = world.CreateObject("GameScreen");
        canvas->AddComponent<engine::Canvas>();
        auto* canvasRect = canvas->AddComponent<engine::RectTransform>();
        engine::GameObject* panel = world.CreateObject("TouchPanel", canvas);
        // Stretched over the canvas so that a press anywhere in the window lands on the panel.
        panel->AddComponent<engine::RectTransform>()->Stretch();
        // Zero alpha keeps the panel invisible, yet it still receives the touches.
        panel->AddComponent<engine::Image>()->color = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
        input = panel->AddComponent<PlayerInput>();
        input->characterMove = move;
        input->cam = camera;
        input->raycastLayer = 1u << kFloorLayer;
        input->player = &character->GetTransform();
        input->canvas = canvasRect;
        input->viewTargetLine = line;
        input->IsActive = true;
        world.EndBatch();
        // One frame lets the components start, so tests can read what they looked up without
        // ticking first.
        world.Tick(kFrame);
    }

    engine::Transform* Viewpoint(const char* name, const glm::vec3& position) {
        engine::Transform* t = &world.CreateObject(name)->GetTransform();
        t->SetPosition(position);
        t->SetEulerAngles({60.0f, 0.0f, 0.0f});
        return t;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Tick(kFrame);
        }
    }
    // Rounds to the nearest frame; plain truncation could lose one when the division lands just
    // under a whole number.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }
    // The press is only queued here and takes effect in the tick that follows, so the state read
    // afterwards is that of the touch-down frame.
    void Press(glm::vec2 pixel) {
        world.input.PressPointer(pixel);
        world.Tick(kFrame);
    }
    void MoveFinger(glm::vec2 pixel) {
        world.input.MovePointer(pixel);
        world.Tick(kFrame);
    }
    // Lifts the finger where it already is, so that the release does not count as a move as well.
    void Release() {
        world.input.ReleasePointer(world.input.PointerPosition());
        world.Tick(kFrame);
    }
    // Where the camera rig has come to rest.
    glm::vec3 RigPosition() const { return rig->GetTransform().Position(); }
    glm::vec2 CharacterPosition() const { return Planar(move->GetTransform().Position()); }

    // The pointers below refer to objects living in this world and are valid only as long as it
    // is.
    engine::World world;
    engine::UiSystem* ui = nullptr;
    engine::Transform* gameView = nullptr;
    engine::Transform* aimView = nullptr;
    CameraPosition* rig = nullptr;
    SideManager* side = nullptr;
    GameManager* manager = nullptr;
    CharacterMove* move = nullptr;
    ViewTargetLine* line = nullptr;
    TakeBall* takeBall = nullptr;
    PlayerBallController* ballController = nullptr;
    engine::Transform* bar = nullptr;
    PlayerInput* input = nullptr;
};

// The fixture assigns neither value, so the input must have found the trigger and measured the
// panel itself. The width is in canvas units, which need not equal the window's 1080 pixels.
TEST(PlayerInput, StartFindsThePickupTriggerAndThePanelWidth) {
    PlayerScene scene;
    EXPECT_EQ(scene.input->playerTakeBall.Get(), scene.takeBall);
    EXPECT_FLOAT_EQ(scene.input->sizeX, scene.input->canvas->RootCanvas()->Size().x);
}

// A ray that hits nothing gives (0, 0), which cannot be told from a hit at the origin, so the hit
// case uses a point elsewhere. In the mask case the character stands at the origin, away from the
// ray over (1.5, -3), so the ray finds nothing on that layer either.
TEST(PlayerInput, FloorPointUnderTheFinger) {
    struct Case {
        const char* label;
        glm::vec2 floor;
        uint32_t mask;
        glm::vec2 expected;
    };
    const Case cases[] = {
        {"on the floor", {1.5f, -3.0f}, 1u << kFloorLayer, {1.5f, -3.0f}},
        {"beyond the floor's edge", {kFloorHalfX + 1.0f, 2.0f}, 1u << kFloorLayer, {0.0f, 0.0f}},
        {"floor layer not in the mask", {1.5f, -3.0f}, 1u << kCharacterLayer, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PlayerScene scene;
        scene.input->raycastLayer = c.mask;
        EXPECT_TRUE(Near(scene.input->FloorPoint(PixelOver(c.floor)), c.expected));
    }
}

// The target is where the finger is minus where it went down: pressed at (1, 2) and moved to (3,
// 2.5) gives (2, 0.5). The press stores the offset, the frame of the move still works with the old
// finger point, and the frame after it shows the new target.
TEST(PlayerInput, TargetFollowsTheFingerDisplacementOneFrameBehind) {
    struct Case {
        const char* label;
        glm::vec2 fingerTo;
        glm::vec2 target;
    };
    const glm::vec2 pressedAt{1.0f, 2.0f};
    const Case cases[] = {
        {"along the floor", {3.0f, 2.5f}, {2.0f, 0.5f}},
        // The lost point reads (0, 0), so the target is minus the touch-down offset.
        {"off the floor", {kFloorHalfX + 1.0f, 2.0f}, -pressedAt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PlayerScene scene;
        // With the character at the origin, its own position adds nothing to the expected numbers.
        ASSERT_TRUE(Near(scene.CharacterPosition(), {0.0f, 0.0f}));
        scene.Press(PixelOver(pressedAt));
        EXPECT_TRUE(Near(scene.input->offsetPosition, pressedAt));
        EXPECT_TRUE(Near(scene.input->targetPosition, {0.0f, 0.0f}));
        scene.MoveFinger(PixelOver(c.fingerTo));
        EXPECT_TRUE(Near(scene.input->targetPosition, {0.0f, 0.0f}));  // still last frame's point
        scene.Frames(1);
        EXPECT_TRUE(Near(scene.input->targetPosition, c.target));
    }
}

// isTouch follows the finger even when the input is inactive, but offset and target stay at zero.
// The finger goes to points other than the origin, so the zeros cannot come from the floor points
// themselves.
TEST(PlayerInput, InactiveInputOnlyNotesTheTouch) {
    PlayerScene scene;
    scene.input->IsActive = false;
    scene.Press(PixelOver({1.0f, 2.0f}));
    EXPECT_TRUE(scene.input->isTouch);
    EXPECT_TRUE(Near(scene.input->offsetPosition, {0.0f, 0.0f}));
    scene.MoveFinger(PixelOver({3.0f, 2.0f}));
    scene.Frames(1);
    EXPECT_TRUE(Near(scene.input->targetPosition, {0.0f, 0.0f}));
    scene.Release();
    EXPECT_FALSE(scene.input->isTouch);
}

TEST(PlayerInput, FingerFractionSetsTheFacingWithinTheFan) {
    struct Case {
        float fraction;
        float yaw;
    };
    const Case cases[] = {{0.1f, -40.0f}, {0.2f, -40.0f}, {0.3f, -40.0f}, {0.4f, -20.0f},
                          {0.5f, 0.0f},   {0.7f, 40.0f},  {0.9f, 40.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        PlayerScene scene;
        scene.move->IsStop = true;  // holding the ball
        scene.Press({c.fraction * kWindow.x, kWindow.y / 2.0f});
        // The finger is already down, so aiming begins within this call instead of waiting for a
        // touch.
        scene.input->StartAiming({0.0f, 0.0f}, {0.0f, 1.0f});
        EXPECT_TRUE(scene.input->isAiming);
        scene.Frames(2);
        EXPECT_NEAR(SignedYaw(*scene.input->player), c.yaw, 0.05f);
        EXPECT_NEAR(scene.input->tapJoystick.x, (c.fraction - 0.5f) * scene.input->sizeX, 0.5f);
    }
}

// Without a finger there is no direction to aim in, so StartAiming stores the ball position and
// sets a flag. The next press clears the flag, starts the aiming and turns on the line's
// calculation.
TEST(PlayerInput, CatchWithNoFingerDownStartsAimingAtTheNextTouch) {
    PlayerScene scene;
    scene.input->StartAiming({0.0f, 0.0f}, {0.0f, 1.0f});
    EXPECT_TRUE(scene.input->IsDelayedStartCalculate);
    EXPECT_FALSE(scene.input->isAiming);
    EXPECT_TRUE(Near(scene.input->delayedBallPosition, {0.0f, 1.0f}));
    // A full second passes so that a camera move begun too early would show; the rig must still be
    // exactly at the game view.
    scene.Seconds(1.0);
    EXPECT_EQ(scene.RigPosition(), scene.gameView->Position());
    EXPECT_FALSE(scene.line->isCalculate);

    scene.Press({0.5f * kWindow.x, kWindow.y / 2.0f});
    EXPECT_FALSE(scene.input->IsDelayedStartCalculate);
    EXPECT_TRUE(scene.input->isAiming);
    EXPECT_TRUE(scene.line->isCalculate);
    scene.Seconds(1.0);
    EXPECT_LT(glm::distance(scene.RigPosition(), scene.aimView->Position()), 1e-3f);
}

// Both cases begin with the rig at the aim view and must end at the game view, so the release has
// to send the camera back whether or not the player was aiming.
TEST(PlayerInput, LiftingTheFingerEndsAimingAndReturnsTheCamera) {
    struct Case {
        const char* label;
        bool aiming;
    };
    for (const Case& c : {Case{"while aiming", true}, Case{"while steering", false}}) {
        SCOPED_TRACE(c.label);
        PlayerScene scene;
        engine::GameObject* ballObject = scene.world.CreateObject("Ball");
        // Well outside the pickup trigger near (0, 0.8), so the character holds no ball when the
        // finger lifts.
        ballObject->GetTransform().SetPosition({3.0f, 0.3f, 5.0f});
        ballObject->AddComponent<engine::SphereCollider>()->radius = 0.3f;
        auto* ballBody = ballObject->AddComponent<engine::Rigidbody>();
        // Without gravity the ball's velocity stays exactly zero unless something throws it.
        ballBody->useGravity = false;
        ballObject->AddComponent<Ball>();
        scene.Frames(1);

        scene.Press({0.5f * kWindow.x, kWindow.y / 2.0f});
        if (c.aiming) {
            scene.input->StartAiming({0.0f, 0.0f}, {0.0f, 1.0f});
            scene.Seconds(1.0);
        } else {
            // SetPosition places the rig at once: the assertion below runs with no frame in
            // between.
            scene.rig->SetPosition(scene.aimView);  // so the way back shows
        }
        ASSERT_LT(glm::distance(scene.RigPosition(), scene.aimView->Position()), 1e-3f);
        scene.Release();
        EXPECT_FALSE(scene.input->isAiming);
        EXPECT_FALSE(scene.line->isCalculate);
        scene.Seconds(1.0);
        EXPECT_LT(glm::distance(scene.RigPosition(), scene.gameView->Position()), 1e-3f);
        // The trigger held no ball: nothing was thrown.
        EXPECT_EQ(ballBody->Velocity(), glm::vec3(0.0f));
    }
}

// The key is down for a single frame, and IsMoveToStart carries the walk on after its release
// until the character is within 0.1 of its start.
TEST(PlayerInput, WalkBackKeyTakesTheCharacterToItsStart) {
    PlayerScene scene;
    scene.side->characterStartPosition = {-2.0f, -3.0f};
    scene.move->GetTransform().SetPosition({3.0f, 0.0f, 4.0f});
    scene.Frames(1);
    scene.world.input.PressKey(engine::KeyCode::S);
    scene.Frames(1);
    scene.world.input.ReleaseKey(engine::KeyCode::S);
    EXPECT_TRUE(scene.input->IsMoveToStart);

    // The limit of 600 frames, ten seconds, turns a walk that never arrives into a failed
    // expectation instead of an endless loop.
    for (int i = 0; i < 600 && scene.input->IsMoveToStart; ++i) {
        scene.Frames(1);
    }
    EXPECT_FALSE(scene.input->IsMoveToStart);
    EXPECT_LT(glm::distance(scene.CharacterPosition(), scene.side->characterStartPosition), 0.1f);
    // Half a second more shows that the character stays there once the flag is cleared.
    scene.Seconds(0.5);
    EXPECT_LT(glm::distance(scene.CharacterPosition(), scene.side->characterStartPosition), 0.1f);
}

// Each CheckNeedTakeBall call counts as a catch and returns true. With countTouchForSuperMode at 4
// a catch adds 1/4, so four calls fill the bar and the fifth takes it from 1 back to 0.
TEST(PlayerBallController, EachCatchFillsAQuarterAndTheFifthEmptiesTheBar) {
    PlayerScene scene;
    // Away from the origin, so the closing position checks would fail for a bar left at the
    // world's centre. The trigger sits 0.8 ahead, at about x = 1.5, z = -1.2.
    scene.move->GetTransform().SetPosition({1.5f, 0.0f, -2.0f});
    Ball* ball = scene.world.CreateObject("Ball")->AddComponent<Ball>();
    // The fills listed below hold only for this count, so a different value stops the test here.
    ASSERT_EQ(ball->countTouchForSuperMode, 4);
    scene.Frames(1);
    EXPECT_FLOAT_EQ(scene.bar->LocalScale().x, 0.0f);

    const float fills[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.0f};
    float previous = 0.0f;
    for (const float fill : fills) {
        SCOPED_TRACE(fill);
        EXPECT_TRUE(scene.ballController->CheckNeedTakeBall(*ball));
        scene.Seconds(PlayerBallController::kBarSeconds / 2.0);
        const float halfway = scene.ballController->FillAmount();
        // Strictly between the old and new fill means the bar is moving and has neither jumped nor
        // stood still. Taking min and max lets the same check serve the last step, where the fill
        // drops from 1 to 0.
        EXPECT_GT(halfway, std::min(previous, fill));
        EXPECT_LT(halfway, std::max(previous, fill));
        // Together with the half already run this makes one and a half animation lengths, so the
        // bar has settled before exact values are compared.
        scene.Seconds(PlayerBallController::kBarSeconds);
        EXPECT_FLOAT_EQ(scene.ballController->FillAmount(), fill);
        EXPECT_FLOAT_EQ(scene.bar->LocalScale().x, 2.0f * fill);
        EXPECT_FLOAT_EQ(scene.bar->LocalScale().z, 0.3f);
        previous = fill;
    }

    // The bar lies on the floor under the trigger.
    const glm::vec3 trigger = scene.takeBall->GetTransform().Position();
    const glm::vec3 barParent = scene.ballController->barParent->Position();
    EXPECT_FLOAT_EQ(barParent.x, trigger.x);
    EXPECT_NEAR(barParent.y, PlayerBallController::kBarHeight, 1e-5f);
    EXPECT_FLOAT_EQ(barParent.z, trigger.z);
}

}  // namespace
