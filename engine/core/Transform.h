#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {

// Position, rotation and scale of a GameObject relative to its parent. World space: y up,
// x right, z forward; Euler angles are degrees applied z first, then x, then y.
// Every GameObject has exactly one Transform, created with it and destroyed with it.
class Transform final : public Component {
public:
    const glm::vec3& LocalPosition() const { return localPosition; }
    const glm::quat& LocalRotation() const { return localRotation; }
    const glm::vec3& LocalScale() const { return localScale; }
    void SetLocalPosition(const glm::vec3& value);
    void SetLocalRotation(const glm::quat& value);
    void SetLocalScale(const glm::vec3& value);

    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& value);
    void SetRotation(const glm::quat& value);
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    // World Euler angles in degrees, each in [0, 360).
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;

    // Rotates by Euler angles (degrees) about the world axes, or the local ones.
    void Rotate(const glm::vec3& degrees, bool worldSpace = false);
    void Translate(const glm::vec3& delta, bool worldSpace = true);

    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;

    Transform* Parent() const;
    // Re-parents the object (nullptr: to the scene root). With worldPositionStays the world
    // pose is kept, otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t ChildCount() const;
    Transform* GetChild(size_t index) const;
    // Finds a descendant by a slash-separated path of names ("Gate/Wall").
    Transform* Find(std::string_view path) const;
    // Index among the parent's children.
    size_t SiblingIndex() const;

    // Grows on every change of this transform, of an ancestor or of the parent; lets engine
    // services (physics, rendering) notice moves cheaply.
    uint64_t Version() const { return stale ? Refresh() : version; }

private:
    void Touch();
    void MarkDescendantsStale();
    // Takes a new version for a stale transform (its stale ancestors first).
    uint64_t Refresh() const;
    // The cached world matrix, brought up to date first.
    const glm::mat4& WorldMatrix() const;
    const glm::mat4& WorldInverse() const;

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    // A move bumps this version and marks the subtree stale; a stale transform takes a new
    // version when next asked. Marking stops at stale transforms (their subtree is stale
    // already), so a rig whose bones move many times a frame is walked about once.
    mutable uint64_t version = 0;
    mutable bool stale = true;  // possibly created under a stale parent
    // World pose as of a version; reads between moves reuse it instead of walking the parents.
    mutable uint64_t matrixVersion = 0;
    mutable bool matrixValid = false;
    mutable glm::mat4 worldMatrix{1.0f};
    // This transform's own translate-rotate-scale; only a change of its local values makes it
    // again, so a child that merely rides along with a moving parent skips that part.
    mutable bool localMatrixValid = false;
    mutable glm::mat4 localMatrix{1.0f};
    // Inverse of worldMatrix as of matrixVersion, for the world-to-local conversions.
    mutable uint64_t inverseVersion = 0;
    mutable bool inverseValid = false;
    mutable glm::mat4 worldInverse{1.0f};
    mutable uint64_t rotationVersion = 0;
    mutable bool rotationValid = false;
    mutable glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
