#include "app/Window.h"

#include <SDL2/SDL_image.h>

#include "engine/render/GL.h"

#include <vector>

#include "engine/core/Input.h"
#include "engine/platform/ReplayFile.h"

namespace {

engine::KeyCode ToKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::A) + (key - SDLK_a));
    }
    switch (key) {
        case SDLK_RETURN:
            return engine::KeyCode::RETURN;
        case SDLK_ESCAPE:
            return engine::KeyCode::ESCAPE;
        case SDLK_SPACE:
            return engine::KeyCode::SPACE;
        case SDLK_BACKSPACE:
            return engine::KeyCode::BACKSPACE;
        case SDLK_TAB:
            return engine::KeyCode::TAB;
        case SDLK_LEFT:
            return engine::KeyCode::LEFT;
        case SDLK_RIGHT:
            return engine::KeyCode::RIGHT;
        case SDLK_UP:
            return engine::KeyCode::UP;
        case SDLK_DOWN:
            return engine::KeyCode::DOWN;
        case SDLK_F1:
            return engine::KeyCode::F1;
        case SDLK_F12:
            return engine::KeyCode::F12;
        default:
            return engine::KeyCode::UNKNOWN;
    }
}

}  // namespace

Window::~Window() {
    if (context) {
        if (frameInFlight) {
            glDeleteSync(frameInFlight);
        }
        SDL_GL_DeleteContext(context);
    }
    if (window) {
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::Open(int w, int h, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // Fingers are read as fingers: SDL's copies of them as mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (!CreateContext(w, h, error)) {
        return false;
    }
    error.clear();
    UpdateSize();
    return true;
}

bool Window::OpenWithContext(int w, int h, int position, Uint32 flags, std::string& error) {
    window = SDL_CreateWindow("Towerball", position, position, w, h, SDL_WINDOW_OPENGL | flags);
    if (window) {
        context = SDL_GL_CreateContext(window);
        if (!context) {
            SDL_DestroyWindow(window);
            window = nullptr;
        }
    }
    if (!context) {
        error = SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    return true;
}

glm::vec2 Window::ToPixels(float x, float y) const {
    // Events count in the window's units, the game in the drawable's pixels from the bottom.
    const float sx = windowWidth > 0 ? static_cast<float>(width) / static_cast<float>(windowWidth) : 1.0f;
    const float sy = windowHeight > 0 ? static_cast<float>(height) / static_cast<float>(windowHeight) : 1.0f;
    return {x * sx, static_cast<float>(height) - y * sy};
}

glm::vec2 Window::FingerPixels(float x, float y) const {
    // Fingers count from 0 to 1 across the window, from the top.
    return {x * static_cast<float>(width), static_cast<float>(height) * (1.0f - y)};
}

bool Window::PollEvents(std::vector<engine::InputEvent>& events) {
    using Kind = engine::InputEvent::Kind;
    UpdateSize();
    const auto pointer = [&](Kind kind, glm::vec2 at) {
        if (kind == Kind::PointerMove && !events.empty() && events.back().kind == Kind::PointerMove) {
            events.pop_back();
        }
        engine::InputEvent event;
        event.kind = kind;
        event.position = glm::ivec2(glm::round(at));
        events.push_back(event);
    };
    const auto key = [&](Kind kind, int code) {
        engine::InputEvent event;
        event.kind = kind;
        event.key = code;
        events.push_back(event);
    };
    const auto mouse = [&](float x, float y) { return ToPixels(x, y); };
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    UpdateSize();
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    key(Kind::Focus, event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1 : 0);
                }
                break;
            case SDL_KEYDOWN:
                if (event.key.repeat == 0) {
                    key(Kind::KeyDown, static_cast<int>(ToKey(event.key.keysym.sym)));
                }
                break;
            case SDL_KEYUP:
                key(Kind::KeyUp, static_cast<int>(ToKey(event.key.keysym.sym)));
                break;
            // A finger's copy as a mouse event is left out: the finger itself is read below.
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                    pointer(Kind::PointerDown,
                            mouse(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                    pointer(Kind::PointerUp,
                            mouse(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID) {
                    pointer(Kind::PointerMove,
                            mouse(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
                }
                break;
            // The first finger down is the pointer until it lifts; other fingers change nothing.
            case SDL_FINGERDOWN:
                if (!finger) {
                    finger = event.tfinger.fingerId;
                    pointer(Kind::PointerDown, FingerPixels(event.tfinger.x, event.tfinger.y));
                }
                break;
            case SDL_FINGERMOTION:
                if (finger == event.tfinger.fingerId) {
                    pointer(Kind::PointerMove, FingerPixels(event.tfinger.x, event.tfinger.y));
                }
                break;
            case SDL_FINGERUP:
                if (finger == event.tfinger.fingerId) {
                    pointer(Kind::PointerUp, FingerPixels(event.tfinger.x, event.tfinger.y));
                    finger.reset();
                }
                break;
            case SDL_TEXTINPUT: {
                engine::InputEvent text;
                text.kind = Kind::Text;
                text.text = event.text.text;
                events.push_back(std::move(text));
                break;
            }
            default:
                break;
        }
    }
    return open;
}

void Window::Resize(int w, int h) {
    if (window) {
        SDL_SetWindowSize(window, w, h);
    }
}

void Window::Present() {
    // Each frame goes to the driver whole before it is shown, so the driver holds at most the
    // work of the frames in flight. A swap need not flush (an offscreen window's does not): without
    // this, the software driver's memory for the UI pass now and then grew by a gigabyte within a
    // second at a high frame rate.
    glFlush();
    SDL_GL_SwapWindow(window);
    // A flush does not wait: a software driver queues each frame's work and its memory, and a
    // frame loop that runs ahead of the rasteriser (its threads short of cores) piles up frames
    // and their memory. So the frame before this one must be finished before the next is built:
    // one frame drawn while the next is made, as a GPU's frames in flight.
    GLsync finished = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (frameInFlight) {
        WaitForFrame(frameInFlight);
        glDeleteSync(frameInFlight);
    }
    frameInFlight = finished;
}

bool Window::SaveScreenshot(const std::string& path, std::string& error, int multiply) const {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    // GL rows run bottom-up, images top-down.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = pixels.data() + static_cast<size_t>(height - 1 - y) * rowBytes;
        auto* to = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        std::copy(from, from + rowBytes, to);
        // The window's alpha is not the picture's: keep the saved image opaque.
        for (size_t x = 3; x < rowBytes; x += 4) {
            to[x] = 255;
        }
    }
    SDL_Surface* saving = surface;
    if (multiply > 1) {
        saving = SDL_CreateRGBSurfaceWithFormat(0, width * multiply, height * multiply, 32,
                                                SDL_PIXELFORMAT_ABGR8888);
        if (!saving || SDL_BlitScaled(surface, nullptr, saving, nullptr) != 0) {
            error = SDL_GetError();
            SDL_FreeSurface(saving);
            SDL_FreeSurface(surface);
            return false;
        }
    }
    const bool saved = IMG_SavePNG(saving, path.c_str()) == 0;
    if (!saved) {
        error = IMG_GetError();
    }
    if (saving != surface) {
        SDL_FreeSurface(saving);
    }
    SDL_FreeSurface(surface);
    return saved;
}
