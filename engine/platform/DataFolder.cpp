/*
 * Chooses the data folder from the environment; an unset or empty variable falls through to the
 * next choice, and nothing is created on disk.
 */
#include "engine/platform/DataFolder.h"

#include <cstdlib>

namespace engine {

std::filesystem::path DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "towerball";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "towerball";
    }
    return std::filesystem::current_path() / "towerball-data";
}

}  // namespace engine
