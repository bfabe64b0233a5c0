#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// One line of text rasterised once, with its outline baked beside the glyphs: two 8-bit channels
// per pixel, the glyphs' coverage then the outline's (the glyphs stamped around a circle of the
// outline's radius, as they read at these widths). Colours stay out of it, so fades and tints
// never rebuild it. Rows top first; `pad` pixels of room for the outline on every side.
struct TextBitmap {
    int width = 0;
    int height = 0;
    int pad = 0;
    std::vector<uint8_t> pixels;  // glyph, outline; row after row

    uint8_t Glyph(int x, int y) const { return pixels[2 * (static_cast<size_t>(y) * width + x)]; }
    uint8_t Outline(int x, int y) const { return pixels[2 * (static_cast<size_t>(y) * width + x) + 1]; }

    // Empty (width 0) when the font cannot draw the line. No outline below half a pixel.
    static TextBitmap Bake(TTF_Font* font, std::string_view line, float outlinePixels);
    // The same from a coverage image (rows top first), for callers that rasterise themselves.
    static TextBitmap FromCoverage(const std::vector<uint8_t>& coverage, int width, int height,
                                   float outlinePixels);
};

}  // namespace engine
