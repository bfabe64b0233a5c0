#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string_view>

#include "engine/content/Color.h"
#include "engine/content/EnumNames.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"

namespace engine {

class World;

enum class EnLightShadows { NONE, HARD, SOFT };

template <>
struct EnumNames<EnLightShadows> {
    static constexpr std::array<std::string_view, 3> names{"NONE", "HARD", "SOFT"};
};

// A directional light (the sun): it shines along its object's Forward() everywhere at once.
// The main light also carries the scene's ambient colour, added to every lit surface.
// Content: {"type": "Light", "color": "#FFF4E0", "intensity": 1.1, "shadows": "SOFT",
//           "shadowStrength": 0.6, "ambientColor": "#8A93A8"}
class Light : public Component {
public:
    static void Describe(Schema<Light>& s);

    Color color{1.0f};
    float intensity = 1.0f;
    EnLightShadows shadows = EnLightShadows::SOFT;
    float shadowStrength = 1.0f;  // 0 = shadows invisible, 1 = fully dark
    float shadowBias = 0.05f;     // metres along the light, against shadow acne
    Color ambientColor{0.45f, 0.47f, 0.52f, 1.0f};

    // Unit vector the light travels along.
    glm::vec3 Direction() const;

    // The first enabled light, in scene order, on an active object; null if none.
    static Light* Main(World& world);
};

}  // namespace engine
