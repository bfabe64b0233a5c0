#pragma once

#include <array>
#include <string_view>

#include "engine/content/EnumNames.h"

namespace engine {

template <class T>
class Schema;

// How the values of the two touching materials make one. When the two sides ask for different
// modes, the later one in this list wins.
enum class EnPhysicMaterialCombine { AVERAGE, MINIMUM, MULTIPLY, MAXIMUM };

template <>
struct EnumNames<EnPhysicMaterialCombine> {
    static constexpr std::array<std::string_view, 4> names{"AVERAGE", "MINIMUM", "MULTIPLY", "MAXIMUM"};
};

// Surface response of a collider.
struct PhysicMaterial {
    float bounciness = 0.0f;       // share of the normal speed kept after an impact, 0..1
    float dynamicFriction = 0.6f;  // while sliding
    float staticFriction = 0.6f;   // to start sliding
    EnPhysicMaterialCombine frictionCombine = EnPhysicMaterialCombine::AVERAGE;
    EnPhysicMaterialCombine bounceCombine = EnPhysicMaterialCombine::AVERAGE;

    bool operator==(const PhysicMaterial&) const = default;

    static void Describe(Schema<PhysicMaterial>& s);

    static float Combine(float a, EnPhysicMaterialCombine modeA, float b, EnPhysicMaterialCombine modeB);
};

}  // namespace engine
