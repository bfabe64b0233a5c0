/*
 * Lists the prize kinds a sector can have, with their names in value order, 0 to 2.
 */
#pragma once

#include <array>
#include <string_view>

#include "engine/content/EnumNames.h"

// What a roulette sector pays.
enum class EnRewardType { MONEY = 0, CRYSTAL = 1, INVOKE_FUNC = 2 };

template <>
struct engine::EnumNames<EnRewardType> {
    static constexpr std::array<std::string_view, 3> names{"MONEY", "CRYSTAL", "INVOKE_FUNC"};
};
