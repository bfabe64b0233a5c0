/*
 * Supplies the components and records that content documents name in the tests, and the registry
 * that ties those names to types. A type lists its loadable fields in Describe, pairing a document
 * key with a member, while the member initializers give the values an object starts with. Watcher
 * and Spawner also act when they wake and leave public counters and pointers for the tests to read
 * afterwards.
 */
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Color.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/EnumNames.h"
#include "engine/content/InterfaceRef.h"
#include "engine/content/Prefab.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

// Component and record types the content tests load documents into.
namespace contenttest {

enum class EnTestSide { PLAYER, ENEMY };

}  // namespace contenttest

// Stands outside contenttest because a specialization has to sit in a namespace that encloses
// engine, and ahead of the schemas below that describe an EnTestSide field.
template <>
struct engine::EnumNames<contenttest::EnTestSide> {
    // In the order of the enumerators: index 0 is PLAYER, index 1 is ENEMY. A new enumerator needs
    // its name in the same place.
    static constexpr std::array<std::string_view, 2> names{"PLAYER", "ENEMY"};
};

namespace contenttest {

// Not derived from engine::Component, so a reference to it has to reach a component such as Health
// through its other base.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void Damage(int amount) = 0;
};

class Health : public engine::Component, public IDamageable {
public:
    static void Describe(engine::Schema<Health>& s) { s.Field("hitPoints", &Health::hitPoints); }
    // There is no floor at zero: 3 hit points less 5 leave -2.
    void Damage(int amount) override { hitPoints -= amount; }
    int hitPoints = 3;
};

class Mover : public engine::Component {
public:
    static void Describe(engine::Schema<Mover>& s) {
        s.Field("speed", &Mover::speed);
        s.Field("offsetY", &Mover::offsetY);
        s.Field("follow", &Mover::follow);
    }
    float speed = 1.0f;
    float offsetY = 0.0f;
    engine::Handle<engine::Transform> follow;
};

// No Describe: a component without serialized fields.
class Marker : public engine::Component {};

// A record, not a component: it belongs to no game object and is reached through an Asset, as in
// Probe::settings. Its wall is an asset in turn, so one document can refer to another.
struct GateSettings {
    static void Describe(engine::Schema<GateSettings>& s) {
        s.Field("width", &GateSettings::width);
        s.Field("lanes", &GateSettings::lanes);
        s.Field("side", &GateSettings::side);
        s.Field("wall", &GateSettings::wall);
    }
    float width = 2.0f;
    int lanes = 3;
    EnTestSide side = EnTestSide::PLAYER;
    engine::Asset<engine::Prefab> wall;
};

// Probe holds one of these directly and more in a vector, so the target handle has to be wired at
// both depths.
struct Pair {
    static void Describe(engine::Schema<Pair>& s) {
        s.Field("a", &Pair::a);
        s.Field("b", &Pair::b);
        s.Field("target", &Pair::target);
    }
    int a = 1;
    float b = 2.0f;
    engine::Handle<engine::GameObject> target;
};

// One field of every kind a schema supports.
class Probe : public engine::Component {
public:
    static void Describe(engine::Schema<Probe>& s) {
        s.Field("flag", &Probe::flag);
        s.Field("count", &Probe::count);
        s.Field("big", &Probe::big);
        s.Field("speed", &Probe::speed);
        s.Field("precise", &Probe::precise);
        s.Field("label", &Probe::label);
        s.Field("v2", &Probe::v2);
        s.Field("v3", &Probe::v3);
        s.Field("v4", &Probe::v4);
        s.Field("tint", &Probe::tint);
        s.Field("turn", &Probe::turn);
        s.Field("side", &Probe::side);
        s.Field("numbers", &Probe::numbers);
        s.Field("triple", &Probe::triple);
        s.Field("pair", &Probe::pair);
        s.Field("pairs", &Probe::pairs);
        s.Field("object", &Probe::object);
        s.Field("transform", &Probe::transform);
        s.Field("mover", &Probe::mover);
        s.Field("damageable", &Probe::damageable);
        s.Field("effect", &Probe::effect);
        s.Field("settings", &Probe::settings);
    }
    bool flag = false;
    // Defaults other than zero, such as 3 here, 10 for speed and the single 9 in numbers, let a
    // test tell a field that was left out from one set to zero or empty.
    int32_t count = 3;
    int64_t big = 0;
    float speed = 10.0f;
    double precise = 0.0;
    std::string label = "none";
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 v4{0.0f};
    engine::Color tint{1.0f};
    // The glm constructor takes w first, so this is the identity rotation.
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    EnTestSide side = EnTestSide::PLAYER;
    std::vector<int> numbers{9};
    std::array<float, 3> triple{};
    Pair pair;
    std::vector<Pair> pairs;
    engine::Handle<engine::GameObject> object;
    engine::Handle<engine::Transform> transform;
    engine::Handle<Mover> mover;
    engine::InterfaceRef<IDamageable> damageable;
    engine::Asset<engine::Prefab> effect;
    engine::Asset<GateSettings> settings;
};

// Records, as it wakes, what its references pointed at: they must be wired before Awake.
class Watcher : public engine::Component {
public:
    static void Describe(engine::Schema<Watcher>& s) {
        s.Field("health", &Watcher::health);
        s.Field("damageable", &Watcher::damageable);
        s.Field("spawn", &Watcher::spawn);
    }
    void Awake() override {
        ++awakeCount;
        // Copied at this moment, because reading the handle later would not show whether it was
        // already wired when Awake ran.
        healthInAwake = health.Get();
        damageableInAwake = damageable.Get() != nullptr;
    }
    void OnEnable() override { ++enableCount; }
    engine::Handle<Health> health;
    engine::InterfaceRef<IDamageable> damageable;
    engine::Handle<engine::GameObject> spawn;
    Health* healthInAwake = nullptr;
    bool damageableInAwake = false;
    int awakeCount = 0;
    int enableCount = 0;
};

// Spawns its prefab field when it wakes, as a spawner in the game would.
class Spawner : public engine::Component {
public:
    static void Describe(engine::Schema<Spawner>& s) { s.Field("prefab", &Spawner::prefab); }
    void Awake() override {
        // Without a prefab nothing is created and spawned stays null.
        if (prefab) {
            spawned = prefab->Instantiate(GetWorld(), &GetGameObject());
        }
    }
    engine::Asset<engine::Prefab> prefab;
    engine::GameObject* spawned = nullptr;
};

// The strings are the names documents write under "type", so renaming one breaks the scenes that
// use it. Records go in through RegisterRecord, as they do not derive from Component. A call
// builds a fresh registry, which the caller owns.
inline engine::ComponentRegistry MakeRegistry() {
    engine::ComponentRegistry registry;
    registry.Register<Health>("Health");
    registry.Register<Mover>("Mover");
    registry.Register<Marker>("Marker");
    registry.Register<Probe>("Probe");
    registry.Register<Watcher>("Watcher");
    registry.Register<Spawner>("Spawner");
    registry.RegisterRecord<GateSettings>("GateSettings");
    registry.RegisterRecord<Pair>("Pair");
    return registry;
}

}  // namespace contenttest
