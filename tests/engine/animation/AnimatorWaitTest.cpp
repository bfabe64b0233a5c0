#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/animation/Animator.h"
#include "tests/engine/animation/AnimatorRig.h"

namespace {

using animationtest::AnimatorRig;
using engine::Animator;

// An animator that found no transition skips the search while nothing it depends on changes.
// Each case first lets the animator sit in a state long enough to be skipping, then makes one
// kind of change that must still be seen on the very next frame (or, for the clock, as soon as
// the gate is reached).
struct WaitCase {
    std::string name;
    std::function<void(AnimatorRig&)> settle;  // reaches the state and idles in it
    std::function<void(AnimatorRig&)> change;
    double after;  // seconds run after the change
    std::string expected;
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class AnimatorWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(AnimatorWait, ChangeAfterIdleFramesIsSeen) {
    AnimatorRig r;
    GetParam().settle(r);
    const std::string settled = r.animator->CurrentStateName();
    GetParam().change(r);
    r.Run(GetParam().after);
    EXPECT_EQ(r.animator->CurrentStateName(), GetParam().expected) << "settled in " << settled;
}

void IdleInA(AnimatorRig& r) {
    r.Run(1.3);
    ASSERT_EQ(r.animator->CurrentStateName(), "A");
}

// D may leave for A once f < -1, but not before 2 (normalized) of its time.
void WaitingInD(AnimatorRig& r) {
    r.world.Tick(0.1);
    r.animator->SetInteger("n", 3);
    r.world.Tick(0.1);
    r.animator->SetInteger("n", 0);
    r.animator->SetFloat("f", -2.0f);
    r.Run(1.0);
    ASSERT_EQ(r.animator->CurrentStateName(), "D");
}

INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorWait,
    ::testing::Values(WaitCase{"IntSetByName", IdleInA,
                               [](AnimatorRig& r) { r.animator->SetInteger("n", 3); }, 0.1, "D"},
                      WaitCase{"FloatSetThroughAKeptId", IdleInA,
                               [](AnimatorRig& r) {
                                   Animator::ParameterId f{"f"};
                                   r.animator->SetFloat(f, 0.6f);
                               },
                               0.1, "C"},
                      WaitCase{"TriggerOfTheState", IdleInA,
                               [](AnimatorRig& r) { r.animator->SetTrigger("go"); }, 0.1, "B"},
                      WaitCase{"TriggerFromAnyState", IdleInA,
                               [](AnimatorRig& r) { r.animator->SetTrigger("once"); }, 0.1, "E"},
                      WaitCase{"ChangeAfterAnUnchangedWrite",
                               [](AnimatorRig& r) {
                                   IdleInA(r);
                                   r.animator->SetInteger("n", 0);
                                   r.Run(0.5);
                               },
                               [](AnimatorRig& r) { r.animator->SetInteger("n", -2); }, 0.1, "B"},
                      WaitCase{"ParameterNoConditionReads", IdleInA,
                               [](AnimatorRig& r) { r.animator->SetFloat("bx", 9.0f); }, 0.1, "A"},
                      WaitCase{"OnlyTheClockReachesNotBefore", WaitingInD, [](AnimatorRig&) {}, 1.1, "A"},
                      WaitCase{"ConditionTurnsFalseBeforeTheGate", WaitingInD,
                               [](AnimatorRig& r) { r.animator->SetFloat("f", 0.0f); }, 1.1, "D"},
                      WaitCase{"OnlyTheClockReachesExitTime",
                               [](AnimatorRig& r) {
                                   r.EnterC();
                                   r.Run(0.7);
                                   ASSERT_EQ(r.animator->CurrentStateName(), "C");
                               },
                               [](AnimatorRig&) {}, 0.3, "A"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
