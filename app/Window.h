#pragma once

#include <SDL2/SDL.h>

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/ReplayFile.h"

// The game's window with its GL context: on the desktop an OpenGL 3.3 core window where the mouse
// stands in for the finger, in the browser the page's canvas with WebGL 2, played by touch. What
// differs is in WindowDesktop.cpp and WindowWeb.cpp.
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
    // The part of the window the person sees whole (x, y from the bottom-left, width, height, in
    // pixels): on the desktop the part inside the display's usable bounds (its panels play the
    // notch), in the browser the page less its safe-area insets.
    glm::vec4 SafeArea() const;
    // Samples per pixel of the window's framebuffer; 0 when multisampling was refused.
    int Samples() const { return samples; }
    int Width() const { return width; }
    int Height() const { return height; }

private:
    bool CreateContext(int width, int height, std::string& error);
    // The SDL window with its GL context made current, as the attributes set before it ask.
    bool OpenWithContext(int width, int height, int position, Uint32 flags, std::string& error);
    // Reads the drawable's size (and in the browser fits the canvas to the page).
    void UpdateSize();
    // Waits (a bounded while) until the GPU has done the work before `frame`, where the target
    // may block.
    static void WaitForFrame(struct __GLsync* frame);
    glm::vec2 ToPixels(float x, float y) const;
    glm::vec2 FingerPixels(float x, float y) const;

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int width = 0;
    int height = 0;
    int samples = 0;
    // The window's size in the units its events count in.
    int windowWidth = 0;
    int windowHeight = 0;
    std::optional<SDL_FingerID> finger;
    struct __GLsync* frameInFlight = nullptr;  // the last presented frame's fence
};
