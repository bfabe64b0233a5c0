#include "engine/physics/BoundsRefresh.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace engine {
namespace {

// Bounds as Bullet works them out for its broadphase: the shape's box padded by the contact
// threshold, and for a moving body also the box at its interpolated pose.
void BoundsOf(const btCollisionObject& object, bool swept, const btVector3& threshold, btVector3& low,
              btVector3& high) {
    const btCollisionShape& shape = *object.getCollisionShape();
    shape.getAabb(object.getWorldTransform(), low, high);
    low -= threshold;
    high += threshold;
    // Between steps a body's interpolated pose is its pose: the same box again changes nothing.
    if (swept && !BoundsMemo::SamePose(object.getInterpolationWorldTransform(), object.getWorldTransform())) {
        btVector3 low2;
        btVector3 high2;
        shape.getAabb(object.getInterpolationWorldTransform(), low2, high2);
        low.setMin(low2 - threshold);
        high.setMax(high2 + threshold);
    }
}

// The bookkeeping of btDbvtBroadphase::setAabb for bounds its leaf already contains: the proxy
// moves to the front of the current stage's list, so it stays out of the set of resting objects.
void KeepInPlace(btDbvtBroadphase& broadphase, btDbvtProxy& proxy, const btVector3& low,
                 const btVector3& high) {
    ++broadphase.m_updates_call;
    btDbvtProxy*& from = broadphase.m_stageRoots[proxy.stage];
    if (proxy.links[0]) {
        proxy.links[0]->links[1] = proxy.links[1];
    } else {
        from = proxy.links[1];
    }
    if (proxy.links[1]) {
        proxy.links[1]->links[0] = proxy.links[0];
    }
    proxy.m_aabbMin = low;
    proxy.m_aabbMax = high;
    proxy.stage = broadphase.m_stageCurrent;
    btDbvtProxy*& to = broadphase.m_stageRoots[broadphase.m_stageCurrent];
    proxy.links[0] = nullptr;
    proxy.links[1] = to;
    if (to) {
        to->links[0] = &proxy;
    }
    to = &proxy;
}

}  // namespace

void RefreshActiveBounds(btCollisionWorld& world, BoundsMemoOf memoOf) {
    auto& broadphase = static_cast<btDbvtBroadphase&>(*world.getBroadphase());
    const bool all = world.getForceUpdateAllAabbs();
    const bool continuous = world.getDispatchInfo().m_useContinuous;
    const btScalar padding = gContactBreakingThreshold;
    const btVector3 threshold(padding, padding, padding);
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject& object = *objects[i];
        if (!all && !object.isActive()) {
            continue;
        }
        auto* proxy = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
        btVector3 low;
        btVector3 high;
        const bool swept = continuous && object.getInternalType() == btCollisionObject::CO_RIGID_BODY &&
                           !object.isStaticOrKinematicObject();
        BoundsMemo* memo = memoOf ? memoOf(object) : nullptr;
        if (!memo || !memo->Recall(object, swept, padding, low, high)) {
            BoundsOf(object, swept, threshold, low, high);
            if (memo) {
                memo->Keep(object, swept, padding, low, high);
            }
        }
        // A resting proxy, oversized bounds (Bullet takes the object out) and bounds that leave the
        // leaf all go Bullet's own way.
        const bool sane = object.isStaticObject() || (high - low).length2() < btScalar(1e12);
        if (proxy && sane && proxy->stage != btDbvtBroadphase::STAGECOUNT &&
            proxy->leaf->volume.Contain(btDbvtVolume::FromMM(low, high))) {
            KeepInPlace(broadphase, *proxy, low, high);
        } else {
            world.updateSingleAabb(&object);
        }
    }
}

}  // namespace engine
