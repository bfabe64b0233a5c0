#pragma once

#include <optional>
#include <string>

// STUCK: a sublevel still in play past the cap. STUCK_UI: a screen where no button answered.
enum class EnSublevelResult { WIN, LOSE, STUCK, STUCK_UI };

// One sublevel as the player saw it end.
struct SublevelResult {
    int level = 0;
    int sublevel = 0;
    EnSublevelResult result = EnSublevelResult::LOSE;
    float seconds = 0.0f;  // the game manager's play time of the sublevel in this attempt
    int catches = 0;       // by the player
    int throws = 0;        // by the player
    bool endsLevel = false;
    bool secondChance = false;         // LOSE: a watched video let the level go on
    std::optional<int> coins;          // the balance once the level's screens are over
    std::optional<std::string> items;  // items owned per shop group, "balls 2/12 characters 1/12 arenas 1/6"
    int missionsClaimed = 0;           // since the run began, as of this line
    int chestsOpened = 0;
    std::string screen;  // STUCK_UI: the screen shown and the windows open over it
};
