#include <SDL2/SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "app/Window.h"
#include "engine/render/GL.h"

// The browser's window: the page's canvas with a WebGL 2 context (GL ES 3.0), sized by the page
// and drawn at the device's pixel ratio.

namespace {

constexpr const char* kCanvas = "#canvas";
// Past twice the CSS pixels a phone's picture looks no sharper and the frame costs much more.
constexpr double kMaxPixelRatio = 2.0;

// The page's safe-area insets (notch, home bar) in CSS pixels, from an element whose padding is
// env(safe-area-inset-*); a test can set them through Module.safeAreaOverride.
// clang-format off
EM_JS(void, towerball_safe_area, (double* out), {
    var inset = Module.safeAreaOverride;
    if (!inset) {
        var probe = document.getElementById('safe-area');
        var style = probe ? getComputedStyle(probe) : null;
        inset = style ? [parseFloat(style.paddingTop), parseFloat(style.paddingRight),
                         parseFloat(style.paddingBottom), parseFloat(style.paddingLeft)] : [0, 0, 0, 0];
    }
    for (var i = 0; i < 4; ++i) {
        HEAPF64[(out >> 3) + i] = inset[i] || 0;
    }
});
// clang-format on

}  // namespace

bool Window::CreateContext(int w, int h, std::string& error) {
    // WebGL 2. No depth and no multisamples on the canvas: the renderer draws the 3D pass into a
    // buffer of its own and brings it into the window, and the UI over it needs neither.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    // Not resizable for SDL: the page sizes the canvas, and UpdateSize follows it.
    if (!OpenWithContext(w, h, SDL_WINDOWPOS_UNDEFINED, 0, error)) {
        return false;
    }
    samples = 0;
    return true;
}

void Window::WaitForFrame(GLsync) {
    // WebGL may not block on a fence; the browser paces the frames and holds the queue itself.
}

void Window::UpdateSize() {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
    const int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    if (w != width || h != height) {
        emscripten_set_canvas_element_size(kCanvas, w, h);
        width = w;
        height = h;
    }
    // SDL counts mouse events in its window's units and scales the page's to them.
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
}

glm::vec4 Window::SafeArea() const {
    double inset[4] = {};  // top, right, bottom, left
    towerball_safe_area(inset);
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double scale = cssWidth > 0.0 ? width / cssWidth : 1.0;
    const float top = static_cast<float>(inset[0] * scale);
    const float right = static_cast<float>(inset[1] * scale);
    const float bottom = static_cast<float>(inset[2] * scale);
    const float left = static_cast<float>(inset[3] * scale);
    return {left, bottom, std::max(0.0f, static_cast<float>(width) - left - right),
            std::max(0.0f, static_cast<float>(height) - top - bottom)};
}
