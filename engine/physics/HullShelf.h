#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

class btCollisionShape;

namespace engine {

// Convex hulls already built, by the exact bits of the points and scale they were built from.
// Hull building is the dear part of loading a sublevel, and each load builds the same towers
// again; a hull is never changed once built, so colliders can share one. Holds at most
// kMaxKept hulls (a run of many levels needs a few hundred), dropping the one unused longest.
class HullShelf {
public:
    static constexpr size_t kMaxKept = 256;

    // The hull kept for exactly these points at exactly this scale, or null.
    std::shared_ptr<btCollisionShape> Find(const std::vector<glm::vec3>& points, const glm::vec3& scale);
    void Keep(const std::vector<glm::vec3>& points, const glm::vec3& scale,
              std::shared_ptr<btCollisionShape> hull);
    size_t Size() const { return kept.size(); }

private:
    struct Entry {
        std::vector<glm::vec3> points;
        glm::vec3 scale;
        std::shared_ptr<btCollisionShape> hull;
    };
    std::vector<Entry> kept;  // the one used longest ago first
};

}  // namespace engine
