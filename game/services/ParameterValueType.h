#pragma once

#include <array>
#include <string_view>

#include "engine/content/EnumNames.h"

namespace Tolvar {

// How an analytics parameter's text is handed to the analytics backend.
enum class ParameterValueType { String = 0, Long = 1, Double = 2 };

}  // namespace Tolvar

template <>
struct engine::EnumNames<Tolvar::ParameterValueType> {
    static constexpr std::array<std::string_view, 3> names{"String", "Long", "Double"};
};
