#pragma once

#include <filesystem>

namespace engine {
class World;
}
class Window;

// Renders the shop's item icons from the models with the game's own renderer: each ball,
// character and arena is put on a stand away from the arena, framed by the scene's camera and
// saved as <prefix><index>.png in the folder. Runs on a loaded game scene in an open window.
class IconRenderer {
public:
    static constexpr int kSize = 256;

    // The number of icons written; -1 when the scene has no shop or a picture could not be saved.
    static int RenderAll(engine::World& world, Window& window, const std::filesystem::path& folder);
};
