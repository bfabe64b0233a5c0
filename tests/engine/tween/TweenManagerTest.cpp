/*
 * Checks how tweens end: by kill, by completion, by id or target, through a destroyed target, and
 * from inside callbacks. Most tests start tweens through Tweens, step the world in 0.02 s frames
 * and then look at the handle, the transform and the callback counts. Counted attaches the
 * counters that tell completing, killing and silently vanishing apart. The last test drives a
 * manager by hand, without a world.
 */
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "tests/engine/tween/TweenWorldTest.h"

using engine::EnEase;
using engine::TweenHandle;
using engine::Tweens;

namespace {

using TweenManagerTest = TweenWorldTest;

// A tween target holding the tweened value, like a UI element's opacity.
class Fader : public engine::Component {
public:
    float alpha = 1.0f;
};

struct Counters {
    int updates = 0;
    int completes = 0;
    int kills = 0;
};

// The callbacks hold a reference to the counters, so these must outlive every frame or kill that
// can still call them.
TweenHandle Counted(TweenHandle tween, Counters& c) {
    return tween.OnUpdate([&c] { ++c.updates; }).OnComplete([&c] { ++c.completes; }).OnKill([&c] {
        ++c.kills;
    });
}

}  // namespace

TEST_F(TweenManagerTest, KillWithAndWithoutCompleting) {
    struct Case {
        bool complete;
        float expectedX;
        int completes;
    };
    // Two frames are 0.04 s of 0.1 s, so the linear move stands at 0.4. A plain kill leaves it
    // there, while a completing kill jumps to 1 and runs OnComplete as well.
    for (const Case c : {Case{false, 0.4f, 0}, Case{true, 1.0f, 1}}) {
        SCOPED_TRACE(c.complete);
        transform.SetPosition({0.0f, 0.0f, 0.0f});
        Counters counts;
        const TweenHandle tween =
            Counted(Tweens::MoveX(transform, 1.0f, 0.1f).SetEase(EnEase::LINEAR), counts);
        Frames(2);
        tween.Kill(c.complete);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_NEAR(transform.Position().x, c.expectedX, 1e-5f);
        EXPECT_EQ(counts.completes, c.completes);
        EXPECT_EQ(counts.kills, 1);
        // Remembered so that the ten frames below can show that a killed tween gets no more
        // updates.
        const int updates = counts.updates;
        Frames(10);
        EXPECT_NEAR(transform.Position().x, c.expectedX, 1e-5f);
        EXPECT_EQ(counts.updates, updates);
        // A dead handle ignores everything.
        tween.Kill(true);
        tween.Complete();
        tween.Restart();
        EXPECT_EQ(counts.completes, c.completes);
        EXPECT_EQ(counts.kills, 1);
    }
}

TEST_F(TweenManagerTest, KillOnAnEndlessTweenCompletesItsCurrentLoop) {
    const TweenHandle tween =
        Tweens::MoveX(transform, 1.0f, 0.1f).SetLoops(-1, engine::EnLoopType::INCREMENTAL);
    // 12 frames are 0.24 s, inside the loop from 0.2 s to 0.3 s. Each incremental loop adds 1, so
    // completing this one ends at 3. An endless tween has no last loop to jump to.
    Frames(12);  // third loop
    tween.Kill(true);
    EXPECT_EQ(transform.Position().x, 3.0f);
}

TEST_F(TweenManagerTest, HandlesOfFinishedTweensStayInactiveAfterTheTweenIsGone) {
    const TweenHandle tween = Tweens::MoveX(transform, 1.0f, 0.04f);
    Frames(5);
    // The tween finished in its second frame and was removed, so the handle finds nothing and its
    // queries fall back to false and zero.
    EXPECT_EQ(tween.Get(), nullptr);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_EQ(tween.Elapsed(), 0.0f);
    tween.Kill();
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    EXPECT_FALSE(TweenHandle().IsActive());
}

TEST_F(TweenManagerTest, KillTargetStopsOnlyThatTargetsTweens) {
    struct Case {
        bool complete;
        float expectedScale;
    };
    // No frame runs before the kill, so without completing the scale is still 1; with completing
    // it goes straight to 2.
    for (const Case c : {Case{false, 1.0f}, Case{true, 2.0f}}) {
        SCOPED_TRACE(c.complete);
        // A new object per case starts at y = 0 again, so the final check can't pass on the
        // previous case's result.
        engine::Transform& other = world.CreateObject("Other")->GetTransform();
        transform.SetLocalScale(glm::vec3(1.0f));
        Counters counts;
        Counted(Tweens::Scale(transform, 2.0f, 0.1f), counts);
        Counted(Tweens::MoveY(transform, 1.0f, 0.1f), counts);
        const TweenHandle untouched = Tweens::MoveY(other, 1.0f, 0.1f);
        EXPECT_TRUE(tweens.IsTweening(transform));
        EXPECT_EQ(tweens.KillTarget(transform, c.complete), 2);
        EXPECT_FALSE(tweens.IsTweening(transform));
        EXPECT_EQ(transform.LocalScale(), glm::vec3(c.expectedScale));
        EXPECT_EQ(counts.kills, 2);
        EXPECT_EQ(counts.completes, c.complete ? 2 : 0);
        EXPECT_TRUE(untouched.IsActive());
        Frames(5);
        EXPECT_EQ(other.Position().y, 1.0f);
    }
}

TEST_F(TweenManagerTest, KillByIdMatchesOnlyThatId) {
    const TweenHandle a = Tweens::MoveX(transform, 1.0f, 1.0f).SetId("pulse");
    const TweenHandle b = Tweens::MoveY(transform, 1.0f, 1.0f).SetId("slide");
    EXPECT_EQ(tweens.KillById("pulse"), 1);
    EXPECT_FALSE(a.IsActive());
    EXPECT_TRUE(b.IsActive());
}

TEST_F(TweenManagerTest, DestroyedTargetStopsTheTweenSilently) {
    auto* fader = object->AddComponent<Fader>();
    Counters counts;
    int writes = 0;
    // The getter and setter hold a raw pointer to the component. Passing the component as target
    // is what lets the manager stop calling them once it is gone.
    const TweenHandle tween = Counted(tweens.To<float>(
                                          *fader, [fader] { return fader->alpha; },
                                          [fader, &writes](const float& v) {
                                              ++writes;
                                              fader->alpha = v;
                                          },
                                          0.0f, 0.1f),
                                      counts);
    Frames(2);
    EXPECT_EQ(writes, 2);
    world.Destroy(object);
    Frames(1);  // the object goes at the end of this frame
    // Counted after the frame that removes the object, because the tween may still write during
    // that frame.
    const int writesBeforeGone = writes;
    Frames(10);
    EXPECT_EQ(writes, writesBeforeGone);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(counts.completes, 0);
    // A vanished target counts as neither a completion nor a kill, unlike an explicit Kill, which
    // runs OnKill.
    EXPECT_EQ(counts.kills, 0);
    tween.Kill(true);
    EXPECT_EQ(counts.completes, 0);
}

TEST_F(TweenManagerTest, RealTimeTweensRunWhileTimeIsStopped) {
    engine::Transform& other = world.CreateObject("Other")->GetTransform();
    // SetUpdate(true) puts this tween on real time, so a time scale of 0 doesn't hold it.
    const TweenHandle real = Tweens::MoveX(transform, 1.0f, 0.1f).SetUpdate(true);
    const TweenHandle game = Tweens::MoveX(other, 1.0f, 0.1f);
    world.time.SetTimeScale(0.0f);
    Frames(5);
    EXPECT_EQ(transform.Position().x, 1.0f);
    EXPECT_FALSE(real.IsActive());
    EXPECT_EQ(other.Position().x, 0.0f);
    EXPECT_TRUE(game.IsActive());
    EXPECT_EQ(game.Elapsed(), 0.0f);
    world.time.SetTimeScale(0.5f);
    // At half speed a 0.02 s frame gives 0.01 s of game time, so the untouched 0.1 s takes 10
    // frames.
    EXPECT_EQ(FrameWhen([&] { return !game.IsActive(); }), 10);
}

TEST_F(TweenManagerTest, CallbacksMayKillAndCreateTweens) {
    engine::Transform& other = world.CreateObject("Other")->GetTransform();
    TweenHandle victim = Tweens::MoveY(other, 1.0f, 1.0f);
    // Declared before the tween is made so that the callback can capture it by reference; it is
    // assigned by the time the first tick runs the callback.
    TweenHandle self;
    int selfUpdates = 0;
    self = Tweens::MoveX(transform, 1.0f, 1.0f).OnUpdate([&] {
        ++selfUpdates;
        victim.Kill();
        self.Kill();
        Tweens::MoveZ(transform, 1.0f, 0.04f);
    });
    Frames(1);
    EXPECT_EQ(selfUpdates, 1);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(victim.IsActive());
    // Just the MoveZ made in the callback is left. It starts counting in the next frame, so its
    // 0.04 s end after the two frames below.
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    Frames(2);
    EXPECT_EQ(transform.Position().z, 1.0f);
    EXPECT_EQ(selfUpdates, 1);
}

TEST_F(TweenManagerTest, CompleteAndKillAllFromInsideCallbacks) {
    int completes = 0;
    int kills = 0;
    TweenHandle tween;
    // Completing from OnStart ends a 1 s tween in its first frame, and OnComplete and OnKill must
    // still run once each.
    tween = Tweens::MoveX(transform, 1.0f, 1.0f)
                .OnStart([&] { tween.Complete(); })
                .OnComplete([&] { ++completes; })
                .OnKill([&] { ++kills; });
    Frames(1);
    EXPECT_EQ(transform.Position().x, 1.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);

    int others = 0;
    for (int i = 0; i < 3; ++i) {
        Tweens::MoveY(transform, 1.0f, 1.0f).OnKill([&] { ++others; });
    }
    // This one ends in the first frame, and its callback completes the three 1 s moves while the
    // manager is still updating. Their y jumps to 1, and the tween whose callback is running must
    // be gone afterwards too.
    Tweens::MoveZ(transform, 1.0f, 0.02f).SetId("first").OnComplete([&] { tweens.KillAll(true); });
    Frames(1);
    EXPECT_EQ(others, 3);
    EXPECT_EQ(transform.Position().y, 1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(TweenManagerStandaloneTest, UpdatesWithoutAWorld) {
    engine::TweenManager manager;
    struct Target : engine::Object {
        float value = 0.0f;
    } target;
    const TweenHandle tween = manager.To<float>(
        target, [&] { return target.value; }, [&](const float& v) { target.value = v; }, 1.0f, 0.1f);
    // Four steps make 0.08 s of the 0.1 s, so the tween is still active; the fifth reaches the
    // end.
    for (int i = 0; i < 4; ++i) {
        manager.Update(0.02f, 0.02f);
    }
    EXPECT_TRUE(tween.IsActive());
    manager.Update(0.02f, 0.02f);
    EXPECT_EQ(target.value, 1.0f);
    EXPECT_FALSE(tween.IsActive());
}
