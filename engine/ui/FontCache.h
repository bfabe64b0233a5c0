#pragma once

#include <SDL_ttf.h>

#include <map>
#include <utility>

namespace engine {

// The UI's fonts (DejaVu Sans regular and bold, Latin and Cyrillic) opened once per pixel size.
// Works without a window: SDL_ttf only rasterises to memory.
class FontCache {
public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Null (with a logged error) when the font cannot be opened.
    static TTF_Font* Get(bool bold, int pixelSize);

private:
    static std::map<std::pair<bool, int>, TTF_Font*>& Fonts();
};

}  // namespace engine
