#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <limits>

#include "engine/physics/PhysicsWorldState.h"
#include "engine/physics/RayShapeTest.h"
#include "engine/physics/RaySlabs.h"

// PhysicsWorld: rays.

namespace engine {

using namespace physicsdetail;

namespace {

constexpr float kMaxRayLength = 1.0e5f;
// Bullet's convex cast stops once within a millimetre of a surface; a hull grown by more than that
// bounds where it can report a hit.
constexpr float kHullRaySlack = 0.005f;
// How far past the asked limit a shortened ray still looks, as a share of the limit.
constexpr float kCutSlack = 1.001f;

// The one answer Bullet's ray test gives for a convex shape, any hit before the segment's end.
class ConvexRayRecorder final : public btCollisionWorld::RayResultCallback {
public:
    explicit ConvexRayRecorder(unsigned int flags) { m_flags = flags; }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        answer.hit = true;
        answer.fraction = result.m_hitFraction;
        answer.normal = normalInWorldSpace ? result.m_hitNormalLocal
                                           : result.m_collisionObject->getWorldTransform().getBasis() *
                                                 result.m_hitNormalLocal;
        return result.m_hitFraction;
    }

    ConvexRayMemo::Answer answer;
};

}  // namespace

// Collects the nearest hit of a ray. Candidates come from the broadphase; spheres, boxes and
// capsules are tested exactly here, other shapes through Bullet's ray test (convex ones through
// their memo, meshes reporting back through addSingleResult).
class PhysicsWorld::RayCallback final : public btCollisionWorld::RayResultCallback {
public:
    // Only hits before `fractionCap` of the segment are looked for.
    RayCallback(const btVector3& rayFrom, const btVector3& rayTo, float fractionCap, uint32_t layerMask,
                bool triggers)
        : from(rayFrom),
          to(rayTo),
          length((rayTo - rayFrom).length()),
          slabs(rayFrom, (rayTo - rayFrom) / length),
          mask(layerMask),
          hitTriggers(triggers) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
                  btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        m_closestHitFraction = fractionCap;
        lambdaMax = fractionCap * length;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Proxy* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return p && (hitTriggers || !p->trigger) && (p->layerBits & mask) != 0;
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

    // The broadphase's walk down its two trees (the moving set, then the fixed one), visiting
    // nodes in the same order, but passing by those that start beyond the nearest hit found so
    // far: nothing in them can be nearer, as a shape lies well inside its node's bounds. A leaf the
    // ray does not look for is passed by before its bounds are tested; once a hit lies at the
    // origin, nothing can come nearer and the walk ends.
    void Walk(const btDbvtBroadphase& tree, std::vector<const btDbvtNode*>& stack) {
        for (const btDbvt& set : tree.m_sets) {
            stack.clear();
            const btDbvtNode* node = set.m_root;
            while (node && m_closestHitFraction != 0.0f) {
                const btDbvtNode* next = nullptr;
                if (node->isinternal()) {
                    if (Crosses(node->volume)) {
                        stack.push_back(node->childs[0]);
                        next = node->childs[1];  // the second child is visited first
                    }
                } else if (const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
                           Wanted(*proxy) && Crosses(node->volume)) {
                    Test(*proxy);
                }
                if (!next && !stack.empty()) {
                    next = stack.back();
                    stack.pop_back();
                }
                node = next;
            }
        }
    }

    // The walk for a ray that can meet only `proxy`: the same test of its leaf and shape.
    void TestAlone(const btBroadphaseProxy& proxy) {
        const btDbvtNode* leaf = static_cast<const btDbvtProxy&>(proxy).leaf;
        if (leaf && Wanted(proxy) && Crosses(leaf->volume)) {
            Test(proxy);
        }
    }

    btVector3 normal{0, 0, 0};
    ColliderState* hit = nullptr;

private:
    bool Wanted(const btBroadphaseProxy& proxy) const {
        return needsCollision(const_cast<btBroadphaseProxy*>(&proxy));
    }

    void Test(const btBroadphaseProxy& proxy) {
        auto* object = static_cast<btCollisionObject*>(proxy.m_clientObject);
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
    }

    // Whether the segment, up to the nearest hit so far, crosses a node's bounds.
    bool Crosses(const btDbvtAabbMm& volume) const {
        return slabs.Crosses(volume.Mins(), volume.Maxs(), lambdaMax);
    }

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
            CastConvex(object, shape, pose, child);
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
        if (shape.isConvex()) {
            CastConvex(object, shape, pose, child);
        } else {
            CastThroughBullet(object, shape, pose, child);
        }
    }

    // Bullet's iterative test of a convex shape, through the shape's memo. The answer is taken as
    // Bullet would hand it to addSingleResult: only when nearer than the best so far.
    void CastConvex(btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose,
                    int child) {
        const Proxy* p = ProxyOf(&object);
        ColliderState* state = p ? ColliderAt(*p, child) : nullptr;
        ConvexRayMemo* memo = state && state->shape.get() == &shape ? &state->rays : nullptr;
        ConvexRayMemo::Answer* answer = memo ? memo->Find(pose, from, to) : nullptr;
        ConvexRayMemo::Answer fresh;
        if (!answer) {
            fresh = AskBullet(object, shape, pose);
            answer = memo ? &memo->Remember(pose, from, to, fresh) : &fresh;
        }
        if (!answer->hit || !(answer->fraction < m_closestHitFraction)) {
            return;
        }
        ColliderState* c = Accepted(&object, child);
        if (!c) {
            return;
        }
        if (!answer->containsOrigin) {
            answer->containsOrigin = ContainsOrigin(*c);
        }
        if (!*answer->containsOrigin) {
            Take(*c, &object, answer->fraction, answer->normal);
        }
    }

    // Where Bullet's ray test enters a convex shape, whatever has been hit so far.
    ConvexRayMemo::Answer AskBullet(btCollisionObject& object, const btCollisionShape& shape,
                                    const btTransform& pose) const {
        ConvexRayRecorder recorder(m_flags);
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), &object, &shape, pose,
                                        recorder);
        return recorder.answer;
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
        lambdaMax = fraction * length;  // farther candidates cannot be nearer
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
    RaySlabs slabs;
    uint32_t mask;
    bool hitTriggers;
    int currentChild = -1;  // the compound child under Bullet's test
    float lambdaMax;        // how far along the ray a hit could still be nearer
};

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, uint32_t layerMask, bool hitTriggers) {
    return Cast(origin, direction, maxDistance, std::numeric_limits<float>::infinity(), hit, layerMask,
                hitTriggers);
}

bool PhysicsWorld::RaycastCloserThan(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                     float closerThan, RaycastHit& hit, uint32_t layerMask,
                                     bool hitTriggers) {
    return Cast(origin, direction, maxDistance, closerThan, hit, layerMask, hitTriggers);
}

bool PhysicsWorld::Cast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        float closerThan, RaycastHit& hit, uint32_t layerMask, bool hitTriggers) {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || !(closerThan > 0.0f)) {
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
    // Each candidate's hit is worked out on its own, the same whatever else the ray meets, so
    // leaving out the far part of the segment cannot change a hit nearer than the cut. The cut
    // sits a little beyond `closerThan`, against rounding of the fraction.
    const float cap = std::min(1.0f, closerThan / reach * kCutSlack);
    RayCallback callback(from, to, cap, layerMask, hitTriggers);
    if (const btBroadphaseProxy* alone = LoneCandidate(layerMask)) {
        callback.TestAlone(*alone);
    } else {
        callback.Walk(*broadphase, rayStack);
    }
    const float distance = callback.m_closestHitFraction * reach;
    if (!callback.hit || !(distance < closerThan)) {
        return false;
    }
    hit.distance = distance;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(ToGlm(callback.normal));
    hit.collider = callback.hit->collider;
    return true;
}

const btBroadphaseProxy* PhysicsWorld::LoneCandidate(uint32_t layerMask) {
    for (const LoneCandidateMemo& memo : loneCandidates) {
        if (memo.layerMask == layerMask && memo.broadphaseChanges == broadphaseChanges) {
            return memo.proxy;
        }
    }
    const btBroadphaseProxy* found = nullptr;
    int count = 0;
    const auto consider = [&](const Proxy& proxy, const btCollisionObject* object) {
        if (object && object->getBroadphaseHandle() && (proxy.layerBits & layerMask) != 0) {
            found = object->getBroadphaseHandle();
            ++count;
        }
    };
    for (const auto& c : colliders) {
        consider(*c, c->object.get());
    }
    for (const auto& b : bodies) {
        consider(*b, b->body.get());
    }
    LoneCandidateMemo& memo = loneCandidates[nextLoneCandidate];
    nextLoneCandidate = (nextLoneCandidate + 1) % loneCandidates.size();
    memo = {layerMask, broadphaseChanges, count == 1 ? found : nullptr};
    return memo.proxy;
}

}  // namespace engine
