/*
 * Stores position, rotation and scale relative to the parent and derives world poses on demand
 * through the parent chain. The local setters end in Touch, which raises the version and flags
 * descendants stale without computing any matrix. Getters rebuild a cached world matrix, inverse
 * or rotation when its version is out of date, so even const reads write to the object.
 * World-space setters convert into the parent's space and go through the local ones.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Euler.h"
#include "engine/core/GameObject.h"
#include "engine/core/MatrixProduct.h"
#include "engine/core/SameBits.h"
#include "engine/core/World.h"

namespace engine {

void Transform::Touch() {
    ++version;
    ++GetGameObject().GetWorld().poseChanges;
    MarkDescendantsStale();
}

// After a first move, further moves look no deeper than the direct children until one of them is
// refreshed.
void Transform::MarkDescendantsStale() {
    for (const auto& child : GetGameObject().Children()) {
        Transform& t = child->GetTransform();
        // A stale transform's whole subtree is stale already.
        if (!t.stale) {
            t.stale = true;
            t.MarkDescendantsStale();
        }
    }
}

// Raises the version though no local value changed, because the caches compare versions and would
// otherwise keep a pose built on the old parent. Checking the direct parent is enough: if it is
// fresh, so are its ancestors.
uint64_t Transform::Refresh() const {
    // Ancestors first, so that no fresh transform sits under a stale one.
    if (const Transform* parent = Parent(); parent && parent->stale) {
        parent->Refresh();
    }
    stale = false;
    return ++version;
}

// Physics writes back poses of bodies at rest: an unchanged local value keeps the local matrix.
void Transform::SetLocalPosition(const glm::vec3& value) {
    if (!SameBits(value, localPosition)) {
        localMatrixValid = false;
    }
    localPosition = value;
    Touch();
}

void Transform::SetLocalRotation(const glm::quat& value) {
    // Normalizing on each set keeps rounding error from building up over repeated turns.
    const glm::quat normalized = glm::normalize(value);
    if (!SameBits(normalized, localRotation)) {
        localMatrixValid = false;
    }
    localRotation = normalized;
    Touch();
}

void Transform::SetLocalScale(const glm::vec3& value) {
    if (!SameBits(value, localScale)) {
        localMatrixValid = false;
    }
    localScale = value;
    Touch();
}

glm::vec3 Transform::LocalEulerAngles() const {
    return EulerFromQuat(localRotation);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(QuatFromEuler(degrees));
}

Transform* Transform::Parent() const {
    GameObject* p = GetGameObject().Parent();
    return p ? &p->GetTransform() : nullptr;
}

// The local matrix is translation times rotation times scale, so a point is scaled, then rotated,
// then moved. The returned reference is to the cache, which a later rebuild overwrites; copy it to
// keep a pose.
const glm::mat4& Transform::WorldMatrix() const {
    const uint64_t now = Version();
    if (matrixValid && matrixVersion == now) {
        return worldMatrix;
    }
    if (!localMatrixValid) {
        localMatrix =
            MatrixProduct::Multiply(MatrixProduct::Multiply(glm::translate(glm::mat4(1.0f), localPosition),
                                                            glm::mat4_cast(localRotation)),
                                    glm::scale(glm::mat4(1.0f), localScale));
        localMatrixValid = true;
    }
    const Transform* parent = Parent();
    worldMatrix = parent ? MatrixProduct::Multiply(parent->WorldMatrix(), localMatrix) : localMatrix;
    matrixVersion = now;
    matrixValid = true;
    inverseValid = false;
    return worldMatrix;
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    return WorldMatrix();
}

const glm::mat4& Transform::WorldInverse() const {
    // This must come first: it brings matrixVersion up to date for the check below.
    const glm::mat4& world = WorldMatrix();
    if (!inverseValid || inverseVersion != matrixVersion) {
        worldInverse = glm::inverse(world);
        inverseVersion = matrixVersion;
        inverseValid = true;
    }
    return worldInverse;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return WorldInverse();
}

// Needs only the parent's matrix: under an unrotated parent at (10, 0, 0) with scale 2, local (1,
// 0, 0) gives (12, 0, 0).
glm::vec3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? glm::vec3(MatrixProduct::Multiply(parent->WorldMatrix(), glm::vec4(localPosition, 1.0f)))
                  : localPosition;
}

glm::quat Transform::Rotation() const {
    const Transform* parent = Parent();
    if (!parent) {
        return localRotation;
    }
    const uint64_t now = Version();
    if (rotationValid && rotationVersion == now) {
        return worldRotation;
    }
    worldRotation = glm::normalize(parent->Rotation() * localRotation);
    rotationVersion = now;
    rotationValid = true;
    return worldRotation;
}

// Multiplies axis by axis and ignores rotation, so it is approximate for a rotated child of an
// unevenly scaled parent.
glm::vec3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? parent->LossyScale() * localScale : localScale;
}

void Transform::SetPosition(const glm::vec3& value) {
    const Transform* parent = Parent();
    SetLocalPosition(
        parent ? glm::vec3(MatrixProduct::Multiply(parent->WorldInverse(), glm::vec4(value, 1.0f))) : value);
}

void Transform::SetRotation(const glm::quat& value) {
    const Transform* parent = Parent();
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * value : value);
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Transform::EulerAngles() const {
    return EulerFromQuat(Rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(QuatFromEuler(degrees));
}

glm::vec3 Transform::Forward() const {
    return Rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}

void Transform::Rotate(const glm::vec3& degrees, bool worldSpace) {
    const glm::quat delta = QuatFromEuler(degrees);
    // A delta on the left turns about the world axes, one on the right about the transform's own.
    if (worldSpace) {
        SetRotation(delta * Rotation());
    } else {
        SetLocalRotation(localRotation * delta);
    }
}

// A local delta is rotated but not scaled, so (0, 0, 1) moves one world unit along Forward at any
// scale.
void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    SetPosition(Position() + (worldSpace ? delta : Rotation() * delta));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(MatrixProduct::Multiply(WorldMatrix(), glm::vec4(local, 1.0f)));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(MatrixProduct::Multiply(WorldInverse(), glm::vec4(world, 1.0f)));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    return Rotation() * local;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject& self = GetGameObject();
    GameObject* newParent = parent ? &parent->GetGameObject() : nullptr;
    if (newParent == self.Parent()) {
        return;
    }
    // The walk starts at the new parent itself, so parenting an object to itself is refused too.
    for (GameObject* p = newParent; p; p = p->Parent()) {
        if (p == &self) {
            return;  // would make a cycle
        }
    }
    // The world pose must be read before Detach, while it still follows from the old parent.
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();
    World& world = self.GetWorld();
    world.AttachTo(world.Detach(self), newParent);
    if (worldPositionStays) {
        localMatrixValid = false;  // the scale is set here, not through its setter
        // World scale 6 under a parent of scale 2 becomes local scale 3. A zero parent axis cannot
        // be divided by, so the world value is used there.
        const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
        localScale = glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                               parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                               parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
        // These convert through the new parent, so they must come after AttachTo.
        SetPosition(worldPosition);
        SetRotation(worldRotation);
    }
    Touch();
    // If it stayed fresh under a stale parent, later marking would stop at that parent and never
    // reach it.
    stale = true;  // the new parent may be stale
}

size_t Transform::ChildCount() const {
    return GetGameObject().Children().size();
}

Transform* Transform::GetChild(size_t index) const {
    const auto& children = GetGameObject().Children();
    return index < children.size() ? &children[index]->GetTransform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* found = GetGameObject().FindPath(path);
    return found ? &found->GetTransform() : nullptr;
}

size_t Transform::SiblingIndex() const {
    const GameObject& self = GetGameObject();
    // An object without a parent has the world's roots as siblings.
    const auto& siblings = self.Parent() ? self.Parent()->Children() : self.GetWorld().Roots();
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == &self) {
            return i;
        }
    }
    return 0;
}

}  // namespace engine
