#pragma once

#include <LinearMath/btTransform.h>

#include <array>
#include <cstddef>
#include <optional>

namespace engine {

// What Bullet's iterative ray test last answered for one convex shape: the shape's pose and the
// ray segment, and where the ray entered it. The test is a pure function of those, so a ray asked
// again against a shape that has not moved (the aim line held still, the autopilot weighing the
// same targets) is answered from here. Kept with the shape and forgotten when it is rebuilt.
class ConvexRayMemo {
public:
    struct Answer {
        bool hit = false;
        float fraction = 0.0f;  // along the segment, below 1
        btVector3 normal{0, 0, 0};
        // Whether the shape holds the ray's start; worked out the first time a hit needs it.
        std::optional<bool> containsOrigin;
    };

    // The answer remembered for this pose and segment, or null.
    Answer* Find(const btTransform& pose, const btVector3& from, const btVector3& to);
    Answer& Remember(const btTransform& pose, const btVector3& from, const btVector3& to,
                     const Answer& answer);
    void Forget();

private:
    // A few rays, as several rays a frame meet the same shape in turn.
    static constexpr size_t kEntries = 4;
    struct Entry {
        btTransform pose;
        btVector3 from;
        btVector3 to;
        Answer answer;
    };
    std::array<Entry, kEntries> entries{};
    size_t used = 0;
    size_t next = 0;  // the entry written next, oldest first
};

}  // namespace engine
