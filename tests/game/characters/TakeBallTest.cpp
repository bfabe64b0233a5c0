/*
 * Rolls a ball at a catcher in a small physics world and checks what the catch, the carry and the
 * kick do to ball, character, aiming and puff effect. In most cases a recording judge on the
 * catcher's trigger decides whether the ball is taken, and a recording aimer notes where aiming
 * began; the burning-ball cases use the bots' own judge and input instead. A kick takes two steps:
 * PushBall arms it and the animation's AttackEvent releases it, so the tests call them in that
 * order and look at the state between them. Time advances through the scene's Frames, while the
 * effects of AttackEvent are checked straight after the call, with no frame in between.
 */
#include "game/characters/TakeBall.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Euler.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderComponents.h"
#include "game/characters/BotBallController.h"
#include "game/characters/BotInput.h"
#include "game/characters/ICheckNeedTakeBall.h"
#include "game/characters/IStartAiming.h"
#include "tests/game/characters/CharacterTestWorld.h"
#include "tests/support/WorldQueries.h"

namespace {

namespace fs = std::filesystem;
using charactertest::CharacterParts;
using charactertest::CharacterWorld;
using charactertest::Planar;

// Answers the catch question with a value the test sets beforehand and counts the questions and
// the exits, so a test can tell "not asked" from "asked and refused".
class Judge : public engine::Component, public ICheckNeedTakeBall {
public:
    // Counts before answering, so a refused ball still shows up in `asked`.
    bool CheckNeedTakeBall(Ball& /*ball*/) override {
        ++asked;
        return answer;
    }
    void BallExitTrigger() override { ++exits; }

    // Takes the ball unless a test says otherwise; a refusing case must set this before the ball
    // arrives.
    bool answer = true;
    int asked = 0;
    int exits = 0;
};

// Keeps the two positions given at the latest start of aiming. A stop leaves no trace, so `starts`
// counts starts and does not tell whether aiming is still on.
class Aimer : public engine::Component, public IStartAiming {
public:
    void StartAiming(glm::vec2 playerPosition, glm::vec2 ballPosition) override {
        ++starts;
        player = playerPosition;
        ball = ballPosition;
    }
    void StopAiming() override {}

    int starts = 0;
    // World x and z are packed into a vec2, so `y` here is a distance along world z, not a height.
    glm::vec2 player{0.0f};
    glm::vec2 ball{0.0f};
};

// A content folder of its own holding the throw puff: two particle systems, one on a child.
class EffectContent {
public:
    // The process id and the test's name keep parallel test runs apart. Two of these alive in one
    // test would share a folder, and the first to go would delete it for the other; looped cases
    // get by because each scene is destroyed before the next is built.
    EffectContent()
        : dir(fs::temp_directory_path() / ("towerball-takeball-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::create_directories(dir / "resources");
        // Both streams are temporaries, closed at the end of their statement, so the files are
        // complete on disk before Library() is called.
        std::ofstream(dir / "project.json") << R"({"layers": ["Default"], "tags": ["Ball", "Enemy"]})";
        std::ofstream(dir / "resources" / "PushBall.json")
            << R"({"name": "PushBall", "components": [{"type": "ParticleSystem"}],
                  "children": [{"name": "Sparks", "components": [{"type": "ParticleSystem"}]}]})";
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~EffectContent() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Fills the registry before moving it into the library, which needs the component types known
    // to build the two particle systems of the prefab.
    std::unique_ptr<engine::ContentLibrary> Library() const {
        engine::ComponentRegistry registry;
        engine::RegisterRenderComponents(registry);
        return std::make_unique<engine::ContentLibrary>(dir, std::move(registry));
    }

private:
    fs::path dir;
};

// A character facing `yaw` with a recording judge and controller on its trigger, and a ball six
// units ahead of it rolling at it.
struct CatchScene {
    // Runs the part wiring inside MakeCharacter's callback, so judge, aimer and effect are set
    // while the character is being put together. `yaw` is in degrees about the vertical: 90 makes
    // the character face +x.
    explicit CatchScene(float yaw = 0.0f, bool playerJudge = false) {
        // The library has to be in place before MakeCharacter, since the callback fetches the
        // prefab through the world's content.
        scene.world.SetContent(content.Library());
        character = scene.MakeCharacter("Character", {0.0f, 0.0f}, [&](CharacterParts& parts) {
            parts.root->GetTransform().SetRotation(engine::QuatFromEuler({0.0f, yaw, 0.0f}));
            // The same recording judge is added under the name "PlayerBallController" for the
            // player case. The throw test expects a puff in ColorPlayer with this flag and in
            // ColorEnemy without it. The cast is valid because the component handed back is the
            // Judge just created.
            judge = playerJudge ? static_cast<Judge*>(parts.trigger->AddComponent(std::make_unique<Judge>(),
                                                                                  "PlayerBallController"))
                                : parts.trigger->AddComponent<Judge>();
            aimer = parts.root->AddComponent<Aimer>();
            parts.takeBall->ballController.Reset(judge);
            parts.takeBall->control.Reset(aimer);
            parts.takeBall->pushBallEffect = engine::Asset<engine::Prefab>(
                "PushBall", engine::ContentLibrary::Of(scene.world)->Load<engine::Prefab>("PushBall"));
        });
        // Taken from the finished character rather than computed from `yaw`, so ball placement and
        // expected velocities follow the real facing. World z goes into `forward.y`.
        const glm::vec3 facing = character.root->GetTransform().Forward();
        forward = {facing.x, facing.z};
    }

    // Starts the ball 6 units ahead with a speed of 10 back towards the character. The tag is set
    // before any frame runs, so the trigger first meets the ball with its final tag.
    Ball* Roll(const std::string& tag = "Ball") {
        ball = scene.MakeBall(forward * 6.0f, -forward * 10.0f);
        ball->GetGameObject().tag = tag;
        return ball;
    }

    // Frames until the judge was asked, at most a second.
    void UntilAsked() {
        // Gives up quietly after 50 frames; a test that depends on the catch has to assert it
        // afterwards.
        for (int i = 0; i < 50 && judge->asked == 0; ++i) {
            scene.Frames(1);
        }
    }

    // Finds puffs by the root name written in the prefab's JSON; the "Sparks" child is not a root
    // and does not add to the count.
    std::vector<engine::GameObject*> Puffs() const { return LiveRootsNamed(scene.world, "PushBall"); }

    // Declared before `scene` so that it is destroyed after it: the folder outlives the world and
    // the library reading from it.
    EffectContent content;
    CharacterWorld scene;
    CharacterParts character;
    // These raw pointers refer to components that belong to the world in `scene`. `ball` stays
    // null until Roll() and dangles once a test destroys the ball's object and a frame has passed.
    Judge* judge = nullptr;
    Aimer* aimer = nullptr;
    Ball* ball = nullptr;
    glm::vec2 forward{0.0f};
};

// A ball tagged "Ball" gives one question and one exit, the same ball tagged "Untagged" gives
// neither, so the tag alone makes the difference.
TEST(TakeBallEnter, OnlyTheBallIsJudgedAndReportedLeaving) {
    struct Case {
        const char* tag;
        int judged;
    };
    for (const Case& c : {Case{"Ball", 1}, Case{"Untagged", 0}}) {
        SCOPED_TRACE(c.tag);
        CatchScene s;
        // Refusing keeps the ball untied, so it can leave the volume again and produce an exit to
        // count.
        s.judge->answer = false;
        s.Roll(c.tag);
        s.scene.Frames(40);
        EXPECT_EQ(s.judge->asked, c.judged);
        // At z = 12 the ball is far beyond the volume's reach of 2.6; the two frames after the
        // move let the exit be noticed.
        s.ball->GetTransform().SetPosition({0.0f, charactertest::kHeight, 12.0f});
        s.scene.Frames(2);
        EXPECT_EQ(s.judge->exits, c.judged);
        EXPECT_FALSE(s.ball->IsTied);
        EXPECT_FALSE(s.character.move->IsStop);
        EXPECT_EQ(s.aimer->starts, 0);
    }
}

// Checks the moment of the catch first, then ten frames of carrying, because the ball is brought
// to its carrying spot after it is tied.
TEST(TakeBallEnter, ATakenBallIsTiedTheCharacterStoppedAndAimingStarted) {
    CatchScene s;
    s.Roll();
    s.UntilAsked();
    ASSERT_EQ(s.judge->asked, 1);
    EXPECT_TRUE(s.character.move->IsStop);
    EXPECT_TRUE(s.ball->IsTied);
    EXPECT_EQ(s.ball->rootCharacter.Get(), &s.character.trigger->GetTransform());
    EXPECT_EQ(s.character.takeBall->ball.Get(), s.ball);
    ASSERT_EQ(s.aimer->starts, 1);
    EXPECT_NEAR(s.aimer->player.x, 0.0f, 1e-4f);
    // The character stands at the origin, yet the position given for it is 0.6 ahead.
    EXPECT_NEAR(s.aimer->player.y, 0.6f, 1e-4f);
    // Caught on entering the volume, which reaches 2.6 ahead (plus the ball's radius).
    EXPECT_NEAR(s.aimer->ball.x, 0.0f, 1e-3f);
    // The bounds are wide because the ball moves about 0.2 per frame (10 units a second, 50 frames
    // a second), so the exact depth at which the catch is noticed depends on the step.
    EXPECT_GT(s.aimer->ball.y, 2.0f);
    EXPECT_LT(s.aimer->ball.y, 3.1f);

    s.scene.Frames(10);
    // The 0.6 reported above for the character plus the one unit of carry gives 1.6.
    EXPECT_NEAR(s.ball->GetTransform().Position().z, 1.6f, 1e-3f);  // carried one unit ahead
    EXPECT_EQ(s.character.body->Velocity(), glm::vec3(0.0f));
}

// Runs the whole kick for a bot and for a player facing another way, so that neither direction nor
// colour can pass by being fixed.
TEST(TakeBallThrow, TheBallLeavesAtTheKicksReleaseWithAPuffInTheThrowersColour) {
    struct Case {
        const char* name;
        float yaw;
        bool player;
    };
    for (const Case& c : {Case{"bot facing +z", 0.0f, false}, Case{"player facing +x", 90.0f, true}}) {
        SCOPED_TRACE(c.name);
        CatchScene s(c.yaw, c.player);
        s.Roll();
        s.UntilAsked();
        s.scene.Frames(10);
        ASSERT_TRUE(s.ball->IsTied);

        // Arms the kick without letting go. Five frames pass with no AttackEvent, and ball,
        // character and puffs must all be unchanged.
        s.character.takeBall->PushBall();
        s.scene.Frames(5);
        EXPECT_TRUE(s.ball->IsTied);  // still on its foot until the release moment
        EXPECT_TRUE(s.character.move->IsStop);
        EXPECT_TRUE(s.Puffs().empty());

        // The test raises the release itself instead of waiting for an animation to reach it.
        s.character.animation->AttackEvent();
        EXPECT_FALSE(s.ball->IsTied);
        EXPECT_FALSE(s.character.move->IsStop);
        EXPECT_FALSE(s.character.takeBall->ball);
        const glm::vec3 velocity = s.ball->GetComponent<engine::Rigidbody>()->Velocity();
        // `forward.y` is the world z part: facing +x expects (speed, 0), facing +z expects (0,
        // speed).
        EXPECT_NEAR(velocity.x, s.forward.x * s.ball->speed, 1e-2f);
        EXPECT_NEAR(velocity.z, s.forward.y * s.ball->speed, 1e-2f);

        const auto puffs = s.Puffs();
        ASSERT_EQ(puffs.size(), 1u);
        const glm::vec3 at = puffs[0]->GetTransform().Position();
        const glm::vec3 ball = s.ball->GetTransform().Position();
        EXPECT_NEAR(at.x, ball.x, 1e-3f);
        // The puff shares the ball's x and z but lies at a fixed height just above zero, whatever
        // the ball's height.
        EXPECT_FLOAT_EQ(at.y, 0.05f);
        EXPECT_NEAR(at.z, ball.z, 1e-3f);
        const glm::quat expected = engine::QuatFromEuler({-90.0f, c.yaw, 0.0f});
        // A quaternion and its negative describe the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(puffs[0]->GetTransform().Rotation(), expected)), 1.0f, 1e-4f);
        std::vector<engine::ParticleSystem*> systems;
        puffs[0]->GetComponentsInChildren(systems, true);
        // Two systems, the root's and the child's, so the colour check below also proves that the
        // child was tinted.
        ASSERT_EQ(systems.size(), 2u);
        for (const engine::ParticleSystem* system : systems) {
            EXPECT_EQ(system->trailColor, c.player ? s.ball->ColorPlayer : s.ball->ColorEnemy);
        }

        // A little over a second of frames, after which the puff must have removed itself.
        s.scene.Frames(51);
        EXPECT_TRUE(s.Puffs().empty());
    }
}

// The ball is destroyed between arming and release. The event must still free the character and
// clear the reference, but with no ball to launch there is no puff.
TEST(TakeBallThrow, ABallGoneBeforeTheReleaseFreesTheCharacter) {
    CatchScene s;
    s.Roll();
    s.UntilAsked();
    s.character.takeBall->PushBall();
    s.scene.world.Destroy(&s.ball->GetGameObject());
    // Lets the destruction take effect before the release event arrives.
    s.scene.Frames(1);
    s.character.animation->AttackEvent();
    EXPECT_FALSE(s.character.move->IsStop);
    EXPECT_FALSE(s.character.takeBall->ball);
    EXPECT_TRUE(s.Puffs().empty());
}

// No kick is armed here, so nothing but the passing frames can free the character; without that it
// would stand still for good.
TEST(TakeBallThrow, ABallGoneWhileHeldFreesTheCharacter) {
    CatchScene s;
    s.Roll();
    s.UntilAsked();
    ASSERT_TRUE(s.character.move->IsStop);
    s.scene.world.Destroy(&s.ball->GetGameObject());
    s.scene.Frames(2);
    EXPECT_FALSE(s.character.move->IsStop);
}

// `IsStop` is raised by hand as a marker. PushBall with no ball must leave no callback behind,
// otherwise the following AttackEvent would clear the marker.
TEST(TakeBallThrow, NothingHeldIsIgnored) {
    CatchScene s;
    s.character.move->IsStop = true;
    s.character.takeBall->PushBall();
    EXPECT_FALSE(s.character.animation->attackFunc);
    s.character.animation->AttackEvent();
    EXPECT_TRUE(s.character.move->IsStop);
    EXPECT_TRUE(s.Puffs().empty());
}

// With no animation to raise the release, PushBall does the whole throw itself; hence neither
// AttackEvent nor a frame before the checks.
TEST(TakeBallThrow, WithoutAnAnimationControllerTheBallLeavesAtOnce) {
    CatchScene s;
    s.character.takeBall->animationController.Reset();
    s.Roll();
    s.UntilAsked();
    s.character.takeBall->PushBall();
    EXPECT_FALSE(s.ball->IsTied);
    EXPECT_FALSE(s.character.move->IsStop);
    EXPECT_EQ(s.Puffs().size(), 1u);
}

// A bot's trigger with the bots' catch judge, a burning ball rolling at it.
struct BurningBallScene {
    // Uses the real BotInput and BotBallController, wired to each other as well as to the trigger.
    // The bot gets a frame before the ball exists, and SuperMode is set before the ball has moved.
    // No puff prefab is loaded, as no case here kicks.
    BurningBallScene() {
        bot = scene.MakeCharacter("Bot", {0.0f, 0.0f}, [&](CharacterParts& parts) {
            input = parts.root->AddComponent<BotInput>();
            input->botTakeBall = parts.takeBall;
            judge = parts.trigger->AddComponent<BotBallController>();
            parts.takeBall->ballController.Reset(judge);
            parts.takeBall->control.Reset(input);
        });
        scene.Frames(1);
        ball = scene.MakeBall({0.0f, 6.0f}, {0.0f, -10.0f});
        ball->SuperMode = true;
    }

    CharacterWorld scene;
    CharacterParts bot;
    BotInput* input = nullptr;
    BotBallController* judge = nullptr;
    Ball* ball = nullptr;
};

// Watches the capsule frame by frame: it must go off while the ball passes and come back on behind
// it. Sixty frames at about 0.2 each would carry the ball some 12 units, from z = 6 to well past
// the bot.
TEST(TakeBallBurning, ABotIsStunnedOnceTheBallPassesThroughAndTheBodyIsSolidAfter) {
    BurningBallScene s;
    bool wasDisabled = false;
    float zWhenSolid = 0.0f;
    bool stunnedWhenSolid = false;
    for (int i = 0; i < 60; ++i) {
        s.scene.Frames(1);
        const bool enabled = s.bot.capsule->IsEnabled();
        if (!enabled) {
            wasDisabled = true;
        } else if (wasDisabled) {
            // Sampled on the first frame the capsule is on again, after having been off. If that
            // does not happen, the starting values 0 and false make the checks below fail.
            zWhenSolid = s.ball->GetTransform().Position().z;
            stunnedWhenSolid = s.bot.move->IsStun();
            break;
        }
    }
    ASSERT_TRUE(wasDisabled);
    EXPECT_TRUE(s.bot.capsule->IsEnabled());
    EXPECT_TRUE(stunnedWhenSolid);
    EXPECT_LT(zWhenSolid, -1.0f);  // behind the body: it went through
    EXPECT_FALSE(s.ball->IsTied);
    EXPECT_FALSE(s.bot.move->IsStop);
    EXPECT_FALSE(s.input->isAiming);
    // One cue is the sign that the stun was applied exactly once.
    EXPECT_EQ(s.scene.haptics->CueCount(), 1u);

    // Still stunned: another burning ball neither stuns again nor is taken.
    EXPECT_FALSE(s.judge->CheckNeedTakeBall(*s.ball));
    EXPECT_EQ(s.scene.haptics->CueCount(), 1u);
}

// The rows differ in the stun alone, so tie, aim and stop must follow it together. Thirty frames
// cover about 6 units, enough to bring the ball to the bot.
TEST(TakeBallBurning, AnOrdinaryBallIsTakenByAFreeBotButNotByAStunnedOne) {
    struct Case {
        const char* name;
        bool stunned;
        bool taken;
    };
    for (const Case& c : {Case{"free", false, true}, Case{"stunned", true, false}}) {
        SCOPED_TRACE(c.name);
        BurningBallScene s;
        s.ball->SuperMode = false;
        if (c.stunned) {
            s.bot.move->SetIsStun(true);
        }
        s.scene.Frames(30);
        EXPECT_EQ(s.ball->IsTied, c.taken);
        EXPECT_EQ(s.input->isAiming, c.taken);
        EXPECT_EQ(s.bot.move->IsStop, c.taken);
    }
}

}  // namespace

namespace {

// A second catcher facing the first from `z`, with its own recording judge.
struct Opponent {
    // Faces back towards the first catcher. Its judge says yes by default, so being asked even
    // once would end in a catch.
    Opponent(CatchScene& s, float z) {
        parts = s.scene.MakeCharacter("Opponent", {0.0f, z}, [&](CharacterParts& p) {
            p.root->GetTransform().SetRotation(engine::QuatFromEuler({0.0f, 180.0f, 0.0f}));
            judge = p.trigger->AddComponent<Judge>();
            p.takeBall->ballController.Reset(judge);
            p.takeBall->control.Reset(p.root->AddComponent<Aimer>());
        });
    }
    CharacterParts parts;
    Judge* judge = nullptr;
};

// A carried ball is nobody else's to take, even inside another catcher's volume; the carrier's
// kick launches it along its own facing at full speed, and only then may the other one catch it.
TEST(TakeBallCarried, ACarriedBallStaysWithItsCarrierUntilTheKick) {
    CatchScene s;
    s.Roll();
    s.UntilAsked();
    s.scene.Frames(10);
    ASSERT_TRUE(s.ball->IsTied);
    // Added after the catch so that it cannot compete for the rolling ball. Its reach of 2.6 from
    // z = 3.5 goes back to 0.9, past the carried ball at 1.6.
    Opponent other(s, 3.5f);  // its volume reaches back over the carried ball
    s.scene.Frames(10);
    EXPECT_EQ(other.judge->asked, 0);
    EXPECT_FALSE(other.parts.move->IsStop);
    EXPECT_EQ(s.ball->rootCharacter.Get(), &s.character.trigger->GetTransform());

    s.character.takeBall->PushBall();
    s.character.animation->AttackEvent();
    const glm::vec3 velocity = s.ball->GetComponent<engine::Rigidbody>()->Velocity();
    EXPECT_NEAR(velocity.x, 0.0f, 1e-2f);
    EXPECT_NEAR(velocity.z, s.ball->speed, 1e-2f);
    s.scene.Frames(3);
    EXPECT_EQ(other.judge->asked, 1);  // freed inside its volume and heading for it
    EXPECT_EQ(s.ball->rootCharacter.Get(), &other.parts.trigger->GetTransform());
}

// Kicked against a wall a step ahead, the ball bounces back without ever leaving the volume: it
// is caught again rather than left bouncing at the character's feet.
TEST(TakeBallCarried, ABallKickedIntoAWallAStepAheadIsCaughtAgain) {
    CatchScene s;
    s.Roll();
    s.UntilAsked();
    s.scene.Frames(10);
    // Built once the ball is held, so it does not block the way in. Its centre at z = 2.4 is
    // within the volume's reach of 2.6, so the bounce comes before the ball can leave.
    s.scene.Wall("Wall", {0.0f, 2.4f}, {6.0f, 2.0f, 0.5f});  // its face 0.15 past the carried ball
    s.scene.Frames(2);
    s.character.takeBall->PushBall();
    s.character.animation->AttackEvent();
    ASSERT_FALSE(s.ball->IsTied);
    for (int i = 0; i < 50 && !s.ball->IsTied; ++i) {
        s.scene.Frames(1);
    }
    EXPECT_EQ(s.judge->exits, 0);  // it never left
    // The first catch and the one after the bounce; with no exit counted, the second question did
    // not depend on the ball leaving and entering anew.
    EXPECT_EQ(s.judge->asked, 2);
    EXPECT_TRUE(s.ball->IsTied);
    EXPECT_EQ(s.ball->rootCharacter.Get(), &s.character.trigger->GetTransform());
}

// A carried ball pushed off its spot (a tower right in front) still leaves along the facing at
// full speed, not slower nor sideways for the rest of its run.
TEST(TakeBallCarried, AKickLeavesAlongTheFacingWhereverTheCarriedBallWasPushed) {
    CatchScene s;
    s.Roll();
    s.UntilAsked();
    s.scene.Frames(10);
    // Measured from the point 0.6 ahead of the character, the ball is now at (0.4, 0.3), a length
    // of 0.5 instead of 1. A launch built from that offset would go sideways at half speed. No
    // frame runs before the kick, so the carry cannot put the ball back first.
    s.ball->GetTransform().SetPosition({0.4f, charactertest::kHeight, 0.9f});  // shoved aside and back
    s.character.takeBall->PushBall();
    s.character.animation->AttackEvent();
    const glm::vec3 velocity = s.ball->GetComponent<engine::Rigidbody>()->Velocity();
    EXPECT_NEAR(velocity.x, 0.0f, 1e-2f);
    EXPECT_NEAR(velocity.z, s.ball->speed, 1e-2f);
    // The lower speed limit must also be the full speed, so that a reduced launch speed is not
    // kept for the run.
    EXPECT_NEAR(s.ball->minSpeed, s.ball->speed, 1e-3f);
}

}  // namespace
