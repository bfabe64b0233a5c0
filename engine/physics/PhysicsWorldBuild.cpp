#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorldState.h"

// PhysicsWorld: building the Bullet side of colliders and bodies from their components, and
// dropping it when an edit needs a rebuild.

namespace engine {

using namespace physicsdetail;

namespace {

constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;
// Against tunnelling, a fast body is swept as a sphere of this share of its inner radius: a body
// stopped at the time of impact then sits slightly inside what it hit, and the next step bounces
// it off with its full speed instead of finding a gap and stopping it.
constexpr float kSweptShare = 0.9f;
// The sweep runs when a step moves the body further than this share of its inner radius.
constexpr float kMotionShare = 0.5f;

// Bullet damps by v *= (1 - d)^dt; drag means v *= 1 - drag * dt per fixed step.
float DampingFor(float drag) {
    const auto dt = static_cast<float>(Time::kFixedDeltaTime);
    const float keep = std::clamp(1.0f - drag * dt, 0.0f, 1.0f);
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

float InnerRadius(const btCollisionShape& shape) {
    btVector3 low, high;
    shape.getAabb(btTransform::getIdentity(), low, high);
    const btVector3 half = (high - low) * 0.5f;
    return std::min({half.x(), half.y(), half.z()});
}

}  // namespace

void PhysicsWorld::BuildCollider(ColliderState& c) {
    const Collider& collider = *c.collider;
    const Transform& t = collider.GetTransform();
    c.built = true;
    c.trigger = collider.isTrigger;
    c.layer = LayerOf(collider);
    c.layerBits = 1u << c.layer;
    ++broadphaseChanges;
    c.SetSignature(collider.Signature());
    c.material = collider.material;
    c.scale = t.LossyScale();
    c.isBody = false;
    c.owner = c.body;
    c.kind = c.body ? c.body->kind : BodyKind::Static;
    const bool shapeOfBody = c.body && c.body->Dynamic() && !c.trigger;
    c.shape = collider.SharedShape(hulls, c.scale, shapeOfBody);
    c.rays.Forget();
    if (!c.shape) {
        c.seenVersion = t.Version();
        return;
    }
    if (shapeOfBody) {
        c.offset = OffsetIn(c.body->rigidbody->GetGameObject(), collider);
        KeepShapeOffset(c, c.scale);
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
    c.rays.Forget();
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
    ++broadphaseChanges;
    for (ColliderState* m : b.members) {
        if (m->built && m->shape && !m->object) {
            m->child = static_cast<int>(b.solids.size());
            b.solids.push_back(m);
            b.layerBits |= m->layerBits;
        }
    }
    btCollisionShape* shape = b.empty.get();
    b.SetOffset(btTransform::getIdentity());
    b.compound.reset();
    if (b.solids.size() == 1) {
        shape = b.solids[0]->shape.get();
        b.SetOffset(b.solids[0]->offset);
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
        b.SetOffset(principal);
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

void PhysicsWorld::AddObject(btCollisionObject& object) {
    if (object.getBroadphaseHandle()) {
        return;
    }
    ++broadphaseChanges;
    // Its shape may be new, or the old one rescaled, at the same address and pose.
    if (Proxy* proxy = ProxyOf(&object)) {
        proxy->bounds.Forget();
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
    ++broadphaseChanges;
    if (btRigidBody* body = btRigidBody::upcast(&object)) {
        dynamics->removeRigidBody(body);
    } else {
        dynamics->removeCollisionObject(&object);
    }
}

}  // namespace engine
