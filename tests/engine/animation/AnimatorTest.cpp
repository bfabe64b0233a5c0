/*
 * Tests the animator by ticking a world with exact frame times and reading the state name, the
 * bone and the recorded events. Most cases use the AnimatorRig with its standard controller, and
 * some edit that JSON by replacing a piece of its text. The expected numbers rest on one rule of
 * order: a tick first advances the current state and then tests its transitions, so a state just
 * entered stands at time 0. The last group loads faulty controllers without a rig and checks where
 * each error is reported.
 */
#include "engine/animation/Animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/AnimationEventListener.h"
#include "engine/animation/AnimatorController.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Euler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/engine/animation/AnimatorRig.h"
#include "tests/engine/content/ContentTestSupport.h"

namespace {

using animationtest::AnimatorRig;
using animationtest::EventProbe;
using animationtest::kController;
using engine::Animator;
using engine::AnimatorController;

// "go" leads from A to B and nowhere else, so it is used up in A and has to stay set in B until it
// is reset by hand.
TEST(Animator, TriggerIsConsumedOnlyByTheTransitionThatTakesIt) {
    AnimatorRig r;
    r.Run(0.2);
    EXPECT_EQ(r.animator->CurrentStateName(), "A");
    r.animator->SetTrigger("go");
    EXPECT_TRUE(r.animator->IsTriggerSet("go"));
    r.world.Tick(0.1);
    // The transition takes 0.4 seconds, yet the new state is the current one from the tick that
    // starts it.
    EXPECT_EQ(r.animator->CurrentStateName(), "B");
    EXPECT_FALSE(r.animator->IsTriggerSet("go"));

    // B has no transition on "go": the trigger waits instead of vanishing.
    r.animator->SetTrigger("go");
    r.Run(0.5);
    EXPECT_EQ(r.animator->CurrentStateName(), "B");
    EXPECT_TRUE(r.animator->IsTriggerSet("go"));
    r.animator->ResetTrigger("go");
    EXPECT_FALSE(r.animator->IsTriggerSet("go"));
}

// One setting of the parameters and the state that must follow from A.
struct ConditionCase {
    std::string name;
    std::function<void(Animator&)> set;
    std::string expected;
};

// gtest finds this by argument lookup and prints the name in failures instead of the raw bytes of
// the struct.
void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.name;
}

class AnimatorConditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(AnimatorConditions, PickTheStateTheParametersAskFor) {
    AnimatorRig r;
    // Enters A with the parameters at their defaults; the tick after the setter is then the first
    // that can take a transition.
    r.world.Tick(0.1);
    GetParam().set(*r.animator);
    r.world.Tick(0.1);
    EXPECT_EQ(r.animator->CurrentStateName(), GetParam().expected);
}

// The pairs stand on both sides of each limit: n = -2 is less than -1 and leads to B, n = -1 is
// not and stays in A; f = 0.6 passes "greater 0.5" and f = 0.5 does not. In the last case a float
// written to the int n must be ignored, since taken as 3 it would lead to D.
INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorConditions,
    ::testing::Values(ConditionCase{"IntEquals", [](Animator& a) { a.SetInteger("n", 3); }, "D"},
                      ConditionCase{"IntNotEqual", [](Animator& a) { a.SetInteger("n", 2); }, "A"},
                      ConditionCase{"IntLess", [](Animator& a) { a.SetInteger("n", -2); }, "B"},
                      ConditionCase{"IntNotLess", [](Animator& a) { a.SetInteger("n", -1); }, "A"},
                      ConditionCase{"FloatGreater", [](Animator& a) { a.SetFloat("f", 0.6f); }, "C"},
                      ConditionCase{"FloatGreaterIsStrict", [](Animator& a) { a.SetFloat("f", 0.5f); }, "A"},
                      ConditionCase{"AnyStateBeforeOwn",
                                    [](Animator& a) {
                                        // Both conditions hold at once: f alone would lead from A
                                        // to C, n alone from any state to D. D must win.
                                        a.SetFloat("f", 0.6f);
                                        a.SetInteger("n", 3);
                                    },
                                    "D"},
                      ConditionCase{"WrongKindIsIgnored", [](Animator& a) { a.SetFloat("n", 3.0f); }, "A"}),
    [](const auto& info) { return info.param.name; });

// Two separate rigs, because the first one leaves C early and the second has to play it to the
// end.
TEST(Animator, ExitTimeAndUninterruptibleWindowHoldTheState) {
    AnimatorRig r;
    r.EnterC();

    // n = 3 would leave for D from any state, but C holds until 0.6 of its clip.
    r.Run(0.3);
    r.animator->SetInteger("n", 3);
    r.Run(0.2);
    EXPECT_EQ(r.animator->CurrentStateName(), "C") << "left at 0.5, inside the uninterruptible window";
    // C now reaches 0.6, where the window ends. The condition on n still holds, so it is taken in
    // this very tick.
    r.world.Tick(0.1);
    EXPECT_EQ(r.animator->CurrentStateName(), "D");

    // Without the interruption C runs to its exit time and returns to A there, not before.
    AnimatorRig s;
    s.EnterC();
    s.Run(0.9);
    EXPECT_EQ(s.animator->CurrentStateName(), "C");
    // The tenth tick brings C to 1, its exit time. The transition has no condition, so time alone
    // releases it.
    s.world.Tick(0.1);
    EXPECT_EQ(s.animator->CurrentStateName(), "A");
}

// D has no clip, so the wait is counted in time spent in the state: the condition holds from the
// start, 1.9 seconds are too few, and 2.1 are enough.
TEST(Animator, TransitionWaitsForItsNotBeforeTime) {
    AnimatorRig r;
    r.world.Tick(0.1);
    r.animator->SetInteger("n", 3);
    r.world.Tick(0.1);
    ASSERT_EQ(r.animator->CurrentStateName(), "D");
    // Put back so that the any-state transition on n = 3 does not apply again once A is reached,
    // which happens a tick before the last check.
    r.animator->SetInteger("n", 0);
    r.animator->SetFloat("f", -2.0f);
    r.Run(1.9);
    EXPECT_EQ(r.animator->CurrentStateName(), "D");
    r.Run(0.2);
    EXPECT_EQ(r.animator->CurrentStateName(), "A");
}

TEST(Animator, CrossfadeBlendsFromTheLeftPoseIntoTheNewState) {
    AnimatorRig r;
    r.Run(0.2);
    EXPECT_NEAR(r.ArmX(), 0.2f, 1e-4f);
    // Swing turns 90 degrees in a second, so 0.2 seconds give 18.
    EXPECT_NEAR(r.ArmAngle(), 18.0f, 1e-2f);
    EXPECT_NEAR(r.arm->LocalPosition().z, 0.0f, 1e-6f) << "a position curve sets all three axes";
    r.animator->SetTrigger("go");
    r.world.Tick(0.1);  // A reaches 0.3 and fades out from there over 0.4 s
    EXPECT_NEAR(r.ArmX(), 0.3f, 1e-4f);
    r.world.Tick(0.2);
    // Half of the 0.4 seconds has passed, so the arm is half way from 0.3 to 5, at 2.65. The old
    // state is frozen where it was left: had A gone on to 0.5, the mix would be 2.75.
    EXPECT_NEAR(r.ArmX(), 0.3f + 0.5f * (5.0f - 0.3f), 1e-3f);
    EXPECT_NEAR(r.ArmAngle(), 13.5f, 1e-2f) << "half way from 27 degrees back to the rest rotation";
    r.world.Tick(0.2);
    // The fade is over after 0.4 seconds, and nothing of A's pose remains.
    EXPECT_NEAR(r.ArmX(), 5.0f, 1e-4f);
    EXPECT_NEAR(r.ArmAngle(), 0.0f, 1e-2f);
}

// A list of frame times and the events they must produce, in order.
struct EventCase {
    std::string name;
    bool playOnce;  // in state E (no loop) instead of A
    std::vector<double> frames;
    std::vector<std::string> expected;
};

void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

class AnimatorEvents : public ::testing::TestWithParam<EventCase> {};

// The frames are given one by one, so a case decides exactly where each tick ends relative to the
// events at 0, 0.5 and 1.
TEST_P(AnimatorEvents, FireOncePerPass) {
    AnimatorRig r;
    if (GetParam().playOnce) {
        r.animator->SetTrigger("once");
        r.world.Tick(0.05);  // enters A (Start fires), then E on the trigger
        // Drops the Start of A, so that what is compared comes from E alone, beginning with its
        // own Start.
        r.probe->events.clear();
    }
    for (const double frame : GetParam().frames) {
        r.world.Tick(frame);
    }
    EXPECT_EQ(r.probe->events, GetParam().expected);
}

// Listeners are added and removed while the clip plays, so a list of them taken at the first event
// and kept would fail here.
TEST(Animator, EventsReachListenersAddedAndNotThoseRemovedSinceTheLastEvent) {
    AnimatorRig r;
    r.Run(0.6);  // Start and Half have gone to the first probe
    ASSERT_EQ(r.probe->events, (std::vector<std::string>{"Start", "Half"}));
    auto* second = r.rig->AddComponent<EventProbe>();
    // Reaches 1.1 seconds, past the end of the loop: End belongs to the old pass and Start to the
    // new one.
    r.Run(0.5);  // End and the next Start
    EXPECT_EQ(second->events, (std::vector<std::string>{"End", "Start"}));
    // The first probe is not read after this; the second must still get Half at 1.5 seconds.
    r.world.Destroy(r.probe);
    r.Run(0.5);  // Half again
    EXPECT_EQ(second->events, (std::vector<std::string>{"End", "Start", "Half"}));
}

// SmallSteps covers two whole loops, 8 x 0.25 = 2 seconds, and ends exactly on the second wrap, so
// End and the next Start both belong to that tick. LandingExactlyOnAnEvent stops at 0.5 and goes
// on to 0.75: Half must fire in the tick that reaches it and not again in the one that leaves it.
// The clip without a loop is run for 3.6 seconds and still gives each event once.
INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorEvents,
    ::testing::Values(
        EventCase{"SmallSteps",
                  false,
                  std::vector<double>(8, 0.25),
                  {"Start", "Half", "End", "Start", "Half", "End", "Start"}},
        EventCase{"FrameJumpsOverAnEvent", false, {0.3, 0.3}, {"Start", "Half"}},
        EventCase{
            "LoopWrapMeetsEndAndStartOnce", false, {0.3, 0.3, 0.3, 0.3}, {"Start", "Half", "End", "Start"}},
        EventCase{"LandingExactlyOnAnEvent", false, {0.25, 0.25, 0.25}, {"Start", "Half"}},
        EventCase{"ClipWithoutLoopOnlyOnce", true, std::vector<double>(12, 0.3), {"Start", "Half", "End"}}),
    [](const auto& info) { return info.param.name; });

// Stopping the world and stopping the one animator must have the same effect: the pose, the
// events, the state and a waiting trigger all stay as they are while ticks go on.
TEST(Animator, NothingAdvancesAtTimeScaleOrSpeedZero) {
    for (const bool pauseWorld : {true, false}) {
        SCOPED_TRACE(pauseWorld ? "time scale 0" : "animator speed 0");
        AnimatorRig r;
        r.Run(0.3);
        const float x = r.ArmX();
        r.probe->events.clear();
        if (pauseWorld) {
            r.world.time.SetTimeScale(0.0f);
        } else {
            r.animator->speed = 0.0f;
        }
        r.animator->SetTrigger("go");
        r.Run(1.0);
        // Compared exactly, since no time has passed and the pose must not shift even by rounding.
        EXPECT_EQ(r.ArmX(), x);
        EXPECT_TRUE(r.probe->events.empty());
        EXPECT_EQ(r.animator->CurrentStateName(), "A");
        EXPECT_TRUE(r.animator->IsTriggerSet("go"));
    }

    // Speed 2 plays twice as fast.
    AnimatorRig fast;
    fast.animator->speed = 2.0f;
    fast.Run(0.3);
    // 0.3 seconds at double speed is 0.6 of the clip, which is also past Half at 0.5.
    EXPECT_NEAR(fast.ArmX(), 0.6f, 1e-4f);
    EXPECT_EQ(fast.probe->events, (std::vector<std::string>{"Start", "Half"}));
}

// Runs two rigs through the same steps, one of them with bonePosesWanted off. Leaving out the
// poses may save work but must not change the logic, so states, events and triggers are compared
// after each step.
TEST(Animator, WithoutPosesWantedStatesTimesAndEventsStayTheSameAndBonesRest) {
    AnimatorRig posed;
    AnimatorRig bare;
    bare.world.bonePosesWanted = false;
    // Through a loop, a crossfade, a clip played once and a blend state at a parameter rate.
    const std::vector<std::function<void(Animator&)>> steps = {
        [](Animator&) {},
        [](Animator& a) { a.SetTrigger("go"); },
        [](Animator& a) { a.SetTrigger("once"); },
        [](Animator& a) {
            a.SetInteger("n", 9);
            a.SetFloat("rate", 1.5f);
            a.SetFloat("by", 1.0f);
        },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        for (AnimatorRig* r : {&posed, &bare}) {
            steps[i](*r->animator);
            // 19 ticks of 0.07 seconds, so events and wraps fall between frames and not neatly on
            // them.
            r->Run(1.3, 0.07);
        }
        EXPECT_EQ(bare.animator->CurrentStateName(), posed.animator->CurrentStateName());
        EXPECT_EQ(bare.probe->events, posed.probe->events);
        EXPECT_EQ(bare.animator->IsTriggerSet("go"), posed.animator->IsTriggerSet("go"));
    }
    EXPECT_EQ(posed.animator->CurrentStateName(), "Blend");
    EXPECT_NE(posed.arm->LocalPosition(), glm::vec3(0.0f, 0.0f, 3.0f));
    // Still the position given by the rig's constructor, so in all four steps no pose was written
    // to this bone.
    EXPECT_EQ(bare.arm->LocalPosition(), glm::vec3(0.0f, 0.0f, 3.0f));
    EXPECT_EQ(bare.arm->LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    // Wanted again, the bones take the playing state's pose at once.
    bare.world.bonePosesWanted = true;
    posed.Run(0.1);
    bare.Run(0.1);
    EXPECT_NEAR(bare.arm->LocalPosition().x, posed.arm->LocalPosition().x, 1e-4f);
    EXPECT_NEAR(bare.arm->LocalPosition().y, posed.arm->LocalPosition().y, 1e-4f);
    // The blend stands half way between Hold and Up, so y is near 3.5. This keeps the two
    // comparisons above from passing on bones that both lie at rest.
    EXPECT_GT(posed.arm->LocalPosition().y, 1.0f);
}

// Hold stands at (0, 0) and Up at (0, 2), with bx left at 0, so "by" alone moves the mix from one
// to the other. Changing it must act on the very next tick without restarting the blend's time.
TEST(Animator, BlendPlaysEachMotionAtItsPositionAtTheParameterRate) {
    AnimatorRig r;
    r.world.Tick(0.1);
    r.animator->SetInteger("n", 9);
    r.world.Tick(0.1);
    ASSERT_EQ(r.animator->CurrentStateName(), "Blend");
    r.world.Tick(0.1);
    EXPECT_NEAR(r.arm->LocalPosition().x, 5.0f, 1e-4f) << "at (0, 0): Hold alone";
    EXPECT_NEAR(r.arm->LocalPosition().y, 0.0f, 1e-4f);

    r.animator->SetFloat("by", 2.0f);
    r.world.Tick(0.1);
    EXPECT_NEAR(r.arm->LocalPosition().x, 0.0f, 1e-4f) << "at (0, 2): Up alone";
    EXPECT_NEAR(r.arm->LocalPosition().y, 7.0f, 1e-4f);

    r.animator->SetFloat("by", 1.0f);
    r.world.Tick(0.1);
    // Even parts of Hold at (5, 0) and Up at (0, 7) give (2.5, 3.5).
    EXPECT_NEAR(r.arm->LocalPosition().x, 2.5f, 1e-4f) << "half way: an even mix";
    EXPECT_NEAR(r.arm->LocalPosition().y, 3.5f, 1e-4f);

    // The blend has played 0.3 s of its 2 s and Up steps at 0.5 s. "rate" 10 is clamped to 2:
    // 0.05 s more reach 0.4 s, 0.1 s after that 0.6 s.
    r.animator->SetFloat("by", 2.0f);
    r.animator->SetFloat("rate", 10.0f);
    r.probe->events.clear();
    r.world.Tick(0.05);
    // This is the check on the clamp: at an unclamped rate of 10 the 0.05 seconds would count as
    // 0.5 and already bring up UpStep.
    EXPECT_TRUE(r.probe->events.empty());
    r.world.Tick(0.1);
    EXPECT_EQ(r.probe->events, std::vector<std::string>{"UpStep"});
}

TEST(Animator, RotationKeysTurnEachEulerAxisOnItsOwn) {
    // All three axes at once, z by more than half a turn: a blend of whole rotations would take
    // the short way round instead.
    std::string json = kController;
    const std::string keys = "[[0, 0, 0, 0], [1, 90, 0, 0]]";
    // The first match is the rotation curve of Swing; its end key becomes 40, -120 and 300
    // degrees.
    json.replace(json.find(keys), keys.size(), "[[0, 0, 0, 0], [1, 40, -120, 300]]");
    AnimatorRig r(json);
    // Stops at 0.9 seconds, because at 1.0 the clip wraps to its start.
    for (int frame = 1; frame <= 9; ++frame) {
        r.world.Tick(0.1);
        const float t = 0.1f * static_cast<float>(frame);
        const glm::quat expected = engine::QuatFromEuler(glm::vec3(40, -120, 300) * t);
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
        // Taking the short way, z would go towards -60 instead of 300 and miss the expected
        // rotation.
        EXPECT_NEAR(std::abs(glm::dot(r.arm->LocalRotation(), expected)), 1.0f, 1e-6f) << "at " << t;
    }
}

// A channel without a curve is written all the same, with its rest value, so changes made by other
// code do not last past the next tick.
TEST(Animator, ChannelsWithoutCurvesAreHeldAtRestEveryFrame) {
    AnimatorRig r;
    r.Run(0.2);
    // Moved by other code between frames: the next frame puts the rest values back.
    r.arm->SetLocalScale({2, 2, 2});
    r.world.Tick(0.1);
    EXPECT_EQ(r.arm->LocalScale(), glm::vec3(1.0f));

    // In Hold only the position has a curve; the rotation returns to rest and stays there.
    r.animator->SetInteger("n", -2);
    // This transition from A to B has no duration, so Hold is in full effect at once and no fade
    // disturbs the values below.
    r.world.Tick(0.1);
    ASSERT_EQ(r.animator->CurrentStateName(), "B");
    r.arm->SetLocalRotation(engine::QuatFromEuler({0, 30, 0}));
    r.world.Tick(0.1);
    EXPECT_NEAR(r.ArmAngle(), 0.0f, 1e-3f);
    EXPECT_NEAR(r.ArmX(), 5.0f, 1e-6f);
}

// The controller itself loads, since a path can be checked against bones only once it plays on a
// rig. The curve without a bone is then reported and skipped.
TEST(Animator, MissingBoneIsReportedOnceAndTheOthersStillPlay) {
    std::string json = kController;
    const std::string anchor = R"({"path": "Arm", "property": "rotation")";
    json.replace(json.find(anchor), anchor.size(), R"({"path": "Arm/Hand", "property": "rotation")");
    AnimatorRig r(json);
    // Five frames, in each of which the bone is missing: a report per frame would give 5 instead
    // of 1.
    r.Run(0.5);
    size_t reported = 0;
    for (const auto& error : engine::ContentLibrary::Of(r.world)->Errors()) {
        if (error.message.find("no bone 'Arm/Hand'") != std::string::npos) {
            ++reported;
            EXPECT_EQ(error.file.generic_string(), "content/resources/Anim/Test.json");
            EXPECT_EQ(error.pointer, "/animatorController/clips/Swing/curves/1/path");
        }
    }
    EXPECT_EQ(reported, 1u) << DumpErrors(*engine::ContentLibrary::Of(r.world));
    // The position curve of the same clip is unharmed: half a second puts the arm at 0.5.
    EXPECT_NEAR(r.ArmX(), 0.5f, 1e-4f);
}

// A ParameterId is made once from a name and used for many calls. It has to find the right
// parameter after the controller is replaced, and one with an unknown name must be ignored.
TEST(Animator, KeptParameterIdFollowsAControllerSwappedAtRuntime) {
    AnimatorRig r;
    // The same parameters one place further on, so an index kept from the first controller would
    // land on the int "n" instead of "f".
    std::string shifted = kController;
    // Replaces the five characters that open the parameter list, putting the float "pad" in front
    // of "go" and moving the others one place on.
    shifted.replace(shifted.find("{\"go\""), 5, "{\"pad\": {\"type\": \"float\"}, \"go\"");
    r.content.Write("resources/Anim/Shifted.json", shifted);
    Animator::ParameterId f{"f"};
    Animator::ParameterId missing{"none"};

    r.animator->SetFloat(f, 0.25f);
    r.animator->SetFloat(missing, 1.0f);
    EXPECT_EQ(r.animator->GetFloat("f"), 0.25f);

    const auto other = engine::ContentLibrary::Of(r.world)->Load<AnimatorController>("Anim/Shifted");
    ASSERT_TRUE(other) << DumpErrors(*engine::ContentLibrary::Of(r.world));
    r.animator->controller = engine::Asset<AnimatorController>("Anim/Shifted", other);
    // No tick lies between the swap and this call, so the id must notice the new controller by
    // itself.
    r.animator->SetFloat(f, 0.75f);
    EXPECT_EQ(r.animator->GetFloat("f"), 0.75f);
    // "pad" and n stand near f in the list; both must be untouched by the write.
    EXPECT_EQ(r.animator->GetFloat("pad"), 0.0f);
    EXPECT_EQ(r.animator->GetInteger("n"), 0);
}

// Setters do nothing without a controller and reads give false, 0 and an empty name, so an
// animator may be added and ticked before its controller is set.
TEST(Animator, WithoutControllerParametersReadAsDefaults) {
    engine::World world;
    auto* animator = world.CreateObject("Rig")->AddComponent<Animator>();
    animator->SetTrigger("go");
    animator->SetInteger("n", 4);
    world.Tick(0.1);
    EXPECT_FALSE(animator->IsTriggerSet("go"));
    EXPECT_EQ(animator->GetInteger("n"), 0);
    EXPECT_EQ(animator->CurrentStateName(), "");
}

// One fault: a replacement in the controller's text, and the JSON pointer and message it must lead
// to.
struct BadController {
    std::string name;
    std::string from;  // replaced in kController...
    std::string to;    // ...by this
    std::string pointer;
    std::string message;
};

void PrintTo(const BadController& c, std::ostream* os) {
    *os << c.name;
}

class AnimatorControllerErrors : public ::testing::TestWithParam<BadController> {};

TEST_P(AnimatorControllerErrors, AreReportedWhereTheyAre) {
    std::string json = kController;
    const auto at = json.find(GetParam().from);
    // Stops the case if the text to replace has gone from kController; otherwise the unchanged
    // controller would load and the failure would point to the wrong cause.
    ASSERT_NE(at, std::string::npos);
    json.replace(at, GetParam().from.size(), GetParam().to);
    TempContent content;
    content.Write("resources/Anim/Bad.json", json);
    engine::ComponentRegistry registry;
    engine::RegisterAnimationComponents(registry);
    engine::ContentLibrary library(content.Root(), std::move(registry));
    // A faulty controller is refused as a whole: the load gives nothing, and the library keeps the
    // error.
    EXPECT_FALSE(library.Load<AnimatorController>("Anim/Bad"));
    EXPECT_TRUE(HasError(library, "content/resources/Anim/Bad.json", GetParam().pointer, GetParam().message));
}

// The first match of each text is replaced, so the texts are made long enough to hit the intended
// place: "clip": "Hold"} with its brace is state B and not the blend's motion. The numbers in the
// pointers count from 0 in the order of the JSON. Times are tested against Swing's length of 1
// with a key at 1.5 and an event at 3. The last case shows that an unknown key is an error and is
// not passed over.
INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorControllerErrors,
    ::testing::Values(
        BadController{"UnknownTargetState", R"("to": "D")", R"("to": "Z")",
                      "/animatorController/transitions/0/to", "unknown state \"Z\""},
        BadController{"UnknownSourceState", R"("from": "C")", R"("from": "Q")",
                      "/animatorController/transitions/6/from", "unknown state \"Q\""},
        BadController{"UnknownParameter", R"({"trigger": "go"})", R"({"trigger": "og"})",
                      "/animatorController/transitions/3/conditions/0/trigger", "unknown parameter 'og'"},
        BadController{"TriggerOnFloat", R"({"trigger": "once"})", R"({"trigger": "f"})",
                      "/animatorController/transitions/1/conditions/0/trigger",
                      "parameter 'f' is not a trigger"},
        BadController{"EqualsOnFloat", R"("f", "greater": 0.5)", R"("f", "equals": 0.5)",
                      "/animatorController/transitions/5/conditions/0/equals", "\"equals\" compares int"},
        BadController{"KeysOutOfOrder", "[[0, 0, 0, 0], [1, 1, 0, 0]]", "[[0.5, 0, 0, 0], [0.2, 1, 0, 0]]",
                      "/animatorController/clips/Swing/curves/0/keys/1", "key times must increase"},
        BadController{"KeyPastTheEnd", "[[0, 0, 0, 0], [1, 90, 0, 0]]", "[[0, 0, 0, 0], [1.5, 90, 0, 0]]",
                      "/animatorController/clips/Swing/curves/1/keys/1", "key time 1.5"},
        BadController{"ShortKey", "[[0, 5, 0, 0]]", "[[0, 5]]",
                      "/animatorController/clips/Hold/curves/0/keys/0", "expected a key [time, x, y, z]"},
        BadController{"UnknownProperty", R"("property": "position", "interpolation")",
                      R"("property": "colour", "interpolation")",
                      "/animatorController/clips/Swing/curves/0/property", "unknown value \"colour\""},
        BadController{"EventOutsideClip", R"({"time": 0.5, "name": "Half"})",
                      R"({"time": 3, "name": "Half"})", "/animatorController/clips/Swing/events/1/time",
                      "event time 3"},
        BadController{"UnknownClip", R"("clip": "Hold"})", R"("clip": "Hodl"})",
                      "/animatorController/states/1/clip", "unknown clip 'Hodl'"},
        BadController{"UnknownDefaultState", R"("defaultState": "A")", R"("defaultState": "X")",
                      "/animatorController/defaultState", "unknown state \"X\""},
        BadController{"UnknownStateKey", R"("uninterruptibleUntil": 0.6)", R"("lockedUntil": 0.6)",
                      "/animatorController/states/2/lockedUntil", "unknown key 'lockedUntil' in a state"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
