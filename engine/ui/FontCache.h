#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

namespace engine {

// The UI's face (a bold rounded one with Cyrillic, regular and bold cuts) opened once per pixel
// size. The face is looked up among the Debian font packages the game depends on, the first
// installed one winning, with DejaVu Sans as the fallback. Works without a window: SDL_ttf only
// rasterises to memory.
class FontCache {
public:
    // Null (with a logged error) when no candidate font can be opened.
    static TTF_Font* Get(bool bold, int pixelSize);
    // The file the face of this weight comes from; empty when none is installed.
    static const std::string& FacePath(bool bold);

private:
    static std::map<std::pair<bool, int>, TTF_Font*>& Fonts();
};

}  // namespace engine
