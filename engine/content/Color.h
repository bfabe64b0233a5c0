#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string_view>

namespace engine {

// Linear RGBA, components nominally in 0..1. An alias rather than a type of its own so colours
// take part in glm arithmetic (lerps, tints) without conversions.
using Color = glm::vec4;

// Parses "#RRGGBB" or "#RRGGBBAA" (hex digits in either case); alpha defaults to 1.
std::optional<Color> ParseHexColor(std::string_view text);

}  // namespace engine
