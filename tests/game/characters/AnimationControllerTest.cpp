#include "game/characters/AnimationController.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A character as the game builds one: a root with the Animator (playing the content's
// Animations/Character) and the AnimationController, and the rig prefab nested as "Model".
class CharacterRig {
public:
    explicit CharacterRig(bool withAnimator = true) {
        engine::ComponentRegistry registry;
        engine::RegisterRenderComponents(registry);
        engine::RegisterAnimationComponents(registry);
        registry.Register<AnimationController>("AnimationController");
        world.SetContent(
            std::make_unique<engine::ContentLibrary>(TOWERBALL_CONTENT_DIR, std::move(registry)));
        engine::ContentLibrary& content = *engine::ContentLibrary::Of(world);

        world.BeginBatch();
        root = world.CreateObject("Character");
        const auto model = content.Load<engine::Prefab>("Characters/CharacterModel");
        EXPECT_TRUE(model);
        if (model) {
            model->Instantiate(world, root);
        }
        if (withAnimator) {
            animator = root->AddComponent<engine::Animator>();
            animator->controller = engine::Asset<engine::AnimatorController>(
                "Animations/Character", content.Load<engine::AnimatorController>("Animations/Character"));
            EXPECT_TRUE(animator->controller);
        }
        controller = root->AddComponent<AnimationController>();
        world.EndBatch();
    }

    // Runs frames until `done` or `seconds` have passed; the seconds it took (or -1).
    template <class Done>
    double RunUntil(Done done, double seconds) {
        for (double t = 0.0; t <= seconds; t += kFrame) {
            if (done()) {
                return t;
            }
            world.Tick(kFrame);
        }
        return done() ? seconds : -1.0;
    }
    void Run(double seconds) {
        RunUntil([] { return false; }, seconds);
    }

    engine::World world;
    engine::GameObject* root = nullptr;
    engine::Animator* animator = nullptr;
    AnimationController* controller = nullptr;
};

TEST(AnimationController, WakesWithTheAnimatorOfItsObjectAndTheRigHasEveryBone) {
    CharacterRig rig;
    ASSERT_EQ(rig.controller->animator.Get(), rig.animator);
    ASSERT_NE(rig.root->FindPath("Model/Hips/Head"), nullptr);
    rig.Run(0.5);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Locomotion") << "no entry animation without Spawn";
    EXPECT_FALSE(engine::ContentLibrary::Of(rig.world)->HasErrors())
        << engine::ContentLibrary::Of(rig.world)->Errors().front().ToString();
    // Idle stands on the floor: feet at 0, head about 1.6 up.
    const float top = rig.root->FindPath("Model/Hips/Head/Face")->GetTransform().Position().y + 0.16f;
    EXPECT_NEAR(top, 1.6f, 0.05f);
}

TEST(AnimationController, TheKickReleasesTheLastActionOnlyAndAWinWaitsForIt) {
    CharacterRig rig;
    rig.Run(0.2);
    int first = 0;
    int second = 0;
    rig.controller->Attack(true, [&] { ++first; });
    rig.controller->Attack(false, [&] { ++second; });
    rig.world.Tick(kFrame);
    rig.controller->Win();  // the match ends while the foot is still drawn back
    const double released = rig.RunUntil([&] { return second > 0; }, 0.5);
    EXPECT_GE(released, 0.0) << "no release within 0.5 s";
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    rig.Run(3.0);
    const std::string state = rig.animator->CurrentStateName();
    EXPECT_TRUE(state == "Dance0" || state == "Dance1") << state;
    rig.controller->EndFinish();
    rig.Run(0.1);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Locomotion");
}

TEST(AnimationController, FallThenGetUpEndsTheStun) {
    CharacterRig rig;
    rig.Run(0.2);
    rig.controller->StartStun();
    rig.Run(2.0);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Fall") << "a stunned character stays down";
    int ended = 0;
    rig.controller->EndStun([&] { ++ended; });
    EXPECT_GE(rig.RunUntil([&] { return ended > 0; }, 1.5), 0.0);
    rig.Run(0.5);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Locomotion");
}

TEST(AnimationController, SpawnPlaysAnEntryAndReportsItsEnd) {
    for (int seed = 0; seed < 6; ++seed) {
        CharacterRig rig;
        rig.world.random.SetSeed(static_cast<uint64_t>(seed));
        int spawned = 0;
        rig.controller->Spawn([&] { ++spawned; });
        const int index = rig.animator->GetInteger("indexStartAnimation");
        rig.world.Tick(kFrame);
        EXPECT_EQ(rig.animator->CurrentStateName(), "Spawn" + std::to_string(index));
        EXPECT_GE(rig.RunUntil([&] { return spawned > 0; }, 2.0), 0.0) << "entry " << index;
        rig.Run(0.5);
        EXPECT_EQ(spawned, 1);
        EXPECT_EQ(rig.animator->CurrentStateName(), "Locomotion");
    }
}

TEST(AnimationController, DrawsSplitEvenlyAndSpawnNeverPicksZero) {
    CharacterRig rig;
    int dance0 = 0;
    int lose0 = 0;
    std::set<int> entries;
    constexpr int kDraws = 2000;
    for (int i = 0; i < kDraws; ++i) {
        rig.controller->Win();
        rig.controller->Lose();
        dance0 += rig.animator->IsTriggerSet("dance0") ? 1 : 0;
        lose0 += rig.animator->IsTriggerSet("lose0") ? 1 : 0;
        EXPECT_NE(rig.animator->IsTriggerSet("dance0"), rig.animator->IsTriggerSet("dance1"));
        EXPECT_NE(rig.animator->IsTriggerSet("lose0"), rig.animator->IsTriggerSet("lose1"));
        for (const char* trigger : {"dance0", "dance1", "lose0", "lose1"}) {
            rig.animator->ResetTrigger(trigger);
        }
        rig.controller->Spawn([] {});
        entries.insert(rig.animator->GetInteger("indexStartAnimation"));
    }
    EXPECT_NEAR(dance0, kDraws / 2, kDraws / 20);
    EXPECT_NEAR(lose0, kDraws / 2, kDraws / 20);
    EXPECT_EQ(entries, (std::set<int>{1, 2, 3}));
}

TEST(AnimationController, MoveFeedsTheLocomotionParameters) {
    CharacterRig rig;
    rig.controller->Move({-2.0f, 1.5f}, 3.0f);
    EXPECT_EQ(rig.animator->GetFloat("inputX"), -2.0f);
    EXPECT_EQ(rig.animator->GetFloat("inputY"), 1.5f);
    EXPECT_EQ(rig.animator->GetFloat("speed"), 3.0f);
    rig.controller->SetStartGameAnimation(2);
    EXPECT_EQ(rig.animator->GetInteger("indexStartAnimation"), 2);
}

TEST(AnimationController, WithoutAnimatorEverythingIsSafeAndEventsRunTheStoredAction) {
    CharacterRig rig(false);
    EXPECT_FALSE(rig.controller->animator);
    rig.controller->AttackEvent();  // nothing stored yet: nothing happens
    int attacks = 0;
    int stuns = 0;
    int spawns = 0;
    rig.controller->Win();
    rig.controller->Lose();
    rig.controller->EndFinish();
    rig.controller->Move({1.0f, 0.0f}, 1.0f);
    rig.controller->StartStun();
    rig.controller->SetStartGameAnimation(1);
    rig.controller->Attack(false, [&] { ++attacks; });
    rig.controller->EndStun([&] { ++stuns; });
    rig.controller->Spawn([&] { ++spawns; });
    rig.Run(0.5);
    EXPECT_EQ(attacks + stuns + spawns, 0);
    for (const char* name :
         {"AttackEvent", "AttackEvent", "FinishStunEvent", "CompleteSpawnEvent", "StepLeftFoot"}) {
        rig.controller->OnAnimationEvent(name);
    }
    EXPECT_EQ(attacks, 2) << "an event keeps the action for the next one";
    EXPECT_EQ(stuns, 1);
    EXPECT_EQ(spawns, 1);
}

}  // namespace
