#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <optional>
#include <tuple>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RayShapeTest.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
// Bullet keeps contact points a little before surfaces meet; closer than this counts as touching.
constexpr float kTouchDistance = 1e-3f;
// Against tunnelling, a fast body is swept as a sphere of this share of its inner radius: a body
// stopped at the time of impact then sits slightly inside what it hit, and the next step bounces
// it off with its full speed instead of finding a gap and stopping it.
constexpr float kSweptShare = 0.9f;
// The sweep runs when a step moves the body further than this share of its inner radius.
constexpr float kMotionShare = 0.5f;
constexpr float kMaxRayLength = 1.0e5f;
// Bullet's convex cast stops once within a millimetre of a surface; a hull grown by more than that
// bounds where it can report a hit.
constexpr float kHullRaySlack = 0.005f;
constexpr float kMinMass = 1.0e-4f;
// Below this sliding speed at a contact, static friction holds instead of dynamic friction.
constexpr float kStaticFrictionSpeed = 0.05f;
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;

btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
btTransform ToBt(const glm::vec3& p, const glm::quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}
glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

glm::mat4 LocalMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
           glm::scale(glm::mat4(1.0f), t.LocalScale());
}

// Bullet damps by v *= (1 - d)^dt; drag means v *= 1 - drag * dt per fixed step.
float DampingFor(float drag) {
    const auto dt = static_cast<float>(Time::kFixedDeltaTime);
    const float keep = std::clamp(1.0f - drag * dt, 0.0f, 1.0f);
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

bool AxisLocked(uint32_t constraints, uint32_t firstAxisFlag, int axis) {
    return (constraints & (firstAxisFlag << axis)) != 0;
}

btVector3 Factors(uint32_t constraints, uint32_t firstAxisFlag) {
    return btVector3(AxisLocked(constraints, firstAxisFlag, 0) ? 0.0f : 1.0f,
                     AxisLocked(constraints, firstAxisFlag, 1) ? 0.0f : 1.0f,
                     AxisLocked(constraints, firstAxisFlag, 2) ? 0.0f : 1.0f);
}

glm::vec3 Masked(glm::vec3 v, uint32_t constraints, uint32_t firstAxisFlag) {
    for (int axis = 0; axis < 3; ++axis) {
        if (AxisLocked(constraints, firstAxisFlag, axis)) {
            v[axis] = 0.0f;
        }
    }
    return v;
}

btVector3 PointVelocity(const btCollisionObject* object, const btVector3& point) {
    const btRigidBody* body = btRigidBody::upcast(object);
    return body ? body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}

float InnerRadius(const btCollisionShape& shape) {
    btVector3 low, high;
    shape.getAabb(btTransform::getIdentity(), low, high);
    const btVector3 half = (high - low) * 0.5f;
    return std::min({half.x(), half.y(), half.z()});
}

int LayerOf(const Collider& collider) {
    return std::clamp(collider.GetGameObject().layer, 0, PhysicsWorld::kLayerCount - 1);
}

// Pose of a collider's shape in the world, without scale.
btTransform ShapeWorldPose(const Collider& collider) {
    const Transform& t = collider.GetTransform();
    return ToBt(t.TransformPoint(collider.ShapeCenter()), t.Rotation());
}

// Pose of a collider's shape in the unscaled frame of a parent object (or its own), from the local
// values in between, so that it does not change while the whole body moves.
btTransform OffsetIn(const GameObject& bodyObject, const Collider& collider) {
    glm::mat4 m(1.0f);
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    for (const GameObject* o = &collider.GetGameObject(); o && o != &bodyObject; o = o->Parent()) {
        m = LocalMatrix(o->GetTransform()) * m;
        q = o->GetTransform().LocalRotation() * q;
    }
    m = glm::scale(glm::mat4(1.0f), bodyObject.GetTransform().LossyScale()) * m;
    return ToBt(glm::vec3(m * glm::vec4(collider.ShapeCenter(), 1.0f)), q);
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

BodySettings SettingsOf(const Rigidbody& r) {
    return {r.mass, r.drag, r.angularDrag, r.useGravity, r.isKinematic, r.constraints};
}

}  // namespace

// What a Bullet collision object stands for; its user pointer points here.
struct PhysicsWorld::Proxy {
    bool isBody = false;  // a dynamic body's own object, holding the shapes of its solid colliders
    bool trigger = false;
    BodyKind kind = BodyKind::Static;
    uint32_t layerBits = 0;
    const BodyState* owner = nullptr;  // the rigid body this object moves with
};

struct PhysicsWorld::ColliderState : Proxy {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's
    uint64_t seq = 0;
    BodyState* body = nullptr;  // the rigid body it moves with; null: static
    bool built = false;
    std::unique_ptr<btCollisionShape> shape;
    // Its own Bullet object: static and kinematic colliders and every trigger. A solid collider of
    // a dynamic body is a shape of the body's object instead.
    std::unique_ptr<btCollisionObject> object;
    btTransform offset = btTransform::getIdentity();  // in the unscaled frame of the body's object
    int child = -1;                                   // index among the body's shapes
    // What the Bullet side was built from, to notice edits.
    Collider::ShapeSignature signature;
    glm::vec3 scale{1.0f};
    int layer = 0;
    PhysicMaterial material;
    uint64_t seenVersion = kNever;
};

struct PhysicsWorld::BodyState : Proxy {
    Rigidbody* rigidbody = nullptr;
    uint64_t seq = 0;
    BodySettings applied;
    bool dirty = true;
    std::unique_ptr<btRigidBody> body;  // dynamic bodies only
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderState*> members;              // every collider attached, in the order they joined
    std::vector<ColliderState*> solids;               // the shapes of the body, by child index
    btTransform offset = btTransform::getIdentity();  // body frame in the unscaled frame of the object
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
    uint64_t seenVersion = kNever;

    bool Dynamic() const { return kind == BodyKind::Dynamic; }
};

struct PhysicsWorld::PointRef {
    ColliderState* a;  // the collider created first
    ColliderState* b;
    const btManifoldPoint* point;
    bool flipped;  // a is the manifold's second object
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

protected:
    void createPredictiveContacts(btScalar) override {}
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

// Collects the nearest hit of a ray. Candidates come from the broadphase; spheres, boxes and
// capsules are tested exactly here, other shapes through Bullet's ray test (which reports back
// through addSingleResult).
class PhysicsWorld::RayCallback final : public btCollisionWorld::RayResultCallback,
                                        public btBroadphaseRayCallback {
public:
    RayCallback(const btVector3& rayFrom, const btVector3& rayTo, uint32_t layerMask, bool triggers)
        : from(rayFrom),
          to(rayTo),
          length((rayTo - rayFrom).length()),
          mask(layerMask),
          hitTriggers(triggers) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
                  btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        const btVector3 direction = (to - from) / length;
        for (int axis = 0; axis < 3; ++axis) {
            m_rayDirectionInverse[axis] = direction[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[axis];
            m_signs[axis] = m_rayDirectionInverse[axis] < 0.0f;
        }
        m_lambda_max = length;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Proxy* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return p && (hitTriggers || !p->trigger) && (p->layerBits & mask) != 0;
    }

    // A broadphase candidate.
    bool process(const btBroadphaseProxy* proxy) override {
        if (m_closestHitFraction == 0.0f) {
            return false;
        }
        if (!needsCollision(const_cast<btBroadphaseProxy*>(proxy))) {
            return true;
        }
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                TestShape(*object, *compound->getChildShape(i), pose * compound->getChildTransform(i), i);
            }
        } else {
            TestShape(*object, *shape, pose, -1);
        }
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const int index = currentChild >= 0         ? currentChild
                          : result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex
                                                    : -1;
        ColliderState* c = Accepted(result.m_collisionObject, index);
        if (!c || ContainsOrigin(*c)) {
            return m_closestHitFraction;
        }
        const btVector3 worldNormal =
            normalInWorldSpace
                ? result.m_hitNormalLocal
                : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        Take(*c, result.m_collisionObject, result.m_hitFraction, worldNormal);
        return result.m_hitFraction;
    }

    btVector3 normal{0, 0, 0};
    ColliderState* hit = nullptr;

private:
    void TestShape(btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose,
                   int child) {
        RayShapeTest::Hit exact;
        if (shape.getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE) {
            // Hulls keep Bullet's iterative answer, which stops up to a millimetre short of the exact
            // one: the game's decisions rest on it, and a seeded run must play as it always has. The
            // exact test only spares the iteration where it cannot find a nearer hit.
            const auto bound = RayShapeTest::HullBound(shape, pose, from, to, kHullRaySlack, exact);
            if (bound == RayShapeTest::EnOutcome::MISS ||
                (bound == RayShapeTest::EnOutcome::HIT && exact.fraction >= m_closestHitFraction)) {
                return;
            }
            CastThroughBullet(object, shape, pose, child);
            return;
        }
        switch (RayShapeTest::Intersect(shape, pose, from, to, exact)) {
            case RayShapeTest::EnOutcome::HIT:
                if (exact.fraction < m_closestHitFraction) {
                    if (ColliderState* c = Accepted(&object, child)) {
                        Take(*c, &object, exact.fraction, exact.normal);
                    }
                }
                return;
            case RayShapeTest::EnOutcome::MISS:
                return;
            case RayShapeTest::EnOutcome::UNSUPPORTED:
                break;
        }
        CastThroughBullet(object, shape, pose, child);
    }

    void CastThroughBullet(btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose,
                           int child) {
        currentChild = child;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), &object, &shape, pose,
                                        *this);
        currentChild = -1;
    }

    ColliderState* Accepted(const btCollisionObject* object, int child) const {
        const Proxy* p = ProxyOf(object);
        ColliderState* c = p ? ColliderAt(*p, child) : nullptr;
        if (!c || (c->trigger && !hitTriggers) || (mask & (1u << c->layer)) == 0) {
            return nullptr;
        }
        return c;
    }

    void Take(ColliderState& c, const btCollisionObject* object, float fraction,
              const btVector3& worldNormal) {
        m_closestHitFraction = fraction;
        m_collisionObject = object;
        m_lambda_max = fraction * length;  // farther candidates cannot be nearer
        normal = worldNormal;
        hit = &c;
    }

    // Bullet may or may not report a convex shape around the origin; such a shape is never hit.
    bool ContainsOrigin(const ColliderState& c) const {
        if (!c.shape || !c.shape->isConvex()) {
            return false;  // meshes: back faces are filtered instead
        }
        btTransform pose;
        if (c.object) {
            pose = c.object->getWorldTransform();
        } else if (c.body && c.body->body) {
            pose = c.body->body->getWorldTransform();
            if (c.body->compound && c.child >= 0) {
                pose = pose * c.body->compound->getChildTransform(c.child);
            }
        } else {
            return false;
        }
        btGjkEpaSolver2::sResults results;
        return btGjkEpaSolver2::SignedDistance(from, 0.0f, static_cast<const btConvexShape*>(c.shape.get()),
                                               pose, results) < 0.0f;
    }

    btVector3 from;
    btVector3 to;
    float length;
    uint32_t mask;
    bool hitTriggers;
    int currentChild = -1;  // the compound child under Bullet's test
};

// ---------------------------------------------------------------- set-up

PhysicsWorld::PhysicsWorld() {
    layerMasks.fill(kAllLayers);
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                               configuration.get());
    filter = std::make_unique<PairFilter>(*this);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    dynamics->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Static objects are refreshed one by one when they move.
    dynamics->setForceUpdateAllAabbs(false);
    // Penetration is resolved apart from velocities, so pushing out adds no speed to a bounce.
    btContactSolverInfo& info = dynamics->getSolverInfo();
    info.m_splitImpulse = 1;
    info.m_splitImpulsePenetrationThreshold = 0.0f;
    gContactAddedCallback = &PhysicsWorld::ContactAdded;
}

PhysicsWorld::PhysicsWorld(World& world) : PhysicsWorld() {
    // What is already enabled in the scene joins now.
    std::vector<Rigidbody*> rigidbodies;
    std::vector<Collider*> found;
    for (const auto& root : world.Roots()) {
        root->GetComponentsInChildren(rigidbodies);
        root->GetComponentsInChildren(found);
    }
    for (Rigidbody* r : rigidbodies) {
        if (r->IsActiveAndEnabled()) {
            AddRigidbody(*r);
        }
    }
    for (Collider* c : found) {
        if (c->IsActiveAndEnabled()) {
            AddCollider(*c);
        }
    }
}

PhysicsWorld::~PhysicsWorld() {
    for (const auto& c : colliders) {
        if (c->collider->state == c.get()) {
            c->collider->state = nullptr;
            c->collider->physics = nullptr;
        }
        if (c->object) {
            RemoveObject(*c->object);
        }
    }
    for (const auto& b : bodies) {
        if (b->rigidbody->body == b.get()) {
            b->rigidbody->body = nullptr;
            b->rigidbody->physics = nullptr;
        }
        if (b->body) {
            RemoveObject(*b->body);
        }
    }
    bodies.clear();
    colliders.clear();
}

PhysicsWorld* PhysicsWorld::Of(const World& world) {
    // Looked up on every ray and every collider switched on: an exact type test, not a cast.
    PhysicsService* service = world.Physics();
    return service && typeid(*service) == typeid(PhysicsWorld) ? static_cast<PhysicsWorld*>(service)
                                                               : nullptr;
}

glm::vec3 PhysicsWorld::Gravity() const {
    return ToGlm(dynamics->getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& value) {
    dynamics->setGravity(ToBt(value));
    // Bullet skips sleeping bodies.
    for (const auto& b : bodies) {
        if (b->body && b->applied.useGravity) {
            b->body->setGravity(ToBt(value));
        }
    }
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        spdlog::warn("SetLayerCollision: layers {} and {} must be 0..{}", a, b, kLayerCount - 1);
        return;
    }
    if (GetLayerCollision(a, b) == collide) {
        return;
    }
    if (collide) {
        layerMasks[a] |= 1u << b;
        layerMasks[b] |= 1u << a;
    } else {
        layerMasks[a] &= ~(1u << b);
        layerMasks[b] &= ~(1u << a);
    }
    RefreshPairs((1u << a) | (1u << b));
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        return false;
    }
    return (layerMasks[a] & (1u << b)) != 0;
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.physics) {
        return;
    }
    auto state = std::make_unique<ColliderState>();
    state->collider = &collider;
    state->transform = &collider.GetTransform();
    state->seq = nextSeq++;
    collider.physics = this;
    collider.state = state.get();
    colliders.push_back(std::move(state));
    ownersDirty = true;
    unbuilt = true;
    if (!scene) {
        scene = &collider.GetWorld();
    }
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderState* c = collider.state;
    if (collider.physics != this || !c) {
        return;
    }
    Unbuild(*c);
    if (c->body) {
        std::erase(c->body->members, c);
    }
    std::erase_if(touching, [&](const PairState& p) { return p.ca == c || p.cb == c; });
    collider.physics = nullptr;
    collider.state = nullptr;
    std::erase_if(colliders, [&](const auto& p) { return p.get() == c; });
}

void PhysicsWorld::AddRigidbody(Rigidbody& rigidbody) {
    if (rigidbody.physics) {
        return;
    }
    auto b = std::make_unique<BodyState>();
    b->rigidbody = &rigidbody;
    b->seq = nextSeq++;
    b->applied = SettingsOf(rigidbody);
    b->isBody = true;
    b->kind = b->applied.isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    b->owner = b.get();
    b->velocity = rigidbody.velocity;
    b->angularVelocity = rigidbody.angularVelocity;
    rigidbody.velocity = glm::vec3(0.0f);
    rigidbody.angularVelocity = glm::vec3(0.0f);
    rigidbody.physics = this;
    rigidbody.body = b.get();
    bodies.push_back(std::move(b));
    ownersDirty = true;
}

void PhysicsWorld::RemoveRigidbody(Rigidbody& rigidbody) {
    BodyState* b = rigidbody.body;
    if (rigidbody.physics != this || !b) {
        return;
    }
    // Its colliders stay in the world: as static ones, or with a rigid body further up.
    for (ColliderState* m : b->members) {
        Unbuild(*m);
        m->body = nullptr;
    }
    b->members.clear();
    if (b->body) {
        RemoveObject(*b->body);
    }
    rigidbody.physics = nullptr;
    rigidbody.body = nullptr;
    std::erase_if(bodies, [&](const auto& p) { return p.get() == b; });
    ownersDirty = true;
}

PhysicsWorld::BodyState* PhysicsWorld::FindOwner(const Collider& collider) const {
    for (const GameObject* o = &collider.GetGameObject(); o; o = o->Parent()) {
        for (const auto& component : o->Components()) {
            if (auto* r = typeid(*component) == typeid(Rigidbody) ? static_cast<Rigidbody*>(component.get())
                                                                  : nullptr;
                r && r->physics == this) {
                return r->body;
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::ResolveOwners() {
    ownersDirty = false;
    for (const auto& c : colliders) {
        BodyState* owner = FindOwner(*c->collider);
        if (owner == c->body) {
            continue;
        }
        Unbuild(*c);
        if (c->body) {
            std::erase(c->body->members, c.get());
        }
        c->body = owner;
        if (owner) {
            owner->members.push_back(c.get());
        }
    }
}

// ---------------------------------------------------------------- keeping Bullet in step

void PhysicsWorld::SyncTransforms() {
    ApplyBodyMoves();
    if (ownersDirty) {
        ResolveOwners();
    }
    for (const auto& b : bodies) {
        CheckBody(*b);
    }
    CheckColliders();
    BuildPending();
    PlaceBodies();
}

void PhysicsWorld::SyncForQuery() {
    ApplyBodyMoves();
    if (ownersDirty) {
        ResolveOwners();
    }
    for (const auto& b : bodies) {
        CheckBody(*b);
    }
    if (!scene || collidersEdited) {
        CheckColliders();
    } else if (scene->PoseChanges() != checkedPoseChanges) {
        // Only the poses: a look at each transform's version, the rest only for those that moved.
        checkedPoseChanges = scene->PoseChanges();
        for (const auto& c : colliders) {
            if (c->built && c->transform->Version() != c->seenVersion) {
                CheckCollider(*c);
            }
        }
    }
    BuildPending();
    PlaceBodies();
}

void PhysicsWorld::CheckColliders() {
    if (scene) {
        checkedPoseChanges = scene->PoseChanges();
    }
    collidersEdited = false;
    for (const auto& c : colliders) {
        CheckCollider(*c);
    }
}

void PhysicsWorld::BuildPending() {
    if (!unbuilt) {
        return;
    }
    unbuilt = false;
    for (const auto& c : colliders) {
        if (!c->built) {
            BuildCollider(*c);
        }
    }
}

void PhysicsWorld::PlaceBodies() {
    for (const auto& b : bodies) {
        if (!b->Dynamic()) {
            continue;
        }
        if (b->dirty) {
            RebuildBody(*b);
        } else if (b->rigidbody->GetTransform().Version() != b->seenVersion) {
            PlaceBody(*b);  // game code moved it
        }
    }
}

void PhysicsWorld::ApplyBodyMoves() {
    // Moves asked of rigid bodies go to their Transforms first, so everything after sees them.
    for (const auto& b : bodies) {
        if (b->movePosition || b->moveRotation) {
            Transform& t = b->rigidbody->GetTransform();
            if (b->movePosition && b->moveRotation) {
                t.SetPositionAndRotation(*b->movePosition, *b->moveRotation);
            } else if (b->movePosition) {
                t.SetPosition(*b->movePosition);
            } else {
                t.SetRotation(*b->moveRotation);
            }
            b->movePosition.reset();
            b->moveRotation.reset();
        }
    }
}

void PhysicsWorld::CheckBody(BodyState& b) {
    const BodySettings now = SettingsOf(*b.rigidbody);
    if (now == b.applied) {
        return;
    }
    const bool kindChanged = now.isKinematic != b.applied.isKinematic;
    const bool locksChanged = now.constraints != b.applied.constraints;
    b.applied = now;
    if (kindChanged) {
        // Its colliders swap between shapes of the body and objects of their own.
        for (ColliderState* m : b.members) {
            Unbuild(*m);
        }
        if (b.body) {
            RemoveObject(*b.body);
            b.body.reset();
            b.compound.reset();
        }
        b.velocity = glm::vec3(0.0f);
        b.angularVelocity = glm::vec3(0.0f);
        b.kind = now.isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
        b.dirty = b.Dynamic();
        return;
    }
    if (locksChanged) {
        SetBodyConstraints(b);
    } else if (b.body) {
        ApplyBodySettings(b);
        b.body->activate(true);
    }
}

void PhysicsWorld::CheckCollider(ColliderState& c) {
    if (!c.built) {
        return;
    }
    const Collider& collider = *c.collider;
    if (collider.isTrigger != c.trigger || LayerOf(collider) != c.layer ||
        collider.Signature() != c.signature) {
        Unbuild(c);
        return;
    }
    c.material = collider.material;
    const Transform& t = collider.GetTransform();
    const uint64_t version = t.Version();
    if (version == c.seenVersion) {
        return;
    }
    c.seenVersion = version;
    if (t.LossyScale() != c.scale) {
        Unbuild(c);
        return;
    }
    if (c.object) {
        PlaceOwnObject(c, c.kind != BodyKind::Kinematic);
    } else if (c.shape && c.body) {
        // A shape of a dynamic body: only its place within the body matters.
        const btTransform offset = OffsetIn(c.body->rigidbody->GetGameObject(), collider);
        if (!(offset == c.offset)) {
            c.offset = offset;
            DetachShapes(*c.body);
        }
    }
}

void PhysicsWorld::BuildCollider(ColliderState& c) {
    const Collider& collider = *c.collider;
    const Transform& t = collider.GetTransform();
    c.built = true;
    c.trigger = collider.isTrigger;
    c.layer = LayerOf(collider);
    c.layerBits = 1u << c.layer;
    c.signature = collider.Signature();
    c.material = collider.material;
    c.scale = t.LossyScale();
    c.isBody = false;
    c.owner = c.body;
    c.kind = c.body ? c.body->kind : BodyKind::Static;
    const bool shapeOfBody = c.body && c.body->Dynamic() && !c.trigger;
    c.shape = collider.CreateShape(c.scale, shapeOfBody);
    if (!c.shape) {
        c.seenVersion = t.Version();
        return;
    }
    if (shapeOfBody) {
        c.offset = OffsetIn(c.body->rigidbody->GetGameObject(), collider);
        c.seenVersion = t.Version();
        DetachShapes(*c.body);
        return;
    }
    if (c.trigger) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                    (c.kind == BodyKind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                                : btCollisionObject::CF_KINEMATIC_OBJECT));
        c.object->forceActivationState(c.kind == BodyKind::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    } else {
        const btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c.shape.get());
        auto body = std::make_unique<btRigidBody>(info);
        int flags = body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (c.kind == BodyKind::Kinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            body->forceActivationState(DISABLE_DEACTIVATION);
        }
        body->setCollisionFlags(flags);
        c.object = std::move(body);
    }
    // Only touching contacts are solved: a contact still apart would take speed off a bounce.
    c.object->setContactProcessingThreshold(0.0f);
    c.object->setUserPointer(static_cast<Proxy*>(&c));
    PlaceOwnObject(c, true);
    AddObject(*c.object);
    c.seenVersion = t.Version();
}

void PhysicsWorld::Unbuild(ColliderState& c) {
    if (c.object) {
        RemoveObject(*c.object);
        c.object.reset();
    }
    if (c.body && std::find(c.body->solids.begin(), c.body->solids.end(), &c) != c.body->solids.end()) {
        DetachShapes(*c.body);
    }
    c.shape.reset();
    c.child = -1;
    c.built = false;
    unbuilt = true;
}

void PhysicsWorld::DetachShapes(BodyState& b) {
    b.dirty = true;
    if (b.body) {
        RemoveObject(*b.body);
        b.body->setCollisionShape(b.empty.get());
    }
    b.compound.reset();
    for (ColliderState* s : b.solids) {
        s->child = -1;
    }
    b.solids.clear();
}

void PhysicsWorld::RebuildBody(BodyState& b) {
    b.dirty = false;
    if (!b.body) {
        b.empty = std::make_unique<btEmptyShape>();
        const btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.empty.get(), btVector3(1, 1, 1));
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setCollisionFlags(b.body->getCollisionFlags() |
                                  btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        b.body->setContactProcessingThreshold(0.0f);
        // Never asleep: the scene has few dynamic bodies, and a sleeping one would miss what is
        // switched on or moved around it.
        b.body->forceActivationState(DISABLE_DEACTIVATION);
        b.body->setUserPointer(static_cast<Proxy*>(&b));
        b.body->setLinearVelocity(ToBt(Masked(b.velocity, b.applied.constraints, FREEZE_POSITION_X)));
        b.body->setAngularVelocity(ToBt(Masked(b.angularVelocity, b.applied.constraints, FREEZE_ROTATION_X)));
        b.velocity = glm::vec3(0.0f);
        b.angularVelocity = glm::vec3(0.0f);
    } else {
        RemoveObject(*b.body);
    }
    b.solids.clear();
    b.layerBits = 0;
    for (ColliderState* m : b.members) {
        if (m->built && m->shape && !m->object) {
            m->child = static_cast<int>(b.solids.size());
            b.solids.push_back(m);
            b.layerBits |= m->layerBits;
        }
    }
    btCollisionShape* shape = b.empty.get();
    b.offset = btTransform::getIdentity();
    b.compound.reset();
    if (b.solids.size() == 1) {
        shape = b.solids[0]->shape.get();
        b.offset = b.solids[0]->offset;
    } else if (b.solids.size() > 1) {
        // Centre of mass and principal axes from the shapes, weighted by their bounding volumes.
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
        std::vector<btScalar> masses;
        for (ColliderState* s : b.solids) {
            b.compound->addChildShape(s->offset, s->shape.get());
            btVector3 low, high;
            s->shape->getAabb(btTransform::getIdentity(), low, high);
            const btVector3 size = high - low;
            masses.push_back(std::max(size.x() * size.y() * size.z(), 1e-6f));
        }
        btTransform principal;
        btVector3 inertia;
        b.compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        for (size_t i = 0; i < b.solids.size(); ++i) {
            b.compound->updateChildTransform(static_cast<int>(i), principal.inverse() * b.solids[i]->offset,
                                             false);
        }
        b.compound->recalculateLocalAabb();
        b.offset = principal;
        shape = b.compound.get();
    }
    b.body->setCollisionShape(shape);
    ApplyBodySettings(b);
    if (b.force != glm::vec3(0.0f)) {
        b.body->applyCentralForce(ToBt(b.force));
        b.force = glm::vec3(0.0f);
    }
    AddObject(*b.body);
    PlaceBody(b);
}

void PhysicsWorld::ApplyBodySettings(BodyState& b) {
    btRigidBody& body = *b.body;
    const BodySettings& s = b.applied;
    const float mass = std::max(s.mass, kMinMass);
    btCollisionShape* shape = body.getCollisionShape();
    btVector3 inertia(mass, mass, mass);
    if (shape != b.empty.get()) {
        shape->calculateLocalInertia(mass, inertia);
    }
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    body.setDamping(DampingFor(s.drag), DampingFor(s.angularDrag));
    if (s.useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(dynamics->getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.setLinearFactor(Factors(s.constraints, FREEZE_POSITION_X));
    body.setAngularFactor(Factors(s.constraints, FREEZE_ROTATION_X));
    if (shape->isConvex()) {
        const float inner = InnerRadius(*shape);
        body.setCcdMotionThreshold(inner * kMotionShare);
        body.setCcdSweptSphereRadius(inner * kSweptShare);
    } else {
        body.setCcdMotionThreshold(0.0f);
    }
}

void PhysicsWorld::PlaceOwnObject(ColliderState& c, bool teleport) {
    const btTransform pose = ShapeWorldPose(*c.collider);
    c.object->setWorldTransform(pose);
    if (teleport) {
        c.object->setInterpolationWorldTransform(pose);
    }
    // Bullet refreshes the bounds of active objects at every step, and a query refreshes them
    // all when something moved; a static object's bounds are left alone there.
    if (c.object->getBroadphaseHandle()) {
        if (c.object->isActive()) {
            boundsStale = true;
        } else {
            dynamics->updateSingleAabb(c.object.get());
        }
    }
}

void PhysicsWorld::PlaceBody(BodyState& b) {
    const Transform& t = b.rigidbody->GetTransform();
    const glm::vec3 position = t.Position();
    const glm::quat rotation = t.Rotation();
    b.body->setCenterOfMassTransform(ToBt(position, rotation) * b.offset);
    boundsStale = true;
    b.lockedPosition = position;
    b.lockedRotation = rotation;
    b.seenVersion = t.Version();
}

void PhysicsWorld::WriteBack(BodyState& b) {
    btRigidBody& body = *b.body;
    const btTransform pose = body.getWorldTransform() * b.offset.inverse();
    glm::vec3 position = ToGlm(pose.getOrigin());
    glm::quat rotation = ToGlm(pose.getRotation());
    const uint32_t locks = b.applied.constraints;
    if (locks != FREEZE_NONE) {
        // Bullet's axis factors leave rounding drift; locked values are put back exactly.
        for (int axis = 0; axis < 3; ++axis) {
            if (AxisLocked(locks, FREEZE_POSITION_X, axis)) {
                position[axis] = b.lockedPosition[axis];
            }
        }
        if ((locks & FREEZE_ROTATION) == FREEZE_ROTATION) {
            rotation = b.lockedRotation;
        }
        body.setLinearVelocity(ToBt(Masked(ToGlm(body.getLinearVelocity()), locks, FREEZE_POSITION_X)));
        body.setAngularVelocity(ToBt(Masked(ToGlm(body.getAngularVelocity()), locks, FREEZE_ROTATION_X)));
        const btTransform clamped = ToBt(position, rotation) * b.offset;
        body.setWorldTransform(clamped);
        body.setInterpolationWorldTransform(clamped);
    }
    Transform& t = b.rigidbody->GetTransform();
    t.SetPositionAndRotation(position, rotation);
    b.seenVersion = t.Version();
    for (ColliderState* m : b.members) {
        if (m->object) {
            PlaceOwnObject(*m, true);  // triggers riding on the body
        }
        m->seenVersion = m->collider->GetTransform().Version();
    }
}

void PhysicsWorld::AddObject(btCollisionObject& object) {
    if (object.getBroadphaseHandle()) {
        return;
    }
    if (btRigidBody* body = btRigidBody::upcast(&object)) {
        dynamics->addRigidBody(body, kGroup, kMask);
    } else {
        dynamics->addCollisionObject(&object, kGroup, kMask);
    }
}

void PhysicsWorld::RemoveObject(btCollisionObject& object) {
    if (!object.getBroadphaseHandle()) {
        return;
    }
    if (btRigidBody* body = btRigidBody::upcast(&object)) {
        dynamics->removeRigidBody(body);
    } else {
        dynamics->removeCollisionObject(&object);
    }
}

void PhysicsWorld::RefreshPairs(uint32_t layerBits) {
    // The broadphase asks the filter only about new pairs: re-adding the objects asks again.
    for (const auto& c : colliders) {
        if (c->object && c->object->getBroadphaseHandle() && (c->layerBits & layerBits) != 0) {
            RemoveObject(*c->object);
            AddObject(*c->object);
        }
    }
    for (const auto& b : bodies) {
        if (b->body && b->body->getBroadphaseHandle() && (b->layerBits & layerBits) != 0) {
            RemoveObject(*b->body);
            AddObject(*b->body);
        }
    }
}

// ---------------------------------------------------------------- body access

glm::vec3 PhysicsWorld::BodyVelocity(const BodyState& b) const {
    return b.body ? ToGlm(b.body->getLinearVelocity()) : b.velocity;
}

void PhysicsWorld::SetBodyVelocity(BodyState& b, glm::vec3 value) {
    if (b.Dynamic()) {
        value = Masked(value, b.applied.constraints, FREEZE_POSITION_X);
    }
    if (b.body) {
        b.body->setLinearVelocity(ToBt(value));
        b.body->activate(true);
    } else {
        b.velocity = value;
    }
}

glm::vec3 PhysicsWorld::BodyAngularVelocity(const BodyState& b) const {
    return b.body ? ToGlm(b.body->getAngularVelocity()) : b.angularVelocity;
}

void PhysicsWorld::SetBodyAngularVelocity(BodyState& b, glm::vec3 value) {
    if (b.Dynamic()) {
        value = Masked(value, b.applied.constraints, FREEZE_ROTATION_X);
    }
    if (b.body) {
        b.body->setAngularVelocity(ToBt(value));
        b.body->activate(true);
    } else {
        b.angularVelocity = value;
    }
}

void PhysicsWorld::AddBodyForce(BodyState& b, const glm::vec3& force, EnForceMode mode) {
    if (!b.Dynamic()) {
        return;
    }
    const float mass = std::max(b.applied.mass, kMinMass);
    const uint32_t locks = b.applied.constraints;
    switch (mode) {
        case EnForceMode::FORCE:
        case EnForceMode::ACCELERATION: {
            const glm::vec3 f = mode == EnForceMode::FORCE ? force : force * mass;
            if (b.body) {
                b.body->applyCentralForce(ToBt(f));
            } else {
                b.force += Masked(f, locks, FREEZE_POSITION_X);
            }
            break;
        }
        case EnForceMode::IMPULSE:
        case EnForceMode::VELOCITY_CHANGE: {
            const glm::vec3 dv =
                Masked(mode == EnForceMode::IMPULSE ? force / mass : force, locks, FREEZE_POSITION_X);
            if (b.body) {
                b.body->setLinearVelocity(b.body->getLinearVelocity() + ToBt(dv));
            } else {
                b.velocity += dv;
            }
            break;
        }
    }
    if (b.body) {
        b.body->activate(true);
    }
}

void PhysicsWorld::SetBodyConstraints(BodyState& b) {
    b.applied.constraints = b.rigidbody->constraints;
    if (!b.body) {
        return;
    }
    ApplyBodySettings(b);
    const uint32_t locks = b.applied.constraints;
    b.body->setLinearVelocity(ToBt(Masked(ToGlm(b.body->getLinearVelocity()), locks, FREEZE_POSITION_X)));
    b.body->setAngularVelocity(ToBt(Masked(ToGlm(b.body->getAngularVelocity()), locks, FREEZE_ROTATION_X)));
    const btTransform pose = b.body->getWorldTransform() * b.offset.inverse();
    b.lockedPosition = ToGlm(pose.getOrigin());
    b.lockedRotation = ToGlm(pose.getRotation());
    b.body->activate(true);
}

void PhysicsWorld::MoveBody(BodyState& b, const glm::vec3* position, const glm::quat* rotation) {
    if (position) {
        b.movePosition = *position;
    }
    if (rotation) {
        b.moveRotation = *rotation;
    }
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::Step(float dt) {
    for (const auto& b : bodies) {
        if (b->body) {
            b->preStepVelocity = ToGlm(b->body->getLinearVelocity());
        }
    }
    dynamics->stepSimulation(dt, 0);
    boundsStale = true;
    for (const auto& b : bodies) {
        if (b->body && b->body->getBroadphaseHandle()) {
            WriteBack(*b);
        }
    }
    CollectContacts();
}

bool PhysicsWorld::ShouldPair(const Proxy& a, const Proxy& b) const {
    if (a.owner && a.owner == b.owner) {
        return false;  // parts of one body
    }
    if (!a.trigger && !b.trigger) {
        if (!a.isBody && !b.isBody) {
            return false;  // solid contacts need a dynamic body
        }
    } else if (a.kind == BodyKind::Static && b.kind == BodyKind::Static) {
        return false;  // triggers need something that moves
    }
    return LayersCollide(a.layerBits, b.layerBits);
}

bool PhysicsWorld::LayersCollide(uint32_t a, uint32_t b) const {
    while (a != 0) {
        if ((layerMasks[std::countr_zero(a)] & b) != 0) {
            return true;
        }
        a &= a - 1;
    }
    return false;
}

PhysicsWorld::Proxy* PhysicsWorld::ProxyOf(const btCollisionObject* object) {
    return object ? static_cast<Proxy*>(object->getUserPointer()) : nullptr;
}

PhysicsWorld::ColliderState* PhysicsWorld::ColliderAt(const Proxy& proxy, int childIndex) {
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

bool PhysicsWorld::ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wa, int, int indexA,
                                const btCollisionObjectWrapper* wb, int, int indexB) {
    const Proxy* pa = ProxyOf(wa->getCollisionObject());
    const Proxy* pb = ProxyOf(wb->getCollisionObject());
    const ColliderState* a = pa ? ColliderAt(*pa, indexA) : nullptr;
    const ColliderState* b = pb ? ColliderAt(*pb, indexB) : nullptr;
    if (!a || !b) {
        return false;
    }
    const btVector3 relative = PointVelocity(wa->getCollisionObject(), point.getPositionWorldOnA()) -
                               PointVelocity(wb->getCollisionObject(), point.getPositionWorldOnB());
    const btVector3& n = point.m_normalWorldOnB;
    const btVector3 sliding = relative - n * relative.dot(n);
    const bool slides = sliding.length2() > kStaticFrictionSpeed * kStaticFrictionSpeed;
    const PhysicMaterial& ma = a->material;
    const PhysicMaterial& mb = b->material;
    point.m_combinedFriction =
        PhysicMaterial::Combine(slides ? ma.dynamicFriction : ma.staticFriction, ma.frictionCombine,
                                slides ? mb.dynamicFriction : mb.staticFriction, mb.frictionCombine);
    point.m_combinedRestitution =
        PhysicMaterial::Combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
    return true;
}

// ---------------------------------------------------------------- events

glm::vec3 PhysicsWorld::VelocityAt(const ColliderState& c) const {
    if (c.body && c.body->Dynamic()) {
        return c.body->preStepVelocity;
    }
    if (const btRigidBody* body = btRigidBody::upcast(c.object.get());
        body && c.kind == BodyKind::Kinematic) {
        return ToGlm(body->getLinearVelocity());
    }
    return glm::vec3(0.0f);
}

void PhysicsWorld::CollectContacts() {
    points.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        const Proxy* p0 = ProxyOf(m->getBody0());
        const Proxy* p1 = ProxyOf(m->getBody1());
        if (count == 0 || !p0 || !p1) {
            continue;
        }
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& point = m->getContactPoint(j);
            ColliderState* c0 = ColliderAt(*p0, point.m_index0);
            ColliderState* c1 = ColliderAt(*p1, point.m_index1);
            if (!c0 || !c1 || c0 == c1) {
                continue;
            }
            const bool flipped = c1->seq < c0->seq;
            points.push_back({flipped ? c1 : c0, flipped ? c0 : c1, &point, flipped});
        }
    }
    std::stable_sort(points.begin(), points.end(), [](const PointRef& x, const PointRef& y) {
        return std::tie(x.a->seq, x.b->seq) < std::tie(y.a->seq, y.b->seq);
    });

    nextTouching.clear();
    for (size_t begin = 0; begin < points.size();) {
        const PointRef& first = points[begin];
        size_t end = begin;
        bool close = false;
        while (end < points.size() && points[end].a == first.a && points[end].b == first.b) {
            close = close || points[end].point->getDistance() <= kTouchDistance;
            ++end;
        }
        const PairState pair{
            first.a->seq, first.b->seq, first.a->trigger || first.b->trigger, first.a, first.b, begin, end};
        // Once touching, a pair stays so while Bullet keeps any contact between the two.
        if (close || std::binary_search(touching.begin(), touching.end(), pair)) {
            nextTouching.push_back(pair);
        }
        begin = end;
    }

    size_t i = 0;
    size_t j = 0;
    while (i < touching.size() || j < nextTouching.size()) {
        if (j == nextTouching.size() || (i < touching.size() && touching[i] < nextTouching[j])) {
            QueueExit(touching[i++]);
        } else if (i == touching.size() || nextTouching[j] < touching[i]) {
            QueueEnter(nextTouching[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    std::swap(touching, nextTouching);
}

void PhysicsWorld::QueueEnter(const PairState& pair) {
    const ColliderState* sides[2] = {pair.ca, pair.cb};
    for (int s = 0; s < 2; ++s) {
        const ColliderState& self = *sides[s];
        const ColliderState& other = *sides[1 - s];
        PendingEvent e;
        e.kind = pair.trigger ? PendingEvent::Kind::TriggerEnter : PendingEvent::Kind::Collision;
        e.self.Reset(self.collider);
        e.other.Reset(other.collider);
        e.selfBodyObject.Reset(self.body ? &self.body->rigidbody->GetGameObject() : nullptr);
        e.otherBody.Reset(other.body ? other.body->rigidbody : nullptr);
        if (!pair.trigger) {
            e.relativeVelocity = VelocityAt(other) - VelocityAt(self);
            for (size_t k = pair.begin; k < pair.end; ++k) {
                const PointRef& ref = points[k];
                const btManifoldPoint& p = *ref.point;
                // Bullet's normal points from the manifold's second object to its first.
                const bool selfIsFirst = (s == 0) != ref.flipped;
                const glm::vec3 normal = ToGlm(p.m_normalWorldOnB) * (selfIsFirst ? 1.0f : -1.0f);
                e.contacts.push_back(
                    {ToGlm((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f), normal, p.getDistance()});
            }
        }
        events.push_back(std::move(e));
    }
}

void PhysicsWorld::QueueExit(const PairState& pair) {
    if (!pair.trigger) {
        return;
    }
    const ColliderState* sides[2] = {pair.ca, pair.cb};
    for (int s = 0; s < 2; ++s) {
        PendingEvent e;
        e.kind = PendingEvent::Kind::TriggerExit;
        e.self.Reset(sides[s]->collider);
        e.other.Reset(sides[1 - s]->collider);
        e.selfBodyObject.Reset(sides[s]->body ? &sides[s]->body->rigidbody->GetGameObject() : nullptr);
        events.push_back(std::move(e));
    }
}

void PhysicsWorld::Deliver(GameObject* target, const std::function<void(Component&)>& call) {
    const Handle<GameObject> object(target);
    std::vector<Handle<Component>> receivers;
    for (const auto& c : target->Components()) {
        receivers.emplace_back(c.get());
    }
    for (const auto& receiver : receivers) {
        const GameObject* o = object.Get();
        if (!o || o->IsDestroying() || !o->ActiveInHierarchy()) {
            return;
        }
        if (Component* c = receiver.Get(); c && !c->IsDestroying()) {
            call(*c);
        }
    }
}

void PhysicsWorld::DispatchEvents() {
    if (events.empty()) {
        return;
    }
    std::vector<PendingEvent> batch;
    batch.swap(events);
    for (PendingEvent& e : batch) {
        Collider* self = e.self.Get();
        if (!self || !e.other) {
            continue;
        }
        GameObject* targets[2] = {&self->GetGameObject(), e.selfBodyObject.Get()};
        if (targets[1] == targets[0]) {
            targets[1] = nullptr;
        }
        Collision collision;
        collision.relativeVelocity = e.relativeVelocity;
        collision.contacts = std::move(e.contacts);
        const std::function<void(Component&)> call = [&](Component& receiver) {
            Collider* other = e.other.Get();
            if (!other) {
                return;  // destroyed by an earlier call
            }
            switch (e.kind) {
                case PendingEvent::Kind::Collision:
                    collision.collider = other;
                    collision.rigidbody = e.otherBody.Get();
                    collision.gameObject = &other->GetGameObject();
                    receiver.OnCollisionEnter(collision);
                    break;
                case PendingEvent::Kind::TriggerEnter:
                    receiver.OnTriggerEnter(*other);
                    break;
                case PendingEvent::Kind::TriggerExit:
                    receiver.OnTriggerExit(*other);
                    break;
            }
        };
        const Handle<GameObject> second(targets[1]);
        Deliver(targets[0], call);
        if (GameObject* bodyObject = second.Get()) {
            Deliver(bodyObject, call);
        }
    }
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, uint32_t layerMask, bool hitTriggers) {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f)) {
        return false;
    }
    SyncForQuery();
    if (boundsStale) {
        dynamics->updateAabbs();
        boundsStale = false;
    }
    const glm::vec3 dir = direction / length;
    const float reach = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * reach);
    RayCallback callback(from, to, layerMask, hitTriggers);
    broadphase->rayTest(from, to, callback);
    if (!callback.hit) {
        return false;
    }
    hit.distance = callback.m_closestHitFraction * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(ToGlm(callback.normal));
    hit.collider = callback.hit->collider;
    return true;
}

}  // namespace engine
