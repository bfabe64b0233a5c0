#include <SDL2/SDL.h>

#include "app/Window.h"
#include "engine/render/GL.h"

// The desktop window: an OpenGL 3.3 core context, sized by the window manager.

bool Window::CreateContext(int w, int h, std::string& error) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No depth and no multisamples on the window: the renderer draws the 3D pass into a buffer of
    // its own (as the quality level it runs at asks) and brings it into the window, and
    // the UI over it needs neither.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    if (!OpenWithContext(w, h, SDL_WINDOWPOS_CENTERED, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI,
                         error)) {
        return false;
    }
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples) != 0) {
        samples = 0;
    }
    if (samples > 1) {
        glEnable(GL_MULTISAMPLE);
    }
    SDL_GL_SetSwapInterval(1);
    return true;
}

void Window::WaitForFrame(GLsync frame) {
    // A second is far beyond any frame; past it the game goes on rather than hang on a driver.
    constexpr GLuint64 kLongestWait = 1'000'000'000;
    glClientWaitSync(frame, GL_SYNC_FLUSH_COMMANDS_BIT, kLongestWait);
}

void Window::UpdateSize() {
    SDL_GL_GetDrawableSize(window, &width, &height);
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
}

glm::vec4 Window::SafeArea() const {
    const glm::vec4 whole(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    SDL_Rect usable;
    const int display = window ? SDL_GetWindowDisplayIndex(window) : -1;
    // A display smaller than the window (an offscreen one, say) tells nothing about what covers it.
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w < width ||
        usable.h < height) {
        return whole;
    }
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    const SDL_Rect placed{x, y, width, height};
    SDL_Rect inside;
    if (!SDL_IntersectRect(&placed, &usable, &inside)) {
        return whole;
    }
    // SDL counts down from the top; the safe area counts up from the bottom.
    const int left = inside.x - x;
    const int bottom = (y + height) - (inside.y + inside.h);
    return {static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(inside.w),
            static_cast<float>(inside.h)};
}
