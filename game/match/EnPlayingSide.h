#pragma once

#include <array>
#include <string_view>

#include "engine/content/EnumNames.h"

// Which half of the arena a thing belongs to. The names are part of resource paths
// ("TowersLocationsENEMY/Location11").
enum class EnPlayingSide { PLAYER = 0, ENEMY = 1 };

template <>
struct engine::EnumNames<EnPlayingSide> {
    static constexpr std::array<std::string_view, 2> names{"PLAYER", "ENEMY"};
};

inline std::string_view SideName(EnPlayingSide side) {
    return engine::EnumToName(side);
}
