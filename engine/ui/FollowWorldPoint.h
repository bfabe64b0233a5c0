#pragma once

#include <glm/glm.hpp>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

class Camera;
class Transform;

// Keeps a UI element over a point of the 3D scene (a label above a box, its tap area): each
// frame after the scene has moved, the element's pivot goes where the main camera shows the
// target plus `offset` (world units). Hidden behind the camera, it is parked far off screen.
class FollowWorldPoint : public Component {
public:
    static void Describe(Schema<FollowWorldPoint>& s);

    Handle<Transform> target;
    glm::vec3 offset{0.0f};

    void LateUpdate() override;

private:
    // The main camera found last time: looking it up walks the whole scene, every frame.
    const Camera* MainCamera();

    Handle<Camera> mainCamera;
};

}  // namespace engine
