/*
 * Drives a ParticleSystem inside a real World in fixed steps of 0.1 s and checks what is left
 * after a given number of frames. Each test builds a ParticleWorld, whose setup callback
 * configures the system before it wakes; after that, time passes only through Frames. Randomness
 * comes from a seeded generator kept apart from the game's own, so runs can be repeated exactly.
 * The tests cover emission, expiry, motion, shapes, playback control, trails and pieces that
 * bounce on a floor.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

using engine::EnParticleShape;
using engine::ParticleSystem;

// Frame counts in the tests are therefore tenths of a second: 10 frames are 1 s.
constexpr float kFrame = 0.1f;

// A world with one particle system; `setup` runs before the system wakes.
struct ParticleWorld {
    // `setup` is called as setup(ParticleSystem&, GameObject&), and once only, from within the
    // constructor.
    template <class Setup>
    explicit ParticleWorld(Setup setup, uint64_t seed = 1) {
        // Seeded before the system exists, so that every draw it makes starts from a known state.
        world.effectsRandom.SetSeed(seed);
        // The batch holds back waking until EndBatch. Without it the system would wake on being
        // added, before `setup` had a chance to change values such as playOnAwake.
        world.BeginBatch();
        object = world.CreateObject("Effect");
        system = object->AddComponent<ParticleSystem>();
        // Quiet defaults: nothing is emitted unless a test asks for it, and 100 s is 1000 frames,
        // longer than the tests run, so counts do not shrink by expiry. They are set before
        // `setup`, which may override them.
        system->rateOverTime = 0.0f;
        system->startLifetime = 100.0f;
        setup(*system, *object);
        world.EndBatch();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Tick(kFrame);
        }
    }
    engine::World world;
    // Both pointers are filled in by the constructor and point into `world`; nothing here deletes
    // them.
    engine::GameObject* object = nullptr;
    ParticleSystem* system = nullptr;
};

TEST(ParticleSystem, BurstsFireOncePerCycle) {
    ParticleWorld w([](ParticleSystem& s, engine::GameObject&) {
        s.duration = 1.0f;
        s.bursts = {{0.0f, 5}, {0.5f, 3}};
    });
    // Pairs of total frames and total particles. The times lie well away from the burst times, so
    // rounding cannot move a burst across a check: 0.8 s has 5 + 3 = 8, 1.3 s adds the second
    // cycle's 5, and 1.8 s its 3.
    const std::vector<std::pair<int, size_t>> expected{{1, 5}, {3, 5}, {8, 8}, {13, 13}, {18, 16}};
    int done = 0;
    for (const auto& [frames, count] : expected) {
        // The table holds totals, so only the difference is run, for example 3 - 1 = 2 frames for
        // the second row.
        w.Frames(frames - done);
        done = frames;
        EXPECT_EQ(w.system->ParticleCount(), count) << "after " << frames << " frames";
    }
}

TEST(ParticleSystem, ParticlesExpireAndAFinishedSystemStopsPlaying) {
    ParticleWorld w([](ParticleSystem& s, engine::GameObject&) {
        s.duration = 1.0f;
        s.looping = false;
        s.startLifetime = engine::FloatRange(0.2f, 0.6f);
        s.bursts = {{0.0f, 50}};
    });
    w.Frames(1);
    ASSERT_EQ(w.system->ParticleCount(), 50u);
    for (const auto& p : w.system->Particles()) {
        EXPECT_GE(p.lifetime, 0.2f);
        EXPECT_LE(p.lifetime, 0.6f);
    }
    // Particles are born with age 0 in the first frame, so they are now 0.3 s old, in the middle
    // of the lifetime range of 0.2 to 0.6 s.
    w.Frames(3);
    EXPECT_GT(w.system->ParticleCount(), 0u);
    EXPECT_LT(w.system->ParticleCount(), 50u) << "the short-lived ones are gone";
    // Age 0.7 s is past the longest lifetime, while playback is only at 0.8 s of its 1 s cycle.
    w.Frames(4);
    EXPECT_EQ(w.system->ParticleCount(), 0u);
    EXPECT_TRUE(w.system->IsPlaying()) << "its cycle of 1 s is not over";
    // 12 frames are 1.2 s: the cycle is over and no particle lives, so the system is neither
    // playing nor alive.
    w.Frames(4);
    EXPECT_FALSE(w.system->IsPlaying());
    EXPECT_FALSE(w.system->IsAlive());
}

class ParticleGravity : public ::testing::TestWithParam<float> {};

TEST_P(ParticleGravity, PullsDownByTheModifier) {
    const float modifier = GetParam();
    ParticleWorld w([&](ParticleSystem& s, engine::GameObject&) {
        s.gravityModifier = modifier;
        s.startSpeed = 2.0f;
        // With no angle and no radius the particle leaves from the origin straight along +z, so
        // chance plays no part in the expected values.
        s.shapeAngle = 0.0f;
        s.shapeRadius = 0.0f;
        s.bursts = {{0.0f, 1}};
    });
    w.Frames(1);  // emitted at rest position, moving along +z
    constexpr int kSteps = 10;
    w.Frames(kSteps);
    ASSERT_EQ(w.system->ParticleCount(), 1u);
    const auto& p = w.system->Particles()[0];
    const float t = kSteps * kFrame;
    // kGravity is a positive amount; the minus signs below give it its direction.
    const float g = ParticleSystem::kGravity * modifier;
    EXPECT_NEAR(p.velocity.y, -g * t, 1e-4f);
    EXPECT_NEAR(p.velocity.z, 2.0f, 1e-5f);
    EXPECT_NEAR(p.position.z, 2.0f * t, 1e-4f);
    // Semi-implicit Euler: within one step's worth of the exact fall.
    EXPECT_LE(p.position.y, -g * t * t / 2 + 1e-5f);
    // Changing the velocity before the position gives a fall of g * 0.01 * (1 + 2 + ... + 10) =
    // 0.55 g after 1 s, against the exact 0.5 g. That sum is g * t * (t + kFrame) / 2, so the
    // result may sit right on this bound and needs the margin.
    EXPECT_GE(p.position.y, -g * t * (t + kFrame) / 2 - 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(ParticleSystem, ParticleGravity, ::testing::Values(0.0f, 0.5f, 1.0f));

// Particles are looks: a system of any shape, spinning pieces included, draws from the looks'
// generator and leaves the game's exactly where it was.
TEST(ParticleSystem, NeverDrawsFromTheGamesGenerator) {
    for (const EnParticleShape shape :
         {EnParticleShape::CONE, EnParticleShape::SPHERE, EnParticleShape::CIRCLE}) {
        ParticleWorld w([shape](ParticleSystem& s, engine::GameObject&) {
            s.rateOverTime = 30.0f;
            s.bursts = {{0.0f, 12}};
            s.shape = shape;
            s.startSpeed = engine::FloatRange(1.0f, 3.0f);
            s.startLifetime = engine::FloatRange(0.5f, 2.0f);
            s.startRotationSpeed = engine::FloatRange(100.0f, 400.0f);
        });
        // Copies, not references: they stay at the state before the frames, and the next draw of
        // each is later compared with that of the original. The range of 2^30 values makes an
        // accidental match unlikely.
        engine::Random untouched = w.world.random;
        engine::Random looks = w.world.effectsRandom;
        w.Frames(10);
        // More than the burst's 12 shows that the steady rate was emitting too, so both paths have
        // been exercised.
        ASSERT_GT(w.system->ParticleCount(), 12u) << static_cast<int>(shape);
        EXPECT_EQ(w.world.random.Range(0, 1 << 30), untouched.Range(0, 1 << 30)) << static_cast<int>(shape);
        // The counterpart: the looks' generator must have moved on, or the system would have drawn
        // nothing and the check above would prove little.
        EXPECT_NE(w.world.effectsRandom.Range(0, 1 << 30), looks.Range(0, 1 << 30))
            << static_cast<int>(shape);
    }
}

TEST(ParticleSystem, SameSeedSameParticlesOtherSeedOthers) {
    const auto run = [](uint64_t seed) {
        ParticleWorld w(
            [](ParticleSystem& s, engine::GameObject&) {
                s.rateOverTime = 40.0f;
                s.shape = EnParticleShape::SPHERE;
                s.startSpeed = engine::FloatRange(1.0f, 3.0f);
                s.startSize = engine::FloatRange(0.1f, 0.3f);
                s.startLifetime = engine::FloatRange(0.5f, 2.0f);
                s.gravityModifier = 0.3f;
            },
            seed);
        // 2.5 s is longer than the longest lifetime of 2 s, so expiry is part of what must repeat.
        w.Frames(25);
        // The lambda's return type is deduced by value, so the list is copied out before `w` and
        // its world are destroyed.
        return w.system->Particles();
    };
    const auto a = run(7);
    const auto b = run(7);
    const auto c = run(8);
    ASSERT_GT(a.size(), 10u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Exact comparison on purpose: the same seed has to repeat the same arithmetic, not merely
        // come close.
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].velocity, b[i].velocity);
        EXPECT_EQ(a[i].lifetime, b[i].lifetime);
        EXPECT_EQ(a[i].size, b[i].size);
    }
    ASSERT_FALSE(c.empty());
    EXPECT_NE(a[0].position, c[0].position);
}

// A run that draws nothing makes no particle; the playback (cycles, bursts, a non-looping
// cycle ending, Stop and Play) must run exactly as with particles, and the game's numbers stay
// untouched.
TEST(ParticleSystem, WithoutParticlesWantedPlaybackRunsTheSame) {
    // What playback looks like after one frame. The defaulted comparison is exact, including the
    // time.
    struct Moment {
        bool emitting;
        float playbackTime;
        bool operator==(const Moment&) const = default;
    };
    const auto run = [](bool wanted) {
        ParticleWorld w([wanted](ParticleSystem& s, engine::GameObject& o) {
            // Reached through the object because `w` is still under construction here, and set
            // before the system wakes so that it holds from the first frame.
            o.GetWorld().particlesWanted = wanted;
            s.duration = 1.3f;
            s.looping = false;
            s.rateOverTime = 30.0f;
            s.bursts = {{0.2f, 4}};
            s.startLifetime = engine::FloatRange(0.2f, 0.9f);
        });
        std::vector<Moment> moments;
        // The cycle of 1.3 s ends by itself around frame 13. Play at 20 starts another, Stop at 27
        // cuts it off after 0.7 s, and Play at 30 starts a third that is still running when the
        // loop ends after 10 more frames.
        for (int frame = 0; frame < 40; ++frame) {
            if (frame == 20) {
                w.system->Play();
            } else if (frame == 27) {
                w.system->Stop();
            } else if (frame == 30) {
                w.system->Play();
            }
            w.Frames(1);
            moments.push_back({w.system->IsEmitting(), w.system->PlaybackTime()});
        }
        // A direct Emit has to respect the switch as well: the count returned next must be 0 in
        // the run without particles.
        w.system->Emit(5);
        // Drawing one number from the game's generator shows its state: equal values mean that
        // both runs left it at the same place.
        return std::make_tuple(moments, w.system->ParticleCount(), w.world.random.Value());
    };
    const auto [withMoments, withCount, withDraw] = run(true);
    const auto [withoutMoments, withoutCount, withoutDraw] = run(false);
    EXPECT_TRUE(withoutMoments == withMoments);
    EXPECT_EQ(withoutDraw, withDraw);
    EXPECT_GT(withCount, 0u);
    EXPECT_EQ(withoutCount, 0u);
    // Makes sure the compared traces contain a frame without emission; two traces that emitted
    // throughout would be equal without testing an ending.
    const auto ended =
        std::find_if(withMoments.begin(), withMoments.end(), [](const Moment& m) { return !m.emitting; });
    EXPECT_NE(ended, withMoments.end()) << "the cycle should end within the run";
}

struct ShapeCase {
    std::string name;
    EnParticleShape shape;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class ParticleShapes : public ::testing::TestWithParam<ShapeCase> {};

// Particles are taken back into the object's local space, where each shape is simple to describe,
// so the checks also cover the object's position and rotation.
TEST_P(ParticleShapes, EmitWhereAndWhereToTheShapeSays) {
    constexpr float kRadius = 0.5f, kAngle = 30.0f, kSpeed = 2.0f;
    ParticleWorld w([&](ParticleSystem& s, engine::GameObject& o) {
        s.shape = GetParam().shape;
        s.shapeRadius = kRadius;
        s.shapeAngle = kAngle;
        s.startSpeed = kSpeed;
        s.bursts = {{0.0f, 300}};
        o.GetTransform().SetPosition({1, 2, 3});
        o.GetTransform().SetLocalEulerAngles({-90, 30, 0});  // forward points up
    });
    // One frame only: the particles are newly born and have not moved, so their positions are
    // still the points of emission.
    w.Frames(1);
    ASSERT_EQ(w.system->ParticleCount(), 300u);
    const engine::Transform& t = w.object->GetTransform();
    // Velocities are directions and take the rotation alone; positions also need the translation
    // undone, which InverseTransformPoint does.
    const glm::quat toLocal = glm::inverse(t.Rotation());
    float widest = 0.0f;
    for (const auto& p : w.system->Particles()) {
        const glm::vec3 local = t.InverseTransformPoint(p.position);
        const glm::vec3 heading = toLocal * p.velocity;
        ASSERT_NEAR(glm::length(heading), kSpeed, 1e-4f);
        ASSERT_LE(glm::length(local), kRadius + 1e-4f);
        // Has length 1, because the speed was checked just above.
        const glm::vec3 dir = heading / kSpeed;
        switch (GetParam().shape) {
            case EnParticleShape::CONE: {
                ASSERT_NEAR(local.z, 0.0f, 1e-4f);
                // Rounding can push dir.z slightly above 1, where acos returns NaN, so it is
                // clamped first.
                const float angle = glm::degrees(std::acos(std::clamp(dir.z, -1.0f, 1.0f)));
                ASSERT_LE(angle, kAngle + 1e-3f);
                widest = std::max(widest, angle);
                break;
            }
            case EnParticleShape::SPHERE:
                // Close to the centre the offset is too short to give a dependable direction, so
                // the outward check is left out there.
                if (glm::length(local) > 1e-3f) {
                    ASSERT_NEAR(glm::dot(dir, glm::normalize(local)), 1.0f, 1e-3f) << "flies outwards";
                }
                widest = std::max(widest, glm::length(local));
                break;
            case EnParticleShape::CIRCLE:
                ASSERT_NEAR(local.z, 0.0f, 1e-4f);
                ASSERT_NEAR(dir.z, 0.0f, 1e-4f);
                if (glm::length(local) > 1e-3f) {
                    ASSERT_NEAR(glm::dot(dir, glm::normalize(local)), 1.0f, 1e-3f) << "flies outwards";
                }
                widest = std::max(widest, glm::length(local));
                break;
        }
    }
    // `widest` is an angle in degrees for the cone and a distance for the others, so the
    // thresholds are 24 degrees and 0.4. Without this check, emitting everything from the centre
    // would pass.
    const float spread = GetParam().shape == EnParticleShape::CONE ? kAngle : kRadius;
    EXPECT_GT(widest, spread * 0.8f) << "particles spread over the whole shape";
}

INSTANTIATE_TEST_SUITE_P(ParticleSystem, ParticleShapes,
                         ::testing::Values(ShapeCase{"Cone", EnParticleShape::CONE},
                                           ShapeCase{"Sphere", EnParticleShape::SPHERE},
                                           ShapeCase{"Circle", EnParticleShape::CIRCLE}),
                         [](const auto& info) { return info.param.name; });

TEST(ParticleSystem, RateOverTimeEmitsSteadilyUpToMaxParticles) {
    ParticleWorld w([](ParticleSystem& s, engine::GameObject&) { s.rateOverTime = 25.0f; });
    w.Frames(20);
    // 25 per second is 2.5 per frame, so the fraction has to carry over: dropping it would give 2
    // * 20 = 40 instead of 50. The tolerance of 1 allows for a fraction still waiting.
    EXPECT_NEAR(static_cast<float>(w.system->ParticleCount()), 50.0f, 1.0f);

    ParticleWorld capped([](ParticleSystem& s, engine::GameObject&) {
        s.rateOverTime = 25.0f;
        s.maxParticles = 4;
    });
    capped.Frames(20);
    // Nothing expires within these 2 s, so no place becomes free and the count stays at the limit.
    EXPECT_EQ(capped.system->ParticleCount(), 4u);
}

TEST(ParticleSystem, ColourAndSizeBlendOverTheLifetime) {
    ParticleWorld w([](ParticleSystem& s, engine::GameObject&) {
        s.startLifetime = 1.0f;
        s.startSize = 2.0f;
        s.startColor = engine::Color(0.5f, 1.0f, 1.0f, 1.0f);
        // Acts as a factor on the start colour and not as the colour to end on. Halfway the factor
        // is (1, 0.5, 0.5, 0.5), and times (0.5, 1, 1, 1) that gives 0.5 in each channel; a plain
        // blend towards it would give 0.75 for red.
        s.colorOverLifetimeEnd = engine::Color(1.0f, 0.0f, 0.0f, 0.0f);
        s.sizeOverLifetimeEnd = 0.0f;
        s.bursts = {{0.0f, 1}};
    });
    w.Frames(1);
    ASSERT_EQ(w.system->ParticleCount(), 1u);
    EXPECT_EQ(w.system->Particles()[0].size, 2.0f);
    EXPECT_EQ(w.system->Particles()[0].color, engine::Color(0.5f, 1.0f, 1.0f, 1.0f));
    // Five frames after its birth the particle is 0.5 s old, half its lifetime, so its size is 2 *
    // 0.5 = 1.
    w.Frames(5);
    const auto& p = w.system->Particles()[0];
    ASSERT_NEAR(p.NormalizedAge(), 0.5f, 1e-4f);
    EXPECT_NEAR(p.size, 1.0f, 1e-4f);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
}

TEST(ParticleSystem, StopPlayAndClear) {
    ParticleWorld w([](ParticleSystem& s, engine::GameObject&) {
        s.duration = 10.0f;
        s.bursts = {{0.0f, 5}};
        s.rateOverTime = 10.0f;
    });
    w.Frames(1);
    ASSERT_TRUE(w.system->IsPlaying());
    const size_t emitted = w.system->ParticleCount();
    w.system->Play();  // already emitting: no new cycle, no second burst
    w.Frames(1);
    // The steady rate of 10 per second adds one particle per frame; a restarted cycle would have
    // added the burst of 5 as well.
    EXPECT_EQ(w.system->ParticleCount(), emitted + 1);

    w.system->Stop();
    EXPECT_FALSE(w.system->IsPlaying());
    w.Frames(5);
    EXPECT_EQ(w.system->ParticleCount(), emitted + 1) << "stopped: the living stay, no new ones";
    EXPECT_TRUE(w.system->IsAlive());

    w.system->Play();
    w.Frames(1);
    // Those that outlived the stop, the new cycle's burst of 5, and one from the steady rate.
    EXPECT_EQ(w.system->ParticleCount(), emitted + 1 + 5 + 1) << "a new cycle bursts again";
    // Playback time starts again from 0 with the new cycle and does not resume where it was
    // stopped.
    EXPECT_FLOAT_EQ(w.system->PlaybackTime(), kFrame);

    // Passing true also removes the living particles, at once and without a frame in between.
    w.system->Stop(true);
    EXPECT_EQ(w.system->ParticleCount(), 0u);
    w.system->Emit(3);
    EXPECT_EQ(w.system->ParticleCount(), 3u) << "Emit works while stopped";
}

TEST(ParticleSystem, WaitsForPlayWithoutPlayOnAwake) {
    ParticleWorld w([](ParticleSystem& s, engine::GameObject&) {
        s.playOnAwake = false;
        s.bursts = {{0.0f, 4}};
    });
    w.Frames(3);
    EXPECT_FALSE(w.system->IsPlaying());
    EXPECT_EQ(w.system->ParticleCount(), 0u);
    w.system->Play();
    // The burst at time 0 is not lost by waiting, because the cycle's time begins with Play and
    // not with the object's waking.
    w.Frames(1);
    EXPECT_EQ(w.system->ParticleCount(), 4u);
}

TEST(ParticleSystem, TrailsFollowEachParticleAndFade) {
    ParticleWorld w([](ParticleSystem& s, engine::GameObject&) {
        s.trails = true;
        // Lies between two frame times, so rounding cannot decide which points remain: the one 0.2
        // s old stays and the one 0.3 s old goes.
        s.trailLifetime = 0.25f;
        s.startSpeed = 1.0f;
        s.shapeAngle = 0.0f;
        s.shapeRadius = 0.0f;
        s.bursts = {{0.0f, 1}};
    });
    w.Frames(10);
    ASSERT_EQ(w.system->ParticleCount(), 1u);
    const auto& p = w.system->Particles()[0];
    ASSERT_EQ(p.trail.size(), 3u) << "points 0, 0.1 and 0.2 s old";
    // The trail runs from oldest to newest, and its last point is where the particle is now.
    EXPECT_EQ(p.trail.back().position, p.position);
    EXPECT_LT(p.trail.front().position.z, p.trail.back().position.z);
    EXPECT_LT(p.trail.front().time, p.trail.back().time);
}

}  // namespace

namespace {

// Pieces thrown up from a metre above the floor: they tumble, never sink below their half size,
// settle on the floor (each bounce keeps only a share of the speed) and are gone at their lifetime.
TEST(ParticleSystemPieces, TumbleBounceToRestOnTheFloorAndDieAtTheirLifetime) {
    ParticleWorld scene([](ParticleSystem& s, engine::GameObject& o) {
        o.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
        o.GetTransform().SetEulerAngles({-90.0f, 0.0f, 0.0f});  // the cone's +z points up
        s.looping = false;
        // A short cycle that does not loop, so that at the end only living particles could keep
        // the system alive.
        s.duration = 0.1f;
        s.bursts = {{0.0f, 6}};
        s.startLifetime = 6.0f;
        s.startSpeed = engine::FloatRange(2.0f, 4.0f);
        s.startSize = 0.4f;
        s.gravityModifier = 1.0f;
        s.shapeRadius = 0.1f;
        s.startRotationSpeed = 360.0f;
        s.collideFloor = true;
    });
    scene.Frames(1);
    ASSERT_EQ(scene.system->ParticleCount(), 6u);
    // A copy, as the particle's own rotation changes with the frames that follow.
    const glm::quat start = scene.system->Particles().front().rotation;
    for (int i = 0; i < 40; ++i) {
        scene.Frames(1);
        for (const auto& p : scene.system->Particles()) {
            // The floor is at y = 0, so a piece of size 0.4 may not have its centre below 0.2.
            // This is checked after each frame, so a brief dip during a bounce is noticed too.
            EXPECT_GE(p.position.y, p.size * 0.5f - 1e-5f);
        }
    }
    const auto& p = scene.system->Particles().front();
    // abs, because q and -q are the same rotation. 0.999 corresponds to a turn of about 5 degrees.
    EXPECT_LT(std::abs(glm::dot(p.rotation, start)), 0.999f) << "it turned";
    EXPECT_NEAR(glm::length(p.rotation), 1.0f, 1e-4f);
    // 51 frames in all; the pieces were born in the first, so they are now 5 s old and still
    // within their 6 s.
    scene.Frames(10);
    for (const auto& q : scene.system->Particles()) {
        EXPECT_NEAR(q.position.y, q.size * 0.5f, 0.05f) << "at rest on the floor after 5 s";
        EXPECT_LT(glm::length(glm::vec2(q.velocity.x, q.velocity.z)), 0.2f);
    }
    // Brings their age to 6.2 s, past the lifetime; the cycle ended long ago, so nothing is left
    // alive.
    scene.Frames(12);
    EXPECT_EQ(scene.system->ParticleCount(), 0u);
    EXPECT_FALSE(scene.system->IsAlive());
}

}  // namespace
