#pragma once

#include <optional>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {
class Button;
class GameObject;
class World;
}  // namespace engine

// What a person sees of the buttons: a button counts as on screen when it is active, fully faded
// in, interactable, inside the window and the topmost thing under its own centre. Positions are
// window pixels as the pointer uses them.
class ScreenButtons {
public:
    struct Found {
        engine::Button* button = nullptr;
        glm::vec2 centre{0.0f};
    };

    // The first button named `name` on screen, under `within` when given.
    static std::optional<Found> Find(engine::World& world, std::string_view name,
                                     const engine::GameObject* within = nullptr);
    static bool IsOnScreen(engine::World& world, const engine::Button& button, glm::vec2& centre);
};
