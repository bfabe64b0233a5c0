/*
 * Searches the kept hulls one by one and orders them by use: a hit moves to the back, a new hull
 * joins at the back, and a full shelf drops its front entry. Dropping one releases only the
 * shelf's share, so colliders still holding that hull keep it alive.
 */
#include "engine/physics/HullShelf.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstring>

#include "engine/core/SameBits.h"

namespace engine {

namespace {

bool SamePoints(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(glm::vec3)) == 0);
}

}  // namespace

std::shared_ptr<btCollisionShape> HullShelf::Find(const std::vector<glm::vec3>& points,
                                                  const glm::vec3& scale) {
    for (auto e = kept.begin(); e != kept.end(); ++e) {
        if (SameBits(e->scale, scale) && SamePoints(e->points, points)) {
            // A hit on A turns A, B, C into B, C, A; e then refers to B, so the result is read
            // from the back.
            std::rotate(e, e + 1, kept.end());
            return kept.back().hull;
        }
    }
    return nullptr;
}

// Does not look for an equal entry, so call it only after Find has missed.
void HullShelf::Keep(const std::vector<glm::vec3>& points, const glm::vec3& scale,
                     std::shared_ptr<btCollisionShape> hull) {
    if (!hull) {
        return;
    }
    if (kept.size() >= kMaxKept) {
        kept.erase(kept.begin());
    }
    kept.push_back({points, scale, std::move(hull)});
}

}  // namespace engine
