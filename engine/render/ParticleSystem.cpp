/*
 * Simulates particles on the CPU in world space. Each Update first ages and moves the living ones
 * in Simulate, then lets RunEmission add new ones through EmitOne, which Emit also calls directly.
 * Two flags steer it: emitting gates RunEmission, while playing is only what IsPlaying reports.
 * Particles left after emission ends keep being simulated until they die.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {

constexpr float kShortestCycle = 0.001f;  // seconds; keeps a zero duration from spinning

}  // namespace

void ParticleSystem::Burst::Describe(Schema<Burst>& s) {
    s.Field("time", &Burst::time, FieldRange::Seconds());
    s.Field("count", &Burst::count, FieldRange::Between(0.0, 10000.0));
}

void ParticleSystem::Describe(Schema<ParticleSystem>& s) {
    s.Field("duration", &ParticleSystem::duration, FieldRange::AboveUpTo(0.0, 3600.0));
    s.Field("looping", &ParticleSystem::looping);
    s.Field("playOnAwake", &ParticleSystem::playOnAwake);
    s.Field("startLifetime", &ParticleSystem::startLifetime, FieldRange::Seconds());
    s.Field("startSpeed", &ParticleSystem::startSpeed, FieldRange::Between(-1000.0, 1000.0));
    s.Field("startSize", &ParticleSystem::startSize, FieldRange::Between(0.0, 1000.0));
    s.Field("startColor", &ParticleSystem::startColor, FieldRange::Unit());
    s.Field("gravityModifier", &ParticleSystem::gravityModifier, FieldRange::Between(-100.0, 100.0));
    s.Field("maxParticles", &ParticleSystem::maxParticles, FieldRange::Between(0.0, 100000.0));
    s.Field("rateOverTime", &ParticleSystem::rateOverTime, FieldRange::Between(0.0, 10000.0));
    s.Field("bursts", &ParticleSystem::bursts);
    s.Field("shape", &ParticleSystem::shape);
    s.Field("shapeAngle", &ParticleSystem::shapeAngle, FieldRange::Between(0.0, 180.0));
    s.Field("shapeRadius", &ParticleSystem::shapeRadius, FieldRange::Between(0.0, 1000.0));
    s.Field("colorOverLifetimeStart", &ParticleSystem::colorOverLifetimeStart, FieldRange::Unit());
    s.Field("colorOverLifetimeEnd", &ParticleSystem::colorOverLifetimeEnd, FieldRange::Unit());
    s.Field("sizeOverLifetimeStart", &ParticleSystem::sizeOverLifetimeStart, FieldRange::Between(0.0, 100.0));
    s.Field("sizeOverLifetimeEnd", &ParticleSystem::sizeOverLifetimeEnd, FieldRange::Between(0.0, 100.0));
    s.Field("trails", &ParticleSystem::trails);
    s.Field("trailLifetime", &ParticleSystem::trailLifetime, FieldRange::Between(0.0, 60.0));
    s.Field("trailWidth", &ParticleSystem::trailWidth, FieldRange::Between(0.0, 100.0));
    s.Field("trailColor", &ParticleSystem::trailColor, FieldRange::Unit());
    s.Field("material", &ParticleSystem::material);
    s.Field("renderMesh", &ParticleSystem::renderMesh);
    s.Field("startRotationSpeed", &ParticleSystem::startRotationSpeed);
    s.Field("collideFloor", &ParticleSystem::collideFloor);
    // Bounciness and floor friction carry no range here; Simulate clamps both to 0..1 where it
    // uses them.
    s.Field("bounciness", &ParticleSystem::bounciness);
    s.Field("floorFriction", &ParticleSystem::floorFriction);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void ParticleSystem::Play() {
    // Tests emitting, not playing, so a one-shot system can start again while its last particles
    // are still fading.
    if (emitting) {
        return;
    }
    playing = true;
    emitting = true;
    playbackTime = 0.0f;
    emissionCarry = 0.0f;
    burstFired.assign(bursts.size(), false);
}

void ParticleSystem::Stop(bool clear) {
    // Particles left alive still move and age, because Update checks the list and not this flag.
    playing = false;
    emitting = false;
    if (clear) {
        Clear();
    }
}

void ParticleSystem::Clear() {
    particles.clear();
}

void ParticleSystem::Emit(int count) {
    const double now = GetWorld().time.time;
    for (int i = 0; i < count; ++i) {
        EmitOne(now);
    }
}

void ParticleSystem::SetMaterial(std::shared_ptr<const Material> value) {
    material = Asset<Material>(value ? value->Path() : std::string(), std::move(value));
}

void ParticleSystem::Update() {
    const World& world = GetWorld();
    const float dt = world.time.deltaTime;
    // With no time passed, nothing ages and no burst fires, not even one at time 0.
    if (dt <= 0.0f) {
        return;
    }
    if (!emitting && particles.empty()) {
        playing = false;  // most systems wait for their next Play: nothing to age or emit
        return;
    }
    // Runs before emission so that a new particle shows its start position and size for one frame
    // before it moves.
    Simulate(dt, world.time.time);
    if (emitting) {
        RunEmission(dt);
    }
    if (playing && !emitting && particles.empty()) {
        playing = false;
    }
}

void ParticleSystem::Simulate(float dt, double now) {
    for (Particle& p : particles) {
        p.age += dt;
    }
    // Removing the dead before the loop below keeps NormalizedAge() under 1, so the blends never
    // run past their end values.
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
    const glm::vec3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
    for (Particle& p : particles) {
        // Velocity is updated before position, so each move already includes this frame's gravity.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        const float t = p.NormalizedAge();
        // With startSize 0.2 and a size blend from 1 to 0, a particle halfway through its life is
        // 0.1 across.
        p.size = p.startSize * (sizeOverLifetimeStart + (sizeOverLifetimeEnd - sizeOverLifetimeStart) * t);
        p.color = p.startColor * glm::mix(colorOverLifetimeStart, colorOverLifetimeEnd, t);
        if (p.spinSpeed != 0.0f) {
            // Multiplying on the left turns the piece about a fixed world axis; normalizing stops
            // rounding errors from building up over many frames.
            p.rotation = glm::normalize(glm::angleAxis(p.spinSpeed * dt, p.spinAxis) * p.rotation);
        }
        // A piece rests on the floor by its half size, near enough for a tumbling chunk.
        const float rest = p.size * 0.5f;
        if (collideFloor && p.position.y < rest) {
            p.position.y = rest;
            // A piece already moving up is lifted to the floor but keeps its speed. One falling at
            // 5 with bounciness 0.35 leaves at 1.75, and friction 0.4 keeps 0.6 of its sideways
            // speed and spin.
            if (p.velocity.y < 0.0f) {
                const float keep = 1.0f - std::clamp(floorFriction, 0.0f, 1.0f);
                p.velocity = {p.velocity.x * keep, -p.velocity.y * std::clamp(bounciness, 0.0f, 1.0f),
                              p.velocity.z * keep};
                p.spinSpeed *= keep;
            }
        }
        if (trails) {
            p.trail.push_back({p.position, now});
            // Points are stored oldest first, so everything before the first one young enough can
            // be cut in one go.
            const auto kept = std::find_if(p.trail.begin(), p.trail.end(), [&](const TrailPoint& point) {
                return now - point.time <= static_cast<double>(trailLifetime);
            });
            p.trail.erase(p.trail.begin(), kept);
        }
    }
}

// Splits the frame at cycle ends so that bursts and looping come out right at any frame rate. With
// duration 1, playbackTime 0.9 and dt 0.3, it runs a step of 0.1 to the end, wraps to 0, then runs
// the remaining 0.2.
void ParticleSystem::RunEmission(float dt) {
    const float cycle = std::max(duration, kShortestCycle);
    // bursts is public and may change length after Play; the flags must match it before they are
    // indexed.
    if (burstFired.size() != bursts.size()) {
        burstFired.resize(bursts.size(), false);
    }
    const double now = GetWorld().time.time;
    float remaining = dt;
    while (remaining > 0.0f && emitting) {
        const bool reachesEnd = remaining >= cycle - playbackTime;
        const float step = reachesEnd ? cycle - playbackTime : remaining;
        const float end = reachesEnd ? cycle : playbackTime + step;
        for (size_t i = 0; i < bursts.size(); ++i) {
            // The comparison is strict, so a burst at time 0 fires in the first step, and one at
            // or past the cycle's length does not fire.
            if (!burstFired[i] && bursts[i].time < end) {
                burstFired[i] = true;
                for (int n = 0; n < bursts[i].count; ++n) {
                    EmitOne(now);
                }
            }
        }
        // At 10 per second a step of 0.016 s owes 0.16 of a particle. After seven steps the carry
        // is 1.12: one is emitted and 0.12 stays owed.
        emissionCarry += std::max(rateOverTime, 0.0f) * step;
        const float due = std::floor(emissionCarry);
        emissionCarry -= due;
        for (int n = 0; n < static_cast<int>(due); ++n) {
            EmitOne(now);
        }
        playbackTime = end;
        remaining -= step;
        if (reachesEnd) {
            if (looping) {
                playbackTime = 0.0f;
                std::fill(burstFired.begin(), burstFired.end(), false);
            } else {
                emitting = false;
            }
        }
    }
}

void ParticleSystem::EmitOne(double now) {
    // A refused particle is dropped, not queued, and uses up no random numbers.
    if (!GetWorld().particlesWanted || particles.size() >= static_cast<size_t>(std::max(maxParticles, 0))) {
        return;
    }
    // A look only: never a draw of the game's.
    Random& random = GetWorld().effectsRandom;
    // The order of the draws below is part of a seeded run's result; reordering them changes how
    // the effect looks.
    Particle p;
    p.lifetime = startLifetime.Draw(random);
    const float speed = startSpeed.Draw(random);
    p.startSize = startSize.Draw(random);

    glm::vec3 local(0.0f);
    glm::vec3 direction(0.0f, 0.0f, 1.0f);
    switch (shape) {
        case EnParticleShape::CONE: {
            // One draw sets both the start point and the lean: a particle at the centre flies
            // straight along +z, one at the rim leans by the full shapeAngle.
            const glm::vec2 disc = random.InsideUnitCircle();
            const float angle = glm::radians(std::clamp(shapeAngle, 0.0f, 90.0f));
            local = glm::vec3(disc * shapeRadius, 0.0f);
            const glm::vec3 spread(disc * std::sin(angle), std::cos(angle));
            // Near 90 degrees a draw close to the centre gives almost no length to normalize, so
            // the default +z is kept.
            if (glm::length(spread) > 1e-6f) {
                direction = glm::normalize(spread);
            }
            break;
        }
        case EnParticleShape::SPHERE: {
            // An even z with an even angle around it spreads directions evenly over the sphere,
            // without crowding at the poles.
            const float z = random.Range(-1.0f, 1.0f);
            const float phi = random.Range(0.0f, glm::two_pi<float>());
            const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
            direction = glm::vec3(ring * std::cos(phi), ring * std::sin(phi), z);
            // The cube root fills the ball evenly: a draw of 0.125 lands at half the radius, which
            // encloses an eighth of the volume.
            local = direction * (shapeRadius * std::cbrt(random.Value()));
            break;
        }
        case EnParticleShape::CIRCLE: {
            const float phi = random.Range(0.0f, glm::two_pi<float>());
            direction = glm::vec3(std::cos(phi), std::sin(phi), 0.0f);
            // In a disc the square root does the same: a draw of 0.25 lands at half the radius.
            local = direction * (shapeRadius * std::sqrt(random.Value()));
            break;
        }
    }
    const Transform& transform = GetTransform();
    p.position = transform.TransformPoint(local);
    // Only the rotation is applied to the direction, so the transform's scale moves the start
    // point but not the speed.
    p.velocity = glm::normalize(transform.Rotation() * direction) * speed;
    p.size = p.startSize * sizeOverLifetimeStart;
    if (const float spin = startRotationSpeed.Draw(random); spin != 0.0f) {
        const float z = random.Range(-1.0f, 1.0f);
        const float phi = random.Range(0.0f, glm::two_pi<float>());
        const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
        p.spinAxis = glm::vec3(ring * std::cos(phi), ring * std::sin(phi), z);
        p.spinSpeed = glm::radians(spin);
    }
    p.startColor = startColor;
    p.color = startColor * colorOverLifetimeStart;
    if (trails) {
        // The birth point opens the trail, so the first Simulate already has a segment to add to.
        p.trail.push_back({p.position, now});
    }
    particles.push_back(std::move(p));
}

}  // namespace engine
