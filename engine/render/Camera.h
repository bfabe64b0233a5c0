#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "engine/content/Color.h"
#include "engine/content/EnumNames.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/render/Ray.h"

namespace engine {

class World;

// What a camera paints behind the scene before drawing it.
enum class EnCameraClear { SOLID_COLOR, GRADIENT, DEPTH_ONLY };

template <>
struct EnumNames<EnCameraClear> {
    static constexpr std::array<std::string_view, 3> names{"SOLID_COLOR", "GRADIENT", "DEPTH_ONLY"};
};

// A view of the world from its object's transform, looking along Forward() (+z local) with Up()
// up. View and projection are left-handed in and OpenGL clip space out (depth -1..1), so a GL
// renderer uses them as they are (front faces clockwise, see Mesh).
//
// Screen points are pixels with the origin at the bottom-left of the viewport.
// Content: {"type": "Camera", "fieldOfView": 60, "nearPlane": 0.3, "farPlane": 1000,
//           "clearFlags": "GRADIENT", "gradientTop": "#9FD6FF", "gradientBottom": "#FFFFFF"}
class Camera : public Component {
public:
    static void Describe(Schema<Camera>& s);

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearPlane = 0.3f;     // metres
    float farPlane = 1000.0f;   // metres
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height, metres
    EnCameraClear clearFlags = EnCameraClear::SOLID_COLOR;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    Color gradientTop{0.62f, 0.84f, 1.0f, 1.0f};   // GRADIENT: top of the viewport...
    Color gradientBottom{1.0f, 1.0f, 1.0f, 1.0f};  // ...blending to this at the bottom
    float vignette = 0.0f;                         // 0..1, how much the renderer darkens the corners
    float depth = 0.0f;                            // cameras draw in increasing depth
    int32_t cullingMask = -1;                      // bit i set: draws objects on layer i
    // Above 0: a viewport narrower than this (width over height) widens the vertical field of view
    // so that the horizontal one stays what it is at this aspect; wider viewports keep
    // fieldOfView. A scene framed for one phone then fits the width of every narrower one.
    float referenceAspect = 0.0f;
    // Set at run time by whoever frames the view (not content): `zoom` scales the view's extent
    // (2 sees twice as wide and tall), `lensShift` moves the picture on screen in normalised
    // device units (0.1 moves it up by a twentieth of the viewport height).
    float zoom = 1.0f;
    glm::vec2 lensShift{0.0f};

    glm::mat4 ViewMatrix() const;
    // `aspect` is viewport width over height.
    glm::mat4 ProjectionMatrix(float aspect) const;
    // Tangent of half the vertical field of view at `aspect`, with referenceAspect and zoom.
    float HalfHeightTangent(float aspect) const;
    // The same before zoom: the extent the camera's own settings give.
    float UnzoomedHalfHeightTangent(float aspect) const;
    glm::mat4 ViewProjectionMatrix(float aspect) const { return ProjectionMatrix(aspect) * ViewMatrix(); }

    // The ray from the near plane through a screen point.
    Ray ScreenPointToRay(glm::vec2 screenPixels, glm::vec2 viewportPixels) const;
    // Pixels of a world point (origin bottom-left) and, in z, its distance in front of the
    // camera along Forward() (negative behind it, where x and y mean nothing).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::vec2 viewportPixels) const;

    bool DrawsLayer(int layer) const;

    // The first enabled camera, in scene order, on an active object tagged "MainCamera"; null if none.
    static Camera* Main(World& world);
    // Every enabled camera on an active object, in drawing order (depth, then scene order).
    static std::vector<Camera*> AllActive(World& world);
};

}  // namespace engine
