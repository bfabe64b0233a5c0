/*
 * Makes the two-channel image of a text line on the CPU. Bake has SDL_ttf draw the line in white,
 * takes the alpha channel as coverage and hands it to FromCoverage, which pads the image and
 * computes the outline beside the glyphs. Failure at any stage in Bake yields an empty bitmap, and
 * each surface is freed as soon as it has been read.
 */
#include "engine/ui/TextBitmap.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Copies of the glyphs around the circle, 30 degrees apart.
constexpr int kStamps = 12;

}  // namespace

TextBitmap TextBitmap::FromCoverage(const std::vector<uint8_t>& coverage, int width, int height,
                                    float outlinePixels) {
    TextBitmap out;
    if (width <= 0 || height <= 0) {
        return out;
    }
    // Whole-pixel stamps, y up like the screen.
    std::array<int, kStamps> dx{};
    std::array<int, kStamps> dy{};
    const bool outlined = outlinePixels >= 0.5f;
    if (outlined) {
        for (int k = 0; k < kStamps; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / kStamps;
            // At radius 2 the second stamp is (1.73, 1.0), rounded to (2, 1).
            dx[k] = static_cast<int>(std::lround(std::cos(a) * outlinePixels));
            dy[k] = static_cast<int>(std::lround(std::sin(a) * outlinePixels));
            // The padding is the largest shift, so no stamp is cut off at the border.
            out.pad = std::max({out.pad, std::abs(dx[k]), std::abs(dy[k])});
        }
    }
    out.width = width + 2 * out.pad;
    out.height = height + 2 * out.pad;
    out.pixels.assign(2 * static_cast<size_t>(out.width) * out.height, 0);
    // Zero outside the source, since shifted lookups run past its edges.
    auto source = [&](int x, int y) -> float {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0.0f;
        }
        return static_cast<float>(coverage[static_cast<size_t>(y) * width + x]) / 255.0f;
    };
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            uint8_t* p = &out.pixels[2 * (static_cast<size_t>(y) * out.width + x)];
            const int sx = x - out.pad;
            const int sy = y - out.pad;
            if (sx >= 0 && sy >= 0 && sx < width && sy < height) {
                p[0] = coverage[static_cast<size_t>(sy) * width + sx];
            }
            if (!outlined) {
                continue;
            }
            // The stamps laid over one another: what each lets through multiplies.
            float through = 1.0f;
            for (int k = 0; k < kStamps; ++k) {
                // A stamp moved up the screen shows the glyph row below this one.
                through *= 1.0f - source(sx - dx[k], sy + dy[k]);
            }
            p[1] = static_cast<uint8_t>(std::lround((1.0f - through) * 255.0f));
        }
    }
    return out;
}

TextBitmap TextBitmap::Bake(TTF_Font* font, std::string_view line, float outlinePixels) {
    if (!font || line.empty()) {
        return {};
    }
    const std::string copy(line);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, copy.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        return {};
    }
    // On a little-endian machine this format lays bytes out as red, green, blue, alpha, which is
    // why the loop below reads offset 3.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(surface);
    if (!rgba) {
        return {};
    }
    std::vector<uint8_t> coverage(static_cast<size_t>(rgba->w) * rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, since a surface may pad them beyond 4 bytes per pixel.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            coverage[static_cast<size_t>(y) * rgba->w + x] = row[4 * x + 3];
        }
    }
    SDL_UnlockSurface(rgba);
    const int w = rgba->w;
    const int h = rgba->h;
    SDL_FreeSurface(rgba);
    return FromCoverage(coverage, w, h, outlinePixels);
}

}  // namespace engine
