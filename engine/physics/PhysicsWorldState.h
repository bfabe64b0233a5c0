#pragma once

// What PhysicsWorld keeps for each collider and body on the Bullet side, and the conversions its
// source files share. Only the physics world's own sources include this.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/SameBits.h"
#include "engine/physics/BoundsRefresh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConvexRayMemo.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physicsdetail {

constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
constexpr float kMinMass = 1.0e-4f;

inline btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform ToBt(const glm::vec3& p, const glm::quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

inline bool AxisLocked(uint32_t constraints, uint32_t firstAxisFlag, int axis) {
    return (constraints & (firstAxisFlag << axis)) != 0;
}

inline btVector3 Factors(uint32_t constraints, uint32_t firstAxisFlag) {
    return btVector3(AxisLocked(constraints, firstAxisFlag, 0) ? 0.0f : 1.0f,
                     AxisLocked(constraints, firstAxisFlag, 1) ? 0.0f : 1.0f,
                     AxisLocked(constraints, firstAxisFlag, 2) ? 0.0f : 1.0f);
}

inline glm::vec3 Masked(glm::vec3 v, uint32_t constraints, uint32_t firstAxisFlag) {
    for (int axis = 0; axis < 3; ++axis) {
        if (AxisLocked(constraints, firstAxisFlag, axis)) {
            v[axis] = 0.0f;
        }
    }
    return v;
}

struct BodySettings {
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    bool useGravity = true;
    bool isKinematic = false;
    uint32_t constraints = 0;
    bool operator==(const BodySettings&) const = default;
};

inline BodySettings SettingsOf(const Rigidbody& r) {
    return {r.mass, r.drag, r.angularDrag, r.useGravity, r.isKinematic, r.constraints};
}

int LayerOf(const Collider& collider);
// Pose of a collider's shape in the unscaled frame of a parent object (or its own), from the local
// values in between, so that it does not change while the whole body moves.
btTransform OffsetIn(const GameObject& bodyObject, const Collider& collider);

}  // namespace engine::physicsdetail

namespace engine {

// What a Bullet collision object stands for; its user pointer points here.
struct PhysicsWorld::Proxy {
    bool isBody = false;  // a dynamic body's own object, holding the shapes of its solid colliders
    bool trigger = false;
    BodyKind kind = BodyKind::Static;
    uint32_t layerBits = 0;
    const BodyState* owner = nullptr;  // the rigid body this object moves with
    // Of its Bullet object; forgotten whenever the object is added to the world, which every
    // rebuilt or rescaled shape goes through.
    BoundsMemo bounds;
};

struct PhysicsWorld::ColliderState : Proxy {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's
    uint64_t seq = 0;
    BodyState* body = nullptr;  // the rigid body it moves with; null: static
    bool built = false;
    std::shared_ptr<btCollisionShape> shape;  // a hull may be shared with other colliders
    // Its own Bullet object: static and kinematic colliders and every trigger. A solid collider of
    // a dynamic body is a shape of the body's object instead.
    std::unique_ptr<btCollisionObject> object;
    btTransform offset = btTransform::getIdentity();  // in the unscaled frame of the body's object
    int child = -1;                                   // index among the body's shapes
    // What the Bullet side was built from, to notice edits.
    Collider::ShapeSignature signature;
    bool signatureHasNaN = false;
    glm::vec3 scale{1.0f};
    int layer = 0;
    PhysicMaterial material;
    uint64_t seenVersion = physicsdetail::kNever;
    // Its own object's pose as last placed, and the centre it was placed with.
    btTransform pose = btTransform::getIdentity();
    glm::vec3 poseCenter{0.0f};
    // For a shape on its body's own object, the world scale and centre `offset` was worked out
    // from: nothing else goes into it.
    glm::vec3 offsetScale{0.0f};
    glm::vec3 offsetCenter{0.0f};
    bool offsetKeyed = false;
    ConvexRayMemo rays;  // Bullet's answers for its shape; forgotten with the shape

    void SetSignature(const Collider::ShapeSignature& value) {
        signature = value;
        signatureHasNaN =
            std::any_of(value.values.begin(), value.values.end(), [](float v) { return v != v; });
    }
    // Whether `now` == the signature built from, as floats compare; asked of every collider at
    // every step, so by the bits first: the same bits are equal values unless one is NaN.
    bool SignatureIs(const Collider::ShapeSignature& now) const {
        if (now.revision != signature.revision) {
            return false;
        }
        if (SameBits(now.values, signature.values)) {
            return !signatureHasNaN;
        }
        return now.values == signature.values;
    }
};

struct PhysicsWorld::BodyState : Proxy {
    Rigidbody* rigidbody = nullptr;
    uint64_t seq = 0;
    physicsdetail::BodySettings applied;
    bool dirty = true;
    std::unique_ptr<btRigidBody> body;  // dynamic bodies only
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderState*> members;              // every collider attached, in the order they joined
    std::vector<ColliderState*> solids;               // the shapes of the body, by child index
    btTransform offset = btTransform::getIdentity();  // body frame in the unscaled frame of the object
    btTransform offsetInverse = btTransform::getIdentity();  // kept with it: every write-back needs it
    // Kept here while there is no Bullet body.
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    glm::vec3 force{0.0f};
    // Values of the locked coordinates, in the object's world pose.
    glm::vec3 lockedPosition{0.0f};
    glm::quat lockedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 preStepVelocity{0.0f};
    std::optional<glm::vec3> movePosition;
    std::optional<glm::quat> moveRotation;
    uint64_t seenVersion = physicsdetail::kNever;

    bool Dynamic() const { return kind == BodyKind::Dynamic; }
    void SetOffset(const btTransform& value) {
        offset = value;
        offsetInverse = offset.inverse();
    }
};

struct PhysicsWorld::PointRef {
    ColliderState* a;  // the collider created first
    ColliderState* b;
    const btManifoldPoint* point;
    bool flipped;  // a is the manifold's second object
    size_t found;  // its place among the points as Bullet lists them
};

struct PhysicsWorld::PairState {
    uint64_t a = 0;
    uint64_t b = 0;
    bool trigger = false;
    ColliderState* ca = nullptr;
    ColliderState* cb = nullptr;
    size_t begin = 0;  // range in `points`, while collecting
    size_t end = 0;

    friend bool operator<(const PairState& x, const PairState& y) {
        return std::tie(x.a, x.b, x.trigger) < std::tie(y.a, y.b, y.trigger);
    }
};

struct PhysicsWorld::PendingEvent {
    enum class Kind { Collision, TriggerEnter, TriggerExit };
    Kind kind = Kind::Collision;
    Handle<Collider> self;
    Handle<Collider> other;
    Handle<GameObject> selfBodyObject;
    Handle<Rigidbody> otherBody;
    glm::vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;
};

// Bullet's speculative contacts for fast bodies carry no restitution, so a fast ball would lose its
// speed at a wall. Clamping the motion to the time of impact at integration (which Bullet also
// does) is enough against tunnelling, so they are left out.
class PhysicsWorld::DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void updateAabbs() override { RefreshActiveBounds(*this, &BoundsOf); }

protected:
    void createPredictiveContacts(btScalar) override {}

private:
    static BoundsMemo* BoundsOf(const btCollisionObject& object);
};

class PhysicsWorld::PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld& owner) : world(owner) {}

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Proxy* a = ProxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Proxy* b = ProxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a && b && world.ShouldPair(*a, *b);
    }

private:
    const PhysicsWorld& world;
};

// Inline: every contact point and ray candidate goes through these.
inline PhysicsWorld::Proxy* PhysicsWorld::ProxyOf(const btCollisionObject* object) {
    return object ? static_cast<Proxy*>(object->getUserPointer()) : nullptr;
}

inline BoundsMemo* PhysicsWorld::DynamicsWorld::BoundsOf(const btCollisionObject& object) {
    Proxy* proxy = ProxyOf(&object);
    return proxy ? &proxy->bounds : nullptr;
}

inline PhysicsWorld::ColliderState* PhysicsWorld::ColliderAt(const Proxy& proxy, int childIndex) {
    if (!proxy.isBody) {
        return const_cast<ColliderState*>(static_cast<const ColliderState*>(&proxy));
    }
    const auto& b = static_cast<const BodyState&>(proxy);
    if (b.compound) {
        return childIndex >= 0 && static_cast<size_t>(childIndex) < b.solids.size() ? b.solids[childIndex]
                                                                                    : nullptr;
    }
    return b.solids.empty() ? nullptr : b.solids.front();
}

}  // namespace engine
