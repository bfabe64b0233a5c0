#pragma once

#include <SDL2/SDL.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/platform/ReplayFile.h"

// The desktop window with its OpenGL 3.3 core context; mouse stands in for the finger.
class Window {
public:
    ~Window();

    // Opens the window; returns false with `error` filled when the video system refuses.
    bool Open(int width, int height, std::string& error);
    // Appends this frame's events, in order (pointer in window pixels with y up, keys, typed
    // text, focus); returns false once the player closed the window. Moves in a row keep only the
    // last: the pointer's position is all a move leaves behind.
    bool PollEvents(std::vector<engine::InputEvent>& events);
    // Asks for a new size (a replay following the recorded window); the size follows once the
    // window system has made the change.
    void Resize(int width, int height);
    // Shows the finished frame; whatever drew it (the renderer, the UI) cleared it first.
    void Present();
    // Writes the back buffer (the frame about to be presented) as a PNG, `multiply` times its size.
    bool SaveScreenshot(const std::string& path, std::string& error, int multiply = 1) const;
    // The part of the window inside its display's usable bounds (x, y from the bottom-left,
    // width, height, in pixels): the desktop's panels play the notch.
    glm::vec4 SafeArea() const;
    // Samples per pixel of the window's framebuffer; 0 when multisampling was refused.
    int Samples() const { return samples; }
    int Width() const { return width; }
    int Height() const { return height; }

private:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int width = 0;
    int height = 0;
    int samples = 0;
};
