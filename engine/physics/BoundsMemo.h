#pragma once

#include <btBulletCollisionCommon.h>

#include "engine/core/SameBits.h"

namespace engine {

// The broadphase bounds last worked out for one collision object, and what they came from: its
// shape, its pose, the contact threshold and, for a swept body, its interpolated pose. The bounds
// are a pure function of those, so an object that has not moved since (most of them, most of the
// time) gets them back without asking the shape. A shape edited in place (rescaled, or rebuilt at
// the same address) is not seen here: whoever owns the object forgets the memo then, and whenever
// the object is added to a world again.
class BoundsMemo {
public:
    // The bounds kept for the object as it is now, if they still hold.
    bool Recall(const btCollisionObject& object, bool swept, btScalar threshold, btVector3& low,
                btVector3& high) const {
        // The origin first: a moving object's differs. A forgotten memo has no shape.
        const btTransform& now = object.getWorldTransform();
        if (!SameBits(now.getOrigin(), pose.getOrigin()) || shape != object.getCollisionShape() ||
            !SameBits(now.getBasis(), pose.getBasis()) || swept != keptSwept ||
            !SameBits(threshold, keptThreshold) ||
            (swept && !SamePose(object.getInterpolationWorldTransform(), interpolation))) {
            return false;
        }
        low = keptLow;
        high = keptHigh;
        return true;
    }

    void Keep(const btCollisionObject& object, bool swept, btScalar threshold, const btVector3& low,
              const btVector3& high) {
        shape = object.getCollisionShape();
        keptSwept = swept;
        keptThreshold = threshold;
        pose = object.getWorldTransform();
        if (swept) {
            interpolation = object.getInterpolationWorldTransform();
        }
        keptLow = low;
        keptHigh = high;
    }

    void Forget() { shape = nullptr; }

    // Bit for bit: -0 and NaN poses are told apart as the shape's arithmetic would.
    static bool SamePose(const btTransform& a, const btTransform& b) {
        return SameBits(a.getOrigin(), b.getOrigin()) && SameBits(a.getBasis(), b.getBasis());
    }

private:
    btTransform pose;
    btTransform interpolation;
    btVector3 keptLow;
    btVector3 keptHigh;
    const btCollisionShape* shape = nullptr;
    btScalar keptThreshold = 0;
    bool keptSwept = false;
};

}  // namespace engine
