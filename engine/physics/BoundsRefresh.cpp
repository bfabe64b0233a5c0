#include "engine/physics/BoundsRefresh.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// What btDbvtBroadphase::setAabb does to every proxy of the dynamic set: it takes the new bounds
// and moves to the front of the current stage's list, so it stays out of the set of resting objects.
void Relink(btDbvtBroadphase& broadphase, btDbvtProxy& proxy, const btVector3& low, const btVector3& high) {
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

// btDbvtBroadphase::setAabb for bounds its leaf already contains: no tree update, no pair search.
void KeepInPlace(btDbvtBroadphase& broadphase, btDbvtProxy& proxy, const btVector3& low,
                 const btVector3& high) {
    ++broadphase.m_updates_call;
    Relink(broadphase, proxy, low, high);
}

// Bullet's Intersect for two tree volumes, NaN included (every ordered comparison must hold), four
// lanes at a time where the processor has them: the pair search asks it of every node it visits.
inline bool Meet(const btDbvtVolume& a, const btDbvtVolume& b) {
#if defined(__SSE2__)
    const __m128 lowUnderHigh = _mm_cmple_ps(_mm_loadu_ps(a.Mins()), _mm_loadu_ps(b.Maxs()));
    const __m128 highOverLow = _mm_cmpge_ps(_mm_loadu_ps(a.Maxs()), _mm_loadu_ps(b.Mins()));
    return (_mm_movemask_ps(_mm_and_ps(lowUnderHigh, highOverLow)) & 7) == 7;
#else
    return Intersect(a, b);
#endif
}

// Calls `process` for every leaf of the tree under `root` whose volume meets `leaf`'s, in the
// order btDbvt::collideTTpersistentStack meets them for a leaf: depth first, second child first.
template <typename Process>
void ForEachLeafMeeting(const btDbvtNode* root, const btDbvtNode& leaf, Process&& process) {
    if (!root) {
        return;
    }
    // Broadphase trees here hold a few dozen leaves; a deeper one grows the stack.
    constexpr int kInlineDepth = 64;
    const btDbvtNode* inlineStack[kInlineDepth];
    std::vector<const btDbvtNode*> grown;
    const btDbvtNode** stack = inlineStack;
    int capacity = kInlineDepth;
    int depth = 0;
    stack[depth++] = root;
    do {
        const btDbvtNode* node = stack[--depth];
        if (node == &leaf || !Meet(node->volume, leaf.volume)) {
            continue;
        }
        if (node->isleaf()) {
            process(*node);
            continue;
        }
        if (depth + 2 > capacity) {
            if (stack == inlineStack) {
                grown.assign(inlineStack, inlineStack + depth);
            }
            capacity *= 2;
            grown.resize(capacity);
            stack = grown.data();
        }
        stack[depth++] = node->childs[0];
        stack[depth++] = node->childs[1];
    } while (depth);
}

// btDbvtBroadphase::setAabb for a proxy of the dynamic set whose bounds leave its leaf, with the
// same tree update, counters, stage lists and pairs in the same order; the pair search walks the
// trees itself instead of through Bullet's virtual collider. `bounds` is the volume of low and high.
void MoveOutOfLeaf(btDbvtBroadphase& broadphase, btDbvtProxy& proxy, const btVector3& low,
                   const btVector3& high, btDbvtVolume bounds) {
    bool collide = false;
    ++broadphase.m_updates_call;
    if (Intersect(proxy.leaf->volume, bounds)) {
        const btVector3 delta = low - proxy.m_aabbMin;
        btVector3 velocity(((proxy.m_aabbMax - proxy.m_aabbMin) / 2) * broadphase.m_prediction);
        for (int axis = 0; axis < 3; ++axis) {
            if (delta[axis] < 0) {
                velocity[axis] = -velocity[axis];
            }
        }
        if (broadphase.m_sets[0].update(proxy.leaf, bounds, velocity, gDbvtMargin)) {
            ++broadphase.m_updates_done;
            collide = true;
        }
    } else {
        broadphase.m_sets[0].update(proxy.leaf, bounds);
        ++broadphase.m_updates_done;
        collide = true;
    }
    Relink(broadphase, proxy, low, high);
    if (!collide) {
        return;
    }
    broadphase.m_needcleanup = true;
    if (broadphase.m_deferedcollide) {
        return;
    }
    const btDbvtNode& leaf = *proxy.leaf;
    btOverlappingPairCache& pairs = *broadphase.m_paircache;
    const auto pairWith = [&](const btDbvtNode& other) {
        auto* a = static_cast<btDbvtProxy*>(other.data);
        btDbvtProxy* b = &proxy;
        if (a->m_uniqueId > b->m_uniqueId) {
            std::swap(a, b);
        }
        pairs.addOverlappingPair(a, b);
        ++broadphase.m_newpairs;
    };
    ForEachLeafMeeting(broadphase.m_sets[1].m_root, leaf, pairWith);
    ForEachLeafMeeting(broadphase.m_sets[0].m_root, leaf, pairWith);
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
        // A resting proxy and oversized bounds (Bullet takes the object out) go Bullet's own way.
        const bool sane = object.isStaticObject() || (high - low).length2() < btScalar(1e12);
        if (proxy && sane && proxy->stage != btDbvtBroadphase::STAGECOUNT) {
            const btDbvtVolume bounds = btDbvtVolume::FromMM(low, high);
            if (proxy->leaf->volume.Contain(bounds)) {
                KeepInPlace(broadphase, *proxy, low, high);
            } else {
                MoveOutOfLeaf(broadphase, *proxy, low, high, bounds);
            }
        } else {
            world.updateSingleAabb(&object);
        }
    }
}

}  // namespace engine
