#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

// Writes one game event to the run's trace (--trace), when there is one: screens, sublevel
// results, towers, gates, money, saves, ads, sounds, haptics.
void GameTrace(std::string_view event, const nlohmann::json& fields = nlohmann::json::object());
