#pragma once

#include <filesystem>

namespace engine {

// The user's data folder for the game: $XDG_DATA_HOME/towerball, else ~/.local/share/towerball,
// else a "towerball-data" folder in the working directory.
std::filesystem::path DefaultDataFolder();

}  // namespace engine
