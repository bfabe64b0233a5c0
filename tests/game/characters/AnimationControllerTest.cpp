/*
 * Runs the character's animation with the rig and clips of the content directory. One group of
 * tests ticks a whole world: calls on the controller set animator parameters and triggers, the
 * animator changes state, and the clips' events come back to run the callbacks handed in. The
 * other group does not tick; it poses the rig at chosen moments of a clip and measures its meshes.
 * CharacterRig holds the world in both. ClipPoser borrows from a rig and moves that rig's
 * transforms, so the rig has to outlive it.
 */
#include "game/characters/AnimationController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A character as the game builds one: a root with the Animator (playing the content's
// Animations/Character) and the AnimationController, and the rig prefab nested as "Model".
class CharacterRig {
public:
    explicit CharacterRig(bool withAnimator = true) {
        // The types have to be registered before the registry is moved into the content library,
        // since this local object is given away there.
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
        // GoogleTest's fatal assertions cannot be used in a constructor, so a failed load is
        // recorded here and the if below skips the null prefab.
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
        // The condition is tested before each tick, so one that already holds gives 0 without
        // moving the world. The -1 on failure lets callers test with a plain >= 0.
        for (double t = 0.0; t <= seconds; t += kFrame) {
            if (done()) {
                return t;
            }
            world.Tick(kFrame);
        }
        return done() ? seconds : -1.0;
    }
    void Run(double seconds) {
        // The condition is never met, so the full time runs. Both ends count: 0.5 s gives about 31
        // ticks, not 30.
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
    // Both attacks are asked for before a tick has run. The second callback replaces the first, so
    // first stays 0 even after the kick's event.
    rig.controller->Attack(false, [&] { ++second; });
    rig.world.Tick(kFrame);
    rig.controller->Win();  // the match ends while the foot is still drawn back
    // Half a second is ample, as the kick clips send their event at 0.2 s or 0.24 s. The win must
    // not cut the kick off before that.
    const double released = rig.RunUntil([&] { return second > 0; }, 0.5);
    EXPECT_GE(released, 0.0) << "no release within 0.5 s";
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Long enough for the kick to end and the win to take over. Either dance is accepted because
    // the choice is random, and dances loop until EndFinish.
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
    // Runs on after the first report so that a second call of the callback would show in the
    // count, and the animator has time to return to locomotion.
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
        // Spawn writes the drawn index before a tick, so it can be read here to name the expected
        // state: 2 means Spawn2.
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
        // Cleared by hand because the loop does not tick, so the animator has no chance to use the
        // triggers up. A dance0 left from an earlier draw would stand beside a new dance1 and
        // break the checks above.
        for (const char* trigger : {"dance0", "dance1", "lose0", "lose1"}) {
            rig.animator->ResetTrigger(trigger);
        }
        rig.controller->Spawn([] {});
        entries.insert(rig.animator->GetInteger("indexStartAnimation"));
    }
    // The allowance is 100 around 1000. A fair draw of 2000 has a standard deviation of about 22,
    // so chance alone hardly ever leaves 900 to 1100.
    EXPECT_NEAR(dance0, kDraws / 2, kDraws / 20);
    EXPECT_NEAR(lose0, kDraws / 2, kDraws / 20);
    EXPECT_EQ(entries, (std::set<int>{1, 2, 3}));
}

TEST(AnimationController, MoveFeedsTheLocomotionParameters) {
    CharacterRig rig;
    rig.controller->Move({-2.0f, 1.5f}, 3.0f);
    // The values arrive unchanged and without a tick, so Move does no smoothing. They are exact in
    // binary, which lets plain equality work.
    EXPECT_EQ(rig.animator->GetFloat("inputX"), -2.0f);
    EXPECT_EQ(rig.animator->GetFloat("inputY"), 1.5f);
    EXPECT_EQ(rig.animator->GetFloat("speed"), 3.0f);
    rig.controller->SetStartGameAnimation(2);
    EXPECT_EQ(rig.animator->GetInteger("indexStartAnimation"), 2);
}

TEST(AnimationController, ACheerPlaysOnceAndHandsBackToPlayBeforeTheNextSublevel) {
    CharacterRig rig;
    rig.Run(0.2);
    rig.controller->Cheer();
    rig.world.Tick(kFrame);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Cheer");
    // The next sublevel starts 1.5 s after the goal.
    const double back = rig.RunUntil([&] { return rig.animator->CurrentStateName() == "Locomotion"; }, 1.5);
    // The check for Cheer above matters here: a character that had stayed in Locomotion would also
    // give 0 at once.
    EXPECT_GE(back, 0.0) << "still cheering when play resumes";
}

// Holds the rig in single frames of the content's clips, as the animator shows them, and
// measures where its meshes are. The rig's root stands at the origin facing +z.
class ClipPoser {
public:
    // Needs a rig built with its animator and a loaded controller, since both are dereferenced at
    // once. The rest pose is read from the transforms as they are now, so make the poser before
    // ticks or other posing move the bones.
    explicit ClipPoser(CharacterRig& rig) : root(*rig.root), controller(*rig.animator->controller.Get()) {
        for (const std::string& path : controller.BonePaths()) {
            engine::GameObject* bone = root.FindPath(path);
            EXPECT_NE(bone, nullptr) << path;
            // A missing bone still takes a slot in both lists. Sampled poses are matched to bones
            // by index, and skipping one would shift all later bones.
            bones.push_back(bone ? &bone->GetTransform() : nullptr);
            rest.push_back(bone ? engine::BonePose{bone->GetTransform().LocalPosition(),
                                                   bone->GetTransform().LocalRotation(),
                                                   bone->GetTransform().LocalScale()}
                                : engine::BonePose{});
        }
    }

    const engine::AnimatorController& Controller() const { return controller; }
    const engine::AnimationClip& Clip(std::string_view name) const {
        const engine::AnimationClip* clip = controller.FindClip(name);
        EXPECT_NE(clip, nullptr) << name;
        return clip ? *clip : controller.Clips().front();
    }

    void Pose(const engine::AnimationClip& clip, float time) {
        // Starting from a copy of the rest pose keeps frames independent: whatever the clip does
        // not write has its rest value, not one left by the previous pose.
        std::vector<engine::BonePose> pose = rest;
        clip.Sample(time, pose);
        for (size_t i = 0; i < bones.size(); ++i) {
            if (bones[i]) {
                // Written straight to the transforms with no tick in between, so the animator does
                // not overwrite the pose before it is measured.
                bones[i]->SetLocalPosition(pose[i].position);
                bones[i]->SetLocalRotation(pose[i].rotation);
                bones[i]->SetLocalScale(pose[i].scale);
            }
        }
    }

    // Lowest point of the meshes under `path` (the whole figure when empty).
    float Lowest(std::string_view path = "") const {
        const engine::GameObject* part = path.empty() ? &root : root.FindPath(path);
        EXPECT_NE(part, nullptr) << path;
        std::vector<engine::MeshRenderer*> renderers;
        if (part) {
            part->GetComponentsInChildren(renderers);
        }
        float lowest = std::numeric_limits<float>::infinity();
        for (const engine::MeshRenderer* renderer : renderers) {
            const glm::mat4 toWorld = renderer->GetTransform().LocalToWorldMatrix();
            for (const auto& vertex : renderer->GetMesh()->Vertices()) {
                lowest = std::min(lowest, (toWorld * glm::vec4(vertex.position, 1.0f)).y);
            }
        }
        return lowest;
    }

    glm::vec3 Where(std::string_view path) const {
        const engine::GameObject* part = root.FindPath(path);
        EXPECT_NE(part, nullptr) << path;
        return part ? part->GetTransform().Position() : glm::vec3(0.0f);
    }

    // World positions of every bone and mesh: the pose as the eye sees it.
    std::vector<glm::vec3> Shape() const {
        std::vector<engine::MeshRenderer*> renderers;
        root.GetComponentsInChildren(renderers);
        std::vector<glm::vec3> shape;
        for (const engine::MeshRenderer* renderer : renderers) {
            const glm::mat4 toWorld = renderer->GetTransform().LocalToWorldMatrix();
            // Three points off the mesh's origin, one on each axis, show turning and scaling as
            // well as movement. At an arm of 0.1, a turn of 0.05 radians, about 3 degrees, can
            // shift a point by 0.005, the limit used when shapes are compared.
            for (const glm::vec3 corner :
                 {glm::vec3(0.1f, 0, 0), glm::vec3(0, 0.1f, 0), glm::vec3(0, 0, 0.1f)}) {
                shape.emplace_back(toWorld * glm::vec4(corner, 1.0f));
            }
        }
        return shape;
    }

private:
    engine::GameObject& root;
    const engine::AnimatorController& controller;
    std::vector<engine::Transform*> bones;
    std::vector<engine::BonePose> rest;
};

constexpr float kFloorTolerance = 0.01f;  // metres

TEST(CharacterClips, NoClipSinksIntoTheFloorAndTheFigureStandsAtEachEndAndOnEveryStep) {
    CharacterRig rig;
    ClipPoser poser(rig);
    const auto& names = poser.Controller().ClipNames();
    ASSERT_FALSE(names.empty());
    for (size_t c = 0; c < names.size(); ++c) {
        const std::string& name = names[c];
        const engine::AnimationClip& clip = poser.Controller().Clips()[c];
        // The entries arrive from above and from under the floor by design.
        const bool entry = name.rfind("Spawn", 0) == 0;
        // Samples at twice the frame rate to catch a dip between frames. The small addition to the
        // length keeps rounding from dropping the last sample.
        for (float t = 0.0f; t <= clip.Length() + 1e-4f; t += 1.0f / 120.0f) {
            poser.Pose(clip, t);
            // Spawn3 alone may go below the floor; the other entries must not sink. All entries
            // are excused below from standing on the floor at their ends.
            if (name != "Spawn3") {
                EXPECT_GE(poser.Lowest(), -kFloorTolerance) << name << " at " << t << " s";
            }
        }
        if (!entry) {
            for (const float t : {0.0f, clip.Length()}) {
                poser.Pose(clip, t);
                EXPECT_NEAR(poser.Lowest(), 0.0f, kFloorTolerance) << name << " floats at " << t << " s";
            }
        }
        for (const auto& event : clip.Events()) {
            if (event.name == "StepLeftFoot" || event.name == "StepRightFoot") {
                // The meshes of the stepping foot are measured alone, because the whole figure
                // could pass by standing on its other foot.
                poser.Pose(clip, event.time);
                const char* foot =
                    event.name == "StepLeftFoot" ? "Model/Hips/LegL/Foot" : "Model/Hips/LegR/Foot";
                EXPECT_NEAR(poser.Lowest(foot), 0.0f, kFloorTolerance) << name << ": " << event.name;
            }
        }
    }
    // Standing, slumped and sitting poses never leave the floor.
    for (const char* name : {"Idle", "Lose0", "Lose1"}) {
        const engine::AnimationClip& clip = poser.Clip(name);
        for (float t = 0.0f; t <= clip.Length(); t += 1.0f / 60.0f) {
            poser.Pose(clip, t);
            EXPECT_NEAR(poser.Lowest(), 0.0f, kFloorTolerance) << name << " at " << t << " s";
        }
    }
}

TEST(CharacterClips, LoopingClipsMeetAtTheSeamAndTheGetUpStartsWhereTheFallLeftTheBody) {
    CharacterRig rig;
    ClipPoser poser(rig);
    const auto expectSameShape = [](const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b,
                                    const std::string& what) {
        // Leaves the lambda alone, and keeps the loop from reading past the shorter list. Points
        // are paired by index, which works because both shapes come from the same rig.
        ASSERT_EQ(a.size(), b.size());
        float worst = 0.0f;
        for (size_t i = 0; i < a.size(); ++i) {
            worst = std::max(worst, glm::length(a[i] - b[i]));
        }
        EXPECT_LT(worst, 0.005f) << what;
    };
    int loops = 0;
    for (const auto& state : poser.Controller().States()) {
        if (!state.loop) {
            continue;
        }
        for (const auto& motion : state.motions) {
            const engine::AnimationClip& clip = poser.Controller().Clips()[motion.clip];
            poser.Pose(clip, 0.0f);
            const auto start = poser.Shape();
            poser.Pose(clip, clip.Length());
            expectSameShape(start, poser.Shape(), poser.Controller().ClipNames()[motion.clip]);
            ++loops;
        }
    }
    // Without this count the test would pass unnoticed if no state were marked as looping.
    EXPECT_GE(loops, 9) << "locomotion, dances and defeats loop";
    const engine::AnimationClip& fall = poser.Clip("Fall");
    poser.Pose(fall, fall.Length());
    const auto down = poser.Shape();
    poser.Pose(poser.Clip("GetUp"), 0.0f);
    expectSameShape(down, poser.Shape(), "get-up from the fall");
}

TEST(CharacterClips, KicksWindUpBehindTheBodyAndReleaseOnTheSwingWhereTheMatchWasTuned) {
    CharacterRig rig;
    ClipPoser poser(rig);
    // Release moments and lengths the match's timing and balance were tuned with.
    struct Kick {
        const char* state;
        float length;
        float release;
    };
    for (const Kick kick : {Kick{"Kick", 0.6f, 0.2f}, Kick{"SuperKick", 0.8f, 0.24f}}) {
        SCOPED_TRACE(kick.state);
        const auto& states = poser.Controller().States();
        const auto state = poser.Controller().FindState(kick.state);
        ASSERT_TRUE(state);
        // FindState gives an index into States, and the state's first motion gives an index into
        // Clips. A state without motions throws here.
        const engine::AnimationClip& clip = poser.Controller().Clips()[states[*state].motions.at(0).clip];
        EXPECT_FLOAT_EQ(clip.Length(), kick.length);
        ASSERT_EQ(clip.Events().size(), 1u);
        EXPECT_EQ(clip.Events()[0].name, "AttackEvent");
        EXPECT_FLOAT_EQ(clip.Events()[0].time, kick.release);
        // uninterruptibleUntil is a fraction of the clip, so multiplying by the length gives
        // seconds. Kick needs more than 0.2 / 0.6, about 0.33; SuperKick more than 0.24 / 0.8 =
        // 0.3.
        EXPECT_GT(states[*state].uninterruptibleUntil * kick.length, kick.release)
            << "left before the release";

        const char* foot = "Model/Hips/LegR/Foot";
        float furthestBack = std::numeric_limits<float>::infinity();
        for (float t = 0.0f; t < kick.release; t += 1.0f / 120.0f) {
            poser.Pose(clip, t);
            // Measured against the hips, so moving the whole body back is not taken for a wind-up.
            // Forward is +z, so behind the body is negative.
            furthestBack = std::min(furthestBack, poser.Where(foot).z - poser.Where("Model/Hips").z);
        }
        EXPECT_LT(furthestBack, -0.3f) << "no wind-up: the foot never went back";
        poser.Pose(clip, kick.release - 1.0f / 60.0f);
        const float before = poser.Where(foot).z;
        poser.Pose(clip, kick.release);
        const float atRelease = poser.Where(foot).z;
        EXPECT_GT(atRelease, poser.Where("Model/Hips").z) << "the foot meets the ball ahead of the body";
        // Distance covered in the last 1/60 s times 60 is metres per second: the foot has to gain
        // more than about 0.067 m in that frame.
        EXPECT_GT((atRelease - before) * 60.0f, 4.0f)
            << "the foot is still swinging fast (m/s) at the release";
    }
}

TEST(AnimationController, WithoutAnimatorEverythingIsSafeAndEventsRunTheStoredAction) {
    CharacterRig rig(false);
    EXPECT_FALSE(rig.controller->animator);
    rig.controller->AttackEvent();  // nothing stored yet: nothing happens
    int attacks = 0;
    int stuns = 0;
    int spawns = 0;
    // These calls have to do without an animator, yet the callbacks handed in further down must
    // still be stored.
    rig.controller->Win();
    rig.controller->Lose();
    rig.controller->Cheer();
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
        // Delivers the events by hand, since nothing plays that could send them. StepLeftFoot has
        // no callback here and must leave the counts alone.
        rig.controller->OnAnimationEvent(name);
    }
    EXPECT_EQ(attacks, 2) << "an event keeps the action for the next one";
    EXPECT_EQ(stuns, 1);
    EXPECT_EQ(spawns, 1);
}

}  // namespace
