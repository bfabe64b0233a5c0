#pragma once

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned box, in whatever space its owner says (mesh space for Mesh, world space for
// MeshRenderer::WorldBounds). An empty box (no point added yet) has min > max.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    static Bounds Empty();
    static Bounds FromCenterSize(const glm::vec3& center, const glm::vec3& size);

    bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
    glm::vec3 Extents() const { return (max - min) * 0.5f; }

    void Encapsulate(const glm::vec3& point);
    void Encapsulate(const Bounds& other);
    // Points on the faces count as inside.
    bool Contains(const glm::vec3& point) const;
    bool Intersects(const Bounds& other) const;
    // The box around this box carried through `matrix` (all eight corners); empty stays empty.
    Bounds Transformed(const glm::mat4& matrix) const;
};

}  // namespace engine
