#include "app/Window.h"

#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>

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
    window = SDL_CreateWindow("Towerball", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
    error.clear();
    SDL_GL_MakeCurrent(window, context);
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples) != 0) {
        samples = 0;
    }
    if (samples > 1) {
        glEnable(GL_MULTISAMPLE);
    }
    SDL_GL_SetSwapInterval(1);
    SDL_GL_GetDrawableSize(window, &width, &height);
    return true;
}

bool Window::PollEvents(std::vector<engine::InputEvent>& events) {
    using Kind = engine::InputEvent::Kind;
    const auto pointer = [&](Kind kind, int x, int y) {
        if (kind == Kind::PointerMove && !events.empty() && events.back().kind == Kind::PointerMove) {
            events.pop_back();
        }
        engine::InputEvent event;
        event.kind = kind;
        event.position = {x, height - y};
        events.push_back(event);
    };
    const auto key = [&](Kind kind, int code) {
        engine::InputEvent event;
        event.kind = kind;
        event.key = code;
        events.push_back(event);
    };
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    SDL_GL_GetDrawableSize(window, &width, &height);
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    key(Kind::Focus, event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1 : 0);
                }
                break;
            case SDL_KEYDOWN:
                if (!event.key.repeat) {
                    key(Kind::KeyDown, static_cast<int>(ToKey(event.key.keysym.sym)));
                }
                break;
            case SDL_KEYUP:
                key(Kind::KeyUp, static_cast<int>(ToKey(event.key.keysym.sym)));
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    pointer(Kind::PointerDown, event.button.x, event.button.y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    pointer(Kind::PointerUp, event.button.x, event.button.y);
                }
                break;
            case SDL_TEXTINPUT: {
                engine::InputEvent text;
                text.kind = Kind::Text;
                text.text = event.text.text;
                events.push_back(std::move(text));
                break;
            }
            case SDL_MOUSEMOTION:
                pointer(Kind::PointerMove, event.motion.x, event.motion.y);
                break;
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
