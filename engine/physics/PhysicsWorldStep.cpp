/*
 * Advances Bullet by one fixed step, decides which objects may form pairs, and turns contact
 * manifolds into collision and trigger events. Step saves the velocities from before the impact,
 * simulates, writes poses back, then collects the contacts. These are sorted and grouped into
 * pairs of colliders, and a comparison with the pairs in `touching`, left by the previous
 * collection, queues the enters and exits in `events`. DispatchEvents is a separate call that
 * hands the queue to game code, going through handles because receivers may destroy what later
 * events refer to.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorldState.h"

// PhysicsWorld: the fixed step, the pair filter and material callback, and the contacts and
// trigger overlaps collected after a step and handed out in a fixed order.

namespace engine {

using namespace physicsdetail;

namespace {

// Bullet keeps contact points a little before surfaces meet; closer than this counts as touching.
constexpr float kTouchDistance = 1e-3f;
// Below this sliding speed at a contact, static friction holds instead of dynamic friction.
constexpr float kStaticFrictionSpeed = 0.05f;

// Velocity of the object's surface at a world point, spin included, which is why the centre of
// mass is subtracted first. An object that is no rigid body counts as standing still.
btVector3 PointVelocity(const btCollisionObject* object, const btVector3& point) {
    const btRigidBody* body = btRigidBody::upcast(object);
    return body ? body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}

// Calls `call` on each component `target` has now, in order, while the object lives and stays
// active; a component destroyed by an earlier call is passed by. `receivers` is scratch.
template <class Call>
void Deliver(GameObject& target, std::vector<Handle<Component>>& receivers, const Call& call) {
    // Handles are copied out before the first call, because a receiver may add or remove
    // components and so upset a loop over the live list. Components added meanwhile are not
    // reached.
    const Handle<GameObject> object(&target);
    receivers.clear();
    for (const auto& c : target.Components()) {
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

}  // namespace

// ---------------------------------------------------------------- stepping

void PhysicsWorld::Step(float dt) {
    // The solver changes these velocities when it resolves an impact, so the approach speed that
    // VelocityAt reports has to be saved before it runs.
    for (const auto& b : bodies) {
        if (b->body) {
            b->preStepVelocity = ToGlm(b->body->getLinearVelocity());
        }
    }
    // With zero substeps allowed, Bullet advances once by exactly dt instead of cutting time into
    // its own fixed steps and interpolating.
    dynamics->stepSimulation(dt, 0);
    boundsStale = true;
    for (const auto& b : bodies) {
        // A body without a broadphase handle is not in the Bullet world and was not simulated, so
        // its Transform is left alone.
        if (b->body && b->body->getBroadphaseHandle()) {
            WriteBack(*b);
        }
    }
    CollectContacts();
}

bool PhysicsWorld::ShouldPair(const Proxy& a, const Proxy& b) const {
    // Colliders without a rigid body all have a null owner, so equality alone would take two
    // unrelated ones for parts of one body.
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

// True if any layer in a may meet any layer in b, as a dynamic body can carry shapes on several
// layers. Each round takes the lowest set bit: 0b0110 looks up mask 1, becomes 0b0100, looks up
// mask 2, becomes 0 and ends. Only the masks of a's layers are read, so the argument order is
// irrelevant only while the masks are symmetric.
bool PhysicsWorld::LayersCollide(uint32_t a, uint32_t b) const {
    while (a != 0) {
        if ((layerMasks[std::countr_zero(a)] & b) != 0) {
            return true;
        }
        a &= a - 1;
    }
    return false;
}

// Works out friction and bounce for each point from the two colliders' own materials, since the
// shapes of one compound body can differ in material. When a collider can't be found, the point's
// values are left as they were.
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
    // Drops the part of the motion along the normal. For relative (3, -4, 0) and normal (0, 1, 0)
    // the dot product is -4, leaving (3, 0, 0), whose squared length 9 is above 0.0025, so dynamic
    // friction applies.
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
    // Must come before the upcast below: a solid collider of a dynamic body has no object of its
    // own to read.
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
            // Ordering by seq gives a pair the same key whichever way round Bullet lists it;
            // otherwise a swapped manifold would look like an exit and a new enter.
            const bool flipped = c1->seq < c0->seq;
            points.push_back({flipped ? c1 : c0, flipped ? c0 : c1, &point, flipped, points.size()});
        }
    }
    // By pair, and within a pair in the order Bullet has them; std::sort needs no buffer.
    std::sort(points.begin(), points.end(), [](const PointRef& x, const PointRef& y) {
        return std::tie(x.a->seq, x.b->seq, x.found) < std::tie(y.a->seq, y.b->seq, y.found);
    });

    nextTouching.clear();
    // Each run of equal pairs becomes a half-open range: points of pairs (1,2), (1,2), (3,5) give
    // [0,2) and [2,3). The sort brings together points from different manifolds of the same two
    // colliders.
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
            // Appended in the order of the sorted points, so the list is itself sorted, as the
            // binary search and the merge below require.
            nextTouching.push_back(pair);
        }
        begin = end;
    }

    // Merges two sorted lists. With (1,2), (3,5) before and (1,2), (2,4) now, (1,2) is in both and
    // passes silently, (2,4) enters and (3,5) exits.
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
    // The kept pairs hold raw collider pointers that a later QueueExit follows, so a pair must
    // leave `touching` before either state is freed. Their point ranges mean nothing after this
    // call.
    std::swap(touching, nextTouching);
}

// Queues one event for each side, seen from that side. It has to run during collection, while the
// pair's range and the manifold points are still valid.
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
            // Opposite for the two sides: if self moves at (5, 0, 0) into a resting collider, its
            // event carries (-5, 0, 0) and the other's (5, 0, 0).
            e.relativeVelocity = VelocityAt(other) - VelocityAt(self);
            e.contacts.reserve(pair.end - pair.begin);
            for (size_t k = pair.begin; k < pair.end; ++k) {
                const PointRef& ref = points[k];
                const btManifoldPoint& p = *ref.point;
                // Bullet's normal points from the manifold's second object to its first.
                const bool selfIsFirst = (s == 0) != ref.flipped;
                // Turned so that it points from the other collider towards self. Unflipped, side 0
                // keeps Bullet's normal and side 1 negates it; flipped, the reverse.
                const glm::vec3 normal = ToGlm(p.m_normalWorldOnB) * (selfIsFirst ? 1.0f : -1.0f);
                e.contacts.push_back(
                    {ToGlm((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f), normal, p.getDistance()});
            }
        }
        events.push_back(std::move(e));
    }
}

void PhysicsWorld::QueueExit(const PairState& pair) {
    // Solid pairs end without an event, but are still tracked so that touching again after parting
    // counts as a new collision.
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

void PhysicsWorld::DispatchEvents() {
    if (events.empty()) {
        return;
    }
    // Taken out of `events` before any call, as game code may add and remove colliders. The
    // buffers are handed back afterwards to keep their room; a call that dispatched again itself
    // would find them taken and start empty ones.
    std::vector<PendingEvent> batch = std::move(spareEvents);
    // Events queued by receivers land in the other buffer and wait for the next dispatch.
    batch.swap(events);
    std::vector<Handle<Component>> receivers = std::move(spareReceivers);
    for (PendingEvent& e : batch) {
        Collider* self = e.self.Get();
        // An event whose colliders are not both alive is dropped, exits included.
        if (!self || !e.other) {
            continue;
        }
        GameObject* targets[2] = {&self->GetGameObject(), e.selfBodyObject.Get()};
        // A collider on the body's own object would otherwise have its components called twice.
        if (targets[1] == targets[0]) {
            targets[1] = nullptr;
        }
        Collision collision;
        collision.relativeVelocity = e.relativeVelocity;
        collision.contacts = std::move(e.contacts);
        const auto call = [&](Component& receiver) {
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
        // Taken before the first delivery, which may destroy the body's object and leave the raw
        // pointer dangling.
        const Handle<GameObject> second(targets[1]);
        Deliver(*targets[0], receivers, call);
        if (GameObject* bodyObject = second.Get()) {
            Deliver(*bodyObject, receivers, call);
        }
    }
    batch.clear();
    spareEvents = std::move(batch);
    receivers.clear();
    spareReceivers = std::move(receivers);
}

}  // namespace engine
