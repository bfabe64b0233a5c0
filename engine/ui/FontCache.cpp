#include "engine/ui/FontCache.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {

std::map<std::pair<bool, int>, TTF_Font*>& FontCache::Fonts() {
    // Fonts stay open for the life of the process; they are few and shared by every world.
    static std::map<std::pair<bool, int>, TTF_Font*> fonts;
    return fonts;
}

TTF_Font* FontCache::Get(bool bold, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 1024);
    auto& fonts = Fonts();
    const auto key = std::make_pair(bold, pixelSize);
    if (auto it = fonts.find(key); it != fonts.end()) {
        return it->second;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        spdlog::error("SDL_ttf: {}", TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(bold ? kBoldPath : kRegularPath, pixelSize);
    if (!font) {
        spdlog::error("font {}: {}", bold ? kBoldPath : kRegularPath, TTF_GetError());
        return nullptr;
    }
    fonts[key] = font;
    return font;
}

}  // namespace engine
