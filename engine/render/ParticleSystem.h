#pragma once

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Color.h"
#include "engine/content/EnumNames.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/render/FloatRange.h"
#include "engine/render/Material.h"
#include "engine/render/MeshAsset.h"
#include "engine/render/TrailPoint.h"

namespace engine {

// Where new particles start, in the emitter's local space (the transform's forward is +z):
// CONE: on a disc of `shapeRadius` in the xy plane, flying along +z spread up to `shapeAngle`;
// SPHERE: inside a ball of `shapeRadius`, flying outwards; CIRCLE: on a disc of `shapeRadius`
// in the xy plane, flying outwards within that plane.
enum class EnParticleShape { CONE, SPHERE, CIRCLE };

template <>
struct EnumNames<EnParticleShape> {
    static constexpr std::array<std::string_view, 3> names{"CONE", "SPHERE", "CIRCLE"};
};

// A CPU particle effect, simulated in world space during Update with the world's game time and
// its seeded generator (a seeded run repeats exactly). Emitter motion is not passed on to the
// particles. A child object's particle system is a system of its own: Play, Stop and Clear act
// on this one only.
//
// Content: {"type": "ParticleSystem", "duration": 1, "looping": false, "startLifetime": [0.5, 1],
//           "startSpeed": 4, "startSize": 0.2, "startColor": "#FFFFFF", "gravityModifier": 1,
//           "rateOverTime": 0, "bursts": [{"time": 0, "count": 30}], "shape": "SPHERE",
//           "shapeRadius": 0.2, "colorOverLifetimeEnd": "#FFFFFF00", "material": "Materials/Spark"}
// Ranges ([min, max]) are drawn per particle; a number is a constant.
//
// A renderer draws Particles() as camera-facing quads (position, size, color times the material
// colour) and, with `trails` on, each particle's trail like a TrailRenderer strip. With a
// `renderMesh` each particle is that mesh instead, lit like any surface, scaled by its size and
// turned by its rotation: pieces that tumble (`startRotationSpeed`) and, with `collideFloor`,
// bounce and come to rest on the floor (y = 0) without taking part in the physics.
class ParticleSystem : public Component {
public:
    struct Burst {
        float time = 0.0f;  // seconds into each cycle
        int count = 30;

        static void Describe(Schema<Burst>& s);
    };
    struct Particle {
        glm::vec3 position{0.0f};  // world space
        glm::vec3 velocity{0.0f};  // metres per second
        float age = 0.0f;          // seconds
        float lifetime = 1.0f;     // seconds; the particle dies when age reaches it
        float startSize = 1.0f;
        float size = 1.0f;  // metres across
        Color startColor{1.0f};
        Color color{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 spinAxis{0.0f, 1.0f, 0.0f};
        float spinSpeed = 0.0f;         // radians per second
        std::vector<TrailPoint> trail;  // oldest first, with `trails` on

        float NormalizedAge() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
    };

    static constexpr float kGravity = 9.81f;  // metres per second squared, downwards (-y)

    static void Describe(Schema<ParticleSystem>& s);

    // Main
    float duration = 5.0f;  // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;  // plays whenever the component is enabled
    FloatRange startLifetime{5.0f};
    FloatRange startSpeed{5.0f};
    FloatRange startSize{1.0f};
    Color startColor{1.0f};
    float gravityModifier = 0.0f;  // times kGravity
    int maxParticles = 1000;       // emission waits while this many are alive
    // Emission
    float rateOverTime = 10.0f;  // particles per second
    std::vector<Burst> bursts;
    // Shape
    EnParticleShape shape = EnParticleShape::CONE;
    float shapeAngle = 25.0f;  // degrees from +z, cone only
    float shapeRadius = 1.0f;  // metres
    // Over lifetime: multiplied into the start values, blended from start to end with age
    Color colorOverLifetimeStart{1.0f};
    Color colorOverLifetimeEnd{1.0f};
    float sizeOverLifetimeStart = 1.0f;
    float sizeOverLifetimeEnd = 1.0f;
    // Trails
    bool trails = false;
    float trailLifetime = 0.2f;  // seconds a trail point lives
    float trailWidth = 0.1f;     // metres
    Color trailColor{1.0f};
    // Mesh particles
    FloatRange startRotationSpeed{0.0f};  // degrees per second about a random axis
    bool collideFloor = false;
    float bounciness = 0.35f;    // share of the downward speed a bounce keeps
    float floorFriction = 0.4f;  // share of the sideways speed and spin a bounce takes
    // Renderer
    Asset<Material> material;
    MeshAsset renderMesh;  // null: camera-facing quads

    void OnEnable() override;
    void Update() override;

    // Starts a new cycle at time 0, unless it is emitting already. Living particles stay.
    void Play();
    // Stops emitting; living particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    // Removes every living particle.
    void Clear();
    // Emits `count` particles now, playing or not (within maxParticles).
    void Emit(int count);

    // From Play until Stop, or until a non-looping cycle has ended and its particles are gone.
    bool IsPlaying() const { return playing; }
    bool IsEmitting() const { return emitting; }
    bool IsAlive() const { return emitting || !particles.empty(); }
    // Seconds into the current cycle.
    float PlaybackTime() const { return playbackTime; }

    size_t ParticleCount() const { return particles.size(); }
    const std::vector<Particle>& Particles() const { return particles; }

    const Material* GetMaterial() const { return material.Get(); }
    void SetMaterial(std::shared_ptr<const Material> value);

private:
    void Simulate(float dt, double now);
    void RunEmission(float dt);
    void EmitOne(double now);

    std::vector<Particle> particles;
    std::vector<bool> burstFired;
    float playbackTime = 0.0f;
    float emissionCarry = 0.0f;  // fraction of a particle owed by the rate
    bool playing = false;
    bool emitting = false;
};

}  // namespace engine
