/*
 * Checks the easing curves as plain functions from time to progress. Two tests run through kAll
 * for what each curve must keep: pinned ends, clamped input and whether it leaves 0 to 1.
 * KeyPoints compares single values worked out by hand, and the family test ties the in, out and
 * in-out variants to each other, so an error in one of the three shows up against the others.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Ease;
using engine::EnEase;

namespace {

// The tests of the ends and of the range loop over this list, so a new ease is covered by them
// once it is added here.
constexpr EnEase kAll[] = {
    EnEase::LINEAR,       EnEase::IN_QUAD,      EnEase::OUT_QUAD,      EnEase::IN_OUT_QUAD,
    EnEase::IN_CUBIC,     EnEase::OUT_CUBIC,    EnEase::IN_OUT_CUBIC,  EnEase::IN_QUART,
    EnEase::OUT_QUART,    EnEase::IN_OUT_QUART, EnEase::IN_QUINT,      EnEase::OUT_QUINT,
    EnEase::IN_OUT_QUINT, EnEase::IN_SINE,      EnEase::OUT_SINE,      EnEase::IN_OUT_SINE,
    EnEase::IN_EXPO,      EnEase::OUT_EXPO,     EnEase::IN_OUT_EXPO,   EnEase::IN_CIRC,
    EnEase::OUT_CIRC,     EnEase::IN_OUT_CIRC,  EnEase::IN_BACK,       EnEase::OUT_BACK,
    EnEase::IN_OUT_BACK,  EnEase::IN_ELASTIC,   EnEase::OUT_ELASTIC,   EnEase::IN_OUT_ELASTIC,
    EnEase::IN_BOUNCE,    EnEase::OUT_BOUNCE,   EnEase::IN_OUT_BOUNCE,
};

// BACK shows why the flag is needed: IN_OUT_BACK at 0.25 is about -0.0997, while half of IN_BACK
// at 0.5 would be -0.0438.
struct Family {
    EnEase in, out, inOut;
    // IN_OUT is IN and OUT squeezed into halves; BACK and ELASTIC use their own constants there.
    bool halvesMatch;
};
constexpr Family kFamilies[] = {
    {EnEase::IN_QUAD, EnEase::OUT_QUAD, EnEase::IN_OUT_QUAD, true},
    {EnEase::IN_CUBIC, EnEase::OUT_CUBIC, EnEase::IN_OUT_CUBIC, true},
    {EnEase::IN_QUART, EnEase::OUT_QUART, EnEase::IN_OUT_QUART, true},
    {EnEase::IN_QUINT, EnEase::OUT_QUINT, EnEase::IN_OUT_QUINT, true},
    {EnEase::IN_SINE, EnEase::OUT_SINE, EnEase::IN_OUT_SINE, true},
    {EnEase::IN_EXPO, EnEase::OUT_EXPO, EnEase::IN_OUT_EXPO, true},
    {EnEase::IN_CIRC, EnEase::OUT_CIRC, EnEase::IN_OUT_CIRC, true},
    {EnEase::IN_BACK, EnEase::OUT_BACK, EnEase::IN_OUT_BACK, false},
    {EnEase::IN_ELASTIC, EnEase::OUT_ELASTIC, EnEase::IN_OUT_ELASTIC, false},
    {EnEase::IN_BOUNCE, EnEase::OUT_BOUNCE, EnEase::IN_OUT_BOUNCE, true},
};

}  // namespace

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsExactlyAtOne) {
    for (const EnEase ease : kAll) {
        SCOPED_TRACE(static_cast<int>(ease));
        // Compared exactly, not nearly, so that an animation that has run its time lands on its
        // end value without a rounding error.
        EXPECT_EQ(Ease::Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Ease::Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Ease::Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Ease::Evaluate(ease, 1.5f), 1.0f);
        // Near the ends the curves approach their pinned values (no jump at the last frame).
        EXPECT_NEAR(Ease::Evaluate(ease, 0.99999f), 1.0f, 0.01f);
        // The tolerance leaves room for steep curves: OUT_CIRC is sqrt(1 - (1 - t)^2), already
        // about 0.0045 at this t.
        EXPECT_NEAR(Ease::Evaluate(ease, 0.00001f), 0.0f, 0.01f);
    }
}

TEST(EaseTest, KeyPoints) {
    struct Case {
        EnEase ease;
        float t;
        float expected;
    };
    // The power curves give 0.5^n for IN and 1 - 0.5^n for OUT, so quart is 0.0625 and 0.9375.
    // IN_OUT at 0.25 is half of IN at 0.5. EXPO gives 2^-5 = 0.03125 at the middle, the same as
    // quint. OUT_BOUNCE first touches 1 at 1/2.75, and IN_BOUNCE at 0.5 is 1 - 0.765625.
    const Case cases[] = {
        {EnEase::LINEAR, 0.3f, 0.3f},
        {EnEase::IN_QUAD, 0.5f, 0.25f},
        {EnEase::OUT_QUAD, 0.5f, 0.75f},
        {EnEase::IN_OUT_QUAD, 0.25f, 0.125f},
        {EnEase::IN_CUBIC, 0.5f, 0.125f},
        {EnEase::OUT_CUBIC, 0.5f, 0.875f},
        {EnEase::IN_OUT_CUBIC, 0.25f, 0.0625f},
        {EnEase::IN_QUART, 0.5f, 0.0625f},
        {EnEase::OUT_QUART, 0.5f, 0.9375f},
        {EnEase::IN_QUINT, 0.5f, 0.03125f},
        {EnEase::OUT_QUINT, 0.5f, 0.96875f},
        {EnEase::IN_SINE, 0.5f, 1.0f - std::sqrt(0.5f)},
        {EnEase::OUT_SINE, 0.5f, std::sqrt(0.5f)},
        {EnEase::IN_EXPO, 0.5f, 0.03125f},
        {EnEase::OUT_EXPO, 0.5f, 0.96875f},
        {EnEase::IN_CIRC, 0.5f, 1.0f - std::sqrt(0.75f)},
        {EnEase::OUT_CIRC, 0.5f, std::sqrt(0.75f)},
        {EnEase::IN_BACK, 0.5f, -0.0876975f},
        {EnEase::OUT_BACK, 0.5f, 1.0876975f},
        {EnEase::IN_OUT_BACK, 0.25f, -0.0996818f},
        {EnEase::IN_OUT_ELASTIC, 0.25f, 0.0119694f},
        {EnEase::OUT_BOUNCE, 1.0f / 2.75f, 1.0f},
        {EnEase::OUT_BOUNCE, 0.5f, 0.765625f},
        {EnEase::IN_BOUNCE, 0.5f, 0.234375f},
        {EnEase::OUT_ELASTIC, 0.1f, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Ease::Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(EaseTest, FamiliesAreMirrorsOfEachOther) {
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(static_cast<int>(f.in));
        EXPECT_NEAR(Ease::Evaluate(f.inOut, 0.5f), 0.5f, 1e-5f);
        for (float t = 0.05f; t < 1.0f; t += 0.05f) {
            // IN is OUT played backwards, and IN_OUT is IN squeezed into the first half.
            EXPECT_NEAR(Ease::Evaluate(f.in, t), 1.0f - Ease::Evaluate(f.out, 1.0f - t), 1e-4f) << t;
            // BACK and ELASTIC still go through the mirror check above; just the comparison of
            // halves is left out for them.
            if (!f.halvesMatch) {
                continue;
            }
            // Rounding in the summed t may put the middle in either branch. Both give 0.5 there:
            // IN ends at 1 and is halved, OUT starts at 0.
            if (t < 0.5f) {
                EXPECT_NEAR(Ease::Evaluate(f.inOut, t), Ease::Evaluate(f.in, 2.0f * t) / 2.0f, 1e-4f) << t;
            } else {
                EXPECT_NEAR(Ease::Evaluate(f.inOut, t), 0.5f + Ease::Evaluate(f.out, 2.0f * t - 1.0f) / 2.0f,
                            1e-4f)
                    << t;
            }
        }
    }
}

TEST(EaseTest, OnlyBackAndElasticLeaveTheRange) {
    for (const EnEase ease : kAll) {
        SCOPED_TRACE(static_cast<int>(ease));
        // Starting at the limits themselves means that a curve staying within 0 to 1 leaves both
        // values untouched.
        float lowest = 0.0f;
        float highest = 1.0f;
        for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
            lowest = std::min(lowest, Ease::Evaluate(ease, t));
            highest = std::max(highest, Ease::Evaluate(ease, t));
        }
        const bool overshoots = ease == EnEase::IN_BACK || ease == EnEase::OUT_BACK ||
                                ease == EnEase::IN_OUT_BACK || ease == EnEase::IN_ELASTIC ||
                                ease == EnEase::OUT_ELASTIC || ease == EnEase::IN_OUT_ELASTIC;
        // Comparing the two bools checks both directions: BACK and ELASTIC have to overshoot, as
        // OUT_BACK does with 1.0877 at 0.5, and the other eases must not. The margin of 1e-4
        // absorbs float rounding.
        EXPECT_EQ(lowest < -1e-4f || highest > 1.0f + 1e-4f, overshoots);
    }
}
