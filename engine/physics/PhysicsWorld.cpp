/*
 * Sets up the Bullet world and keeps a state record for each registered collider and rigid body,
 * with the component pointing back to its record. Registering makes no Bullet object: it fills the
 * record and raises flags, and ResolveOwners later ties each collider to the nearest rigid body at
 * or above it. While a body has no Bullet object, its velocities and forces wait in the record,
 * and the accessors use whichever of the two is current. Removal cuts the pointers on both sides
 * before the record is freed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorldState.h"

// PhysicsWorld: set-up, the layer matrix, the registry of colliders and bodies, and the body
// access Rigidbody goes through. Keeping Bullet in step is in PhysicsWorldSync.cpp, the step and
// its events in PhysicsWorldStep.cpp, rays in PhysicsWorldQueries.cpp.

namespace engine {

using namespace physicsdetail;

// ---------------------------------------------------------------- set-up

PhysicsWorld::PhysicsWorld() {
    // Bit b of layerMasks[a] says whether layers a and b collide; at first all of them do.
    layerMasks.fill(kAllLayers);
    // Bullet's default pools hold 4096 contact manifolds and pair algorithms (some 4 MB, most of
    // the physics' memory); a match keeps a handful at once, and past a pool Bullet allocates.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 256;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    // Bullet takes these as raw pointers and does not own them, so each must outlive the dynamics
    // world built on top.
    configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                               configuration.get());
    filter = std::make_unique<PairFilter>(*this);
    // Installed before the first object joins, so that even the first pairs go through the filter.
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    dynamics->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Static objects are refreshed one by one when they move.
    dynamics->setForceUpdateAllAabbs(false);
    // Penetration is resolved apart from velocities, so pushing out adds no speed to a bounce.
    btContactSolverInfo& info = dynamics->getSolverInfo();
    info.m_splitImpulse = 1;
    // Bullet splits off the push only for contacts deeper than this threshold; zero makes that
    // cover every overlap.
    info.m_splitImpulsePenetrationThreshold = 0.0f;
    // This hook is a global of Bullet's, shared by all worlds in the process, and Bullet calls it
    // only for objects that carry the custom material flag.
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
    // Bodies join first and so get lower sequence numbers than the colliders found here. Ownership
    // does not hang on this order, as it is resolved later.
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
        // The record reaches through to its component, so a component must leave the world before
        // it is destroyed. The pointers are cleared only if they still lead to this record.
        if (c->collider->state == c.get()) {
            c->collider->state = nullptr;
            c->collider->physics = nullptr;
        }
        // Bullet's world keeps raw pointers to its objects, so they are taken out before the
        // records are freed.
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
    // The null test comes first because typeid on a null pointer's target throws. A class derived
    // from PhysicsWorld would not match and gives null.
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
    // Nothing changed, so the costly re-adding of objects is skipped.
    if (GetLayerCollision(a, b) == collide) {
        return;
    }
    if (collide) {
        // Both masks are kept in step, so GetLayerCollision needs to read only one. For layers 1
        // and 3, mask 1 gains the value 8, mask 3 gains 2, and RefreshPairs gets 10.
        layerMasks[a] |= 1u << b;
        layerMasks[b] |= 1u << a;
    } else {
        layerMasks[a] &= ~(1u << b);
        layerMasks[b] &= ~(1u << a);
    }
    RefreshPairs((1u << a) | (1u << b));
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    // Besides giving an answer for a bad layer, this keeps the index inside the array and the
    // shift within range.
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        return false;
    }
    return (layerMasks[a] & (1u << b)) != 0;
}

void PhysicsWorld::RefreshPairs(uint32_t layerBits) {
    // The broadphase asks the filter only about new pairs: re-adding the objects asks again.
    for (const auto& c : colliders) {
        // An object without a broadphase handle is not in Bullet's world and must not be added by
        // a refresh. One layer bit in common is enough to pick an object.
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

// ---------------------------------------------------------------- registration

void PhysicsWorld::AddCollider(Collider& collider) {
    // A collider belongs to one world at a time; adding it again, here or to another world, does
    // nothing.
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
    // The owner is not looked up here, so colliders and bodies may join in either order.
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
    // Done while the record and its link to the body are still whole.
    Unbuild(*c);
    if (c->body) {
        std::erase(c->body->members, c);
    }
    // Remembered touches hold raw pointers to the record, so they go before it is freed.
    std::erase_if(touching, [&](const PairState& p) { return p.ca == c || p.cb == c; });
    collider.physics = nullptr;
    collider.state = nullptr;
    // This frees the record, and c must not be used after it.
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
    // A body's record names itself as its owner.
    b->owner = b.get();
    // Velocities set before joining move into the record, and the component's own copies are
    // zeroed so that the record is the one place that holds them.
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
    // The search starts at the collider's own object, so a body there wins over one on a parent,
    // and the nearest parent wins over those above it.
    for (const GameObject* o = &collider.GetGameObject(); o; o = o->Parent()) {
        for (const auto& component : o->Components()) {
            // A rigid body not registered with this world is passed over, and the search goes on
            // upwards.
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
        // A collider whose owner is unchanged keeps what was built for it.
        if (owner == c->body) {
            continue;
        }
        // Unbuilding comes before the relinking, while c->body still names the old owner. The
        // collider then leaves the old member list before joining the new one, so it is never in
        // two.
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

// ---------------------------------------------------------------- body access

glm::vec3 PhysicsWorld::BodyVelocity(const BodyState& b) const {
    return b.body ? ToGlm(b.body->getLinearVelocity()) : b.velocity;
}

void PhysicsWorld::SetBodyVelocity(BodyState& b, glm::vec3 value) {
    // Axis locks bind dynamic bodies only; a kinematic body takes the velocity as given.
    if (b.Dynamic()) {
        value = Masked(value, b.applied.constraints, FREEZE_POSITION_X);
    }
    if (b.body) {
        b.body->setLinearVelocity(ToBt(value));
        // Setting a velocity does not wake a sleeping body in Bullet, so without this the change
        // would wait until something else woke it.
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
    // Forces and impulses leave kinematic bodies alone.
    if (!b.Dynamic()) {
        return;
    }
    // The floor keeps the division for IMPULSE away from zero.
    const float mass = std::max(b.applied.mass, kMinMass);
    const uint32_t locks = b.applied.constraints;
    switch (mode) {
        case EnForceMode::FORCE:
        case EnForceMode::ACCELERATION: {
            // Bullet divides a force by the mass, so an acceleration is multiplied by it first: 3
            // on a mass of 2 becomes a force of 6 and acts as 3 again.
            const glm::vec3 f = mode == EnForceMode::FORCE ? force : force * mass;
            if (b.body) {
                // Bullet gathers this until the step and scales it by the body's linear factor; a
                // force waiting in the record is masked here instead.
                b.body->applyCentralForce(ToBt(f));
            } else {
                b.force += Masked(f, locks, FREEZE_POSITION_X);
            }
            break;
        }
        case EnForceMode::IMPULSE:
        case EnForceMode::VELOCITY_CHANGE: {
            // These modes change the velocity at once, whatever the step length: an impulse of 6
            // on a mass of 2 adds 3. The linear factor plays no part in setting a velocity, so the
            // locks are applied to the change itself.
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
    // Recorded even without a Bullet body, so the calls above already respect the new locks.
    b.applied.constraints = b.rigidbody->constraints;
    if (!b.body) {
        return;
    }
    ApplyBodySettings(b);
    const uint32_t locks = b.applied.constraints;
    // Motion already under way along a newly locked axis would otherwise carry on, so it is taken
    // out here.
    b.body->setLinearVelocity(ToBt(Masked(ToGlm(b.body->getLinearVelocity()), locks, FREEZE_POSITION_X)));
    b.body->setAngularVelocity(ToBt(Masked(ToGlm(b.body->getAngularVelocity()), locks, FREEZE_ROTATION_X)));
    // The offset is undone before the pose is stored, so the locks hold the body where it stands
    // at this call, not where it stood under earlier constraints.
    const btTransform pose = b.body->getWorldTransform() * b.offsetInverse;
    b.lockedPosition = ToGlm(pose.getOrigin());
    b.lockedRotation = ToGlm(pose.getRotation());
    b.body->activate(true);
}

// Nothing moves here: the target is only noted, and a later call replaces an earlier one. A null
// argument leaves that half of the target as it was.
void PhysicsWorld::MoveBody(BodyState& b, const glm::vec3* position, const glm::quat* rotation) {
    movesAsked = true;
    if (position) {
        b.movePosition = *position;
    }
    if (rotation) {
        b.moveRotation = *rotation;
    }
}

}  // namespace engine
