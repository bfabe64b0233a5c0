#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace engine {
class Input;
}

// The desktop window with its OpenGL 3.3 core context; mouse stands in for the finger.
class Window {
public:
    ~Window();

    // Opens the window; returns false with `error` filled when the video system refuses.
    bool Open(int width, int height, std::string& error);
    // Feeds this frame's events into `input`; returns false once the player closed the window.
    bool PollEvents(engine::Input& input);
    void Present();
    int Width() const { return width; }
    int Height() const { return height; }

private:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int width = 0;
    int height = 0;
};
