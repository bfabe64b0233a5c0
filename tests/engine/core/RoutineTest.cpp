/*
 * Drives coroutines through a world by ticking it in steps of 0.1 s and reading what they logged
 * or counted. The tests cover when each kind of wait resumes, what ends a routine early, and
 * delayed calls. A routine runs up to its first wait inside StartRoutine, so the first log entry
 * is there before the next tick.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct Host : Component {};

// Logs tag * 10 at the start and tag * 10 + 1 after the wait, so tag 1 gives 10, then 11. The log
// must outlive the routine, which keeps only a pointer to it.
Routine Waiter(std::vector<int>* log, RoutineWait wait, int tag) {
    log->push_back(tag * 10);
    co_await std::move(wait);
    log->push_back(tag * 10 + 1);
}

struct RoutineCase {
    const char* name;
    RoutineWait wait;
    float timeScale;
    int framesUntilResume;  // frames of 0.1 s after the start frame
};

TEST(WorldRoutines, EachWaitResumesInTheRightFrame) {
    const std::vector<RoutineCase> cases = {
        {"next frame", Wait::NextFrame(), 1.0f, 1},
        {"game seconds", Wait::Seconds(0.3), 1.0f, 3},
        {"game seconds at half speed", Wait::Seconds(0.3), 0.5f, 6},
        {"real seconds ignore time scale zero", Wait::RealSeconds(0.2), 0.0f, 2},
        {"end of frame resumes in the same frame", Wait::EndOfFrame(), 1.0f, 0},
    };
    for (const auto& c : cases) {
        World world;
        world.time.SetTimeScale(c.timeScale);
        auto* host = world.CreateObject("h")->AddComponent<Host>();
        std::vector<int> log;
        world.Tick(0.1);
        // Started from outside a frame; the start frame is the next tick.
        host->StartRoutine(Waiter(&log, c.wait, 1));
        ASSERT_EQ(log, std::vector<int>{10}) << c.name;  // runs at once up to its wait
        int frames = 0;
        // The cap of 20 ends the loop if the wait never resumes. At half speed each tick adds 0.05
        // s of game time, so 0.3 s takes six ticks.
        for (; frames < 20 && log.size() < 2; ++frames) {
            world.Tick(0.1);
        }
        EXPECT_EQ(log.size(), 2u) << c.name;
        // The loop has to tick once even for the end-of-frame case, so its 0 counts as 1 here.
        EXPECT_EQ(frames, std::max(1, c.framesUntilResume)) << c.name;
    }
}

TEST(WorldRoutines, StopWhenOwnerDeactivatedOrDestroyed) {
    World world;
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b");
    std::vector<int> log;
    a->AddComponent<Host>()->StartRoutine(Waiter(&log, Wait::Seconds(0.2), 1));
    b->AddComponent<Host>()->StartRoutine(Waiter(&log, Wait::Seconds(0.2), 2));
    EXPECT_EQ(world.RunningRoutineCount(), 2u);
    a->SetActive(false);
    world.Destroy(b);
    for (int i = 0; i < 5; ++i) {
        world.Tick(0.1);
    }
    // Five ticks pass the 0.2 s wait, so 11 or 21 would show up here if either routine had lived
    // on.
    EXPECT_EQ(log, (std::vector<int>{10, 20}));
    EXPECT_EQ(world.RunningRoutineCount(), 0u);
}

TEST(WorldRoutines, InvokeRunsOnceAfterDelayAndCanBeStopped) {
    World world;
    auto* host = world.CreateObject("h")->AddComponent<Host>();
    int fired = 0;
    host->Invoke(0.25f, [&] { ++fired; });
    // Adding 100 tells a stray cancelled call from a double firing of the other one.
    const RoutineId cancelled = host->Invoke(0.25f, [&] { fired += 100; });
    host->StopRoutine(cancelled);
    for (int i = 0; i < 2; ++i) {
        world.Tick(0.1);
    }
    EXPECT_EQ(fired, 0);
    // Two ticks reach 0.2 s, short of 0.25; the third reaches 0.3 s.
    world.Tick(0.1);
    EXPECT_EQ(fired, 1);
    world.Tick(0.1);
    EXPECT_EQ(fired, 1);
}

Routine SelfStopping(Component* host, RoutineId* own, int* steps) {
    for (;;) {
        ++*steps;
        if (*steps == 3) {
            host->StopRoutine(*own);
        }
        co_await Wait::NextFrame();
    }
}

TEST(WorldRoutines, RoutineMayStopItself) {
    World world;
    auto* host = world.CreateObject("h")->AddComponent<Host>();
    RoutineId id = 0;
    int steps = 0;
    // The first step runs before id is assigned. That works because the routine reads id only on
    // step 3, two ticks later.
    id = host->StartRoutine(SelfStopping(host, &id, &steps));
    for (int i = 0; i < 6; ++i) {
        world.Tick(0.1);
    }
    EXPECT_EQ(steps, 3);
}

}  // namespace
}  // namespace engine
