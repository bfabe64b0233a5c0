#pragma once

enum class EnSublevelResult { WIN, LOSE, STUCK };

// One sublevel as the player saw it end.
struct SublevelResult {
    int level = 0;
    int sublevel = 0;
    EnSublevelResult result = EnSublevelResult::LOSE;
    float seconds = 0.0f;  // the game manager's play time of the sublevel
    int catches = 0;       // by the player
    int throws = 0;        // by the player
};
